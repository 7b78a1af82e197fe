// SPDX-License-Identifier: GPL-3.0-or-later
// Puts pads back on the built-in initial pad preset, the resource "presets/init.padPreset" (pad
// data as CPadDataStore writes it, in the group "SINGLE_PAD_DATA"). Used by the editor's init
// actions and whenever a stored state or pad preset is rejected. Interface thread.
#pragma once

#include "instrument/state/instrument_state_host.h"
#include "instrument/state/pad_data_store.h"

#include <cstdint>

inline constexpr const char* kInitPadPresetResource = "presets/init.padPreset";
// The expansion id of built-in material.
inline constexpr int32_t kBuiltInExpansionId = 127834;

class CPadInitializer {
public:
    CPadInitializer(IInstrumentStateHost& host, CPadDataStore& padData) : m_host(host), m_padData(padData) {}

    // A missing or empty resource leaves the pad as it is.
    void initPad(int32_t pad);
    // Every pad in order; the last bank path is forgotten even when the resource is missing.
    void initAllPads();

private:
    IInstrumentStateHost& m_host;
    CPadDataStore& m_padData;
};
