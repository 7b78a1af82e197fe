// SPDX-License-Identifier: GPL-3.0-or-later
// The pad panel for missing sample files against the real instrument in a headless frame: a
// state whose files have gone marks the pads' layers, the panel's menu offers what is missing,
// a picked file loads into its layer, and a folder search over a generated tree (with a linked
// folder and a branch deeper than the walk goes) loads every file it finds into every pad layer
// that misses it, on the interface thread; closing the panel ends the search.
#include "editor/missing_samples/missing_sample_overlay.h"

#include "content/samples/wav_sample.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/idle_view.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/canvas_image.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/file_selector.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"
#include "gui/window/popup_menu_model.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/editor/pages/pad_following_fixture.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::press;
namespace fs = std::filesystem;

class MissingSampleOverlayTest : public testing::Test {
protected:
    MissingSampleOverlayTest() {
        setTimerTickSource(&ticks);
        setPreferenceSaveSamples(false);
        fs::create_directories(folder("library"));
    }
    ~MissingSampleOverlayTest() override {
        for (CMissingSampleOverlay* panel : panels)
            page.frame->removeView(panel, true);
        setTimerTickSource(defaultTimerTickSource());
    }
    static void setPreferenceSaveSamples(bool on) { setSaveSamplesInProject(on); }

    std::string folder(const std::string& name) const { return page.instrument.machine.temp / name; }
    CSamplerPad& pad(int32_t index) { return *page.controller().getPad(index); }
    CSampleStore& store() { return *page.controller().getSampleStore(); }
    // Each (pad, layer, file) gets a sample of that name in a folder that then goes away, and the
    // instrument takes back its state: those layers now miss their files.
    void loseSamples(std::initializer_list<std::tuple<int32_t, int32_t, const char*>> layers) {
        const std::string gone = folder("gone");
        fs::create_directories(gone);
        for (const auto& [p, layer, name] : layers) {
            PadAreaTest::writeConstantWav(gone + "/" + name, 1000);
            ASSERT_TRUE(PadAreaTest::loadLayer(store(), pad(p), layer, gone + "/" + name));
        }
        const std::vector<uint8_t> state = page.instrument.chunk();
        fs::remove_all(gone);
        page.instrument.load(state);
    }
    // Whether the instance was marked as edited since the last look, as its wrapper takes it.
    bool stateEdited() { return page.instrument.instrument->takeStateEdited(); }
    CMissingSampleOverlay* makePanel(int32_t index) {
        auto* panel = new CMissingSampleOverlay(CRect(0, 0, 160, 527), index, &page.controller());
        page.frame->addView(panel);
        panel->updateMissingState();
        panels.push_back(panel);
        return panel;
    }
    // The menu entries of a click, in order, and a choice by text (none: cancelled).
    std::vector<std::string> click(CMissingSampleOverlay& panel, const char* choose = nullptr, int* result = nullptr) {
        testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
        const std::size_t shown = window->shownMenus.size();
        window->menuChoices.clear();
        if (choose != nullptr)
            window->menuChoices.push_back(identifierFor(panel, choose));
        CPoint at(20, 20);
        const int answer = press(&panel, at, kLButton);
        if (result != nullptr)
            *result = answer;
        std::vector<std::string> entries;
        if (window->shownMenus.size() > shown)
            for (const CPopupMenuItem& item : window->shownMenus.back()->items)
                entries.push_back(item.separator ? "-" : item.text);
        return entries;
    }
    // The identifier the pop-up will give the entry: entries are numbered in menu order.
    static int identifierFor(CMissingSampleOverlay& panel, const char* text) {
        int index = 0;
        std::string a = "Pick A: " + CMissingSampleSearch::fileNameOf(panel.getMissingPath(0));
        std::string b = "Pick B: " + CMissingSampleSearch::fileNameOf(panel.getMissingPath(1));
        std::vector<std::string> order = {"Search Folder", "-"};
        if (!panel.getMissingPath(0).empty())
            order.push_back(a);
        if (!panel.getMissingPath(1).empty())
            order.push_back(b);
        for (const std::string& entry : order) {
            if (entry == text)
                return index;
            ++index;
        }
        return -1;
    }
    void waitForSearch(CMissingSampleOverlay& panel) {
        EXPECT_TRUE(testing_support::waitUntil([&] {
            if (!panel.isSearching())
                return true;
            ticks.pump();
            return false;
        }));
    }

    PadPageTest::PadPageFixture page{1280, 912};
    CPumpedTickSource ticks{true};
    testing_support::CScriptedFileDialogs fileDialogs;
    std::vector<FileDialogRequest>& dialogs = fileDialogs.requests;
    std::deque<std::string>& choices = fileDialogs.choices;
    std::vector<CMissingSampleOverlay*> panels;
};

TEST_F(MissingSampleOverlayTest, TheMenuOffersTheSearchAndEveryMissingLayer) {
    loseSamples({{2, 1, "snare.wav"}, {4, 0, "kick.wav"}, {4, 1, "hat.wav"}});
    struct Case {
        int32_t pad;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {2, {"Search Folder", "-", "Pick B: snare.wav"}},
        {4, {"Search Folder", "-", "Pick A: kick.wav", "Pick B: hat.wav"}},
        {5, {}},
    };
    for (const Case& c : cases) {
        CMissingSampleOverlay* panel = makePanel(c.pad);
        EXPECT_EQ(panel->isVisible(), !c.entries.empty()) << c.pad;
        int result = 0;
        EXPECT_EQ(click(*panel, nullptr, &result), c.entries) << c.pad;
        // A panel with nothing missing lets the click through to the tile.
        EXPECT_EQ(result, c.entries.empty() ? kMouseEventNotHandled : kMouseEventHandledNoTracking) << c.pad;
    }
}

TEST_F(MissingSampleOverlayTest, APickedFileLoadsIntoItsLayerKeepingTheLayersMarkers) {
    Nubra::ParameterProperty* offset = page.padParameter(3, PadParam::kSampleAOffset);
    loseSamples({{3, 0, "kick.wav"}, {3, 1, "snare.wav"}});
    offset->setValue(0.25f); // as the lost state had it
    CMissingSampleOverlay* panel = makePanel(3);
    const std::string missing = panel->getMissingPath(0);
    const std::string replacement = folder("library") + "/other.wav";
    PadAreaTest::writeConstantWav(replacement, 2000, 128);

    stateEdited();
    click(*panel, "Pick A: kick.wav"); // cancelled in the dialog
    EXPECT_FALSE(stateEdited());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.back().title, "Select Sample File:kick.wav");
    EXPECT_EQ(dialogs.back().mode, FileDialogRequest::kOpen);
    EXPECT_EQ(panel->getMissingPath(0), missing);

    choices.push_back(replacement);
    click(*panel, "Pick A: kick.wav");
    EXPECT_EQ(PadAreaTest::layerFileName(pad(3), 0), "other.wav");
    EXPECT_TRUE(stateEdited()) << "a save now writes the file found";
    EXPECT_FLOAT_EQ(offset->getValue(), 0.25f);
    EXPECT_TRUE(panel->getMissingPath(0).empty());
    EXPECT_TRUE(panel->isVisible()); // B still misses its file
    EXPECT_EQ(click(*panel), (std::vector<std::string>{"Search Folder", "-", "Pick B: snare.wav"}));

    // A file that is no sample leaves the layer missing, and says why it did not load.
    std::vector<std::string> boxes;
    setMessageBoxHandler([&boxes](const MessageBoxRequest& request) {
        boxes.emplace_back(request.text.begin(), request.text.end());
        return kAnswerOk;
    });
    const std::string text = folder("library") + "/notes.wav";
    std::ofstream(text) << "not a sample";
    choices.push_back(text);
    click(*panel, "Pick B: snare.wav");
    setMessageBoxHandler({});
    EXPECT_FALSE(panel->getMissingPath(1).empty());
    EXPECT_FALSE(stateEdited()) << "nothing loaded";
    const std::string reason = "\"" + text + "\" cannot be loaded:\n" + CWavSample::kErrorFormat;
    EXPECT_EQ(boxes, std::vector<std::string>{reason});
    choices.push_back(replacement);
    click(*panel, "Pick B: snare.wav");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->hasMissingSample());
}

TEST_F(MissingSampleOverlayTest, AFolderSearchLoadsWhatItFindsIntoEveryPadThatMissesIt) {
    loseSamples({{3, 0, "Kick.wav"},
                 {7, 1, "snare.wav"},
                 {9, 0, "snare.wav"},
                 {10, 0, "hidden.wav"},
                 {11, 0, "linked.wav"},
                 {12, 0, "deep.wav"},
                 {13, 0, "never.wav"}});
    const std::string root = folder("library");
    fs::create_directories(root + "/drums/acoustic");
    PadAreaTest::writeConstantWav(root + "/drums/acoustic/KICK.WAV", 3000);
    PadAreaTest::writeConstantWav(root + "/drums/snare.wav", 3000);
    // Names beginning with "." are never looked at, nor are linked folders followed.
    fs::create_directories(root + "/.cache");
    PadAreaTest::writeConstantWav(root + "/.cache/hidden.wav", 3000);
    PadAreaTest::writeConstantWav(root + "/drums/.hidden.wav", 3000);
    fs::create_directories(folder("elsewhere"));
    PadAreaTest::writeConstantWav(folder("elsewhere") + "/linked.wav", 3000);
    fs::create_directory_symlink(folder("elsewhere"), root + "/link");
    // A branch deeper than the walk goes.
    std::string deep = root + "/deep";
    for (int32_t level = 0; level < CMissingSampleSearch::kMaxDepth + 2; ++level)
        deep += "/d";
    fs::create_directories(deep);
    PadAreaTest::writeConstantWav(deep + "/deep.wav", 3000);

    CMissingSampleOverlay* panel = makePanel(3);
    stateEdited();
    choices.push_back(root);
    click(*panel, "Search Folder");
    ASSERT_EQ(dialogs.back().mode, FileDialogRequest::kFolder);
    ASSERT_TRUE(panel->isSearching());
    EXPECT_NE(panel->getBusyView(), nullptr);
    EXPECT_TRUE(page.frame->isChild(panel->getBusyView()));
    waitForSearch(*panel);
    ASSERT_FALSE(panel->isSearching());

    EXPECT_EQ(PadAreaTest::layerFileName(pad(3), 0), "KICK.WAV");
    EXPECT_EQ(PadAreaTest::layerFileName(pad(7), 1), "snare.wav");
    EXPECT_EQ(PadAreaTest::layerFileName(pad(9), 0), "snare.wav");
    EXPECT_TRUE(stateEdited());
    for (int32_t missing : {10, 11, 12, 13})
        EXPECT_FALSE(makePanel(missing)->getMissingPath(0).empty()) << missing;
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(page.frame->getModalView(), nullptr);
    EXPECT_EQ(panel->getBusyView(), nullptr);
    std::string last;
    readRegistryString(preferencesKeyPath(), CMissingSampleOverlay::kLastSearchValue, last, "");
    EXPECT_EQ(last, root);
    // The tiles were told of every layer that changed.
    EXPECT_NE(std::find(page.tiles[7]->refreshedLayers.begin(), page.tiles[7]->refreshedLayers.end(), 1),
              page.tiles[7]->refreshedLayers.end());
}

TEST_F(MissingSampleOverlayTest, NothingMissingStartsNoSearchAndWritesNoFolder) {
    CMissingSampleOverlay* panel = makePanel(0);
    panel->setVisible(true);
    choices.push_back(folder("library"));
    panel->startFolderSearch();
    EXPECT_FALSE(panel->isSearching());
    std::string last;
    readRegistryString(preferencesKeyPath(), CMissingSampleOverlay::kLastSearchValue, last, "");
    EXPECT_EQ(last, "");
}

TEST_F(MissingSampleOverlayTest, ClosingThePanelEndsTheSearchAndTakesItsBusyViewAway) {
    loseSamples({{1, 0, "nowhere.wav"}});
    // A wide tree, so the walk is still going when the panel goes.
    const std::string root = folder("library");
    for (int i = 0; i < 400; ++i)
        fs::create_directories(root + "/f" + std::to_string(i) + "/g");
    CMissingSampleOverlay* panel = makePanel(1);
    choices.push_back(root);
    panel->startFolderSearch();
    ASSERT_TRUE(panel->isSearching());
    CIdleView* busy = panel->getBusyView();
    ASSERT_NE(busy, nullptr);
    panels.clear();
    page.frame->removeView(panel, true); // joins the worker
    EXPECT_FALSE(page.frame->isChild(busy));
    ticks.pump(); // no tick reaches the panel that went
}

TEST_F(MissingSampleOverlayTest, SlimLayoutAndDrawingKeepThePanelAnimated) {
    loseSamples({{6, 0, "kick.wav"}});
    CMissingSampleOverlay* panel = makePanel(6);
    {
        const CanvasImage& image = panel->getPicture()->getImage();
        int red = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                red += image.row(y)[4 * x + 3] != 0 ? 1 : 0;
        EXPECT_GT(red, 0) << image.width << "x" << image.height;
    }
    EXPECT_TRUE(panel->isVisible());
    panel->setLayout(CRect(0, 0, 60, 527), true);
    EXPECT_TRUE(panel->isSlim());
    page.frame->invalidate();
    page.frame->idle();
    testing_support::dumpFramePng(*page.frame, "missing_sample_slim");
    EXPECT_TRUE(panel->isDirty()); // the pulse keeps it drawing
    EXPECT_GT(
        testing_support::countDiffering(*page.frame, 0, 200, 60, 330, testing_support::framePixel(*page.frame, 1, 1)),
        0);
}

} // namespace
