// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/channel_buffers.h"

#include <cstdlib>

// Allocates and frees channel buffers whose pointers lie 256 floats inside their heap block, so a
// buffer must go back through freeChannelBuffer and not to free directly. For 1000 frames the
// block holds 1512 floats, and the caller's frame 0 is float 256.
float* allocateChannelBuffer(int32_t frames) {
    if (frames < 0 || frames > kMaxChannelFrames) {
        return nullptr;
    }
    const size_t total = static_cast<size_t>(frames) + 2 * kChannelGuardFrames;
    auto* block = static_cast<float*>(std::calloc(total, sizeof(float)));
    return block == nullptr ? nullptr : block + kChannelGuardFrames;
}

void freeChannelBuffer(float* channel) {
    if (channel != nullptr) {
        std::free(channel - kChannelGuardFrames);
    }
}

float** allocateChannelArray() {
    return static_cast<float**>(std::calloc(2, sizeof(float*)));
}

void freeChannelData(float** data) {
    if (data == nullptr) {
        return;
    }
    freeChannelBuffer(data[0]);
    // A shared mono buffer is named by both entries and must be freed only once.
    if (data[1] != data[0]) {
        freeChannelBuffer(data[1]);
    }
    std::free(data);
}

float** allocateChannelData(int32_t frames, bool shareMono) {
    float** data = allocateChannelArray();
    if (data == nullptr) {
        return nullptr;
    }
    data[0] = allocateChannelBuffer(frames);
    data[1] = shareMono ? data[0] : allocateChannelBuffer(frames);
    if (data[0] == nullptr || data[1] == nullptr) {
        // The array starts with null entries and freeing a null channel does nothing, so this also
        // cleans up when just one buffer was made.
        freeChannelData(data);
        return nullptr;
    }
    return data;
}
