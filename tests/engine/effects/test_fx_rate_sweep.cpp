// SPDX-License-Identifier: GPL-3.0-or-later
// Every built-in effect at every rate a host may set, at its defaults and with each parameter at
// either end of its range: a few notes and then silence must come out finite and below a fixed
// gain over the notes' peak, during the notes and in the tail after them. A filter coefficient
// worked out for 44.1 kHz turns into gain at a lower rate, and a feedback path then runs away.
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace {

using testing_support::Signal;

constexpr float kRates[] = {8000.0f, 22050.0f, 32000.0f, 44100.0f, 96000.0f, 384000.0f};
constexpr int32_t kBlock = 512;

// Three drum-like notes: decaying noise, kNoteSeconds long every kNoteSpacing seconds, then
// kTailSeconds of silence, long enough for the longest echo (a second) to come back.
constexpr int32_t kNotes = 3;
constexpr double kNoteSeconds = 0.06;
constexpr double kNoteSpacing = 0.12;
constexpr float kNotePeak = 0.5f;
constexpr double kTailSeconds = 1.0;

// No parameter adds more than +24 dB (the distortions' output gains), after a stage that may lift
// the notes toward full scale, 6 dB over their peak; the loudest such row comes out at +27.4 dB.
constexpr double kNotesBoundDb = 32.0;
// After the notes an effect only rings out what it was given: the loudest legitimate tail, a
// flanger at its full feedback of 95 % ringing out its comb, stays under +3.5 dB. More than
// +6 dB is a loop with gain.
constexpr double kTailBoundDb = 6.0;

size_t notesEnd(float rate) {
    return size_t(kNoteSpacing * rate) * (kNotes - 1) + size_t(kNoteSeconds * rate);
}

Signal notes(float rate) {
    const size_t spacing = size_t(kNoteSpacing * rate);
    const size_t length = size_t(kNoteSeconds * rate);
    Signal s(notesEnd(rate) + size_t(kTailSeconds * rate));
    const std::vector<float> noiseL = test_signals::noise(length, 11, kNotePeak);
    const std::vector<float> noiseR = test_signals::noise(length, 12, kNotePeak);
    for (int32_t n = 0; n < kNotes; ++n) {
        for (size_t i = 0; i < length; ++i) {
            const float envelope = float(std::exp(-4.0 * double(i) / double(length)));
            s.left[size_t(n) * spacing + i] = noiseL[i] * envelope;
            s.right[size_t(n) * spacing + i] = noiseR[i] * envelope;
        }
    }
    return s;
}

double decibels(float ratio) {
    return 20.0 * std::log10(std::max(double(ratio), 1e-12));
}

struct EffectDeleter {
    void operator()(CInsertFX* effect) const { effect->release(); }
};
using EffectPtr = std::unique_ptr<CInsertFX, EffectDeleter>;

// A decaying noise impulse of unit energy, so its convolution keeps the notes' level.
void giveImpulse(CInsertFX& effect) {
    auto* impulse = dynamic_cast<CFXImpulse*>(&effect);
    if (impulse == nullptr)
        return;
    constexpr size_t kFrames = 20000;
    std::vector<float> l = test_signals::noise(kFrames, 21), r = test_signals::noise(kFrames, 22);
    double energy = 0.0;
    for (size_t i = 0; i < kFrames; ++i) {
        const float envelope = float(std::exp(-6.0 * double(i) / kFrames));
        l[i] *= envelope;
        r[i] *= envelope;
        energy += double(l[i]) * l[i];
    }
    const float scale = float(1.0 / std::sqrt(energy));
    for (size_t i = 0; i < kFrames; ++i) {
        l[i] *= scale;
        r[i] *= scale;
    }
    const float* channels[2] = {l.data(), r.data()};
    ASSERT_TRUE(impulse->getProcessor().setImpulse(channels, int32_t(kFrames)));
}

// Parameter -1: the defaults; otherwise that parameter alone at its minimum or maximum.
struct Setting {
    int32_t parameter;
    bool maximum;
};

EffectPtr makeEffect(int32_t type) {
    if (type == CFXEqualizer::kEffectId)
        return EffectPtr(new CFXEqualizer());
    return EffectPtr(CFXTypeTableFactory::instance()->createEffect(type, FXCreateContext{}));
}

// The equaliser belongs to every chain instead of having a row of the table.
std::string effectCode(int32_t type) {
    return type == CFXEqualizer::kEffectId ? "EQ" : testing_support::effectTypeCode(type);
}

void expectBounded(int32_t type, float rate, const Setting& setting) {
    EffectPtr effect = makeEffect(type);
    ASSERT_NE(effect, nullptr);
    // Set up as a chain does when the effect goes into a slot; the edit comes after.
    effect->setSampleRate(rate);
    effect->setBlockSize(kBlock);
    effect->setBypass(false);
    giveImpulse(*effect);
    std::string name = "defaults";
    if (setting.parameter >= 0) {
        Nubra::ParameterProperty* p = effect->getParameter(setting.parameter);
        ASSERT_NE(p, nullptr);
        p->setValue(setting.maximum ? p->getMax() : p->getMin());
        // The convolution shapes its impulse by pitch and envelope when they are edited.
        if (auto* impulse = dynamic_cast<CFXImpulse*>(effect.get()))
            impulse->parameterEdited(uint32_t(setting.parameter));
        name = "parameter " + std::to_string(setting.parameter) + " (" + p->getName() + ")" +
               (setting.maximum ? " at its maximum" : " at its minimum");
    }
    const Signal in = notes(rate);
    FXTransport transport;
    transport.tempo = 120.0f;
    transport.offline = true;
    const Signal out = testing_support::render(*effect, in, kBlock, transport);
    SCOPED_TRACE(effectCode(type) + " at " + std::to_string(int32_t(rate)) + " Hz, " + name);
    ASSERT_TRUE(testing_support::allFinite(out));
    const float dry = std::max(testing_support::peak(in.left), testing_support::peak(in.right));
    const size_t tail = notesEnd(rate);
    const float whole = std::max(testing_support::peak(out.left), testing_support::peak(out.right));
    const float after = std::max(testing_support::peak(out.left, tail), testing_support::peak(out.right, tail));
    EXPECT_LE(decibels(whole / dry), kNotesBoundDb);
    EXPECT_LE(decibels(after / dry), kTailBoundDb) << "after the notes";
}

std::vector<int32_t> sweptEffects() {
    std::vector<int32_t> ids = testing_support::builtInEffectIds();
    ids.push_back(CFXEqualizer::kEffectId);
    return ids;
}

using SweepCase = std::tuple<int32_t, float>; // effect type, rate
class EffectAtEveryRate : public ::testing::TestWithParam<SweepCase> {};

TEST_P(EffectAtEveryRate, StaysBoundedAtEveryEndOfEveryParameter) {
    const auto [type, rate] = GetParam();
    expectBounded(type, rate, {-1, false});
    const int32_t count = makeEffect(type)->getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        for (bool maximum : {false, true})
            expectBounded(type, rate, {i, maximum});
    }
}

std::string sweepCaseName(const ::testing::TestParamInfo<SweepCase>& info) {
    const auto [type, rate] = info.param;
    return effectCode(type) + "_" + std::to_string(int32_t(rate));
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EffectAtEveryRate,
                         ::testing::Combine(::testing::ValuesIn(sweptEffects()), ::testing::ValuesIn(kRates)),
                         sweepCaseName);

} // namespace
