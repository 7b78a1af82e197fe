// SPDX-License-Identifier: GPL-3.0-or-later
// Which PCM and float data of a WAV "fmt " body the readers decode, and how one frame of it is
// laid out: the one table that the sample reader and the impulse reader both take a WAV file's
// format from, so that a file plays, or is refused for the same reason, wherever it is loaded.
//
// "fmt " body (little-endian): +0 u16 format tag (1 PCM, 3 IEEE float, 0xFFFE extensible),
// +2 u16 channels, +4 u32 rate, +12 u16 block alignment, +14 u16 bits per sample; extensible
// adds the sub-format code (1 or 3) at +24.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace WavFormats {

inline constexpr uint16_t kTagPcm = 1;
inline constexpr uint16_t kTagFloat = 3;
inline constexpr uint16_t kTagExtensible = 0xFFFE;
inline constexpr size_t kMinFormatBody = 16;
inline constexpr size_t kExtensibleSubFormatEnd = 26;

enum class PcmKind { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32 };
enum class RightRule { kExactlyTwo, kTwoOrMore };

// How one frame is decoded: the value of each channel sits in the top bytes of its container
// (blockAlign / channels bytes), as WAV stores fewer significant bits than the container holds.
struct PcmLayout {
    PcmKind kind;
    int bytes;       // the bytes a value is read from
    RightRule rule;  // when the second channel entry takes the frame's second channel
    int valueOffset; // of a value within its container
    int container;   // bytes per channel in a frame
};

// The layout a "fmt " body (at least kMinFormatBody bytes, channels above 0) describes, or null
// with the reason: only PCM and IEEE float data, plain or extensible, of the sizes the readers
// decode, in containers the block alignment gives to every channel alike.
const char* selectLayout(const std::vector<uint8_t>& format, PcmLayout& layout);

// True when the second channel entry of a frame of this many channels takes the frame's second
// channel (otherwise it repeats the first).
inline bool readsRight(const PcmLayout& layout, int channels) {
    return layout.rule == RightRule::kExactlyTwo ? channels == 2 : channels >= 2;
}

} // namespace WavFormats
