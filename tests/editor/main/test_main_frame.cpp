// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window against a real instrument, headless: the frame and the views the window
// holds, hint texts, the load messages with the missing-sample warning and search, and drops
// of content packages.
#include "editor/main/main_frame.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "editor/browser/drag_n_drop_view.h"
#include "editor/browser/file_browser.h"
#include "editor/displays/loop_display.h"
#include "editor/main/customisation_overlay.h"
#include "editor/main/editor_view_tree.h"
#include "editor/main/global_memory_button.h"
#include "editor/main/midi_monitor.h"
#include "editor/main/prev_next_button.h"
#include "editor/main/update_views.h"
#include "editor/missing_samples/folder_search_lock_window.h"
#include "editor/pages/arp_tg_page.h"
#include "editor/pages/envelope_page.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/midi_page.h"
#include "editor/pages/mod_page.h"
#include "editor/pages/page_button_bar.h"
#include "editor/pages/system_page.h"
#include "editor/single/loop_display_container_single.h"
#include "editor/undo/undo_button.h"
#include "editor/undo/undo_history.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/ui/message_box.h"
#include "gui/views/file_selector.h"
#include "gui/views/text_edit.h"
#include "gui/window/drag_container.h"
#include "instrument/state/state_keys.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;
using testing_support::press;

// Title and text are copied into strings of their own, so a test can compare them after the call
// that raised the box has returned and its request is gone.
struct Box {
    std::string title;
    std::string text;
};

class MainFrameTest : public ::testing::Test {
protected:
    // The box handler is installed before the editor opens, so boxes raised while opening are
    // recorded too. A failed ASSERT here skips the test body but not TearDown, which is why
    // TearDown must cope with a null or unopened editor.
    void SetUp() override {
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back({std::string(request.title.begin(), request.title.end()),
                             std::string(request.text.begin(), request.text.end())});
            // Scripted answers are used up from the front, one per box, in the order the boxes
            // appear. Once the queue is empty a box gets the default answer for its type, so a
            // test that expects no questions can leave `answers` alone.
            if (answers.empty())
                return defaultMessageBoxAnswer(request.type);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        editor = fixture.editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open(nullptr));
        frame = dynamic_cast<CMyFrame*>(editor->getFrame());
        ASSERT_NE(frame, nullptr);
        // Stands in for the real loading: it notes the request as "pad:layer:path", for example
        // "2:1:/chosen/kick.wav", and reports success or failure through `loaderWorks`. The flag
        // is read at call time, so a test may clear it after SetUp, and a failing load is still
        // recorded.
        frame->getMissingSampleLocator().setSampleLoader([this](int32_t pad, int32_t layer, const std::string& path) {
            loads.push_back(std::to_string(pad) + ":" + std::to_string(layer) + ":" + path);
            return loaderWorks;
        });
    }
    // Some tests close the editor themselves, hence the isOpen check. The handler is removed after
    // closing, so boxes raised by the close are still recorded, and it has to be removed because
    // its lambda holds `this`, which dies with the test.
    void TearDown() override {
        if (editor && editor->isOpen())
            editor->close();
        setMessageBoxHandler({});
    }
    // The frame's idle until the search is over.
    void finishSearch() {
        // The condition itself does the work: a poll that finds the search running gives the frame
        // one idle call and returns false, so the end of the search is noticed on the following
        // poll. If the wait gives up first, the expectation fails and the test goes on.
        EXPECT_TRUE(testing_support::waitUntil([&] {
            if (!frame->getMissingSampleLocator().isSearching())
                return true;
            frame->idle();
            return false;
        }));
    }
    // Plays the messages of one preset load in order: start, the missing files, done. The warning
    // boxes come up inside the done message, so answers and folder choices must be queued before
    // calling this, and `boxes` can be checked straight after it. An empty list is a load with
    // nothing missing.
    void reportMissing(std::initializer_list<std::tuple<int, int, const char*>> samples) {
        frame->notify(nullptr, kPresetLoadStartMessage);
        for (const auto& [pad, layer, path] : samples)
            editor->addMissingSample(pad, layer, path);
        frame->notify(nullptr, kPresetLoadDoneMessage);
    }

    // Members are built in this order and destroyed in reverse, so the headless scope is there
    // before the instrument and its editor and outlasts them.
    testing_support::CHeadlessScope headless;
    InstrumentFixture fixture{InstrumentFixture::Editor::made};
    CJTV_SamplerEditor* editor = nullptr;
    // Borrowed from the open editor. It must not be used once a test has closed the window.
    CMyFrame* frame = nullptr;
    std::vector<Box> boxes;
    std::deque<int> answers;
    testing_support::CScriptedFileDialogs fileDialogs;
    // These two references are shorthands for members of `fileDialogs` and are bound while the
    // fixture is constructed, so they have to stay declared after it.
    std::vector<FileDialogRequest>& dialogs = fileDialogs.requests;
    std::deque<std::string>& choices = fileDialogs.choices;
    std::vector<std::string> loads;
    bool loaderWorks = true;
};

// Gives the position of the first view at or after `from` that is a View or derives from it, or -1
// if there is none. Positions follow drawing order, so a larger index is drawn further in front.
template <class View> int firstIndexOf(CFrame& frame, int from = 0) {
    for (int i = from; i < frame.getNbViews(); ++i)
        if (dynamic_cast<View*>(frame.getView(i)))
            return i;
    return -1;
}

TEST_F(MainFrameTest, TheWindowHoldsItsViewsInDrawingOrderOverTheMainBackground) {
    // Back to front: bank name, browser, hint line, memory, slim, expand, undo, previous, next,
    // random, the customisation overlay, the MIDI monitor, the browser's overlays, the zoom
    // selector and the update views.
    const std::vector<int> order = {
        firstIndexOf<Tovik_TextEdit>(*frame),
        firstIndexOf<CFileBrowser>(*frame),
        firstIndexOf<Tovik_TextEdit>(*frame, 1),
        firstIndexOf<CGlobalMemoryButton>(*frame),
        firstIndexOf<CUndoButton>(*frame),
        firstIndexOf<CPrevNextHandlerButton>(*frame),
        firstIndexOf<CCustomisationOverlay>(*frame),
        firstIndexOf<CMidiMonitor>(*frame),
        firstIndexOf<CFileBrowserMouseOverInfo>(*frame),
        firstIndexOf<CDragNDropView>(*frame),
        firstIndexOf<CScaleSelector>(*frame),
        firstIndexOf<Pyxen::CUpdateNotification>(*frame),
    };
    // The indices must rise strictly, which also guards the second text edit lookup. That lookup
    // starts at 1 on the assumption that the bank name is view 0; if the bank name moved further
    // back in the list, both lookups could return the same edit and the comparison would fail.
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(order[i], 0) << i;
        if (i > 0) {
            EXPECT_GT(order[i], order[i - 1]) << i;
        }
    }
    // Previous, next and random share one class, so the order list above holds only the first of
    // them and the count covers the other two.
    EXPECT_EQ(testing_support::childrenOf<CPrevNextHandlerButton>(frame).size(), 3u);
    frame->draw(nullptr);
    // More than half of the window, 583680 of 1167360 pixels, must differ from opaque black, which
    // a frame that draws no background would not reach.
    EXPECT_GT(testing_support::countDiffering(*frame, 0, 0, 1280, 912, testing_support::Rgba{0, 0, 0, 255}),
              1280 * 912 / 2);
    EXPECT_STREQ(editor->getLastBankPath(), "");
}

TEST_F(MainFrameTest, ThePageBarShowsOnePageAtATime) {
    const int barIndex = firstIndexOf<CPageButtonBar>(*frame);
    ASSERT_GE(barIndex, 0);
    auto* bar = dynamic_cast<CPageButtonBar*>(frame->getView(barIndex));
    // Scans the frame afresh on each call, so the same lambda can be used before and after a page
    // change. The result holds class names, and its size is the number of pages visible at that
    // moment.
    auto visiblePages = [&] {
        std::vector<std::string> shown;
        for (int i = 0; i < frame->getNbViews(); ++i) {
            CView* view = frame->getView(i);
            const bool page = dynamic_cast<CEnvelopePage*>(view) || dynamic_cast<CModPage*>(view) ||
                              dynamic_cast<CArpTGPage*>(view) || dynamic_cast<CMidiPage*>(view) ||
                              dynamic_cast<CSystemPage*>(view) || dynamic_cast<CFXPage*>(view);
            if (page && view->isVisible())
                shown.emplace_back(view->getClassName());
        }
        return shown;
    };
    EXPECT_EQ(visiblePages().size(), 1u);
    bar->selectPage(kSystemPageIndex);
    ASSERT_EQ(visiblePages().size(), 1u);
    EXPECT_NE(dynamic_cast<CSystemPage*>(frame->getView(firstIndexOf<CSystemPage>(*frame))), nullptr);
    EXPECT_TRUE(frame->getView(firstIndexOf<CSystemPage>(*frame))->isVisible());
    // Index 4 is the FX page. Checking that the system page is hidden as well shows that selecting
    // a page also puts the former one away.
    bar->selectPage(4);
    EXPECT_TRUE(frame->getView(firstIndexOf<CFXPage>(*frame))->isVisible());
    EXPECT_FALSE(frame->getView(firstIndexOf<CSystemPage>(*frame))->isVisible());
}

TEST_F(MainFrameTest, TheGlobalRandomButtonReachesTheAllPadsHandler) {
    ASSERT_NE(editor->getGlobalPrevNext(), nullptr);
    ASSERT_NE(editor->getPreviewRenderer(-1), nullptr);
    EXPECT_EQ(editor->getPreviewRenderer(0), nullptr); // the multi edition draws only the shown layer
    auto* random =
        dynamic_cast<CPrevNextHandlerButton*>(frame->getView(firstIndexOf<CPrevNextHandlerButton>(*frame) + 2));
    ASSERT_NE(random, nullptr);
    // The lookup above relies on random being the third button of its class with no other view
    // between them. The tag check makes a changed order fail here, before a wrong button is
    // triggered.
    EXPECT_EQ(random->getTag(), CJTV_SamplerEditor::kRandomAllTag);
    // Without samples on the pads nothing changes, and no undo step is recorded.
    editor->valueChanged(random);
    EXPECT_EQ(editor->getUndoHistory()->getStepCount(), 0);
}

TEST_F(MainFrameTest, AParameterGestureInTheWindowIsOneUndoStep) {
    CUndoHistory* history = editor->getUndoHistory();
    ASSERT_NE(history, nullptr);
    Nubra::ParameterProperty* level = fixture.instrument->getPadParameter(PadParam::kVCOAttackLevel);
    ASSERT_NE(level, nullptr);
    const float before = level->getValueNormalized();
    // The order matters: begin opens the gesture, the value changes, perform reports it and end
    // closes it. The single step is expected after the end.
    editor->beginEdit(level); // what a control's gesture does through the frame
    // The target is chosen to lie well away from the present value, whatever the default is: 0.3
    // goes to 0.9 and 0.5 goes to 0.1. Setting a value equal to the old one would leave the undo
    // check below proving nothing.
    level->setNormalizedValueAll(before < 0.5f ? 0.9f : 0.1f);
    editor->performEdit(level);
    editor->endEdit(level);
    ASSERT_EQ(history->getStepCount(), 1);
    const std::string name = history->getStepName(0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What follows the prefix is left open and printed on failure.
    EXPECT_EQ(name.rfind("param. change: ", 0), 0u) << name;
    // The history position is the index of the latest applied step, so undoing to it takes back
    // exactly that one step.
    history->undoTo(history->getPosition());
    EXPECT_FLOAT_EQ(level->getValueNormalized(), before);
}

// The loop settings paste of the modulation page's loop display, with the window's own undo: the
// eight values are one step, which undo and redo take back and bring again whole.
TEST_F(MainFrameTest, ALoopSettingsPasteIsOneUndoStep) {
    std::vector<Nubra::ParameterProperty*> settings;
    // Walks upwards from the loop enable parameter, so it relies on the loop settings of sample A
    // having consecutive ids.
    for (int32_t i = 0; i < CLoopDisplay::kLoopSettingCount; ++i)
        settings.push_back(fixture.instrument->getPadParameter(PadParam::kSampleALoopEnable + i));
    // The lambda below and the loops after it dereference these pointers unchecked, so a missing
    // parameter has to stop the test here.
    ASSERT_TRUE(std::find(settings.begin(), settings.end(), nullptr) == settings.end());
    // Reads the plain values and not the normalised ones, so two snapshots are equal only if all
    // the settings are equal as the engine sees them.
    const auto values = [&settings] {
        std::vector<float> v;
        for (const Nubra::ParameterProperty* p : settings)
            v.push_back(p->getValue());
        return v;
    };
    // Copy and paste need a sample on the shown layer.
    auto* sample = new CWavSample(nullptr);
    // One channel of 4410 frames at 44100 Hz is a tenth of a second of sound.
    sample->setData(allocateChannelData(4410, true));
    sample->setFrameCount(4410);
    sample->setChannels(1);
    sample->setSampleRate(44100.0f);
    fixture.data().getPad(0)->setSample(0, sample);
    // Gives up the test's own reference from `new`; the pointer is not to be used after this.
    sample->release();
    fixture.controller().selectPad(0);
    auto* display = EditorTest::findView<CLoopDisplay>(frame, [](CLoopDisplay& d) { return d.getLayer() == 0; });
    ASSERT_NE(display, nullptr);
    testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
    CPoint at = display->getViewSize().getCenter();

    // Two distinct states are needed: 0.8 is copied, then 0.1 is set, so that a paste that does
    // nothing cannot pass. The assertion that the snapshots differ holds as soon as one of the
    // settings differs.
    for (Nubra::ParameterProperty* p : settings)
        p->setNormalizedValueAll(0.8f);
    const std::vector<float> copied = values();
    // The menu choice is queued before the right click, because the menu is opened and answered
    // during the press.
    window->menuChoices.push_back(0); // copy loop settings
    press(display, at, kRButton);
    for (Nubra::ParameterProperty* p : settings)
        p->setNormalizedValueAll(0.1f);
    const std::vector<float> earlier = values();
    ASSERT_NE(earlier, copied);

    CUndoHistory* history = editor->getUndoHistory();
    // The count is taken after the values were changed for the test, so the difference of one
    // belongs to the paste alone.
    const int32_t steps = history->getStepCount();
    window->menuChoices.push_back(1); // paste loop settings
    press(display, at, kRButton);
    ASSERT_EQ(values(), copied);
    ASSERT_EQ(history->getStepCount(), steps + 1);
    EXPECT_STREQ(history->getStepName(history->getPosition()), "paste loop settings");

    history->undoTo(history->getPosition());
    EXPECT_EQ(values(), earlier);
    // The undo moved the position back by one, so position plus one is the step that was just
    // taken back.
    history->redoAt(history->getPosition() + 1);
    EXPECT_EQ(values(), copied);
}

TEST_F(MainFrameTest, HintTextsReachTheHintLineAndOutliveNoWindow) {
    const std::string longest(255, 'h');
    // 255 characters plus "cut" make 258; the hint keeps the first 255 and drops the rest, so the
    // added word must be missing altogether.
    frame->showHintText((longest + "cut").c_str());
    EXPECT_EQ(std::string(frame->getHintText()), longest);
    auto* hint = dynamic_cast<Tovik_TextEdit*>(frame->getView(firstIndexOf<Tovik_TextEdit>(*frame, 1)));
    ASSERT_NE(hint, nullptr);
    frame->showHintText("Cutoff 1200 Hz");
    EXPECT_STREQ(hint->getText(), "Cutoff 1200 Hz");
    editor->close();
    // The hint line's property no longer points into the frame that went.
    EXPECT_EQ(editor->getReadoutProperty()->getFormatUserData(), static_cast<const void*>(editor->getReadoutText()));
}

TEST_F(MainFrameTest, TheSlimMessageIsAnsweredOnlyWithASender) {
    testing_support::CRecordingListener unused;
    EXPECT_EQ(frame->notify(frame, kNotifyPadSlimChanged), 1);
    EXPECT_EQ(frame->notify(nullptr, kNotifyPadSlimChanged), 0);
}

TEST_F(MainFrameTest, ALoadWithMissingFilesListsThemAndAsksToLocateThem) {
    // OK dismisses the list of files and No declines to locate them, so no third box may follow.
    answers = {kAnswerOk, kAnswerNo};
    reportMissing({{0, 0, "/a/kick.wav"}, {3, 1, "/b/snare.wav"}, {5, 0, "/c/hat.wav"}});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Error: Missing Samples!");
    EXPECT_EQ(boxes[0].text, "Following samples cannot be located:\n/a/kick.wav\n/b/snare.wav\n/c/hat.wav");
    EXPECT_EQ(boxes[1].title, "Error: Missing Samples");
    EXPECT_EQ(boxes[1].text, "Do you want to locate them now?");
    // The load hands its list over: the editor's is empty afterwards, while the locator keeps the
    // three entries even though the user declined.
    EXPECT_TRUE(editor->getMissingSamples().empty());
    EXPECT_EQ(frame->getMissingSampleLocator().getEntries().size(), 3u);

    // A load without missing files shows nothing.
    boxes.clear();
    reportMissing({});
    EXPECT_TRUE(boxes.empty());
}

// A file that is there but did not load keeps the reason the load gave on its layer; the list says
// it beside the path. A reason kept for another file the layer missed earlier is not shown.
TEST_F(MainFrameTest, TheListOfMissingFilesSaysWhyEachDidNotLoad) {
    IEditorDataInterface& data = fixture.data();
    CVoiceHandler& snare = data.getPad(3)->getVoiceHandler();
    snare.setLayerMissing(1, "/b/snare.wav");
    snare.setMissingReason(1, "not a WAVE or AIFF file");
    // This layer's reason belongs to "/c/old hat.wav", but the load reports "/c/hat.wav". The
    // paths differ, so the line for the hat must show the path alone.
    CVoiceHandler& hat = data.getPad(5)->getVoiceHandler();
    hat.setLayerMissing(0, "/c/old hat.wav");
    hat.setMissingReason(0, "the file is empty");
    answers = {kAnswerOk, kAnswerNo};
    reportMissing({{0, 0, "/a/kick.wav"}, {3, 1, "/b/snare.wav"}, {5, 0, "/c/hat.wav"}});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text,
              "Following samples cannot be located:\n/a/kick.wav\n/b/snare.wav (not a WAVE or AIFF file)\n/c/hat.wav");
    // Entries keep the order in which they were reported, so index 1 is the snare.
    EXPECT_EQ(frame->getMissingSampleLocator().getEntries()[1].reason, "not a WAVE or AIFF file");
}

TEST_F(MainFrameTest, AFolderSearchFindsTheFilesLoadsThemAndLiftsItsLockWindow) {
    testing_support::TempFolder folders;
    const std::filesystem::path root = std::filesystem::path(folders.path()) / "found";
    std::filesystem::create_directories(root / "deep");
    // The wanted file is kick.wav from a Windows path, while this one is KICK.wav in a subfolder.
    // It is found only if the search splits at backslashes, ignores case and goes into subfolders.
    // A single character is enough content because the recording loader does not read the file.
    std::ofstream(root / "deep" / "KICK.wav") << "x";
    std::ofstream(root / "snare.wav") << "x";
    // OK, Yes (locate), Search Folder, Yes (all of them).
    answers = {kAnswerOk, kAnswerYes, kAnswerYes, kAnswerYes};
    choices = {root.string()};
    reportMissing({{0, 0, "C:\\old\\kick.wav"}, {3, 1, "/b/snare.wav"}, {5, 0, "/c/gone.wav"}});
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2].text, "How do you want to locate the missing file?\nC:\\old\\kick.wav");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, FileDialogRequest::kFolder);
    // The done message returns with the search still running; it goes on in the frame's idle
    // calls. Until it ends, the lock window is the modal view.
    ASSERT_TRUE(frame->getMissingSampleLocator().isSearching());
    EXPECT_EQ(frame->getModalView(), frame->getMissingSampleLocator().getLockWindow());

    finishSearch();
    EXPECT_FALSE(frame->getMissingSampleLocator().isSearching());
    EXPECT_EQ(frame->getModalView(), nullptr);
    // Sorting keeps the check independent of the order in which the search came upon the files.
    std::sort(loads.begin(), loads.end());
    EXPECT_EQ(loads, (std::vector<std::string>{"0:0:" + (root / "deep" / "KICK.wav").string(),
                                               "3:1:" + (root / "snare.wav").string()}));
    // Only what was loaded left the list.
    ASSERT_EQ(frame->getMissingSampleLocator().getEntries().size(), 1u);
    EXPECT_EQ(frame->getMissingSampleLocator().getEntries()[0].path, "/c/gone.wav");
}

TEST_F(MainFrameTest, AFileThatDoesNotLoadStaysMissing) {
    testing_support::TempFolder temp;
    const std::filesystem::path folders(temp.path());
    std::filesystem::create_directories(folders / "f");
    std::ofstream(folders / "f" / "kick.wav") << "x";
    loaderWorks = false;
    answers = {kAnswerOk, kAnswerYes, kAnswerYes, kAnswerNo}; // No: the first file only
    choices = {(folders / "f").string()};
    // Two pads miss the same path. Although the answer covers the first file only, both entries
    // share that file, so both are tried.
    reportMissing({{0, 0, "/a/kick.wav"}, {1, 0, "/a/kick.wav"}});
    finishSearch();
    EXPECT_EQ(loads.size(), 2u); // both entries of that path were tried
    ASSERT_EQ(frame->getMissingSampleLocator().getEntries().size(), 2u);
    // The place where the file was found stays on the entry even though loading it failed.
    EXPECT_EQ(frame->getMissingSampleLocator().getEntries()[0].foundPath, (folders / "f" / "kick.wav").string());
}

TEST_F(MainFrameTest, SelectFileLoadsTheChoiceAndAsksForTheNextUntilCancel) {
    // OK, Yes, Select File, then for the second file Cancel.
    answers = {kAnswerOk, kAnswerYes, kAnswerNo, kAnswerCancel};
    choices = {"/chosen/kick.wav"};
    reportMissing({{2, 1, "/a/kick.wav"}, {4, 0, "/a/snare.wav"}});
    // Unlike the folder search, a chosen file is loaded within the done message, so no idle calls
    // are needed before this check.
    EXPECT_EQ(loads, (std::vector<std::string>{"2:1:/chosen/kick.wav"}));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].text, "How do you want to locate the missing file?\n/a/snare.wav");
    // The kick left the list when it loaded. Cancel at the second question leaves the snare in it.
    EXPECT_EQ(frame->getMissingSampleLocator().getEntries().size(), 1u);
}

TEST_F(MainFrameTest, ClosingTheWindowEndsARunningSearchWithoutFurtherBoxes) {
    testing_support::TempFolder temp;
    const std::filesystem::path folders(temp.path());
    // 300 folders with one subfolder each give the search 600 folders to visit, so that it is
    // still busy when the window closes. The isSearching assertion confirms this before the close
    // is tested.
    for (int i = 0; i < 300; ++i)
        std::filesystem::create_directories(folders / ("d" + std::to_string(i)) / "e");
    answers = {kAnswerOk, kAnswerYes, kAnswerYes, kAnswerYes};
    choices = {folders.string()};
    reportMissing({{0, 0, "/a/none.wav"}});
    ASSERT_TRUE(frame->getMissingSampleLocator().isSearching());
    const std::size_t shown = boxes.size();
    editor->close();
    EXPECT_EQ(boxes.size(), shown);
    // The frame went with the window. TearDown sees that the editor is closed and does not close
    // it again.
    frame = nullptr;
}

// One object plays both the system page and the page bar and merely records the calls. Starting an
// import only raises a counter, so no thread runs and the results can be checked at once.
class CRecordingImport : public IContentImportTarget, public IPageSelector {
public:
    void setImportFiles(const std::vector<std::string>& paths) override { files = paths; }
    void startImportThread() override { ++starts; }
    void selectPage(int32_t index) override { pages.push_back(index); }
    std::vector<std::string> files;
    int starts = 0;
    std::vector<int32_t> pages;
};

TEST_F(MainFrameTest, AContentPackageDropImportsEveryDroppedFileOnTheSystemPage) {
    CRecordingImport page;
    frame->setSystemPage(&page);
    frame->setPageBar(&page);
    CDropData data;
    data.hasFiles = true;
    // The package extension is in capitals, so this drop also shows that case does not matter. The
    // two samples behind it must be passed on along with the package.
    data.files = {"/downloads/Kit.DELIVERY", "/a/one.wav", "/a/two.wav"};
    auto* drag = new CDragContainer(&data);
    EXPECT_TRUE(frame->onDrop(drag, CPoint(600, 300)));
    drag->release();
    EXPECT_EQ(page.files, data.files);
    EXPECT_EQ(page.starts, 1);
    EXPECT_EQ(page.pages, (std::vector<int32_t>{kSystemPageIndex}));

    // Only the first file's extension decides.
    CDropData other;
    other.hasFiles = true;
    other.files = {"/a/one.wav", "/downloads/Kit.delivery"};
    drag = new CDragContainer(&other);
    frame->onDrop(drag, CPoint(600, 300));
    drag->release();
    // The count is still 1 from the first drop, so the package in second place started nothing.
    EXPECT_EQ(page.starts, 1);

    // A drag without data is refused.
    drag = new CDragContainer(nullptr);
    EXPECT_FALSE(frame->onDrop(drag, CPoint(600, 300)));
    drag->release();
    // `page` is a local that dies at the end of the test, while the frame lives until TearDown
    // closes the editor. Both pointers are therefore cleared first.
    frame->setSystemPage(nullptr);
    frame->setPageBar(nullptr);
}

TEST_F(MainFrameTest, MidiEventsReachTheMonitorThroughTheEditorsIdle) {
    CMidiMonitor* monitor = testing_support::childOf<CMidiMonitor>(frame);
    ASSERT_NE(monitor, nullptr);
    MidiEventRecord note;
    note.type = Nubra::kMidiNoteOn;
    note.note = 60;
    note.velocity = 1.0f;
    editor->onMidiEvent(&note, 0, 60, true); // the audio thread's call only queues it
    // The monitor must still be empty here: the event is waiting in the queue, and the editor's
    // idle passes it on.
    EXPECT_EQ(monitor->getText(), "");
    editor->idle();
    // Velocity 1.0 is shown on the MIDI scale as 127, and note 60 is named by the convention that
    // calls middle C C 3.
    EXPECT_EQ(monitor->getText(), "C 3 Velocity: 127");
}

} // namespace

namespace {

// Builds its own headless scope and instrument because the fixture class above does not choose
// this edition. Without that class there is no box recording and no TearDown, so the test closes
// the editor itself.
TEST(MainFrameSingleEdition, TheWindowHoldsTheTwoSampleContainersAndNoAllPadsButtons) {
    testing_support::CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made, Nubra::Edition::singleOutput};
    CJTV_SamplerEditor* editor = fixture.editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->open(nullptr));
    CFrame* frame = editor->getFrame();
    EXPECT_EQ(frame->getViewSize().getWidth(), 966);
    const std::vector<CLoopDisplayContainerSingle*> containers =
        testing_support::childrenOf<CLoopDisplayContainerSingle>(frame);
    const int globalButtons = int(testing_support::childrenOf<CPrevNextHandlerButton>(frame).size());
    ASSERT_EQ(containers.size(), 2u);
    // Both containers are 478 by 263. The first ends at 306 and the second starts at 308, which
    // leaves a gap of two pixels, and their right edge at 959 lies within the window's 966.
    EXPECT_EQ(containers[0]->getViewSize(), CRect(481, 43, 959, 306));
    EXPECT_EQ(containers[1]->getViewSize(), CRect(481, 308, 959, 571));
    EXPECT_EQ(globalButtons, 0);
    // Both layers are on screen at once in this edition, so each has its own preview renderer,
    // whereas the multi edition returns null for layer 0.
    EXPECT_NE(editor->getPreviewRenderer(0), nullptr);
    EXPECT_NE(editor->getPreviewRenderer(1), nullptr);
    frame->draw(nullptr);
    editor->close();
}

} // namespace
