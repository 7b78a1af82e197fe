// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor's tests stand on: a whole instrument with the voice engine's pads in a
// temporary machine (registry and home of their own), and recording doubles of the views the
// drum-pad controller calls.
#pragma once

#include "content/filedb/file_db.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/drum_pad_views.h"
#include "editor/main/jtv_sampler_editor.h"
#include "framework/core/registry.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/instance_factory.h"
#include "gui/drawing/tovik_base_object.h"
#include "gui/views/control.h"
#include "gui/views/view_container.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/sampler/instrument_pad.h"
#include "instrument/sampler/jtv_sampler.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace EditorTest {

// Output buses for a block of the instrument, 16 stereo pairs.
struct Buses {
    explicit Buses(int32_t frames = 512) : frames(frames) {
        for (std::size_t i = 0; i < channels.size(); ++i) {
            channels[i].assign(std::size_t(frames), 0.0f);
            pointers[i] = channels[i].data();
        }
    }
    void render(CJTV_Sampler& instrument) {
        ProcessData data(nullptr, 0, pointers.data(), 16, frames);
        instrument.process(data);
    }
    int32_t frames;
    std::array<std::vector<float>, 32> channels;
    std::array<float*, 32> pointers{};
};

// Spins until the audio thread's block count has gone up by count.
inline void awaitBlocks(const std::atomic<int64_t>& blocks, int64_t count) {
    const int64_t until = blocks.load() + count;
    while (blocks.load() < until)
        std::this_thread::yield();
}

using testing_support::findView;

// Both registry hives and the home folder in a temporary folder.
class TemporaryMachine {
public:
    TemporaryMachine() = default;
    // Under a folder of that name when one is given (see TempFolder), for tests that show its
    // path in a picture.
    explicit TemporaryMachine(const std::string& name) : temp(name) {}

    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{"CORVANE_REGISTRY_MACHINE_ROOT", temp / "machine"};
    testing_support::ScopedEnvironment home{"CORVANE_HOME_ROOT", temp / "home"};
};

// A real instrument with the voice engine's pads, as a host would make it; with its editor
// when asked (the creator is installed only while the instrument is made).
class InstrumentFixture {
public:
    enum class Editor { none, made };

    explicit InstrumentFixture(Editor editor = Editor::none, Nubra::Edition edition = Nubra::Edition::multiOutput,
                               const std::string& machineName = {})
        : machine(machineName) {
        Nubra::setEdition(edition);
        setInstrumentPadFactory(nullptr);
        setInstrumentEditorCreator(editor == Editor::made ? &CJTV_SamplerEditor::create : nullptr);
        instrument = std::make_unique<CJTV_Sampler>(nullptr);
        setInstrumentEditorCreator(nullptr);
        instrument->setSampleRate(44100.0f);
        instrument->setBlockSize(256);
    }
    ~InstrumentFixture() {
        // The editor writes the browser's lists as it goes, into the settings folder it took when
        // its window first opened: one opened while another fixture's machine ruled the
        // environment would write them after that machine's folder was removed.
        const CJTV_SamplerEditor* shown = editor();
        if (const FileDB::CFileDB* lists = shown != nullptr ? shown->getFileDatabases()[0] : nullptr) {
            EXPECT_TRUE(lists->getSettingsFolder().starts_with(machine.temp.path() + "/"))
                << lists->getSettingsFolder() << " is outside " << machine.temp.path();
        }
        instrument.reset();
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    // Null when made without an editor.
    CJTV_SamplerEditor* editor() const { return dynamic_cast<CJTV_SamplerEditor*>(instrument->getInstrumentEditor()); }
    Tovik::CDrumPadController& controller() const { return editor()->getDrumPadController(); }
    // The instrument's whole state chunk as a host stores it.
    std::vector<uint8_t> chunk() const {
        const void* data = nullptr;
        const int32_t size = instrument->getState(&data);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    void load(const std::vector<uint8_t>& chunk) { instrument->setState(chunk.data(), int32_t(chunk.size())); }
    InstrumentFixture(const InstrumentFixture&) = delete;
    InstrumentFixture& operator=(const InstrumentFixture&) = delete;

    IEditorDataInterface& data() { return *instrument; }

    TemporaryMachine machine;
    std::unique_ptr<CJTV_Sampler> instrument;
};

// The controller's listener calls in the order they came, as "name:pad" texts; a load call
// also notes whether the loading flag was set while it ran.
class RecordingListener : public Tovik::IDrumPadControllerListener {
public:
    void padChanged(int pad) override { calls.push_back("changed:" + std::to_string(pad)); }
    void padDataChanged() override { calls.push_back("data"); }
    void padNameChanged(int pad) override { calls.push_back("name:" + std::to_string(pad)); }
    void padLoadBegin(int pad) override {
        calls.push_back("begin:" + std::to_string(pad) + (isPadLoadInProgress() ? "+" : "-"));
    }
    void padLoadEnd(int pad) override {
        calls.push_back("end:" + std::to_string(pad) + (isPadLoadInProgress() ? "+" : "-"));
    }
    std::vector<std::string> calls;
};

// A pad tile that records what the controller asked of it.
class RecordingTile : public Tovik::CBaseObject, public Tovik::IDrumPadTile {
public:
    explicit RecordingTile(int32_t pad) : pad(pad) {}
    Tovik::CBaseObject* getTileObject() override { return this; }
    int32_t getPadIndex() const override { return pad; }
    void setSelected(bool on) override { selected = on; }
    void resetDropState(int32_t active, int32_t kind) override { drops.emplace_back(active, kind); }
    void refreshSample(int32_t layer) override { refreshedLayers.push_back(layer); }
    void refreshPadName() override { ++nameRefreshes; }
    void setPresetPath(const char* path) override { presetPath = path != nullptr ? path : ""; }
    void setPadShifterMode(int32_t mode) override { shifterMode = mode; }
    void setLayerIndicator(int32_t layer, bool ok) override { indicators.emplace_back(layer, ok); }
    void setLevels(float left, float right) override { levels.emplace_back(left, right); }
    void reapplyBackgroundColor() override { ++backgroundRefreshes; }
    // Side by side, 160 wide, in a pad area whose corner is at (10, 50) in the frame.
    Tovik::CRect getTileRect() const override { return Tovik::CRect(160.0 * pad, 0, 160.0 * pad + 160, 300); }
    Tovik::CPoint getOffset() const override { return Tovik::CPoint(10, 50); }
    void dragOver(const Tovik::CPoint&) override { drags.push_back("over"); }
    void dragLeave(const Tovik::CPoint&) override { drags.push_back("leave"); }
    int32_t getDropLayer() const override { return dropLayer; }
    void addCustomControlAt(const Tovik::CPoint& where, int32_t localIndex) override {
        customs.push_back("add:" + std::to_string(int(where.x)) + ":" + std::to_string(int(where.y)) + ":" +
                          std::to_string(localIndex));
    }
    void insertCustomControl(const Tovik::CPoint& where, Nubra::ParameterProperty* property) override {
        customs.push_back("insert:" + std::to_string(int(where.x)) + ":" + std::to_string(int(where.y)) + ":" +
                          property->getId());
    }
    // "layer:tag:value" of each button handed over.
    void forwardPrevNext(int32_t layer, Tovik::CView* view) override {
        auto* control = dynamic_cast<Tovik::CControl*>(view);
        prevNext.push_back(std::to_string(layer) + ":" + std::to_string(control != nullptr ? control->getTag() : 0) +
                           ":" + std::to_string(control != nullptr ? control->getValue() : -1.0f));
    }
    int notify(Tovik::CBaseObject*, const char* message) override {
        messages.emplace_back(message);
        return 1;
    }

    int32_t pad;
    bool selected = false;
    std::vector<std::pair<int32_t, int32_t>> drops;
    std::vector<int32_t> refreshedLayers;
    int nameRefreshes = 0;
    std::string presetPath;
    int32_t shifterMode = -1;
    std::vector<std::pair<int32_t, bool>> indicators;
    std::vector<std::pair<float, float>> levels;
    int backgroundRefreshes = 0;
    std::vector<std::string> messages;
    std::vector<std::string> drags;
    std::vector<std::string> customs;
    std::vector<std::string> prevNext;
    int32_t dropLayer = 0;
};

// The on-screen keyboard's and style control's calls as texts.
class RecordingKeys : public Tovik::IMidiKeysView, public Tovik::IMidiStyleView {
public:
    void clearAllNotes() override { calls.push_back("clear"); }
    void refresh() override { calls.push_back("refresh"); }
    void setNoteActive(int32_t channel, int32_t note) override { calls.push_back(mark("on", channel, note)); }
    void setNoteInactive(int32_t channel, int32_t note) override { calls.push_back(mark("off", channel, note)); }
    void showActivity(int32_t channel, int32_t note) override { calls.push_back(mark("activity", channel, note)); }
    bool isVisibleInParents() const override { return visible; }

    static std::string mark(const char* what, int32_t channel, int32_t note) {
        return std::string(what) + ":" + std::to_string(channel) + ":" + std::to_string(note);
    }
    std::vector<std::string> calls;
    bool visible = true;
};

} // namespace EditorTest
