// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on a pad tile and the pad menu's actions, against the real instrument.
#include "content/samples/empty_sample.h"
#include "content/samples/sample.h"
#include "editor/displays/drum_pad.h"
#include "editor/displays/pad_drop_item.h"
#include "framework/core/registry.h"
#include "gui/views/file_selector.h"
#include "gui/views/text_edit.h"
#include "gui/window/drag_container.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/displays/drum_pad_fixture.h"

#include <fstream>

namespace {

using namespace Tovik;
using DrumPadTest::DrumPadFixture;

// The tests use this one parameter as a probe. They set it to an uncommon value such as 0.51 on
// one pad and read it back through level() to learn whether a preset, a bank, a paste or an
// initialise reached a pad.
constexpr int32_t kAttackLevel = 1;

// The stream is a temporary, so it is flushed and closed when the statement ends and the file can
// be read as soon as this returns. Binary mode keeps newline bytes as they are, which the bank's
// raw state needs. An empty string gives an empty file.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(PadDropItemTest, TheHostsRegionTextGivesTheFileAndARangeOnlyWhenComplete) {
    struct Case {
        const char* text;
        bool accepted;
        const char* path;
        bool ranged;
        int64_t start, end;
    };
    // Without the vst-xml prefix or without a file name the text is refused. A range needs both
    // numbers: a missing start or end, a word or a number too large for 64 bits stays -1. In the
    // fifth row both numbers are read, yet 0 to 0 counts as no range. The last two rows also show
    // that closing tags may be absent.
    const Case cases[] = {
        {"<filename>/a/kick.wav</filename>", false, "", false, -1, -1},
        {"vst-xml<filename>/a/kick.wav</filename><start>10</start><end>500</end>", true, "/a/kick.wav", true, 10, 500},
        {"vst-xml<filename>/a/kick.wav</filename><start>10</start>", true, "/a/kick.wav", false, 10, -1},
        {"vst-xml<start>10</start><end>500</end>", false, "", false, -1, -1},
        {"vst-xml<filename>/a/k.aif<start>0<end>0", true, "/a/k.aif", false, 0, 0},
        {"vst-xml<filename>/a/k.aif<start>x<end>99999999999999999999999", true, "/a/k.aif", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PadDropItem item = readHostDragText(c.text);
        EXPECT_EQ(item.accepted, c.accepted);
        EXPECT_EQ(item.path, c.path);
        EXPECT_EQ(item.hasRange(), c.ranged);
        // The numbers are compared for accepted texts alone; the -1 pairs in the refused rows are
        // just fillers.
        if (c.accepted) {
            EXPECT_EQ(item.start, c.start);
            EXPECT_EQ(item.end, c.end);
        }
    }
}

TEST(PadDropItemTest, OnlyTheFirstItemCountsAndOnlyFilesOrRegionText) {
    CDropData files;
    files.hasFiles = true;
    // The second file must be ignored, and the path must keep the upper case of its extension.
    files.files = {"/x/Snare.WAV", "/x/other.wav"};
    auto* drag = new CDragContainer(&files);
    PadDropItem item = getDroppedFile(drag);
    EXPECT_TRUE(item.accepted);
    EXPECT_EQ(item.path, "/x/Snare.WAV");
    // Gives back the reference that came with new. The drop data is a local that outlives the
    // container, which was handed its address.
    drag->release();

    CDropData text;
    text.hasText = true;
    // The appended zero counts as part of the string's length, so the reader meets a terminator
    // inside the text. It must still find the path and the range 5 to 50.
    text.text = std::string("vst-xml<filename>/r/loop.aiff<start>5<end>50") + '\0';
    drag = new CDragContainer(&text);
    item = getDroppedFile(drag);
    EXPECT_EQ(item.path, "/r/loop.aiff");
    EXPECT_TRUE(item.hasRange());
    drag->release();

    // A null drag and a container with neither files nor text both give an item that is not
    // accepted.
    EXPECT_FALSE(getDroppedFile(nullptr).accepted);
    CDropData empty;
    drag = new CDragContainer(&empty);
    EXPECT_FALSE(getDroppedFile(drag).accepted);
    drag->release();
}

// Runs the three calls of a system drag on a tile directly, then compares samples, parameters,
// undo steps and the tile's drop state. The instrument behind the tiles is a real one, so a drop
// has to decode and load its file.
class DrumPadDropsTest : public DrumPadFixture {
protected:
    // A system drag of one file (or of a text) over a point of a tile, then dropped there.
    void dropFile(int32_t pad, const std::string& path, double x, double y, bool asText = false) {
        // The same string goes in either as a file path or as plain text, which is how a host
        // hands over a region.
        CDropData data;
        if (asText) {
            data.hasText = true;
            data.text = path;
        } else {
            data.hasFiles = true;
            data.files = {path};
        }
        auto* drag = new CDragContainer(&data);
        CDrumPad* tile = tiles[std::size_t(pad)];
        // Callers give x and y relative to the tile; adding its left and top edges turns them into
        // the position the handlers take.
        const CRect& r = tile->getViewSize();
        const CPoint where(r.left + x, r.top + y);
        // Enter, move and drop come in the order of a real drag and at one point, so the half that
        // was hovered last is the half dropped on.
        tile->onDragEnter(drag, where);
        tile->onDragMove(drag, where);
        tile->onDrop(drag, where);
        drag->release();
    }
    float level(int32_t pad) { return parameter(pad, kAttackLevel)->getValueNormalized(); }
};

TEST_F(DrumPadDropsTest, ASampleDropLoadsIntoTheHoveredHalfAndShowsItsName) {
    open();
    const std::string wav = writeWav("Rim Shot.wav");
    // Undo steps are compared with a count taken just before the action, so whatever opening the
    // editor recorded does not matter.
    const int32_t steps = undoSteps();
    dropFile(1, wav, 120, 200); // the right half: layer B
    EXPECT_EQ(sampleFileOf(1, 1), "Rim Shot.wav");
    EXPECT_FALSE(hasSample(1, 0));
    EXPECT_EQ(undoSteps(), steps + 1);
    // After the drop the tile leaves its drag state, but it still reports layer 1, the one that
    // received the sample.
    EXPECT_EQ(tiles[1]->getDropZone(), CDrumPad::kNoDrag);
    EXPECT_EQ(tiles[1]->getDropLayer(), 1);

    dropFile(1, wav, 20, 200); // the left half: layer A
    EXPECT_EQ(sampleFileOf(1, 0), "Rim Shot.wav");

    // Slim: the upper half is A, the lower half B.
    tiles[2]->setSlimMode(true);
    const std::string loud = writeWav("Loud.WAV");
    // In the normal layout x = 30 would be the left half, layer A. In slim mode the height decides
    // instead, and y = 400 lies in the lower half, so the sample belongs in layer B.
    dropFile(2, loud, 30, 400);
    EXPECT_EQ(sampleFileOf(2, 1), "Loud.WAV");
    EXPECT_FALSE(hasSample(2, 0));

    // The host's drag text of a region carries the file and its range.
    dropFile(3, "vst-xml<filename>" + wav + "</filename><start>10</start><end>60</end>", 20, 100, true);
    ASSERT_TRUE(hasSample(3, 0));
    // Both ends of the range are included: 60 - 10 + 1 = 51 frames.
    EXPECT_EQ(sampleOf(3, 0)->getFrameCount(), 51);
}

TEST_F(DrumPadDropsTest, APadPresetAndABankDropLoadThem) {
    open();
    const std::string preset = file("Rim.padPreset");
    // Pad 0 is changed, saved to a file and the file dropped on pad 2, so 0.51 on pad 2 can have
    // come only through the preset.
    parameter(0, kAttackLevel)->setNormalizedValueAll(0.51f);
    ASSERT_TRUE(padFiles().savePadPreset(preset.c_str(), 0));
    dropFile(2, preset, 20, 100);
    EXPECT_FLOAT_EQ(level(2), 0.51f);
    EXPECT_STREQ(controller.getPadPresetPath(2), preset.c_str());

    // The state is captured while pad 3 holds 0.66, and the value is then moved to 0.2. Reading
    // 0.66 again shows that the bank restored it. The drop goes to pad 0 while pad 3 is checked,
    // because a bank is not limited to the tile it lands on.
    parameter(3, kAttackLevel)->setNormalizedValueAll(0.66f);
    const std::string bank = file("Kit.CorvaneBank");
    // A bank file here is nothing more than the plug-in's state chunk written out byte for byte.
    const std::vector<uint8_t> state = fixture.chunk();
    writeBytes(bank, std::string(state.begin(), state.end()));
    parameter(3, kAttackLevel)->setNormalizedValueAll(0.2f);
    dropFile(0, bank, 20, 100);
    EXPECT_FLOAT_EQ(level(3), 0.66f) << "the bank replaced every pad once the warning was confirmed";
}

TEST_F(DrumPadDropsTest, UnknownOrUnreadableFilesAreRefusedWithAMessageAndChangeNothing) {
    open();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // One row for each way to fail: an extension that is not handled, a sample file with the wrong
    // content, an empty preset, and a path with no file behind it.
    const Case cases[] = {
        {"notes.txt", "hello"},
        {"broken.wav", "not a riff file at all"},
        {"empty.padPreset", ""},
        {"missing.aif", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        // The last case is left off the disk on purpose; its path is valid but opening it has to
        // fail.
        if (std::string(c.name) != "missing.aif")
            writeBytes(path, c.bytes);
        const int32_t steps = undoSteps();
        const float before = level(1);
        // Messages from the previous row are dropped so that the count below belongs to this drop.
        boxes.texts.clear();
        dropFile(1, path, 20, 100);
        // This has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts.front().find(c.name), std::string::npos);
        EXPECT_FALSE(hasSample(1, 0));
        // A refused drop must not leave an empty step in the undo history.
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_FLOAT_EQ(level(1), before);
        EXPECT_EQ(tiles[1]->getDropZone(), CDrumPad::kNoDrag);
    }
}

TEST_F(DrumPadDropsTest, TheDragFeedbackFollowsTheKindAndTheHalves) {
    open();
    CDrumPad* tile = tiles[1];
    const CPoint right = at(1, 140, 300), left = at(1, 20, 300);
    // Takes the colour of the tile at rest; the last check compares the same pixel with it after
    // the drag has ended.
    redraw();
    const testing_support::Rgba idle = pixel(right);

    // Announces a drag to the pads before the pointer is over one: tiles go to the waiting state
    // first, and dragOverPads then picks a half.
    controller.resetDropStates(1, 0);
    EXPECT_EQ(tile->getDropZone(), CDrumPad::kDragInProgress);
    controller.dragOverPads(right);
    EXPECT_EQ(tile->getDropZone(), CDrumPad::kZoneB);
    // Hovering one tile leaves its neighbour waiting rather than returning it to rest.
    EXPECT_EQ(tiles[0]->getDropZone(), CDrumPad::kDragInProgress);
    redraw();
    EXPECT_NE(pixel(right), idle) << "the hovered half is lit";
    // Both samples lie at the same height in the same tile, one in each half, so the brightness
    // differs because of the highlight.
    const testing_support::Rgba lit = pixel(at(1, 120, 470));
    const testing_support::Rgba dim = pixel(at(1, 40, 470));
    EXPECT_GT(int(lit.r) + lit.g, int(dim.r) + dim.g) << "the other half is dimmer";
    controller.dragOverPads(left);
    EXPECT_EQ(tile->getDropZone(), CDrumPad::kZoneA);
    // Ending the drag clears the zone and sets the layer back to 0, and the next drawing must
    // match the idle one exactly.
    controller.resetDropStates(0, 0);
    EXPECT_EQ(tile->getDropZone(), CDrumPad::kNoDrag);
    EXPECT_EQ(tile->getDropLayer(), 0);
    redraw();
    EXPECT_EQ(pixel(right), idle);
}

// A pad menu entry as the pop-up showed it.
struct ShownEntry {
    std::string text;
    // choose() queues this number as the menu's answer; -1 is the answer that cancels.
    int identifier = -1;
    bool separator = false;
    bool grayed = false;
};

// Drives the pad menu through the headless window, which records each menu shown and answers it
// from a queue. A test looks at the entries, picks one by its text and checks the instrument
// afterwards.
class DrumPadMenuTest : public DrumPadFixture {
protected:
    // Opens the menu of a tile and chooses the entry of that text (none: cancels); the entries
    // as shown.
    std::vector<ShownEntry> choose(int32_t pad, const char* entry) {
        // The pad is selected before its menu opens, as the actions are meant for that pad.
        controller.selectPad(pad);
        CDrumPad* tile = tiles[std::size_t(pad)];
        // First a look at the entries, then the choice by its position.
        window()->menuChoices.push_back(-1);
        tile->showContextMenu();
        std::vector<ShownEntry> items;
        // The entries are copied out because a second opening puts a new menu at the back of the
        // list.
        for (const CPopupMenuItem& item : window()->shownMenus.back()->items)
            items.push_back({item.text, item.identifier, item.separator, item.grayed});
        if (entry != nullptr) {
            for (const ShownEntry& item : items) {
                // The whole text has to match, including trailing blanks, as in "Copy ". If no
                // entry matches, the menu is not opened again and nothing is chosen.
                if (item.text == entry) {
                    window()->menuChoices.push_back(item.identifier);
                    tile->showContextMenu();
                    break;
                }
            }
        }
        // These are the entries from before the choice. To see how an action changed the menu,
        // call choose() again with a null entry.
        return items;
    }
    // Finds the first entry whose text begins with start, or null. The order matters: "Save Pad
    // Preset" also begins "Save Pad Preset as...", but the plain entry comes earlier. The pointer
    // leads into items, so a temporary list serves only within one expression.
    static const ShownEntry* find(const std::vector<ShownEntry>& items, const std::string& start) {
        for (const ShownEntry& item : items) {
            if (item.text.rfind(start, 0) == 0)
                return &item;
        }
        return nullptr;
    }
    float level(int32_t pad) { return parameter(pad, kAttackLevel)->getValueNormalized(); }
};

TEST_F(DrumPadMenuTest, TheEntriesShowWhatThePadAllows) {
    open();
    const std::vector<ShownEntry> items = choose(1, nullptr);
    std::vector<std::string> texts;
    for (const ShownEntry& item : items)
        texts.push_back(item.separator ? "-" : item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Copy ", "Paste", "-", "Tambra Mode (missing AddIn)",
                                               "Load Pad Preset...", "Save Pad Preset", "Save Pad Preset as...",
                                               "Clear Sample A", "Clear Sample B", "Clear All Pads", "Initialize Pad",
                                               "Initialize Plugin", "-", "Reveal Sample A in browser",
                                               "Reveal Sample B in browser", "-", "Load InitSaw"}));
    // With a fresh pad nothing has been copied, no preset path is set and neither layer has a
    // sample, so these entries have nothing to act on.
    for (const char* disabled : {"Paste", "Tambra Mode", "Save Pad Preset", "Reveal Sample A", "Reveal Sample B"})
        EXPECT_TRUE(find(items, disabled)->grayed) << disabled;

    // A content-pack preset cannot be saved over; a file preset shows its name.
    controller.setPadPresetPath("#CRVN#Kits/Deep.padPreset", 1);
    EXPECT_TRUE(find(choose(1, nullptr), "Save Pad Preset")->grayed);
    controller.setPadPresetPath("/kits/Deep Kick.padPreset", 1);
    // The list is kept in a variable because save points into it for the next two checks.
    const std::vector<ShownEntry> named = choose(1, nullptr);
    const ShownEntry* save = find(named, "Save Pad Preset");
    // The folder and the extension are cut off: "/kits/Deep Kick.padPreset" shows as "Deep Kick".
    EXPECT_EQ(save->text, "Save Pad Preset (Deep Kick)");
    EXPECT_FALSE(save->grayed);

    // Loads straight into the pad's layer, past the editor, so the menu has to read the pad's
    // present state when it opens.
    ASSERT_TRUE(
        PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(1), 0, writeWav("a.wav")));
    EXPECT_FALSE(find(choose(1, nullptr), "Reveal Sample A")->grayed);
}

TEST_F(DrumPadMenuTest, CopyPasteClearAndInitialiseActOnThePadWithUndoSteps) {
    open();
    parameter(0, kAttackLevel)->setNormalizedValueAll(0.42f);
    controller.setPadName(0, "Clap");
    // The copy entry keeps its bare text for a named pad; the name turns up in the paste entry
    // instead.
    choose(0, "Copy ");
    const std::vector<ShownEntry> shown = choose(2, nullptr);
    const ShownEntry* paste = find(shown, "Paste");
    EXPECT_EQ(paste->text, "Paste (Clap)");
    int32_t steps = undoSteps();
    choose(2, "Paste (Clap)");
    EXPECT_FLOAT_EQ(level(2), 0.42f);
    EXPECT_EQ(undoSteps(), steps + 1);

    for (int32_t layer = 0; layer < 2; ++layer)
        ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(2), layer,
                                           writeWav("b.wav")));
    // Counted again after the direct loads, so the two menu actions below are measured from here.
    steps = undoSteps();
    choose(2, "Clear Sample B");
    EXPECT_FALSE(hasSample(2, 1));
    EXPECT_TRUE(hasSample(2, 0));
    EXPECT_EQ(undoSteps(), steps + 1);

    // Gives the tile something besides sample and parameter that Initialize Pad must reset to 0.
    tiles[2]->setColorIndex(5);
    choose(2, "Initialize Pad");
    EXPECT_FALSE(hasSample(2, 0));
    EXPECT_EQ(tiles[2]->getColorIndex(), 0);
    EXPECT_NE(level(2), 0.42f);
    // Two steps in all, one for clearing the layer and one for initialising; changing the colour
    // added none.
    EXPECT_EQ(undoSteps(), steps + 2);
    // Passing the current position undoes just the latest step, the initialise, so the pasted 0.42
    // comes back.
    editor.getUndoHistory()->undoTo(editor.getUndoHistory()->getPosition());
    EXPECT_FLOAT_EQ(level(2), 0.42f) << "one undo brings the pad back";
}

TEST_F(DrumPadMenuTest, TheBuiltInSawAndClearingAllPadsEachMakeOneUndoStep) {
    open();
    int32_t steps = undoSteps();
    choose(3, "Load InitSaw");
    ASSERT_TRUE(hasSample(3, 0));
    // The built-in wave carries a plain name as its path, which is why the reveal entry below
    // stays gray.
    EXPECT_EQ(sampleOf(3, 0)->getPath(), "Init Saw");
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(find(choose(3, nullptr), "Reveal Sample A")->grayed) << "the built-in saw has no file to show";

    // A second pad and the other layer are filled, so clearing must reach beyond layer A and
    // beyond pad 1, where the menu is opened.
    ASSERT_TRUE(
        PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(5), 1, writeWav("c.wav")));
    steps = undoSteps();
    choose(1, "Clear All Pads");
    EXPECT_FALSE(hasSample(3, 0));
    EXPECT_FALSE(hasSample(5, 1));
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(DrumPadMenuTest, InitializePluginAsksFirstAndCancelChangesNothing) {
    open();
    parameter(3, kAttackLevel)->setNormalizedValueAll(0.77f);
    const int32_t steps = undoSteps();
    // Queues the answer before the menu runs, since the question is answered while the action is
    // under way.
    boxes.answers = {kAnswerCancel};
    choose(1, "Initialize Plugin");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts.front(), "This will delete all settings. Are you sure?");
    EXPECT_FLOAT_EQ(level(3), 0.77f);
    EXPECT_EQ(undoSteps(), steps);
    boxes.answers = {kAnswerOk};
    choose(1, "Initialize Plugin");
    // The default value is not spelled out; having moved away from 0.77 is enough to show the
    // reset.
    EXPECT_NE(level(3), 0.77f);
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(DrumPadMenuTest, PresetsAreSavedAndLoadedThroughTheFileChooser) {
    open();
    std::string answer;
    std::vector<FileDialogRequest> requests;
    // The handler holds references to answer and requests. Changing answer between steps therefore
    // steers the next dialog, and an empty one stands for Cancel.
    setFileDialogHandler([&](const FileDialogRequest& request) {
        requests.push_back(request);
        FileDialogAnswer reply;
        reply.status = answer.empty() ? FileDialogAnswer::kCancelled : FileDialogAnswer::kConfirmed;
        reply.selection = answer;
        return reply;
    });
    controller.setPadName(1, "Tom");
    parameter(1, kAttackLevel)->setNormalizedValueAll(0.33f);
    // The chosen name has no extension; the path stored on the tile and the file on disk must both
    // have gained ".padPreset".
    answer = file("Tom Low");
    choose(1, "Save Pad Preset as...");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, FileDialogRequest::kSave);
    EXPECT_EQ(requests[0].title, "Save Pad Preset as");
    // The pad's own name is offered as the file name.
    EXPECT_EQ(requests[0].defaultName, "Tom");
    EXPECT_EQ(tiles[1]->getPresetPath(), answer + ".padPreset");
    EXPECT_TRUE(std::ifstream(answer + ".padPreset").good());
    EXPECT_EQ(std::string(getLastFilePath()), answer + ".padPreset");

    answer = file("Tom Low.padPreset");
    // Loading into another pad than the one saved shows that 0.33 travelled through the file.
    choose(3, "Load Pad Preset...");
    EXPECT_EQ(requests.back().title, "Load Pad Preset ");
    EXPECT_EQ(requests.back().mode, FileDialogRequest::kOpen);
    EXPECT_FLOAT_EQ(level(3), 0.33f);

    answer.clear();
    parameter(2, kAttackLevel)->setNormalizedValueAll(0.9f);
    choose(2, "Load Pad Preset...");
    EXPECT_FLOAT_EQ(level(2), 0.9f) << "a cancelled chooser does nothing";
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    setFileDialogHandler({});
}

} // namespace
