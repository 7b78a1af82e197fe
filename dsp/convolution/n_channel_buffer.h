// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution engine's multi-channel float buffer: a few aligned, zeroed channels of one
// length, owned by the convolver or the impulse processor that allocates them. No lock.
#pragma once

#include <cstdint>

class CNChannelBuffer {
public:
    CNChannelBuffer() = default;
    virtual ~CNChannelBuffer();
    CNChannelBuffer(const CNChannelBuffer&) = delete;
    CNChannelBuffer& operator=(const CNChannelBuffer&) = delete;

    // Frees the old channels and allocates new zeroed ones; false (and empty) when memory runs out.
    bool allocate(int32_t frames, int32_t channels);
    // audio thread
    void clear();
    void release();

    // Null at or above the channel count.
    float* channel(int32_t index) const { return index >= 0 && index < count ? channels[index] : nullptr; }
    int32_t channelCount() const { return count; }
    int32_t frames() const { return length; }

private:
    float** channels = nullptr;
    int32_t count = 0;
    int32_t length = 0;
};
