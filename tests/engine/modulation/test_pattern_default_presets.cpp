// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_default_presets.h"

#include "engine/modulation/pattern_preset_blobs.h"
#include "engine/presets/arp_preset.h"
#include "engine/presets/trance_gate_preset.h"
#include "framework/settings/settings_group_store.h"
#include "tests/engine/modulation/pad_host_double.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using namespace PadParam;

// A pad as the default-preset loaders see it: pad 0's parameters, a gate, an arpeggiator and
// counters for what the loaders report.
class PresetHostDouble final : public IPadPresetHost {
public:
    explicit PresetHostDouble(std::string content) : content(std::move(content)) {
        padtest::makePadProperties(properties, 1);
    }
    Nubra::ParameterProperty* getPadParameter(int32_t row) override { return properties.getProperty(row); }
    CTranceGate& getTranceGate() override { return gate; }
    CPatternArp& getArpeggiator() override { return arp; }
    void notifyPresetChange(int32_t code) override { notifications.push_back(code); }
    void requestTranceGateResync() override { ++resyncs; }
    void requestArpRestart() override { ++restarts; }
    std::string getContentLocation() override { return content; }

    float value(int32_t row) { return properties.getProperty(row)->getValue(); }
    void set(int32_t row, float v) { properties.getProperty(row)->setValue(v); }
    bool atDefault(int32_t row) {
        Nubra::ParameterProperty* p = properties.getProperty(row);
        return p->getValue() == p->getDefault();
    }

    std::string content;
    Nubra::CPropertyManager properties;
    CTranceGate gate;
    padtest::NullArpListener listener;
    CPatternArp arp{&listener, nullptr};
    std::vector<int32_t> notifications;
    int resyncs = 0;
    int restarts = 0;
};

class DefaultPresets : public ::testing::Test {
public:
    void writeGroup(const char* relative, CSettingStore& group) {
        const void* data = nullptr;
        int32_t size = 0;
        group.serialize(&data, &size);
        const auto* bytes = static_cast<const uint8_t*>(data);
        writeFile(relative, std::vector<uint8_t>(bytes, bytes + size));
    }
    void writeFile(const char* relative, const std::vector<uint8_t>& bytes) {
        const std::string path = defaultPresetPath(folder.pathWithSlash(), relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_support::writeBytes(path, bytes);
    }
    void scramble() {
        for (int32_t row : {kTGSpeed, kTGMode, kTGLength, kTGMix, kTGContour, kTGGate, kTGDelay, kArpShuffle})
            host.set(row, host.properties.getProperty(row)->getMax());
        host.set(kTGEnabled, 1.0f);
    }

    testing_support::TempFolder folder;
    PresetHostDouble host{folder.pathWithSlash()};
};

TEST(DefaultPresetPaths, UseForwardSlashesAndOneSeparator) {
    EXPECT_EQ(defaultPresetPath("C:\\Content\\", kArpDefaultPreset),
              "C:/Content/Presets/Arpeggiator/Default Preset.arpPreset");
    EXPECT_EQ(defaultPresetPath("/opt/c", kChorderDefaultPreset), "/opt/c/Presets/Chorder/Default Preset.chordPreset");
}

TEST_F(DefaultPresets, BuiltInTranceGateWhenNoFileIsInstalled) {
    scramble();
    host.gate.setMode(CTranceGate::kModeStereo);
    host.gate.editPattern().lanes[1][5].on = 0;
    host.gate.applyPattern();
    loadDefaultTranceGatePreset(host, false);
    const auto& lanes = host.gate.getPattern().lanes;
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(lanes[0][static_cast<size_t>(i)].on, (i < 16 && i % 2 == 0) ? 1 : 0) << i;
    EXPECT_EQ(lanes[1][5].on, 1); // Stereo: the right lane is reset

    host.gate.setMode(CTranceGate::kModeMono);
    loadDefaultTranceGatePreset(host, false);
    EXPECT_EQ(host.gate.getPattern().lanes[1][5].on, 0); // Mono: the left lane is copied over
    for (int32_t row : {kTGSpeed, kTGMode, kTGLength, kTGMix, kTGContour, kTGGate, kTGDelay, kArpShuffle})
        EXPECT_TRUE(host.atDefault(row)) << row;
    EXPECT_EQ(host.value(kTGEnabled), 1.0f);
    EXPECT_EQ(host.notifications, (std::vector<int32_t>{kTranceGatePresetChange, kTranceGatePresetChange}));
    EXPECT_EQ(host.resyncs, 0);
}

TEST_F(DefaultPresets, BuiltInOnlyKeepsTheShuffle) {
    scramble();
    loadDefaultTranceGatePreset(host, true);
    EXPECT_FALSE(host.atDefault(kArpShuffle));
    EXPECT_TRUE(host.atDefault(kTGSpeed));
}

TEST_F(DefaultPresets, TranceGateFileWithoutSettingsSwitchesTheGateOff) {
    CSettingStore group;
    group.setString("Version", "1.5.0");
    writeGroup(kTranceGateDefaultPreset, group);
    scramble();
    loadDefaultTranceGatePreset(host, false);
    EXPECT_EQ(host.value(kTGEnabled), 0.0f);
    EXPECT_EQ(host.gate.getPattern().lanes[0][1].on, 0);
    EXPECT_TRUE(host.atDefault(kArpShuffle));
    EXPECT_EQ(host.resyncs, 1);
    EXPECT_EQ(host.notifications, (std::vector<int32_t>{kTranceGatePresetChange}));
}

TEST_F(DefaultPresets, TranceGateFileSetsParametersAndBothLanesAsStored) {
    struct Case {
        const char* speed;
        float expectedSpeed;
    };
    for (const Case& c : {Case{"1/16T", 11.0f}, Case{"1/5", 0.0f}}) {
        auto record = std::make_unique<TranceGateSettingsRecord>();
        record->pattern.reset();
        record->mix = 0.5f;
        record->length = 12;
        record->mode = 0; // Mono, yet the right lane is taken as stored
        std::snprintf(record->speedName, sizeof record->speedName, "%s", c.speed);
        std::snprintf(record->delayName, sizeof record->delayName, "%s", "1/2");
        std::snprintf(record->fadeName, sizeof record->fadeName, "%s", "-1/8");
        record->pattern.lanes[1][3].level = 0.25f;
        record->pattern.lanes[0][3].on = 0;
        const std::vector<uint8_t> blob = writeTranceGateSettings(*record);
        CSettingStore group;
        group.setBlob(kTranceGateSettingsKey, blob.data(), static_cast<int32_t>(blob.size()));
        group.setFloat(kTranceGateShuffleKey, 0.4f);
        writeGroup(kTranceGateDefaultPreset, group);

        loadDefaultTranceGatePreset(host, false);
        EXPECT_EQ(host.value(kTGSpeed), c.expectedSpeed) << c.speed;
        EXPECT_EQ(host.value(kTGMix), 0.5f);
        EXPECT_EQ(host.value(kTGLength), 12.0f);
        EXPECT_EQ(host.value(kTGDelay), 4.0f);
        EXPECT_EQ(host.value(kTGFadeIn), 10.0f);
        EXPECT_FLOAT_EQ(host.value(kArpShuffle), 0.4f);
        EXPECT_EQ(host.gate.getPattern().lanes[1][3].level, 0.25f);
        EXPECT_EQ(host.gate.getPattern().lanes[0][3].on, 0);
        EXPECT_EQ(host.gate.getPattern().lanes[1][3].on, 1);
    }
    EXPECT_EQ(host.resyncs, 2);
}

TEST_F(DefaultPresets, MalformedTranceGateSettingsChangeNothing) {
    auto record = std::make_unique<TranceGateSettingsRecord>();
    record->pattern.reset();
    std::vector<uint8_t> blob = writeTranceGateSettings(*record);
    blob[0] = 'X';
    CSettingStore group;
    group.setBlob(kTranceGateSettingsKey, blob.data(), static_cast<int32_t>(blob.size()));
    writeGroup(kTranceGateDefaultPreset, group);
    host.gate.editPattern().lanes[0][7].level = 0.5f;
    host.gate.applyPattern();
    scramble();
    loadDefaultTranceGatePreset(host, false);
    EXPECT_EQ(host.gate.getPattern().lanes[0][7].level, 0.5f);
    EXPECT_EQ(host.value(kTGEnabled), 1.0f);
    EXPECT_FALSE(host.atDefault(kTGSpeed));
    EXPECT_EQ(host.resyncs, 1);
    EXPECT_EQ(host.notifications.size(), 1u);
}

TEST_F(DefaultPresets, EmptyFilesOnlyNotify) {
    writeFile(kTranceGateDefaultPreset, {});
    writeFile(kArpDefaultPreset, {});
    scramble();
    loadDefaultTranceGatePreset(host, false);
    loadDefaultArpPreset(host);
    EXPECT_FALSE(host.atDefault(kTGSpeed));
    EXPECT_EQ(host.notifications, (std::vector<int32_t>{kTranceGatePresetChange, kArpPresetChange}));
    EXPECT_EQ(host.resyncs + host.restarts, 0);
}

TEST_F(DefaultPresets, BuiltInArpeggiatorWhenNoFileIsInstalled) {
    for (int32_t row : {kArpLength, kArpOctaves, kArpGate, kArpMode})
        host.set(row, 2.0f);
    host.arp.setStep(3, ArpStep{3, 0, 4, 0, 0.5f, 2.0f});
    host.arp.setLength(5);
    loadDefaultArpPreset(host);
    for (int32_t row : {kArpLength, kArpOctaves, kArpGate, kArpMode, kArpSpeed, kArpShuffle})
        EXPECT_TRUE(host.atDefault(row)) << row;
    EXPECT_EQ(host.arp.getStep(3).on, 1);
    EXPECT_EQ(host.arp.getLength(), 16);
    EXPECT_EQ(host.notifications, (std::vector<int32_t>{kArpPresetChange}));
    EXPECT_EQ(host.restarts, 0);
}

TEST_F(DefaultPresets, ArpeggiatorFileWithEightSteps) {
    ArpPresetRecord record;
    record.count = 8;
    record.octaveCount = 3;
    std::snprintf(record.modeName, sizeof record.modeName, "%s", "Order");
    std::snprintf(record.rateName, sizeof record.rateName, "%s", "1/16D");
    record.shuffle = 0.5f;
    record.gate = 0.25f;
    for (int i = 0; i < 8; ++i)
        record.steps[static_cast<size_t>(i)] = ArpStep{0, 0, static_cast<int8_t>(i), 0, 0.5f, 1.0f};
    const std::vector<uint8_t> blob = writeArpPreset(record);
    CSettingStore group;
    group.setBlob(kArpPresetKey, blob.data(), static_cast<int32_t>(blob.size()));
    writeGroup(kArpDefaultPreset, group);
    host.arp.setStep(20, ArpStep{20, 0, 9, 9, 0.1f, 3.0f});

    loadDefaultArpPreset(host);
    EXPECT_EQ(host.value(kArpLength), 8.0f);
    EXPECT_EQ(host.value(kArpOctaves), 2.0f);
    EXPECT_EQ(host.value(kArpMode), 4.0f);
    EXPECT_EQ(host.value(kArpSpeed), 13.0f);
    EXPECT_EQ(host.value(kArpGate), 0.25f);
    EXPECT_EQ(host.arp.getStep(7).on, 0);
    EXPECT_EQ(host.arp.getStep(7).semitoneOffset, 7);
    EXPECT_EQ(host.arp.getStep(7).index, 7);
    const ArpStep rest = host.arp.getStep(20);
    EXPECT_EQ(rest.on, 1);
    EXPECT_EQ(rest.semitoneOffset, 0);
    EXPECT_EQ(rest.length, 1.0f);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_EQ(host.notifications, (std::vector<int32_t>{kArpPresetChange}));
}

TEST_F(DefaultPresets, ArpeggiatorBlobWhoseSizeDisagreesLoadsNothing) {
    ArpPresetRecord record;
    record.count = 4;
    std::vector<uint8_t> blob = writeArpPreset(record);
    blob[4] = static_cast<uint8_t>(blob[4] + 20);
    CSettingStore group;
    group.setBlob(kArpPresetKey, blob.data(), static_cast<int32_t>(blob.size()));
    writeGroup(kArpDefaultPreset, group);
    host.set(kArpLength, 7.0f);
    loadDefaultArpPreset(host);
    EXPECT_EQ(host.value(kArpLength), 7.0f);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_EQ(host.notifications, (std::vector<int32_t>{kArpPresetChange}));
}

TEST_F(DefaultPresets, LoadFilesThePadsPresetWritersMake) {
    for (const char* relative : {kTranceGateDefaultPreset, kArpDefaultPreset})
        std::filesystem::create_directories(std::filesystem::path(defaultPresetPath(folder.pathWithSlash(), relative)).parent_path());
    TranceGateSettings gate;
    gate.mix = 0.25f;
    gate.pattern.lanes[0][1].on = 1;
    ASSERT_TRUE(saveTranceGatePresetFile(defaultPresetPath(folder.pathWithSlash(), kTranceGateDefaultPreset).c_str(), gate,
                                         0.5f));
    ArpPresetSettings arp;
    arp.length = 8;
    arp.gate = 0.5f;
    ASSERT_TRUE(saveArpPresetFile(defaultPresetPath(folder.pathWithSlash(), kArpDefaultPreset).c_str(), arp));
    scramble();
    loadDefaultTranceGatePreset(host, false);
    EXPECT_FLOAT_EQ(host.value(kTGMix), 0.25f);
    EXPECT_FLOAT_EQ(host.value(kArpShuffle), 0.5f);
    EXPECT_EQ(host.gate.getPattern().lanes[0][1].on, 1);
    // The shuffle is shared: the arpeggiator's file sets it again.
    loadDefaultArpPreset(host);
    EXPECT_FLOAT_EQ(host.value(kArpShuffle), 0.0f);
    EXPECT_FLOAT_EQ(host.value(kArpLength), 8.0f);
    EXPECT_FLOAT_EQ(host.value(kArpGate), 0.5f);
}

TEST_F(DefaultPresets, ChorderDefaults) {
    const int32_t voiceRows[] = {kChorderEnabled1, kChorderOffset1, kChorderVolume1,  kChorderPanorama1,
                                 kChorderEnabled2, kChorderVolume2, kChorderEnabled3, kChorderVolume4};
    auto scrambleChorder = [&] {
        for (int32_t row : voiceRows)
            host.set(row, host.properties.getProperty(row)->getMax());
        host.set(kChorderGlobalVolume, 0.3f);
    };

    scrambleChorder();
    loadDefaultChorderPreset(host); // no file: every voice parameter to its default
    for (int32_t row : voiceRows)
        EXPECT_TRUE(host.atDefault(row)) << row;
    EXPECT_TRUE(host.atDefault(kChorderGlobalVolume));

    scrambleChorder();
    writeFile(kChorderDefaultPreset, {'C', 'H', 'R', 'D', 2});
    loadDefaultChorderPreset(host); // two voices from the zeros of the short record
    auto clampedZero = [&](int32_t row) {
        Nubra::ParameterProperty* p = host.properties.getProperty(row);
        return std::clamp(0.0f, std::min(p->getMin(), p->getMax()), std::max(p->getMin(), p->getMax()));
    };
    EXPECT_EQ(host.value(kChorderEnabled1), clampedZero(kChorderEnabled1));
    EXPECT_EQ(host.value(kChorderVolume2), clampedZero(kChorderVolume2));
    EXPECT_EQ(host.value(kChorderPanorama1), clampedZero(kChorderPanorama1));
    EXPECT_EQ(host.value(kChorderEnabled3), host.properties.getProperty(kChorderEnabled3)->getMax());
    EXPECT_EQ(host.value(kChorderGlobalVolume),
              std::min(1.0f, host.properties.getProperty(kChorderGlobalVolume)->getMax()));

    ChordPresetRecord record;
    record.voiceCount = 9;
    record.voices[3].volume = 0.5f;
    record.mainVolume = 0.5f;
    const auto bytes = writeChordPreset(record);
    writeFile(kChorderDefaultPreset, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    loadDefaultChorderPreset(host);
    EXPECT_EQ(host.value(kChorderVolume4), 0.5f);
    EXPECT_EQ(host.value(kChorderGlobalVolume), 0.5f);

    writeFile(kChorderDefaultPreset, {'C'}); // no magic: nothing changes
    host.set(kChorderGlobalVolume, 0.3f);
    loadDefaultChorderPreset(host);
    EXPECT_FLOAT_EQ(host.value(kChorderGlobalVolume), 0.3f);
    EXPECT_TRUE(host.notifications.empty());
}

} // namespace
