// SPDX-License-Identifier: GPL-3.0-or-later
// One pad's data as pad presets and the editor's undo snapshots keep it: its parameters keyed
// as the first pad's, its own state and the editor's data of the pad. Owned by the instrument;
// Interface thread.
#pragma once

#include "instrument/state/instrument_state_host.h"
#include "instrument/state/stored_group.h"

#include <array>
#include <cstdint>

inline constexpr const char* kPadDataParametersKey = "PPDATA";
inline constexpr const char* kPadDataGroup = "PAD_DATA";
inline constexpr const char* kPadDataEditorGroup = "PAD_DATA_EDITOR";
// A pad preset file's root.
inline constexpr const char* kPadPresetVersionKey = "CORVANE_PAD_VERSION";
inline constexpr const char* kPadPresetExpansionIdKey = "EXP_ID";
inline constexpr const char* kPadPresetGroup = "SINGLE_PAD_DATA";

class CPadInitializer;

class CPadDataStore {
public:
    explicit CPadDataStore(IInstrumentStateHost& host) : m_host(host) {}

    // Set once the initialiser exists; a rejected pad preset falls back to it.
    void setInitializer(CPadInitializer* initializer) { m_initializer = initializer; }

    // Pads outside the edition's are ignored.
    void savePadData(int32_t pad, CSettingsGroupStore& store);
    // False when the store held no parameters (nothing is loaded then).
    bool loadPadData(int32_t pad, CSettingsGroupStore& store);
    // Loads a ".padPreset" file (content-pack paths through the data manager). False, without a
    // message, when it cannot be read; false with the version message, and the pad initialised,
    // when its version is missing or too new.
    bool loadSinglePad(const char* path, int32_t pad);
    // A pad preset file's bytes read into the pad, as loadSinglePad does after reading.
    bool loadSinglePadBytes(const void* data, int32_t size, int32_t pad);

private:
    bool isPad(int32_t pad) const { return pad >= 0 && pad < m_host.getPadCount() && pad < kMaxPadCount; }

    IInstrumentStateHost& m_host;
    CPadInitializer* m_initializer = nullptr;
    // The editor's pad data while there is no editor to take it.
    std::array<CStoredGroup, kMaxPadCount> m_editorData;
};
