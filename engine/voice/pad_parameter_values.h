// SPDX-License-Identifier: GPL-3.0-or-later
// The pad parameters as the state and preset readers see them: plain values by row of the pad
// table, set through the normal parameter path so every change reaches the dispatch. The pad
// implements it over its properties; tests use a plain array.
#pragma once

#include <cstdint>

class IPadParameterValues {
public:
    virtual float getPadParameter(int32_t id) const = 0;
    // Sets the plain value of row id (the property clamps it to its range).
    virtual void setPadParameter(int32_t id, float value) = 0;

protected:
    ~IPadParameterValues() = default;
};
