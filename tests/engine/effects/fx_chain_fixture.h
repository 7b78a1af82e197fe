// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's effect chain as the voice handler builds it, headless: its own audio lock and
// modulation handler, the fake effect factory and the equaliser's targets registered.
#pragma once

#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "tests/engine/effects/fx_test_doubles.h"

#include <gtest/gtest.h>

namespace testing_support {

// Members are public so that a test can build a second pad's chain beside its own.
class ChainFixture : public ::testing::Test {
public:
    explicit ChainFixture(int32_t pad = 0) : handler(pad, lock.handle), chain(pad, &handler, nullptr, &lock.handle) {
        chain.setEffectFactory(&factory);
        chain.registerEqualizerTargets(&handler);
        chain.setSampleRate(1000.0f);
        chain.setBlockSize(64);
    }

    // Puts a fake effect of that id into the slot and sets its gain and offset.
    FakeEffect* put(int32_t slot, int32_t id, float gain = 1.0f, float offset = 0.0f) {
        EXPECT_TRUE(chain.setSlotEffect(slot, id, nullptr));
        auto* effect = dynamic_cast<FakeEffect*>(chain.getSlotEffect(slot));
        EXPECT_NE(effect, nullptr);
        if (effect != nullptr) {
            effect->getParameter(FakeEffect::kGain)->setValue(gain);
            effect->getParameter(FakeEffect::kOffset)->setValue(offset);
        }
        return effect;
    }
    FakeEffect* fake(int32_t slot) { return dynamic_cast<FakeEffect*>(chain.getSlotEffect(slot)); }
    // The ids in slots 0..7 (the equaliser as 16555, empty slots as 0).
    std::vector<int32_t> order() const {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < CFXManager::kNumSlots; ++i) {
            ids.push_back(chain.getSlotEffectId(i));
        }
        return ids;
    }
    // Runs one block of constant input and returns the first output sample.
    float run(float value, int32_t frames = 32) {
        StereoBuffer in(frames, value);
        StereoBuffer out(frames);
        chain.process(in.bus, out.bus, FXTransport{}, frames);
        return out.left[0];
    }

    AudioLock lock;
    FakeEffectFactory factory;
    // Editors given to fake effects; they outlive the chain.
    FakeEditorFactory editors;
    CModHandler handler;
    CFXManager chain;
};

} // namespace testing_support
