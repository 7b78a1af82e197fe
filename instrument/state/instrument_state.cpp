// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/instrument_state.h"
#include "instrument/state/editor_load_scope.h"

#include "framework/core/string_helpers.h"
#include "instrument/midi_learn/midi_cc_assignment_state.h"
#include "instrument/state/mute_solo_chunk.h"
#include "instrument/state/state_keys.h"
#include "instrument/state/state_version.h"

#include <cstring>
#include <string>
#include <vector>

const char* const kPresetLoadStartMessage = "kPresetLoadStart";
const char* const kPresetLoadDoneMessage = "kPresetLoadDone";

namespace {

constexpr int32_t kLoopFollowJump = 0;
constexpr int32_t kLoopFollowPitch = 1;

std::string padGroupName(int32_t pad) {
    return formatString(kStatePadGroupFormat, pad);
}

} // namespace

bool CInstrumentState::hasMuteSolo() const {
    return m_host.getPadCount() == kMaxPadCount;
}

int32_t CInstrumentState::getState(const void** data) {
    // Copied under the lock, so two of these on two threads never write it at once.
    save(m_chunk);
    const std::vector<uint8_t>& bytes = m_chunk.bytes;
    if (data != nullptr)
        *data = bytes.empty() ? nullptr : bytes.data();
    return static_cast<int32_t>(bytes.size());
}

void CInstrumentState::saveState(Nubra::IStateSink& sink) {
    save(sink);
}

void CInstrumentState::save(Nubra::IStateSink& sink, bool bank) {
    // On whatever thread the host saves from: one picture, neither a load nor an edit under way,
    // and the store's blob is this save's until the sink has it.
    CEditorSaveScope saving(m_host.getStateEditor());
    m_stateStore.clearGroups();
    m_stateStore.clear();
    writeKeys(m_stateStore, bank || m_host.isBankMode());
    const void* blob = nullptr;
    int32_t size = 0;
    m_stateStore.serialize(&blob, &size);
    const bool any = blob != nullptr && size > 0;
    sink.takeState(any ? blob : nullptr, any ? size : 0);
    m_stateStore.clearGroups();
    m_stateStore.clear();
}

void CInstrumentState::writeKeys(CSettingsGroupStore& store, bool bank) {
    store.setString(kStateVersionKey, kCorvaneVersionText);
    if (!bank)
        store.setCompressFlag(0);

    const uint8_t* parameters = nullptr;
    const int32_t parametersSize = m_host.getPropertyManager().writeChunk(&parameters);
    store.setBlob(kStateParametersKey, parameters, parametersSize);
    store.setFloat(kStateTempoKey, m_host.getLastTempo());
    CInstrumentParameters& instrument = m_host.getParameters();
    store.setInt(kStateCustomsVisibleKey, instrument.getCustomControlsVisible().getValueBool() ? 1 : 0);
    store.setString(kStateBankNameKey, instrument.getBankName());
    store.setInt(kStateNoteOffsetKey, m_host.getMidiNoteOffset());
    store.setString(kStateLoopFollowKey, kLoopFollowModeNames[m_host.getLoopFollowMode() == kLoopFollowPitch ? 1 : 0]);

    const char* assignments = nullptr;
    int32_t assignmentsLength = 0;
    m_host.getAssignmentList().writeState(&assignments, &assignmentsLength);
    if (assignments != nullptr && assignmentsLength > 0)
        store.setBlob(kStateAssignmentsKey, assignments, assignmentsLength);

    for (int32_t pad = 0; pad < m_host.getPadCount(); ++pad)
        m_host.writePadState(pad, *store.getOrCreateGroup(padGroupName(pad).c_str()), 0);

    CSettingsGroupStore& editorGroup = *store.getOrCreateGroup(kStateEditorGroup);
    if (IStateEditor* editor = m_host.getStateEditor())
        editor->writeEditorState(editorGroup);
    else
        m_editorSettings.restoreInto(editorGroup);

    if (!bank && hasMuteSolo()) {
        const MuteSoloChunk muteSolo = writeMuteSoloChunk(m_host.getMuteSolo().getFlags());
        store.setBlob(kStateMuteSoloKey, muteSolo.data(), kMuteSoloChunkSize);
    }
    // The host's automation of this instance; a bank leaves it to the instance that loads it.
    if (!bank) {
        const uint8_t* slots = nullptr;
        const int32_t slotsSize = instrument.getAutomationSlotManager().writeChunk(&slots);
        store.setBlob(kStateAutomationKey, slots, slotsSize);
    }
}

bool CInstrumentState::loadState(const void* data, int32_t size, Nubra::IStateLoadPart* part) {
    // No bytes are no chunk to refuse.
    return load(data, size, part) || data == nullptr || size <= 0;
}

bool CInstrumentState::load(const void* data, int32_t size, Nubra::IStateLoadPart* part) {
    const bool chunkGiven = data != nullptr && size > 0;
    // The whole chunk is read and checked aside before anything of it is applied. Bytes damaged
    // anywhere (cut short, an entry count that disagrees with its entries, another format) or
    // holding no settings are no state: taking what could be read would leave the pads past the
    // damage as they were, and taking them as a version we do not support would throw the current
    // pads away. With the chunk goes the wrapper's part, so a refused load changes nothing.
    CSettingsGroupStore store;
    if (chunkGiven) {
        const bool read = store.deserialize(data, size) == SettingsFault::kNone;
        if (!read || (store.getCount() == 0 && store.getGroupCount() == 0))
            return false;
    } else if (part == nullptr) {
        return false;
    }
    CEditorLoadScope loading(m_host.getStateEditor());
    const bool loaded = chunkGiven && apply(store);
    if (part != nullptr && (loaded || !chunkGiven))
        part->applyWithLoad();
    return loaded;
}

bool CInstrumentState::apply(CSettingsGroupStore& store) {
    m_host.reportMessage(this, kPresetLoadStartMessage);
    const char* version = store.getString(kStateVersionKey);
    if (version == nullptr || !isSupportedBankVersion(version)) {
        reportUnsupportedVersion(m_host.getStateEditor(), version != nullptr ? version : "");
        m_initializer.initAllPads();
        m_host.reportMessage(this, kPresetLoadDoneMessage);
        return false;
    }
    readKeys(store);
    m_host.refreshPadViews(-1);
    m_host.reportMessage(this, kPresetLoadDoneMessage);
    return true;
}

void CInstrumentState::readKeys(CSettingsGroupStore& store) {
    const bool bank = m_host.isBankMode();
    m_host.applyTempo(store.getFloat(kStateTempoKey));
    if (const char* bankName = store.getString(kStateBankNameKey))
        m_host.getParameters().setBankName(bankName);
    if (!bank)
        m_host.setMidiNoteOffset(store.getInt(kStateNoteOffsetKey));
    if (const char* loopFollow = store.getString(kStateLoopFollowKey)) {
        if (std::strcmp(loopFollow, kLoopFollowModeNames[kLoopFollowJump]) == 0)
            m_host.setLoopFollowMode(kLoopFollowJump);
        else if (std::strcmp(loopFollow, kLoopFollowModeNames[kLoopFollowPitch]) == 0)
            m_host.setLoopFollowMode(kLoopFollowPitch);
    } else {
        m_host.setLoopFollowMode(kLoopFollowJump);
    }

    Nubra::CPropertyManager& manager = m_host.getPropertyManager();
    IStateEditor* editor = m_host.getStateEditor();
    const int32_t padCount = m_host.getPadCount();
    manager.suspendNotifications();
    if (editor != nullptr) {
        for (int32_t pad = 0; pad < padCount; ++pad)
            editor->beginPadLoad(pad);
    }
    // A pad stays marked loading from its own state to the end of the load: it renders again
    // only with the parameter chunk in too, and its voices take the loaded values in one pass
    // under the audio lock rather than one per step.
    std::vector<bool> marked(static_cast<size_t>(padCount), false);
    for (int32_t pad = 0; pad < padCount; ++pad) {
        if (CSettingsGroupStore* group = store.findGroup(padGroupName(pad).c_str())) {
            m_host.setPadLoading(pad, true);
            marked[static_cast<size_t>(pad)] = true;
            m_host.readPadState(pad, *group, 0);
        }
    }
    for (int32_t pad = 0; pad < padCount; ++pad) {
        if (!marked[static_cast<size_t>(pad)])
            m_host.setPadLoading(pad, true);
    }
    const void* parameters = nullptr;
    int32_t parametersSize = 0;
    store.getBlob(kStateParametersKey, &parameters, &parametersSize);
    if (parameters != nullptr && parametersSize > 0) {
        manager.resetAllToDefault();
        manager.readChunk(parameters, parametersSize);
    }
    manager.resumeNotifications();
    // After the pads: an assignment to an effect's parameter finds the effect the state put in,
    // not the one it replaced.
    const void* assignments = nullptr;
    int32_t assignmentsLength = 0;
    store.getBlob(kStateAssignmentsKey, &assignments, &assignmentsLength);
    if (assignments != nullptr && assignmentsLength > 0)
        m_host.getAssignmentList().readState(static_cast<const char*>(assignments), assignmentsLength);
    CSettingsGroupStore* editorGroup = store.findGroup(kStateEditorGroup);
    if (editor != nullptr) {
        if (editorGroup != nullptr)
            editor->readEditorState(*editorGroup);
        for (int32_t pad = 0; pad < padCount; ++pad)
            editor->endPadLoad(pad);
    } else if (editorGroup != nullptr) {
        m_editorSettings.keep(editorGroup);
    }
    for (int32_t pad = 0; pad < padCount; ++pad)
        m_host.setPadLoading(pad, false);

    if (!bank && store.hasValue(kStateCustomsVisibleKey))
        m_host.getParameters().getCustomControlsVisible().setValue(store.getInt(kStateCustomsVisibleKey) != 0 ? 1.0f
                                                                                                              : 0.0f);
    if (!bank && hasMuteSolo()) {
        const void* muteSolo = nullptr;
        int32_t muteSoloSize = 0;
        store.getBlob(kStateMuteSoloKey, &muteSolo, &muteSoloSize);
        MuteSoloFlags flags;
        if (readMuteSoloChunk(muteSolo, muteSoloSize, flags))
            m_host.getMuteSolo().restoreFlags(flags);
    }
    // A chunk without the slots (an older one) leaves them as they are.
    const void* slots = nullptr;
    int32_t slotsSize = 0;
    store.getBlob(kStateAutomationKey, &slots, &slotsSize);
    if (!bank && slots != nullptr && slotsSize > 0)
        m_host.getParameters().getAutomationSlotManager().readChunk(slots, slotsSize);
}
