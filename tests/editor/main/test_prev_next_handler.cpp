// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/prev_next_handler.h"

#include "content/samples/sample_limits.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/prev_next_button.h"
#include "gui/views/action_button.h"
#include "gui/views/frame.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/sample_file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::RecordingTile;
using PadAreaTest::layerFileName;
using testing_support::move;

// Records the undo steps the global operation asks for.
class RecordingUndo : public IAllSamplesUndo {
public:
    // Hands out a one-byte array as the undo block. Ownership goes to the caller, and
    // commitAllSamplesUndo takes the block back, so it has to come from new[] to match the
    // delete[] there.
    uint8_t* beginAllSamplesUndo() override {
        ++begun;
        return new uint8_t[1]{};
    }
    // Frees the block from beginAllSamplesUndo and copies the name into a std::string, so the
    // caller's text need not outlive the call.
    void commitAllSamplesUndo(uint8_t* block, const char* name) override {
        delete[] block;
        steps.emplace_back(name);
    }
    // Counted apart from steps, so a begin that is never committed shows up as a difference
    // between the two.
    int begun = 0;
    std::vector<std::string> steps;
};

// Gives the tests a controller with a recording tile per pad, a folder "kit" of four audio files
// and a folder "lonely" with a single one. Tests load a file into a layer, step a handler, then
// read back the layer's file name and what the tile recorded.
class PrevNextHandlerTest : public testing::Test {
protected:
    PrevNextHandlerTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        // Tiles are pushed in pad order, so tiles[n] is the tile registered for pad n.
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
            tiles.push_back(new RecordingTile(pad));
            controller.registerPadView(pad, tiles.back(), nullptr);
        }
        // Natural order puts "Kick 2" before "Kick 10"; an upper-case extension is audio too;
        // other files and sub-folders are no steps.
        kit = machine / "kit";
        // Creates "kit" and its sub-folder in one call.
        std::filesystem::create_directories(kit + "/sub");
        int16_t value = 1000;
        // The files are written out of natural order, so a listing in creation order would fail
        // the tests. value grows before each write, giving the constants 2000, 3000, 4000 and
        // 5000.
        for (const char* name : {"Kick 10.wav", "Kick 1.wav", "snare.WAV", "Kick 2.wav"})
            PadAreaTest::writeConstantWav(kit + "/" + name, value += 1000);
        // Sits below "kit" to show that listing does not descend, and later serves as a folder of
        // its own with one file.
        PadAreaTest::writeConstantWav(kit + "/sub/deep.wav", 100);
        std::ofstream(kit + "/readme.txt") << "not audio";
        lonely = machine / "lonely";
        std::filesystem::create_directories(lonely);
        PadAreaTest::writeConstantWav(lonely + "/only.wav", 500);
    }
    // The controller lets go of the tiles first, while they still exist; after that the fixture
    // gives up its own references.
    ~PrevNextHandlerTest() override {
        controller.releasePadViews();
        for (RecordingTile* tile : tiles)
            tile->release();
    }

    // Dereferences without a null check, so the index must name an existing pad.
    CSamplerPad& pad(int32_t index) { return *controller.getPad(index); }
    // A failed ASSERT here returns from this helper alone; the calling test is marked as failed
    // but runs on.
    void load(int32_t padIndex, int layer, const std::string& path) {
        ASSERT_TRUE(PadAreaTest::loadLayer(*controller.getSampleStore(), pad(padIndex), layer, path));
    }

    // Must stay declared before controller, which is built from pointers into the instrument: this
    // way it is constructed first and destroyed last.
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    std::vector<RecordingTile*> tiles;
    // Refers into fixture, so it has to be declared after it.
    testing_support::TempFolder& machine = fixture.machine.temp;
    std::string kit;
    std::string lonely;
};

TEST(NormalisePath, FoldsSeparatorsAndParentFoldersAndEndsInOneSeparator) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In the fourth case the two ".." entries drop "c" and then "b", leaving \a\d.wav. The closing
    // separator is added even after a file name, and an empty path becomes a lone separator.
    const Case cases[] = {
        {"C:/a/b/../c", "C:\\a\\c\\"},
        {"C:\\a\\\\b\\", "C:\\a\\b\\"},
        {"//share//kit/", "\\share\\kit\\"},
        {"/a/b/c/../../d.wav", "\\a\\d.wav\\"},
        {"", "\\"},
    };
    for (const Case& c : cases) {
        std::string path = c.in;
        normalisePath(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
}

// With the order Kick 1, Kick 2, Kick 10, snare, the third and fourth cases cross the ends of the
// list: next from snare.WAV gives Kick 1.wav, and previous from Kick 1.wav gives snare.WAV.
TEST_F(PrevNextHandlerTest, StepsThroughTheFoldersAudioFilesInNaturalOrderAndWrapsAround) {
    struct Case {
        const char* start;
        int32_t direction;
        const char* expected;
    };
    const Case cases[] = {
        {"Kick 1.wav", CPrevNextHandler::kNext, "Kick 2.wav"},
        {"Kick 2.wav", CPrevNextHandler::kNext, "Kick 10.wav"},
        {"snare.WAV", CPrevNextHandler::kNext, "Kick 1.wav"},
        {"Kick 1.wav", CPrevNextHandler::kPrevious, "snare.WAV"},
        {"Kick 10.wav", CPrevNextHandler::kPrevious, "Kick 2.wav"},
    };
    for (const Case& c : cases) {
        // A new handler for each case keeps the position of the case before it from leaking in.
        CPrevNextHandler handler(&controller, 2, 1);
        // The handler is given no path; it takes its starting point from the file the layer holds.
        load(2, 1, kit + "/" + c.start);
        // Removes the refresh recorded by the previous case, so the check below sees this step
        // alone.
        tiles[2]->refreshedLayers.clear();
        // The false marks a step made for the tile itself, which ignores the handler's exclusion;
        // the global operation's steps are tested with true.
        EXPECT_EQ(handler.step(c.direction, false), CPrevNextHandler::kLoaded) << c.start;
        EXPECT_EQ(layerFileName(pad(2), 1), c.expected) << c.start;
        EXPECT_EQ(handler.getFiles(),
                  (std::vector<std::string>{"Kick 1.wav", "Kick 2.wav", "Kick 10.wav", "snare.WAV"}));
        // The tile reloads the layer it changed.
        EXPECT_EQ(tiles[2]->refreshedLayers, std::vector<int32_t>{1}) << c.start;
    }
}

TEST_F(PrevNextHandlerTest, TheTilesButtonsStepByTheirTagsWhenPressed) {
    CPrevNextHandler handler(&controller, 0, 0);
    load(0, 0, kit + "/Kick 1.wav");
    Tovik_ActionButton next(CRect(0, 0, 10, 10), &handler, CPrevNextHandler::kTagNext, nullptr, 10, false, 1.0f);
    Tovik_ActionButton previous(CRect(0, 0, 10, 10), &handler, CPrevNextHandler::kTagPrevious, nullptr, 10, false,
                                1.0f);
    // Its tag matches neither step, so even a pressed value must leave the layer alone.
    Tovik_ActionButton other(CRect(0, 0, 10, 10), &handler, 12345, nullptr, 10, false, 1.0f);
    // A button let go (value 0) does nothing.
    next.setValue(0.0f);
    handler.valueChanged(&next);
    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 1.wav");
    next.setValue(1.0f);
    handler.valueChanged(&next);
    // The value is still 1, and each call counts as a press: Kick 1 goes to Kick 2, then to Kick
    // 10.
    handler.valueChanged(&next);
    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 10.wav");
    previous.setValue(1.0f);
    handler.valueChanged(&previous);
    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 2.wav");
    other.setValue(1.0f);
    handler.valueChanged(&other);
    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 2.wav");
}

// In a list of one, any direction lands on the file already loaded. The handler reports this as
// kFailed, not kLoaded, so the user can see that nothing new was found.
TEST_F(PrevNextHandlerTest, AFolderHoldingOnlyTheCurrentFileLoadsItAgainAndReportsFailure) {
    CPrevNextHandler handler(&controller, 0, 0);
    load(0, 0, lonely + "/only.wav");
    for (int32_t direction : {CPrevNextHandler::kPrevious, CPrevNextHandler::kNext, CPrevNextHandler::kRandom}) {
        EXPECT_EQ(handler.step(direction, false), CPrevNextHandler::kFailed) << direction;
        EXPECT_EQ(layerFileName(pad(0), 0), "only.wav");
    }
}

TEST_F(PrevNextHandlerTest, RandomNeverPicksTheFileLoadedLast) {
    CPrevNextHandler handler(&controller, 0, 0);
    // A fixed seed makes the sequence of picks repeatable.
    handler.seedRandom(7);
    load(0, 0, kit + "/Kick 2.wav");
    // Starts as the file loaded by hand, so the first random pick is also forbidden to repeat it.
    std::string previous = "Kick 2.wav";
    std::vector<std::string> seen;
    // Forty picks among four files leave ample room for each to turn up.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(handler.step(CPrevNextHandler::kRandom, false), CPrevNextHandler::kLoaded);
        const std::string now = layerFileName(pad(0), 0);
        EXPECT_NE(now, previous);
        previous = now;
        if (std::find(seen.begin(), seen.end(), now) == seen.end())
            seen.push_back(now);
    }
    // Kick 2.wav has to be among the four, which shows that a file is barred just for the pick
    // right after it and may come back later.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(PrevNextHandlerTest, ALayerChangedElsewhereStepsOnFromItsNewFile) {
    CPrevNextHandler handler(&controller, 0, 0);
    load(0, 0, kit + "/Kick 1.wav");
    handler.step(CPrevNextHandler::kNext, false);
    ASSERT_EQ(layerFileName(pad(0), 0), "Kick 2.wav");
    // Replaced by another file of the same folder: the next step starts from there.
    load(0, 0, kit + "/snare.WAV");
    // Starts from snare.WAV and gives Kick 10.wav. A handler relying on its own remembered
    // position, Kick 2.wav, would have gone to Kick 1.wav instead.
    handler.step(CPrevNextHandler::kPrevious, false);
    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 10.wav");
    // Loaded from another folder: that folder is listed and stepping starts in it.
    load(0, 0, kit + "/sub/deep.wav");
    // The new folder holds one file, so the step reports failure, yet the file list has been
    // replaced by that folder's.
    EXPECT_EQ(handler.step(CPrevNextHandler::kNext, false), CPrevNextHandler::kFailed);
    EXPECT_EQ(handler.getFiles(), std::vector<std::string>{"deep.wav"});
}

TEST_F(PrevNextHandlerTest, ALayerWithoutSampleOrAMissingFileChangesNothing) {
    CPrevNextHandler handler(&controller, 3, 0);
    // Pad 3 is still empty, so there is no file to start from: the result is kSkipped, distinct
    // from kFailed.
    EXPECT_EQ(handler.step(CPrevNextHandler::kNext, false), CPrevNextHandler::kSkipped);
    load(3, 0, kit + "/Kick 1.wav");
    // Besides moving to Kick 2.wav, this step makes the handler list the folder while Kick 10.wav
    // still exists.
    ASSERT_EQ(handler.step(CPrevNextHandler::kNext, false), CPrevNextHandler::kLoaded);
    // The next file was removed after the folder was listed: the layer keeps its sample.
    std::filesystem::remove(kit + "/Kick 10.wav");
    EXPECT_EQ(handler.step(CPrevNextHandler::kNext, false), CPrevNextHandler::kFailed);
    EXPECT_EQ(layerFileName(pad(3), 0), "Kick 2.wav");
    // The position moved past the file that failed.
    EXPECT_EQ(handler.step(CPrevNextHandler::kNext, false), CPrevNextHandler::kLoaded);
    // The layer held Kick 2.wav throughout, so without moving on the handler would keep running
    // into the removed file.
    EXPECT_EQ(layerFileName(pad(3), 0), "snare.WAV");
}

// A step whose file does not load keeps the layer's sample and says why: a tile's button shows
// the file and the reader's reason, the global buttons one text for every layer that failed.
TEST_F(PrevNextHandlerTest, AStepThatCannotLoadItsFileSaysWhy) {
    // Overwrites the file that follows Kick 1.wav, so the next step from there meets the broken
    // one.
    const std::string stalled = kit + "/Kick 2.wav";
    testing_support::WavFormat rateZero;
    // The file keeps its WAV layout and has eight data bytes; the zero rate is what the reader
    // must refuse and name as its reason.
    rateZero.rate = 0;
    testing_support::writeBytes(stalled, testing_support::wav(rateZero, testing_support::Bytes(8, 0)));
    // Collects the message texts, so the test can count the boxes and read them.
    EditorTest::ScriptedMessageBoxes boxes;
    CPrevNextHandler handler(&controller, 0, 0);
    load(0, 0, kit + "/Kick 1.wav");
    Tovik_ActionButton next(CRect(0, 0, 10, 10), &handler, CPrevNextHandler::kTagNext, nullptr, 10, false, 1.0f);
    next.setValue(1.0f);
    handler.valueChanged(&next);
    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 1.wav");
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The quote in the searched text is the one closing the file name, so the name must stand
    // directly before the message.
    EXPECT_NE(boxes.texts[0].find("Kick 2.wav\" cannot be loaded"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(SampleLimits::kErrorSampleRate), std::string::npos) << boxes.texts[0];
    // A step that loads says nothing.
    Tovik_ActionButton previous(CRect(0, 0, 10, 10), &handler, CPrevNextHandler::kTagPrevious, nullptr, 10, false,
                                1.0f);
    previous.setValue(1.0f);
    handler.valueChanged(&previous);
    // With Kick 1.wav still in the layer, going back ends at the other end of the list.
    EXPECT_EQ(layerFileName(pad(0), 0), "snare.WAV");
    // A successful step clears the failure text left by the one before it.
    EXPECT_TRUE(handler.getFailure().empty());
    EXPECT_EQ(boxes.texts.size(), 1u);

    CGlobalPrevNextHandler global(&controller);
    CPrevNextHandler second(&controller, 1, 1);
    global.setPadHandler(&handler, 0, 0);
    global.setPadHandler(&second, 1, 1);
    // Both layers start at Kick 1.wav, so one global press sends both to the broken Kick 2.wav.
    load(0, 0, kit + "/Kick 1.wav");
    load(1, 1, kit + "/Kick 1.wav");
    Tovik_ActionButton all(CRect(0, 0, 10, 10), &global, CGlobalPrevNextHandler::kTagNext, nullptr, 10, false, 1.0f);
    all.setValue(1.0f);
    global.valueChanged(&all);
    ASSERT_EQ(global.getFailures().size(), 2u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. Labels
    // count pads from 1 and letter the layers: pad 0, layer 0 reads "pad 1, sample A", and pad 1,
    // layer 1 reads "pad 2, sample B".
    EXPECT_EQ(global.getFailures()[0].rfind("pad 1, sample A: \"", 0), 0u) << global.getFailures()[0];
    EXPECT_EQ(global.getFailures()[1].rfind("pad 2, sample B: \"", 0), 0u) << global.getFailures()[1];
    // Two layers failed but only one box was added: the earlier one plus this one makes two.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[1].find("pad 2, sample B"), std::string::npos);
    // handler was created before global and so is destroyed after it; both links are cut here
    // while all three objects still exist.
    global.forgetPadHandler(&handler);
    global.forgetPadHandler(&second);
}

TEST_F(PrevNextHandlerTest, TheGlobalOperationStepsEveryRegisteredLayerAsOneUndoStep) {
    RecordingUndo undo;
    CGlobalPrevNextHandler global(&controller);
    global.setUndoRecorder(&undo);
    // Declared after global, so the handlers are destroyed first. When the vector grows it moves
    // the pointers, not the handlers, so the addresses registered below stay valid.
    std::vector<std::unique_ptr<CPrevNextHandler>> handlers;
    for (int32_t p = 0; p < 4; ++p)
        for (int32_t layer = 0; layer < 2; ++layer) {
            // Filled pad by pad with two layers each, so the handler for a pad and layer is at pad
            // * 2 + layer.
            handlers.push_back(std::make_unique<CPrevNextHandler>(&controller, p, layer));
            global.setPadHandler(handlers.back().get(), p, layer);
        }
    load(0, 0, kit + "/Kick 1.wav");  // steps
    load(1, 1, lonely + "/only.wav"); // the same file again: red
    load(2, 0, kit + "/Kick 10.wav"); // excluded by the pad-shifter mode
    // Index 4 is the first layer of pad 2, whose sample must therefore stay at Kick 10.wav.
    handlers[2 * 2 + 0]->setExcluded(true);
    // Pad 3 holds no sample: skipped without a flash.

    Tovik_ActionButton button(CRect(0, 0, 10, 10), &global, CGlobalPrevNextHandler::kTagNext, nullptr, 10, false, 1.0f);
    button.setValue(1.0f);
    global.valueChanged(&button);

    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 2.wav");
    EXPECT_EQ(layerFileName(pad(2), 0), "Kick 10.wav");
    // Each entry pairs a layer with its outcome: true for a new sample, false for a failed step.
    // Excluded or empty layers add no entry.
    EXPECT_EQ(tiles[0]->indicators, (std::vector<std::pair<int32_t, bool>>{{0, true}}));
    EXPECT_EQ(tiles[1]->indicators, (std::vector<std::pair<int32_t, bool>>{{1, false}}));
    EXPECT_TRUE(tiles[2]->indicators.empty());
    EXPECT_TRUE(tiles[3]->indicators.empty());
    EXPECT_EQ(undo.begun, 1);
    // One press over eight registered handlers opens a single undo block and commits it once.
    EXPECT_EQ(undo.steps, std::vector<std::string>{"global next sample"});

    // Every button names its own step, also when nothing changed.
    for (int32_t p = 0; p < 4; ++p)
        global.forgetPadHandler(handlers[std::size_t(p * 2)].get());
    // Only second-layer handlers are left by now, and the one sample among them is in the one-file
    // folder, so these calls bring no new file but are still recorded.
    global.stepAll(CPrevNextHandler::kRandom);
    global.stepAll(CPrevNextHandler::kPrevious);
    EXPECT_EQ(undo.steps,
              (std::vector<std::string>{"global next sample", "global random sample", "global prev. sample"}));
}

TEST_F(PrevNextHandlerTest, TheGlobalHandlerForgetsATilesHandlersWhenTheyAreDestroyed) {
    CGlobalPrevNextHandler global(&controller);
    load(0, 0, kit + "/Kick 1.wav");
    {
        // The inner scope destroys the handler while global is still alive, which is the order
        // under test.
        CPrevNextHandler handler(&controller, 0, 0);
        global.setPadHandler(&handler, 0, 0);
        // Out-of-range slots and a missing handler are ignored.
        global.setPadHandler(&handler, 16, 0);
        // Layers are numbered 0 and 1, so 2 is just past the end. The valid registration made
        // above must survive these calls.
        global.setPadHandler(&handler, 0, 2);
        global.setPadHandler(nullptr, 1, 0);
        EXPECT_EQ(global.getPadHandler(0, 0), &handler);
        EXPECT_EQ(global.getPadHandler(1, 0), nullptr);
    }
    EXPECT_EQ(global.getPadHandler(0, 0), nullptr);
    // A later window's operation finds no stale handler to call.
    global.stepAll(CPrevNextHandler::kNext);
    // The layer holds a sample that could be stepped, so an unchanged name shows that no handler
    // was reached.
    EXPECT_EQ(layerFileName(pad(0), 0), "Kick 1.wav");
}

TEST_F(PrevNextHandlerTest, AHandlerMadeForAPadWhoseModeIsOffIsExcludedFromTheGlobalSteps) {
    // Set before the handlers are made, because this test expects a handler to take its exclusion
    // from the pad's mode at construction.
    controller.setPadShifterMode(5, CDrumPadController::kShifterOff);
    CPrevNextHandler off(&controller, 5, 0);
    CPrevNextHandler on(&controller, 6, 0);
    EXPECT_TRUE(off.isExcluded());
    EXPECT_FALSE(on.isExcluded());
    load(5, 0, kit + "/Kick 1.wav");
    // The sample is loaded first so that kSkipped can come from the exclusion and not from an
    // empty layer.
    EXPECT_EQ(off.step(CPrevNextHandler::kNext, true), CPrevNextHandler::kSkipped);
    // The tile's own buttons still step it.
    EXPECT_EQ(off.step(CPrevNextHandler::kNext, false), CPrevNextHandler::kLoaded);
}

// A frame that keeps the hints its views show.
class HintFrame : public CFrame {
public:
    HintFrame() : CFrame(CRect(0, 0, 200, 100), nullptr, nullptr) {}
    // A null text is kept as an empty string, since building a std::string from a null pointer is
    // undefined.
    void displayHintText(const char* text) override { hints.emplace_back(text != nullptr ? text : ""); }
    std::vector<std::string> hints;
};

TEST(PrevNextHandlerButton, NamesItsAllPadsStepInTheHintArea) {
    // Has to exist before the frame is made and outlive it.
    testing_support::CHeadlessScope headless;
    auto* frame = new HintFrame();
    struct Case {
        int32_t tag;
        const char* hint; // null: none
    };
    // The last case uses the tag of a single tile's button, which must bring up no all-pads text;
    // the two handler classes therefore need different tag values.
    const Case cases[] = {
        {CGlobalPrevNextHandler::kTagPrevious, "Previous Sample For All Pads"},
        {CGlobalPrevNextHandler::kTagNext, "Next Sample For All Pads"},
        {CGlobalPrevNextHandler::kTagRandom, "Random Sample For All Pads"},
        {CPrevNextHandler::kTagNext, nullptr},
    };
    for (const Case& c : cases) {
        auto* button = new CPrevNextHandlerButton(CRect(10, 10, 40, 40), nullptr, c.tag, nullptr, 30, false, 1.0f);
        frame->addView(button);
        // Cleared after adding the button, so only hints caused by the mouse move are counted.
        frame->hints.clear();
        // Lies inside the button's rectangle, which spans 10 to 40 both ways.
        CPoint over(20, 20);
        move(button, over, 0);
        // The button's own (empty) hint comes first; the step's name is what stays shown.
        ASSERT_FALSE(frame->hints.empty()) << c.tag;
        EXPECT_EQ(frame->hints.back(), c.hint != nullptr ? c.hint : "") << c.tag;
        // Takes the button out before the next case puts another in the same place.
        frame->removeView(button, true);
    }
    testing_support::closeFrame(frame);
}

} // namespace
