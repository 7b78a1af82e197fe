// SPDX-License-Identifier: GPL-3.0-or-later
// The offline host's --effect option, and each built-in effect heard through a pad's chain in
// an offline render: one note on pad 1, rendered dry and with the effect in a slot.
#include "engine/effects/fx_manager.h"
#include "engine/effects/insert_fx.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/render_options.h"

#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using InstrumentTest::InstrumentHarness;

// Renders a single note through an instrument built by the harness and judges effects by comparing
// the left channel's samples, dry against wet. An effect takes the command line's route:
// parseRenderOptions turns the text into an option, applyEffectOptions puts it in the pad's chain,
// and a test's callback may then set parameters before the render. The dry render is made once and
// shared by the fixture's tests, while each wet one starts from a new harness. The option test
// renders nothing.
constexpr float kRate = 48000.0f;
// At 48 kHz the note is held for 0.2 s, and the tail asked for is 1 s.
constexpr int64_t kNoteFrames = 9600;
constexpr int64_t kTailFrames = 48000;

TEST(RenderEffectOption, ReadsPadSlotAndNameAndRefusesTheRest) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parseRenderOptions(
        {"--effect", "1:1:Delay", "--effect", "16:8:MB Distortion", "--effect", "3:2:Bitcrusher / Reducer"}, options,
        error))
        << error;
    ASSERT_EQ(options.effects.size(), 3u);
    // Pads and slots count from 1 in the text and from 0 in the parsed option, so "16:8" becomes
    // pad 15, slot 7.
    EXPECT_EQ(options.effects[0].pad, 0);
    EXPECT_EQ(options.effects[0].slot, 0);
    EXPECT_EQ(options.effects[0].effectId, 1);
    EXPECT_EQ(options.effects[1].pad, 15);
    EXPECT_EQ(options.effects[1].slot, 7);
    EXPECT_EQ(options.effects[1].effectId, 8);
    EXPECT_EQ(options.effects[2].effectId, 9);

    // The numbers sit just outside the accepted ranges, pads 1 to 16 and slots 1 to 8; names must
    // match in case too.
    for (const char* bad : {"1:1", "0:1:Delay", "17:1:Delay", "1:0:Delay", "1:9:Delay", "x:1:Delay",
                            "1:1:", "1:1:delay", "1:1:Delete FX", "1:1:Bogus"}) {
        // Fresh for each text, so a message left by the one before cannot pass for this one's.
        RenderOptions o;
        std::string e;
        EXPECT_FALSE(parseRenderOptions({"--effect", bad}, o, e)) << bad;
        EXPECT_FALSE(e.empty()) << bad;
    }
    RenderOptions o;
    std::string e;
    EXPECT_FALSE(parseRenderOptions({"--effect", "1:1:Bogus"}, o, e));
    for (const char* listed : {"\"Delay\"", "\"MB Distortion\"", "\"Compressor\"", "\"Stereo Matrix\""}) {
        EXPECT_NE(e.find(listed), std::string::npos) << "an unknown name lists the names: " << e;
    }
    EXPECT_FALSE(parseRenderOptions({"--effect"}, o, e));
}

// One note on pad 1, dry or with the effect in the pad's slot 2 (tuned by the test after it is
// put there), on the left channel of bus 1.
std::vector<float> renderNote(const char* effect, const std::function<void(CInsertFX&)>& tune = nullptr) {
    InstrumentHarness h(Nubra::Edition::multiOutput, kRate, 512, InstrumentHarness::Pads::voiceEngine);
    if (effect != nullptr) {
        RenderOptions options;
        std::string error;
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; a
        // failure therefore runs on, and the pointer is tested again before tune.
        EXPECT_TRUE(parseRenderOptions({"--effect", std::string("1:2:") + effect}, options, error)) << error;
        EXPECT_TRUE(applyEffectOptions(*h.instrument, options.effects, error)) << error;
        CInsertFX* fx = h.instrument->getFXManager(0)->getSlotEffect(1);
        EXPECT_NE(fx, nullptr);
        if (fx != nullptr && tune) {
            tune(*fx);
        }
    }
    MidiFileContent content;
    // Note 48 starts at frame 0 with velocity 110; the 0x80 event releases it at frame 9600.
    content.events.push_back({0, 0x90, 48, 110});
    content.events.push_back({kNoteFrames, 0x80, 48, 0});
    content.lengthFrames = kNoteFrames;
    COfflineRenderer renderer(*h.instrument, 512);
    const RenderedAudio audio = renderer.render(content, kTailFrames);
    EXPECT_TRUE(audio.finite);
    return std::vector<float>(audio.left(0), audio.left(0) + audio.frames);
}

// The shift (0 to 300 frames) at which the render matches the dry one best.
int bestShift(const std::vector<float>& dry, const std::vector<float>& wet) {
    // Sums the absolute differences over up to 20000 frames for each shift. The strict comparison
    // keeps the smallest shift on a tie. The dry render must be at least as long as the part
    // compared, as only the wet one's size bounds the loop.
    int best = -1;
    double bestError = 1e300;
    for (int s = 0; s <= 300; ++s) {
        double error = 0.0;
        for (size_t i = 0; i + size_t(s) < wet.size() && i < 20000; ++i) {
            error += std::fabs(double(wet[i + size_t(s)]) - dry[i]);
        }
        if (error < bestError) {
            bestError = error;
            best = s;
        }
    }
    return best;
}

class RenderEffects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dry = renderNote(nullptr); }
    static inline std::vector<float> dry;
};

TEST_F(RenderEffects, TheDryNoteSoundsAndEnds) {
    ASSERT_GT(test_signals::peak(dry), 0.05f);
    // The window opens at frame 33600, half a second after the release. The delay's test listens
    // to the same window, so what sounds there comes from the effect.
    EXPECT_LT(test_signals::peak(dry, size_t(kNoteFrames + 24000)), 1e-4f) << "the dry note has died before the tail's end";
}

TEST_F(RenderEffects, TheDelayEchoesAfterTheNoteHasDied) {
    const std::vector<float> wet = renderNote("Delay");
    EXPECT_GT(test_signals::peak(wet, size_t(kNoteFrames + 24000)), 0.01f);
}

TEST_F(RenderEffects, DynamicsAndStereoMatrixShiftTheNoteByTheirDelay) {
    struct Case {
        const char* effect;
        int shift;
    };
    // Shifts are in frames at 48 kHz: 120 is 2.5 ms. An expected value must stay within the 300
    // that bestShift searches.
    for (const Case& c : {Case{"Compressor", 120}, Case{"Limiter", 130}, Case{"Stereo Matrix", 1}}) {
        EXPECT_EQ(bestShift(dry, renderNote(c.effect)), c.shift) << c.effect;
    }
}

TEST_F(RenderEffects, TheDistortionClipsTheNote) {
    const std::vector<float> wet = renderNote("Distortion", [](CInsertFX& fx) {
        fx.getParameter(4)->setValue(1.0f); // "Clip Distortion"
        fx.getParameter(0)->setValue(1.0f); // full level: clipped at an eighth
    });
    // The dry peak must lie well above the 0.125 ceiling, or staying under it would not show
    // clipping.
    ASSERT_GT(test_signals::peak(dry), 0.2f);
    EXPECT_LE(test_signals::peak(wet), 0.125f + 1e-4f);
    EXPECT_GT(test_signals::peak(wet), 0.1f);
}

TEST_F(RenderEffects, TheBitcrusherHoldsSamples) {
    const std::vector<float> wet = renderNote("Bitcrusher / Reducer");
    size_t held = 0;
    size_t sounding = 0;
    for (size_t i = 1; i < size_t(kNoteFrames); ++i) {
        // Near-silent frames are left out, as they would count as held without the effect.
        if (std::fabs(dry[i]) > 1e-3f) {
            ++sounding;
            // The mix step x + (held - x) x 1 may round in the last place.
            held += std::fabs(wet[i] - wet[i - 1]) < 1e-6f ? 1 : 0;
        }
    }
    // Also keeps the ratio below from dividing by zero.
    ASSERT_GT(sounding, 1000u);
    // A new sample about every 12: 11 in 12 repeat the one before.
    EXPECT_GT(double(held) / double(sounding), 0.85);
}

TEST_F(RenderEffects, TheMultibandDistortionPassesTheNoteAndMutesItsBands) {
    const std::vector<float> clean = renderNote("MB Distortion");
    // RMS ignores phase, so it can stay within 5% though the waveform has moved.
    EXPECT_NEAR(test_signals::rms(clean), test_signals::rms(dry), 0.05 * test_signals::rms(dry)) << "clean bands: an all-pass";
    EXPECT_GT(bestShift(dry, clean), 0) << "with the phase of the crossovers";
    const std::vector<float> muted = renderNote("MB Distortion", [](CInsertFX& fx) {
        // Parameters 9, 10 and 11 are the mutes, one for each band.
        for (int32_t mute = 9; mute < 12; ++mute) {
            fx.getParameter(mute)->setValue(1.0f);
        }
    });
    EXPECT_LT(test_signals::peak(muted), 1e-6f) << "every band muted at full mix";
}

} // namespace
