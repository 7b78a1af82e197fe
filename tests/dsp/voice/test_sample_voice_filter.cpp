// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/sample_voice_filter.h"

#include "dsp/core/float4.h"

#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using cd = std::complex<double>;
using test_signals::kPi;

// The z-domain responses of the filter's linear recurrences, with F the cut-off coefficient and
// Q the damping: the one-pole stage, and the low, high and (negated) band outputs of one
// state-variable stage.
struct Svf {
    cd low, high, band;
};
Svf svf(double F, double q, cd zi) {
    // At DC zi is 1 and u is 0, which leaves low = 1 and high = band = 0. The denominator is
    // smallest near the cut-off, where q alone limits the peak.
    const cd u = 1.0 - zi;
    const cd den = u * u + F * zi * (F + q * u);
    return {F * F * zi / den, u * u / den, -F * zi * u / den};
}

cd closedForm(int type, double F, double Q, cd z) {
    const cd zi = 1.0 / z;
    // This is the recurrence y[n] = y[n-1] + F * (x[n] - y[n-1]), whose first output for an
    // impulse is F itself.
    const cd l1 = F / (1.0 - (1.0 - F) * zi);
    const Svf a = svf(F, Q, zi);
    // The second stage of the steep high, band and notch forms has a fixed damping of 1, so
    // resonance acts through the first stage only.
    const Svf b = svf(F, 1.0, zi);
    // Type numbers run in threes: 0 to 2 low-pass, 3 to 5 high-pass, 6 to 8 band-pass, 9 to 11
    // notch. Within each three come the one-pole form, one state-variable stage, and two in
    // series.
    switch (type) {
    case 0:
        return l1;
    case 3:
        return 1.0 - l1;
    case 6:
        // The inner l1 works on the output delayed by one sample, hence the extra zi. At DC l1 is
        // 1 and the bracket is 0, so DC is blocked.
        return 2.0 * l1 * (1.0 - zi * l1);
    case 9:
        // Far below and far above the cut-off this is 1, since l1 is near 1 or near 0. In between
        // it only dips and has no true zero.
        return 1.0 - l1 * (1.0 - l1);
    case 1:
        return a.low;
    case 4:
        return a.high;
    case 7:
        return a.band;
    case 10:
        return a.low + a.high;
    case 2:
        // The low-pass form damps its second stage with 1.05, not with the 1 used by b.
        return svf(F, 1.05, zi).low * a.low;
    case 5:
        return b.high * a.high;
    case 8:
        // Both band outputs are negated, so the signs cancel in the product.
        return b.band * a.band;
    case 11:
        return (b.low + b.high) * (a.low + a.high);
    default:
        return 0.0;
    }
}

CSampleVoiceFilter makeFilter(int type, float cutoff, float resonance, float sampleRate = 44100.0f) {
    CSampleVoiceFilter f;
    f.setSampleRate(sampleRate);
    f.setType(type);
    f.setParameter(CSampleVoiceFilter::kCutoff, cutoff);
    f.setParameter(CSampleVoiceFilter::kResonance, resonance);
    // Parameters are only stored until this call turns them into the targets that process() works
    // towards. Without it the filter would run with its cut-off near zero.
    f.applyModulation(0);
    return f;
}

std::vector<float> run(CSampleVoiceFilter& f, std::vector<float> x) {
    // The null second entry makes this a mono run. The input is taken by value and filtered in
    // place, so the caller's vector stays as it was while the state in f carries on to the next
    // call.
    float* channels[2] = {x.data(), nullptr};
    f.process(channels, static_cast<int>(x.size()), 0);
    return x;
}

std::vector<float> impulseResponse(CSampleVoiceFilter& f, int length) {
    std::vector<float> x(length, 0.0f);
    x[0] = 1.0f;
    return run(f, x);
}

cd spectrumAt(const std::vector<float>& h, double omega) {
    cd sum = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) {
        // One point of the discrete-time Fourier transform. It equals the filter's response only
        // if h has practically died away by its last sample.
        sum += static_cast<double>(h[n]) * std::polar(1.0, -omega * static_cast<double>(n));
    }
    return sum;
}

// The impulse response of every type, at several cut-offs, resonances and sample rates, matches
// the closed-form response at DC, a low frequency, the cut-off, a quarter of the rate and Nyquist.
TEST(SampleVoiceFilter, MatchesTheClosedFormResponseOfEveryType) {
    const float cutoffs[] = {0.1f, 0.3f, 0.7f, 1.0f};
    const float resonances[] = {0.0f, 0.5f, 0.9f};
    const float rates[] = {44100.0f, 96000.0f};
    for (int type = 0; type < CSampleVoiceFilter::kTypeCount; ++type) {
        for (float w : cutoffs) {
            for (float r : resonances) {
                for (float rate : rates) {
                    CSampleVoiceFilter f = makeFilter(type, w, r, rate);
                    // 32768 samples are enough for the slowest case, cut-off 0.1 with resonance
                    // 0.9 at 96 kHz, to decay by a factor of more than a billion.
                    const std::vector<float> h = impulseResponse(f, 1 << 15);
                    // The cut-off is squared, scaled to the rate and limited to 1: 0.3 at 96 kHz
                    // gives 0.09 * 0.459 = 0.041. The 1e-12 comes after the limit and keeps F
                    // above zero.
                    const double F = std::min(1.0, w * w * 44100.0 / rate) + 1e-12;
                    // Resonance lowers the damping more at high cut-offs: with 0.9 it falls to
                    // 0.15 at cut-off 1, but only to 0.312 at 0.1.
                    const double Q = 1.05 - (0.2 * w + 0.8) * r;
                    // The undamped resonance lies where 2 * sin(omega / 2) = F, so F = 1 gives pi
                    // / 3, a sixth of the sample rate.
                    const double omegaCut = 2.0 * std::asin(std::min(1.0, F / 2.0));
                    for (double omega : {0.0, 0.01, omegaCut, kPi / 2.0, kPi}) {
                        const cd expected = closedForm(type, F, Q, std::polar(1.0, omega));
                        const cd measured = spectrumAt(h, omega);
                        // The tolerance grows with the response where it exceeds 1, as on a
                        // resonant peak, and stays absolute below that, where a relative one would
                        // be too strict near zeros.
                        ASSERT_NEAR(std::abs(measured - expected), 0.0, 2e-3 * std::max(1.0, std::abs(expected)))
                            << "type " << type << " cut-off " << w << " resonance " << r << " rate " << rate
                            << " omega " << omega << " |H| " << std::abs(expected);
                    }
                }
            }
        }
    }
}

TEST(SampleVoiceFilter, StepResponseSettlesOnTheDcGainOfEachResponse) {
    // low-pass and notch pass DC, high-pass and band-pass block it
    const float dcGain[CSampleVoiceFilter::kTypeCount] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    for (int type = 0; type < CSampleVoiceFilter::kTypeCount; ++type) {
        CSampleVoiceFilter f = makeFilter(type, 0.4f, 0.3f);
        const std::vector<float> y = run(f, std::vector<float>(20000, 1.0f));
        EXPECT_NEAR(y.back(), dcGain[type], 1e-4) << type;
    }
}

TEST(SampleVoiceFilter, ImpulseStartsWithTheCutoffCoefficient) {
    CSampleVoiceFilter f = makeFilter(CSampleVoiceFilter::kLowPass6, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(impulseResponse(f, 4)[0], 0.25f);
    CSampleVoiceFilter doubled = makeFilter(CSampleVoiceFilter::kLowPass6, 0.5f, 0.0f, 88200.0f);
    // 44100 / 88200 = 0.5 scales the squared cut-off, so the first output falls from 0.25 to
    // 0.125.
    EXPECT_FLOAT_EQ(doubled.getSampleRateFactor(), 0.5f);
    EXPECT_FLOAT_EQ(impulseResponse(doubled, 4)[0], 0.125f);
    // only the square of the cut-off counts
    CSampleVoiceFilter mirrored = makeFilter(CSampleVoiceFilter::kLowPass6, -0.5f, 0.0f);
    EXPECT_FLOAT_EQ(impulseResponse(mirrored, 4)[0], 0.25f);
}

TEST(SampleVoiceFilter, ZeroCutoffSilencesLowPassAndPassesHighPass) {
    std::vector<float> x(256);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<float>(std::sin(0.05 * i));
    }
    // A cut-off of zero still leaves F at 1e-12, so the outputs are compared with a small
    // tolerance and not with exact silence or an exact copy.
    for (int type : {0, 1, 2}) {
        CSampleVoiceFilter f = makeFilter(type, 0.0f, 0.0f);
        for (float v : run(f, x)) {
            ASSERT_LT(std::fabs(v), 1e-6f) << type;
        }
    }
    for (int type : {3, 4, 5}) {
        CSampleVoiceFilter f = makeFilter(type, 0.0f, 0.0f);
        const std::vector<float> y = run(f, x);
        for (std::size_t i = 0; i < x.size(); ++i) {
            ASSERT_NEAR(y[i], x[i], 1e-6f) << type;
        }
    }
}

TEST(SampleVoiceFilter, NotchFormsCutTheCutoffAndPassTheRest) {
    const double F = 0.01 + 1e-12;
    // Cut-off 0.1 squared is 0.01, and the state-variable notch has its zero exactly where 2 *
    // sin(omega / 2) equals F.
    const double omega = 2.0 * std::asin(F / 2.0);
    for (int type : {10, 11}) {
        CSampleVoiceFilter f = makeFilter(type, 0.1f, 0.0f);
        const std::vector<float> h = impulseResponse(f, 1 << 15);
        EXPECT_LT(std::abs(spectrumAt(h, omega)), 0.05) << type;
        EXPECT_NEAR(std::abs(spectrumAt(h, 0.0)), 1.0, 0.01) << type;
        EXPECT_NEAR(std::abs(spectrumAt(h, 20.0 * omega)), 1.0, 0.05) << type;
    }
    CSampleVoiceFilter onePole = makeFilter(9, 0.1f, 0.0f);
    // The one-pole form has no zero to test for. At this frequency l1 * (1 - l1) is about 0.5, so
    // the response drops to about half, well inside the bound.
    EXPECT_LT(std::abs(spectrumAt(impulseResponse(onePole, 1 << 15), omega)), 0.9);
}

TEST(SampleVoiceFilter, NewTargetTakesEffectFromTheSecondSampleOfTheNextBlock) {
    CSampleVoiceFilter f = makeFilter(CSampleVoiceFilter::kLowPass6, 1.0f, 0.0f);
    // Eight silent samples make cut-off 1 the running value, so the next target counts as a change
    // and not as a start.
    run(f, std::vector<float>(8, 0.0f));
    f.setParameter(CSampleVoiceFilter::kCutoff, 0.5f);
    f.applyModulation(0);
    // F = 1 on the first sample follows the input exactly; then F = 0.25.
    const std::vector<float> y = run(f, {1.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(y[0], 1.0f);
    EXPECT_FLOAT_EQ(y[1], 1.0f);
    // After a reset there is no earlier value to start from, so the target holds from the first
    // sample: 0.25, then 0.25 + 0.75 * 0.25 = 0.4375.
    f.reset();
    f.applyModulation(0);
    const std::vector<float> z = run(f, {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(z[0], 0.25f);
    EXPECT_FLOAT_EQ(z[1], 0.25f + 0.75f * 0.25f);
}

TEST(SampleVoiceFilter, ResetLeavesTargetsAtZeroUntilModulationIsApplied) {
    CSampleVoiceFilter f = makeFilter(CSampleVoiceFilter::kLowPass6, 1.0f, 0.0f);
    f.reset();
    // With the target at zero only the 1e-12 in F is left, so an input of 1 comes out at about
    // 1e-12.
    EXPECT_LT(run(f, {1.0f})[0], 1e-11f);
}

TEST(SampleVoiceFilter, ModulationInputsAreAddedOnceAndClamped) {
    CSampleVoiceFilter f = makeFilter(CSampleVoiceFilter::kLowPass6, 0.5f, 0.0f);
    f.reset();
    f.addModulation(0, 0.9f, 0.0f, 0.0f); // 0.5 + 0.9 limited to 1
    f.applyModulation(0);
    EXPECT_FLOAT_EQ(run(f, {1.0f})[0], 1.0f);
    f.reset();
    f.applyModulation(0); // the input was cleared
    EXPECT_FLOAT_EQ(run(f, {1.0f})[0], 0.25f);
    // Unit numbers out of range have to be ignored by both calls; the test only asks that they
    // return.
    f.addModulation(5, 1.0f, 1.0f, 1.0f); // no such unit
    f.applyModulation(-1);
}

TEST(SampleVoiceFilter, MonoListAndUnknownTypesAreHandled) {
    CSampleVoiceFilter f = makeFilter(CSampleVoiceFilter::kLowPass24, 0.2f, 0.0f);
    float left[4] = {1, 1, 1, 1};
    float right[4] = {1, 1, 1, 1};
    float* mono[2] = {left, nullptr};
    f.process(mono, 4, 0);
    EXPECT_NE(left[3], 1.0f);
    float* stereo[2] = {left, right};
    // Valid types are 0 to 11. One past either end must leave the buffer unfiltered, so the ones
    // in the right channel survive.
    f.setType(12);
    f.process(stereo, 4, 0);
    EXPECT_EQ(right[3], 1.0f);
    f.setType(-1);
    f.process(stereo, 4, 0);
    EXPECT_EQ(right[3], 1.0f);
    f.setType(CSampleVoiceFilter::kLowPass24);
    f.process(stereo, 4, 1);
    // A valid type filters the right channel again, which shows that the unknown types before it
    // did not disable the filter for good.
    EXPECT_NE(right[3], 1.0f);
}

TEST(SampleVoiceFilter, DriveMakesTheResponseLevelDependent) {
    std::vector<float> x(2048);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<float>(0.9 * std::sin(0.02 * i));
    }
    for (int type = 0; type < CSampleVoiceFilter::kTypeCount; ++type) {
        CSampleVoiceFilter linear = makeFilter(type, 0.3f, 0.5f);
        CSampleVoiceFilter driven = makeFilter(type, 0.3f, 0.5f);
        driven.setParameter(CSampleVoiceFilter::kDrive, 1.0f);
        // Drive is a target like the cut-off, so the modulation is applied once more after
        // makeFilter() has already done so.
        driven.applyModulation(0);
        const std::vector<float> a = run(linear, x);
        const std::vector<float> b = run(driven, x);
        double diff = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            ASSERT_TRUE(std::isfinite(b[i])) << type;
            diff = std::max(diff, static_cast<double>(std::fabs(a[i] - b[i])));
        }
        EXPECT_GT(diff, 1e-3) << type;
    }
}

// After a burst, a long silence leaves every recursion free of denormals and NaN.
TEST(SampleVoiceFilter, SilenceTailStaysFreeOfDenormals) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int type = 0; type < CSampleVoiceFilter::kTypeCount; ++type) {
        for (float drive : {0.0f, 0.8f}) {
            // Cut-off 0.05 gives F = 0.0025 and full resonance a damping of 0.24, which makes for
            // a very long ring.
            CSampleVoiceFilter f = makeFilter(type, 0.05f, 1.0f);
            f.setParameter(CSampleVoiceFilter::kDrive, drive);
            f.applyModulation(0);
            std::vector<float> burst(512);
            for (float& v : burst) {
                v = noise(rng);
            }
            run(f, burst);
            std::vector<float> tail(4096, 0.0f);
            // Undriven, the ring fades by about 0.0003 per sample in the exponent, so after 409600
            // samples it would be near e^-123, below the smallest normal float of about 1.2e-38. A
            // plain decay therefore has to cross the denormal range on the way.
            for (int block = 0; block < 100; ++block) {
                // run() returns the filtered block, so the buffer must be zeroed again or the tail
                // would be fed back in as input.
                std::fill(tail.begin(), tail.end(), 0.0f);
                tail = run(f, tail);
            }
            for (float v : tail) {
                ASSERT_TRUE(std::isfinite(v)) << type;
                ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << type << " drive " << drive;
            }
        }
    }
}

// The output gain gives, sample for sample, what the same gain gives as a pass of its own after
// the filter: every type, cut-offs on both sides of the four-sample steps' limit, blocks short
// and long, the cut-off moving between blocks, driven and not, stereo and mono.
TEST(SampleVoiceFilter, OutputGainIsExactlyAPassAfterTheFilter) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // 7 and 1 are not multiples of four, so some blocks leave samples over after the last
    // four-sample step, and one block has no full step.
    const int blocks[] = {192, 64, 7, 256, 16, 1, 100};
    for (int type = 0; type < CSampleVoiceFilter::kTypeCount; ++type) {
        for (float drive : {0.0f, 0.6f}) {
            for (bool stereo : {true, false}) {
                CSampleVoiceFilter gained = makeFilter(type, 0.5f, 0.4f, 48000.0f);
                CSampleVoiceFilter plain = makeFilter(type, 0.5f, 0.4f, 48000.0f);
                // Takes effect with the applyModulation() call of the first block, before either
                // filter has processed a sample.
                for (CSampleVoiceFilter* f : {&gained, &plain})
                    f->setParameter(CSampleVoiceFilter::kDrive, drive);
                for (int b = 0; b < 40; ++b) {
                    const int n = blocks[b % std::size(blocks)];
                    // Every fifth block drops to 0.1 and the others lie between 0.3 and 0.42.
                    // Fives and the seven block lengths share no factor, so within 35 blocks the
                    // low cut-off meets each length once.
                    const float cutoff = b % 5 == 0 ? 0.1f : 0.3f + 0.02f * (b % 7);
                    std::vector<float> x[2] = {std::vector<float>(n), std::vector<float>(n)};
                    std::vector<float> amp(n);
                    for (int i = 0; i < n; ++i) {
                        x[0][i] = noise(rng);
                        x[1][i] = noise(rng);
                        amp[i] = 0.5f + 0.5f * noise(rng);
                    }
                    // Copied before any processing, because both filters overwrite their buffers.
                    std::vector<float> y[2] = {x[0], x[1]};
                    for (CSampleVoiceFilter* f : {&gained, &plain}) {
                        f->setParameter(CSampleVoiceFilter::kCutoff, cutoff);
                        f->applyModulation(0);
                    }
                    // The two gains differ, so swapped channels would fail the comparison.
                    const CSampleVoiceFilter::OutputGain gain{amp.data(), 0.7f, 1.3f};
                    float* gainedChannels[2] = {x[0].data(), stereo ? x[1].data() : nullptr};
                    float* plainChannels[2] = {y[0].data(), stereo ? y[1].data() : nullptr};
                    gained.process(gainedChannels, n, 0, &gain);
                    plain.process(plainChannels, n, 0);
                    DSP::multiplyByScaled(y[0].data(), amp.data(), gain.left, n);
                    if (stereo)
                        DSP::multiplyByScaled(y[1].data(), amp.data(), gain.right, n);
                    // Exact equality also guards the states: if the gain leaked into the
                    // recursion, the following blocks would drift apart even where this one
                    // matched.
                    for (int c = 0; c < (stereo ? 2 : 1); ++c)
                        for (int i = 0; i < n; ++i)
                            ASSERT_EQ(x[c][i], y[c][i])
                                << "type " << type << " drive " << drive << " block " << b << " sample " << i;
                }
            }
        }
    }
}

// The low-pass forms above the four-sample steps' cut-off limit, stereo as the voices run
// them: a long silence after a burst leaves no denormal and no NaN either.
TEST(SampleVoiceFilter, SilenceTailOfTheFourSampleStepsStaysFreeOfDenormals) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int type : {CSampleVoiceFilter::kLowPass6, CSampleVoiceFilter::kLowPass12, CSampleVoiceFilter::kLowPass24}) {
        for (float resonance : {0.0f, 1.0f}) {
            // Cut-off 0.5 gives F = 0.25, and the damping is 1.05 without resonance and 0.15 with
            // full resonance.
            CSampleVoiceFilter f = makeFilter(type, 0.5f, resonance);
            std::vector<float> left(256), right(256);
            // run() is mono only, so this test calls process() itself with both channels present.
            float* channels[2] = {left.data(), right.data()};
            for (size_t i = 0; i < left.size(); ++i) {
                left[i] = noise(rng);
                right[i] = noise(rng);
            }
            f.process(channels, 256, 0);
            // More than a million silent samples, with the buffers zeroed before each block as the
            // output replaces the input. Only the last block is checked, when the states have had
            // the longest time to decay.
            for (int block = 0; block < 4000; ++block) {
                std::fill(left.begin(), left.end(), 0.0f);
                std::fill(right.begin(), right.end(), 0.0f);
                f.process(channels, 256, 0);
            }
            for (const std::vector<float>* x : {&left, &right}) {
                for (float v : *x) {
                    ASSERT_TRUE(std::isfinite(v)) << type;
                    ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << type << " resonance " << resonance;
                }
            }
        }
    }
}

TEST(SampleVoiceFilter, ProcessAllocatesNothing) {
    CSampleVoiceFilter f = makeFilter(CSampleVoiceFilter::kBandPass24, 0.5f, 0.5f);
    float left[48] = {}, right[48] = {};
    float* channels[2] = {left, right};
    // Created after the filter and its buffers, so their setup is not counted, while changes of
    // type, parameter and modulation in the loop are.
    testing_support::CAllocationCounter counter;
    for (int type = 0; type < CSampleVoiceFilter::kTypeCount; ++type) {
        f.setType(type);
        // The cut-off moves with the type from 0 up to 1.1, so the loop also takes in a value
        // above 1.
        f.setParameter(CSampleVoiceFilter::kCutoff, 0.1f * type);
        f.applyModulation(0);
        f.process(channels, 48, 0);
    }
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
