// SPDX-License-Identifier: GPL-3.0-or-later
// Resolves a stored parameter ID (from MIDI learn, custom controls or an assignment file) to a
// property of the instrument: a pad parameter, a modulation-slot amount or an effect parameter
// of the given pad's chain. The instrument implements the sources.
#pragma once

#include "framework/nubra/parameter_property.h"

#include <cstdint>

class IParameterSources {
public:
    virtual int32_t getPadCount() const = 0;
    // Any pad's parameter with that ID text, or null.
    virtual Nubra::ParameterProperty* findPadParameter(const char* idText) = 0;
    // The amount property of modulation slot 0..9 of the pad, or null.
    virtual Nubra::ParameterProperty* getSlotAmountProperty(int32_t pad, int32_t slot) = 0;
    // The parameter of that effect slot's effect with that ID text, or null (CFXManager).
    virtual Nubra::ParameterProperty* findEffectParameter(int32_t pad, int32_t effectSlot, const char* idText) = 0;

protected:
    ~IParameterSources() = default;
};

inline constexpr int32_t kModulationSlotCount = 10;

// The pad parameter first, then for IDs holding "MMX_PAD" the first slot amount of any pad with
// exactly that ID, then for IDs holding "#FX#" the effect parameter of the given pad (the slot
// read from the number behind "FX", looked for from the fourth character). A pad outside the
// instrument's finds no effect parameter. Null when nothing matches.
Nubra::ParameterProperty* findParameterById(IParameterSources& sources, int32_t pad, const char* idText);
