// SPDX-License-Identifier: GPL-3.0-or-later
// What the sample readers (pad samples and impulses) accept of a file's format, and the reasons
// they give for what they refuse: one source for every reader, so a file plays the same way, or
// is refused for the same reason, wherever it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace SampleLimits {

// Rates outside this range are damaged headers, not sounds anyone can play at pitch.
inline constexpr double kMinRate = 1000.0;
inline constexpr double kMaxRate = 768000.0;
// A layer plays one channel on both sides or two channels side by side; a file with more channels
// plays the ones its readers take (the first on both sides, or the first two).
// Float data beyond 2^16 (+96 dBFS) is damaged, not loud, as are values that are no numbers (NaN,
// infinities): a sample file holding any is refused, an impulse has them clamped (NaN and
// infinities become silence). So nothing of the kind reaches an output.
inline constexpr float kMaxMagnitude = 65536.0f;
// An AIFF channel count is a signed 16-bit field, so no file holds more channels than this; a
// count above it is a damaged header.
inline constexpr uint32_t kMaxChannels = INT16_MAX;
// The largest sample or impulse file the readers take. They walk a file forward chunk by chunk,
// so nothing in them is bound to 32-bit offsets below this.
inline constexpr uint64_t kMaxFileBytes = uint64_t{1} << 31;

inline constexpr const char* kErrorEmpty = "The file is empty";
inline constexpr const char* kErrorNoChannels = "The file holds no audio channels";
inline constexpr const char* kErrorTooManyChannels = "The file claims more audio channels than its format can hold";
inline constexpr const char* kErrorNoFrames = "The file holds no audio frames";
inline constexpr const char* kErrorNoMemory = "There is not enough memory for the sample";
inline constexpr const char* kErrorSampleRate = "The sample rate lies outside 1 kHz to 768 kHz";
inline constexpr const char* kErrorBlockAlignment =
    "The block alignment does not match the channel count and sample size";
inline constexpr const char* kErrorValues =
    "The file holds sample values that are no numbers or lie far outside the range of sound";
inline constexpr const char* kErrorCompressed =
    "The audio data is compressed; only uncompressed PCM and IEEE float data can be read";
// A file is read by the kind its name gives; one of the other kind is told so.
inline constexpr const char* kErrorWavUnderAiffName =
    "The file holds WAV data, but its name is an AIFF file's (.aif, .aiff or .aifc): name it .wav";
inline constexpr const char* kErrorAiffUnderWavName =
    "The file holds AIFF data, but its name is a WAV file's (.wav): name it .aif";

// What a file's first 12 bytes say it is: "RIFF" size "WAVE", or "FORM" size "AIFF"/"AIFC".
inline constexpr size_t kHeadBytes = 12;
inline bool isWavHead(const uint8_t* head) {
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}
inline bool isAifcHead(const uint8_t* head) {
    return std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFC", 4) == 0;
}
inline bool isAiffHead(const uint8_t* head) {
    return isAifcHead(head) || (std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFF", 4) == 0);
}

// The reason for a file whose first 12 bytes are of the other kind than the reader's, else null.
inline const char* otherKindReason(const uint8_t* head, size_t size, bool readerIsWav) {
    if (size < kHeadBytes) {
        return nullptr;
    }
    return readerIsWav ? (isAiffHead(head) ? kErrorAiffUnderWavName : nullptr)
                       : (isWavHead(head) ? kErrorWavUnderAiffName : nullptr);
}

// True for a rate inside kMinRate..kMaxRate (NaN and infinities are not).
inline bool isPlayableRate(double rate) {
    return rate >= kMinRate && rate <= kMaxRate;
}

// True when every one of count values is finite and within +-kMaxMagnitude.
inline bool arePlayableValues(const float* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        // Written so that NaN fails the comparison.
        if (!(values[i] >= -kMaxMagnitude && values[i] <= kMaxMagnitude)) {
            return false;
        }
    }
    return true;
}

// A float value as the impulse reader keeps it: finite values clamped to +-kMaxMagnitude, NaN and
// infinities 0.
inline float playableValue(float value) {
    // Written so that NaN fails both comparisons and lands on 0.
    if (value >= -kMaxMagnitude && value <= kMaxMagnitude) {
        return value;
    }
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (value > kMaxMagnitude && value <= kLargest) {
        return kMaxMagnitude;
    }
    if (value < -kMaxMagnitude && value >= -kLargest) {
        return -kMaxMagnitude;
    }
    return 0.0f;
}

} // namespace SampleLimits
