// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's state chunk and bank files: the reader and writer of the keys of state_keys.h,
// with the version test, the mute and solo record and the editor's groups (kept whole while
// there is no editor). Owned by the instrument; runs on the host's state thread.
#pragma once

#include "instrument/state/instrument_state_host.h"
#include "instrument/state/pad_initializer.h"
#include "instrument/state/stored_group.h"

#include <cstdint>
#include <vector>

class CInstrumentState {
public:
    CInstrumentState(IInstrumentStateHost& host, CPadInitializer& initializer)
        : m_host(host), m_initializer(initializer) {}

    // The chunk stays owned here and valid until the next getState.
    int32_t getState(const void** data);
    // False when the chunk's version is missing or too new: the user is told and every pad is
    // put on the initial pad preset; nothing else of the chunk is applied.
    bool setState(const void* data, int32_t size);

private:
    void writeKeys(CSettingsGroupStore& store);
    void readKeys(CSettingsGroupStore& store);
    bool hasMuteSolo() const;

    IInstrumentStateHost& m_host;
    CPadInitializer& m_initializer;
    CSettingsGroupStore m_stateStore;
    std::vector<uint8_t> m_chunk;
    CStoredGroup m_editorSettings;
};
