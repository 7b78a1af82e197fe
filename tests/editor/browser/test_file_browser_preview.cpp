// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/file_browser_preview.h"

#include "content/filedb/file_item.h"
#include "content/store/sample_store.h"
#include "framework/core/registry.h"
#include "framework/nubra/interface_notice.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/browser/browser_content.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;
using BrowserTest::ContentFolder;
using BrowserTest::RealInstrument;

// The sample pointer carries one reference, taken in playPreviewSample and released in the host's
// destructor. Copies of this struct made in the tests take none, so they are good only while the
// host lives.
struct Played {
    ISample* sample;
    int32_t frames; // the sample's count when it was handed over
    int32_t length;
    bool loop;
    int32_t tag;
};

// The drum-pad controller's side: a sample store, a tempo, the auto-play switch and the player,
// which keeps what it is handed. getTempo can be held shut to keep a job running.
class PreviewHost : public IBrowserPreviewHost {
public:
    // Gives back the reference each entry of played holds. The fixture releases the panel before
    // this runs, so no worker can still be adding entries.
    ~PreviewHost() {
        for (Played& p : played)
            p.sample->release();
    }
    CSampleStore* getSampleStore() override { return &store; }
    // Counts the call and wakes waitUntilEntered before it blocks, so a test can know that a job
    // has arrived here while the gate is still shut. The wait drops the mutex, which lets open()
    // take it.
    float getTempo() override {
        std::unique_lock<std::mutex> hold(m_mutex);
        ++entered;
        m_changed.notify_all();
        m_changed.wait(hold, [&] { return !m_shut; });
        return tempo;
    }
    bool isAutoPlay() override { return autoPlay; }
    void playPreviewSample(ISample* sample, int32_t length, bool loop, int32_t tag) override {
        // The reference is taken before the entry is stored, so the samples can be compared after
        // the panel has moved on to another preview.
        sample->addRef();
        std::lock_guard<std::mutex> hold(m_mutex);
        played.push_back({sample, sample->getFrameCount(), length, loop, tag});
    }

    void shut() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_shut = true;
    }
    void open() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_shut = false;
        m_changed.notify_all();
    }
    // The count is the total since the host was made and is never reset, so a count already
    // reached returns at once.
    void waitUntilEntered(int count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [&] { return entered >= count; });
    }

    CSampleStore store;
    float tempo = 120.0f;
    bool autoPlay = true;
    // Workers append under the mutex, but the tests read without it. They must call waitForJobs,
    // or release the panel, before they look.
    std::vector<Played> played;
    int entered = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex, as are played and entered. Both shut() and open() change it under the
    // lock, so a worker about to wait cannot miss the wake-up.
    bool m_shut = false;
};

// Tests run side by side in processes of their own: each keeps its preferences to itself.
class PrivatePreferences {
    // Must stay above m_userRoot, whose initialiser builds its path from this folder. Destruction
    // runs the other way, so the environment setting goes before the folder does.
    testing_support::TempFolder m_temp;
    testing_support::ScopedEnvironment m_userRoot{kRegistryUserRootVariable, m_temp / "user"};
};

// Takes the menu index as text, because that is how the value is stored; readPreviewSeconds turns
// it into seconds, and text that is no number is a case of its own.
void setPreviewLength(const char* index) {
    writeRegistryString(preferencesKeyPath(), CFileBrowser_Preview::kPreviewLengthValue, index);
}

// Member order matters here: the panel's initialiser uses the host's address and calls
// cacheFolder(), which reads content, so both must be declared above it. The constructor body runs
// after all of them, so the panel already exists when the length is written, and tests may change
// the length between two previews of one panel.
class PreviewPanelTest : public testing::Test {
protected:
    PrivatePreferences preferences; // first, so the panel reads them too
    PreviewPanelTest() { setPreviewLength("2"); }
    ~PreviewPanelTest() override {
        // Released in the body, while host and content still exist, since the panel's workers call
        // the host. A test that closes the panel itself has to put another in its place.
        panel->release();
        setPreviewLength("2");
    }

    std::string cacheFolder() const { return content.path() + ".cache/"; }
    // previewPath only queues the request, so without the wait the checks that follow would race
    // with the worker.
    void previewAndWait(const std::string& path, int32_t tag = 7) {
        panel->previewPath(path, tag);
        panel->waitForJobs();
    }

    ContentFolder content;
    PreviewHost host;
    CFileBrowser_Preview* panel = new CFileBrowser_Preview(CRect(10, 800, 300, 813), &host, cacheFolder(), 16);
};

TEST(PreviewPanelRules, PreviewLengthIsTheMenuIndexPlusOne) {
    PrivatePreferences preferences;
    struct Case {
        const char* stored;
        int32_t seconds;
    };
    // The index is held to 0..5 before one is added: "-4" becomes 0 and gives 1, "9" becomes 5 and
    // gives 6. Text that is no number gives 3, the same as index 2.
    const Case cases[] = {{"0", 1}, {"2", 3}, {"4", 5}, {"5", 6}, {"x", 3}, {"-4", 1}, {"9", 6}};
    for (const Case& c : cases) {
        setPreviewLength(c.stored);
        EXPECT_EQ(CFileBrowser_Preview::readPreviewSeconds(), c.seconds) << c.stored;
    }
    setPreviewLength("2");
}

TEST(PreviewPanelRules, BanksAreRenderedOncePerIntegerTempoForABarAtMostFiveSeconds) {
    struct Case {
        float tempo;
        int32_t integer;
        int32_t bar;
    };
    // A bar is four beats at 44100 frames a second, so 10584000 / tempo: 120 gives 88200 and 119
    // gives 88941 after truncation. At 40 it would be 264600, which the cap of 5 * 44100 cuts to
    // 220500. Tempo 119.985 counts as 120 while 119.97 counts as 119, so the integer is not a
    // plain truncation. NaN, negative and sub-one tempos become 0, which takes the bar of 120.
    const Case cases[] = {
        {120.0f, 120, 88200}, {119.985f, 120, 88200}, {119.97f, 119, 88941},
        {40.0f, 40, 220500},  {0.5f, 0, 88200},       {std::numeric_limits<float>::quiet_NaN(), 0, 88200},
        {-10.0f, 0, 88200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileBrowser_Preview::integerTempo(c.tempo), c.integer) << c.tempo;
        EXPECT_EQ(CFileBrowser_Preview::barFrames(CFileBrowser_Preview::integerTempo(c.tempo)), c.bar) << c.tempo;
    }
}

TEST(PreviewPanelRules, LoudPreviewsAreScaledToTheirPeakQuietOnesAreLeft) {
    std::vector<float> left = {0.5f, 1.2f, -0.3f};
    std::vector<float> right = {0.1f, -1.5f, 0.2f};
    CFileBrowser_Preview::normalisePeak(left.data(), right.data(), 3);
    EXPECT_EQ(right[1], -1.0f);
    EXPECT_FLOAT_EQ(left[1], 1.2f / 1.5f);
    std::vector<float> quiet = {0.25f, -0.5f};
    std::vector<float> other = {0.0f, 0.75f};
    CFileBrowser_Preview::normalisePeak(quiet.data(), other.data(), 2);
    EXPECT_EQ(quiet, (std::vector<float>{0.25f, -0.5f}));
    EXPECT_EQ(other, (std::vector<float>{0.0f, 0.75f}));
}

// The fade covers the last 200 frames with g(i) = (1 + cos(pi * i / 200)) / 2. Frame 900 is i =
// 100 and gives 0.5; frame 999 is i = 199 and gives about 0.00006, so the end comes close to zero
// without reaching it.
TEST(PreviewPanelRules, TailFadesOnARaisedCosine) {
    std::vector<float> left(1000, 1.0f);
    std::vector<float> right(1000, -1.0f);
    CFileBrowser_Preview::fadeOutTail(left.data(), right.data(), 1000);
    EXPECT_EQ(left[799], 1.0f);
    EXPECT_EQ(left[800], 1.0f) << "g(0) = 1";
    EXPECT_NEAR(left[900], 0.5f, 1e-4f);
    EXPECT_NEAR(left[999], 0.00006f, 2e-5f);
    EXPECT_NEAR(right[999], -0.00006f, 2e-5f);
    std::vector<float> shortOne(400, 1.0f);
    CFileBrowser_Preview::fadeOutTail(shortOne.data(), shortOne.data(), 400);
    EXPECT_EQ(shortOne.back(), 1.0f) << "400 frames and fewer are left alone";
}

// Three seconds at the file's own 48000 Hz are 144000 frames, so the cut follows the file's rate
// and not 44100. The text and getLastLength still speak of the whole ten seconds.
TEST_F(PreviewPanelTest, SampleFileIsCutToThePreviewLengthAndDescribedWhole) {
    const std::vector<float> tenSeconds = BrowserTest::tone(480000, 440.0f, 0.5f, 48000.0f);
    const std::string kick = content.writeWav("Kick.WAV", tenSeconds, tenSeconds, 48000.0f);
    previewAndWait(kick, 12);
    ASSERT_EQ(host.played.size(), 1u);
    EXPECT_EQ(host.played[0].frames, 144000);
    EXPECT_EQ(host.played[0].length, 0);
    EXPECT_FALSE(host.played[0].loop);
    EXPECT_EQ(host.played[0].tag, 12);
    // Exact equality holds because the frames are handed over without resampling or scaling.
    EXPECT_EQ(host.played[0].sample->getData()[0][1000], tenSeconds[1000]);
    EXPECT_EQ(panel->getStatusText(), " Length:10.00sec  Samplerate:48.0kHz Bits:32  Channels:2");
    EXPECT_FLOAT_EQ(panel->getLastLength(), 10.0f);

    // Index 5 reads as 6, which for a sample file means no cut at all and not six seconds.
    setPreviewLength("5");
    previewAndWait(kick);
    ASSERT_EQ(host.played.size(), 2u);
    EXPECT_EQ(host.played[1].frames, 480000) << "full length";
}

// The copy starts with an empty text and takes over neither the last preview nor its tag. It
// belongs to the caller, who must release it, and its previews land in the same host list.
TEST_F(PreviewPanelTest, ACopyIsAFreshPanelOnTheSameHostAndCache) {
    const std::vector<float> sound = BrowserTest::tone(100, 440.0f, 0.5f);
    previewAndWait(content.writeWav("Rim.wav", sound, sound));
    CView* copy = panel->newCopy();
    ASSERT_NE(copy, nullptr);
    auto* twin = static_cast<CFileBrowser_Preview*>(copy);
    EXPECT_TRUE(twin->isTypeOf("CFileBrowser_Preview"));
    EXPECT_TRUE(twin->isTypeOf("CView"));
    EXPECT_EQ(twin->getCache().getFolder(), panel->getCache().getFolder());
    EXPECT_EQ(twin->getStatusText(), "");
    twin->previewPath(content.file("Rim.wav"), 9);
    twin->waitForJobs();
    ASSERT_EQ(host.played.size(), 2u);
    EXPECT_EQ(host.played[1].tag, 9);
    copy->release();
}

// Three ways to fail: an extension that is not previewed, a file that is not there, and a header
// cut short. Each must leave the text of the last good preview standing.
TEST_F(PreviewPanelTest, FilesThatCannotBePreviewedPlayNothingAndKeepTheText) {
    const std::vector<float> sound = BrowserTest::tone(100, 440.0f, 0.5f);
    previewAndWait(content.writeWav("Snare.wav", sound, sound));
    ASSERT_EQ(host.played.size(), 1u);
    const std::string shown = panel->getStatusText();
    previewAndWait(content.writeBytes("notes.txt", {1, 2, 3}));
    previewAndWait(content.file("Missing.wav"));
    previewAndWait(content.writeBytes("Broken.wav", {'R', 'I', 'F', 'F', 9}));
    EXPECT_EQ(host.played.size(), 1u);
    EXPECT_EQ(panel->getStatusText(), shown);
}

TEST_F(PreviewPanelTest, WithAutoPlayOffNothingIsHandedOverButTheTextIsShown) {
    host.autoPlay = false;
    const std::vector<float> sound = BrowserTest::tone(4410, 440.0f, 0.5f);
    previewAndWait(content.writeWav("Hat.wav", sound, sound));
    EXPECT_TRUE(host.played.empty());
    EXPECT_EQ(panel->getStatusText(), " Length:0.10sec  Samplerate:44.1kHz Bits:32  Channels:2");
}

TEST_F(PreviewPanelTest, PadPresetRendersAsThePadPlaysNoteSixty) {
    RealInstrument source;
    const std::vector<float> sound = BrowserTest::tone(30000, 330.0f, 0.4f);
    source.loadSample(0, content.writeWav("Tom.wav", sound, sound));
    previewAndWait(content.writeBytes("Kit.padpreset", source.padPreset(0)), 3);
    ASSERT_EQ(host.played.size(), 1u);
    const Played& preset = host.played[0];
    // Three seconds at 44100 Hz. Presets are rendered, so their rate is fixed, whereas a sample
    // file keeps its own.
    ASSERT_EQ(preset.frames, 132300);
    EXPECT_EQ(preset.sample->getSampleRate(), 44100.0f);
    EXPECT_EQ(preset.tag, 3);
    EXPECT_EQ(panel->getStatusText(), "Preset");

    MidiFileContent note;
    note.events.push_back({0, 0x90, 60, 127});
    const RenderedAudio reference = source.render(note, 132300);
    // Without this check two silent renders would match and the comparison below would prove
    // nothing.
    ASSERT_TRUE(reference.sounds(0));
    const float* left = preset.sample->getData()[0];
    const float* right = preset.sample->getData()[1];
    // Stops 200 frames early because the preview's tail has been faded there and the reference's
    // has not.
    for (int32_t i = 0; i < 132300 - 200; ++i) {
        ASSERT_NEAR(left[i], reference.left(0)[i], 1e-5f) << "frame " << i;
        ASSERT_NEAR(right[i], reference.right(0)[i], 1e-5f) << "frame " << i;
    }

    setPreviewLength("5");
    previewAndWait(content.file("Kit.padpreset"));
    ASSERT_EQ(host.played.size(), 2u);
    EXPECT_EQ(host.played[1].frames, 441000) << "ten seconds for full length";
}

// The refusal crosses threads in steps: the worker only leaves a notice, delivering the notices
// marks the panel dirty, and drawing the panel then posts the message to the editor. The checks
// follow that order, so moving work from one step to another shows up here.
TEST_F(PreviewPanelTest, PadPresetOfANewerVersionPostsTheMessageThroughTheRedrawAndPlaysNothing) {
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost pluginHost;
    testing_support::CTestPlugin plugin{&pluginHost};
    struct PostingEditor : testing_support::CTestEditor {
        using CTestEditor::CTestEditor;
        // Shows the pending message without showing it or clearing its flag, so it can be asked
        // before and after the draw.
        std::string posted() const { return m_messagePending ? m_messageText : ""; }
    } editor{&plugin, 400, 900};
    editor.open(nullptr);
    // Pays for the reference that removeView(panel, true) gives up at the end; the fixture's
    // destructor still releases its own.
    panel->remember();
    editor.getFrame()->addView(panel);

    RealInstrument source;
    previewAndWait(content.writeBytes("Future.padPreset", source.padPreset(0, "2.0.0")));
    EXPECT_TRUE(host.played.empty());
    EXPECT_EQ(panel->getStatusText(), "");
    EXPECT_EQ(editor.posted(), "") << "the worker leaves the editor alone";
    Nubra::deliverInterfaceNotices();
    EXPECT_TRUE(panel->isDirty()) << "its redraw reaches the view at the delivery";
    editor.getFrame()->draw(nullptr);
    EXPECT_NE(editor.posted().find("update at least to version 2.0.0"), std::string::npos) << editor.posted();
    EXPECT_FALSE(panel->isDirty());

    previewAndWait(content.writeBytes("Unversioned.padPreset", source.padPreset(0, nullptr)));
    EXPECT_TRUE(host.played.empty());
    // The panel has to leave the frame before the editor closes, as the fixture goes on using it.
    editor.getFrame()->removeView(panel, true);
    editor.close();
}

// Six pads with tones from 150 to 900 Hz are loaded, and the bank is written last so that its
// bytes include them all. Later changes to source do not reach this file; a test that makes them
// writes a bank of its own.
class BankPreviewPanelTest : public PreviewPanelTest {
protected:
    BankPreviewPanelTest() {
        for (int32_t pad = 0; pad < 6; ++pad) {
            const std::vector<float> sound = BrowserTest::tone(6000, 150.0f * static_cast<float>(pad + 1), 0.3f);
            source.loadSample(pad, content.writeWav("bank" + std::to_string(pad) + ".wav", sound, sound));
        }
        bank = content.writeBytes("Kit.CorvaneBank", source.bank());
    }

    // The file name depends on the bank's path and the integer tempo, so one bank has an entry for
    // each integer tempo it was previewed at.
    std::string entry(int32_t tempo) const { return cacheFolder() + CPreviewCache::entryName(bank, tempo); }

    RealInstrument source;
    std::string bank;
};

TEST_F(BankPreviewPanelTest, FirstPreviewRendersAndCachesTheNextReadsTheCache) {
    previewAndWait(bank, 5);
    ASSERT_EQ(host.played.size(), 1u);
    const Played rendered = host.played[0];
    EXPECT_EQ(rendered.frames, 88200) << "a run of notes: two seconds";
    EXPECT_EQ(rendered.length, 0);
    EXPECT_FALSE(rendered.loop);
    EXPECT_EQ(rendered.tag, 5);
    EXPECT_EQ(panel->getStatusText(), "Bank: Kit");
    ASSERT_TRUE(std::filesystem::exists(entry(120)));

    // The same bank at a tempo of the same integer part is read back, as 16-bit steps.
    host.tempo = 119.985f;
    previewAndWait(bank, 6);
    ASSERT_EQ(host.played.size(), 2u);
    const Played cached = host.played[1];
    ASSERT_EQ(cached.frames, 88200);
    EXPECT_NE(cached.sample, rendered.sample);
    float peak = 0.0f;
    for (int32_t i = 0; i < 88200; ++i) {
        const float x = rendered.sample->getData()[0][i];
        // Writing multiplies by 16837 and truncates towards zero, and reading divides by the same
        // number. A value of 0.1 becomes 1683.7, is stored as 1683 and comes back as about
        // 0.09996. The second preview is therefore close to the first but not equal to it.
        ASSERT_EQ(cached.sample->getData()[0][i],
                  static_cast<float>(static_cast<int16_t>(static_cast<int32_t>(x * 16837.0f))) / 16837.0f)
            << i;
        peak = std::max(peak, std::fabs(x));
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_FALSE(std::filesystem::exists(entry(119)));
}

// The switch holds back only the hand-over to the player. The render, its cache file and the text
// do not depend on it.
TEST_F(BankPreviewPanelTest, WithAutoPlayOffTheRenderIsStillCached) {
    host.autoPlay = false;
    previewAndWait(bank);
    EXPECT_TRUE(host.played.empty());
    EXPECT_TRUE(std::filesystem::exists(entry(120)));
    EXPECT_EQ(panel->getStatusText(), "Bank: Kit");
}

TEST_F(BankPreviewPanelTest, ADamagedCacheFileIsRenderedAgain) {
    previewAndWait(bank);
    const auto good = testing_support::readBytes(entry(120));
    // Keeps only the first 60 bytes. The entry still exists, so the cache has to notice that its
    // contents are short; the new render then replaces it with the same bytes as before.
    testing_support::writeBytes(entry(120), std::vector<uint8_t>(good.begin(), good.begin() + 60));
    previewAndWait(bank);
    ASSERT_EQ(host.played.size(), 2u);
    EXPECT_EQ(host.played[1].frames, 88200);
    EXPECT_EQ(testing_support::readBytes(entry(120)), good);
}

TEST_F(BankPreviewPanelTest, HeldNoteBanksLoopForThePreviewLength) {
    // Arpeggiators on channel 0 on the first pads: one held note, looped.
    for (int32_t pad = 0; pad < 5; ++pad) {
        source.instrument->getPad(pad)->setMidiChannel(0);
        source.parameter(pad, 171)->setValue(1.0f);
    }
    const std::string held = content.writeBytes("Held.CorvaneBank", source.bank());
    // A slow tempo makes the bar, 220500 frames, longer than the three-second preview, so the cut
    // at 132300 can be seen.
    host.tempo = 40.0f;
    previewAndWait(held);
    ASSERT_EQ(host.played.size(), 1u);
    EXPECT_TRUE(host.played[0].loop);
    EXPECT_EQ(host.played[0].length, 132300);
    EXPECT_EQ(host.played[0].frames, 132300) << "a 220,500-frame bar cut to three seconds";
}

TEST_F(BankPreviewPanelTest, OnlyTheNewestRequestIsPreviewedAfterABusyJob) {
    const std::vector<float> sound = BrowserTest::tone(500, 440.0f, 0.5f);
    const std::string first = content.writeWav("First.wav", sound, sound);
    const std::string second = content.writeWav("Second.wav", sound, sound);
    host.shut();
    panel->previewPath(bank, 1);
    // Needed before the next requests are made: a first request that had not started yet could
    // itself be replaced by a newer one, and tag 1 would never play.
    host.waitUntilEntered(1);
    // Both wait for the running job; the one that gets the panel first previews the newer.
    panel->previewPath(first, 2);
    panel->previewPath(second, 3);
    host.open();
    panel->waitForJobs();
    ASSERT_EQ(host.played.size(), 2u);
    EXPECT_EQ(host.played[0].tag, 1);
    EXPECT_EQ(host.played[1].tag, 3);
    EXPECT_EQ(host.played[1].sample->getPath().find("Second.wav") != std::string::npos, true);
}

// release() joins the worker, and the worker waits at the gate, so this thread cannot open it. A
// second thread does, and only once the cancel flag is set; opened sooner, the render could finish
// and be cached.
TEST_F(BankPreviewPanelTest, ClosingWithAPreviewPendingJoinsTheWorkersAndCachesNoPartialRender) {
    host.shut();
    panel->previewPath(bank, 1);
    host.waitUntilEntered(1);
    panel->previewPath(bank, 2); // pending behind the running job
    // The opener reads this copy because panel is set to null while that thread may still be
    // running.
    CFileBrowser_Preview* closing = panel;
    std::thread opener([&] {
        // The panel exists until its destructor has joined the job this gate holds.
        while (!closing->isPreviewCancelled())
            std::this_thread::yield();
        host.open();
    });
    panel->release();
    panel = nullptr;
    opener.join();
    EXPECT_TRUE(host.played.empty()) << "a closing panel hands nothing over";
    EXPECT_EQ(host.entered, 1) << "the pending request never ran";
    EXPECT_FALSE(std::filesystem::exists(entry(120)));
    // Gives the fixture's destructor a panel to release.
    panel = new CFileBrowser_Preview(CRect(0, 0, 1, 1), &host, cacheFolder(), 16);
}

} // namespace
