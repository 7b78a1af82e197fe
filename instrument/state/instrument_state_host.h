// SPDX-License-Identifier: GPL-3.0-or-later
// What the state chunk, the pad data and the pad initialisation need of the instrument and of its
// editor, kept narrow so they build and are tested without either. The instrument implements
// IInstrumentStateHost; the editor implements IStateEditor once it exists.
#pragma once

#include "framework/nubra/property_manager.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/editor_data/pad_mute_solo_logic.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/sampler/instrument_parameters.h"

#include <cstdint>

// The editor's side of a state load: its own groups, its pad controller's load brackets and
// pattern locks, and the messages it shows later on the interface thread.
class IStateEditor {
public:
    virtual void writeEditorState(CSettingsGroupStore& group) = 0;
    virtual void readEditorState(CSettingsGroupStore& group) = 0;
    virtual void writePadEditorState(int32_t pad, CSettingsGroupStore& group) = 0;
    // group is null when the pad data holds none.
    virtual void readPadEditorState(int32_t pad, CSettingsGroupStore* group) = 0;
    virtual void beginPadLoad(int32_t pad) = 0;
    virtual void endPadLoad(int32_t pad) = 0;
    virtual bool isArpLocked(int32_t pad) = 0;
    virtual bool isTGLocked(int32_t pad) = 0;
    virtual void setSinglePadLoad(bool on) = 0;
    // Paired on the saving thread around a save: while on, no load runs and the interface thread
    // edits nothing the save reads.
    virtual void setStateSaving(bool /*on*/) {}
    // Also stored as the preference "LastBankPath".
    virtual void setLastBankPath(const char* path) = 0;
    virtual void postMessage(const char* title, const char* text) = 0;
    // After a load: the views of the pad (-1: of every pad) show what the pad now holds.
    virtual void refreshPadViews(int32_t pad) = 0;
    // Every note moved (a new MIDI note offset): the on-screen keyboard lights no key of the
    // notes that were playing. Any thread; touches no view directly.
    virtual void clearMidiKeyNotes() = 0;

protected:
    ~IStateEditor() = default;
};

class IInstrumentStateHost {
public:
    // 16, or 1 in the single-output edition.
    virtual int32_t getPadCount() const = 0;
    virtual Nubra::CPropertyManager& getPropertyManager() = 0;
    virtual CInstrumentParameters& getParameters() = 0;
    virtual CPadMuteSoloLogic& getMuteSolo() = 0;
    virtual CMidiCCAssignmentList& getAssignmentList() = 0;
    virtual bool isBankMode() const = 0;

    virtual float getLastTempo() const = 0;
    virtual void applyTempo(float tempo) = 0;
    virtual int32_t getMidiNoteOffset() const = 0;
    // Stops all notes.
    virtual void setMidiNoteOffset(int32_t offset) = 0;
    // 0 "JUMP", 1 "PITCH".
    virtual int32_t getLoopFollowMode() const = 0;
    virtual void setLoopFollowMode(int32_t mode) = 0;

    // The pad's own state (CSamplerPad::writeState/readState): flag 0 in the instrument's chunk,
    // 1 in pad data. The pad index is below getPadCount().
    virtual void writePadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) = 0;
    virtual void readPadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) = 0;
    // A pad marked loading renders nothing.
    virtual void setPadLoading(int32_t pad, bool loading) = 0;

    virtual void reportMessage(const void* sender, const char* text) = 0;
    // -1 for every pad.
    virtual void refreshPadViews(int32_t pad) = 0;
    // Null while the instrument has no editor.
    virtual IStateEditor* getStateEditor() = 0;
    // Installs the built-in resource container; closeResourceContainers() undoes it.
    virtual bool openBuiltInResources() = 0;

protected:
    ~IInstrumentStateHost() = default;
};
