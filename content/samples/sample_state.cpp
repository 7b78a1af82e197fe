// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample_state.h"

#include "content/samples/sample_limits.h"
#include "framework/settings/setting_store.h"

#include <algorithm>
#include <cstring>

namespace {

// Both outputs start out as "absent", and a size of 0 or less counts as absent too: cast to
// size_t, a negative one would become a huge length.
SampleStateValues::Blob readBlob(const CSettingStore& store, const char* key) {
    const void* data = nullptr;
    int32_t size = 0;
    store.getBlob(key, &data, &size);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return {static_cast<const uint8_t*>(data), static_cast<size_t>(size)};
}

} // namespace

// Takes the values as stored and judges none of them; refusedStateFormat() and
// refusedStateValues() do that. Without withPacked, expId stays 0 and the packed blobs stay
// absent.
SampleStateValues readSampleState(const CSettingStore& store, bool withPacked) {
    using namespace SampleStateKeys;
    SampleStateValues state;
    state.frames = store.getInt(kFrames);
    state.sampleRate = store.getFloat(kRate);
    state.bits = store.getInt(kBits);
    state.channels = store.getInt(kChannels);
    for (int c = 0; c < 2; ++c) {
        state.raw[c] = readBlob(store, kRaw[c]);
    }
    if (withPacked) {
        state.expId = store.getInt(kExpId);
        for (int c = 0; c < 2; ++c) {
            state.packed[c] = readBlob(store, kPacked[c]);
        }
    }
    const char* path = store.getString(kPath);
    // A std::string may not be built from a null pointer.
    state.path = path != nullptr ? path : "";
    return state;
}

void copyRawChannels(const SampleStateValues& state, int32_t frames, float** channels) {
    for (int c = 0; c < 2; ++c) {
        if (state.raw[c].present() && frames > 0) {
            // Nothing is written beyond the blob or for an absent one, so the buffers must arrive
            // zeroed for the rest to be silent. With 100 frames, a 600-byte blob is cut to 400
            // bytes.
            const size_t bytes = std::min(state.raw[c].size, static_cast<size_t>(frames) * sizeof(float));
            std::memcpy(channels[c], state.raw[c].data, bytes);
        }
    }
}

const char* refusedStateFormat(const SampleStateValues& state, int32_t frames) {
    // A state without frames passes even with 0 channels and rate 0, as there is nothing to play.
    if (frames <= 0) {
        return nullptr;
    }
    if (state.channels < 1) {
        return SampleLimits::kErrorNoChannels;
    }
    if (!SampleLimits::isPlayableRate(state.sampleRate)) {
        return SampleLimits::kErrorSampleRate;
    }
    return nullptr;
}

const char* refusedStateValues(float* const* channels, int32_t frames) {
    // Null channels stand for a sample without data; otherwise both pointers must lead to frames
    // values.
    if (channels == nullptr || frames <= 0) {
        return nullptr;
    }
    for (int c = 0; c < 2; ++c) {
        if (!SampleLimits::arePlayableValues(channels[c], frames)) {
            return SampleLimits::kErrorValues;
        }
    }
    return nullptr;
}
