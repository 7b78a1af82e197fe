// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution effect in a pad's chain of a whole instrument: a note rendered offline through
// it gains the impulse's reverb.
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_manager.h"
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/render_options.h"
#include "tests/dsp/convolution/convolver_test_access.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

struct CImpulseProcessorTestAccess {
    static CPartitionedConvolver& tail(CImpulseProcessor& p) { return *p.stages[CImpulseProcessor::kNumStages - 1]; }
};

namespace {

using InstrumentTest::InstrumentHarness;

// One second of decaying stereo noise as a 16-bit 44.1 kHz WAV file.
std::string writeReverbImpulse() {
    const int frames = 44100;
    testing_support::Bytes data;
    std::mt19937 generator(3);
    std::uniform_int_distribution<int> dist(-30000, 30000);
    for (int i = 0; i < frames; ++i) {
        const double decay = std::exp(-4.0 * i / frames);
        for (int c = 0; c < 2; ++c) {
            testing_support::putLE(data, static_cast<uint16_t>(static_cast<int16_t>(dist(generator) * decay)), 2);
        }
    }
    // One file per process, in a folder of its own removed when it ends: ctest runs the tests of
    // this file side by side, and one must never read the impulse while another is writing it.
    static const testing_support::TempFolder folder;
    const std::filesystem::path path = folder / "impulse.wav";
    testing_support::writeBytes(path.string(), testing_support::wav({1, 2, 44100, 4, 16}, data));
    return path.string();
}

// The first note of pad 1 in the demo pattern, and nothing else.
MidiFileContent oneNote() {
    const MidiFileContent demo = makeDemoPattern(48000.0, 1);
    MidiFileContent note;
    for (const TimedMidiEvent& e : demo.events) {
        const bool on = (e.status & 0xF0) == 0x90 && e.data2 > 0;
        if (note.events.empty() && on) {
            note.events.push_back(e);
        } else if (!note.events.empty() && e.data1 == note.events[0].data1 && !on) {
            note.events.push_back(e);
            break;
        }
    }
    note.lengthFrames = note.events.back().frame;
    return note;
}

double energy(const RenderedAudio& audio, int64_t from, int64_t to) {
    double sum = 0.0;
    for (int64_t i = from; i < to && i < audio.frames; ++i) {
        sum += static_cast<double>(audio.left(0)[i]) * audio.left(0)[i];
    }
    return sum;
}

// tailJobDelayMs > 0 makes the worker of the convolution's tail that much slower on every job;
// tailOffline, when given, tells whether the tail heard of the offline render.
RenderedAudio render(bool withImpulse, int32_t tailJobDelayMs = 0, bool* tailOffline = nullptr) {
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, 512, InstrumentHarness::Pads::voiceEngine);
    CPartitionedConvolver* tail = nullptr;
    if (withImpulse) {
        CFXManager* chain = h.instrument->getFXManager(0);
        EXPECT_TRUE(chain->setSlotEffect(0, CFXImpulse::kEffectId, nullptr));
        auto* effect = dynamic_cast<CFXImpulse*>(chain->getSlotEffect(0));
        EXPECT_NE(effect, nullptr);
        if (effect != nullptr) {
            effect->loadImpulseFile(writeReverbImpulse().c_str());
            effect->getParameter(2)->setValue(0.5f); // dry and wet at full gain
            effect->getParameter(3)->setValue(0.0f); // no pre-delay
            CImpulseProcessor& processor = effect->getProcessor();
            EXPECT_TRUE(processor.isTailActive() && processor.isThreaded());
            tail = &CImpulseProcessorTestAccess::tail(processor);
            CPartitionedConvolverTestAccess::delayJobs(*tail, tailJobDelayMs);
        }
    }
    COfflineRenderer renderer(*h.instrument, 512);
    RenderedAudio audio = renderer.render(oneNote(), 96000);
    if (tailOffline != nullptr) {
        *tailOffline = tail != nullptr && tail->isOfflineRendering();
    }
    return audio;
}

TEST(OfflineImpulse, ANoteThroughTheConvolutionEffectGainsItsReverb) {
    const RenderedAudio dry = render(false);
    const RenderedAudio wet = render(true);
    ASSERT_TRUE(wet.finite);
    ASSERT_TRUE(wet.sounds(0));
    EXPECT_LE(wet.peak[0], 1.0f);
    const int64_t noteEnd = oneNote().lengthFrames;
    // Well after the note and its release, the dry render has died away while the reverb rings.
    const int64_t from = noteEnd + 24000;
    const int64_t to = noteEnd + 48000;
    EXPECT_GT(energy(wet, from, to), 100.0 * energy(dry, from, to) + 1e-6);
    EXPECT_GT(energy(wet, from, to), 1e-4);
}

// The offline host's render is a bounce: the convolution's tail hears of it, and the render is
// sample for sample the same whether the tail's worker is quick or far slower than its periods.
TEST(OfflineImpulse, ABounceDoesNotDependOnTheTailWorkersSpeed) {
    bool tailOffline = false;
    const RenderedAudio quick = render(true);
    const RenderedAudio slow = render(true, 40, &tailOffline);
    EXPECT_TRUE(tailOffline);
    ASSERT_TRUE(quick.sounds(0));
    ASSERT_EQ(quick.frames, slow.frames);
    for (int32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(quick.channels[static_cast<size_t>(c)], slow.channels[static_cast<size_t>(c)]) << "channel " << c;
    }
}

TEST(OfflineImpulse, TheImpulseOptionLoadsItsFileIntoThePrecedingConvolution) {
    const std::string impulse = writeReverbImpulse();
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, 512, InstrumentHarness::Pads::voiceEngine);
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parseRenderOptions({"--effect", "2:3:Impulse", "--impulse", impulse}, options, error)) << error;
    ASSERT_TRUE(applyEffectOptions(*h.instrument, options.effects, error)) << error;
    auto* effect = dynamic_cast<CFXImpulse*>(h.instrument->getFXManager(1)->getSlotEffect(2));
    ASSERT_NE(effect, nullptr);
    int32_t frames = 0;
    effect->getProcessor().getImpulse(&frames);
    EXPECT_EQ(frames, 44100);
    EXPECT_FALSE(effect->getProcessor().hasError());
}

TEST(OfflineImpulse, TheImpulseOptionRefusesWhatItCannotLoad) {
    struct Case {
        std::vector<std::string> arguments;
        bool parses;
    };
    const std::string missing = (std::filesystem::temp_directory_path() / "corvane-no-such-impulse.wav").string();
    const Case cases[] = {
        {{"--impulse", "x.wav"}, false},                                          // no effect before it
        {{"--effect", "1:1:Impulse", "--impulse"}, false},                        // no file
        {{"--effect", "1:1:Impulse", "--impulse", "a", "--impulse", "b"}, false}, // two for one effect
        {{"--effect", "1:1:Delay", "--impulse", missing}, true},                  // not a convolution
        {{"--effect", "1:1:Impulse", "--impulse", missing}, true},                // no such file
    };
    for (const Case& c : cases) {
        RenderOptions options;
        std::string error;
        const bool parsed = parseRenderOptions(c.arguments, options, error);
        ASSERT_EQ(parsed, c.parses) << c.arguments.back() << ": " << error;
        if (!parsed) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, 512, InstrumentHarness::Pads::voiceEngine);
        EXPECT_FALSE(applyEffectOptions(*h.instrument, options.effects, error)) << c.arguments[1];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
