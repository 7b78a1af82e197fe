// SPDX-License-Identifier: GPL-3.0-or-later
// A user's stories with the whole editor window, headless, against the real instrument: pads,
// knobs and pages are clicked, tabbed through, turned and dropped on through the frame's own
// mouse, key and drop input, and every story checks what the instrument then holds and how it
// sounds (a rendered note compared with the one before), and on pixels where the window shows it.
#include "content/samples/empty_sample.h"
#include "content/samples/sample.h"
#include "editor/browser/preset_browser.h"
#include "editor/displays/drum_pad.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_scroll_view.h"
#include "editor/main/global_memory_button.h"
#include "editor/main/idle_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/main/pad_files.h"
#include "editor/main/pad_preview_renderer.h"
#include "editor/missing_samples/missing_sample_overlay.h"
#include "editor/pages/arp_tg_page.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/midi_keys.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_button_bar.h"
#include "editor/pages/system_page.h"
#include "editor/pages/trance_gate_display.h"
#include "editor/single/loop_display_container_single.h"
#include "editor/undo/editor_undo_session.h"
#include "editor/undo/undo_button.h"
#include "editor/undo/undo_history.h"
#include "engine/modulation/trance_gate.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_property.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/anim_knob.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "gui/views/scroll_view_scrollbar.h"
#include "gui/views/view_container.h"
#include "gui/window/drag_container.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/signal/test_signals.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <thread>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::move;
using testing_support::press;
using testing_support::release;
namespace fs = std::filesystem;

constexpr int32_t kBlock = 256;
// What is left of a note's tail in the effects' filters after it ended is far below this.
constexpr double kSilence = 1e-12;

std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class EditorScenario : public testing::Test {
protected:
    explicit EditorScenario(Nubra::Edition edition = Nubra::Edition::multiOutput)
        : fixture(EditorTest::InstrumentFixture::Editor::made, edition), editor(*fixture.editor()),
          controller(editor.getDrumPadController()) {
        setTimerTickSource(&ticks);
        setSaveSamplesInProject(false);
    }
    ~EditorScenario() override {
        if (editor.isOpen())
            editor.close();
        setTimerTickSource(defaultTimerTickSource());
    }

    // Opens the window as a host does and lets it draw once.
    void open() {
        testing_support::CTestClock::set(5000);
        ASSERT_TRUE(editor.open(nullptr));
        frame = dynamic_cast<CMyFrame*>(editor.getFrame());
        ASSERT_NE(frame, nullptr);
        tiles.clear();
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
            tiles.push_back(dynamic_cast<CDrumPad*>(controller.getPadView(pad)));
            ASSERT_NE(tiles.back(), nullptr) << pad;
        }
        area = EditorTest::findView<CDrumPadScrollView>(frame, [](CDrumPadScrollView&) { return true; });
        pageBar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
        ASSERT_NE(area, nullptr);
        ASSERT_NE(pageBar, nullptr);
        settle();
    }
    void close() {
        editor.close();
        frame = nullptr;
        area = nullptr;
        pageBar = nullptr;
        tiles.clear();
    }
    // The window's idle and redraws until the eased views stand still.
    void settle() {
        for (int i = 0; i < 60; ++i) {
            testing_support::CTestClock::advance(20);
            frame->invalidate();
            editor.idle();
        }
    }

    // Frame coordinates of a view's centre.
    CPoint centreOf(const CView* view) const { return frameRectOf(view).getCenter(); }
    // A point of a tile, in frame coordinates.
    CPoint onTile(int32_t pad, double x, double y) const {
        const CDrumPad* tile = tiles[std::size_t(pad)];
        CRect r(x, y, x + 1, y + 1);
        CView::rectToAncestor(frame, tile, r);
        r.offset(tile->getViewSize().left, tile->getViewSize().top);
        return r.getTopLeft();
    }
    // A view's rectangle in the frame.
    CRect frameRectOf(const CView* view) const {
        CRect r = view->getViewSize();
        CView::rectToAncestor(frame, view, r);
        return r;
    }
    // The frame's pixels inside a rectangle, row by row.
    std::vector<testing_support::Rgba> pixels(const CRect& r) const {
        std::vector<testing_support::Rgba> out;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x)
                out.push_back(testing_support::framePixel(*frame, x, y));
        return out;
    }
    // Presses a knob and drags it up (down when negative) by dy pixels in small steps.
    void turn(const CView* knob, double dy) {
        const CPoint at = centreOf(knob);
        press(frame, at, kLButton);
        const double step = dy > 0 ? 2 : -2;
        for (double moved = step; std::fabs(moved) <= std::fabs(dy); moved += step) {
            move(frame, CPoint(at.x, at.y - moved), kLButton);
        }
        release(frame, CPoint(at.x, at.y - dy), kLButton);
    }
    // Opens the memory button's menu with a click and picks the entry with that text.
    void chooseFromMemoryMenu(const std::string& entry) {
        auto* memory = EditorTest::findView<CGlobalMemoryButton>(frame, [](CGlobalMemoryButton&) { return true; });
        ASSERT_NE(memory, nullptr);
        testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
        // The multi edition's menu starts with the bank entries; the pop-up numbers entries in order.
        const std::vector<std::string> order = {"Load Bank...", "Save Bank", "Save Bank As..."};
        const auto at = std::find(order.begin(), order.end(), entry);
        ASSERT_NE(at, order.end());
        window->menuChoices = {int(at - order.begin())};
        const std::size_t shown = window->shownMenus.size();
        click(frame, centreOf(memory), kLButton, kLButton);
        ASSERT_GT(window->shownMenus.size(), shown);
        EXPECT_EQ(window->shownMenus.back()->items[std::size_t(at - order.begin())].text, entry);
    }
    // The page bar's button of that page: eight buttons side by side.
    void showPage(int32_t page) {
        const CRect bar = frameRectOf(pageBar);
        click(frame, CPoint(bar.left + bar.getWidth() / 8 * (page + 0.5), bar.top + 23), kLButton, kLButton);
        settle();
    }
    void tab(bool shift = false) {
        CKeyCode key;
        key.virt = VKEY_TAB;
        key.modifier = shift ? kModifierShift : 0;
        frame->onKeyDown(key);
        settle();
    }
    bool dropOnFrame(const std::string& path, const CPoint& at) {
        return testing_support::dropFiles(frame, {path}, at);
    }

    Nubra::ParameterProperty* parameter(int32_t pad, int32_t row) {
        return fixture.data().getPadParameter(padParameterId(pad, row));
    }
    bool hasSample(int32_t pad, int32_t layer) {
        ISample* sample = fixture.data().getPadSample(pad, layer);
        return sample != nullptr && dynamic_cast<CEmptySample*>(sample) == nullptr;
    }
    std::string sampleFile(int32_t pad, int32_t layer) {
        return PadAreaTest::layerFileName(*fixture.data().getPad(pad), layer);
    }
    // A 16-bit mono file of a tone with harmonics, so both filters and pitch are heard.
    std::string writeTone(const fs::path& path, double hertz, int frames = 6000) {
        std::vector<int16_t> values(std::size_t(frames), 0);
        for (int i = 0; i < frames; ++i) {
            const double phase = 2.0 * test_signals::kPi * hertz * i / 44100.0;
            values[std::size_t(i)] = int16_t(9000.0 * (std::sin(phase) + 0.5 * std::sin(3 * phase)));
        }
        fs::create_directories(path.parent_path());
        PadAreaTest::writeWav(path.string(), values);
        return path.string();
    }
    fs::path temp(const std::string& name) const { return fs::path(fixture.machine.temp.path()) / name; }

    // What a note on the pad sounds like: every output summed over a few blocks, from silence.
    std::vector<float> render(int32_t pad) {
        std::array<std::vector<float>, 32> channels;
        std::array<float*, 32> pointers{};
        for (std::size_t i = 0; i < channels.size(); ++i) {
            channels[i].assign(kBlock, 0.0f);
            pointers[i] = channels[i].data();
        }
        auto block = [&] {
            for (auto& channel : channels)
                std::fill(channel.begin(), channel.end(), 0.0f);
            ProcessData data(nullptr, 0, pointers.data(), 16, kBlock);
            fixture.instrument->process(data);
        };
        controller.setPadMidiMode(pad, 1);
        std::vector<MidiEventRecord> on(1);
        on[0].status = 0x90;
        on[0].data1 = uint8_t(controller.getPadDrumKitNote(pad));
        on[0].data2 = 100;
        fixture.instrument->parseMidiEvents(on);
        std::vector<float> heard;
        for (int b = 0; b < 8; ++b) {
            block();
            for (int i = 0; i < kBlock; ++i) {
                float sum = 0.0f;
                for (const auto& channel : channels)
                    sum += channel[std::size_t(i)];
                heard.push_back(sum);
            }
        }
        std::vector<MidiEventRecord> off = on;
        off[0].status = 0x80;
        off[0].data2 = 0;
        fixture.instrument->parseMidiEvents(off);
        for (int b = 0; b < 200; ++b) // the voice and its release end
            block();
        return heard;
    }
    static double energy(const std::vector<float>& heard) {
        double sum = 0.0;
        for (float v : heard)
            sum += double(v) * v;
        return sum;
    }
    static bool sameSound(const std::vector<float>& a, const std::vector<float>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > 1e-5f)
                return false;
        return true;
    }

    CUndoHistory& history() { return *editor.getUndoHistory(); }
    // A click on the window's undo button.
    void undo() {
        auto* button = EditorTest::findView<CUndoButton>(frame, [](CUndoButton&) { return true; });
        ASSERT_NE(button, nullptr);
        click(frame, centreOf(button), kLButton, kLButton);
    }
    // The undo button's right-click menu, whose first entry redoes the step undone last.
    void redo() {
        auto* button = EditorTest::findView<CUndoButton>(frame, [](CUndoButton&) { return true; });
        ASSERT_NE(button, nullptr);
        testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
        window->menuChoices = {0};
        click(frame, centreOf(button), kRButton, kRButton);
        ASSERT_FALSE(window->shownMenus.empty());
        EXPECT_EQ(window->shownMenus.back()->items.front().text.rfind("redo ", 0), 0u);
    }

    // The knob of a pad-following page control with that parameter row, on the page shown.
    CListeningAnimKnob* pageKnob(int32_t row) {
        return EditorTest::findView<CListeningAnimKnob>(frame, [row](CListeningAnimKnob& knob) {
            return knob.getParameterId() == row && knob.isVisibleInParents();
        });
    }

    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    EditorTest::ScriptedMessageBoxes boxes;
    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    CDrumPadController& controller;
    testing_support::CScriptedFileDialogs fileDialogs;
    std::vector<FileDialogRequest>& dialogs = fileDialogs.requests;
    std::deque<std::string>& choices = fileDialogs.choices;
    CMyFrame* frame = nullptr;
    CDrumPadScrollView* area = nullptr;
    CPageButtonBar* pageBar = nullptr;
    std::vector<CDrumPad*> tiles;
};

// 1. Select pads by clicking and with Tab, turn a knob on a tile and one on a page; each turn is
// heard, and undo and redo bring back each sound.
TEST_F(EditorScenario, SelectPadsTurnKnobsOnATileAndAPageAndUndoThem) {
    open();
    ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(2), 0,
                                       writeTone(temp("tone.wav"), 2000.0)));
    const std::vector<float> plain = render(2);
    ASSERT_GT(energy(plain), 1.0);
    ASSERT_TRUE(sameSound(render(2), plain)) << "a note sounds the same each time";

    // The selected tile is framed, the others look alike at their left edges.
    auto edge = [this](int32_t pad) {
        CRect r = frameRectOf(tiles[std::size_t(pad)]);
        r.right = r.left + 3;
        return pixels(r);
    };
    click(frame, onTile(5, 80, 100), kLButton, kLButton);
    EXPECT_EQ(controller.getCurrentPad(), 5);
    EXPECT_TRUE(tiles[5]->isSelected());
    EXPECT_FALSE(tiles[0]->isSelected());
    settle();
    EXPECT_TRUE(edge(5) != edge(4));
    tab(true);
    tab(true);
    tab(true);
    EXPECT_EQ(controller.getCurrentPad(), 2);
    EXPECT_TRUE(tiles[2]->isSelected());
    EXPECT_FALSE(tiles[5]->isSelected());
    EXPECT_TRUE(edge(5) == edge(4));
    EXPECT_TRUE(edge(2) != edge(3));
    tab();
    EXPECT_EQ(controller.getCurrentPad(), 3);
    click(frame, onTile(2, 80, 100), kLButton, kLButton);
    ASSERT_EQ(controller.getCurrentPad(), 2);

    // The tile's high-pass knob of layer A.
    Nubra::ParameterProperty* hpf = parameter(2, PadParam::kSampleAHPF);
    const float hpfBefore = hpf->getValueNormalized();
    const int32_t steps = history().getStepCount();
    turn(tiles[2]->getKnobRow(0, 3).knob, 60);
    const float hpfAfter = hpf->getValueNormalized();
    EXPECT_GT(hpfAfter, hpfBefore);
    EXPECT_EQ(history().getStepCount(), steps + 1) << "one gesture, one undo step";
    const std::vector<float> filtered = render(2);
    EXPECT_FALSE(sameSound(filtered, plain));

    // The filter page's cutoff knob follows the selected pad.
    showPage(1);
    ASSERT_EQ(pageBar->getCurrentPage(), 1);
    CListeningAnimKnob* cutoff = pageKnob(PadParam::kFilterFreq);
    ASSERT_NE(cutoff, nullptr);
    EXPECT_EQ(cutoff->getParameterProperty(), parameter(2, PadParam::kFilterFreq));
    const float cutoffBefore = cutoff->getParameterProperty()->getValueNormalized();
    turn(cutoff, -60); // it starts fully open
    EXPECT_LT(parameter(2, PadParam::kFilterFreq)->getValueNormalized(), cutoffBefore);
    EXPECT_EQ(history().getStepCount(), steps + 2);
    const std::vector<float> both = render(2);
    EXPECT_FALSE(sameSound(both, filtered));

    undo();
    EXPECT_FLOAT_EQ(parameter(2, PadParam::kFilterFreq)->getValueNormalized(), cutoffBefore);
    EXPECT_TRUE(sameSound(render(2), filtered));
    undo();
    EXPECT_FLOAT_EQ(hpf->getValueNormalized(), hpfBefore);
    EXPECT_TRUE(sameSound(render(2), plain));
    redo();
    EXPECT_FLOAT_EQ(hpf->getValueNormalized(), hpfAfter);
    EXPECT_TRUE(sameSound(render(2), filtered));
    redo();
    EXPECT_TRUE(sameSound(render(2), both));
}

// 2. A WAV dropped from the desktop onto a pad's tile: the frame hands it to the tile under the
// mouse, the pad plays it, and undo takes it back.
TEST_F(EditorScenario, AWavDroppedOnATileThroughTheWindowPlaysAndUndoTakesItBack) {
    open();
    const std::vector<float> silent = render(6);
    ASSERT_LT(energy(silent), kSilence);
    const int32_t steps = history().getStepCount();
    const std::string wav = writeTone(temp("drops/Clap.wav"), 900.0);
    click(frame, onTile(5, 80, 100), kLButton, kLButton);
    tab(); // pad 6 scrolls into view
    ASSERT_EQ(controller.getCurrentPad(), 6);
    settle();
    const CRect name = frameRectOf(tiles[6]->children().sampleNames[0]);
    const std::vector<testing_support::Rgba> noSample = pixels(name);
    EXPECT_TRUE(dropOnFrame(wav, onTile(6, 40, 200))); // the left half: layer A
    EXPECT_EQ(sampleFile(6, 0), "Clap.wav");
    EXPECT_FALSE(hasSample(6, 1));
    EXPECT_FALSE(hasSample(5, 0)) << "only the pad under the mouse takes it";
    EXPECT_EQ(tiles[6]->getDropZone(), CDrumPad::kNoDrag) << "the drop feedback ends with the drop";
    EXPECT_EQ(history().getStepCount(), steps + 1);
    const std::vector<float> clap = render(6);
    EXPECT_GT(energy(clap), 1.0);
    settle();
    EXPECT_TRUE(pixels(name) != noSample) << "the tile names the sample";

    undo();
    EXPECT_FALSE(hasSample(6, 0));
    EXPECT_LT(energy(render(6)), kSilence);
    settle();
    EXPECT_TRUE(pixels(name) == noSample) << "and shows the empty layer again";
    redo();
    EXPECT_EQ(sampleFile(6, 0), "Clap.wav");
    EXPECT_TRUE(sameSound(render(6), clap));
}

// 3. A bank saved, two of its sample files moved into another folder tree, the bank loaded again:
// the missing files are reported, one is found through the locate dialog and the other through
// its pad's panel with a folder search; both pads sound as before.
TEST_F(EditorScenario, ABankWithMovedSamplesIsReportedAndItsSamplesFoundAgain) {
    open();
    const fs::path kit = temp("kit");
    ASSERT_TRUE(dropOnFrame(writeTone(kit / "Kick.wav", 300.0), onTile(1, 40, 200)));
    ASSERT_TRUE(dropOnFrame(writeTone(kit / "Snare.wav", 1300.0), onTile(4, 120, 200))); // layer B
    ASSERT_EQ(sampleFile(1, 0), "Kick.wav");
    ASSERT_EQ(sampleFile(4, 1), "Snare.wav");
    // Markers the musician set: a found file takes the missing one's place and keeps them.
    parameter(1, PadParam::kSampleAOffset)->setValue(0.125f);
    parameter(1, PadParam::kSampleASEnd)->setValue(0.75f);
    parameter(4, PadParam::kSampleBOffset)->setValue(0.25f);
    const std::vector<float> kick = render(1), snare = render(4);

    const std::string bank = temp("Live.CorvaneBank").string();
    choices = {bank};
    chooseFromMemoryMenu("Save Bank As...");
    ASSERT_TRUE(fs::exists(bank));

    const fs::path library = temp("library");
    fs::create_directories(library / "drums" / "deep");
    fs::create_directories(library / "other");
    fs::rename(kit / "Kick.wav", library / "other" / "Kick.wav");
    fs::rename(kit / "Snare.wav", library / "drums" / "deep" / "Snare.wav");

    // Load the bank: read the list, locate now, pick the kick's file ("Select File"), then stop.
    boxes.texts.clear();
    boxes.answers = {kAnswerOk, kAnswerYes, kAnswerNo, kAnswerCancel};
    choices = {bank, (library / "other" / "Kick.wav").string()};
    chooseFromMemoryMenu("Load Bank...");
    ASSERT_GE(boxes.texts.size(), 3u);
    const auto listed = std::find_if(boxes.texts.begin(), boxes.texts.end(), [](const std::string& text) {
        return text.rfind("Following samples cannot be located:", 0) == 0;
    });
    ASSERT_NE(listed, boxes.texts.end());
    const std::string list = forwardSlashes(*listed); // the paths as the bank stores them
    EXPECT_NE(list.find((kit / "Kick.wav").string()), std::string::npos) << *listed;
    EXPECT_NE(list.find((kit / "Snare.wav").string()), std::string::npos) << *listed;
    EXPECT_EQ(sampleFile(1, 0), "Kick.wav");
    EXPECT_FLOAT_EQ(parameter(1, PadParam::kSampleAOffset)->getValue(), 0.125f);
    EXPECT_FLOAT_EQ(parameter(1, PadParam::kSampleASEnd)->getValue(), 0.75f);
    EXPECT_TRUE(sameSound(render(1), kick)) << "the picked file plays on its pad again";
    ASSERT_EQ(frame->getMissingSampleLocator().getEntries().size(), 1u);
    EXPECT_EQ(frame->getMissingSampleLocator().getEntries()[0].pad, 4);

    // The snare's pad shows its panel; its folder search finds the file deeper in the tree.
    settle();
    CMissingSampleOverlay* panel = tiles[4]->children().missingSample;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(tiles[1]->children().missingSample->isVisible());
    const std::size_t asked = dialogs.size();
    click(frame, centreOf(panel), kLButton, kLButton); // the first click selects the pad
    ASSERT_EQ(controller.getCurrentPad(), 4);
    EXPECT_EQ(dialogs.size(), asked);
    testing_support::CHeadlessScope::lastWindow()->menuChoices = {0}; // "Search Folder"
    choices = {library.string()};
    click(frame, centreOf(panel), kLButton, kLButton);
    EXPECT_EQ(dialogs.back().mode, FileDialogRequest::kFolder);
    EXPECT_TRUE(testing_support::waitUntil([&] {
        if (!panel->isSearching())
            return true;
        ticks.pump();
        return false;
    }));
    EXPECT_EQ(sampleFile(4, 1), "Snare.wav");
    EXPECT_FLOAT_EQ(parameter(4, PadParam::kSampleBOffset)->getValue(), 0.25f);
    EXPECT_EQ(forwardSlashes(fixture.data().getPadSample(4, 1)->getPath()),
              (library / "drums" / "deep" / "Snare.wav").string());
    EXPECT_TRUE(sameSound(render(4), snare));
    settle();
    EXPECT_FALSE(panel->isVisible());
}

// 4. The window closed and opened again: the selected pad, the shown page and the pad area's
// scroll position come back, and closing changes nothing in the instrument's state.
TEST_F(EditorScenario, AReopenedWindowShowsWhatTheClosedOneShowed) {
    open();
    click(frame, onTile(3, 80, 100), kLButton, kLButton);
    for (int i = 0; i < 8; ++i)
        tab();
    ASSERT_EQ(controller.getCurrentPad(), 11);
    showPage(4);
    ASSERT_EQ(pageBar->getCurrentPage(), 4);
    const float scrolled = area->getHorizontalScrollbar()->getValue();
    EXPECT_GT(scrolled, 0.0f) << "the area scrolled to show pad 11";
    const std::vector<uint8_t> before = fixture.chunk();
    const CRect shown(318, 45, 1278, 872); // the pad area, the page bar and the page
    const std::vector<testing_support::Rgba> picture = pixels(shown);
    testing_support::dumpFramePng(*frame, "scenario_before_close");

    close();
    EXPECT_EQ(fixture.chunk(), before);
    open();
    EXPECT_EQ(fixture.chunk(), before);
    EXPECT_EQ(controller.getCurrentPad(), 11);
    EXPECT_TRUE(tiles[11]->isSelected());
    EXPECT_FALSE(tiles[0]->isSelected());
    EXPECT_EQ(pageBar->getCurrentPage(), 4);
    auto* effects = EditorTest::findView<CFXPage>(frame, [](CFXPage&) { return true; });
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->isVisible());
    EXPECT_FLOAT_EQ(area->getHorizontalScrollbar()->getValue(), scrolled);
    testing_support::dumpFramePng(*frame, "scenario_after_reopen");
    EXPECT_TRUE(pixels(shown) == picture) << "the reopened window looks as the closed one did";
}

// After a click on a spot no control takes, the arrow keys are nobody's in the window: the frame
// answers them as not taken, so the host gets them, in every edition.
void expectArrowKeysGoToTheHost(CFrame& frame) {
    CPoint neutral(-1, -1);
    const CRect size = frame.getViewSize();
    for (int y = int(size.bottom) - 4; y > 0 && neutral.x < 0; y -= 7)
        for (int x = 4; x < int(size.right) && neutral.x < 0; x += 7) {
            CView* under = frame.getViewAt(CPoint(x, y), true);
            if (under == nullptr || under == &frame)
                neutral = CPoint(x, y);
        }
    ASSERT_GE(neutral.x, 0) << "no spot of the window is free of views";
    click(&frame, neutral);
    for (uint8_t virt : {VKEY_LEFT, VKEY_UP, VKEY_RIGHT, VKEY_DOWN}) {
        CKeyCode key{0, virt, 0};
        EXPECT_EQ(frame.onKeyDown(key), -1)
            << "arrow " << int(virt) << " after a click at " << neutral.x << "," << neutral.y;
        EXPECT_EQ(frame.onKeyUp(key), -1) << int(virt);
    }
}

// A pad preset dropped onto another pad brings the name someone gave its pad; a pad never named
// takes the new pad's own number, so no two pads share a name.
TEST_F(EditorScenario, APadPresetOnAnotherPadKeepsAGivenNameAndNumbersADefaultOne) {
    open();
    struct Case {
        const char* savedName; // null: the pad's default name
        int32_t from, onto;
        const char* shown;
    } const cases[] = {
        {nullptr, 0, 1, "PadSlot 2"},
        {nullptr, 11, 3, "PadSlot 4"},
        {"Kick", 0, 1, "Kick"},
        {"PadSlot 1 Room", 0, 5, "PadSlot 1 Room"},
    };
    CPadFiles& files = editor.getUndoSession()->getPadFiles();
    for (const Case& c : cases) {
        files.resetAllPads();
        if (c.savedName != nullptr)
            controller.setPadName(c.from, c.savedName);
        const std::string preset = temp("Named.padPreset").string();
        ASSERT_TRUE(files.savePadPreset(preset.c_str(), c.from));
        files.loadFileOnPad(c.onto, 0, {preset, PadFileItem::kPresetOrBank});
        settle();
        EXPECT_STREQ(controller.getPadName(c.onto), c.shown) << c.from << " onto " << c.onto;
    }
}

TEST_F(EditorScenario, ArrowKeysNoViewUsesGoToTheHost) {
    open();
    expectArrowKeysGoToTheHost(*frame);
}

// 5. The single edition: a smaller window with one pad, which Tab keeps, and the layers' sample
// containers beside it; a WAV dropped on layer B's container loads that layer and is named there,
// the reopened window keeps the page, and undo gives the layer back.
// 5. A trance-gate preset picked from its bar plays and shows: the step editor takes the loaded
// steps over, so the next click on a step changes that step of the loaded pattern only.
TEST_F(EditorScenario, AGatePresetPickedFromItsBarIsWhatTheStepEditorThenEdits) {
    setContentLocation(temp("content").c_str());
    open();
    showPage(3);
    auto* page = EditorTest::findView<CArpTGPage>(frame, [](CArpTGPage&) { return true; });
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisibleInParents());
    CTranceGateDisplay* steps = page->getTranceGateDisplay();
    CTranceGate* gate = controller.getTranceGate(controller.getCurrentPad());
    ASSERT_NE(gate, nullptr);
    ASSERT_GT(steps->getStepCount(), 6);
    // A right click on a step switches it on or off.
    auto toggle = [&](int32_t step) {
        CRect cell = steps->getCell(step).cell;
        ASSERT_GT(cell.getWidth(), 0.0) << step;
        CView::rectToAncestor(frame, steps, cell);
        click(frame, cell.getCenter(), kRButton, kRButton);
        settle();
    };
    auto lane = [&] {
        std::vector<int> on;
        for (int32_t i = 0; i < steps->getStepCount(); ++i)
            on.push_back(gate->getEditPattern().lanes[0][std::size_t(i)].on);
        return on;
    };

    ASSERT_TRUE(page->getTGPresetList().savePresetAs("Pulse"));
    const std::vector<int> saved = lane();
    toggle(0);
    toggle(1);
    ASSERT_NE(lane(), saved);

    // The only preset, reached by the bar's arrow.
    CPresetBrowser* bar = page->getTGNameBar().getBar();
    CRect next = bar->getNextRect();
    CView::rectToAncestor(frame, bar, next);
    click(frame, next.getCenter(), kLButton, kLButton);
    settle();
    ASSERT_EQ(lane(), saved) << "the preset plays";
    for (int32_t i = 0; i < steps->getStepCount(); ++i)
        EXPECT_EQ(steps->getCell(i).step.on, saved[std::size_t(i)]) << "step " << i << " shown";

    toggle(5);
    std::vector<int> expected = saved;
    expected[5] = expected[5] != 0 ? 0 : 1;
    EXPECT_EQ(lane(), expected) << "only the clicked step of the loaded pattern changed";
}

// 6. A host's held note lights its key on the MIDI page; a new MIDI note offset chosen on the system
// page moves every note, so no key stays lit for the note that was playing.
TEST_F(EditorScenario, ANewMidiNoteOffsetLeavesNoKeyLit) {
    open();
    showPage(6);
    auto* keys = EditorTest::findView<CMidiKeys>(frame, [](CMidiKeys& k) { return k.isVisibleInParents(); });
    ASSERT_NE(keys, nullptr);
    const int32_t channel = controller.getPadMidiChannel(controller.getCurrentPad());
    std::vector<MidiEventRecord> on(1);
    on[0].status = uint8_t(0x90 | channel);
    on[0].data1 = 60;
    on[0].data2 = 100;
    fixture.instrument->parseMidiEvents(on);
    EditorTest::Buses buses(kBlock);
    buses.render(*fixture.instrument);
    settle();
    ASSERT_TRUE(keys->isSounding(channel, 60));
    ASSERT_TRUE(keys->getKey(60).down);

    showPage(7);
    auto* system = EditorTest::findView<CSystemPage>(frame, [](CSystemPage& p) { return p.isVisibleInParents(); });
    ASSERT_NE(system, nullptr);
    CView* offset = system->findControl(CSystemPage::kMidiOffsetTag);
    ASSERT_NE(offset, nullptr);
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(3);
    click(frame, centreOf(offset), kLButton, kLButton);
    ASSERT_EQ(fixture.instrument->getMidiNoteOffset(), 12);
    buses.render(*fixture.instrument);

    showPage(6);
    EXPECT_FALSE(keys->isSounding(channel, 60));
    EXPECT_FALSE(keys->getKey(60).down);
}

// 7. An envelope edit drawn too soon after the last render of the waveform behind it shows the old
// waveform at first; the display draws again until the new render has come, without being asked.
TEST_F(EditorScenario, TheWaveformBehindAnEnvelopeCatchesUpWithAnEditMadeRightAfterARender) {
    open();
    showPage(0);
    CPadPreviewRenderer* renderer = editor.getPreviewRenderer(-1);
    ASSERT_NE(renderer, nullptr);
    auto* display =
        EditorTest::findView<CEnvelopeDisplay>(frame, [](CEnvelopeDisplay& d) { return d.isVisibleInParents(); });
    ASSERT_NE(display, nullptr);
    // The window's idle alone, as a host gives it: nothing else asks for a redraw.
    const auto idle = [this](uint32_t milliseconds) {
        testing_support::CTestClock::advance(milliseconds);
        editor.idle();
    };
    // The attack node dragged a little to the right through the window.
    const auto dragAttack = [&] {
        CRect handle = display->getNodes()[2].handle;
        CView::rectToAncestor(frame, display, handle);
        const CPoint from = handle.getCenter();
        press(frame, from, kLButton);
        move(frame, CPoint(from.x + 3, from.y), kLButton);
        move(frame, CPoint(from.x + 6, from.y), kLButton);
        release(frame, CPoint(from.x + 6, from.y), kLButton);
    };
    dragAttack();
    idle(200);
    const int32_t rendered = renderer->getRenderCount();
    ASSERT_FALSE(renderer->isRenderPending());

    dragAttack();
    idle(0);
    ASSERT_TRUE(renderer->isRenderPending()) << "drawn within the render interval";
    ASSERT_EQ(renderer->getRenderCount(), rendered);
    for (int i = 0; i < 10; ++i)
        idle(20);
    EXPECT_GT(renderer->getRenderCount(), rendered);
    EXPECT_FALSE(renderer->isRenderPending());
}

class SingleEditionScenario : public EditorScenario {
protected:
    SingleEditionScenario() : EditorScenario(Nubra::Edition::singleOutput) {}
};

TEST_F(SingleEditionScenario, ArrowKeysNoViewUsesGoToTheHost) {
    open();
    expectArrowKeysGoToTheHost(*frame);
}

TEST_F(SingleEditionScenario, TheOnePadTakesADropOnItsSampleContainerAndKeepsItsPageAcrossAReopen) {
    open();
    EXPECT_EQ(frame->getViewSize().getWidth(), 966);
    EXPECT_EQ(frame->getViewSize().getHeight(), 900);
    ASSERT_EQ(tiles.size(), 1u);
    tab();
    tab(true);
    EXPECT_EQ(controller.getCurrentPad(), 0);
    const std::string layerA = sampleFile(0, 0);
    const std::vector<float> before = render(0);

    auto* containerB = EditorTest::findView<CLoopDisplayContainerSingle>(
        frame, [](CLoopDisplayContainerSingle& container) { return container.getLayer() == 1; });
    ASSERT_NE(containerB, nullptr);
    const std::string wav = writeTone(temp("Bell.wav"), 1500.0);
    EXPECT_TRUE(dropOnFrame(wav, centreOf(containerB)));
    EXPECT_EQ(sampleFile(0, 1), "Bell.wav");
    EXPECT_EQ(sampleFile(0, 0), layerA);
    settle();
    ASSERT_NE(containerB->getNameLabel(), nullptr);
    EXPECT_NE(std::string(containerB->getNameLabel()->getText()).find("Bell"), std::string::npos);
    const std::vector<float> bell = render(0);
    EXPECT_FALSE(sameSound(bell, before));

    showPage(2);
    ASSERT_EQ(pageBar->getCurrentPage(), 2);
    const std::vector<uint8_t> state = fixture.chunk();
    close();
    EXPECT_EQ(fixture.chunk(), state);
    open();
    EXPECT_EQ(pageBar->getCurrentPage(), 2);
    EXPECT_TRUE(sameSound(render(0), bell));
    undo();
    EXPECT_FALSE(hasSample(0, 1));
    EXPECT_EQ(sampleFile(0, 0), layerA);
    EXPECT_TRUE(sameSound(render(0), before));
}

// The arrows over each layer's container step that layer through the files of its sample's folder,
// in name order and round the end, leaving the other layer as it was.
TEST_F(SingleEditionScenario, TheArrowsOverALayerStepItThroughItsSamplesFolder) {
    open();
    std::vector<std::string> files;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        files.push_back(writeTone(temp("Kit") / name, 500.0));
    auto container = [this](int32_t layer) {
        return EditorTest::findView<CLoopDisplayContainerSingle>(
            frame, [layer](CLoopDisplayContainerSingle& c) { return c.getLayer() == layer; });
    };
    ASSERT_TRUE(dropOnFrame(files[0], centreOf(container(0))));
    ASSERT_TRUE(dropOnFrame(files[1], centreOf(container(1))));
    ASSERT_EQ(sampleFile(0, 0), "a.wav");
    ASSERT_EQ(sampleFile(0, 1), "b.wav");
    settle();

    struct Case {
        int32_t layer;
        bool next;
        const char* layerA;
        const char* layerB;
    };
    const Case cases[] = {{0, true, "b.wav", "b.wav"},  {0, true, "c.wav", "b.wav"},  {0, true, "a.wav", "b.wav"},
                          {1, false, "a.wav", "a.wav"}, {1, false, "a.wav", "c.wav"}, {0, false, "c.wav", "c.wav"}};
    for (const Case& c : cases) {
        const CRect box = frameRectOf(container(c.layer));
        // The buttons' centres in the container.
        const CPoint button(box.left + (c.next ? 194 : 172), box.top + 40);
        click(frame, button, kLButton, kLButton);
        settle();
        EXPECT_EQ(sampleFile(0, 0), c.layerA) << "layer " << c.layer << (c.next ? " next" : " previous");
        EXPECT_EQ(sampleFile(0, 1), c.layerB) << "layer " << c.layer << (c.next ? " next" : " previous");
    }
}

} // namespace
