// SPDX-License-Identifier: GPL-3.0-or-later
// Hardware controllers learned to a parameter of a pad's effect, in a whole instrument with the
// voice engine's pads: they follow the effect a state puts in and go with an effect taken out.
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "engine/voice/voice_handler.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/midi_learn/midi_cc_assignment_state.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using InstrumentTest::handlerOf;
using InstrumentTest::InstrumentHarness;
using InstrumentTest::raw;

constexpr int32_t kPad = 3;
constexpr int32_t kSlot = 2;
constexpr uint8_t kController = 21;
constexpr int32_t kBlock = 256;

class EffectControllers : public ::testing::Test {
protected:
    static std::unique_ptr<InstrumentHarness> makeInstrument() {
        return std::make_unique<InstrumentHarness>(Nubra::Edition::multiOutput, 48000.0f, kBlock,
                                                   InstrumentHarness::Pads::voiceEngine);
    }
    static CFXManager& chainOf(InstrumentHarness& h) { return *handlerOf(*h.instrument, kPad).getFXManager(); }
    // The parameter of the effect in the slot that a controller is learned to.
    static Nubra::ParameterProperty* effectParameter(InstrumentHarness& h) {
        CInsertFX* effect = chainOf(h).getSlotEffect(kSlot);
        return effect != nullptr ? effect->getParameter(0) : nullptr;
    }
    static std::vector<uint8_t> chunkOf(InstrumentHarness& h) {
        const void* data = nullptr;
        const int32_t size = h.instrument->getState(&data);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    static void load(InstrumentHarness& h, const std::vector<uint8_t>& chunk) {
        h.instrument->setState(chunk.data(), int32_t(chunk.size()));
    }
    static void move(InstrumentHarness& h, uint8_t value) {
        h.play({raw(0xB0, kController, value)});
        h.render(kBlock);
    }

    // An instance with a delay in the pad's slot, as the effect page puts it there.
    void SetUp() override {
        ASSERT_TRUE(chainOf(*source).setSlotEffect(kSlot, findEffectTypeIdByName("Delay"), nullptr));
        ASSERT_NE(effectParameter(*source), nullptr);
    }

    std::unique_ptr<InstrumentHarness> source = makeInstrument();
};

TEST_F(EffectControllers, ALearnedControllerMovesTheEffectALoadedStatePutsIn) {
    // As the editor's learn mode commits it.
    source->instrument->getAssignmentList().add(kController, effectParameter(*source)->getId(), kPad);
    ASSERT_EQ(source->instrument->getAssignmentList().size(), 1);
    const std::vector<uint8_t> chunk = chunkOf(*source);
    std::unique_ptr<InstrumentHarness> fresh = makeInstrument();
    struct Case {
        const char* what;
        InstrumentHarness* into;
    };
    // A host reloads the same instance's state (its effects are made anew), or restores it into
    // a new instance whose pad had no effect when the assignments were read.
    const Case cases[] = {{"the same instance", source.get()}, {"a new instance", fresh.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(*c.into, chunk);
        CMidiCCAssignmentList& list = c.into->instrument->getAssignmentList();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.getPadNumber(0), kPad);
        Nubra::ParameterProperty* loaded = effectParameter(*c.into);
        ASSERT_NE(loaded, nullptr);
        for (uint8_t value : {uint8_t(127), uint8_t(0)}) {
            move(*c.into, value);
            EXPECT_FLOAT_EQ(loaded->getValueNormalized(), value / 127.0f);
        }
    }
}

TEST_F(EffectControllers, AnImportedControllerGoesWithTheEffectAChainPresetTakesOut) {
    // A controller file made elsewhere names the effect's parameter.
    const std::string file = source->machine.temp / "controllers.xml";
    {
        std::unique_ptr<InstrumentHarness> other = makeInstrument();
        ASSERT_TRUE(chainOf(*other).setSlotEffect(kSlot, findEffectTypeIdByName("Delay"), nullptr));
        other->instrument->getAssignmentList().add(kController, effectParameter(*other)->getId(), kPad);
        ASSERT_TRUE(exportMidiCCAssignments(other->instrument->getAssignmentList(), file.c_str()));
    }
    CMidiCCAssignmentList& list = source->instrument->getAssignmentList();
    ASSERT_TRUE(importMidiCCAssignments(list, file.c_str()));
    ASSERT_EQ(list.size(), 1);
    move(*source, 127);
    EXPECT_FLOAT_EQ(effectParameter(*source)->getValueNormalized(), 1.0f);

    // The editor loads a chain preset without effects onto the pad (an empty pad's chain).
    CSettingsGroupStore preset;
    source->instrument->saveFXChain(kPad + 1, preset);
    source->instrument->loadFXChain(kPad, preset);
    ASSERT_EQ(chainOf(*source).getSlotEffect(kSlot), nullptr);
    EXPECT_EQ(list.size(), 0) << "the assignment went with its parameter";
    // The controller reaches nothing that has gone (the address sanitizer sees any write).
    move(*source, 0);
    move(*source, 127);
}

// The equaliser given another slot on the effect page keeps its learned controller, and a saved
// state names the slot it is in now: the controller still moves it after the state is loaded into
// the same instance or a new one.
TEST_F(EffectControllers, ALearnedControllerFollowsTheEqualiserToAnotherSlot) {
    constexpr int32_t kEqualizerSlot = 4;
    CFXManager& chain = chainOf(*source);
    CMidiCCAssignmentList& learned = source->instrument->getAssignmentList();
    learned.add(kController, chain.getEqualizer()->getParameter(0)->getId(), kPad);
    ASSERT_EQ(learned.size(), 1);
    ASSERT_TRUE(chain.setSlotEffect(kEqualizerSlot, CFXManager::kEqualizerId, nullptr));
    ASSERT_EQ(chain.getSlotEffectId(kEqualizerSlot), CFXManager::kEqualizerId);
    const std::vector<uint8_t> chunk = chunkOf(*source);
    std::unique_ptr<InstrumentHarness> fresh = makeInstrument();
    struct Case {
        const char* what;
        InstrumentHarness* into;
    };
    const Case cases[] = {{"as it is", nullptr}, {"the same instance", source.get()}, {"a new instance", fresh.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstrumentHarness& h = c.into != nullptr ? *c.into : *source;
        if (c.into != nullptr)
            load(h, chunk);
        ASSERT_EQ(chainOf(h).getSlotEffectId(kEqualizerSlot), CFXManager::kEqualizerId);
        ASSERT_EQ(h.instrument->getAssignmentList().size(), 1);
        const Nubra::ParameterProperty* band = chainOf(h).getEqualizer()->getParameter(0);
        for (uint8_t value : {uint8_t(127), uint8_t(0)}) {
            move(h, value);
            EXPECT_FLOAT_EQ(band->getValueNormalized(), value / 127.0f);
        }
    }
}

// An effect replaced in its slot takes its learned controller with it, whether the effect page
// assigns another effect (or the same one anew) or a chain preset puts one there: the controller
// then moves nothing, neither the freed parameter (the address sanitizer sees any write) nor the
// one of the effect that came in.
TEST_F(EffectControllers, ALearnedControllerGoesWithAReplacedEffect) {
    struct Case {
        const char* what;
        const char* incoming;
        bool fromChainPreset; // else assigned on the effect page
    };
    const Case cases[] = {
        {"another effect assigned", "Chorus", false},
        {"the same effect assigned anew", "Delay", false},
        {"a chain preset with another effect", "Compressor", true},
        {"a chain preset with the same effect", "Delay", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<InstrumentHarness> h = makeInstrument();
        CFXManager& chain = chainOf(*h);
        ASSERT_TRUE(chain.setSlotEffect(kSlot, findEffectTypeIdByName("Delay"), nullptr));
        CMidiCCAssignmentList& list = h->instrument->getAssignmentList();
        list.add(kController, effectParameter(*h)->getId(), kPad);
        ASSERT_EQ(list.size(), 1);
        move(*h, 127);
        ASSERT_FLOAT_EQ(effectParameter(*h)->getValueNormalized(), 1.0f);

        const int32_t incoming = findEffectTypeIdByName(c.incoming);
        if (c.fromChainPreset) {
            CFXManager& other = *handlerOf(*h->instrument, kPad + 1).getFXManager();
            ASSERT_TRUE(other.setSlotEffect(kSlot, incoming, nullptr));
            CSettingsGroupStore preset;
            h->instrument->saveFXChain(kPad + 1, preset);
            h->instrument->loadFXChain(kPad, preset);
        } else {
            ASSERT_TRUE(chain.setSlotEffect(kSlot, incoming, nullptr));
        }
        ASSERT_EQ(chain.getSlotEffectId(kSlot), incoming);
        EXPECT_EQ(list.size(), 0) << "the assignment went with its parameter";
        const float before = effectParameter(*h)->getValueNormalized();
        move(*h, 0);
        move(*h, 127);
        EXPECT_FLOAT_EQ(effectParameter(*h)->getValueNormalized(), before) << "the incoming effect is not learned";
    }
}

// Every parameter of every built-in effect moved by learned controllers while notes play: the
// audio thread takes the controllers and renders the effect without allocating.
TEST_F(EffectControllers, LearnedControllersMoveEveryBuiltInEffectWithoutAllocating) {
    constexpr uint8_t kFirstController = 20;
    constexpr int32_t kMostControllers = 100;
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        const FXTypeRow& type = effectTypeRows()[row];
        if (type.hostKind != 0 || type.create == nullptr) {
            continue;
        }
        SCOPED_TRACE(type.name);
        std::unique_ptr<InstrumentHarness> h = makeInstrument();
        CFXManager& chain = chainOf(*h);
        ASSERT_TRUE(chain.setSlotEffect(kSlot, type.id, nullptr));
        CInsertFX* effect = chain.getSlotEffect(kSlot);
        ASSERT_NE(effect, nullptr);
        CMidiCCAssignmentList& list = h->instrument->getAssignmentList();
        int32_t learned = 0;
        for (int32_t i = 0; i < effect->getNumParameters() && learned < kMostControllers; ++i) {
            if (const Nubra::ParameterProperty* p = effect->getParameter(i)) {
                list.add(kFirstController + learned, p->getId(), kPad);
                ++learned;
            }
        }
        ASSERT_EQ(list.size(), learned);
        std::vector<MidiEventRecord> events;
        events.reserve(static_cast<size_t>(learned) + 2);
        const auto block = [&](int round) {
            events.clear();
            events.push_back(raw(0x90, 60, 100));
            for (int32_t c = 0; c < learned; ++c) {
                events.push_back(raw(0xB0, static_cast<uint8_t>(kFirstController + c),
                                     static_cast<uint8_t>((round * 37 + c * 11) % 128)));
            }
            h->instrument->parseMidiEvents(events);
            h->render(kBlock);
        };
        block(0);
        testing_support::CAllocationCounter counter;
        for (int round = 1; round < 12; ++round) {
            block(round);
        }
        EXPECT_EQ(counter.count(), 0);
    }
}

} // namespace
