// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped VST2 and VST3 instruments side by side, each edition: fresh instances sound alike
// in both formats and like one restored from the initial pad preset, and a state saved from one
// instance and loaded into a second comes back byte for byte and plays alike.
#include "framework/nubra/instance_factory.h"
#include "framework/plugins/dynlib_wrapper.h"
#include "instrument/sampler/jtv_sampler.h"
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using EntryPoint = AEffect* (*)(audioMasterCallback);

// A render is 24 * 512 = 12288 frames, about 0.28 seconds at this rate.
constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 512;
constexpr int32_t kBlocks = 24;
// Given to both hosts, so that anything following the tempo runs alike in the two formats.
constexpr double kTempo = 90.0;

// One stereo output over every block of a render.
using Output = std::vector<float>;

// A note of velocity 127 on channel 1 at the start, let go in the middle.
struct Notes {
    static constexpr int32_t kNote = 60;
    // Block 12 with offset 77 puts the release at frame 12 * 512 + 77 = 6221, inside a block, so
    // both formats must also honour the sample offset.
    static constexpr int32_t kOffBlock = kBlocks / 2;
    static constexpr int32_t kOffOffset = 77;
};

// One VST2 instance, opened and started as a host does, played by the suite's host.
class CVst2Instance {
public:
    // A null effect from the entry point is kept as it is and nothing is dispatched to it; the
    // tests assert on the member before they play the instance.
    CVst2Instance(EntryPoint entry, CVst2TestHost& host) : effect(entry(&CVst2TestHost::callback)), m_host(host) {
        if (effect != nullptr) {
            m_host.dispatch(effect, effOpen);
            m_host.start(effect, kRate, kBlock);
        }
    }
    // Undoes the start in reverse: processing is switched off before effClose, after which the
    // effect must not be used again.
    ~CVst2Instance() {
        if (effect != nullptr) {
            m_host.dispatch(effect, effMainsChanged, 0, 0);
            m_host.dispatch(effect, effClose);
        }
    }
    // A copy would close the same effect a second time in its destructor.
    CVst2Instance(const CVst2Instance&) = delete;
    CVst2Instance& operator=(const CVst2Instance&) = delete;

    // Notes are sent ahead of the process call because they belong to the block about to be
    // rendered. The index counts blocks from the start of a render, so a caller has to begin at 0
    // and go up by one for the note to start and stop.
    void block(Output& left, Output& right, int32_t index) {
        if (index == 0)
            m_host.sendMidi(effect, {CVst2TestHost::midi(0, 0x90, Notes::kNote, 127)});
        if (index == Notes::kOffBlock)
            m_host.sendMidi(effect, {CVst2TestHost::midi(Notes::kOffOffset, 0x80, Notes::kNote, 0)});
        m_host.process(effect, kBlock);
        // Instances share one host and thus its output buffers, so the block is copied out before
        // another instance is played.
        left.insert(left.end(), m_host.outputs[0].begin(), m_host.outputs[0].end());
        right.insert(right.end(), m_host.outputs[1].begin(), m_host.outputs[1].end());
    }
    std::vector<uint8_t> chunk() { return m_host.chunk(effect, true); }
    void load(const std::vector<uint8_t>& bytes) { m_host.setChunk(effect, bytes, true); }
    // Goes through the names the plug-in itself reports and gives the first match, or -1 if no
    // parameter has that name.
    int32_t findParameter(const char* shortName) {
        for (int32_t i = 0; i < effect->numParams; ++i) {
            if (m_host.text(effect, effGetParamName, i) == shortName)
                return i;
        }
        return -1;
    }

    AEffect* effect;

private:
    CVst2TestHost& m_host;
};

// The VST3 counterpart of CVst2Instance::block, with velocity 1.0 standing for MIDI 127 and bus 0
// for the first stereo output. A failed render leaves this helper before anything is appended, but
// does not by itself end the calling test.
void vst3Block(Vst3Test::CHostedPlugin& plugin, Output& left, Output& right, int32_t index) {
    if (index == 0)
        plugin.events.noteOn(0, 0, Notes::kNote, 1.0f);
    if (index == Notes::kOffBlock)
        plugin.events.noteOff(Notes::kOffOffset, 0, Notes::kNote);
    ASSERT_EQ(plugin.render(kBlock), kResultOk);
    left.insert(left.end(), plugin.output(0, 0).begin(), plugin.output(0, 0).end());
    right.insert(right.end(), plugin.output(0, 1).begin(), plugin.output(0, 1).end());
}

// Compares without a tolerance, since the renders are expected to match sample for sample. The
// size check comes first to keep the index in range, and the loop stops at the first difference
// instead of reporting thousands.
void expectSame(const Output& a, const Output& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << what << ", frame " << i;
}

// Each VST3 bundle with the VST2 library of its edition.
class VstFormatsAlike : public Vst3Test::Vst3BundleHost {
protected:
    // Also called while the fixture's members are being initialised; GoogleTest sets the parameter
    // before it constructs the fixture.
    bool multiOutput() const { return GetParam().outputs == 16; }

    // The base class goes first, as startPlugin relies on its set-up. A failed assertion here
    // skips the test body, but TearDown still runs, possibly with plugin3 empty.
    void SetUp() override {
        Vst3BundleHost::SetUp();
        ASSERT_TRUE(m_vst2.isLoaded());
        entry = reinterpret_cast<EntryPoint>(m_vst2.getProcAddress("VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        plugin3 = startPlugin();
        ASSERT_TRUE(plugin3->valid());
        plugin3->context.tempo = kTempo;
        // In VST3 the tempo field counts only when its flag is set, so without kTempoValid the two
        // formats could run at different tempos.
        plugin3->context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        host2.timeInfo.sampleRate = kRate;
        host2.timeInfo.tempo = kTempo;
    }

    void TearDown() override {
        // Before the bundle closes.
        plugin3.reset();
        Vst3BundleHost::TearDown();
    }

    // The chunk of an instance whose pads were all put on the built-in initial pad preset.
    std::vector<uint8_t> initialPadState() const {
        // The edition is a setting outside the instrument, so it is chosen before the instrument
        // is built and held until its state has been read.
        Nubra::setEdition(multiOutput() ? Nubra::Edition::multiOutput : Nubra::Edition::singleOutput);
        CJTV_Sampler instrument(nullptr);
        instrument.initAllPads();
        const void* data = nullptr;
        const int32_t size = instrument.getState(&data);
        Nubra::setEdition(Nubra::Edition::multiOutput);
        return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }

    // Declared ahead of entry, host2 and plugin3, and so destroyed after them; entry points into
    // this library and is valid only while it stays loaded.
    CDynlibWrapper m_vst2{multiOutput() ? CORVANE_VST2_INSTRUMENT_MULTI_OUTPUT_LIBRARY
                                        : CORVANE_VST2_INSTRUMENT_SINGLE_OUTPUT_LIBRARY,
                          false};
    EntryPoint entry = nullptr;
    CVst2TestHost host2;
    std::unique_ptr<Vst3Test::CHostedPlugin> plugin3;
};

} // namespace

TEST_P(VstFormatsAlike, FreshInstancesOfBothFormatsSoundLikeTheInitialPadPreset) {
    CVst2Instance fresh2(entry, host2);
    CVst2Instance initial2(entry, host2);
    ASSERT_NE(fresh2.effect, nullptr);
    ASSERT_NE(initial2.effect, nullptr);
    // Only this instance is given a state; the other two stay as they were created.
    initial2.load(initialPadState());

    Output l2, r2, l3, r3, li, ri;
    for (int32_t b = 0; b < kBlocks; ++b) {
        fresh2.block(l2, r2, b);
        vst3Block(*plugin3, l3, r3, b);
        initial2.block(li, ri, b);
    }
    // Without this check three silent renders would count as equal.
    EXPECT_GT(Vst3Test::peak(l2), 0.01f);
    expectSame(l2, l3, "VST2 and VST3, left");
    expectSame(r2, r3, "VST2 and VST3, right");
    expectSame(l2, li, "fresh and initial pad preset, left");
    expectSame(r2, ri, "fresh and initial pad preset, right");
}

TEST_P(VstFormatsAlike, AVst2StateComesBackExactlyInASecondInstanceAndPlaysAlike) {
    CVst2Instance first(entry, host2);
    ASSERT_NE(first.effect, nullptr);
    // Looked up by name, so the test does not depend on the parameter's position.
    const int32_t gateSpeed = first.findParameter("Pad1TGSpeed");
    ASSERT_GE(gateSpeed, 0);
    first.effect->setParameter(first.effect, gateSpeed, 0.5f);
    first.effect->setParameter(first.effect, 0, 0.27f); // "Aut 0"
    first.effect->setParameter(first.effect, first.effect->numParams - 1, 0.6f);
    // The state is saved after a block has been rendered with the new values, not straight after
    // setting them.
    host2.process(first.effect, kBlock);
    const std::vector<uint8_t> saved = first.chunk();

    CVst2Instance second(entry, host2);
    second.load(saved);
    // Checked before the second instance renders anything, so the load itself must have taken full
    // effect.
    EXPECT_EQ(second.chunk(), saved) << "right after the load";
    for (int32_t i = 0; i < first.effect->numParams; ++i)
        ASSERT_EQ(second.effect->getParameter(second.effect, i), first.effect->getParameter(first.effect, i))
            << host2.text(first.effect, effGetParamName, i);
    // The first instance rendered one block before its save. With this one the second has rendered
    // as many, so both enter the comparison level, and the block must not have altered the state.
    host2.process(second.effect, kBlock);
    EXPECT_EQ(second.chunk(), saved) << "after a block";

    Output l1, r1, l2, r2;
    for (int32_t b = 0; b < kBlocks; ++b) {
        first.block(l1, r1, b);
        second.block(l2, r2, b);
    }
    expectSame(l1, l2, "left");
    expectSame(r1, r2, "right");
    EXPECT_EQ(second.chunk(), first.chunk()) << "after playing";
}

TEST_P(VstFormatsAlike, AVst3StateComesBackExactlyInASecondInstanceAndPlaysAlike) {
    Vst3Test::CHostedPlugin& first = *plugin3;
    int32 gateSpeed = -1;
    // Stops at the first match; gateSpeed stays -1 if no short title fits.
    for (int32 i = 0; i < first.controller->getParameterCount() && gateSpeed < 0; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(first.controller->getParameterInfo(i, info), kResultOk);
        if (Vst3Test::narrow(info.shortTitle) == "Pad1TGSpeed")
            gateSpeed = static_cast<int32>(info.id);
    }
    ASSERT_GE(gateSpeed, 0);
    // Changes are queued for the next render at sample offset 0, so the render has to come before
    // the save for the state to contain them.
    first.changes.add(static_cast<ParamID>(gateSpeed), 0, 0.5);
    first.changes.add(0, 0, 0.27); // "Aut 0"
    ASSERT_EQ(first.render(kBlock), kResultOk);
    const std::vector<uint8_t> saved = first.saveState();

    auto second = startPlugin();
    ASSERT_TRUE(second->valid());
    second->context = first.context;
    Vst3Test::CMemoryStream stream(saved);
    ASSERT_EQ(second->component->setState(&stream), kResultOk);
    EXPECT_EQ(second->saveState(), saved) << "right after the load";
    for (int32 i = 0; i < first.controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(first.controller->getParameterInfo(i, info), kResultOk);
        // The state was given to the component alone, yet the second controller must already
        // report the same values, compared exactly.
        ASSERT_EQ(second->controller->getParamNormalized(info.id), first.controller->getParamNormalized(info.id))
            << Vst3Test::narrow(info.title);
    }
    ASSERT_EQ(second->render(kBlock), kResultOk);
    EXPECT_EQ(second->saveState(), saved) << "after a block";

    Output l1, r1, l2, r2;
    for (int32_t b = 0; b < kBlocks; ++b) {
        vst3Block(first, l1, r1, b);
        vst3Block(*second, l2, r2, b);
    }
    expectSame(l1, l2, "left");
    expectSame(r1, r2, "right");
    EXPECT_EQ(second->saveState(), first.saveState()) << "after playing";
}

// The output count, 16 or 1, is what multiOutput() reads to pair each bundle with the VST2 library
// and edition it is compared with.
INSTANTIATE_TEST_SUITE_P(Editions, VstFormatsAlike,
                         ::testing::Values(Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16,
                                                            "JTCV", "JTV Corvane Stereo Out 1"},
                                           Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_SINGLE_MODULE, "JTV Corvane Single",
                                                            1, "JTCv", "JTV Corvane Single Stereo Out 1"}));
