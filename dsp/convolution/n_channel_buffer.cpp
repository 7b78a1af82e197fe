// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/convolution/n_channel_buffer.h"

#include "platform/ipp/ipp_vector.h"

#include <new>

// Holds one separately allocated block per channel behind an array of pointers; allocate drops the
// old channels first, so pointers from channel() do not survive it.
CNChannelBuffer::~CNChannelBuffer() {
    release();
}

bool CNChannelBuffer::allocate(int32_t frames, int32_t channelsWanted) {
    release();
    if (frames <= 0 || channelsWanted <= 0) {
        return false;
    }
    // The parentheses null every entry, so a release after a failure midway meets no uninitialised
    // pointers.
    channels = new (std::nothrow) float*[static_cast<size_t>(channelsWanted)]();
    if (channels == nullptr) {
        return false;
    }
    // Set before the loop, so that release reaches the channels already made.
    count = channelsWanted;
    length = frames;
    for (int32_t c = 0; c < count; ++c) {
        channels[c] = ipp::malloc32fZeroed(frames);
        if (channels[c] == nullptr) {
            release();
            return false;
        }
    }
    return true;
}

void CNChannelBuffer::clear() {
    for (int32_t c = 0; c < count; ++c) {
        ipp::zero(channels[c], length);
    }
}

void CNChannelBuffer::release() {
    for (int32_t c = 0; c < count; ++c) {
        ipp::free(channels[c]);
    }
    delete[] channels;
    channels = nullptr;
    count = 0;
    length = 0;
}
