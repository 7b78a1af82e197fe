// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/insert_fx.h"

#include "tests/engine/effects/fx_test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using testing_support::FakeEffect;

// An effect that overrides only what it must, to see the base behaviour.
class BareEffect : public CInsertFX {
public:
    float* getModulationPair(int32_t) override { return pair; }
    // This effect has no parameter table, so what the tests see comes from the base class alone.
    const ParameterTableEntry* getParameterTableEntry(int32_t) override { return nullptr; }
    float pair[2] = {};
};

// Stands in for the preset loader: it notes each requested path and reports success or failure as
// told. It never touches the effect, so a value that changes comes from the effect itself.
class RecordingPresetSource : public IFXPresetSource {
public:
    std::string getContentLocation() override { return folder; }
    bool readSinglePreset(CInsertFX*, const char* path) override {
        paths.push_back(path);
        return succeeds;
    }
    std::string folder = "/content";
    bool succeeds = false;
    std::vector<std::string> paths;
};

TEST(InsertFX, RenamesParametersAfterPadAndSlot) {
    FakeEffect effect;
    // Taken as a starting value, since only the notifications caused by the renaming count.
    const int before = effect.notifications;
    effect.setPadAndSlot(2, 3);
    EXPECT_STREQ(effect.getParameter(0)->getId(), "#FX#kPad3FX3Gain");
    EXPECT_STREQ(effect.getParameter(0)->getName(), "FX3 Gain");
    EXPECT_STREQ(effect.getParameter(2)->getId(), "#FX#kPad3FX3Sync");
    // The short name keeps its %i placeholders, unlike the id and the display name, which carry
    // the actual numbers.
    EXPECT_STREQ(effect.getParameter(1)->getShortName(), "kPad%iFX%iOffset");
    for (int32_t i = 0; i < effect.getNumParameters(); ++i) {
        EXPECT_EQ(effect.getParameter(i)->hostIndex, -1);
    }
    // Each parameter's listeners hear of the new names.
    EXPECT_EQ(effect.notifications - before, 3);
    // Three parameters have the indices 0 to 2, and an index on either side of them gives null
    // instead of reading past the table.
    EXPECT_EQ(effect.getParameter(3), nullptr);
    EXPECT_EQ(effect.getParameter(-1), nullptr);
}

TEST(InsertFX, ConvertsStoredIdsToItsOwnPadAndSlot) {
    struct Case {
        int32_t pad;
        int32_t slot;
        const char* stored;
        const char* expected;
    };
    // Whatever pad and slot a stored id carries, it comes out with the converter's own: pad 0 and
    // slot 4 turn kPad5FX2 into kPad1FX4. A bare parameter name gets the whole prefix, and
    // placeholders are filled in. An id with the #FX# mark but no pad part cannot be converted and
    // gives an empty string.
    const Case cases[] = {
        {0, 4, "#FX#kPad5FX2DelayFeedback", "#FX#kPad1FX4DelayFeedback"},
        {0, 4, "DelayFeedback", "#FX#kPad1FX4DelayFeedback"},
        {1, 3, "#FX#kPad1FX12Mix", "#FX#kPad2FX3Mix"},
        {15, 7, "#FX#kPad16FX0Gain", "#FX#kPad16FX7Gain"},
        {2, 0, "#FX#kPad%iFX%iEQ1_Freq", "#FX#kPad3FX0EQ1_Freq"},
        // Only the digits that are there belong to the slot: none, or three.
        {0, 2, "#FX#kPad1FXMix", "#FX#kPad1FX2Mix"},
        {0, 2, "#FX#kPad1FX123Mix", "#FX#kPad1FX2Mix"},
        {0, 5, "#FX#kPad1FX7", "#FX#kPad1FX5"},
        {0, 1, "#FX#Mix", ""},
    };
    for (const Case& c : cases) {
        // The slot comes first and the pad second, the reverse of setPadAndSlot. Both are plain
        // integers, so the compiler would not notice a swap.
        CInsertFX::CInserFXPPIDConverter converter(c.slot, c.pad);
        EXPECT_EQ(converter.convert(c.stored), c.expected) << c.stored;
    }
}

TEST(InsertFX, CutsConvertedIdsAt127Characters) {
    CInsertFX::CInserFXPPIDConverter converter(1, 0);
    // A bare name of 300 characters gets the prefix as well, and the limit applies to the result
    // as a whole.
    EXPECT_EQ(converter.convert(std::string(300, 'k').c_str()).size(), 127u);
}

TEST(InsertFX, StateWrittenOnOnePadAndSlotRestoresOnAnother) {
    FakeEffect source;
    source.setPadAndSlot(4, 2);
    source.getParameter(FakeEffect::kGain)->setValue(2.5f);
    source.getParameter(FakeEffect::kOffset)->setValue(-0.25f);
    source.getParameter(FakeEffect::kSync)->setValue(1.0f);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    source.getState(&data, &size);
    // Copies the bytes, so the chunk no longer depends on memory that getState handed out.
    const std::vector<uint8_t> chunk(data, data + size);

    FakeEffect target;
    target.setPadAndSlot(0, 6);
    // The chunk names pad 5 and slot 2, the target is pad 1 and slot 6. The values can arrive only
    // if the ids are converted during the load, and the target keeps its own ids.
    target.setState(chunk.data(), static_cast<int32_t>(chunk.size()));
    EXPECT_FLOAT_EQ(target.getParameter(FakeEffect::kGain)->getValue(), 2.5f);
    EXPECT_FLOAT_EQ(target.getParameter(FakeEffect::kOffset)->getValue(), -0.25f);
    EXPECT_FLOAT_EQ(target.getParameter(FakeEffect::kSync)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(target.gain, 2.5f) << "listeners are told after the load";
    EXPECT_STREQ(target.getParameter(FakeEffect::kGain)->getId(), "#FX#kPad1FX6Gain");
    EXPECT_EQ(target.resets, 1);
}

TEST(InsertFX, StateLoadResetsParametersTheChunkDoesNotName) {
    FakeEffect effect;
    effect.getParameter(FakeEffect::kGain)->setValue(3.0f);
    // A chunk that names no parameter still counts as a load: the gain goes from 3 back to its
    // default of 1 rather than keeping the old value.
    const uint8_t garbage[16] = {};
    effect.setState(garbage, sizeof(garbage));
    EXPECT_FLOAT_EQ(effect.getParameter(FakeEffect::kGain)->getValue(), 1.0f);
}

TEST(InsertFX, DefaultPresetPathJoinsFolderWithOneSeparator) {
    struct Case {
        const char* folder;
        const char* expected;
    };
    // Trailing separators of either kind are dropped before one slash is added, while those inside
    // the folder stay as they are. An empty folder gives an empty path, not one relative to the
    // root.
    const Case cases[] = {
        {"/content", "/content/Presets/FX Single Presets/Delay/Default Preset.fxPreset"},
        {"/content/", "/content/Presets/FX Single Presets/Delay/Default Preset.fxPreset"},
        {"/content//", "/content/Presets/FX Single Presets/Delay/Default Preset.fxPreset"},
        {"C:\\Content\\", "C:\\Content/Presets/FX Single Presets/Delay/Default Preset.fxPreset"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(singleEffectPresetPath(c.folder, "Delay", "Default Preset"), c.expected) << c.folder;
    }
}

TEST(InsertFX, DefaultPresetFallsBackToTableDefaults) {
    RecordingPresetSource presets;
    FakeEffect effect(3);
    effect.setPresetSource(&presets);
    effect.getParameter(FakeEffect::kGain)->setValue(3.0f);

    // The source reports success but loads nothing, so a gain still at 3 shows that the effect
    // leaves its parameters alone after a successful load.
    presets.succeeds = true;
    effect.loadDefaultPreset();
    ASSERT_EQ(presets.paths.size(), 1u);
    EXPECT_EQ(presets.paths[0], "/content/Presets/FX Single Presets/Fake3/Default Preset.fxPreset");
    EXPECT_FLOAT_EQ(effect.getParameter(FakeEffect::kGain)->getValue(), 3.0f);

    // On failure the effect restores the defaults itself. The second check below reads the
    // effect's own copy of the gain, which shows that the listeners were told.
    presets.succeeds = false;
    effect.loadDefaultPreset();
    EXPECT_FLOAT_EQ(effect.getParameter(FakeEffect::kGain)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(effect.gain, 1.0f);

    // Headless: no preset source at all.
    FakeEffect headless;
    headless.getParameter(FakeEffect::kOffset)->setValue(0.5f);
    headless.loadDefaultPreset();
    EXPECT_FLOAT_EQ(headless.getParameter(FakeEffect::kOffset)->getValue(), 0.0f);
}

TEST(InsertFX, BaseBehaviour) {
    BareEffect bare;
    EXPECT_FALSE(bare.hasTail());
    EXPECT_STREQ(bare.getTypeName(), "GenericFX");
    EXPECT_STREQ(bare.getDefaultPresetName(), "Default Preset");
    EXPECT_STREQ(bare.getPresetName(), "Default Preset");
    EXPECT_EQ(bare.getLatency(), 0);
    EXPECT_EQ(bare.openEditor(nullptr, nullptr), 0);
    EXPECT_EQ(bare.getRefCount(), 1);

    FakeEffect effect;
    // Only switching the bypass on resets the effect; switching it off leaves the state as it is.
    effect.setBypass(false);
    EXPECT_EQ(effect.resets, 0);
    effect.setBypass(true);
    EXPECT_EQ(effect.resets, 1);
    EXPECT_TRUE(effect.isBypassed());
}

TEST(InsertFX, PresetNameIsCutAndShownInTheEditor) {
    testing_support::FakeEditor editor;
    FakeEffect effect;
    effect.editor = &editor;
    const std::string longName(300, 'n');
    effect.setPresetName(longName.c_str());
    // The name is cut to 259 characters before it is passed on, so the effect and its editor show
    // the same text.
    EXPECT_EQ(std::string(effect.getPresetName()), std::string(259, 'n'));
    EXPECT_EQ(editor.presetName, std::string(259, 'n'));
}

TEST(InsertFX, EffectiveValueFollowsTheModulationPair) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float normalized, minimum, maximum, skew, c0, c1, expected;
    };
    // At 0.5 of a range of 0 to 10 the value is 5. The first modulation value moves it to 7.5 or
    // 2.5 for plus or minus 0.5, and the second lifts it to 7 for 0.4. From 0.9 the same 0.4 would
    // overshoot and is held at 10. A skew of 1 bends the middle down to one third. A NaN in the
    // pair counts as no modulation, and a NaN position gives the minimum.
    const Case cases[] = {
        {0.5f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 5.0f},
        {0.5f, 0.0f, 10.0f, 0.0f, 0.5f, 0.0f, 7.5f},
        {0.5f, 0.0f, 10.0f, 0.0f, -0.5f, 0.0f, 2.5f},
        {0.5f, 0.0f, 10.0f, 0.0f, 0.0f, 0.4f, 7.0f},
        {0.9f, 0.0f, 10.0f, 0.0f, 0.0f, 0.4f, 10.0f},
        {0.5f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f / 3.0f},
        // Non-finite input never reaches a parameter.
        {0.5f, 0.0f, 10.0f, 0.0f, nan, 0.0f, 5.0f},
        {0.5f, 0.0f, 10.0f, 0.0f, 0.0f, nan, 5.0f},
        {nan, 2.0f, 10.0f, 0.0f, 0.0f, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        const float v = effectiveParameterValue(c.normalized, c.minimum, c.maximum, c.skew, c.c0, c.c1);
        EXPECT_NEAR(v, c.expected, 1e-5f) << c.normalized << " " << c.c0 << " " << c.c1;
    }
}

} // namespace
