// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the vector operations with arbitrary counts and contents: nothing may read or write
// outside the buffers whatever the count says.
#include "platform/ipp/ipp_vector.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const int count = static_cast<int8_t>(data[0]);
    std::vector<float> values((size - 1) / sizeof(float) + 1, 0.0f);
    std::memcpy(values.data(), data + 1, size - 1);
    const int n = count > static_cast<int>(values.size()) ? static_cast<int>(values.size()) : count;
    float result = 0.0f;
    ipp::max(values.data(), n, &result);
    ipp::min(values.data(), n, &result);
    ipp::mulConstInPlace(0.5f, values.data(), n);
    return 0;
}
