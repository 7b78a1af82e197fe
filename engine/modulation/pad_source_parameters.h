// SPDX-License-Identifier: GPL-3.0-or-later
// Sources that follow a parameter property: the instrument's host-automation slots (plain) and
// the pad's GUI modifiers (smoothed). The property is not owned and outlives the source.
#pragma once

#include "engine/modulation/mod_editor_hooks.h"
#include "engine/modulation/mod_interfaces.h"
#include "framework/nubra/parameter_property.h"

// The parameter's plain value, read at every advance. Id "PP_SOURCE_" + the parameter's id.
// audio thread
class CModSourcePP final : public IModSource, public IModParameterSource {
public:
    explicit CModSourcePP(Nubra::ParameterProperty* parameter);

    float advance(int numSamples) override;
    float getValue() override { return value; }
    const char* getId() override { return id; }
    // The parameter's current name.
    const char* getName() override { return parameter->getName(); }
    Nubra::ParameterProperty* getSourceParameter() override { return parameter; }

private:
    float value = 0.0f;
    Nubra::ParameterProperty* parameter;
    char id[96];
};

// The parameter's plain value through a glide of a tenth per block. Id "SMOOTH_PP_SOURCE_" + the
// parameter's id; the name is the parameter's current name (for a GUI modifier, its label).
// audio thread
class CModSourceSmoothPP final : public IModSource {
public:
    explicit CModSourceSmoothPP(Nubra::ParameterProperty* parameter);

    float advance(int numSamples) override;
    float getValue() override { return smoothed; }
    // Jumps to the parameter's value.
    void reset() override;
    const char* getId() override { return id; }
    const char* getName() override { return parameter->getName(); }

private:
    float raw = 0.0f;
    float smoothed = 0.0f;
    Nubra::ParameterProperty* parameter;
    char id[96];
};
