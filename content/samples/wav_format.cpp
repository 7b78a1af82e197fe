// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/wav_format.h"

#include "content/samples/byte_order.h"
#include "content/samples/sample_limits.h"
#include "content/samples/wav_sample.h"

namespace WavFormats {

namespace {

struct PcmRow {
    int bits;
    PcmKind kind;
    int bytes;
    RightRule rule;
};

// One row per integer sample size: 12 bits are read like 16, 20 like 24 (their low bits zero).
// With more than two channels a file plays its first channel on both sides, or its first two at
// 20 and 24 bits.
constexpr PcmRow kRows[] = {
    {8, PcmKind::kUnsigned8, 1, RightRule::kExactlyTwo}, {12, PcmKind::kSigned16, 2, RightRule::kExactlyTwo},
    {16, PcmKind::kSigned16, 2, RightRule::kExactlyTwo}, {20, PcmKind::kSigned24, 3, RightRule::kTwoOrMore},
    {24, PcmKind::kSigned24, 3, RightRule::kTwoOrMore},  {32, PcmKind::kSigned32, 4, RightRule::kExactlyTwo},
};
// Kept out of kRows because 32 bits also names an integer size there; the format tag decides
// between the two.
constexpr PcmRow kFloatRow = {32, PcmKind::kFloat32, 4, RightRule::kExactlyTwo};
constexpr int kMaxContainerBytes = 4;

} // namespace

// Writes layout only on success. The caller must have refused 0 channels and bodies under
// kMinFormatBody, since the fields are read and divided by without a test here.
const char* selectLayout(const std::vector<uint8_t>& format, PcmLayout& layout) {
    using SampleBytes::le16;
    uint16_t tag = le16(format.data());
    if (tag == kTagExtensible) {
        // Only the extensible form reaches beyond the minimum body, so its length is checked
        // before the sub-format code is read.
        if (format.size() < kExtensibleSubFormatEnd) {
            return CWavSample::kErrorFormat;
        }
        tag = le16(format.data() + 24);
    }
    if (tag != kTagPcm && tag != kTagFloat) {
        return SampleLimits::kErrorCompressed;
    }
    const int channels = le16(format.data() + 2);
    const int blockAlign = le16(format.data() + 12);
    const int bits = le16(format.data() + 14);
    const PcmRow* row = nullptr;
    if (tag == kTagFloat) {
        row = bits == kFloatRow.bits ? &kFloatRow : nullptr;
    } else {
        for (const PcmRow& candidate : kRows) {
            if (candidate.bits == bits) {
                row = &candidate;
                break;
            }
        }
    }
    if (row == nullptr) {
        return CWavSample::kErrorSampleSize;
    }
    const int container = blockAlign / channels;
    // Refuses a block alignment of 0 as well, as the container is then smaller than any value;
    // callers can therefore divide by it after a success.
    if (blockAlign % channels != 0 || container < row->bytes || container > kMaxContainerBytes) {
        return SampleLimits::kErrorBlockAlignment;
    }
    // 24-bit stereo with a block alignment of 8 gives containers of 4 bytes and a value offset of
    // 1: each value is the upper three bytes of its little-endian container.
    layout = {row->kind, row->bytes, row->rule, container - row->bytes, container};
    return nullptr;
}

} // namespace WavFormats
