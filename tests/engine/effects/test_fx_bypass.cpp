// SPDX-License-Identifier: GPL-3.0-or-later
// Every built-in effect, bypassed, puts out its input sample for sample, whatever its settings
// and whatever it was doing before: a bypassed slot is as if it were empty.
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

using testing_support::Signal;

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 256;

struct EffectDeleter {
    void operator()(CInsertFX* effect) const { effect->release(); }
};
using EffectPtr = std::unique_ptr<CInsertFX, EffectDeleter>;

Signal noise(size_t frames, std::mt19937& random) {
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    Signal s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.left[i] = sample(random);
        s.right[i] = sample(random);
    }
    return s;
}

class BypassedEffect : public ::testing::TestWithParam<int32_t> {};

TEST_P(BypassedEffect, PutsOutItsInputUnchanged) {
    std::mt19937 random(uint32_t(77 + GetParam()));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int32_t setting = 0; setting < 4; ++setting) {
        SCOPED_TRACE("setting " + std::to_string(setting));
        EffectPtr effect(CFXTypeTableFactory::instance()->createEffect(GetParam(), FXCreateContext{}));
        ASSERT_NE(effect, nullptr);
        effect->setSampleRate(kRate);
        effect->setBlockSize(kBlock);
        for (int32_t i = 0; setting > 0 && i < effect->getNumParameters(); ++i)
            effect->getParameter(i)->setNormalizedValueAll(unit(random));
        FXTransport transport;
        transport.tempo = 120.0f;
        // Working first, so that a tail or a filter memory would show if it leaked through.
        effect->setBypass(false);
        testing_support::render(*effect, noise(size_t(kBlock) * 4, random), kBlock, transport);
        effect->setBypass(true);
        const Signal in = noise(size_t(kBlock) * 4, random);
        const Signal out = testing_support::render(*effect, in, kBlock, transport);
        ASSERT_EQ(out.left, in.left);
        ASSERT_EQ(out.right, in.right);
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, BypassedEffect, ::testing::ValuesIn(testing_support::builtInEffectIds()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return testing_support::effectTypeCode(info.param);
                         });

} // namespace
