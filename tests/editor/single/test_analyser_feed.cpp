// SPDX-License-Identifier: GPL-3.0-or-later
// The single-output edition's analyser fed from the instrument's block processing: through the
// editor and the pad area into the tile's analysis record, which both analyser views draw from.
#include "editor/single/analysis_record.h"
#include "editor/single/fft_vector_scope.h"
#include "tests/editor/displays/drum_pad_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::Buses;

constexpr int32_t kBlock = 512;
constexpr double kSineHz = 1000.0;
// 1000 * 4096 / 44100 = 92.9: the bin a 1 kHz sine peaks in at 44.1 kHz.
constexpr int32_t kSineBin = 93;

// Mono 16-bit samples of a 1 kHz sine at 44.1 kHz.
std::vector<int16_t> sineFrames(int frames) {
    std::vector<int16_t> values(std::size_t(frames), 0);
    for (int i = 0; i < frames; ++i)
        values[std::size_t(i)] =
            int16_t(std::lround(16000.0 * std::sin(2.0 * test_signals::kPi * kSineHz * i / 44100.0)));
    return values;
}

int32_t loudestBin(const analysisRecord& record) {
    int32_t best = 1;
    for (int32_t bin = 1; bin < analysisRecord::kBins; ++bin) {
        if (record.spectrumDb[std::size_t(bin)] > record.spectrumDb[std::size_t(best)])
            best = bin;
    }
    return best;
}

// What the views' next tick would show: the newest window the feed handed over, analysed.
int32_t takenLoudestBin(analysisRecord& record) {
    takeAnalysisRecord(record);
    return loudestBin(record);
}

class AnalyserFeedTest : public DrumPadTest::DrumPadFixture {
protected:
    AnalyserFeedTest() : DrumPadFixture(Nubra::Edition::singleOutput) {}

    // Loads a long sine into layer A and starts the pad's note.
    void playSine() {
        const std::string path = file("sine.wav");
        PadAreaTest::writeWav(path, sineFrames(88200));
        ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(0), 0, path));
        std::vector<MidiEventRecord> events(1);
        events[0].status = 0x90;
        events[0].data1 = uint8_t(controller.getPadDrumKitNote(0));
        events[0].data2 = 127;
        controller.setPadMidiMode(0, 1);
        fixture.instrument->parseMidiEvents(events);
    }
    // Enough blocks for two whole analysis windows.
    void renderWindows() {
        for (int32_t block = 0; block < 2 * analysisRecord::kWindowLength / kBlock; ++block)
            buses.render(*fixture.instrument);
    }
    analysisRecord* record() { return tiles.at(0)->getAnalysisRecord(); }

    Buses buses;
};

TEST_F(AnalyserFeedTest, ASinePlayedThroughThePadShowsItsBinAndItsScopePoints) {
    open();
    ASSERT_NE(record(), nullptr);
    CDrumPadFFT_VectorScope* large = tiles[0]->children().spectrum[0];
    CDrumPadFFT_VectorScope* small = tiles[0]->children().spectrum[1];
    ASSERT_EQ(small->getMode(), CDrumPadFFT_VectorScope::kSpectrumMode);
    for (int32_t bin : {0, kSineBin, 1000})
        EXPECT_EQ(record()->spectrumDb[std::size_t(bin)], analysisRecord::kFloorDb) << "reset with the tile";

    playSine();
    renderWindows();
    ASSERT_GT(*std::max_element(buses.channels[0].begin(), buses.channels[0].end()), 0.05f) << "the pad sounds";
    // The blocks only copied frames on the way in: the spectrum waits for the views' tick.
    EXPECT_EQ(record()->spectrumDb[kSineBin], analysisRecord::kFloorDb);

    // A mono pad puts every scope point on the mid axis, and the ring holds the last frames.
    float mostMid = 0.0f;
    for (int32_t i = 0; i < analysisRecord::kScopePoints; ++i) {
        ASSERT_NEAR(scopeSide(*record(), i), 0.0f, 1e-4f) << i;
        mostMid = std::max(mostMid, std::fabs(scopeMid(*record(), i)));
    }
    EXPECT_GT(mostMid, 0.05f);

    // The first view's tick analyses the newest window; both show it.
    large->onTimer(CDrumPadFFT_VectorScope::kTimerPeriodMs);
    small->onTimer(CDrumPadFFT_VectorScope::kTimerPeriodMs);
    const int32_t peak = loudestBin(*record());
    EXPECT_EQ(peak, kSineBin);
    const float peakDb = record()->spectrumDb[std::size_t(peak)];
    EXPECT_GT(peakDb, -40.0f);
    EXPECT_LT(record()->spectrumDb[1000], peakDb - 40.0f) << "far from the sine the spectrum is low";
    EXPECT_FLOAT_EQ(small->getSmoothDb(peak), peakDb);
    EXPECT_FLOAT_EQ(small->getPeakDb(peak), peakDb);
    EXPECT_FLOAT_EQ(large->getSmoothDb(peak), peakDb);
    for (int32_t i : {0, 700, 2046}) {
        EXPECT_FLOAT_EQ(float(large->getPoint(i).y), scopeMid(*record(), i)) << i;
        EXPECT_FLOAT_EQ(float(large->getPoint(i).x), scopeSide(*record(), i)) << i;
    }
}

TEST_F(AnalyserFeedTest, BlocksWithTheFeedAllocateNothing) {
    open();
    playSine();
    renderWindows();
    testing_support::CAllocationCounter counter;
    renderWindows();
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(AnalyserFeedTest, AReopenedWindowAnalysesAgainFromAFreshRecord) {
    open();
    playSine();
    renderWindows();
    editor.close();
    renderWindows();
    tiles.clear();
    open();
    EXPECT_EQ(record()->spectrumDb[kSineBin], analysisRecord::kFloorDb) << "the new tile resets its record";
    renderWindows();
    EXPECT_EQ(takenLoudestBin(*record()), kSineBin);
}

// The host closes and opens the window on its interface thread while its audio thread keeps
// rendering: the feed must never reach a record whose tile has gone (run under AddressSanitizer).
TEST_F(AnalyserFeedTest, ClosingAndOpeningTheWindowWhileBlocksRenderIsSafe) {
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        // Long blocks of a silent pad: each block reaches the feed at once and keeps it busy
        // queueing whole windows while the window goes.
        Buses own(4 * analysisRecord::kWindowLength);
        while (!stop.load()) {
            own.render(*fixture.instrument);
            blocks.fetch_add(1);
        }
    });
    // Each round lets a few blocks render into the open window before it closes again.
    for (int round = 0; round < 12; ++round) {
        editor.open(nullptr);
        EditorTest::awaitBlocks(blocks, 2);
        editor.idle();
        editor.close();
        EditorTest::awaitBlocks(blocks, 1);
    }
    stop.store(true);
    audio.join();

    // The editor still works after it all: a fresh window analyses the pad again.
    playSine();
    open();
    renderWindows();
    EXPECT_EQ(takenLoudestBin(*record()), kSineBin);
}

// A recording editor: what the instrument feeds the analyser with, copied at the moment of the
// call (before anything else is mixed into the bus).
class FeedRecordingEditor : public CJTV_SamplerEditor {
public:
    explicit FeedRecordingEditor(CJTV_Sampler* instrument) : CJTV_SamplerEditor(instrument) {}
    static IInstrumentEditor* create(CJTV_Sampler& instrument) { return new FeedRecordingEditor(&instrument); }

    // audio thread
    void feedAnalyser(const float* left, const float* right, int32_t frames) override {
        fed = true;
        fedLeft = left;
        fedFrames = frames;
        for (int32_t i = 0; i < std::min<int32_t>(frames, kBlock); ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        CJTV_SamplerEditor::feedAnalyser(left, right, frames);
    }

    bool fed = false;
    const float* fedLeft = nullptr;
    int32_t fedFrames = 0;
    float peak = 0.0f;
};

struct EditionCase {
    Nubra::Edition edition;
    bool feeds;
};

class AnalyserFeedEditionTest : public testing::TestWithParam<EditionCase> {
protected:
    AnalyserFeedEditionTest() {
        Nubra::setEdition(GetParam().edition);
        setInstrumentPadFactory(nullptr);
        setInstrumentEditorCreator(&FeedRecordingEditor::create);
        instrument = std::make_unique<CJTV_Sampler>(nullptr);
        setInstrumentEditorCreator(nullptr);
        instrument->setSampleRate(44100.0f);
        instrument->setBlockSize(kBlock);
    }
    ~AnalyserFeedEditionTest() override {
        instrument.reset();
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    FeedRecordingEditor& editor() { return *dynamic_cast<FeedRecordingEditor*>(instrument->getInstrumentEditor()); }

    EditorTest::TemporaryMachine machine;
    std::unique_ptr<CJTV_Sampler> instrument;
};

// Only the single edition feeds, with the first bus, and the browser's preview is not in it.
TEST_P(AnalyserFeedEditionTest, OnlyTheSingleEditionFeedsThePadOutputWithoutThePreview) {
    const std::string path = machine.temp / "preview.wav";
    PadAreaTest::writeConstantWav(path, 20000, 4000);
    ISample* sample = instrument->getSampleStore()->loadSample(path);
    ASSERT_NE(sample, nullptr);
    instrument->startPreview(sample, 0, false, 1);
    sample->release();

    Buses buses;
    buses.render(*instrument);
    buses.render(*instrument);
    const auto& bus = buses.channels[0];
    ASSERT_GT(*std::max_element(bus.begin(), bus.end()), 0.05f) << "the preview sounds in the first bus";
    EXPECT_EQ(editor().fed, GetParam().feeds);
    if (GetParam().feeds) {
        EXPECT_EQ(editor().fedLeft, buses.pointers[0]);
        EXPECT_EQ(editor().fedFrames, kBlock);
        EXPECT_EQ(editor().peak, 0.0f) << "the silent pad alone, before the preview was mixed in";
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, AnalyserFeedEditionTest,
                         testing::Values(EditionCase{Nubra::Edition::singleOutput, true},
                                         EditionCase{Nubra::Edition::multiOutput, false}),
                         [](const testing::TestParamInfo<EditionCase>& info) {
                             return info.param.feeds ? std::string("Single") : std::string("Multi");
                         });

} // namespace
