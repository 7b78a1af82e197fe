// SPDX-License-Identifier: GPL-3.0-or-later
// Every effect with memory, fed a loud burst and then a long silence on a thread whose
// floating-point mode does not flush denormals: its decaying tail must never put a subnormal
// sample out, whatever its settings. Subnormals would slow every later block down a
// hundredfold and reach the host.
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"

#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/subnormal_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>

namespace {

using testing_support::Signal;

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 441;
// Long enough for short echoes and filter memories at moderate feedback to fall below the
// smallest normal float.
constexpr int32_t kSilentBlocks = 100 * 20;

struct EffectDeleter {
    void operator()(CInsertFX* effect) const { effect->release(); }
};
using EffectPtr = std::unique_ptr<CInsertFX, EffectDeleter>;

int subnormalCount(const Signal& s) {
    return testing_support::subnormalCount(s.left) + testing_support::subnormalCount(s.right);
}

// A burst of noise at full scale, then silence; the first block with a subnormal is reported.
void expectTailFreeOfSubnormals(CInsertFX& effect, std::mt19937& random) {
    testing_support::CNoFlushScope mode;
    effect.setSampleRate(kRate);
    effect.setBlockSize(kBlock);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    Signal burst(size_t(kBlock) * 4);
    for (size_t i = 0; i < burst.size(); ++i) {
        burst.left[i] = noise(random);
        burst.right[i] = noise(random);
    }
    FXTransport transport;
    transport.tempo = 120.0f;
    testing_support::render(effect, burst, kBlock, transport);
    transport.samplePosition += int64_t(burst.size());
    const Signal silence(kBlock);
    for (int32_t block = 0; block < kSilentBlocks; ++block) {
        const Signal out = testing_support::render(effect, silence, kBlock, transport);
        transport.samplePosition += kBlock;
        ASSERT_EQ(subnormalCount(out), 0) << "silent block " << block;
    }
}

// Parameter settings: the defaults, every parameter at the top and at the bottom of its range
// (the fastest and the slowest decays), then seeded draws over every parameter's whole range.
constexpr int32_t kSettings = 10;

void applySetting(CInsertFX& effect, int32_t setting, std::mt19937& random) {
    if (setting == 0) {
        return;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int32_t i = 0; i < effect.getNumParameters(); ++i) {
        const float value = setting == 1 ? 1.0f : setting == 2 ? 0.0f : unit(random);
        effect.getParameter(i)->setNormalizedValueAll(value);
    }
}

// One test per effect and setting, so the long tails of the reverbs run side by side.
using TailCase = std::tuple<int32_t, int32_t>; // effect type, setting
class EffectTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(EffectTail, DecaysWithoutSubnormalOutput) {
    const auto [type, setting] = GetParam();
    EffectPtr effect(CFXTypeTableFactory::instance()->createEffect(type, FXCreateContext{}));
    ASSERT_NE(effect, nullptr);
    std::mt19937 random(uint32_t(1000 * type + setting));
    applySetting(*effect, setting, random);
    effect->setBypass(false);
    expectTailFreeOfSubnormals(*effect, random);
}

std::string tailCaseName(const ::testing::TestParamInfo<TailCase>& info) {
    const auto [type, setting] = info.param;
    return testing_support::effectTypeCode(type) + "_setting_" + std::to_string(setting);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EffectTail,
                         ::testing::Combine(::testing::ValuesIn(testing_support::builtInEffectIds()),
                                            ::testing::Range(0, kSettings)),
                         tailCaseName);

TEST(EqualizerTail, DecaysWithoutSubnormalOutput) {
    for (int32_t setting = 1; setting < kSettings; ++setting) {
        SCOPED_TRACE("setting " + std::to_string(setting));
        CFXEqualizer eq;
        std::mt19937 random{uint32_t(setting)};
        applySetting(eq, setting, random);
        eq.setBypass(false);
        expectTailFreeOfSubnormals(eq, random);
    }
}

} // namespace
