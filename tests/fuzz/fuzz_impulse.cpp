// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the convolution effect's impulse readers and its stored impulse
// record; the first byte picks the reader. Whatever the sizes, offsets and counts claim, nothing
// may be read or written outside the bytes given, and everything decoded must be finite.
#include "engine/effects/impulse_file_readers.h"
#include "engine/effects/impulse_state_record.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(const std::vector<float>& left, const std::vector<float>& right) {
    if (left.size() != right.size()) {
        std::abort();
    }
    for (size_t i = 0; i < left.size(); ++i) {
        if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
            std::abort();
        }
    }
}

template <class Reader> void readFile(const uint8_t* data, size_t size) {
    Reader reader;
    std::vector<float> left, right;
    if (reader.parse(data, size) && reader.getSamples(left, right)) {
        check(left, right);
    }
}

void readRecord(CImpulseStateRecord& record) {
    for (int32_t i = 0; i < record.getParameterCount(); ++i) {
        volatile float sink = record.getEntry(i).value;
        (void)sink;
    }
    volatile size_t pathLength = record.getPath().size();
    (void)pathLength;
    std::vector<float> left(static_cast<size_t>(record.getFrameCount())), right(left.size());
    record.getSamples(left.data(), right.data());
    check(left, right);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > INT32_MAX) {
        return 0;
    }
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 4) {
    case 0:
        readFile<CWAVReader>(body, length);
        break;
    case 1:
        readFile<CAIFFReader>(body, length);
        break;
    case 2: {
        CImpulseStateRecord record;
        if (record.decompress(body, static_cast<int32_t>(length))) {
            readRecord(record);
        }
        break;
    }
    default: {
        CImpulseStateRecord record;
        if (record.parse(std::vector<uint8_t>(body, body + length))) {
            readRecord(record);
        }
        break;
    }
    }
    return 0;
}
