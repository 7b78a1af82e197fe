// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_equalizer.h"

#include "engine/effects/insert_fx_mod_target.h"
#include "tests/engine/effects/fx_test_doubles.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using test_signals::kPi;

// Evaluates the transfer function on the unit circle. The leading 1.0 in the denominator is the
// normalised a0, which the coefficients do not store, and the widening to double keeps the float
// rounding of the sums out of the measured decibels.
double magnitudeDb(const EqCoefficients& c, double frequency, double sampleRate) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h =
        (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2) / (1.0 + double(c.a1) * z1 + double(c.a2) * z2);
    return 20.0 * std::log10(std::abs(h));
}

// Band width 1/sqrt(2), where the shelves have no overshoot.
constexpr double kFlatQ = (0.70710678 - 0.1) / 4.0;

// Checks the designed coefficients alone, without running audio. The tolerances are tight at the
// band's own frequency, where the gain is exact by design, and wider far away, where the curve
// only approaches its limit.
TEST(EqualizerBandDesign, MagnitudeResponsePerBandType) {
    struct Point {
        double frequency;
        double expectedDb;
        double toleranceDb;
    };
    struct Case {
        const char* what;
        int32_t type;
        double frequency, q, gainDb;
        std::vector<Point> points;
    };
    const double sr = 48000.0;
    // With q at 0.2 the band width is 0.1 + 4 * 0.2 = 0.9, so both pass filters sit at about -0.92
    // dB at their corner instead of the -3 dB of a flat design.
    const double lowPassAtCorner = 20.0 * std::log10(0.9); // the band width acts as the filter's Q
    const Case cases[] = {
        {"peak boost", kEqPeak, 1000.0, 0.2, 15.0, {{1000.0, 15.0, 0.01}, {20.0, 0.0, 0.2}, {16000.0, 0.0, 0.2}}},
        {"peak cut", kEqPeak, 1000.0, 0.2, -15.0, {{1000.0, -15.0, 0.01}, {20.0, 0.0, 0.2}}},
        {"peak at 0 dB", kEqPeak, 4000.0, 0.5, 0.0, {{4000.0, 0.0, 1e-4}, {100.0, 0.0, 1e-4}}},
        {"low shelf", kEqLowShelf, 300.0, kFlatQ, 12.0, {{10.0, 12.0, 0.3}, {300.0, 6.0, 0.01}, {15000.0, 0.0, 0.3}}},
        {"high shelf",
         kEqHighShelf,
         3000.0,
         kFlatQ,
         -12.0,
         {{20000.0, -12.0, 0.5}, {3000.0, -6.0, 0.01}, {30.0, 0.0, 0.3}}},
        {"low-pass",
         kEqLowPass,
         1000.0,
         0.2,
         0.0,
         {{20.0, 0.0, 0.05}, {1000.0, lowPassAtCorner, 0.01}, {12000.0, -47.3, 1.0}}},
        {"high-pass",
         kEqHighPass,
         1000.0,
         0.2,
         0.0,
         {{20000.0, 0.0, 0.1}, {1000.0, lowPassAtCorner, 0.01}, {80.0, -44.0, 5.0}}},
        {"undefined type", 5, 1000.0, 0.2, 15.0, {{1000.0, 0.0, 1e-9}, {50.0, 0.0, 1e-9}}},
    };
    for (const Case& c : cases) {
        // Type 5 is asked for 15 dB and still has to give a flat response: an unknown type designs
        // a band that passes the signal, not a peak.
        const EqCoefficients coefficients = designEqBand(c.type, sr, c.frequency, c.q, c.gainDb);
        for (const Point& p : c.points) {
            EXPECT_NEAR(magnitudeDb(coefficients, p.frequency, sr), p.expectedDb, p.toleranceDb)
                << c.what << " at " << p.frequency << " Hz";
        }
    }
}

// The q parameter maps linearly to a band width of 0.1 + 4q, so it never reaches zero, which the
// design could not divide by. The design frequency is held between 5 Hz and 50 Hz below half the
// sample rate: 18000 Hz at a rate of 32000 Hz becomes 16000 - 50 = 15950.
TEST(EqualizerBandDesign, BandWidthAndFrequencyLimits) {
    EXPECT_FLOAT_EQ(eqQToBandwidth(0.2f), 0.9f);
    EXPECT_FLOAT_EQ(eqQToBandwidth(0.0f), 0.1f);
    EXPECT_FLOAT_EQ(eqQToBandwidth(1.0f), 4.1f);
    EXPECT_DOUBLE_EQ(eqDesignFrequency(18000.0, 32000.0), 15950.0);
    EXPECT_DOUBLE_EQ(eqDesignFrequency(1.0, 44100.0), 5.0);
    EXPECT_DOUBLE_EQ(eqDesignFrequency(1000.0, 44100.0), 1000.0);
}

// Gain in dB of a sine at that frequency through the equaliser, once it has settled.
double sineGainDb(CFXEqualizer& eq, double frequency, double sampleRate) {
    constexpr int32_t kBlock = 256;
    constexpr int32_t kBlocks = 64;
    testing_support::StereoBuffer in(kBlock);
    testing_support::StereoBuffer out(kBlock);
    double inEnergy = 0.0;
    double outEnergy = 0.0;
    // Counts on across the blocks, so the sine has no phase jump at a block edge that would add
    // energy at other frequencies.
    int64_t n = 0;
    for (int32_t b = 0; b < kBlocks; ++b) {
        for (int32_t i = 0; i < kBlock; ++i, ++n) {
            const float x = static_cast<float>(0.1 * std::sin(2.0 * kPi * frequency * double(n) / sampleRate));
            in.left[i] = in.right[i] = x;
        }
        eq.process(in.bus, out.bus, FXTransport{}, kBlock);
        // The first 32 blocks, 8192 samples, let the filters settle and are not measured; the
        // start-up transient would otherwise colour the result.
        if (b >= kBlocks / 2) {
            for (int32_t i = 0; i < kBlock; ++i) {
                inEnergy += double(in.left[i]) * in.left[i];
                outEnergy += double(out.left[i]) * out.left[i] + double(out.right[i]) * out.right[i];
            }
        }
    }
    // The input energy is summed over one channel and the output over two, hence the factor 2: an
    // untouched signal gives a ratio of 1 and 0 dB. Energies take 10 * log10, not 20.
    return 10.0 * std::log10(outEnergy / (2.0 * inEnergy));
}

// The equaliser starts with its default parameters in each test; the sample rate is set first
// because the filter design depends on it.
class EqualizerTest : public ::testing::Test {
protected:
    void SetUp() override { eq.setSampleRate(44100.0f); }
    // Bands lie one after another in the flat parameter list, five entries each. Band 2's enable
    // is 2 * 5 + 4 = 14, the index some tests below use directly.
    Nubra::ParameterProperty* parameter(int32_t band, int32_t k) {
        return eq.getParameter(band * CFXEQ_Band::kNumParameters + k);
    }
    bool enable(int32_t band) { return parameter(band, CFXEQ_Band::kEnable)->getValueBool(); }
    CFXEqualizer eq;
};

TEST_F(EqualizerTest, ParameterTable) {
    EXPECT_STREQ(eq.getTypeName(), "Equalizer");
    EXPECT_EQ(eq.getNumParameters(), 20);
    // The last two of each band's five parameters, the enable being the very last, are closed to
    // automation; the first three are open.
    const std::set<int32_t> fixed = {3, 4, 8, 9, 13, 14, 18, 19};
    for (int32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(eq.getParameter(i)->isAutomatable(), fixed.count(i) == 0) << i;
        EXPECT_EQ(eq.getParameter(i)->fourCharCode, i);
    }
    const float frequencies[] = {220.0f, 1000.0f, 4000.0f, 12000.0f};
    for (int32_t b = 0; b < 4; ++b) {
        EXPECT_FLOAT_EQ(parameter(b, CFXEQ_Band::kFrequency)->getValue(), frequencies[b]);
        EXPECT_FLOAT_EQ(parameter(b, CFXEQ_Band::kFrequency)->getDefault(), frequencies[b]);
        EXPECT_FLOAT_EQ(parameter(b, CFXEQ_Band::kGain)->getValue(), 0.0f);
        EXPECT_FLOAT_EQ(parameter(b, CFXEQ_Band::kQ)->getValue(), 0.2f);
    }
    // The pad is passed from 0 and printed from 1, the slot is printed as passed, and the band
    // number in ids and names also counts from 1: band index 1 is EQ2. Saved ids depend on this
    // spelling.
    eq.setPadAndSlot(3, 4);
    EXPECT_STREQ(parameter(1, CFXEQ_Band::kFrequency)->getId(), "#FX#kPad4FX4EQ2_Freq");
    EXPECT_STREQ(parameter(1, CFXEQ_Band::kFrequency)->getName(), "EQ2 Freq");
    EXPECT_STREQ(parameter(3, CFXEQ_Band::kEnable)->getId(), "#FX#kPad4FX4EQ4_Enable");
}

TEST_F(EqualizerTest, DefaultEqualizerPassesTheSignal) {
    testing_support::StereoBuffer in(512);
    testing_support::StereoBuffer out(512);
    for (int32_t i = 0; i < 512; ++i) {
        in.left[i] = std::sin(0.05f * float(i));
        in.right[i] = 0.5f * std::cos(0.31f * float(i));
    }
    // The gains are 0 dB by default, so unequal signals left and right must both come out as they
    // went in; a mix-up of the channels would show too.
    eq.process(in.bus, out.bus, FXTransport{}, 512);
    for (int32_t i = 0; i < 512; ++i) {
        // Rounding of the float recursion only: below -80 dB.
        ASSERT_NEAR(out.left[i], in.left[i], 1e-4f) << i;
        ASSERT_NEAR(out.right[i], in.right[i], 1e-4f) << i;
    }
}

TEST_F(EqualizerTest, PeakGainRaisesItsFrequency) {
    // Band 1 sits at 1000 Hz by default, so the test sine meets the peak exactly at its centre,
    // where the full gain applies.
    parameter(1, CFXEQ_Band::kGain)->setValue(15.0f);
    EXPECT_NEAR(sineGainDb(eq, 1000.0, 44100.0), 15.0, 0.1);
}

TEST_F(EqualizerTest, ModulationReachesTheBandOnTheAudioThread) {
    // A full positive push of band 2's gain lands at the top of its range.
    CInsertFXModTarget target(&eq, 6, parameter(1, CFXEQ_Band::kGain));
    target.set(1.0f, 0);
    // set() is followed by apply() before any audio runs. The modulated value then reaches the
    // filter design by its own way, so the user's stored gain can stay at 0 dB while the sound has
    // 15.
    target.apply();
    EXPECT_NEAR(sineGainDb(eq, 1000.0, 44100.0), 15.0, 0.1);
    EXPECT_FLOAT_EQ(parameter(1, CFXEQ_Band::kGain)->getValue(), 0.0f) << "the parameter itself stays";
}

TEST_F(EqualizerTest, UndefinedBandTypePassesTheSignal) {
    // Gain and frequency are set so that a band falling back to some real filter type would be
    // heard at full strength at the measured 1000 Hz.
    parameter(0, CFXEQ_Band::kType)->setValue(5.0f);
    parameter(0, CFXEQ_Band::kGain)->setValue(15.0f);
    parameter(0, CFXEQ_Band::kFrequency)->setValue(1000.0f);
    EXPECT_NEAR(sineGainDb(eq, 1000.0, 44100.0), 0.0, 1e-4);
}

TEST_F(EqualizerTest, BypassRestoresTheEnablesSavedWhenItBegan) {
    parameter(1, CFXEQ_Band::kEnable)->setValue(0.0f);
    // Going into bypass saves the four enables, here on, off, on, on, and then switches them all
    // off, so the bands' own switches are what carries the bypass.
    eq.setBypass(true);
    EXPECT_TRUE(eq.isBypassed());
    for (int32_t b = 0; b < 4; ++b) {
        EXPECT_FALSE(enable(b)) << b;
    }
    parameter(0, CFXEQ_Band::kEnable)->setValue(1.0f);
    // The saved set comes back: band 1 stays off as the user had left it, which simply switching
    // all bands on again would get wrong.
    eq.setBypass(false);
    EXPECT_TRUE(enable(0));
    EXPECT_FALSE(enable(1));
    EXPECT_TRUE(enable(2));
    EXPECT_TRUE(enable(3));
}

TEST_F(EqualizerTest, RepeatedUnbypassKeepsTheUsersBandSwitches) {
    parameter(2, CFXEQ_Band::kEnable)->setValue(0.0f);
    // No bypass is active here, so there is nothing to restore. The call has to be a no-op, or it
    // would overwrite the user's switch with a saved set that was never taken.
    eq.setBypass(false);
    EXPECT_FALSE(enable(2));
}

// The bypass state also follows from the band switches: with all four off the equaliser reports
// bypass though setBypass was never called.
TEST_F(EqualizerTest, NoEnabledBandCountsAsBypassed) {
    for (int32_t b = 0; b < 4; ++b) {
        parameter(b, CFXEQ_Band::kEnable)->setValue(0.0f);
    }
    EXPECT_TRUE(eq.isBypassed());
}

TEST_F(EqualizerTest, StateKeepsTheUsersBandEnables) {
    parameter(2, CFXEQ_Band::kEnable)->setValue(0.0f);
    parameter(0, CFXEQ_Band::kGain)->setValue(-6.0f);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    eq.getState(&data, &size);
    // Copied at once, since the same pointer and size are filled again by the second getState
    // below.
    const std::vector<uint8_t> plain(data, data + size);

    // While bypassed the state holds the enables of before the bypass, not the forced ones.
    eq.setBypass(true);
    eq.getState(&data, &size);
    const std::vector<uint8_t> bypassed(data, data + size);
    EXPECT_FALSE(enable(0)) << "the forced enables are back after writing";

    // Both chunks have to load alike, which shows that saving during a bypass loses nothing.
    for (const auto* chunk : {&plain, &bypassed}) {
        CFXEqualizer other;
        other.setState(chunk->data(), static_cast<int32_t>(chunk->size()));
        // A host may switch bypass off right after loading; this must leave the loaded enables
        // alone. The indexes below are band 0's enable (4), band 2's enable (14) and band 0's gain
        // (1).
        other.setBypass(false);
        EXPECT_TRUE(other.getParameter(4)->getValueBool());
        EXPECT_FALSE(other.getParameter(14)->getValueBool());
        EXPECT_FLOAT_EQ(other.getParameter(1)->getValue(), -6.0f);
    }
}

TEST_F(EqualizerTest, TailEndsAfterTwiceTheSampleRateOfSilence) {
    // A low rate keeps the numbers small: the tail lasts 2 * 1000 = 2000 silent samples, so three
    // blocks of 500 leave it running at 1500 and the fourth ends it.
    eq.setSampleRate(1000.0f);
    EXPECT_TRUE(eq.hasTail());
    testing_support::StereoBuffer in(500);
    testing_support::StereoBuffer out(500);
    for (int i = 0; i < 3; ++i) {
        eq.process(in.bus, out.bus, FXTransport{}, 500);
    }
    EXPECT_TRUE(eq.hasTail());
    eq.process(in.bus, out.bus, FXTransport{}, 500);
    EXPECT_FALSE(eq.hasTail());
    // A single loud sample is enough to start the tail again, and clearTail then ends it without
    // waiting for the count.
    in.left[10] = 0.5f;
    eq.process(in.bus, out.bus, FXTransport{}, 500);
    EXPECT_TRUE(eq.hasTail());
    eq.clearTail();
    EXPECT_FALSE(eq.hasTail());
}

TEST_F(EqualizerTest, SpectrumIsHandedOverWithoutCallingTheEditor) {
    testing_support::StereoBuffer in(256, 0.25f);
    testing_support::StereoBuffer out(256);
    for (int32_t i = 0; i < 256; ++i) {
        in.right[i] = 0.75f;
    }
    // 2048 samples, twice the length of a frame, so a frame would be ready by now if the analysis
    // were running.
    for (int i = 0; i < 8; ++i) {
        eq.process(in.bus, out.bus, FXTransport{}, 256);
    }
    EXPECT_FALSE(eq.isSpectrumReady()) << "no analysis while the large editor is hidden";

    eq.setAnalysisEnabled(true);
    for (int i = 0; i < 3; ++i) {
        eq.process(in.bus, out.bus, FXTransport{}, 256);
    }
    // 3 * 256 + 255 = 1023 samples, one short of a frame; the single sample that follows completes
    // it. A frame therefore has to be gathered across blocks of any length.
    eq.process(in.bus, out.bus, FXTransport{}, 255);
    EXPECT_FALSE(eq.isSpectrumReady());
    eq.process(in.bus, out.bus, FXTransport{}, 1);
    ASSERT_TRUE(eq.isSpectrumReady());
    int32_t length = 0;
    const float* spectrum = eq.getAnalysisBuffer(&length);
    EXPECT_EQ(length, 1024);
    // The frame holds the mean of both channels: (0.25 + 0.75) / 2 = 0.5. First and last entry are
    // checked so that a frame shifted by one block would be noticed.
    EXPECT_NEAR(spectrum[0], 0.5f, 1e-5f);
    EXPECT_NEAR(spectrum[1023], 0.5f, 1e-5f);

    // Until the editor takes it, the published frame stays as it is.
    in.left.assign(256, -1.0f);
    in.right.assign(256, -1.0f);
    // Another 2048 samples go by without an acknowledgement. Writing them into the published frame
    // would change it under the editor while it reads.
    for (int i = 0; i < 8; ++i) {
        eq.process(in.bus, out.bus, FXTransport{}, 256);
    }
    EXPECT_NEAR(spectrum[0], 0.5f, 1e-5f);
    // Hands the frame back, and the next 4 * 256 = 1024 samples fill a new one. The pointer
    // fetched earlier is read again below, so the buffer has to keep its address from frame to
    // frame.
    eq.acknowledgeSpectrum();
    for (int i = 0; i < 4; ++i) {
        eq.process(in.bus, out.bus, FXTransport{}, 256);
    }
    ASSERT_TRUE(eq.isSpectrumReady());
    EXPECT_NEAR(spectrum[0], -1.0f, 1e-4f);
}

TEST_F(EqualizerTest, ProcessAllocatesNothing) {
    eq.setAnalysisEnabled(true);
    // A band off 0 dB makes the filters really work; together with the analysis this covers the
    // costlier path through process.
    parameter(0, CFXEQ_Band::kGain)->setValue(6.0f);
    testing_support::StereoBuffer in(512, 0.1f);
    testing_support::StereoBuffer out(512);
    // Created after the buffers and the parameter changes, whose allocations are allowed; what
    // follows is the audio thread's work alone.
    testing_support::CAllocationCounter counter;
    for (int i = 0; i < 8; ++i) {
        eq.process(in.bus, out.bus, FXTransport{}, 512);
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(EqualizerTest, EditsWhileProcessingNeverLeaveTheFiltersUnstable) {
    // The interface thread throws every band between its extremes while the audio thread
    // filters: the output stays finite.
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        for (int round = 0; !stop.load(); ++round) {
            for (int32_t b = 0; b < 4; ++b) {
                // Neighbouring bands stand at opposite extremes, and each flips on every round.
                // The four setters are separate calls, so process can also meet a half-changed
                // band, such as a new frequency with the old gain.
                const bool high = ((round + b) & 1) != 0;
                parameter(b, CFXEQ_Band::kFrequency)->setValue(high ? 18000.0f : 20.0f);
                parameter(b, CFXEQ_Band::kGain)->setValue(high ? 15.0f : -15.0f);
                parameter(b, CFXEQ_Band::kQ)->setValue(high ? 0.0f : 1.0f);
                parameter(b, CFXEQ_Band::kType)->setValue(float(round % 3));
            }
        }
    });
    testing_support::StereoBuffer in(64);
    testing_support::StereoBuffer out(64);
    // The result is collected and checked after the join. An ASSERT inside the loop would return
    // from the test with the thread still running, and destroying a joinable std::thread ends the
    // whole program.
    bool finite = true;
    for (int block = 0; block < 4000; ++block) {
        for (int32_t i = 0; i < 64; ++i) {
            in.left[i] = in.right[i] = ((i + block) % 7 == 0) ? 0.5f : -0.1f;
        }
        eq.process(in.bus, out.bus, FXTransport{}, 64);
        for (int32_t i = 0; i < 64; ++i) {
            finite = finite && std::isfinite(out.left[i]) && std::isfinite(out.right[i]);
        }
    }
    // The flag has to be raised before the join, or the editor loop would never end. The join in
    // turn has to come before the test returns, because the thread uses the fixture and the local
    // flag by reference.
    stop.store(true);
    editor.join();
    EXPECT_TRUE(finite);
}

TEST(EqualizerEditors, EditorsAreBorrowedAndReleasedWithTheEqualizer) {
    // Declared outside the inner block so that it outlives the equaliser, which keeps using what
    // the factory made until its destructor runs.
    testing_support::FakeEditorFactory factory;
    {
        CFXEqualizer eq;
        EXPECT_EQ(eq.getEditor(), nullptr) << "headless until an editor layer is given";
        eq.setEditorFactory(&factory);
        ASSERT_NE(factory.small, nullptr);
        ASSERT_NE(factory.large, nullptr);
        EXPECT_FALSE(factory.small->visible);
        EXPECT_FALSE(factory.large->visible);
        // Asking repeatedly must return the same editor and add no reference: the count checked
        // below is still 1, the equaliser's own. A caller therefore must not release what it gets
        // here.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(eq.getEditor(), factory.small);
        }
        EXPECT_EQ(eq.getLargeEditor(), factory.large);
        EXPECT_EQ(factory.small->references, 1);
        EXPECT_EQ(factory.large->references, 1);
        eq.openEditor(nullptr, nullptr);
        eq.closeEditor();
        EXPECT_EQ(factory.small->attaches, 1);
        EXPECT_EQ(factory.small->detaches, 1);

        const int marks = factory.small->dirtyMarks;
        // Parameter 9 is 1 * 5 + 4, the enable of band 1. The marks are compared with the count
        // taken just before, as opening the editor may already have caused some.
        eq.getParameter(9)->setValue(0.0f);
        EXPECT_EQ(factory.small->dirtyMarks, marks + 1) << "an enable change redraws the compact curve";
    }
    // Read once the inner block has destroyed the equaliser: its one reference to each editor has
    // been given back.
    EXPECT_EQ(factory.small->references, 0);
    EXPECT_EQ(factory.large->references, 0);
}

} // namespace

// A peak or shelf at 0 dB has to return the very same bits, not merely a close value, so the
// equaliser can leave such bands out. Low-pass and high-pass shape the signal whatever the gain
// says, so 0 dB does not make them transparent.
TEST_F(EqualizerTest, BandsAtZeroDecibelsPassTheSignalUntouched) {
    struct Case {
        const char* what;
        int32_t type;
        float gainDb;
        bool identity;
    };
    const Case cases[] = {
        {"peak at 0 dB", kEqPeak, 0.0f, true},
        {"low shelf at 0 dB", kEqLowShelf, 0.0f, true},
        {"high shelf at 0 dB", kEqHighShelf, 0.0f, true},
        {"peak at +0.5 dB", kEqPeak, 0.5f, false},
        {"low shelf at -3 dB", kEqLowShelf, -3.0f, false},
        {"low-pass", kEqLowPass, 0.0f, false},
        {"high-pass", kEqHighPass, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new equaliser per case, so no filter history from the previous one can reach the exact
        // comparison.
        CFXEqualizer local;
        local.setSampleRate(44100.0f);
        for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
            local.getParameter(b * CFXEQ_Band::kNumParameters + CFXEQ_Band::kType)->setValue(float(c.type));
            local.getParameter(b * CFXEQ_Band::kNumParameters + CFXEQ_Band::kGain)->setValue(c.gainDb);
            local.getParameter(b * CFXEQ_Band::kNumParameters + CFXEQ_Band::kEnable)->setValue(1.0f);
        }
        testing_support::StereoBuffer in(300);
        testing_support::StereoBuffer out(300);
        for (int32_t i = 0; i < 300; ++i) {
            in.left[i] = 0.5f * std::sin(0.05f * float(i));
            // At i = 0 the sine is zero and the sample is just 1e-30; elsewhere the addend
            // vanishes in rounding. The exact comparison thus also covers a sample far below
            // audibility, which must not be flushed to zero.
            in.right[i] = 0.3f * std::sin(0.31f * float(i)) + 1e-30f;
        }
        bool same = true;
        for (int32_t block = 0; block < 4; ++block) {
            local.process(in.bus, out.bus, FXTransport{}, 300);
            for (int32_t i = 0; i < 300; ++i) {
                // Differences are gathered over all four blocks rather than asserted one by one,
                // since the filtering cases are expected to differ somewhere.
                same = same && out.left[i] == in.left[i] && out.right[i] == in.right[i];
            }
        }
        EXPECT_EQ(same, c.identity);
        // What the equaliser says of itself has to agree with what was measured: a wrong yes would
        // let a caller skip a band that filters.
        EXPECT_EQ(local.isTransparent(), c.identity);
    }
}

TEST_F(EqualizerTest, InPlaceWithTheChainsSilenceFindingGivesWhatProcessGives) {
    // The chain's in-place path hands the equaliser its own look at the input instead of a count
    // over the output: samples and the tail must follow process exactly, through sound, long
    // silence (past the tail), a lone loud sample and a band moved off 0 dB mid-stream.
    struct Case {
        const char* what;
        float gainDb;  // of band 1 from the start
        bool bypass;
        bool noBands;
    };
    const Case cases[] = {
        {"flat", 0.0f, false, false},
        {"boosted", 6.0f, false, false},
        {"bypassed", 0.0f, true, false},
        {"no band enabled", 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFXEqualizer inPlace, reference;
        for (CFXEqualizer* e : {&inPlace, &reference}) {
            // At this rate the tail is 2000 samples. The silence from block 4 to 59 is 56 * 48 =
            // 2688 samples and outlasts it, while the one from block 61 to 99 is 39 * 48 = 1872
            // and does not, so both outcomes are compared.
            e->setSampleRate(1000.0f);
            e->getParameter(CFXEQ_Band::kGain)->setValue(c.gainDb);
            if (c.noBands) {
                for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
                    e->getParameter(b * CFXEQ_Band::kNumParameters + CFXEQ_Band::kEnable)->setValue(0.0f);
                }
            }
            if (c.bypass) {
                e->setBypass(true);
            }
        }
        testing_support::StereoBuffer in(48), bus(48), out(48);
        for (int32_t block = 0; block < 120; ++block) {
            const bool sounding = block < 4 || block == 60 || block >= 100;
            for (int32_t i = 0; i < 48; ++i) {
                const float v = sounding ? 0.4f * std::sin(0.09f * float(48 * block + i)) : 0.0f;
                in.left[i] = v;
                in.right[i] = 0.5f * v;
            }
            if (block == 60) {
                // One loud sample late in an otherwise silent block.
                std::fill(in.left.begin(), in.left.end(), 0.0f);
                std::fill(in.right.begin(), in.right.end(), 0.0f);
                // The sample stands at position 40 of 48, so a silence count has to take into
                // account where in the block the last loud sample was, not only that there was
                // one.
                in.left[40] = 0.25f;
            }
            // The gain moves in the middle of the second silence. In the flat case this is the
            // moment band 0 leaves 0 dB, and its effect is heard when the sine returns at block
            // 100.
            if (block == 80) {
                for (CFXEqualizer* e : {&inPlace, &reference})
                    e->getParameter(CFXEQ_Band::kGain)->setValue(c.gainDb + 3.0f);
            }
            bool loud = false;
            for (int32_t i = 0; i < 48; ++i) {
                // Taken from the input before processing, because the in-place call overwrites the
                // bus. A sample exactly at the limit still counts as silent.
                loud = loud || std::fabs(in.left[i]) > CInsertFX::kSilenceLimit ||
                       std::fabs(in.right[i]) > CInsertFX::kSilenceLimit;
            }
            bus.left = in.left;
            bus.right = in.right;
            inPlace.processInPlace(bus.bus, 48, loud);
            reference.process(in.bus, out.bus, FXTransport{}, 48);
            // Whole channels are compared for exact equality: the two paths must do the same
            // arithmetic, not just sound alike.
            ASSERT_EQ(bus.left, out.left) << "block " << block;
            ASSERT_EQ(bus.right, out.right) << "block " << block;
            ASSERT_EQ(inPlace.hasTail(), reference.hasTail()) << "block " << block;
        }
    }
}

TEST_F(EqualizerTest, ABandLeavingZeroDecibelsFiltersFromTheSignalItPassed) {
    // A band that passed the signal at 0 dB and then moves to +6 dB must go on as a band that
    // had been filtering all along would, once its own history has worn off: no click, no hole.
    CFXEqualizer moved, boosted;
    for (CFXEqualizer* e : {&moved, &boosted}) {
        e->setSampleRate(44100.0f);
        e->getParameter(CFXEQ_Band::kEnable)->setValue(1.0f);
        e->getParameter(CFXEQ_Band::kFrequency)->setValue(1000.0f);
    }
    boosted.getParameter(CFXEQ_Band::kGain)->setValue(6.0f);
    testing_support::StereoBuffer in(64);
    testing_support::StereoBuffer outMoved(64), outBoosted(64);
    float firstDifference = 0.0f;
    for (int32_t block = 0; block < 40; ++block) {
        for (int32_t i = 0; i < 64; ++i) {
            in.left[i] = in.right[i] = 0.4f * std::sin(0.02f * float(block * 64 + i));
        }
        // Changed before the block is processed, so sample 0 of block 10 is the first one filtered
        // with the new gain, and it is the one compared below. A filter starting from empty
        // history instead of the passed signal would jump here.
        if (block == 10) {
            moved.getParameter(CFXEQ_Band::kGain)->setValue(6.0f);
        }
        moved.process(in.bus, outMoved.bus, FXTransport{}, 64);
        boosted.process(in.bus, outBoosted.bus, FXTransport{}, 64);
        if (block == 10) {
            firstDifference = std::fabs(outMoved.left[0] - outBoosted.left[0]);
        }
    }
    // The switch itself steps by less than the boost does to this slow sine...
    EXPECT_LT(firstDifference, 0.05f);
    // ...and the two have met long before the end.
    for (int32_t i = 0; i < 64; ++i) {
        EXPECT_NEAR(outMoved.left[i], outBoosted.left[i], 1e-4f);
    }
}

TEST_F(EqualizerTest, BandsThrownBetweenExtremesStayBounded) {
    // Every design alone is stable, but switched between extremes block after block the
    // recursion can run away: the output must stay finite and within 80 dB of full scale.
    std::mt19937 random(1);
    testing_support::StereoBuffer in(64);
    testing_support::StereoBuffer out(64);
    float peak = 0.0f;
    bool finite = true;
    for (int block = 0; block < 40000; ++block) {
        for (int32_t b = 0; b < 4; ++b) {
            const bool high = (random() & 1) != 0;
            // The remainder 4 falls to the default and leaves the band as it is, so extremes are
            // held for a varying number of blocks and the filters can build up energy before the
            // next jump.
            switch (random() % 5) {
            case 0:
                parameter(b, CFXEQ_Band::kFrequency)->setValue(high ? 18000.0f : 20.0f);
                break;
            case 1:
                parameter(b, CFXEQ_Band::kGain)->setValue(high ? 15.0f : -15.0f);
                break;
            case 2:
                parameter(b, CFXEQ_Band::kQ)->setValue(high ? 0.0f : 1.0f);
                break;
            case 3:
                parameter(b, CFXEQ_Band::kType)->setValue(float(random() % 3));
                break;
            default:
                break;
            }
        }
        for (int32_t i = 0; i < 64; ++i) {
            in.left[i] = in.right[i] = ((i + block) % 7 == 0) ? 0.5f : -0.1f;
        }
        eq.process(in.bus, out.bus, FXTransport{}, 64);
        for (int32_t i = 0; i < 64; ++i) {
            finite = finite && std::isfinite(out.left[i]) && std::isfinite(out.right[i]);
            // std::max keeps the old peak when the new value is NaN, because the comparison is
            // false; the separate finite flag is what catches that case.
            peak = std::max(peak, std::fabs(out.left[i]));
        }
    }
    EXPECT_TRUE(finite);
    // 1e4 is 80 dB above 1.0. A finite output alone would not do, as a runaway recursion can reach
    // huge values long before it overflows.
    EXPECT_LT(peak, 1e4f);
}
