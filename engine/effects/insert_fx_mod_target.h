// SPDX-License-Identifier: GPL-3.0-or-later
// An automatable effect parameter as a target of its pad's modulation matrix: it collects the
// matrix's contributions in the effect's modulation pair for the parameter and tells the effect
// when the pair changed. The chain creates one per automatable parameter; the matrix owns it.
#pragma once

#include "engine/effects/insert_fx.h"
#include "engine/modulation/mod_interfaces.h"
#include "framework/nubra/parameter_listener.h"

#include <cstdint>

class CInsertFXModTarget : public IModTarget, public Nubra::ParameterChangeListener {
public:
    // Takes a reference on the effect and listens to the parameter (for its id when renamed).
    CInsertFXModTarget(CInsertFX* effect, int32_t parameterIndex, Nubra::ParameterProperty* parameter);
    ~CInsertFXModTarget() override;

    CInsertFXModTarget(const CInsertFXModTarget&) = delete;
    CInsertFXModTarget& operator=(const CInsertFXModTarget&) = delete;

    const char* getName() override { return name; }
    const char* getId() override { return id; }
    // audio thread: channel 0 or 1 of the pair; anything else reads channel 1.
    float get(int channel) override;
    // audio thread: stores the contribution unclamped; a non-finite value stores 0.
    void set(float value, int channel) override;
    // audio thread: adds, then clamps to [-1, 1]; a non-finite value adds nothing.
    void add(float value, int channel) override;
    // audio thread: tells the effect when the pair differs from what it last heard.
    void apply() override;

    void parameterChanged(Nubra::ParameterProperty* property) override;

    CInsertFX* getEffect() const { return effect; }
    int32_t getParameterIndex() const { return parameterIndex; }

protected:
    // The contribution as it enters the pair.
    virtual float shape(float value) const { return value; }

private:
    static int channelIndex(int channel) { return channel == 0 ? 0 : 1; }

    const char* name;
    const char* id;
    float* pair;
    int32_t parameterIndex;
    Nubra::ParameterProperty* parameter;
    float lastApplied[2] = {-2.0f, -2.0f};
    // Written instead of the effect's pair when the effect has none for this parameter.
    float sparePair[2] = {0.0f, 0.0f};
    CInsertFX* effect;
};

// The squared variant of the equaliser's band frequencies: a contribution x enters as x |x|,
// so small amounts act finely.
class CInsertFXModTarget_log final : public CInsertFXModTarget {
public:
    using CInsertFXModTarget::CInsertFXModTarget;

protected:
    float shape(float value) const override { return value * (value < 0.0f ? -value : value); }
};
