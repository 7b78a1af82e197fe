// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/streams/stream_reading.h"

#include <algorithm>

namespace {
// The first step covers every ordinary sample file in one read; later steps double.
constexpr uint64_t kFirstStep = 1u << 20;
constexpr uint64_t kMaxStep = 1u << 30;
} // namespace

bool readStreamBytes(IDataStream* stream, uint64_t byteCount, std::vector<uint8_t>& out) {
    out.clear();
    uint64_t step = kFirstStep;
    while (out.size() < byteCount) {
        const uint64_t want = std::min({byteCount - out.size(), step, kMaxStep});
        const size_t start = out.size();
        out.resize(start + want);
        const int32_t got = stream->read(out.data() + start, static_cast<int32_t>(want));
        out.resize(start + static_cast<size_t>(got < 0 ? 0 : got));
        if (static_cast<uint64_t>(got < 0 ? 0 : got) < want) {
            return false;
        }
        step = std::min(step * 2, kMaxStep);
    }
    return true;
}
