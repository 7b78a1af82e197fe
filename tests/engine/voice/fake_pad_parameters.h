// SPDX-License-Identifier: GPL-3.0-or-later
// The pad parameters as plain values, all 0 at first, remembering which
// rows were set, for the preset and state readers' tests.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/pad_parameter_values.h"

#include <array>

class FakePadParameters : public IPadParameterValues {
public:
    FakePadParameters() {
        values.fill(0.0f);
        wasSet.fill(false);
    }
    float getPadParameter(int32_t id) const override { return valid(id) ? values[id] : 0.0f; }
    void setPadParameter(int32_t id, float value) override {
        if (valid(id)) {
            values[id] = value;
            wasSet[id] = true;
        }
    }
    int setCount() const {
        int n = 0;
        for (bool b : wasSet)
            n += b ? 1 : 0;
        return n;
    }

    std::array<float, kPadParameterCount> values;
    std::array<bool, kPadParameterCount> wasSet;

private:
    static bool valid(int32_t id) { return id >= 0 && id < kPadParameterCount; }
};
