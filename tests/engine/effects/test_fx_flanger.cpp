// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_flanger.h"
#include "engine/effects/fx_tempo_sync.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using testing_support::render;
using testing_support::set;
using testing_support::Signal;

TEST(TempoSync, RatesAndPeriods) {
    struct Case {
        int32_t division;
        double bpm;
        double sampleRate;
        double hz;
    };
    const Case cases[] = {
        {4, 120.0, 44100.0, 0.5},              // one bar of 88,200 samples
        {0, 120.0, 44100.0, 44100.0 / 5512.0}, // 1/16, rounded down to whole samples
        {14, 120.0, 48000.0, 48000.0 / 144000.0},
        {24, 120.0, 48000.0, 48000.0 / 64000.0},
        {4, 0.0, 44100.0, 44100.0 / (240000.0 * 44.1)}, // a stopped host counts as 1 BPM
        {4, -30.0, 44100.0, 44100.0 / (240000.0 * 44.1)},
        {20, 1e9, 1000.0, 1000.0}, // shorter than a sample: one sample
        {99, 120.0, 44100.0, 44100.0 / (88200.0 * 32.0 * 2.0 / 3.0)},
    };
    // At 120 BPM a bar lasts 2 s. A dotted bar is 1.5 times as long (96000 to 144000 samples at 48
    // kHz) and a triplet bar two thirds (64000). Index 99 is held to the last division, 32 bars
    // triplet, and 5512 comes from 88200 / 16 = 5512.5 cut to whole samples.
    for (const Case& c : cases) {
        EXPECT_NEAR(syncRateHz(c.division, c.bpm, c.sampleRate), c.hz, 1e-9) << c.division << " " << c.bpm;
    }
    EXPECT_EQ(syncPeriodSamples(2, 120.0, 44100.0), 22050);
    EXPECT_EQ(syncPeriodSamples(14, 120.0, 44100.0), 88200) << "dotted and triplet use a bar";
    // Tempo 0 counts as 1 BPM, so a bar is 240 s, or 240 samples at a rate of 1 Hz, and a
    // sixteenth of it is 15. The next check holds the lower limit of one sample, which keeps the
    // period from becoming zero.
    EXPECT_EQ(syncPeriodSamples(0, 0.0, 1.0), 15);
    EXPECT_EQ(syncPeriodSamples(0, 1e12, 44100.0), 1);
}

TEST(TempoSync, NamesAndDegrees) {
    // The names come in three groups of ten, straight, dotted and triplet, each doubling from 1/16
    // to 32/1, so adding 10 or 20 to an index keeps the note length and changes its kind.
    SyncDivisionNames names;
    buildSyncDivisionNames(names);
    const std::pair<int32_t, const char*> expected[] = {{0, "1/16"},   {4, "1/1"},    {9, "32/1"},  {10, "1/16D"},
                                                        {19, "32/1D"}, {20, "1/16T"}, {24, "1/1T"}, {29, "32/1T"}};
    for (const auto& [index, name] : expected) {
        EXPECT_STREQ(names[index], name);
    }
    char text[32];
    CFXFlanger::formatSyncDivision(24.0f, text, sizeof(text), true);
    EXPECT_STREQ(text, "1/1T");
    CFXFlanger::formatSyncDivision(3.995f, text, sizeof(text), true);
    EXPECT_STREQ(text, "1/1") << "0.01 below an index still names it";
    // A value past the table takes the last name instead of reading beyond it.
    CFXFlanger::formatSyncDivision(40.0f, text, sizeof(text), true);
    EXPECT_STREQ(text, "32/1T");
    formatDegrees(45.0f, text, sizeof(text), true);
    EXPECT_STREQ(text, "45.0\xC2\xB0");
    formatDegrees(-12.34f, text, sizeof(text), false);
    EXPECT_STREQ(text, "-12.3");
    // Three bytes hold two characters and the terminator, so the text is cut but still ends
    // properly.
    formatDegrees(123.0f, text, 3, false);
    EXPECT_STREQ(text, "12") << "cut to the buffer";
    // Nothing to compare: a null buffer has to be accepted without being written to.
    formatDegrees(1.0f, nullptr, 8, true);
}

// The earlier layout's ids are moved to the loading pad and slot and four are renamed, so old
// chunks restore each value into the control that now holds its meaning.
TEST(FlangerIdConverter, LegacyTable) {
    struct Case {
        int32_t pad, slot;
        const char* stored;
        const char* converted;
    };
    const Case cases[] = {
        {0, 0, "#FX#kPad1FX0FlangerTime", "#FX#kPad1FX0FlangerTime"},
        {0, 0, "#FX#kPad1FX0FlangerFeedback", "#FX#kPad1FX0FlangerFeedback"},
        {0, 0, "#FX#kPad1FX0FlangerSpread", "#FX#kPad1FX0FlangerMIX!"},
        {0, 0, "#FX#kPad1FX0FlangerMIX", "#FX#kPad1FX0FlangerLFOSpeed!"},
        {0, 0, "#FX#kPad1FX0FlangerLFOSpeed", "#FX#kPad1FX0FlangerLFODepth!"},
        {0, 0, "#FX#kPad1FX0FlangerLFODepth", "#FX#kPad1FX0FlangerSpread!"},
        {0, 0, "#FX#kPad1FX0FlangerPhaseFB", "#FX#kPad1FX0FlangerPhaseFB"},
        {0, 0, "#FX#kPad1FX0FlangerPhaseOutput", "#FX#kPad1FX0FlangerPhaseOutput"},
        {0, 0, "#FX#kPad1FX0FlangerGain", "#FX#kPad1FX0FlangerGain"},
        {0, 0, "#FX#kPad1FX0FlangerSync", "#FX#kPad1FX0FlangerSync"},
        {0, 0, "#FX#kPad1FX0FlangerPhase", "#FX#kPad1FX0FlangerPhase"},
        {0, 0, "#FX#kPad1FX0FlangerLFOSpeedSnc", "#FX#kPad1FX0FlangerLFOSpeedSnc"},
        // Current ids only move.
        {0, 0, "#FX#kPad1FX0FlangerMIX!", "#FX#kPad1FX0FlangerMIX!"},
        {2, 5, "#FX#kPad7FX3FlangerLFODepth!", "#FX#kPad3FX5FlangerLFODepth!"},
        // Another pad and a two-digit slot, then renamed.
        {3, 7, "#FX#kPad1FX12FlangerMIX", "#FX#kPad4FX7FlangerLFOSpeed!"},
        {1, 2, "#FX#kPad%iFX%iFlangerSpread", "#FX#kPad2FX2FlangerMIX!"},
        // Not an effect id: left alone; no slot part: dropped.
        {0, 0, "FlangerTime", "FlangerTime"},
        {0, 0, "#FX#Mix", ""},
    };
    for (const Case& c : cases) {
        // The converter takes the slot first and the pad second, the reverse of the table's
        // columns. The pad counts from 0 here and from 1 in the id, so pad 3, slot 7 becomes
        // kPad4FX7. The four renames form a ring, and the trailing exclamation mark tells a new id
        // from an old one, so that a converted id is not renamed a second time.
        CFXFlanger::CFlangerFXPPIDConverter converter(c.slot, c.pad);
        EXPECT_EQ(converter.convert(c.stored), c.converted) << c.stored;
    }
}

TEST(Flanger, OldChunkRestoresIntoTheMovedControls) {
    // Plays the older version's part: only the two ids are replaced, so the chunk it writes
    // carries old names with known values.
    CFXFlanger writer;
    // The earlier layout's names on today's mix and spread.
    writer.getParameter(CFXFlanger::kMix)->setId("#FX#kPad1FX0FlangerSpread");
    writer.getParameter(CFXFlanger::kSpread)->setId("#FX#kPad1FX0FlangerLFODepth");
    set(writer, CFXFlanger::kMix, 0.8f);
    set(writer, CFXFlanger::kSpread, 0.3f);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    writer.getState(&data, &size);
    const std::vector<uint8_t> chunk(data, data + size);

    CFXFlanger reader;
    reader.setPadAndSlot(5, 4);
    reader.setState(chunk.data(), size);
    // The values arrive under another pad and slot, so both steps of the conversion, move and
    // rename, have to work for them to be found.
    EXPECT_FLOAT_EQ(reader.getParameter(CFXFlanger::kMix)->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(reader.getParameter(CFXFlanger::kSpread)->getValue(), 0.3f);
}

// A flanger at 48 kHz with its LFO slowed to a standstill.
class FlangerTest : public ::testing::Test {
protected:
    // At 0.0001 Hz one LFO cycle takes 10,000 s, so the delay stands still over the few thousand
    // samples of a test. A time of 2.5 gives 12.5 ms, as 10 ms are added to the parameter: 48 *
    // 12.5 = 600 samples, the kBase below.
    void SetUp() override {
        flanger.setSampleRate(kRate);
        set(flanger, CFXFlanger::kSpeed, 0.0001f);
        set(flanger, CFXFlanger::kTime, 2.5f);
    }
    // The impulse response of the flanger as it stands.
    Signal response(size_t n) {
        render(flanger, Signal(64));
        // Blocks of 41 do not divide the 600 samples of the delay, so the echoes fall inside
        // blocks instead of on their edges.
        return render(flanger, testing_support::impulse(n, 0), 41);
    }
    static constexpr float kRate = 48000.0f;
    static constexpr float kBase = 600.0f; // 12.5 ms
    CFXFlanger flanger;
};

TEST_F(FlangerTest, FixedDelayFeedbackSigns) {
    set(flanger, CFXFlanger::kDepth, 0.0f);
    set(flanger, CFXFlanger::kFeedback, 0.5f);
    set(flanger, CFXFlanger::kPhaseFeedback, 1.0f);
    const Signal out = response(2000);
    EXPECT_FLOAT_EQ(out.left[0], 1.0f) << "mix 0.5 keeps the dry signal whole";
    const size_t d = size_t(kBase);
    for (size_t k = 1; k <= 3; ++k) {
        const float height = std::pow(0.5f, float(k - 1));
        // With feedback 0.5 the echoes at 600, 1200 and 1800 are 1, 0.5 and 0.25 high. The
        // feedback phase switch flips the sign on the right at each pass, giving 1, -0.5 and 0.25
        // there.
        EXPECT_NEAR(out.left[k * d], height, 1e-5f) << k;
        EXPECT_NEAR(out.right[k * d], (k % 2 == 1 ? 1.0f : -1.0f) * height, 1e-5f) << k;
        EXPECT_NEAR(out.left[k * d + 1], 0.0f, 1e-6f);
    }
}

TEST_F(FlangerTest, PhaseOutputSubtractsTheWetSignal) {
    set(flanger, CFXFlanger::kDepth, 0.0f);
    set(flanger, CFXFlanger::kPhaseOutput, 1.0f);
    set(flanger, CFXFlanger::kGain, 0.5f);
    const Signal out = response(1000);
    EXPECT_FLOAT_EQ(out.left[0], 0.5f);
    // The gain of 0.5 scales dry and wet alike, and the output phase switch turns the wet part
    // negative on both sides, unlike the feedback switch.
    EXPECT_NEAR(out.left[size_t(kBase)], -0.5f, 1e-6f);
    EXPECT_NEAR(out.right[size_t(kBase)], -0.5f, 1e-6f);
}

// A quarter-cycle phase puts the standing LFO at a peak: the left delay is W (1 +- depth) and,
// with spread 1, the right one the mirror image; with spread 0 both are the same.
TEST_F(FlangerTest, SpreadMirrorsTheRightSweep) {
    for (const float spreadValue : {1.0f, 0.0f}) {
        set(flanger, CFXFlanger::kTime, 0.01f);
        set(flanger, CFXFlanger::kDepth, 0.96f);
        set(flanger, CFXFlanger::kSpread, spreadValue);
        set(flanger, CFXFlanger::kPhase, 90.0f);
        set(flanger, CFXFlanger::kMix, 1.0f);
        // Clears the delay lines and the LFO position left over from the previous spread, so the
        // second pass starts from the same state as the first. With mix at 1 the dry impulse is
        // gone and the loudest sample is the echo itself.
        flanger.reset();
        const Signal out = response(3000);
        const float w = kRate * 0.001f * 10.01f;
        const size_t leftAt = testing_support::loudestAt(out.left);
        const size_t rightAt = testing_support::loudestAt(out.right);
        // w is 48 * 10.01 = 480.48 samples, so the two ends of the sweep lie near 942 and 19.
        // Either may be on the left; the test fixes only how the right side relates to it.
        const float longest = w * 1.96f, shortest = w * 0.04f;
        const bool leftLong = std::fabs(float(leftAt) - longest) < 3.0f;
        EXPECT_TRUE(leftLong || std::fabs(float(leftAt) - shortest) < 3.0f) << leftAt;
        if (spreadValue == 1.0f) {
            EXPECT_NEAR(float(rightAt), leftLong ? shortest : longest, 3.0f);
        } else {
            EXPECT_EQ(rightAt, leftAt);
        }
    }
}

TEST_F(FlangerTest, SyncedRateFollowsTheHostTempo) {
    set(flanger, CFXFlanger::kSync, 1.0f);
    set(flanger, CFXFlanger::kSpeedSynced, 4.0f);
    FXTransport transport;
    transport.tempo = 120.0f;
    render(flanger, Signal(64), 64, transport);
    // Division 4 is one bar: 96000 samples at 120 BPM and 48 kHz, or 0.5 Hz.
    EXPECT_NEAR(flanger.getLfoRate(), 48000.0 / 96000.0, 1e-9);
    // A stopped host must not lead to a division by zero; the rate falls to that of 1 BPM and
    // stays above zero.
    transport.tempo = 0.0f;
    const Signal out = render(flanger, testing_support::sine(4000, 300.0, kRate), 64, transport);
    EXPECT_TRUE(testing_support::allFinite(out));
    EXPECT_GT(flanger.getLfoRate(), 0.0);
    EXPECT_TRUE(std::isfinite(flanger.getLfoRate()));
    set(flanger, CFXFlanger::kSync, 0.0f);
    // Read without rendering a block in between, so the rate has to follow the sync switch at
    // once.
    EXPECT_NEAR(flanger.getLfoRate(), 0.0001, 1e-9) << "back to the free rate";
}

TEST_F(FlangerTest, BypassPassesTheInput) {
    flanger.setBypass(true);
    const Signal in = testing_support::sine(3000, 200.0, kRate);
    const Signal out = render(flanger, in, 37);
    // Exact equality: bypass must not add even rounding, and 3000 samples in blocks of 37 also end
    // with a short block of 3.
    EXPECT_EQ(out.left, in.left);
    EXPECT_EQ(out.right, in.right);
}

} // namespace
