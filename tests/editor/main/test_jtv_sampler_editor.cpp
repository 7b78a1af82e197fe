// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/jtv_sampler_editor.h"

#include "content/filedb/file_db.h"
#include "editor/displays/drum_pad.h"
#include "engine/modulation/pattern_default_presets.h"
#include "framework/core/registry.h"
#include "framework/nubra/audio_buses.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"
#include "gui/views/view.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/locale_scope.h"
#include "tests/support/sine_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;
using EditorTest::RecordingKeys;
using EditorTest::RecordingTile;
using FileDB::CFileDB;

// Every call the editor makes on the window's views, as texts, in order.
struct ViewLog {
    std::vector<std::string> calls;
};

// One object stands in for all the window's views, so calls made through different interfaces land
// in one log and their order can be compared. The slim flag is the sole state it answers from.
class RecordingViews : public IPadScrollView,
                       public IMidiMonitorView,
                       public IMidiLearnView,
                       public IFileBrowserView,
                       public IArpTGPageView,
                       public CControlListener {
public:
    explicit RecordingViews(ViewLog& log) : log(log) {}
    void layoutPads(int32_t pad) override { log.calls.push_back("layout:" + std::to_string(pad)); }
    bool isSlimMode() const override { return slim; }
    void setSlimMode(bool on) override {
        slim = on;
        log.calls.push_back(std::string("slim:") + (on ? "1" : "0"));
    }
    void showCustomControls(bool show) override { log.calls.push_back(std::string("customs:") + (show ? "1" : "0")); }
    // The type is written in decimal, so a note on (0x90) for note 60 reads "monitor:144:60".
    void addMidiEvent(const MidiEventRecord& event) override {
        log.calls.push_back("monitor:" + std::to_string(event.type) + ":" + std::to_string(event.note));
    }
    // The controller's value is left out of the text; a test sees just which controller arrived.
    void onIncomingController(int32_t controller, float) override {
        log.calls.push_back("learn:" + std::to_string(controller));
    }
    // The position becomes a whole percentage, cut and not rounded: playing at 0.25 with id 9
    // reads "preview:1:25:9".
    void setPreviewPosition(bool playing, float position, int32_t id) override {
        log.calls.push_back("preview:" + std::to_string(playing) + ":" + std::to_string(int(position * 100)) + ":" +
                            std::to_string(id));
    }
    void locateFile(const char* path) override { log.calls.push_back(std::string("locate:") + path); }
    void onPresetChanged(PresetChangeCode kind, void*) override {
        log.calls.push_back("preset:" + std::to_string(int32_t(kind)));
    }
    void refreshPatternDisplays() override { log.calls.push_back("patterns"); }
    // The control is not recorded, so the tags that reach this handler all leave the same text.
    void valueChanged(CView*) override { log.calls.push_back("global"); }

    // Held by reference, so the log must be built before this object and outlive it.
    ViewLog& log;
    bool slim = false;
};

// A view in the frame that records the messages the frame passes on.
class MessageProbe : public CView {
public:
    MessageProbe(std::vector<std::string>* messages) : CView(CRect(0, 0, 10, 10)), messages(messages) {}
    // Copies the text, so the list stays valid after the sender's string is gone.
    int notify(CBaseObject*, const char* message) override {
        messages->push_back(message);
        return 0;
    }
    std::vector<std::string>* messages;
};

// Holds an instrument with its editor, and the recorders a test compares afterwards. The window is
// not opened by the constructor, because several tests need the editor closed or open it in their
// own way; openWithViews does it for the rest.
class SamplerEditorTest : public testing::Test {
protected:
    // The editor belongs to the instrument's fixture and is borrowed here, which is why the
    // fixture is declared before it.
    SamplerEditorTest() : editor(*fixture.editor()), views(log) {}
    ~SamplerEditorTest() override {
        // Closing makes the controller drop its references to the tiles, so the releases that
        // follow are the last ones.
        if (editor.isOpen())
            editor.close();
        for (RecordingTile* tile : tiles)
            tile->release();
    }

    // Opens the window headless with the recording views in it.
    void openWithViews() {
        // The frame exists once the window is open, and closing forgets the views set here, so
        // they are handed over anew after each opening.
        editor.open(nullptr);
        editor.getFrame()->addView(new MessageProbe(&frameMessages));
        editor.setPadScrollView(&views);
        editor.setMidiMonitor(&views);
        editor.setCustomisationOverlay(&views);
        editor.setFileBrowser(&views);
        editor.setArpTGPage(&views);
        editor.setGlobalPrevNextHandler(&views);
        CDrumPadController& controller = editor.getDrumPadController();
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
            // The reference from new stays with the test, and registering adds the controller's
            // own. A second opening in one test appends another set, so tiles[0] then still means
            // a tile of the first.
            tiles.push_back(new RecordingTile(pad));
            controller.registerPadView(pad, tiles.back(), nullptr);
        }
        controller.setMidiKeys(&keys);
        // Calls made while the views were being set up are dropped, so a test starts from an empty
        // log.
        log.calls.clear();
    }

    // What the audio thread reports while a block runs.
    void reportFromAudio() {
        MidiEventRecord noteOn;
        noteOn.type = Nubra::kMidiNoteOn;
        noteOn.note = 60;
        editor.timerTick(512, 44100.0f);
        editor.notifyBPMChanged();
        // The same note is reported without a record and then with one. Together they are expected
        // to leave a single key entry and a single monitor entry.
        editor.onMidiEvent(nullptr, 2, 60, true);
        editor.onMidiEvent(&noteOn, 2, 60, true);
        editor.onMidiController(74, 0.5f);
        editor.updatePreviewPosition(true, 0.25f, 9);
    }

    // Comes before the instrument and the editor, so no window code runs outside the headless
    // scope.
    testing_support::CHeadlessScope headless;
    InstrumentFixture fixture{InstrumentFixture::Editor::made};
    CJTV_SamplerEditor& editor;
    ViewLog log;
    RecordingViews views;
    RecordingKeys keys;
    std::vector<RecordingTile*> tiles;
    std::vector<std::string> frameMessages;
};

TEST_F(SamplerEditorTest, TheInstrumentMakesOneEditorAndHandsItToTheWrappers) {
    EXPECT_EQ(fixture.instrument->getEditor(), editor.getHostEditor());
    EXPECT_EQ(editor.getInstrument(), fixture.instrument.get());
    EXPECT_EQ(editor.getEditorRect().getWidth(), 1280);
    EXPECT_EQ(editor.getEditorRect().getHeight(), 912);
    // The pad is asked for through CEditorPadAccess by name; the controller must hand out the very
    // same object, not a copy.
    EXPECT_EQ(editor.getDrumPadController().getPad(3), fixture.instrument->CEditorPadAccess::getPad(3));
    EXPECT_STREQ(editor.getReadoutProperty()->getId(), "read");
    EXPECT_EQ(editor.getReadoutProperty()->getUnitCode(), 11);
    EXPECT_FALSE(editor.isOpen());
}

// Built without the class above, whose instrument is made in the default edition.
TEST(SamplerEditorSingleEdition, HasTheSmallerWindowOnePadAndTheSnapSwitches) {
    InstrumentFixture fixture{InstrumentFixture::Editor::made, Nubra::Edition::singleOutput};
    CJTV_SamplerEditor& editor = *fixture.editor();
    EXPECT_EQ(editor.getEditorRect().getWidth(), 966);
    EXPECT_EQ(editor.getEditorRect().getHeight(), 900);
    EXPECT_EQ(editor.getDrumPadController().getPadCount(), 1);
    ASSERT_NE(editor.getSnapAtZeroParameter(1), nullptr);
    EXPECT_STREQ(editor.getSnapAtZeroParameter(1)->getName(), "Snap at Zero");
    // With one pad there is a switch for index 1 and none for index 2, which must answer null and
    // not a neighbour's parameter.
    EXPECT_EQ(editor.getSnapAtZeroParameter(2), nullptr);
}

TEST_F(SamplerEditorTest, AudioNoticesWhileOpenTouchNoViewAndAllocateNothingUntilTheIdleDeliversThem) {
    openWithViews();
    {
        // The counter lives just for this block, so what the checks and the idle allocate is not
        // counted. An allocation on the audio thread could stall it.
        testing_support::CAllocationCounter allocations;
        reportFromAudio();
        EXPECT_EQ(allocations.count(), 0);
    }
    // Views belong to the window's thread, so the reports have to wait for the idle and none of
    // the recorders may have been reached yet.
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(keys.calls.empty());
    EXPECT_TRUE(frameMessages.empty());
    for (RecordingTile* tile : tiles)
        EXPECT_TRUE(tile->levels.empty());

    // The idle is the one place where the waiting notices turn into calls on views.
    editor.idle();
    // Meters of pads that are all silent are not reported (see the meter test below).
    EXPECT_EQ(log.calls, (std::vector<std::string>{"monitor:144:60", "learn:74", "preview:1:25:9"}));
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"on:2:60"}));
    EXPECT_EQ(frameMessages, (std::vector<std::string>{"notifyBPMChanged"}));
    for (RecordingTile* tile : tiles)
        EXPECT_TRUE(tile->levels.empty());

    log.calls.clear();
    editor.idle(); // each notice is delivered once
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(SamplerEditorTest, AudioNoticesWhileClosedAreDroppedAndNeverReachALaterWindow) {
    // The same reports as in the test above, but made before a window exists. If they were queued,
    // the first idle of the new window would show events from the past.
    reportFromAudio();
    openWithViews();
    editor.idle();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(keys.calls.empty());
    EXPECT_TRUE(frameMessages.empty());
}

TEST_F(SamplerEditorTest, ABlockOfTheRealInstrumentReachesTheViewsThroughTheIdle) {
    openWithViews();
    // ProcessData is given 16 outputs below, and the 32 buffers are their channels, two for each.
    std::array<std::vector<float>, 32> channels;
    std::array<float*, 32> pointers{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i].assign(512, 0.0f);
        pointers[i] = channels[i].data();
    }
    // The last argument is the number of frames. The 44 rendered here fit in the 512 allocated; a
    // larger count than the buffers hold would write past their end.
    ProcessData data(nullptr, 0, pointers.data(), 16, 44);
    data.tempo = 97.0f;
    std::vector<MidiEventRecord> events(1);
    // A note on for channel 0, note 64, velocity 100, which is why "on:0:64" and "monitor:144:64"
    // are expected.
    events[0].status = 0x90;
    events[0].data1 = 64;
    events[0].data2 = 100;
    // The events go in before the block that is to play them.
    fixture.instrument->parseMidiEvents(events);
    fixture.instrument->process(data);
    // Rendering has finished, yet nothing has reached the window; that is left to the idle.
    EXPECT_TRUE(frameMessages.empty());
    EXPECT_TRUE(keys.calls.empty());
    editor.idle();
    EXPECT_EQ(frameMessages, (std::vector<std::string>{"notifyBPMChanged"}));
    // Stops the test on an empty list, since front must not be called on one.
    ASSERT_FALSE(keys.calls.empty());
    EXPECT_EQ(keys.calls.front(), "on:0:64");
    EXPECT_EQ(log.calls.front(), "monitor:144:64");
}

// A host may run many blocks between two idles: a preview of a short sample that plays whole
// meanwhile reaches the browser as ended, not at the last place an idle's worth of reports showed.
TEST_F(SamplerEditorTest, APreviewThatEndsBetweenTwoIdlesReachesTheBrowserAsEnded) {
    openWithViews();
    constexpr int32_t kBlock = 256;
    constexpr int32_t kShortSample = 4410; // 0.1 s
    std::array<std::vector<float>, 32> channels;
    std::array<float*, 32> pointers{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i].assign(kBlock, 0.0f);
        pointers[i] = channels[i].data();
    }
    ISample* sample = testing_support::makeSineSample(kShortSample, 220.0);
    fixture.instrument->getPreviewPlayer().startPreview(sample, 0, false, 4, 44100.0f);
    // The test gives up its own reference while the preview has still to play.
    sample->release();
    // Every block of it and one more.
    for (int32_t played = 0; played <= kShortSample; played += kBlock) {
        ProcessData data(nullptr, 0, pointers.data(), 16, kBlock);
        fixture.instrument->process(data);
    }
    // A single idle after all the blocks, so the reports in between had no chance of being
    // delivered one by one.
    editor.idle();
    std::vector<std::string> previews;
    for (const std::string& call : log.calls)
        if (call.rfind("preview:", 0) == 0)
            previews.push_back(call);
    ASSERT_FALSE(previews.empty());
    // rfind with position 0 asks whether the text starts with the prefix. The last report must
    // carry the playing flag 0, while its position is left open.
    EXPECT_EQ(previews.back().rfind("preview:0:", 0), 0u) << previews.back();
}

TEST_F(SamplerEditorTest, MetersRefreshEvery25MillisecondsOfAudioWhileAPadSoundsAndStopOnceTheyHaveFallen) {
    openWithViews();
    // Pad 1 plays a loud constant of 0.2 s, then stays silent.
    testing_support::TempFolder folder;
    const std::string path = folder / "loud.wav";
    // 8820 frames are 0.2 s at 44100 Hz. The 12 blocks counted first take 6144 frames, so the pad
    // sounds throughout them.
    PadAreaTest::writeConstantWav(path, 16000, 8820);
    CDrumPadController& controller = editor.getDrumPadController();
    ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(0), 0, path));
    controller.setPadMidiMode(0, 1);
    std::vector<MidiEventRecord> events(1);
    events[0].status = 0x90;
    // The note is asked of the controller, so the event hits this pad whatever the kit's layout.
    events[0].data1 = uint8_t(controller.getPadDrumKitNote(0));
    events[0].data2 = 127;
    fixture.instrument->parseMidiEvents(events);
    EditorTest::Buses buses(512);
    // One block of 512 frames at 44100 Hz, then the idle: whether the meters were refreshed.
    const auto blockRefreshes = [&] {
        // The size is read after rendering and before the idle, so just what the idle delivers
        // counts as a refresh.
        buses.render(*fixture.instrument);
        const std::size_t before = tiles[0]->levels.size();
        editor.idle();
        return tiles[0]->levels.size() > before;
    };
    // While the pad sounds every third block refreshes: the countdown restarts at 1102 frames.
    for (int block = 0; block < 3; ++block)
        blockRefreshes();
    int refreshes = 0;
    for (int block = 0; block < 9; ++block)
        refreshes += blockRefreshes() ? 1 : 0;
    // 25 ms are 1102 whole frames. Two blocks give 1024 and three give 1536, so a refresh falls on
    // each third block and nine blocks hold three wherever the count stands.
    EXPECT_EQ(refreshes, 3);
    ASSERT_FALSE(tiles[0]->levels.empty());
    EXPECT_GT(tiles[0]->levels.back().first, 0.1f);
    // Then the sound ends, the meters are fed silence while they fall, and the refreshes stop.
    const int kOneSecond = 44100 / 512;
    int quiet = 0;
    // Ends after 172 blocks in a row without a refresh, two seconds of audio. The limit of 1720
    // blocks keeps a meter that never stops from hanging the test.
    for (int block = 0; block < 20 * kOneSecond && quiet < 2 * kOneSecond; ++block)
        quiet = blockRefreshes() ? 0 : quiet + 1;
    ASSERT_EQ(quiet, 2 * kOneSecond) << "the refreshes stop";
    const std::vector<std::pair<float, float>>& levels = tiles[0]->levels;
    std::size_t silent = 0;
    // Counts the silent pairs at the end of the list. The size is tested first, so the index
    // cannot wrap below zero when all of them are silent.
    while (silent < levels.size() && levels[levels.size() - 1 - silent] == std::make_pair(0.0f, 0.0f))
        ++silent;
    // The silence fed to the meters lasts their whole fall time, one report for each meter period,
    // and not one report more.
    EXPECT_EQ(silent, std::size_t(CJTV_SamplerEditor::kMeterFallMs / CJTV_SamplerEditor::kMeterPeriodMs));
}

// A pattern runs on while its pad is silent: an arpeggiator whose steps are all off, a trance gate
// on a key held after the pad's sound has ended. Its play position moves, and the pattern displays
// are refreshed with it long after the meters have fallen; once the key is let go they stop.
TEST_F(SamplerEditorTest, PatternDisplaysFollowAPatternThatRunsOnASilentPad) {
    struct Case {
        const char* name;
        bool arpeggiator; // else the trance gate
    };
    const Case cases[] = {{"an arpeggiator whose steps are all off", true},
                          {"a trance gate after the pad's sound has ended", false}};
    testing_support::TempFolder folder;
    const std::string path = folder / "short.wav";
    PadAreaTest::writeConstantWav(path, 16000, 8820); // 0.2 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case finds the window of the first still open and needs a fresh one for its
        // recorders.
        if (editor.isOpen())
            editor.close();
        openWithViews();
        CDrumPadController& controller = editor.getDrumPadController();
        ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(0), 0, path));
        // One of the two engines is switched on and the other off, so the position read later can
        // come from just the one under test.
        fixture.instrument->getParameters()
            .getPadParameter(0, PadParam::kArpState)
            ->setValue(c.arpeggiator ? 1.0f : 0.0f);
        fixture.instrument->getParameters()
            .getPadParameter(0, PadParam::kTGEnabled)
            ->setValue(c.arpeggiator ? 0.0f : 1.0f);
        CPatternArp* arp = controller.getPatternArp(0);
        CTranceGate* gate = controller.getTranceGate(0);
        ASSERT_NE(arp, nullptr);
        ASSERT_NE(gate, nullptr);
        if (c.arpeggiator)
            for (int32_t i = 0; i < CPatternArp::kStepCount; ++i)
                arp->setStep(i, ArpStep{i, 0});
        // Where the pattern is, as its display reads it.
        const auto where = [&] {
            // The gate's step and the phase within it make one growing number: step 3 at phase 0.5
            // reads 3.5. Movement inside a step is therefore seen too.
            return c.arpeggiator ? arp->getShownPlayPosition()
                                 : gate->getShownStep().step + double(gate->getShownStep().phase);
        };
        const auto key = [&](bool down) {
            std::vector<MidiEventRecord> events(1);
            // The channel fills the low four bits of the status byte: a note on for channel 2 is
            // 0x92 and its note off 0x82.
            events[0].status = uint8_t((down ? 0x90 : 0x80) | fixture.data().getPadMidiChannel(0));
            events[0].data1 = 60;
            events[0].data2 = down ? 100 : 0;
            fixture.instrument->parseMidiEvents(events);
        };
        // Blocks of 512 frames at 44100 Hz with the transport running, each followed by the idle:
        // whether the pattern displays were refreshed.
        EditorTest::Buses buses(512);
        // Carried from block to block, so that the transport moves on as it does in a running
        // host.
        double position = 0.0;
        const auto blockRefreshes = [&] {
            ProcessData data(nullptr, 0, buses.pointers.data(), 16, buses.frames);
            data.tempo = 120.0f;
            data.playing = true;
            data.samplePosition = position;
            fixture.instrument->process(data);
            position += buses.frames;
            // Cleared just before the idle, so a refresh from an earlier block is not counted
            // again.
            log.calls.clear();
            editor.idle();
            return std::count(log.calls.begin(), log.calls.end(), "patterns") > 0;
        };
        const int kOneSecond = 44100 / 512;
        key(true);
        // 516 blocks are about six seconds, far longer than the 0.2 s sample, so refreshes after
        // this cannot be put down to the pad's sound.
        for (int block = 0; block < 6 * kOneSecond; ++block)
            blockRefreshes();
        float peak = 0.0f;
        for (const std::vector<float>& channel : buses.channels)
            for (float v : channel)
                peak = std::max(peak, std::fabs(v));
        // The buffers hold the last block rendered, and the comparison with zero is exact: a faint
        // tail would also keep the meters going and spoil the case.
        ASSERT_EQ(peak, 0.0f) << "the pad is silent";
        const double before = where();
        int refreshes = 0;
        for (int block = 0; block < kOneSecond; ++block)
            refreshes += blockRefreshes() ? 1 : 0;
        ASSERT_GE(before, 0.0);
        ASSERT_NE(where(), before) << "the pattern runs";
        // More than 21 refreshes in 86 blocks. With one in three blocks there would be about 28,
        // which leaves room for uneven timing.
        EXPECT_GT(refreshes, kOneSecond / 4) << "the displays follow the pattern";
        key(false);
        int quiet = 0;
        // Wants 430 blocks in a row without a refresh, five seconds, and gives up after 1720. A
        // single late refresh sets the count back to zero.
        for (int block = 0; block < 20 * kOneSecond && quiet < 5 * kOneSecond; ++block)
            quiet = blockRefreshes() ? 0 : quiet + 1;
        EXPECT_EQ(quiet, 5 * kOneSecond) << "the refreshes stop once the pattern does";
    }
}

TEST_F(SamplerEditorTest, TheIdleWaitsWhileSomethingLoads) {
    openWithViews();
    // Reported before the loading starts, so the notice is already waiting when the idle is held
    // back.
    editor.notifyBPMChanged();
    editor.setLoading(true);
    editor.idle();
    EXPECT_TRUE(frameMessages.empty());
    editor.setLoading(false);
    editor.idle();
    // The notice was kept, not dropped, and arrives once when the loading is over.
    EXPECT_EQ(frameMessages.size(), 1u);
}

TEST_F(SamplerEditorTest, ClosingForgetsTheViewsAndReopeningEmptiesTheLastBankPath) {
    openWithViews();
    editor.setLastBankPath("/banks/live.CorvaneBank");
    EXPECT_STREQ(editor.getLastBankPath(), "/banks/live.CorvaneBank");
    EXPECT_STREQ(getLastBankPath(), "/banks/live.CorvaneBank"); // the preference too
    // One reference is the test's and one the controller's.
    EXPECT_EQ(tiles[0]->getNbReference(), 2);
    editor.close();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(tiles[0]->getNbReference(), 1); // the controller let the tiles go
    // The recorder itself is still alive, so a view pointer kept by the closed editor would show
    // up in the log.
    editor.relayoutPads();
    editor.onArpTGChanged(kTranceGatePresetChange, nullptr);
    EXPECT_TRUE(log.calls.empty());
    editor.open(nullptr);
    // The path set before the close is gone from the editor, although it had also been written to
    // the preferences.
    EXPECT_STREQ(editor.getLastBankPath(), "");
    EXPECT_TRUE(editor.areViewsBuilt());
}

TEST_F(SamplerEditorTest, TheFirstWindowMakesTheFileDatabasesAndLaterWindowsKeepThem) {
    // Making the editor alone does not create the databases; the first opening does.
    EXPECT_EQ(editor.getFileDatabases()[0], nullptr);
    editor.open(nullptr);
    // A copy of the four pointers, to be compared with those of the second window.
    const std::array<CFileDB*, 4> first = editor.getFileDatabases();
    for (CFileDB* database : first)
        ASSERT_NE(database, nullptr);
    // The order in the array is fixed: file system, library, favourites, tags.
    EXPECT_EQ(first[0]->getKind(), CFileDB::kKindFileSystem);
    EXPECT_EQ(first[1]->getKind(), CFileDB::kKindLibrary);
    EXPECT_EQ(first[2]->getKind(), CFileDB::kKindFavourites);
    EXPECT_EQ(first[3]->getKind(), CFileDB::kKindTags);
    EXPECT_EQ(first[0]->getSettingsFolder(), fixture.instrument->getSettingsFolder());
    editor.close();
    editor.open(nullptr);
    // Equal pointers mean the same objects, so closing the window neither destroyed nor rebuilt
    // them.
    EXPECT_EQ(editor.getFileDatabases(), first);
}

TEST_F(SamplerEditorTest, ControlTagsReachTheirTargetsAndOthersAreIgnored) {
    openWithViews();
    struct Case {
        int32_t tag;
        float value;
        const char* call;
    };
    // The three tags for all pads share one handler and leave the same text. The last tag is one
    // the editor does not know, and its null stands for no call.
    const Case cases[] = {
        {CJTV_SamplerEditor::kSlimTag, 1.0f, "slim:1"},      {CJTV_SamplerEditor::kSlimTag, 0.0f, "slim:0"},
        {CJTV_SamplerEditor::kRandomAllTag, 1.0f, "global"}, {CJTV_SamplerEditor::kPreviousAllTag, 1.0f, "global"},
        {CJTV_SamplerEditor::kNextAllTag, 1.0f, "global"},   {0x4F544852, 1.0f, nullptr}};
    for (const Case& c : cases) {
        log.calls.clear();
        // The control is in no frame; it carries a tag and a value and is passed to the editor
        // directly.
        testing_support::CProbeControl control(CRect(0, 0, 10, 10), nullptr, c.tag);
        control.setValue(c.value);
        editor.valueChanged(&control);
        // The whole log is compared, so a tag that reached a second target besides its own would
        // fail too.
        EXPECT_EQ(log.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.tag;
    }
}

TEST_F(SamplerEditorTest, TheDisplayCustomsSwitchShowsOrHidesTheCustomControls) {
    openWithViews();
    // Nothing calls the editor here: changing the parameter is enough to reach the view, once for
    // each change.
    fixture.instrument->getParameters().getCustomControlsVisible().setValue(1.0f);
    fixture.instrument->getParameters().getCustomControlsVisible().setValue(0.0f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"customs:1", "customs:0"}));
}

TEST_F(SamplerEditorTest, ReadingTheEditorStateLaysThePadsOutAndUpdatesTheSlimButton) {
    openWithViews();
    testing_support::CProbeControl slim(CRect(0, 0, 10, 10), nullptr, CJTV_SamplerEditor::kSlimTag);
    // The editor keeps a pointer to a control on this test's stack, so it is taken back at the
    // end, before the control goes and the window is closed.
    editor.setSlimButton(&slim);
    // Written to the field and not through setSlimMode, so the log stays empty and the button
    // still shows the old value.
    views.slim = true;
    // The instrument's own state is loaded back, which is enough to run the reading of the
    // editor's part.
    fixture.load(fixture.chunk());
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "layout:-1"), log.calls.end());
    EXPECT_FLOAT_EQ(slim.getValue(), 1.0f);
    EXPECT_NE(std::find(frameMessages.begin(), frameMessages.end(), "kNotifyRegisteredSettingsChanged"),
              frameMessages.end());
    editor.setSlimButton(nullptr);
}

// The selected pad travels with the editor's state: a project reopened in a fresh instance shows
// the pad that was selected, whether the state came before the window opened or while it was open.
TEST_F(SamplerEditorTest, TheSelectedPadComesBackWithTheEditorState) {
    // Opened without the recording views, so the tiles are the window's own.
    editor.open(nullptr);
    editor.getDrumPadController().selectPad(5);
    editor.getDrumPadController().setCurrentPage(4);
    editor.close();
    // Saved after the window has closed, so the selection has to outlive the views that showed it.
    const std::vector<uint8_t> saved = fixture.chunk();
    for (const bool loadWhileOpen : {false, true}) {
        SCOPED_TRACE(loadWhileOpen ? "loaded while open" : "loaded before the window opens");
        // A new instance for each pass, so nothing selected in the first can help the second.
        InstrumentFixture fresh{InstrumentFixture::Editor::made};
        CJTV_SamplerEditor& other = *fresh.editor();
        CDrumPadController& controller = other.getDrumPadController();
        if (loadWhileOpen)
            other.open(nullptr);
        fresh.load(saved);
        if (!loadWhileOpen)
            other.open(nullptr);
        EXPECT_EQ(controller.getCurrentPad(), 5);
        EXPECT_EQ(controller.getCurrentPage(), 4);
        // Pad 0 is checked as well, to catch a tile left marked beside the restored one.
        for (int32_t pad : {0, 5}) {
            auto* tile = dynamic_cast<CDrumPad*>(controller.getPadView(pad));
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->isSelected(), pad == 5) << pad;
        }
        other.close();
        // The bytes must match exactly: loading, showing and closing may not alter what the
        // project stores.
        EXPECT_EQ(fresh.chunk(), saved) << "and is stored again as it came";
    }
}

TEST_F(SamplerEditorTest, ArpTGNoticesAndRevealReachTheirViews) {
    openWithViews();
    editor.onArpTGChanged(kTranceGatePresetChange, nullptr);
    editor.onArpTGChanged(kArpPresetChange, nullptr);
    // A code that belongs to neither engine is dropped and leaves no third entry.
    editor.onArpTGChanged(PresetChangeCode(3), nullptr); // no such engine
    editor.revealSampleInBrowser(5, 0);                  // pad 5 has no sample: nothing
    // The codes are logged as numbers: 1 is the trance gate's preset change and 2 the
    // arpeggiator's.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"preset:1", "preset:2"}));
}

TEST_F(SamplerEditorTest, MissingSamplesAreListedFromTheInstrumentsMessages) {
    // The message is plain text taken apart by its field names: PAD gives the pad, SLOT the layer
    // and FILEPATH the path. No window is open, so the list is gathered without one.
    fixture.instrument->reportMessage(nullptr, "@MISSING_SAMPLE PAD:3 SLOT:1 FILEPATH:/gone/kick.wav");
    ASSERT_EQ(editor.getMissingSamples().size(), 1u);
    EXPECT_EQ(editor.getMissingSamples()[0].pad, 3);
    EXPECT_EQ(editor.getMissingSamples()[0].layer, 1);
    EXPECT_EQ(editor.getMissingSamples()[0].path, "/gone/kick.wav");
    EXPECT_TRUE(editor.getMissingSamples()[0].foundPath.empty());
}

// The host rectangle follows the stored GUI scale each time the host asks.
TEST_F(SamplerEditorTest, GetRectFollowsTheGuiScalePreference) {
    struct Case {
        const char* stored;
        double scale;
        double width;
        double height;
    };
    CRect* missing = nullptr; // nothing stored yet
    ASSERT_TRUE(editor.getRect(&missing));
    EXPECT_DOUBLE_EQ(editor.getScaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(missing->getWidth(), 1280);
    // "8" is held at 4 and "0.25" at 0.5, the two limits. A text that is no number ends at the
    // lower limit and not at 1. The sizes are 1280 by 912 times the scale: 1.5 gives 1920 by 1368.
    const Case cases[] = {{"8", 4.0, 5120, 3648}, {"0.25", 0.5, 640, 456}, {"1.5", 1.5, 1920, 1368},
                          {"abc", 0.5, 640, 456}, {"2", 2.0, 2560, 1824},  {"1.0", 1.0, 1280, 912}};
    for (const Case& c : cases) {
        // Written anew for each case while the same editor is kept, so a scale remembered from the
        // previous call would fail the next one.
        writeRegistryString(preferencesKeyPath(), "GuiScale", c.stored);
        CRect* rect = nullptr;
        ASSERT_TRUE(editor.getRect(&rect));
        EXPECT_DOUBLE_EQ(editor.getScaleFactor(), c.scale) << c.stored;
        EXPECT_DOUBLE_EQ(rect->getWidth(), c.width) << c.stored;
        EXPECT_DOUBLE_EQ(rect->getHeight(), c.height) << c.stored;
    }
}

// The scale is stored in one form whatever locale the host set ("1.50"), and one an older version
// stored under a comma locale ("1,50") opens at the same size: a zoom chosen in a German host
// opens at that zoom in any other.
TEST_F(SamplerEditorTest, TheGuiScaleReadsTheSameUnderAnyLocale) {
    struct Case {
        const char* stored;
        double scale;
    };
    // Each scale with both decimal signs; a reader that stopped at the comma would turn "1,50"
    // into 1 and "0,75" into 0.
    const Case cases[] = {{"1.50", 1.5}, {"1,50", 1.5}, {"0.75", 0.75}, {"0,75", 0.75}, {"2,00", 2.0}};
    // Runs the table under whichever locale is in force when it is called.
    const auto check = [&](const char* locale) {
        for (const Case& c : cases) {
            writeRegistryString(preferencesKeyPath(), "GuiScale", c.stored);
            CRect* rect = nullptr;
            ASSERT_TRUE(editor.getRect(&rect));
            EXPECT_DOUBLE_EQ(editor.getScaleFactor(), c.scale) << c.stored << " under " << locale;
            EXPECT_DOUBLE_EQ(rect->getWidth(), 1280 * c.scale) << c.stored << " under " << locale;
        }
    };
    check("the C locale");
    {
        // The locale holds until the end of this block, so it is gone again before the final
        // write.
        const testing_support::CGermanLocaleScope german;
        if (!german.active()) {
            // GTEST_SKIP leaves the test at once and the write at the end is then not reached, so
            // the scale is put back here.
            writeRegistryString(preferencesKeyPath(), "GuiScale", "1.0");
            GTEST_SKIP() << testing_support::kNoGermanLocale;
        }
        check("a German locale");
    }
    // The preference is stored outside the editor, so it is set back to 1.0 for whatever reads it
    // next.
    writeRegistryString(preferencesKeyPath(), "GuiScale", "1.0");
}

// A scale chosen while the window is open changes neither the open window's scale (its frame
// draws and maps the pointer with it) nor the size the host is told, until the next opening.
TEST_F(SamplerEditorTest, AnOpenWindowKeepsTheScaleItOpenedAt) {
    writeRegistryString(preferencesKeyPath(), "GuiScale", "1.5");
    CRect* rect = nullptr;
    // Asking for the rectangle is what takes in the stored scale, as a host does before it opens
    // the window.
    ASSERT_TRUE(editor.getRect(&rect));
    editor.open(nullptr);
    writeRegistryString(preferencesKeyPath(), "GuiScale", "2");
    // The host asks again with "2" already stored, and must still be told 1920 by 1368, the size
    // at 1.5.
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_DOUBLE_EQ(editor.getScaleFactor(), 1.5);
    EXPECT_DOUBLE_EQ(rect->getWidth(), 1920);
    EXPECT_DOUBLE_EQ(rect->getHeight(), 1368);
    editor.close();
    // With the window closed the new scale is taken in: 912 times 2 gives 1824.
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_DOUBLE_EQ(editor.getScaleFactor(), 2.0);
    EXPECT_DOUBLE_EQ(rect->getHeight(), 1824);
    writeRegistryString(preferencesKeyPath(), "GuiScale", "1.0");
}

TEST_F(SamplerEditorTest, TheLastUpdateCheckIsKeptInThePreferences) {
    // Nothing is stored yet, which reads as 0.
    EXPECT_EQ(editor.getLastUpdateCheck(), 0);
    editor.setLastUpdateCheck(1234);
    EXPECT_EQ(editor.getLastUpdateCheck(), 1234);
    // Read past the editor, to show that the value is in the preferences as decimal text and not
    // just in a member.
    char stored[32] = {};
    readRegistryString(preferencesKeyPath(), "LastUpdateCheck", stored, "");
    EXPECT_STREQ(stored, "1234");
}

TEST_F(SamplerEditorTest, NoticeKeysTranslateCaseSensitivelyAndUnknownKeysComeBackUnchanged) {
    struct Case {
        const char* key;
        const char* text;
    };
    // The last text holds a doubled percent sign and comes back just so; it becomes a single one
    // when used as a format.
    const Case cases[] = {
        {"NTC_UPDATE_AVAILABLE_H", "Update Available"},
        {"NTC_UPDATE_AVAILABLE_B", "Do you want to download the update-installer to your desktop?"},
        {"NTC_DOWNLOAD_COMPLETE_H", "Information"},
        {"NTC_DOWNLOAD_COMPLETE_B", "Download complete\nQuit your host-daw and install the update."},
        {"LIVE_RECEIVING_DATA", "%% Done."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(editor.translateNotice(c.key), c.text) << c.key;
    const char* lower = "ntc_update_available_h";
    // Compares the two pointers, not the letters: an unknown key returns the caller's own string,
    // which must therefore live as long as the result is used.
    EXPECT_EQ(editor.translateNotice(lower), lower);
}

// A frame that keeps the hint texts it was asked to show.
class HintFrame : public CFrame {
public:
    using CFrame::CFrame;
    // Keeps a copy of the text and does not call the base class, so nothing is shown.
    void displayHintText(const char* text) override { hints.push_back(text); }
    std::vector<std::string> hints;
};

// Makes the editor build a HintFrame, and lets a test read the inherited members that hold a
// pending message.
class HintEditor : public CJTV_SamplerEditor {
public:
    using CJTV_SamplerEditor::CJTV_SamplerEditor;
    // The new frame is passed on to the caller; the member just remembers it for the test and is
    // replaced if the window is opened again.
    CFrame* createFrame(const CRect& rect, void* parent, CTovikaneEditor* owner) override {
        frame = new HintFrame(rect, parent, owner);
        return frame;
    }
    // Null until the editor has made a frame, and not to be used once the window has closed.
    HintFrame* frame = nullptr;
    bool hasPendingMessage() const { return m_messagePending; }
    std::string pendingText() const { return m_messageText; }
};

TEST(SamplerEditorMessages, AnInstanceWithoutContentWarnsOnceThroughItsEditor) {
    testing_support::CHeadlessScope headless;
    InstrumentFixture fixture; // a machine with no content installed
    ASSERT_TRUE(fixture.instrument->isNoContentWarningPending());
    // Constructing the editor is what takes over the warning; no window is needed for it.
    HintEditor editor(fixture.instrument.get());
    EXPECT_TRUE(editor.hasPendingMessage());
    EXPECT_EQ(editor.pendingText(), CJTV_Sampler::kNoContentText);
    // The instrument's flag is cleared by the handover, which is what keeps the second editor
    // below from warning again.
    EXPECT_FALSE(fixture.instrument->isNoContentWarningPending());
    HintEditor second(fixture.instrument.get());
    EXPECT_FALSE(second.hasPendingMessage());
}

TEST(SamplerEditorUpdateNotices, DownloadProgressGoesToTheHintLineOfAnOpenWindow) {
    testing_support::CHeadlessScope headless;
    InstrumentFixture fixture;
    HintEditor editor(fixture.instrument.get());
    // Must do nothing at all: the list compared below has no entry for this call, so it was not
    // kept for later either.
    editor.showDownloadProgress(0.5f); // no window: nothing to show
    editor.open(nullptr);
    editor.showDownloadProgress(1.0f);
    editor.showDownloadProgress(0.5f);
    // The fraction is shown as a percentage with two decimals, 0.5 as "50.00%". A value lower than
    // the one before is shown as well. The list is read before the close, while the frame still
    // exists.
    EXPECT_EQ(editor.frame->hints, (std::vector<std::string>{"Download done 100.00%", "Download done 50.00%"}));
    editor.close();
}

} // namespace
