// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/rtas/cplugincontrol_nubrapp.h"

#include "framework/nubra/parameter_display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kTwoTo31 = 2147483648.0;
constexpr double kTwoTo32Minus1 = 4294967295.0;
constexpr float kTwoTo31f = 2147483648.0f;
constexpr float kTwoTo32Minus1f = 4294967295.0f;

// Characters a value field takes besides digits and the unit's letters.
constexpr char kBackspace = 8;
constexpr char kArrowLeft = 28;
constexpr char kArrowRight = 29;

} // namespace

namespace RtasControlMapping {

float controlToNormalized(int32_t value) {
    return (float(value) + kTwoTo31f) / kTwoTo32Minus1f;
}

int32_t normalizedToControl(double normalized) {
    const double n = double(std::fmin(std::fmax(float(normalized), 0.0f), 1.0f));
    const double v = std::floor(n * kTwoTo32Minus1 - (kTwoTo31 - 0.5));
    if (v >= kTwoTo31 - 1.0)
        return INT32_MAX;
    if (v <= -kTwoTo31)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace RtasControlMapping

CPluginControl_NubraPP::CPluginControl_NubraPP(Nubra::ParameterProperty* parameter) : m_parameter(parameter) {
    if (m_parameter)
        m_parameter->addListener(this, true);
}

OSType CPluginControl_NubraPP::GetID() const {
    return m_parameter ? OSType(m_parameter->fourCharCode) : 0;
}

int32_t CPluginControl_NubraPP::GetDefaultValue() const {
    return m_parameter ? RtasControlMapping::normalizedToControl(m_parameter->getDefaultNormalized()) : 0;
}

void CPluginControl_NubraPP::SetDefaultValue(int32_t value) {
    if (m_parameter)
        m_parameter->setDefault(float(m_parameter->normalizedToPlain(RtasControlMapping::controlToNormalized(value))));
}

int32_t CPluginControl_NubraPP::ConvertStringToValue(const char* text) const {
    if (m_parameter == nullptr)
        return 0;
    // The leading number; a trailing unit is ignored and a text without a number reads as 0.
    const double plain = text ? std::strtod(text, nullptr) : 0.0;
    return RtasControlMapping::normalizedToControl(m_parameter->plainToNormalized(plain));
}

int32_t CPluginControl_NubraPP::IsKeyValid(char key) const {
    if ((key >= '0' && key <= '9') || key == '.')
        return 1;
    if (m_parameter != nullptr && key != 0) {
        char unit[64] = {};
        m_parameter->copyUnit(unit);
        if (std::strchr(unit, key) != nullptr)
            return 1;
    }
    return key == '+' || key == '-' || key == kArrowLeft || key == kArrowRight || key == kBackspace ? 1 : 0;
}

void CPluginControl_NubraPP::GetNameOfLength(char* name, int32_t length) const {
    shortenControlName(m_parameter ? m_parameter->getShortName() : "", name, length);
}

void CPluginControl_NubraPP::GetValueString(char* text, int32_t length, int32_t value) const {
    if (text == nullptr || length < 0)
        return;
    // The library hands a buffer of length characters and one more byte for the terminator.
    std::memset(text, 0, size_t(length) + 1);
    if (m_parameter == nullptr)
        return;
    const double normalized = (double(value) + kTwoTo31) / kTwoTo32Minus1;
    const float plain = float(m_parameter->normalizedToPlain(normalized));
    // Shown like any free value in the parameter's unit: over its minimum to ten times its
    // maximum, so the texts that measure against the range read against the widened one.
    char formatted[kValueTextSize] = {};
    Nubra::formatValueWithParameterUnit(formatted, kValueTextSize, plain, m_parameter);
    std::memcpy(text, formatted, std::min(std::strlen(formatted), size_t(length)));
}

void CPluginControl_NubraPP::applyToProperty(Nubra::ParameterChangeListener* except) {
    if (m_parameter)
        m_parameter->setNormalizedValueExcept(except, RtasControlMapping::controlToNormalized(GetValue()));
}
