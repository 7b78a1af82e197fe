// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_math.h"

#include <algorithm>
#include <climits>

namespace Nubra {

// Both branches return p unchanged at skew 0. A positive skew raises the middle: p 0.5 with skew 1
// gives 2 * 0.5 / 1.5 = 0.667, while skew -1 gives 0.333.
float plainToNormalizedSkewed(float x, float minimum, float maximum, float skew) {
    const float range = maximum - minimum;
    if (range == 0.0f) {
        return 0.0f;
    }
    const float p = (x - minimum) / range;
    if (skew > 0.0f) {
        return (1.0f + skew) * p / (1.0f + skew * p);
    }
    const float q = 1.0f - p;
    return 1.0f - (1.0f - skew) * q / (1.0f - skew * q);
}

// Inverse of plainToNormalizedSkewed, so the two formulas swap signs: 0.667 with skew 1 leads back
// to 0.5.
float normalizedToPlainSkewed(float n, float minimum, float maximum, float skew) {
    float y;
    if (skew < 0.0f) {
        y = (1.0f - skew) * n / (1.0f - skew * n);
    } else {
        const float q = 1.0f - n;
        y = 1.0f - (1.0f + skew) * q / (1.0f + skew * q);
    }
    return minimum + (maximum - minimum) * y;
}

// A NaN fails the comparisons and comes out as maximum.
float clampToRange(float x, float minimum, float maximum) {
    if (minimum > maximum) {
        return x > minimum ? minimum : std::max(maximum, x);
    }
    return x < minimum ? minimum : std::min(maximum, x);
}

int32_t truncateToInt(double x) {
    // Negated so that NaN lands here too; casting NaN or an out-of-range double to int32_t is
    // undefined.
    if (!(x > static_cast<double>(INT32_MIN))) {
        return x != x ? 0 : INT32_MIN;
    }
    if (x >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(x);
}

namespace {
// Indexed by unit code, so the order must follow codes 0 to 5.
constexpr const char* kUnitTexts[] = {"ms", "%", "%", "dB", "dB", "Hz"};
} // namespace

const char* unitTextForCode(int32_t unitCode) {
    constexpr int32_t count = static_cast<int32_t>(sizeof(kUnitTexts) / sizeof(kUnitTexts[0]));
    return unitCode >= 0 && unitCode < count ? kUnitTexts[unitCode] : "";
}

} // namespace Nubra
