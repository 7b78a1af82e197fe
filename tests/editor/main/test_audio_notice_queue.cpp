// SPDX-License-Identifier: GPL-3.0-or-later
// The audio side's hand-over to the editor: every kind of report posts the reader's interface
// notice from the audio thread, so the reader delivers at the next idle and an idle with nothing
// reported finds nothing to do; and the meter periods that are reported at all.
#include "editor/main/audio_notice_queue.h"

#include "framework/nubra/interface_notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;

// Counts its deliveries and takes what was reported, as the editor's delivery does.
class CountingReader : public Nubra::CInterfaceNotice {
public:
    CountingReader() { watch(); }
    ~CountingReader() override { unwatch(); }
    CAudioNoticeQueue queue{this};
    int deliveries = 0;
    int taken = 0;

protected:
    void deliverNotice() override {
        ++deliveries;
        taken += queue.takeTempoChange() ? 1 : 0;
        taken += queue.takeMetersDue() ? 1 : 0;
        MidiNotice midi;
        while (queue.takeMidi(midi))
            ++taken;
        ControllerNotice controller;
        while (queue.takeController(controller))
            ++taken;
        PreviewNotice preview;
        while (queue.takePreview(preview))
            ++taken;
    }
};

class AudioNoticeQueue : public ::testing::Test {
protected:
    void SetUp() override {
        Nubra::setInterfaceThread();
        // Nothing left over from earlier tests.
        Nubra::deliverInterfaceNotices();
    }
    static void onAudioThread(const std::function<void()>& work) {
        std::thread audio(work);
        audio.join();
    }
};

TEST_F(AudioNoticeQueue, EveryKindOfReportIsDeliveredAtTheNextIdleAndOnlyThen) {
    struct Case {
        const char* kind;
        std::function<void(CAudioNoticeQueue&)> post;
    };
    const Case cases[] = {
        {"tempo", [](CAudioNoticeQueue& q) { q.postTempoChange(); }},
        {"midi", [](CAudioNoticeQueue& q) { q.postMidi(MidiNotice{}); }},
        {"controller", [](CAudioNoticeQueue& q) { q.postController({7, 0.5f}); }},
        {"preview", [](CAudioNoticeQueue& q) { q.postPreview({true, 0.25f, 3}); }},
        {"meters", [](CAudioNoticeQueue& q) {
             q.postPeaks(0, 0.5f, 0.25f);
             q.postMetersDue();
         }},
    };
    for (const Case& c : cases) {
        CountingReader reader;
        Nubra::deliverInterfaceNotices();
        EXPECT_EQ(reader.deliveries, 0) << c.kind << ": nothing reported yet";
        onAudioThread([&] { c.post(reader.queue); });
        Nubra::deliverInterfaceNotices();
        EXPECT_EQ(reader.deliveries, 1) << c.kind;
        EXPECT_EQ(reader.taken, 1) << c.kind;
        // Idles with nothing reported since leave the reader alone.
        const uint64_t visits = Nubra::interfaceNoticeVisits();
        for (int i = 0; i < 5; ++i)
            Nubra::deliverInterfaceNotices();
        EXPECT_EQ(reader.deliveries, 1) << c.kind;
        EXPECT_EQ(Nubra::interfaceNoticeVisits(), visits) << c.kind;
    }
}

TEST_F(AudioNoticeQueue, ReportsPostedBetweenTwoIdlesAreTakenUpByOneDelivery) {
    CountingReader reader;
    onAudioThread([&] {
        for (int note = 0; note < 10; ++note)
            reader.queue.postMidi(MidiNotice{{}, false, 0, note, true});
        reader.queue.postTempoChange();
    });
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(reader.deliveries, 1);
    EXPECT_EQ(reader.taken, 11);
}

// Only where the preview stands now matters: however many reports came since the last idle, the
// reader finds the newest, once, so a preview that ended meanwhile is seen to have ended.
TEST_F(AudioNoticeQueue, TheReaderFindsThePreviewsNewestReportOnce) {
    struct Case {
        const char* what;
        int reports;
        PreviewNotice last;
    };
    const Case cases[] = {
        {"one report", 1, {true, 0.25f, 3}},
        {"a few", 3, {true, 0.5f, 7}},
        {"more than an idle's worth", 40, {true, 0.75f, 12}},
        {"a short sample played out", 40, {false, 0.0f, 0}},
        {"the end of the range", 5, {true, 1.0f, 1 << 30}},
    };
    for (const Case& c : cases) {
        CAudioNoticeQueue queue;
        onAudioThread([&] {
            for (int i = 1; i < c.reports; ++i)
                queue.postPreview({true, float(i) / float(c.reports + 1), 5});
            queue.postPreview(c.last);
        });
        PreviewNotice taken;
        ASSERT_TRUE(queue.takePreview(taken)) << c.what;
        EXPECT_EQ(taken.playing, c.last.playing) << c.what;
        EXPECT_NEAR(taken.position, c.last.position, 1e-6) << c.what;
        EXPECT_EQ(taken.previewId, c.last.previewId) << c.what;
        EXPECT_FALSE(queue.takePreview(taken)) << c.what << ": each report is found once";
    }
}

TEST(MeterFeed, ReportsEveryPeriodWhileSoundingThenAsManyAsTheMetersTakeToFallThenNone) {
    struct Case {
        const char* what;
        std::vector<bool> sounding;
        std::vector<bool> due;
    };
    const Case cases[] = {
        {"silence from the start", {false, false, false}, {false, false, false}},
        {"a sound and its fall", {true, false, false, false, false, false}, {true, true, true, true, false, false}},
        {"a sound again while falling", {true, false, false, true, false, false, false, false},
         {true, true, true, true, true, true, true, false}},
        {"sounding throughout", {true, true, true, true, true}, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        CMeterFeed feed(3);
        std::vector<bool> due;
        for (bool sounding : c.sounding)
            due.push_back(feed.due(sounding));
        EXPECT_EQ(due, c.due) << c.what;
    }
}

} // namespace
