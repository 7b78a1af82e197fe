// SPDX-License-Identifier: GPL-3.0-or-later
// The static record a parameter is created from. The texts may be printf formats that the
// creator expands with the pad number (counted from 1) before it creates the property.
#pragma once

#include <cstdint>
#include <string>

struct ParameterTableEntry {
    std::string idText;
    std::string name;
    std::string shortName;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float value = 0.0f;
    float defaultValue = 0.0f;
    bool automatable = true;
    float skew = 0.0f;
    int32_t unitCode = 1;
    int32_t fourCharCode = 0;
};
