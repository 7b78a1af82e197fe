// SPDX-License-Identifier: GPL-3.0-or-later
// A listener that writes its tag into a shared log on every change it hears of, so tests can
// check who was told, how often and in which order.
#pragma once

#include "framework/nubra/parameter_property.h"

#include <functional>
#include <string>

namespace NubraTest {

struct RecordingListener : Nubra::ParameterChangeListener {
    RecordingListener(std::string* log, char tag) : log(log), tag(tag) {}
    void parameterChanged(Nubra::ParameterProperty* property) override {
        *log += tag;
        last = property;
        if (onChange) {
            onChange();
        }
    }
    std::string* log;
    char tag;
    Nubra::ParameterProperty* last = nullptr;
    std::function<void()> onChange;
};

} // namespace NubraTest
