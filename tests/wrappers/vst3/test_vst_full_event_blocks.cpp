// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped instruments of both formats given blocks with more events than their event lists
// hold: the notes let go by the last events of such a block go quiet, however many came before.
#include "framework/plugins/dynlib_wrapper.h"
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"
#include "wrappers/vst2/nubra_vst.h"
#include "wrappers/vst3/nubra_vst3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using EntryPoint = AEffect* (*)(audioMasterCallback);

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 512;
// Eight blocks of 512 frames hold the notes for 4096 frames, about 93 ms.
constexpr int32_t kHeldBlocks = 8;
// Long enough for every pad's release to end.
constexpr int32_t kAfterBlocks = static_cast<int32_t>(3 * kRate) / kBlock;
// The two limits lie a factor of 100 apart, so a note still held cannot be mistaken for the end of
// a release.
constexpr float kSounding = 0.01f;
constexpr float kQuiet = 1e-4f;
constexpr int kNotes[] = {60, 64, 67};
// The first pad's sample loops, so its notes sound for as long as they are held.
constexpr const char* kLoopSwitch = "kPad1SampleALoop";
constexpr int kNoteCount = static_cast<int>(std::size(kNotes));
// Fillers let go of a note nobody plays.
constexpr int kUnplayedNote = 1;

// Every case sizes its fillers from the one kListSize below, so the two formats' lists must hold
// equally many events.
static_assert(NubraVST::kMaxEventsPerBlock == static_cast<size_t>(Nubra_VST3::kMaxEventsPerBlock));
constexpr int32_t kListSize = Nubra_VST3::kMaxEventsPerBlock;

// A block of fillers whose last events let go of every note; a VST2 host hands it over in calls.
struct Case {
    const char* name;
    // Events placed ahead of the note-offs; the block holds fillers + kNoteCount events in all.
    int32_t fillers;
    // Used as a divisor, so it must be at least 1. The VST3 test ignores it and sends one list.
    int32_t vst2Calls;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// With three notes the totals are kListSize, kListSize + 3, 2 * kListSize + 10 and kListSize + 3
// again. From the second case on, all three note-offs come after a full list's worth of fillers.
const Case kCases[] = {
    {"ListExactlyFull", kListSize - kNoteCount, 1},
    {"OneListOver", kListSize, 1},
    {"ManyListsOver", 2 * kListSize + 7, 1},
    {"OverInSeveralCalls", kListSize, 3},
};

float blockPeak(const std::vector<std::vector<float>>& outputs) {
    float peak = 0.0f;
    for (const auto& channel : outputs)
        peak = std::max(peak, Vst3Test::peak(channel));
    return peak;
}

float vst3Peak(const Vst3Test::CHostedPlugin& plugin, int32_t outputs) {
    float peak = 0.0f;
    for (int32_t bus = 0; bus < outputs; ++bus)
        for (int32_t channel = 0; channel < 2; ++channel)
            peak = std::max(peak, Vst3Test::peak(plugin.output(bus, channel)));
    return peak;
}

// The base class loads the VST3 bundle in SetUp, while the VST2 library of the same edition is a
// member and is loaded when the fixture is constructed. Each test then drives one format with the
// same Case.
class VstFullEventBlocks : public Vst3Test::Vst3BundleHostFor<std::tuple<Vst3Test::Bundle, Case>> {
protected:
    const Case& block() const { return std::get<1>(GetParam()); }
    bool multiOutput() const { return bundle().outputs > 1; }

    CDynlibWrapper m_vst2{multiOutput() ? CORVANE_VST2_INSTRUMENT_MULTI_OUTPUT_LIBRARY
                                        : CORVANE_VST2_INSTRUMENT_SINGLE_OUTPUT_LIBRARY,
                          false};
};

} // namespace

TEST_P(VstFullEventBlocks, Vst3NotesLetGoAtTheEndOfAFullBlockGoQuiet) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    bool looped = false;
    // The switch is found by its short title, so the test does not depend on parameter ids or
    // their order.
    for (int32 i = 0; i < plugin->controller->getParameterCount() && !looped; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(plugin->controller->getParameterInfo(i, info), kResultOk);
        if (Vst3Test::narrow(info.shortTitle) == kLoopSwitch) {
            plugin->changes.add(info.id, 0, 1.0);
            looped = true;
        }
    }
    ASSERT_TRUE(looped);
    // One block without notes delivers the switch, so that looping is on before the first note
    // starts.
    ASSERT_EQ(plugin->render(kBlock), kResultOk);
    plugin->changes.clear();
    for (const int note : kNotes)
        plugin->events.noteOn(0, 0, static_cast<int16_t>(note), 1.0f);
    float held = 0.0f;
    for (int32_t b = 0; b < kHeldBlocks; ++b) {
        ASSERT_EQ(plugin->render(kBlock), kResultOk);
        // Cleared after the first block so that the note-ons go in once.
        plugin->events.clear();
        // Overwritten on each pass: what counts is the level in the eighth block, not the attack.
        held = vst3Peak(*plugin, bundle().outputs);
    }
    // Without this check an instrument that never sounded would pass the silence check at the end.
    ASSERT_GT(held, kSounding) << "the notes sound while held";

    for (int32_t i = 0; i < block().fillers; ++i)
        plugin->events.noteOff(0, 15, kUnplayedNote);
    // Offset 511 is the block's last frame, which puts the note-offs last in time as well as in
    // the list.
    for (const int note : kNotes)
        plugin->events.noteOff(kBlock - 1, 0, static_cast<int16_t>(note));
    ASSERT_EQ(plugin->render(kBlock), kResultOk);
    // The note-offs must not be sent again: a repeat in a later block would release the notes and
    // hide that the full block had lost them.
    plugin->events.clear();
    for (int32_t b = 0; b < kAfterBlocks; ++b)
        ASSERT_EQ(plugin->render(kBlock), kResultOk);
    EXPECT_LT(vst3Peak(*plugin, bundle().outputs), kQuiet) << block().fillers << " events before the note-offs";
}

TEST_P(VstFullEventBlocks, Vst2NotesLetGoAtTheEndOfAFullBlockGoQuiet) {
    ASSERT_TRUE(m_vst2.isLoaded());
    const auto entry = reinterpret_cast<EntryPoint>(m_vst2.getProcAddress("VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    CVst2TestHost host;
    AEffect* effect = entry(&CVst2TestHost::callback);
    ASSERT_NE(effect, nullptr);
    host.dispatch(effect, effOpen);
    host.start(effect, kRate, kBlock);
    int32_t loopSwitch = 0;
    // Stops at numParams when no name matches, which the assertion after the loop turns into a
    // failure.
    while (loopSwitch < effect->numParams && host.text(effect, effGetParamName, loopSwitch) != kLoopSwitch)
        ++loopSwitch;
    ASSERT_LT(loopSwitch, effect->numParams);
    effect->setParameter(effect, loopSwitch, 1.0f);

    std::vector<VstMidiEvent> ons;
    for (const int note : kNotes)
        ons.push_back(CVst2TestHost::midi(0, 0x90, static_cast<uint8_t>(note), 127));
    host.sendMidi(effect, ons);
    for (int32_t b = 0; b < kHeldBlocks; ++b)
        host.process(effect, kBlock);
    EXPECT_GT(blockPeak(host.outputs), kSounding) << "the notes sound while held";

    // Status 0x8F is a note-off on the last MIDI channel, counted as 15 from zero, the same as the
    // VST3 fillers.
    std::vector<VstMidiEvent> full(static_cast<size_t>(block().fillers),
                                   CVst2TestHost::midi(0, 0x8F, kUnplayedNote, 0));
    for (const int note : kNotes)
        full.push_back(CVst2TestHost::midi(kBlock - 1, 0x80, static_cast<uint8_t>(note), 0));
    // The block's events over several calls, as some hosts hand them over.
    const size_t share = (full.size() + static_cast<size_t>(block().vst2Calls) - 1) / block().vst2Calls;
    // The share is rounded up so that no more than vst2Calls calls are made: 10 events in 3 calls
    // would give (10 + 2) / 3 = 4, sent as 4, 4 and 2. No audio is processed between the calls, so
    // they all belong to the next block.
    for (size_t from = 0; from < full.size(); from += share) {
        const auto to = full.begin() + static_cast<std::ptrdiff_t>(std::min(full.size(), from + share));
        host.sendMidi(effect, std::vector<VstMidiEvent>(full.begin() + static_cast<std::ptrdiff_t>(from), to));
    }
    // Runs once more than kAfterBlocks because the first pass plays the full block itself, which
    // the VST3 test renders separately.
    for (int32_t b = 0; b <= kAfterBlocks; ++b)
        host.process(effect, kBlock);
    EXPECT_LT(blockPeak(host.outputs), kQuiet) << block().fillers << " events before the note-offs";

    host.dispatch(effect, effMainsChanged, 0, 0);
    host.dispatch(effect, effClose);
}

// Two bundles times four cases make eight runs of each test.
INSTANTIATE_TEST_SUITE_P(
    Editions, VstFullEventBlocks,
    ::testing::Combine(::testing::Values(Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16,
                                                          "JTCV", "JTV Corvane Stereo Out 1"},
                                         Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_SINGLE_MODULE, "JTV Corvane Single",
                                                          1, "JTCv", "JTV Corvane Single Stereo Out 1"}),
                       ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<Vst3Test::Bundle, Case>>& info) {
        // Gives names such as MultiListExactlyFull. GoogleTest accepts only letters, digits and
        // underscores here, so the class names with their spaces would not do.
        return std::string(std::get<0>(info.param).outputs > 1 ? "Multi" : "Single") + std::get<1>(info.param).name;
    });
