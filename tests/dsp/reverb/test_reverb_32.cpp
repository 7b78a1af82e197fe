// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/reverb_32.h"

#include "dsp/resample/sample_rate_convert_32.h"
#include "dsp/reverb/allpass_32.h"
#include "dsp/reverb/comb_32.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The holder has to start as null, because createReverb32 replaces an engine that it already
// holds. The returned unique_ptr takes over the ownership, so tests must not delete the engine
// again.
std::unique_ptr<CReverb_32> makeReverb(float rate = 44100.0f, int block = 512, int rateMode = 1) {
    CReverbBase* holder = nullptr;
    EXPECT_EQ(createReverb32(&holder, rate, block, rateMode, 0), 1);
    return std::unique_ptr<CReverb_32>(static_cast<CReverb_32*>(holder));
}

// Combs are stored two per pair, at 2k and 2k + 1, so the bank has twice as many combs as pairs.
std::vector<int> combLengths(const CReverb_32& r) {
    std::vector<int> v;
    for (int i = 0; i < 2 * r.combPairs(); ++i)
        v.push_back(r.comb(i).length());
    return v;
}

struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(size_t n, float v = 0.0f) : l(n, v), r(n, v) {}
    float* bus[2] = {nullptr, nullptr};
    // The pointers are filled in on each call and not once in the constructor, because a copied
    // Stereo would otherwise still point into the original's vectors. The result is good only
    // while this object lives.
    float* const* ptr() {
        bus[0] = l.data();
        bus[1] = r.data();
        return bus;
    }
};

// Renders an impulse followed by silence, in blocks of the given size.
Stereo impulseResponse(CReverb_32& rev, int total, int block) {
    Stereo out(total);
    Stereo in(block);
    // The total has to be a multiple of the block, since the last block is written in full and
    // would otherwise run past the end of the output.
    for (int done = 0; done < total; done += block) {
        std::fill(in.l.begin(), in.l.end(), 0.0f);
        std::fill(in.r.begin(), in.r.end(), 0.0f);
        if (done == 0)
            in.l[0] = in.r[0] = 1.0f;
        float* o[2] = {out.l.data() + done, out.r.data() + done};
        rev.process(in.ptr(), o, block, true);
    }
    return out;
}

TEST(Reverb32, ANewEngineIsRoomZeroWithItsConstructionSettings) {
    CReverb_32 r;
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.getRoomType(), 0);
    EXPECT_EQ(r.getInternalRateMode(), 1);
    EXPECT_EQ(r.internalRate(), 44100.0f);
    EXPECT_NEAR(r.getSize(), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(r.getDecay(), 1.8f);
    EXPECT_FLOAT_EQ(r.getDamping(), 10000.0f);
    EXPECT_NEAR(r.getModulation(), 0.1f, 1e-6f);
    EXPECT_EQ(r.getPreDelay(), 0.0f);
    EXPECT_EQ(r.getWetLevel(), 1.0f);
    EXPECT_EQ(r.getDryLevel(), 0.0f);
    // Without a block size the engine has settings but does not render yet.
    EXPECT_EQ(r.getMaxBlockSize(), 0);
    EXPECT_EQ(r.query(), 0);

    EXPECT_EQ(r.combPairs(), 14);
    EXPECT_NEAR(r.combBase(), 34.4777f, 1e-4f);
    EXPECT_NEAR(r.combRatio(), 2.914f, 1e-3f);
    // The base of 34.4777, taken as milliseconds, is 1520.47 samples at 44.1 kHz, and the first
    // comb holds the whole 1520.
    EXPECT_EQ(r.comb(0).length(), 1520);
    ASSERT_EQ(r.allpassPairs(), 2);
    const int allpass[4] = {109, 109, 104, 104};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.allpass(i).length(), allpass[i]) << i;
        EXPECT_FLOAT_EQ(r.allpass(i).coefficient(), -0.5f);
    }
}

TEST(Reverb32, SameSettingsAlwaysGiveTheSameLineLengths) {
    CReverb_32 a;
    a.setRoomType(2);
    a.setSize(0.3f);
    const std::vector<int> first = combLengths(a);
    // The detour through another size shows that the lengths follow from the current settings
    // alone and not from earlier ones.
    a.setSize(0.8f);
    a.setSize(0.3f);
    EXPECT_EQ(combLengths(a), first);
    CReverb_32 b;
    b.setRoomType(2);
    b.setSize(0.3f);
    EXPECT_EQ(combLengths(b), first);
}

TEST(Reverb32, RoomTwoAtFullSizeHasTheLargestCombBank) {
    CReverb_32 r;
    r.setRoomType(2);
    r.setSize(1.0f);
    EXPECT_EQ(r.combPairs(), 19);
    EXPECT_EQ(r.allpassPairs(), 2);
    // 19 pairs make 38 combs, and none may be shorter than 10 samples.
    for (int i = 0; i < 38; ++i)
        EXPECT_GE(r.comb(i).length(), 10);
}

TEST(Reverb32, WithoutStereoSplitBothCombsOfAPairShareTheirLength) {
    CReverb_32 r;
    r.setModulation(0.0f); // at most 0.2
    r.setWidth(0.3f);
    // Both a low modulation and a narrow width are set before the split is checked.
    EXPECT_EQ(r.stereoSplit(), 0.0f);
    r.setSize(0.4f); // runs the comb lengths again
    for (int k = 0; k < r.combPairs(); ++k)
        EXPECT_EQ(r.comb(2 * k).length(), r.comb(2 * k + 1).length()) << k;
}

TEST(Reverb32, SettersLimitTheirValues) {
    CReverb_32 r;
    r.setDecay(100.0f);
    EXPECT_EQ(r.getDecay(), 45.0f);
    r.setDecay(0.0f);
    EXPECT_FLOAT_EQ(r.getDecay(), 0.01f);
    r.setDamping(20000.0f);
    EXPECT_EQ(r.getDamping(), 16000.0f);
    r.setModulation(0.0f);
    EXPECT_NEAR(r.getModulation(), 0.0f, 1e-7f);
    r.setSize(0.25f);
    EXPECT_FLOAT_EQ(r.getSize(), 0.25f);
    r.setSize(1.0f);
    // Full size reads back as 0.9801, so the getter does not return what was set at the top of the
    // range.
    EXPECT_FLOAT_EQ(r.getSize(), 0.99f * 0.99f);
    r.setPreDelay(5000.0f);
    EXPECT_EQ(r.getPreDelay(), 1000.0f);
    r.setRoomType(7);
    // A room number above the last one becomes room 2.
    EXPECT_EQ(r.getRoomType(), 2);
    r.setFilterFrequencies(80.0f, 9000.0f);
    float lo = 0, hi = 0;
    r.getFilterFrequencies(&lo, &hi);
    EXPECT_EQ(lo, 80.0f);
    EXPECT_EQ(hi, 9000.0f);
    // Either result may be left out by passing null; the other one is still written.
    r.getFilterFrequencies(&lo, nullptr);
    r.setFilterEnables(true, false);
    bool loOn = false, hiOn = true;
    r.getFilterEnables(&loOn, &hiOn);
    EXPECT_TRUE(loOn);
    EXPECT_FALSE(hiOn);
}

TEST(Reverb32, SizesItsBuffersFromTheHostAndInternalRates) {
    auto r = makeReverb(48000.0f, 512);
    EXPECT_EQ(r->getMaxBlockSize(), 512);
    EXPECT_EQ(r->getSampleRate(), 48000.0f);
    // 512 host samples at 48 kHz are 470.4 at 44.1 kHz. The length of 481 is 471 plus 10 spare,
    // since the count per block varies with the fraction.
    EXPECT_EQ(r->workLength(), 481);
    // 26460 samples are 0.6 s at the internal 44.1 kHz.
    EXPECT_EQ(r->ringLength(), 26460);
    EXPECT_EQ(r->converterIn(0).historySize(), 512 + 10);
    EXPECT_TRUE(r->converterIn(0).isReady());
}

TEST(Reverb32, CreateReplacesDeletesAndRefuses) {
    // With no place to store the engine the call refuses and returns 0.
    EXPECT_EQ(createReverb32(nullptr, 44100.0f, 64, 1, 0), 0);
    CReverbBase* holder = nullptr;
    ASSERT_EQ(createReverb32(&holder, 44100.0f, 64, 1, 0), 1);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getMaxBlockSize(), 64);
    // The holder still owns the first engine here. The call replaces it, and the getters below
    // describe the new one.
    ASSERT_EQ(createReverb32(&holder, 96000.0f, 128, 0, 0), 1);
    EXPECT_EQ(holder->getInternalRateMode(), 0);
    EXPECT_EQ(holder->getSampleRate(), 96000.0f);
    // A last argument of 1 deletes the engine and clears the holder. It returns 0 although it did
    // its work, and the test needs no delete of its own.
    EXPECT_EQ(createReverb32(&holder, 44100.0f, 64, 1, 1), 0);
    EXPECT_EQ(holder, nullptr);
}

TEST(Reverb32, DoesNothingUntilItHasABlockSize) {
    CReverb_32 r;
    Stereo in(64, 0.5f), out(64, 3.0f);
    // Both calls have to leave the output alone, so the 3 written beforehand must still be there.
    r.process(in.ptr(), out.ptr(), 64, true);
    r.clearOutput(nullptr, out.ptr(), 64);
    EXPECT_EQ(out.l[10], 3.0f);
    EXPECT_EQ(out.r[63], 3.0f);
}

TEST(Reverb32, ImpulseResponseIsFiniteDecayingAndDeterministic) {
    struct Case {
        float host;
        int rateMode;
    };
    for (const Case c : {Case{44100.0f, 1}, Case{48000.0f, 1}, Case{96000.0f, 1}, Case{48000.0f, 0}}) {
        const float host = c.host;
        SCOPED_TRACE(testing::Message() << host << " mode " << c.rateMode);
        auto a = makeReverb(host, 256, c.rateMode);
        auto b = makeReverb(host, 256, c.rateMode);
        // The integer division rounds three seconds down to whole blocks, as impulseResponse
        // needs: 132300 samples become 516 * 256 = 132096.
        const int total = int(host) * 3 / 256 * 256;
        const Stereo x = impulseResponse(*a, total, 256);
        const Stereo y = impulseResponse(*b, total, 256);
        // Two separate engines have to agree exactly, so nothing may depend on uninitialised
        // memory or on state shared between them.
        EXPECT_EQ(x.l, y.l);
        EXPECT_EQ(x.r, y.r);
        // Sums the squares and also checks that each sample is finite, but only inside the range
        // it is given.
        auto energy = [&](const std::vector<float>& v, int from, int to) {
            double e = 0;
            for (int i = from; i < to; ++i) {
                EXPECT_TRUE(std::isfinite(v[i]));
                e += double(v[i]) * v[i];
            }
            return e;
        };
        const int s = int(host);
        const double first = energy(x.l, 0, s / 2) + energy(x.r, 0, s / 2);
        // This window starts 2.5 s after the first. At 60 dB per 1.8 s that is about 83 dB of
        // decay, while the limit below asks for 40 dB.
        const double last = energy(x.l, 5 * s / 2, total) + energy(x.r, 5 * s / 2, total);
        EXPECT_GT(first, 1e-3);
        // A 1.8 s decay loses 60 dB in 1.8 s: the last half second is far below the first.
        EXPECT_LT(last, first * 1e-4);
    }
}

TEST(Reverb32, TenSecondsOfSilenceAfterABurstStayCleanOfNansAndDenormals) {
    auto r = makeReverb(48000.0f, 512);
    // The longest decay, full size and full modulation load the lines as heavily as the settings
    // allow before the silence begins.
    r->setDecay(45.0f);
    r->setSize(1.0f);
    r->setModulation(1.0f);
    r->setFilterEnables(true, true);
    Stereo in(512), out(512);
    for (int i = 0; i < 512; ++i)
        in.l[i] = in.r[i] = std::sin(0.07f * i);
    r->process(in.ptr(), out.ptr(), 512, true);
    std::fill(in.l.begin(), in.l.end(), 0.0f);
    std::fill(in.r.begin(), in.r.end(), 0.0f);
    // At 0.5 s per 60 dB, ten seconds of silence amount to 1200 dB of decay. The smallest normal
    // float lies about 760 dB below 1, so an unguarded tail would pass through the subnormal range
    // during this loop.
    r->setDecay(0.5f);
    for (int block = 0; block < 48000 * 10 / 512; ++block) {
        r->process(in.ptr(), out.ptr(), 512, true);
        for (int i = 0; i < 512; ++i) {
            ASSERT_TRUE(std::isfinite(out.l[i]));
            ASSERT_NE(std::fpclassify(out.l[i]), FP_SUBNORMAL);
            ASSERT_NE(std::fpclassify(out.r[i]), FP_SUBNORMAL);
        }
    }
    EXPECT_LT(std::fabs(out.l[511]), 1e-6f);
}

TEST(Reverb32, ProcessingInPlaceMatchesSeparateBuffers) {
    auto a = makeReverb(44100.0f, 128);
    auto b = makeReverb(44100.0f, 128);
    // With a dry part in the mix the output needs the input itself, so an engine that overwrote
    // the shared buffer before reading it would be caught.
    a->setDryLevel(0.7f);
    b->setDryLevel(0.7f);
    a->reset();
    b->reset();
    for (int block = 0; block < 20; ++block) {
        Stereo in(128), out(128), inplace(128);
        for (int i = 0; i < 128; ++i) {
            in.l[i] = inplace.l[i] = std::sin(0.01f * (block * 128 + i));
            in.r[i] = inplace.r[i] = std::cos(0.013f * (block * 128 + i));
        }
        a->process(in.ptr(), out.ptr(), 128, true);
        b->process(inplace.ptr(), inplace.ptr(), 128, true);
        ASSERT_EQ(out.l, inplace.l);
        ASSERT_EQ(out.r, inplace.r);
    }
}

TEST(Reverb32, MissingRightInputIsTakenFromTheLeft) {
    auto a = makeReverb(44100.0f, 64);
    auto b = makeReverb(44100.0f, 64);
    Stereo in(64), out1(64), out2(64);
    in.l[0] = in.r[0] = 1.0f;
    // The left pointer refers to the same vector that the loop clears below, so both engines get
    // the impulse in the first block only.
    float* mono[2] = {in.l.data(), nullptr};
    for (int block = 0; block < 40; ++block) {
        a->process(mono, out1.ptr(), 64, true);
        b->process(in.ptr(), out2.ptr(), 64, true);
        in.l[0] = in.r[0] = 0.0f;
    }
    EXPECT_EQ(out1.l, out2.l);
    EXPECT_EQ(out1.r, out2.r);
}

TEST(Reverb32, BlocksAboveTheMaximumAreProcessedInPieces) {
    auto big = makeReverb(44100.0f, 128);
    auto ref = makeReverb(44100.0f, 128);
    // The 9 marks the output, so a piece that was never written would differ from the expected
    // signal.
    Stereo in(512), out(512, 9.0f), expect(512);
    for (int i = 0; i < 512; ++i)
        in.l[i] = in.r[i] = (i % 50 == 0) ? 1.0f : 0.0f;
    big->process(in.ptr(), out.ptr(), 512, true);
    // The second engine gets the same signal as four calls of 128. Equality shows that the split
    // happens at the maximum and that input and output advance together.
    for (int done = 0; done < 512; done += 128) {
        float* i2[2] = {in.l.data() + done, in.r.data() + done};
        float* o2[2] = {expect.l.data() + done, expect.r.data() + done};
        ref->process(i2, o2, 128, true);
    }
    EXPECT_EQ(out.l, expect.l);
    EXPECT_EQ(out.r, expect.r);
}

TEST(Reverb32, RenderingAllocatesNothing) {
    // A 48 kHz host differs from the internal rate, so the converters and their FIFOs are part of
    // what is measured.
    auto r = makeReverb(48000.0f, 256);
    r->setModulation(1.0f);
    r->setFilterEnables(true, true);
    Stereo in(512, 0.1f), out(512);
    testing_support::CAllocationCounter counter;
    r->process(in.ptr(), out.ptr(), 512, true); // also in pieces of the maximum
    r->clearOutput(nullptr, out.ptr(), 256);
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
