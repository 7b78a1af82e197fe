// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/dsp_base_object.h"
#include "dsp/core/fx_processor_base.h"

#include "framework/nubra/audio_buses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Supplies only the two one-sample operations and records the order of the calls.
class CRecordingProcessor : public DSP::CDspBaseObject {
public:
    // The flag is borrowed: the destructor writes through it, so it has to outlive the processor.
    // Null means nobody is watching.
    explicit CRecordingProcessor(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CRecordingProcessor() override {
        if (m_destroyed != nullptr) {
            *m_destroyed = true;
        }
    }
    // The input is recorded before the output is written. In place, both pointers name the same
    // float, and the other order would record the doubled value.
    void processSample(const float* in, float* out) override {
        order.push_back(*in);
        *out = *in * 2.0f;
    }
    // Left goes up by 10 and right goes down by 10, so swapped channels would show in the results.
    // Each frame adds one entry to the record, the left input.
    void processSampleStereo(const float* inLeft, const float* inRight, float* outLeft, float* outRight) override {
        order.push_back(*inLeft);
        *outLeft = *inLeft + 10.0f;
        *outRight = *inRight - 10.0f;
    }
    std::vector<float> order;

private:
    bool* m_destroyed;
};

TEST(DspBaseObject, BlockFormsFallBackOnTheOneSampleOperationsInOrder) {
    CRecordingProcessor p;
    EXPECT_EQ(p.getSampleRate(), 44100.0f);
    const float in[4] = {1, 2, 3, 4};
    float out[4] = {};
    p.processBlock(in, out, 4);
    EXPECT_EQ(p.order, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(out[3], 8.0f);

    float samples[3] = {5, 6, 7};
    p.order.clear();
    // The base class has to reach the overridden one-sample operation through virtual calls, once
    // per sample and from the front.
    p.processBlockInPlace(samples, 3);
    p.processSampleInPlace(&samples[0]);
    // The block pass turned samples[0] from 5 into 10, so the single call that follows records 10
    // and leaves 20.
    EXPECT_EQ(p.order, (std::vector<float>{5, 6, 7, 10}));
    EXPECT_EQ(samples[0], 20.0f);
    EXPECT_EQ(samples[2], 14.0f);
}

TEST(DspBaseObject, StereoFormsUseTheBusPointers) {
    CRecordingProcessor p;
    float inL[3] = {1, 2, 3}, inR[3] = {4, 5, 6}, outL[3] = {}, outR[3] = {};
    AudioStereoBus in, out;
    in.attach(inL, inR, 3);
    out.attach(outL, outR, 3);
    p.processBlockStereo(in, out, 3);
    EXPECT_EQ(p.order, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(outL[2], 13.0f);
    EXPECT_EQ(outR[0], -6.0f);

    // The bus holds pointers to inL and inR, so the results land in those arrays: 2 + 10 = 12 on
    // the left and 5 - 10 = -5 on the right.
    p.processBlockStereoInPlace(in, 3);
    EXPECT_EQ(inL[1], 12.0f);
    EXPECT_EQ(inR[1], -5.0f);
    float l = 1.0f, r = 1.0f;
    p.processSampleStereoInPlace(&l, &r);
    EXPECT_EQ(l, 11.0f);
    EXPECT_EQ(r, -9.0f);
}

TEST(DspBaseObject, EmptyOrNegativeCountsProcessNothing) {
    CRecordingProcessor p;
    float x[1] = {1};
    p.processBlock(x, x, 0);
    // A negative count must end the loop before it starts. The empty record shows that no
    // one-sample operation ran for 0, -5 or the stereo -1.
    p.processBlock(x, x, -5);
    AudioStereoBus bus;
    bus.attach(x, x, 1);
    p.processBlockStereoInPlace(bus, -1);
    EXPECT_TRUE(p.order.empty());
    EXPECT_EQ(p.reserved(), 0);
}

TEST(DspBaseObject, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    bool destroyed = false;
    // The processor is held by a base pointer, and the flag is set in the derived destructor, so
    // it turns true only if the base destructor is virtual.
    std::unique_ptr<DSP::CDspBaseObject> p = std::make_unique<CRecordingProcessor>(&destroyed);
    p.reset();
    EXPECT_TRUE(destroyed);
}

TEST(FxProcessorBase, StoresTheSampleRate) {
    DSP::CFXProcessorBase p;
    p.setSampleRate(48000.0f);
    // reset comes between setting and reading the rate, so it must leave the rate alone.
    p.reset();
    EXPECT_EQ(p.getSampleRate(), 48000.0f);
}

} // namespace
