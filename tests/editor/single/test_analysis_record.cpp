// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis record between the audio thread, which only copies frames in, and the interface
// thread, which takes the newest whole window and analyses it.
#include "editor/single/analysis_record.h"

#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;

using test_signals::kPi;
using test_signals::kTwoPi;
constexpr int32_t kWindow = analysisRecord::kWindowLength;
constexpr int32_t kBins = analysisRecord::kBins;
constexpr int32_t kPoints = analysisRecord::kScopePoints;

// A stereo signal by frame index.
using Signal = std::function<void(int32_t frame, float& left, float& right)>;

// Frames [start, start + count) of a signal, fed in blocks of blockFrames.
void feed(analysisRecord& record, const Signal& signal, int32_t start, int32_t count, int32_t blockFrames) {
    const auto frames = static_cast<size_t>(blockFrames);
    std::vector<float> left(frames), right(frames);
    for (int32_t at = 0; at < count; at += blockFrames) {
        const int32_t n = std::min(blockFrames, count - at);
        for (int32_t i = 0; i < n; ++i)
            signal(start + at + i, left[size_t(i)], right[size_t(i)]);
        const float* block[2] = {left.data(), right.data()};
        feedAnalysisRecord(record, block, n);
    }
}

// A tone with a whole number of cycles in each window, so its window peaks in exactly one bin.
Signal binTone(int32_t bin, float leftGain, float rightGain) {
    return [=](int32_t frame, float& l, float& r) {
        const float s = float(std::sin(2.0 * kPi * bin * (frame % kWindow) / kWindow));
        l = leftGain * s;
        r = rightGain * s;
    };
}

// Window w of the signal is a tone in bin binOfWindow(w).
Signal tonePerWindow(const std::function<int32_t(int32_t)>& binOfWindow) {
    return [=](int32_t frame, float& l, float& r) { binTone(binOfWindow(frame / kWindow), 0.5f, 0.5f)(frame, l, r); };
}

std::unique_ptr<analysisRecord> freshRecord() {
    auto record = std::make_unique<analysisRecord>();
    resetAnalysisRecord(*record);
    return record;
}

int32_t loudestBin(const analysisRecord& record) {
    return int32_t(std::max_element(record.spectrumDb.begin(), record.spectrumDb.end()) - record.spectrumDb.begin());
}

// The analysis as it ran inside the feed on the audio thread before it moved: per frame the
// window's weight and the scope point, at each whole window the FFT and the dB of every bin.
class CPreviousAnalysis {
public:
    CPreviousAnalysis() {
        m_db.fill(analysisRecord::kFloorDb);
        m_buffer.fill(0.0f);
        m_x.fill(0.0f);
        m_y.fill(0.0f);
    }
    void feed(float l, float r) {
        const double phase = double(float(m_fill / 4095.0));
        const double w = 0.35875f - 0.48829f * std::cos(kTwoPi * phase) + 0.14128f * std::cos(2.0 * kTwoPi * phase) -
                         0.01168f * std::cos(3.0 * kTwoPi * phase);
        const float mid = (l + r) * 0.5f;
        m_buffer[size_t(m_fill)] = float(w * mid);
        m_x[size_t(m_scopeWrite)] = (r - l) * 0.5f;
        m_y[size_t(m_scopeWrite)] = mid;
        if (++m_fill == kWindow) {
            analyse();
            m_fill = 0;
        }
        if (++m_scopeWrite == kPoints)
            m_scopeWrite = 0;
    }
    float db(int32_t bin) const { return m_db[size_t(bin)]; }
    float x(int32_t point) const { return m_x[size_t(point)]; }
    float y(int32_t point) const { return m_y[size_t(point)]; }

private:
    void analyse() {
        float* v = m_buffer.data();
        fftRealInPlace(v, kWindow);
        for (int32_t j = 0; j < kBins; ++j) {
            const float re = v[j];
            const float im = j == 0 ? 0.0f : v[kWindow - j];
            const float m = std::sqrt(re * re + im * im);
            m_db[size_t(j)] = m > 1e-10f ? 20.0f * std::log10(m) : analysisRecord::kFloorDb;
        }
    }
    std::array<float, kWindow> m_buffer;
    std::array<float, kBins> m_db;
    std::array<float, kPoints> m_x;
    std::array<float, kPoints> m_y;
    int32_t m_fill = 0;
    int32_t m_scopeWrite = 0;
};

// The fault mended here: the feed ran the FFT and a log10 per bin on the audio thread. Now the
// feed leaves the spectrum alone however many windows it completes, and only the interface
// side's take makes it.
TEST(AnalysisRecord, TheFeedOnlyCopiesFramesAndTheSpectrumWaitsForTheInterfaceSide) {
    auto record = freshRecord();
    feed(*record, binTone(93, 1.0f, 0.6f), 0, 2 * kWindow, 512);

    for (int32_t bin = 0; bin < kBins; ++bin)
        ASSERT_EQ(record->spectrumDb[size_t(bin)], analysisRecord::kFloorDb) << bin;
    // The scope's ring is a plain copy of the frames, there at once.
    float l = 0.0f, r = 0.0f;
    binTone(93, 1.0f, 0.6f)(2 * kWindow - 1, l, r);
    EXPECT_EQ(scopeSide(*record, kPoints - 1), (r - l) * 0.5f);
    EXPECT_EQ(scopeMid(*record, kPoints - 1), (l + r) * 0.5f);

    ASSERT_TRUE(takeAnalysisRecord(*record));
    EXPECT_EQ(loudestBin(*record), 93);
    EXPECT_GT(record->spectrumDb[93], -20.0f);
    const std::array<float, kBins> made = record->spectrumDb;
    EXPECT_FALSE(takeAnalysisRecord(*record)) << "nothing new was fed";
    EXPECT_EQ(record->spectrumDb, made);
}

TEST(AnalysisRecord, TheTakenSpectrumAndScopeEqualTheAnalysisOnTheAudioThread) {
    struct Case {
        const char* what;
        Signal signal;
        int32_t frames;
        int32_t blockFrames;
    };
    const Case cases[] = {
        {"1 kHz sine, both channels, host blocks", binTone(93, 1.0f, 1.0f), 2 * kWindow, 512},
        {"a sweep in the left channel, odd blocks, a window and a half",
         [](int32_t i, float& l, float& r) {
             l = float(0.8 * std::sin(1e-5 * double(i) * i));
             r = 0.0f;
         },
         kWindow + kWindow / 2, 333},
        {"noise, different in each channel, frame by frame",
         [](int32_t i, float& l, float& r) {
             const uint32_t a = uint32_t(i) * 1664525u + 1013904223u;
             const uint32_t b = a * 22695477u + 1u;
             l = float(a >> 8) / float(1 << 24) - 0.5f;
             r = float(b >> 8) / float(1 << 24) - 0.5f;
         },
         3 * kWindow, 1},
        {"out of phase: no mid at all",
         [](int32_t i, float& l, float& r) {
             l = float(std::sin(0.01 * i));
             r = -l;
         },
         kWindow, 4096},
        {"a tone under the floor's magnitude", binTone(300, 1e-11f, 1e-11f), kWindow, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPreviousAnalysis previous;
        for (int32_t i = 0; i < c.frames; ++i) {
            float l = 0.0f, r = 0.0f;
            c.signal(i, l, r);
            previous.feed(l, r);
        }
        auto record = freshRecord();
        feed(*record, c.signal, 0, c.frames, c.blockFrames);
        ASSERT_TRUE(takeAnalysisRecord(*record));

        int32_t differentBins = 0;
        for (int32_t bin = 0; bin < kBins; ++bin)
            differentBins += record->spectrumDb[size_t(bin)] == previous.db(bin) ? 0 : 1;
        EXPECT_EQ(differentBins, 0);
        int32_t differentPoints = 0;
        for (int32_t point = 0; point < kPoints; ++point) {
            differentPoints += scopeSide(*record, point) == previous.x(point) ? 0 : 1;
            differentPoints += scopeMid(*record, point) == previous.y(point) ? 0 : 1;
        }
        EXPECT_EQ(differentPoints, 0);
    }
}

// An interface thread that falls behind costs windows, never a wait: the queue keeps the first
// windows it could hold, drops the rest, and the next window after a take shows again.
TEST(AnalysisRecord, AFullQueueDropsTheNewWindowsUntilTheInterfaceSideTakes) {
    constexpr int32_t kHeld = int32_t(analysisRecord::kWindowQueueCapacity) - 1;
    const auto binOfWindow = [](int32_t window) { return 40 + 16 * window; };
    const Signal signal = tonePerWindow(binOfWindow);
    auto record = freshRecord();
    feed(*record, signal, 0, (kHeld + 3) * kWindow, 512);
    ASSERT_TRUE(takeAnalysisRecord(*record));
    EXPECT_EQ(loudestBin(*record), binOfWindow(kHeld - 1)) << "the newest window the queue held";

    feed(*record, signal, (kHeld + 3) * kWindow, kWindow, 512);
    ASSERT_TRUE(takeAnalysisRecord(*record));
    EXPECT_EQ(loudestBin(*record), binOfWindow(kHeld + 3));
}

TEST(AnalysisRecord, FeedingAndTakingAllocateNothing) {
    auto record = freshRecord();
    std::vector<float> left(512, 0.25f), right(512, 0.5f);
    const float* block[2] = {left.data(), right.data()};
    testing_support::CAllocationCounter counter;
    // More windows than the queue holds, so the dropping path runs too.
    for (int32_t i = 0; i < 2 * int32_t(analysisRecord::kWindowQueueCapacity) * kWindow / 512; ++i)
        feedAnalysisRecord(*record, block, 512);
    EXPECT_TRUE(takeAnalysisRecord(*record));
    EXPECT_EQ(counter.count(), 0);
    EXPECT_GT(record->spectrumDb[0], analysisRecord::kFloorDb);
}

TEST(AnalysisRecord, ResetForgetsTheQueuedWindowsAndTheScope) {
    auto record = freshRecord();
    feed(*record, binTone(93, 1.0f, 0.0f), 0, 2 * kWindow + 100, 512);
    ASSERT_TRUE(takeAnalysisRecord(*record));
    feed(*record, binTone(93, 1.0f, 0.0f), 0, kWindow, 512);
    resetAnalysisRecord(*record);
    EXPECT_FALSE(takeAnalysisRecord(*record));
    for (int32_t bin = 0; bin < kBins; ++bin)
        ASSERT_EQ(record->spectrumDb[size_t(bin)], analysisRecord::kFloorDb) << bin;
    for (int32_t point = 0; point < kPoints; ++point)
        ASSERT_EQ(scopeSide(*record, point), 0.0f) << point;
    // A partial window from before the reset does not make a whole one with the next frames.
    feed(*record, binTone(200, 0.5f, 0.5f), 0, kWindow - 1, 512);
    EXPECT_FALSE(takeAnalysisRecord(*record));
    feed(*record, binTone(200, 0.5f, 0.5f), kWindow - 1, 1, 1);
    ASSERT_TRUE(takeAnalysisRecord(*record));
    EXPECT_EQ(loudestBin(*record), 200);
}

// An audio thread feeds blocks while the interface thread takes and reads the scope, as the
// views' timer does (run under ThreadSanitizer too). Every spectrum taken is that of one whole
// window as played, never of a window half overwritten.
TEST(AnalysisRecord, FeedingOnTheAudioThreadWhileTheInterfaceTakesIsSafe) {
    constexpr int32_t kKinds = 4;
    constexpr int32_t kWindows = 96;
    const auto binOfWindow = [](int32_t window) { return 50 + 70 * (window % kKinds); };
    const Signal signal = tonePerWindow(binOfWindow);
    std::vector<std::array<float, kBins>> expected;
    for (int32_t kind = 0; kind < kKinds; ++kind) {
        auto alone = freshRecord();
        feed(*alone, signal, kind * kWindow, kWindow, kWindow);
        ASSERT_TRUE(takeAnalysisRecord(*alone));
        expected.push_back(alone->spectrumDb);
    }
    const auto isAWholeWindow = [&](const analysisRecord& record) {
        return std::find(expected.begin(), expected.end(), record.spectrumDb) != expected.end();
    };

    auto record = freshRecord();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        feed(*record, signal, 0, kWindows * kWindow, 512);
        done.store(true);
    });
    int32_t takes = 0, torn = 0;
    float scopeSum = 0.0f;
    while (!done.load()) {
        if (takeAnalysisRecord(*record)) {
            ++takes;
            torn += isAWholeWindow(*record) ? 0 : 1;
        }
        for (int32_t point = 0; point < kPoints; point += 64)
            scopeSum += std::fabs(scopeMid(*record, point)) + std::fabs(scopeSide(*record, point));
        std::this_thread::yield();
    }
    audio.join();
    if (takeAnalysisRecord(*record)) {
        ++takes;
        torn += isAWholeWindow(*record) ? 0 : 1;
    }
    EXPECT_GE(takes, 1);
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(std::isfinite(scopeSum));
}

} // namespace
