// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/editor_data/parameter_finder.h"
#include "instrument/editor_data/sampler_messages.h"
#include "tests/support/instrument/recording_message_sink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

class Sources : public IParameterSources {
public:
    Sources() {
        padParameter.setId("kPad2Volume");
        for (int32_t pad = 0; pad < 2; ++pad) {
            for (int32_t slot = 0; slot < kModulationSlotCount; ++slot) {
                auto& amount = amounts[pad][slot];
                amount.setId(("MMX_PAD" + std::to_string(pad + 1) + "_SLOT" + std::to_string(slot)).c_str());
            }
        }
        effectParameter.setId("#FX#FX3Gain");
    }
    int32_t getPadCount() const override { return 2; }
    Nubra::ParameterProperty* findPadParameter(const char* id) override {
        return std::string(id) == padParameter.getId() ? &padParameter : nullptr;
    }
    Nubra::ParameterProperty* getSlotAmountProperty(int32_t pad, int32_t slot) override { return &amounts[pad][slot]; }
    Nubra::ParameterProperty* findEffectParameter(int32_t pad, int32_t slot, const char* id) override {
        effectAsks.emplace_back(pad, slot, id);
        return slot == 3 && std::string(id) == effectParameter.getId() ? &effectParameter : nullptr;
    }

    Nubra::ParameterProperty padParameter;
    Nubra::ParameterProperty amounts[2][kModulationSlotCount];
    Nubra::ParameterProperty effectParameter;
    std::vector<std::tuple<int32_t, int32_t, std::string>> effectAsks;
};

TEST(FindParameterById, LooksInPadsThenSlotAmountsThenTheGivenPadsEffects) {
    Sources sources;
    EXPECT_EQ(findParameterById(sources, 0, "kPad2Volume"), &sources.padParameter);
    EXPECT_EQ(findParameterById(sources, 0, "MMX_PAD2_SLOT7"), &sources.amounts[1][7]);
    EXPECT_EQ(findParameterById(sources, 0, "MMX_PAD9_SLOT7"), nullptr);
    EXPECT_EQ(findParameterById(sources, 1, "#FX#FX3Gain"), &sources.effectParameter);
    EXPECT_EQ(sources.effectAsks.back(), std::make_tuple(1, 3, std::string("#FX#FX3Gain")));
    EXPECT_EQ(findParameterById(sources, 1, "#FX#FX-2Gain"), nullptr);
    EXPECT_EQ(findParameterById(sources, 0, "kPad1Nothing"), nullptr);
    EXPECT_EQ(findParameterById(sources, 0, nullptr), nullptr);
}

TEST(FindParameterById, NeverAsksAnEffectChainOfAPadFromOutside) {
    Sources sources;
    for (int32_t pad : {-1, 2, 1000}) {
        EXPECT_EQ(findParameterById(sources, pad, "#FX#FX3Gain"), nullptr) << pad;
    }
    EXPECT_TRUE(sources.effectAsks.empty());
}

TEST(SamplerMessages, RoutesMissingSamplesAndNotifications) {
    testing_support::CRecordingMessageSink sink;
    reportSamplerMessage(&sink, nullptr, "@MISSING_SAMPLE PAD:3 SLOT:1 FILEPATH:/drums/kick 01.wav", 16);
    reportSamplerMessage(&sink, nullptr, "kPresetLoadDone", 16);
    reportSamplerMessage(&sink, nullptr, "@MISSING_SAMPLE PAD:3 FILEPATH:/no/slot.wav", 16);
    reportSamplerMessage(&sink, nullptr, "@MISSING_SAMPLE PAD:16 SLOT:0 FILEPATH:/pad/outside.wav", 16);
    reportSamplerMessage(&sink, nullptr, "@MISSING_SAMPLE PAD:-1 SLOT:0 FILEPATH:/pad/outside.wav", 16);
    ASSERT_EQ(sink.missing.size(), 1u);
    EXPECT_EQ(sink.missing[0], std::make_tuple(3, 1, std::string("/drums/kick 01.wav")));
    EXPECT_EQ(sink.notes, (std::vector<std::string>{"kPresetLoadDone"}));

    sink.frame = false;
    reportSamplerMessage(&sink, nullptr, "kPresetLoadDone", 16);
    EXPECT_EQ(sink.notes.size(), 1u);
    reportSamplerMessage(nullptr, nullptr, "kPresetLoadDone", 16);
}

TEST(SamplerMessages, CutsThePathAt4095Characters) {
    const std::string text = "@MISSING_SAMPLE PAD:0 SLOT:0 FILEPATH:" + std::string(5000, 'a');
    MissingSampleMessage message;
    ASSERT_TRUE(parseMissingSampleMessage(text.c_str(), message));
    EXPECT_EQ(message.path.size(), 4095u);
}

} // namespace
