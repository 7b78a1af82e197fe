// SPDX-License-Identifier: GPL-3.0-or-later
// The check that a stepped parameter (a menu, a switch, an integer or a note) shows what plays:
// at values on both sides of each whole number and of each half, its text is the text of the
// index the engine takes by the form it plays the parameter by, and the property's own integer
// and switch reads, which menus, buttons and views show, are that index.
#pragma once

#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace testing_support {

inline bool isStepped(const Nubra::ParameterProperty& property) {
    const int32_t unit = property.getUnitCode();
    return unit == Nubra::kUnitOnOff || unit == Nubra::kUnitInteger || unit == Nubra::kUnitNote;
}

inline bool isSwitchReading(ValueForm::Reading reading) {
    return reading == ValueForm::Reading::kSwitch || reading == ValueForm::Reading::kSwitchFromHalf ||
           reading == ValueForm::Reading::kSwitchNonZero;
}

inline std::string valueText(const Nubra::ParameterProperty& property, float value) {
    char text[128] = {};
    property.formatValue(value, text, static_cast<int32_t>(sizeof text), 0);
    return text;
}

// n - 0.03 .. n + 0.03 around each whole number n of the range, and n + 0.5 with the floats
// just below and above it; only the values inside the range.
inline std::vector<float> valuesAroundBoundaries(float minimum, float maximum) {
    std::vector<float> values;
    constexpr float kOffsets[] = {-0.03f, -0.02f, -0.01f, 0.0f, 0.01f, 0.02f, 0.03f};
    for (float n = std::ceil(minimum); n <= std::floor(maximum); n += 1.0f) {
        for (float offset : kOffsets)
            values.push_back(n + offset);
        for (float half : {n - 0.5f, n + 0.5f}) {
            values.push_back(std::nextafter(half, -INFINITY));
            values.push_back(half);
            values.push_back(std::nextafter(half, INFINITY));
        }
    }
    std::vector<float> inside;
    for (float v : values)
        if (v >= minimum && v <= maximum)
            inside.push_back(v);
    return inside;
}

// The engine plays the property's value by played.
inline void expectShowsWhatPlays(Nubra::ParameterProperty& property, ValueForm::Reading played) {
    const float kept = property.getValue();
    for (float v : valuesAroundBoundaries(property.getMin(), property.getMax())) {
        const int32_t index = ValueForm::index(played, v);
        EXPECT_EQ(valueText(property, v), valueText(property, static_cast<float>(index)))
            << "the text of " << v << " is not the text of the " << index << " it plays as";
        property.setValue(v);
        if (isSwitchReading(played)) {
            EXPECT_EQ(property.getValueBool(), index != 0) << "the switch reads " << v << " otherwise than it plays";
        }
        if (property.getUnitCode() != Nubra::kUnitOnOff) {
            EXPECT_EQ(property.getValueInt(), index) << "a menu shows " << v << " otherwise than it plays";
        }
    }
    property.setValue(kept);
}

} // namespace testing_support
