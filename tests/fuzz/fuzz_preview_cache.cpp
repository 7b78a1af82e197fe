// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the browser's preview cache reader, with the stamp the bytes carry so
// that the fuzzer gets past it. Whatever the header's counts and sizes claim, nothing may be read
// outside the bytes given, and nothing larger than a render may be allocated.
#include "content/samples/wav_sample.h"
#include "editor/browser/preview_cache.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so the sanitizer sees the first byte past the input.
    const std::vector<uint8_t> bytes(data, data + size);
    int64_t stamp = 0;
    if (size >= 16)
        std::memcpy(&stamp, bytes.data() + 8, sizeof stamp);
    int32_t kind = 0;
    if (CWavSample* sample = CPreviewCache::decode(bytes.data(), bytes.size(), stamp, kind)) {
        // Touch the first and last frame of both channels.
        const int32_t frames = sample->getFrameCount();
        volatile float sink = 0.0f;
        if (frames > 0) {
            sink = sample->getData()[0][0] + sample->getData()[1][frames - 1];
        }
        (void)sink;
        sample->release();
    }
    return 0;
}
