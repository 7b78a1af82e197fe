// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the AIFF reader: whatever the sizes and counts claim, nothing may be
// read or written outside the bytes given or the channel buffers.
#include "content/samples/aiff_sample.h"
#include "content/streams/memory_data_stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) {
        return 0;
    }
    CMemoryDataStream stream;
    stream.open(data, static_cast<int32_t>(size));
    auto* sample = new CAIFFSample(nullptr);
    if (sample->readFromStream(&stream) && sample->getData() != nullptr) {
        float** channels = sample->getData();
        const int32_t last = sample->getFrameCount() - 1;
        volatile float sink = channels[0][0] + channels[1][0];
        if (last >= 0) {
            sink = channels[0][last] + channels[1][last];
        }
        (void)sink;
    }
    sample->release();
    return 0;
}
