// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/channel_buffer.h"

#include <utility>

#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <climits>
#include <new>

namespace Nubra {

// Keeps one heap buffer per channel behind an array of pointers, with two counts that describe
// what release must free. allocate builds that state from empty, swap trades it with another
// buffer, and the copy methods clip their requests to it. Between construction and destruction
// only tryLock and unlock touch the lock, so callers that share the buffer bracket their own calls
// with them.
CNChannelBuffer::CNChannelBuffer() {
    Core::createCriticalSection(&m_lock);
}

CNChannelBuffer::~CNChannelBuffer() {
    release();
    Core::deleteCriticalSection(&m_lock);
}

bool CNChannelBuffer::allocate(uint64_t frames, uint64_t channelCount) {
    release();
    // The vector library counts in signed 32-bit.
    if (frames == 0 || channelCount == 0 || frames > static_cast<uint64_t>(INT_MAX)) {
        return false;
    }
    // The trailing () nulls each slot, so if the third of 4 channels fails below, release meets
    // two buffers and two nulls, not indeterminate pointers.
    m_channels = new (std::nothrow) float*[channelCount]();
    if (m_channels == nullptr) {
        return false;
    }
    // Set before the loop because release walks m_channelCount slots; set afterwards, a failure
    // midway would leak the channels already made.
    m_channelCount = channelCount;
    m_frameCount = frames;
    const int n = static_cast<int>(frames);
    for (uint64_t c = 0; c < channelCount; ++c) {
        m_channels[c] = ipp::malloc32fZeroed(n);
        if (m_channels[c] == nullptr) {
            release();
            return false;
        }
    }
    return true;
}

void CNChannelBuffer::clear() {
    for (uint64_t c = 0; c < m_channelCount; ++c) {
        ipp::zero(m_channels[c], static_cast<int>(m_frameCount));
    }
}

void CNChannelBuffer::release() {
    for (uint64_t c = 0; c < m_channelCount; ++c) {
        ipp::free(m_channels[c]);
    }
    delete[] m_channels;
    m_channels = nullptr;
    m_channelCount = 0;
    m_frameCount = 0;
}

void CNChannelBuffer::swap(CNChannelBuffer& other) {
    std::swap(m_channels, other.m_channels);
    std::swap(m_channelCount, other.m_channelCount);
    std::swap(m_frameCount, other.m_frameCount);
}

bool CNChannelBuffer::tryLock() {
    return Core::tryEnterCriticalSection(&m_lock);
}

void CNChannelBuffer::unlock() {
    Core::leaveCriticalSection(&m_lock);
}

void CNChannelBuffer::copyFromChannels(const float* const* source, uint64_t count, uint64_t frames) {
    if (source == nullptr) {
        return;
    }
    // Taking the minimum first keeps the cast in range, as allocate admits at most INT_MAX frames.
    // With 2 channels of 512, a request for 4 of 1024 copies 512 frames into channels 0 and 1.
    const int n = static_cast<int>(std::min(frames, m_frameCount));
    const uint64_t channels = std::min(m_channelCount, count);
    for (uint64_t c = 0; c < channels; ++c) {
        if (source[c] != nullptr) {
            ipp::copy(source[c], m_channels[c], n);
        }
    }
}

void CNChannelBuffer::copyToChannels(float* const* destination, uint64_t count, uint64_t frames) const {
    if (destination == nullptr) {
        return;
    }
    const int n = static_cast<int>(std::min(frames, m_frameCount));
    const uint64_t channels = std::min(m_channelCount, count);
    for (uint64_t c = 0; c < channels; ++c) {
        if (destination[c] != nullptr) {
            ipp::copy(m_channels[c], destination[c], n);
        }
    }
}

} // namespace Nubra
