// SPDX-License-Identifier: GPL-3.0-or-later
// What a pad's matrix can drive besides slot amounts and the arpeggiator speed: the pad's own
// parameters (through the voice handler's modulation pairs) and, in sibling-instrument mode, the
// hosted instrument's parameters. The voice handler makes and deletes them.
#pragma once

#include "engine/modulation/mod_interfaces.h"
#include "framework/nubra/parameter_property.h"

#include <cstdint>

// The voice handler as the pad-parameter targets reach it: recompute parameter index from the
// parameter and its modulation pair and push the value into the engine. changeMask bit 0: channel
// 0 changed, bit 1: channel 1; 0 marks a call from the parameter itself.
// audio thread
class IPadParameterDispatch {
public:
    virtual ~IPadParameterDispatch() = default;
    virtual void applyParameter(int32_t index, Nubra::ParameterProperty* parameter, int32_t changeMask) = 0;
};

// The row whose channels add straight onto its normalised value.
inline constexpr int32_t kRetriggerParameterIndex = 106;

// The value the voice engine uses for a pad parameter under modulation pair (c0, c1): c1 shifts
// the normalised position by up to half the range; c0 scales the skewed position towards the
// range's ends. "Retrigger" adds both channels to its position.
float modulatedPadParameterValue(int32_t index, const Nubra::ParameterProperty& parameter, float c0, float c1);

// A pad parameter as a target: its two channels are the voice handler's modulation pair of that
// parameter. audio thread: get, set, add and apply.
class CVoiceHandlerModTarget final : public IModTarget {
public:
    // name: the menu text, or null for the parameter's display name; the id is always the
    // display name (what stored matrices key the row by). pair: two floats, channel 0 and 1.
    CVoiceHandlerModTarget(IPadParameterDispatch* handler, int32_t index, Nubra::ParameterProperty* parameter,
                           float* pair, const char* name = nullptr);

    const char* getName() override { return name; }
    const char* getId() override { return id; }
    float get(int channel) override { return pair[channel & 1]; }
    void set(float value, int channel) override { pair[channel & 1] = value; }
    void add(float value, int channel) override;
    // Reaches the voice handler only when a channel differs from what it last applied.
    void apply() override;

    Nubra::ParameterProperty* getParameter() const { return parameter; }

private:
    char name[128];
    char id[128];
    float* pair;
    int32_t index;
    Nubra::ParameterProperty* parameter;
    IPadParameterDispatch* handler;
    float lastApplied[2] = {-1.0f, -1.0f};
};

// A hosted instrument's parameter as a target: the matrix writes its normalised value directly.
// Id "PPTARGET:" + the parameter's id. audio thread: listeners are told from the audio thread.
class CModTargetPP final : public IModTarget {
public:
    explicit CModTargetPP(Nubra::ParameterProperty* parameter);

    const char* getName() override { return name; }
    const char* getId() override { return id; }
    // The normalised value, whatever the channel.
    float get(int channel) override;
    // Clamped to 0..1 and stored through the parameter, telling its listeners.
    void set(float value, int channel) override;
    void add(float value, int channel) override;
    void apply() override;

private:
    Nubra::ParameterProperty* parameter;
    char name[128];
    char id[96];
};
