// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/sampler_parameter_classes.h"

#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/decimal_text.h"
#include "framework/nubra/parameter_math.h"

#include <cmath>

namespace {

// The framework's normalised-to-plain curve of a skew, as a fraction of the range.
double skewCurve(double x, double s) {
    if (s < 0.0)
        return (1.0 - s) * x / (1.0 - s * x);
    return 1.0 - (1.0 + s) * (1.0 - x) / (1.0 + s * (1.0 - x));
}

} // namespace

bool CSamplerParam_percent::readValueFromText(const char* text, float& read) const {
    if (text == nullptr)
        return false;
    // Read as every typed value is: '.' or ',' marks the decimals, whatever the process's locale.
    const double r = Core::leadingDecimal(text) / 100.0;
    double value = 0.0;
    if (getUnitCode() == Nubra::kUnitPercentOfRange) {
        const double s = getSkew();
        if (r > 0.0)
            value = getMax() * skewCurve(r, s);
        else if (r < 0.0)
            value = getMin() * skewCurve(-r, s);
    }
    // An overflowing entry would otherwise reach the clamp as infinity or NaN.
    if (!std::isfinite(value))
        value = r > 0.0 ? getMax() : getMin();
    read = static_cast<float>(value);
    return true;
}

const char* CGuiModNamePP::getName() const {
    return m_externalName != nullptr ? m_externalName : Nubra::ParameterProperty::getName();
}

PadPropertyKind padPropertyKind(int32_t row) {
    const PadParameterRow* entry = findPadParameterRow(row);
    if (entry == nullptr)
        return PadPropertyKind::kNone;
    if (row >= PadParam::kGuiMod1 && row <= PadParam::kGuiMod3)
        return PadPropertyKind::kGuiModifier;
    return entry->unitCode == Nubra::kUnitPercentOfRange ? PadPropertyKind::kPercent : PadPropertyKind::kFramework;
}
