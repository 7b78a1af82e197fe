// SPDX-License-Identifier: GPL-3.0-or-later
// What the denormal tests share: a scope that runs its thread the way a host thread may be left,
// with neither flush-to-zero nor denormals-are-zero, and a count of subnormal samples.
#pragma once

#include "framework/nubra/float_mode_stack.h"

#include <cmath>
#include <vector>

namespace testing_support {

class CNoFlushScope {
public:
    CNoFlushScope() { m_modes.push(CFloatModeStack::kBlockProcessingMode); }
    ~CNoFlushScope() { m_modes.pop(); }
    CNoFlushScope(const CNoFlushScope&) = delete;
    CNoFlushScope& operator=(const CNoFlushScope&) = delete;

private:
    CFloatModeStack m_modes;
};

inline int subnormalCount(const std::vector<float>& samples) {
    int count = 0;
    for (float v : samples) {
        count += std::fpclassify(v) == FP_SUBNORMAL;
    }
    return count;
}

} // namespace testing_support
