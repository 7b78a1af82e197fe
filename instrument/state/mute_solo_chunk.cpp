// SPDX-License-Identifier: GPL-3.0-or-later
// Layout, little-endian int32 throughout:
//   0    pad count, written as 16, ignored on reading
//   4    muted[16]            0 or 1
//   68   soloed[16]
//   132  mutedBeforeSolo[16]
//   196  reserved[16]         each pad's reserved byte, written as 0
#include "instrument/state/mute_solo_chunk.h"

#include "framework/settings/le_bytes.h"

namespace {

// Packs four per-pad flag arrays into one fixed-size record and unpacks them again. Writer and
// reader walk the same member table with the same offset formula, so each value returns to the
// array and pad it came from.
constexpr int32_t kPadCountOffset = 0;
constexpr int32_t kArraysOffset = 4;
constexpr int32_t kArraySize = kMaxPadCount * 4;

using FlagArray = std::array<int32_t, kMaxPadCount> MuteSoloFlags::*;
// The order here is the order of the arrays in the record; swapping two entries would load stored
// chunks into the wrong flags.
constexpr FlagArray kArrays[] = {&MuteSoloFlags::muted, &MuteSoloFlags::soloed, &MuteSoloFlags::mutedBeforeSolo,
                                 &MuteSoloFlags::reserved};
// With 16 pads this is 4 + 64 * 4 = 260.
static_assert(kArraysOffset + kArraySize * 4 == kMuteSoloChunkSize);

} // namespace

MuteSoloChunk writeMuteSoloChunk(const MuteSoloFlags& flags) {
    MuteSoloChunk chunk{};
    writeLE32(chunk.data() + kPadCountOffset, kMaxPadCount);
    for (int32_t a = 0; a < 4; ++a) {
        const auto& values = flags.*kArrays[a];
        for (int32_t pad = 0; pad < kMaxPadCount; ++pad)
            writeLE32(chunk.data() + kArraysOffset + a * kArraySize + pad * 4, values[static_cast<std::size_t>(pad)]);
    }
    return chunk;
}

// The exact size test comes before the first write and also keeps the last read, bytes 256 to 259,
// in range. Values are taken as stored, not forced to 0 or 1.
bool readMuteSoloChunk(const void* data, int32_t size, MuteSoloFlags& flags) {
    if (data == nullptr || size != kMuteSoloChunkSize)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int32_t a = 0; a < 4; ++a) {
        auto& values = flags.*kArrays[a];
        for (int32_t pad = 0; pad < kMaxPadCount; ++pad)
            values[static_cast<std::size_t>(pad)] = readLE32(bytes + kArraysOffset + a * kArraySize + pad * 4);
    }
    return true;
}
