// SPDX-License-Identifier: GPL-3.0-or-later
// A real instrument with the editor's model over it: the drum-pad controller, the undo history
// (its temporary folder in the test's machine), the undo steps and the pad operations, with a
// double of the instrument's editor that keeps the last bank path and a frame that logs the
// messages it is sent. Shared by the pad operation, undo step and memory button tests.
#pragma once

#include "editor/main/drum_pad_controller.h"
#include "editor/main/pad_files.h"
#include "editor/main/pad_files_editor.h"
#include "editor/undo/editor_undo.h"
#include "editor/undo/undo_history.h"
#include "framework/ui/message_box.h"
#include "gui/views/frame.h"
#include "tests/content/store/sample_images.h"
#include "tests/editor/main/editor_test_support.h"

#include <fstream>
#include <string>
#include <vector>

namespace EditorTest {

class CMessageFrame : public Tovik::CFrame {
public:
    CMessageFrame() : Tovik::CFrame(Tovik::CRect(0, 0, 100, 100), nullptr, nullptr) {}
    int notify(Tovik::CBaseObject* sender, const char* message) override {
        messages.emplace_back(message);
        return Tovik::CFrame::notify(sender, message);
    }
    std::vector<std::string> messages;
};

class CFakePadFilesEditor : public Tovik::IPadFilesEditor {
public:
    Tovik::CFrame* getEditorFrame() override { return frame; }
    const char* getLastBankPath() override { return lastBankPath.c_str(); }
    void setLastBankPath(const char* path) override { lastBankPath = path != nullptr ? path : ""; }
    void setPresetFileMode(bool on) override { log.push_back(on ? "preset-file-mode:on" : "preset-file-mode:off"); }
    void setBusyLoading(bool on) override { busy = on; }

    Tovik::CFrame* frame = nullptr;
    std::string lastBankPath;
    std::vector<std::string> log;
    bool busy = false;
};

// Answers every message box with the queued answers (else the confirming button: Yes or OK) and
// keeps the texts.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes() {
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            texts.emplace_back(request.text.begin(), request.text.end());
            if (answers.empty()) {
                const uint32_t buttons = request.type & kBoxButtonMask;
                return buttons == kBoxYesNo || buttons == kBoxYesNoCancel ? kAnswerYes : kAnswerOk;
            }
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    ~ScriptedMessageBoxes() { setMessageBoxHandler({}); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    std::vector<int> answers;
    std::vector<std::string> texts;
};

class PadOperationsWorld {
public:
    PadOperationsWorld()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        editor.frame = frame;
        undo.setUndoHistory(&history);
        undo.setPadFiles(&files);
        controller.setUndoRecorder(&undo);
    }
    ~PadOperationsWorld() {
        controller.setUndoRecorder(nullptr);
        undo.setUndoHistory(nullptr);
        closeFrame();
    }
    PadOperationsWorld(const PadOperationsWorld&) = delete;
    PadOperationsWorld& operator=(const PadOperationsWorld&) = delete;

    void closeFrame() {
        if (frame != nullptr) {
            frame->release();
            frame = nullptr;
            editor.frame = nullptr;
        }
    }
    CJTV_Sampler& instrument() { return *fixture.instrument; }
    std::vector<uint8_t> state() {
        const void* data = nullptr;
        const int32_t size = fixture.instrument->getState(&data);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return bytes != nullptr && size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    }
    // What a bank file of the instrument holds: its state saved in bank mode.
    std::vector<uint8_t> bankFile() {
        fixture.instrument->setBankMode(1);
        std::vector<uint8_t> bytes = state();
        fixture.instrument->setBankMode(0);
        return bytes;
    }
    Nubra::ParameterProperty& padParameter(int32_t pad, int32_t row) {
        return *fixture.instrument->getPadParameter(padParameterId(pad, row));
    }
    // A small stereo WAV file in the test's folder.
    std::string writeWav(const std::string& name, int32_t frames = 64) {
        const std::string path = fixture.machine.temp / name;
        const testing_support::Bytes bytes = SampleImages::rampWav(frames);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::string file(const std::string& name) { return fixture.machine.temp / name; }
    void undoOne() { history.undoTo(history.getPosition()); }
    void redoOne() { history.redoAt(history.getPosition() + 1); }

    InstrumentFixture fixture;
    testing_support::ScopedEnvironment tmpdir{"TMPDIR", fixture.machine.temp.path()};
    CUndoHistory history;
    Tovik::CDrumPadController controller;
    CFakePadFilesEditor editor;
    CMessageFrame* frame = new CMessageFrame;
    Tovik::CEditorUndo undo{controller, fixture.instrument.get(), editor};
    Tovik::CPadFiles files{controller, fixture.instrument.get(), editor, &undo};
};

} // namespace EditorTest
