// SPDX-License-Identifier: GPL-3.0-or-later
// A whole instrument as the state code sees it, without pads, editor or host: the real property
// manager, instrument parameters, mute and solo rules and MIDI-learn tables, and pads whose own
// state is a bus index and an embedded sample stand-in. An editor double and the built-in
// resources can be attached.
#pragma once

#include "framework/resources/resource_container.h"
#include "framework/resources/resources.h"
#include "framework/ui/message_box.h"
#include "instrument/midi_learn/midi_cc_link_table.h"
#include "instrument/state/instrument_state.h"
#include "instrument/state/pad_data_store.h"
#include "instrument/state/pad_initializer.h"
#include "tests/instrument/state/state_test_support.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace StateTests {

// What the pad's own state holds here: the bus and a sample's frames, embedded.
struct FakePadState {
    // Travels as BUSINDEX in the pad's group.
    int32_t bus = 0;
    // Stored as raw float bytes in the nested VOICEHANDLER group. An empty vector means the pad
    // has no sample.
    std::vector<float> sample;
};

// Stands in for the editor by recording what the state code asks of it. Tests read the public
// fields afterwards or preset them, for instance to lock a pad.
class FakeEditor : public IStateEditor {
public:
    void writeEditorState(CSettingsGroupStore& group) override { group.setString("EDITOR_VALUE", value.c_str()); }
    void readEditorState(CSettingsGroupStore& group) override {
        // A missing entry gives an empty string, which can be told apart from the initial "editor"
        // of an instance that was never read.
        const char* text = group.getString("EDITOR_VALUE");
        value = text != nullptr ? text : "";
    }
    void writePadEditorState(int32_t pad, CSettingsGroupStore& group) override {
        group.setString("PAD_NAME", padNames[static_cast<std::size_t>(pad)].c_str());
    }
    // The group may be null, for a pad without stored editor data. The name is then cleared, so
    // nothing of the previous pad stays behind.
    void readPadEditorState(int32_t pad, CSettingsGroupStore* group) override {
        const char* text = group != nullptr ? group->getString("PAD_NAME") : nullptr;
        padNames[static_cast<std::size_t>(pad)] = text != nullptr ? text : "";
    }
    void beginPadLoad(int32_t pad) override {
        // Begin and end are logged in the order they arrive, such as "begin 3" then "end 3", while
        // the open counter returns to 0 once every begin has its end.
        events.push_back("begin " + std::to_string(pad));
        ++open;
    }
    void endPadLoad(int32_t pad) override {
        events.push_back("end " + std::to_string(pad));
        --open;
    }
    // One pad at most can be locked for each of the two kinds, and the initial -1 matches no pad.
    bool isArpLocked(int32_t pad) override { return pad == arpLockedPad; }
    bool isTGLocked(int32_t pad) override { return pad == gateLockedPad; }
    void setSinglePadLoad(bool on) override { singlePadLoad = on; }
    void setStateSaving(bool on) override { saving = on; }
    void setLastBankPath(const char* path) override { lastBankPath = path; }
    void postMessage(const char* title, const char* text) override { messages.emplace_back(title, text); }
    void refreshPadViews(int32_t pad) override { refreshedPads.push_back(pad); }
    void clearMidiKeyNotes() override { ++keyClears; }

    std::string value = "editor";
    std::vector<int32_t> refreshedPads;
    int keyClears = 0;
    std::array<std::string, 16> padNames;
    std::vector<std::string> events;
    int open = 0;
    int32_t arpLockedPad = -1;
    int32_t gateLockedPad = -1;
    bool singlePadLoad = false;
    bool saving = false;
    // The starting text shows whether a path was ever set, even to an empty one.
    std::string lastBankPath = "unchanged";
    std::vector<std::pair<std::string, std::string>> messages;
};

class FakeInstrument : public IInstrumentStateHost, public IMidiLearnOwner, public IMidiLearnParameterLookup {
public:
    // Members are built in the order they are declared, not in the order of this list. The state
    // parts receive a reference to this object before pads and loading exist, so their
    // constructors must not call back into pad state.
    explicit FakeInstrument(int32_t pads = 16)
        : made(pads), muteSolo(*made.parameters, nullptr, &made.instrument), table(this), list(&table), padData(*this),
          initializer(*this, padData), state(*this, initializer), pads(static_cast<std::size_t>(pads)),
          loading(static_cast<std::size_t>(pads), 0), loadingStarts(static_cast<std::size_t>(pads), 0) {
        list.setParameterLookup(this);
        // The store and the initializer need each other. The initializer takes the store in its
        // constructor, and the store gets its pointer here, once both exist.
        padData.setInitializer(&initializer);
    }

    // IInstrumentStateHost
    int32_t getPadCount() const override { return made.parameters->getPadCount(); }
    Nubra::CPropertyManager& getPropertyManager() override { return made.manager; }
    CInstrumentParameters& getParameters() override { return *made.parameters; }
    CPadMuteSoloLogic& getMuteSolo() override { return muteSolo; }
    CMidiCCAssignmentList& getAssignmentList() override { return list; }
    bool isBankMode() const override { return bankMode; }
    float getLastTempo() const override { return tempo; }
    void applyTempo(float value) override { tempo = value; }
    int32_t getMidiNoteOffset() const override { return noteOffset; }
    void setMidiNoteOffset(int32_t offset) override { noteOffset = offset; }
    int32_t getLoopFollowMode() const override { return loopFollow; }
    void setLoopFollowMode(int32_t mode) override { loopFollow = mode; }
    void writePadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) override {
        const FakePadState& p = pads[static_cast<std::size_t>(pad)];
        // The flag is stored beside the bus, so a test can find it in the written group as well.
        // The blob size is in bytes: three frames take 12.
        group.setInt("BUSINDEX", p.bus);
        group.setInt("FLAG", flag);
        group.getOrCreateGroup("VOICEHANDLER")
            ->setBlob("SAMPLE_A", p.sample.data(), static_cast<int32_t>(p.sample.size() * sizeof(float)));
    }
    void readPadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) override {
        FakePadState& p = pads[static_cast<std::size_t>(pad)];
        p.bus = group.getInt("BUSINDEX");
        // The flag and a copy of all loading marks are kept for each read, which lets a test check
        // which pads were marked at that moment.
        readFlags.push_back(flag);
        loadingAtReads.push_back(loading);
        // Cleared before the lookup, so a group without a sample leaves the pad empty and not with
        // its old frames.
        p.sample.clear();
        if (CSettingsGroupStore* voices = group.findGroup("VOICEHANDLER")) {
            const void* data = nullptr;
            int32_t size = 0;
            voices->getBlob("SAMPLE_A", &data, &size);
            // The byte count is divided by the size of a float, so 12 bytes give three frames. An
            // absent or empty blob leaves the sample empty.
            if (data != nullptr && size > 0)
                p.sample.assign(static_cast<const float*>(data),
                                static_cast<const float*>(data) + size / static_cast<int32_t>(sizeof(float)));
        }
    }
    void setPadLoading(int32_t pad, bool on) override {
        // A count and not a flag, so nested marks must be undone one by one. The second counter
        // only grows and tells how often a load began.
        loading[static_cast<std::size_t>(pad)] += on ? 1 : -1;
        loadingStarts[static_cast<std::size_t>(pad)] += on ? 1 : 0;
    }
    void reportMessage(const void*, const char* text) override { reports.emplace_back(text); }
    void refreshPadViews(int32_t pad) override { refreshed.push_back(pad); }
    IStateEditor* getStateEditor() override { return editor; }
    bool openBuiltInResources() override {
        // With no bytes set the answer is false, as for an instrument without built-in resources.
        // The bytes stay in the member, which outlives this call.
        return !resources.empty() && openResourceContainer(resources.data(), resources.size());
    }

    // IMidiLearnOwner
    void constrainMarkerValue(int32_t, int32_t, float&) override {}
    // IMidiLearnParameterLookup
    Nubra::ParameterProperty* findParameter(int32_t, const char* id) override {
        // The number passed by the caller is ignored, since the id alone selects the parameter.
        return made.parameters->findParameter(id);
    }

    // Puts a pad preset file's bytes in place of the built-in resources.
    void setInitPadPreset(const std::vector<uint8_t>& bytes) {
        // The container holds this one file. It is only built here and gets opened at the next
        // openBuiltInResources.
        resources = CResourceContainer::build({ResourceFile{kInitPadPresetResource, bytes}}, false);
    }

    std::vector<uint8_t> saveState() {
        const void* data = nullptr;
        const int32_t size = state.getState(&data);
        // The bytes are copied out, so the result does not depend on the buffer the state object
        // handed over.
        return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    bool loadState(const std::vector<uint8_t>& bytes) {
        return state.setState(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    bool loadingBalanced() const {
        // Each pad must be back at zero: 1 means a load that was never closed, -1 one that was
        // closed without being opened.
        for (int count : loading) {
            if (count != 0)
                return false;
        }
        return true;
    }

    // Declared first because the members below refer to its parameters and manager; it is
    // therefore also destroyed last.
    Parameters made;
    CPadMuteSoloLogic muteSolo;
    CMidiCCLinkTable table;
    CMidiCCAssignmentList list;
    CPadDataStore padData;
    CPadInitializer initializer;
    CInstrumentState state;
    std::vector<FakePadState> pads;
    std::vector<int> loading;
    // How often each pad was marked loading, and every pad's mark as each pad's state was read.
    std::vector<int> loadingStarts;
    std::vector<std::vector<int>> loadingAtReads;
    std::vector<int32_t> readFlags;
    std::vector<std::string> reports;
    std::vector<int32_t> refreshed;
    FakeEditor* editor = nullptr;
    std::vector<uint8_t> resources;
    bool bankMode = false;
    float tempo = 120.0f;
    int32_t noteOffset = 0;
    int32_t loopFollow = 0;
};

// Counts the message boxes shown while it lives and keeps their texts (ASCII).
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        // The handler captures this object, which is why the recorder cannot be copied and must
        // remove the handler before it goes. Answering OK at once keeps a test from waiting for a
        // user.
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            titles.emplace_back(request.title.begin(), request.title.end());
            texts.emplace_back(request.text.begin(), request.text.end());
            return kAnswerOk;
        });
    }
    // Sets an empty handler and does not bring back an earlier one, so recorders must not be
    // nested.
    ~MessageBoxRecorder() { setMessageBoxHandler({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

} // namespace StateTests
