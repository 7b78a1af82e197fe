// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's state chunk and bank files: the reader and writer of the keys of state_keys.h,
// with the version test, the mute and solo record and the editor's groups (kept whole while
// there is no editor). Owned by the instrument; runs on the host's state thread.
#pragma once

#include "framework/nubra/state_unit.h"
#include "instrument/state/instrument_state_host.h"
#include "instrument/state/pad_initializer.h"
#include "instrument/state/stored_group.h"

#include <cstdint>
#include <vector>

// A save and a load each run under the state lock (the editor's save and load brackets) from
// start to end; as the instance's state unit, a save hands the chunk to its sink and a load puts
// the wrapper's part in before the lock is let go.
class CInstrumentState final : public Nubra::IStateUnit {
public:
    CInstrumentState(IInstrumentStateHost& host, CPadInitializer& initializer)
        : m_host(host), m_initializer(initializer) {}

    // The chunk stays owned here and valid until the next getState.
    int32_t getState(const void** data);
    // False when the chunk's version is missing or too new: the user is told and every pad is
    // put on the initial pad preset; nothing else of the chunk is applied. False, with nothing
    // changed and nothing told, for bytes that hold no settings blob at all or one damaged
    // anywhere (an entry count that disagrees with its entries included).
    bool setState(const void* data, int32_t size) { return load(data, size, nullptr); }

    // Nubra::IStateUnit. A save leaves getState's chunk as it is. A load of no bytes changes
    // nothing but the part; a refused chunk (setState's false) changes nothing at all.
    void saveState(Nubra::IStateSink& sink) override;
    bool loadState(const void* data, int32_t size, Nubra::IStateLoadPart* part) override;
    // A bank file's bytes, as one locked save like saveState: the bank's form is this call's alone,
    // so a host's save beside it never takes it up.
    void saveBank(Nubra::IStateSink& sink) { save(sink, true); }

private:
    // Serializes the state into the store and hands the blob to the sink, all under the lock; in
    // the bank's form when bank or while the instrument is in bank mode.
    void save(Nubra::IStateSink& sink, bool bank = false);
    // True when the chunk went in; the part goes in with it, or alone when there are no bytes.
    bool load(const void* data, int32_t size, Nubra::IStateLoadPart* part);
    // The load of settings already read, under the lock.
    bool apply(CSettingsGroupStore& store);
    void writeKeys(CSettingsGroupStore& store, bool bank);
    void readKeys(CSettingsGroupStore& store);
    bool hasMuteSolo() const;

    IInstrumentStateHost& m_host;
    CPadInitializer& m_initializer;
    CSettingsGroupStore m_stateStore;
    Nubra::CStateCopy m_chunk;
    CStoredGroup m_editorSettings;
};
