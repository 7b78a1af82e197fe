// SPDX-License-Identifier: GPL-3.0-or-later
// A multi-channel float buffer with its own lock: the voice handlers render into it and the
// spectrum display analyses from it. It owns its 64-byte aligned, zero-filled channels.
#pragma once

#include "framework/core/locks.h"

#include <cstdint>

namespace Nubra {

class CNChannelBuffer {
public:
    CNChannelBuffer();
    virtual ~CNChannelBuffer();
    CNChannelBuffer(const CNChannelBuffer&) = delete;
    CNChannelBuffer& operator=(const CNChannelBuffer&) = delete;

    // Releases the old channels, then allocates channelCount zero-filled channels of frames;
    // false (and empty) for no frames or channels or when memory runs out.
    bool allocate(uint64_t frames, uint64_t channelCount);
    void release();
    // Exchanges the channels (not the locks) with another buffer, so new channels can be made
    // aside and taken in at once.
    void swap(CNChannelBuffer& other);
    // audio thread: zeroes every channel.
    void clear();
    // audio thread: never blocks.
    bool tryLock();
    void unlock();

    // audio thread. Copy frames samples of each of the first min(channelCount(), count) channels
    // in from, or out to, outside channel pointers. Frames beyond frameCount() stay uncopied;
    // a null outside channel is skipped.
    void copyFromChannels(const float* const* source, uint64_t count, uint64_t frames);
    void copyToChannels(float* const* destination, uint64_t count, uint64_t frames) const;

    float** channels() const { return m_channels; }
    float* channel(uint64_t index) const { return index < m_channelCount ? m_channels[index] : nullptr; }
    uint64_t channelCount() const { return m_channelCount; }
    uint64_t frameCount() const { return m_frameCount; }

private:
    float** m_channels = nullptr;
    uint64_t m_channelCount = 0;
    uint64_t m_frameCount = 0;
    LockHandle m_lock = nullptr;
};

} // namespace Nubra
