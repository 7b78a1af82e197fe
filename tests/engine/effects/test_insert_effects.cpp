// SPDX-License-Identifier: GPL-3.0-or-later
// What every built-in effect of the type table owes its chain: it is made by the factory with
// its parameters as modulation targets, its state survives a chain's save and load, it gives
// finite output at every rate and block size, its process allocates nothing, and its tail ends
// in silence without subnormal values.
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "engine/modulation/mod_handler.h"
#include "framework/settings/settings_group_store.h"

#include "tests/engine/effects/effect_test_support.h"
#include "tests/engine/effects/fx_test_doubles.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace testing_support;

// One row per built-in effect, with what the tests expect of it. The id is the key the factory
// creates by, and the parameter count is compared exactly.
struct EffectType {
    int32_t id;
    const char* typeName;
    int32_t parameters;
    // Reports a tail for as long as it runs (dynamics and the stereo image keep running).
    bool alwaysTail;
};

// Each test walks the whole table, so a new row is covered by all of them. Two ids get special
// treatment further down: 8 for its linked switches and 1 for its long echoes.
constexpr EffectType kTypes[] = {
    {1, "Delay", 12, false},     {7, "Distortion", 7, false},    {8, "MB Distortion", 15, false},
    {9, "BitCrusher", 3, false}, {10, "Stereo Matrix", 5, true}, {11, "Limiter", 3, true},
    {12, "Compressor", 7, true},
};

// An effect chain with the modulation handler and lock it needs, for one zero-based pad. Sample
// rate and block size are set here, before a test puts an effect into a slot.
class Chain {
public:
    explicit Chain(int32_t pad = 0) : handler(pad, lock.handle), chain(pad, &handler, nullptr, &lock.handle) {
        chain.registerEqualizerTargets(&handler);
        chain.setSampleRate(44100.0f);
        chain.setBlockSize(256);
    }
    // The order of these members matters. The handler takes the lock's handle and the chain takes
    // both, so they must be constructed in this order, and the chain must be destroyed first.
    AudioLock lock;
    CModHandler handler;
    CFXManager chain;
};

// A value inside the parameter's range that is not its default.
float otherValue(const Nubra::ParameterProperty& p) {
    const float span = p.getMax() - p.getMin();
    float v = p.getMin() + 0.37f * span;
    if (v == p.getDefault()) {
        v = p.getMin() + 0.61f * span;
    }
    return v;
}

TEST(InsertEffects, TheFactoryMakesEachTypeAndItsParametersBecomeTargets) {
    for (const EffectType& t : kTypes) {
        SCOPED_TRACE(t.typeName);
        EXPECT_TRUE(CFXTypeTableFactory::instance()->canCreate(t.id));
        // Pads count from 0 here and from 1 in the ids, while slots have the same number in both:
        // pad 2 and slot 3 make kPad3FX3.
        Chain c(2);
        ASSERT_TRUE(c.chain.setSlotEffect(3, t.id, nullptr));
        CInsertFX* fx = c.chain.getSlotEffect(3);
        ASSERT_NE(fx, nullptr);
        EXPECT_STREQ(fx->getTypeName(), t.typeName);
        EXPECT_STREQ(c.chain.getSlotName(3), getEffectTypeName(t.id));
        ASSERT_EQ(fx->getNumParameters(), t.parameters);
        for (int32_t i = 0; i < t.parameters; ++i) {
            Nubra::ParameterProperty* p = fx->getParameter(i);
            ASSERT_NE(p, nullptr);
            // A search backwards from position 0 can match only at the start, so this tests for
            // the prefix.
            EXPECT_EQ(std::string(p->getId()).rfind("#FX#kPad3FX3", 0), 0u) << p->getId();
            EXPECT_EQ(p->hostIndex, -1);
            const bool target = c.handler.getTargetIndexById(p->getId()) > 0; // 0 is the empty target
            // Holds in both directions: an automatable parameter must be a modulation target, and
            // any other must not be one.
            EXPECT_EQ(target, p->isAutomatable()) << p->getId();
        }
    }
}

TEST(InsertEffects, StateRoundTripThroughTheChain) {
    for (const EffectType& t : kTypes) {
        SCOPED_TRACE(t.typeName);
        Chain a(4);
        ASSERT_TRUE(a.chain.setSlotEffect(2, t.id, nullptr));
        CInsertFX* fx = a.chain.getSlotEffect(2);
        std::vector<float> values;
        for (int32_t i = 0; i < fx->getNumParameters(); ++i) {
            Nubra::ParameterProperty* p = fx->getParameter(i);
            // The multiband switches follow their interlock; one solo is a pattern of its own.
            if (t.id == 8 && i >= 9) {
                continue;
            }
            p->setValue(otherValue(*p));
        }
        if (t.id == 8) {
            fx->getParameter(13)->setValue(1.0f);
        }
        // The values are read back only after all are set, because setting one switch can change
        // others. What counts is what the effect kept, not what was asked for.
        for (int32_t i = 0; i < fx->getNumParameters(); ++i) {
            values.push_back(fx->getParameter(i)->getValue());
        }
        CSettingsGroupStore stored;
        a.chain.saveState(&stored);

        // A different pad on purpose: the saved ids name pad 5, and loading has to carry them over
        // to pad 10 in the same slot.
        Chain b(9);
        b.chain.loadState(&stored);
        CInsertFX* loaded = b.chain.getSlotEffect(2);
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(loaded->getTypeName(), t.typeName);
        for (int32_t i = 0; i < loaded->getNumParameters(); ++i) {
            EXPECT_FLOAT_EQ(loaded->getParameter(i)->getValue(), values[size_t(i)]) << loaded->getParameter(i)->getId();
            EXPECT_EQ(std::string(loaded->getParameter(i)->getId()).rfind("#FX#kPad10FX2", 0), 0u);
        }
    }
}

TEST(InsertEffects, FiniteOutputAtEveryRateAndBlockSize) {
    for (const EffectType& t : kTypes) {
        for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
            for (int32_t block : {1, 7, 4096}) {
                SCOPED_TRACE(testing::Message() << t.typeName << " at " << rate << " in blocks of " << block);
                // Effects are reference counted, so the deleter releases the one reference from
                // the factory instead of deleting the object.
                std::unique_ptr<CInsertFX, void (*)(CInsertFX*)> fx(
                    CFXTypeTableFactory::instance()->createEffect(t.id, FXCreateContext{}),
                    [](CInsertFX* e) { e->release(); });
                ASSERT_NE(fx, nullptr);
                setUp(*fx, rate, block);
                // Every automatable parameter at its top, the rest as made.
                for (int32_t i = 0; i < fx->getNumParameters(); ++i) {
                    Nubra::ParameterProperty* p = fx->getParameter(i);
                    if (p->isAutomatable()) {
                        p->setValue(p->getMax());
                    }
                }
                // The length grows with the block size, so even blocks of 4096 give several calls:
                // 3 * 4096 + 8192 frames make 5. In blocks of 1 it is 8195 calls.
                const Signal out = run(*fx, sine(size_t(block) * 3 + 8192, 997.0, rate, 1.0f), block);
                for (size_t i = 0; i < out.size(); ++i) {
                    ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
                }
            }
        }
    }
}

TEST(InsertEffects, ProcessAndModulationAllocateNothing) {
    for (const EffectType& t : kTypes) {
        SCOPED_TRACE(t.typeName);
        Chain c;
        ASSERT_TRUE(c.chain.setSlotEffect(1, t.id, nullptr));
        // The modulation callback is called through the table effect's type, so the slot's effect
        // has to be one.
        auto* fx = dynamic_cast<CTableInsertFX*>(c.chain.getSlotEffect(1));
        ASSERT_NE(fx, nullptr);
        Signal in = sine(256, 440.0, 44100.0);
        Signal out(256);
        AudioStereoBus a, b;
        a.attach(in.left.data(), in.right.data(), 256);
        b.attach(out.left.data(), out.right.data(), 256);
        // One block runs before the counter exists, so anything set up on first use is not
        // counted.
        c.chain.process(a, b, FXTransport{}, 256);
        testing_support::CAllocationCounter counter;
        for (int round = 0; round < 4; ++round) {
            for (int32_t i = 0; i < fx->getNumParameters(); ++i) {
                float* pair = fx->getModulationPair(i);
                // The modulation alternates between -0.6 and 0.8, and the tempo climbs from 90 to
                // 120 over the four rounds. Each block thus has changed parameters to work with,
                // and recalculating them must not allocate either.
                pair[0] = round % 2 ? 0.8f : -0.6f;
                pair[1] = 0.3f;
                fx->onModulationChanged(i, fx->getParameter(i));
            }
            FXTransport transport;
            transport.tempo = 90.0f + 10.0f * round;
            c.chain.process(a, b, transport, 256);
        }
        EXPECT_EQ(counter.count(), 0);
    }
}

TEST(InsertEffects, TailsDecayToSilenceWithoutSubnormals) {
    for (const EffectType& t : kTypes) {
        SCOPED_TRACE(t.typeName);
        std::unique_ptr<CInsertFX, void (*)(CInsertFX*)> fx(
            CFXTypeTableFactory::instance()->createEffect(t.id, FXCreateContext{}), [](CInsertFX* e) { e->release(); });
        setUp(*fx, 44100.0f, 256);
        if (t.id == 1) {
            set(*fx, 0, 20.0f); // a short free time, so the echoes die within the test
        }
        run(*fx, sine(4410, 220.0, 44100.0, 0.9f), 256);
        bool sawSilence = false;
        // The limit is 3000 blocks of 256 frames, about 17 seconds at 44100 Hz. The loop ends at
        // the first block that counts as silent.
        for (int block = 0; block < 3000 && !sawSilence; ++block) {
            const Signal out = run(*fx, Signal(256), 256);
            for (size_t i = 0; i < out.size(); ++i) {
                // Subnormal values are very slow on many processors, and a decaying feedback path
                // passes through that range on its way to zero. Each block is checked, the last
                // one included.
                ASSERT_NE(std::fpclassify(out.left[i]), FP_SUBNORMAL) << block;
                ASSERT_NE(std::fpclassify(out.right[i]), FP_SUBNORMAL) << block;
            }
            // Effects that always report a tail cannot show their end that way, so their output
            // has to be exactly zero. For the others the effect's own report decides.
            sawSilence = t.alwaysTail ? peak(out.left) == 0.0f && peak(out.right) == 0.0f : !fx->hasTail();
        }
        EXPECT_TRUE(sawSilence);
        if (t.alwaysTail) {
            EXPECT_TRUE(fx->hasTail());
        }
    }
}

} // namespace
