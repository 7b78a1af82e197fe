// SPDX-License-Identifier: GPL-3.0-or-later
// One framework parameter as an RTAS library control: control values (the whole signed 32-bit
// range) mapped to the parameter's normalised value and back, its identifier, default, steps,
// name, value text, typed text and key check. The process makes one per published parameter and
// one for its own bypass; the library owns it. It never owns its parameter.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "platform/rtas/rtas_process.h"

#include <cstdint>

// The mapping between control values and normalised values.
namespace RtasControlMapping {
// (float(v) + 2^31) / (2^32 - 1): the smallest value is 0.0, the largest 1.0.
float controlToNormalized(int32_t value);
// floor(clamp(n, 0, 1) x (2^32 - 1) - (2^31 - 0.5)), n first taken to single precision.
int32_t normalizedToControl(double normalized);
} // namespace RtasControlMapping

class CPluginControl_NubraPP : public CPluginControl, public Nubra::ParameterChangeListener {
public:
    static constexpr int32_t kSteps = 10000;
    static constexpr int32_t kValueTextSize = 256;

    explicit CPluginControl_NubraPP(Nubra::ParameterProperty* parameter);
    ~CPluginControl_NubraPP() override = default;

    OSType GetID() const override;
    int32_t GetDefaultValue() const override;
    void SetDefaultValue(int32_t value) override;
    int32_t GetNumSteps() const override { return kSteps; }
    int32_t ConvertStringToValue(const char* text) const override;
    int32_t IsKeyValid(char key) const override;
    void GetNameOfLength(char* name, int32_t length) const override;
    int32_t GetOrientation() const override { return 0; }
    int32_t GetFocusStyle() const override { return 0; }
    int32_t IsAutomatable() const override { return 1; }
    // The plain value of the control value in the parameter's unit, over its minimum to ten
    // times its maximum; at most length characters, and text holds length + 1 bytes, all of
    // them written: the text, then zeros.
    void GetValueString(char* text, int32_t length, int32_t value) const override;
    int32_t IsUserVisible() const override { return 1; }

    // The control's current value into the parameter; every listener but except is told.
    void applyToProperty(Nubra::ParameterChangeListener* except);

    // The library reads values through the control; nothing to do.
    void parameterChanged(Nubra::ParameterProperty*) override {}

    Nubra::ParameterProperty* parameter() const { return m_parameter; }

private:
    Nubra::ParameterProperty* m_parameter;
};
