// SPDX-License-Identifier: GPL-3.0-or-later
// Each effect type of the chain, put into a pad's slot through the instrument, sounds in an
// offline render of that pad's notes: finite, audible and changed by the effect.
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/offline_renderer.h"

#include "engine/effects/fx_distortion.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "tests/engine/effects/effect_test_support.h"
#include "tests/instrument/sampler/instrument_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using InstrumentTest::InstrumentHarness;

constexpr float kRate = 48000.0f;

// The first second of the demo on pad 1, with the effect in slot 1 of pad 1's chain (0: none).
RenderedAudio renderWithEffect(int32_t effectId) {
    InstrumentHarness h(Nubra::Edition::multiOutput, kRate, 512, InstrumentHarness::Pads::voiceEngine);
    if (effectId != 0) {
        CFXManager* chain = h.instrument->getFXManager(0);
        EXPECT_NE(chain, nullptr);
        if (chain == nullptr || !chain->setSlotEffect(1, effectId, nullptr)) {
            ADD_FAILURE() << getEffectTypeName(effectId) << " was not made";
            return {};
        }
    }
    MidiFileContent content = makeDemoPattern(double(kRate), 1);
    std::erase_if(content.events, [](const TimedMidiEvent& e) { return e.frame >= int64_t(kRate); });
    content.lengthFrames = int64_t(kRate);
    COfflineRenderer renderer(*h.instrument, 512);
    return renderer.render(content, int64_t(kRate / 2));
}

class OfflineEffect : public ::testing::TestWithParam<int32_t> {};

TEST_P(OfflineEffect, SoundsThroughAPadOfTheInstrument) {
    static const RenderedAudio dry = renderWithEffect(0);
    ASSERT_TRUE(dry.sounds(0));
    const RenderedAudio wet = renderWithEffect(GetParam());
    ASSERT_EQ(wet.frames, dry.frames);
    EXPECT_TRUE(wet.finite);
    EXPECT_TRUE(wet.sounds(0));
    double difference = 0.0;
    for (int64_t i = 0; i < wet.frames; ++i) {
        difference +=
            std::fabs(double(wet.left(0)[i]) - dry.left(0)[i]) + std::fabs(double(wet.right(0)[i]) - dry.right(0)[i]);
    }
    if (GetParam() == CFXDistortion::kEffectId) {
        // Its level starts at 0, where it mixes none of its own signal in: it is heard once turned up.
        EXPECT_LE(difference / double(wet.frames), 1e-4) << "the distortion starts dry";
    } else {
        EXPECT_GT(difference / double(wet.frames), 1e-4) << "the effect changes the sound";
    }
}

INSTANTIATE_TEST_SUITE_P(EffectTypes, OfflineEffect, ::testing::ValuesIn(testing_support::builtInEffectIds()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return testing_support::effectTypeCode(info.param);
                         });

} // namespace
