// SPDX-License-Identifier: GPL-3.0-or-later
// What every built-in effect of the type table must do, whatever its signal path: come from
// the factory, keep its values through a state round trip onto another pad and slot, and stay
// finite under parameter sweeps and odd block sizes with a tail that reaches silence.
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using testing_support::Signal;

// Effects go back through release(), not delete, so the smart pointer needs its own deleter.
// unique_ptr does not call it for a null pointer, so an empty result from make() can simply go out
// of scope.
struct EffectDeleter {
    void operator()(CInsertFX* effect) const { effect->release(); }
};
using EffectPtr = std::unique_ptr<CInsertFX, EffectDeleter>;

EffectPtr make(int32_t id) {
    return EffectPtr(CFXTypeTableFactory::instance()->createEffect(id, FXCreateContext{}));
}

class EffectType : public ::testing::TestWithParam<int32_t> {};

TEST_P(EffectType, StateMovesToAnotherPadAndSlot) {
    EffectPtr source = make(GetParam());
    ASSERT_NE(source, nullptr);
    source->setPadAndSlot(4, 2);
    for (int32_t i = 0; i < source->getNumParameters(); ++i) {
        Nubra::ParameterProperty* p = source->getParameter(i);
        // Values run 0.37, 0.42, 0.47, 0.52, 0.57 of the range and repeat after five parameters,
        // so two neighbours with the same range differ and a value restored into the wrong one
        // shows up.
        p->setValue(p->getMin() + (p->getMax() - p->getMin()) * (0.37f + 0.05f * float(i % 5)));
    }
    const uint8_t* data = nullptr;
    int32_t size = 0;
    source->getState(&data, &size);
    const std::vector<uint8_t> chunk(data, data + size);

    EffectPtr target = make(GetParam());
    target->setPadAndSlot(1, 6);
    target->setState(chunk.data(), int32_t(chunk.size()));
    for (int32_t i = 0; i < source->getNumParameters(); ++i) {
        EXPECT_FLOAT_EQ(target->getParameter(i)->getValue(), source->getParameter(i)->getValue())
            << source->getParameter(i)->getId();
        // The pad passed in counts from 0 and the id's pad from 1, while the slot is printed as
        // given: (1, 6) reads kPad2FX6. The chunk was written under pad 4, slot 2, so loading must
        // not bring the source's ids along.
        EXPECT_NE(std::string(target->getParameter(i)->getId()).find("kPad2FX6"), std::string::npos);
    }
}

TEST_P(EffectType, SweepsAndOddBlocksStayFiniteAndFallSilent) {
    EffectPtr effect = make(GetParam());
    ASSERT_NE(effect, nullptr);
    effect->setSampleRate(48000.0f);
    effect->setBlockSize(512);
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int32_t blocks[] = {1, 7, 33, 480, 512, 3};
    FXTransport transport;
    transport.tempo = 133.0f;
    size_t b = 0;
    for (int32_t round = 0; round < 600; ++round) {
        // One parameter moves per round, in turn, while the others keep their last random value,
        // so combinations build up. The six block sizes add up to 1036 frames, and 600 rounds run
        // through them 100 times: 103,600 frames, a little over two seconds.
        Nubra::ParameterProperty* p = effect->getParameter(round % effect->getNumParameters());
        p->setNormalizedValueAll(unit(random));
        const int32_t frames = blocks[b++ % std::size(blocks)];
        Signal in{size_t(frames)};
        for (int32_t i = 0; i < frames; ++i) {
            in.left[size_t(i)] = unit(random) - 0.5f;
            in.right[size_t(i)] = unit(random) - 0.5f;
        }
        const Signal out = testing_support::render(*effect, in, frames, transport);
        transport.samplePosition += frames;
        ASSERT_TRUE(testing_support::allFinite(out)) << "round " << round;
    }
    // Zeros until a whole block is silent: at most a minute.
    bool silent = false;
    for (int32_t block = 0; block < 60 * 100 && !silent; ++block) {
        const Signal out = testing_support::render(*effect, Signal(480), 480, transport);
        ASSERT_TRUE(testing_support::allFinite(out));
        // Both channels have to be quiet in the same block; feedback left at a high random setting
        // may need many blocks to get there.
        silent = testing_support::peak(out.left) <= 1e-10f && testing_support::peak(out.right) <= 1e-10f;
    }
    EXPECT_TRUE(silent);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EffectType, ::testing::ValuesIn(testing_support::builtInEffectIds()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return testing_support::effectTypeCode(info.param);
                         });

} // namespace
