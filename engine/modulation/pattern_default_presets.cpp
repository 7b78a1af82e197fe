// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_default_presets.h"

#include "engine/modulation/pattern_arp_tables.h"
#include "engine/modulation/pattern_preset_blobs.h"
#include "engine/modulation/trance_gate_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/files.h"
#include "framework/settings/settings_group_store.h"

#include <algorithm>
#include <memory>

namespace {

using namespace PadParam;

// The gate parameters a built-in default returns to their defaults, shuffle aside.
constexpr int32_t kTranceGateRows[] = {kTGSpeed, kTGMode, kTGLength, kTGMix,   kTGContour,
                                       kTGWidth, kTGGate, kTGDecay,  kTGDelay, kTGFadeIn};
// kArpShuffle is also written by the trance gate functions below: both effects share one shuffle
// parameter, so loading a preset for one can change the other.
constexpr int32_t kArpRows[] = {kArpLength, kArpOctaves, kArpShuffle, kArpGate, kArpSpeed, kArpMode};
// The built-in gate pattern: every other step of the first 16 on.
constexpr int32_t kBuiltInSteps = 16;

struct ChorderVoiceRows {
    int32_t on, offset, detune, volume, panning;
};
// Entry k belongs to voices[k] of the preset record; the loader walks both with the same index.
constexpr ChorderVoiceRows kChorderVoices[ChordPresetRecord::kVoices] = {
    {kChorderEnabled1, kChorderOffset1, kChorderDetune1, kChorderVolume1, kChorderPanorama1},
    {kChorderEnabled2, kChorderOffset2, kChorderDetune2, kChorderVolume2, kChorderPanorama2},
    {kChorderEnabled3, kChorderOffset3, kChorderDetune3, kChorderVolume3, kChorderPanorama3},
    {kChorderEnabled4, kChorderOffset4, kChorderDetune4, kChorderVolume4, kChorderPanorama4},
};

void setParameter(IPadPresetHost& host, int32_t row, float value) {
    // A row for which the host returns null is skipped silently, so the remaining parameters of a
    // preset are still applied.
    if (Nubra::ParameterProperty* p = host.getPadParameter(row))
        p->setValue(value);
}

void resetParameter(IPadPresetHost& host, int32_t row) {
    if (Nubra::ParameterProperty* p = host.getPadParameter(row))
        p->resetToDefault();
}

// The whole file, or false when it cannot be read.
bool readPresetFile(const std::string& path, std::unique_ptr<char[]>& data, int32_t& size) {
    char* bytes = nullptr;
    int32_t length = 0;
    if (!readWholeFile(path.c_str(), &bytes, &length))
        return false;
    // The unique_ptr takes ownership of the buffer and frees it with delete[]. On a failed read,
    // data and size keep their former values.
    data.reset(bytes);
    size = length;
    return true;
}

} // namespace

std::string defaultPresetPath(const std::string& contentLocation, const char* relative) {
    std::string path = contentLocation;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Only one trailing slash is dropped and none is put in before relative, which therefore has
    // to begin with its own: "C:\Content\" becomes "C:/Content" before the join.
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return path + relative;
}

// --- Trance gate ---------------------------------------------------------------------------

void applyBuiltInTranceGatePattern(IPadPresetHost& host, bool resetShuffle) {
    CTranceGate& gate = host.getTranceGate();
    TranceGatePattern& pattern = gate.editPattern();
    pattern.reset();
    for (size_t i = 0; i < pattern.lanes[0].size(); ++i) {
        TranceGateStep& step = pattern.lanes[0][i];
        step.level = 1.0f;
        step.linkLevel = 1.0f;
        // Steps 0, 2 and so on up to 14 come on, eight in all. The off steps still get full
        // levels.
        step.on = (i < static_cast<size_t>(kBuiltInSteps) && i % 2 == 0) ? 1 : 0;
    }
    gate.applyPattern();
    // kTGEnabled is not among these rows, so the gate stays switched on or off as it was.
    for (int32_t row : kTranceGateRows)
        resetParameter(host, row);
    if (resetShuffle)
        resetParameter(host, kArpShuffle);
}

// Returns false only for a record that cannot be decoded, and then nothing has been changed; the
// caller uses this to decide whether the timing needs updating.
bool applyTranceGatePresetGroup(IPadPresetHost& host, const CSettingStore& group) {
    // A group without gate settings is a valid state, not an error: the gate gets the built-in
    // pattern and is switched off.
    if (!group.hasValue(kTranceGateSettingsKey)) {
        applyBuiltInTranceGatePattern(host, true);
        setParameter(host, kTGEnabled, 0.0f);
        return true;
    }
    const void* data = nullptr;
    int32_t size = 0;
    group.getBlob(kTranceGateSettingsKey, &data, &size);
    auto record = std::make_unique<TranceGateSettingsRecord>();
    // Decoding comes before the first setParameter, so a bad record cannot leave the gate half
    // changed.
    if (!readTranceGateSettings(data, size, *record))
        return false;

    // Shuffle lives under its own key beside the record; a group that lacks it leaves the present
    // shuffle alone.
    if (group.hasValue(kTranceGateShuffleKey))
        setParameter(host, kArpShuffle, group.getFloat(kTranceGateShuffleKey));
    setParameter(host, kTGMix, record->mix);
    setParameter(host, kTGContour, record->contour);
    setParameter(host, kTGWidth, record->width);
    setParameter(host, kTGGate, record->gate);
    setParameter(host, kTGDecay, record->decay);
    setParameter(host, kTGMode, static_cast<float>(record->mode));
    setParameter(host, kTGLength, static_cast<float>(record->length));
    // Speed, delay and fade-in are stored as names and turned into table indexes here, unlike the
    // mode, which is stored as a number.
    setParameter(host, kTGSpeed, static_cast<float>(findTGSpeedIndex(record->speedName)));
    setParameter(host, kTGDelay, static_cast<float>(findTGDelayIndex(record->delayName)));
    setParameter(host, kTGFadeIn, static_cast<float>(findTGFadeIndex(record->fadeName)));

    // Both lanes as stored: no Mono copy.
    CTranceGate& gate = host.getTranceGate();
    TranceGatePattern& pattern = gate.editPattern();
    // Clearing first matters when stepCount is shorter than a lane: the steps behind it then come
    // from reset(), not from the previous pattern.
    pattern.reset();
    for (size_t lane = 0; lane < 2; ++lane)
        std::copy_n(record->pattern.lanes[lane].begin(), record->stepCount, pattern.lanes[lane].begin());
    gate.setPattern(pattern);
    return true;
}

void loadDefaultTranceGatePreset(IPadPresetHost& host, bool builtInOnly) {
    const std::string path = defaultPresetPath(host.getContentLocation(), kTranceGateDefaultPreset);
    if (builtInOnly || !fileExists(path.c_str())) {
        // The flag is inverted: a caller asking for the built-in pattern alone keeps the current
        // shuffle, while a missing file resets it too.
        applyBuiltInTranceGatePattern(host, !builtInOnly);
        host.notifyPresetChange(kTranceGatePresetChange);
        return;
    }
    // An existing but empty file means "change nothing": pattern and parameters stay, no resync is
    // requested, and only the notification goes out.
    if (Core::getFileSize(path.c_str()) == 0) {
        host.notifyPresetChange(kTranceGatePresetChange);
        return;
    }
    std::unique_ptr<char[]> data;
    int32_t size = 0;
    if (readPresetFile(path, data, size)) {
        // A preset file is one flat store, as the pad's preset writers make it.
        CSettingStore group;
        group.deserialize(data.get(), size);
        // A malformed entry leaves the gate as it was, like an unreadable file.
        if (applyTranceGatePresetGroup(host, group))
            host.getTranceGate().updateTiming();
    }
    // This is reached after a failed read or decode as well, so the resync does not depend on a
    // preset having been applied.
    host.requestTranceGateResync();
    host.notifyPresetChange(kTranceGatePresetChange);
}

// --- Arpeggiator ---------------------------------------------------------------------------

bool applyArpPresetGroup(IPadPresetHost& host, const CSettingStore& group) {
    // Unlike the gate's version, a missing entry counts as failure here and leaves parameters and
    // steps untouched.
    if (!group.hasValue(kArpPresetKey))
        return false;
    const void* data = nullptr;
    int32_t size = 0;
    group.getBlob(kArpPresetKey, &data, &size);
    ArpPresetRecord record;
    if (!readArpPreset(data, size, record))
        return false;

    setParameter(host, kArpLength, static_cast<float>(record.count));
    // The parameter counts from 0 while the record holds the number of octaves, so 3 octaves are
    // set as 2.
    setParameter(host, kArpOctaves, static_cast<float>(record.octaveCount - 1));
    setParameter(host, kArpShuffle, record.shuffle);
    setParameter(host, kArpGate, record.gate);
    setParameter(host, kArpSpeed, static_cast<float>(findArpSpeedIndex(record.rateName)));
    setParameter(host, kArpMode, static_cast<float>(findArpModeIndex(record.modeName)));

    CPatternArp& arp = host.getArpeggiator();
    const int32_t stored = std::min(record.count, CPatternArp::kStepCount);
    // All 32 steps are written so that none of the old pattern survives: with a count of 8, steps
    // 0 to 7 come from the record and 8 to 31 become plain on steps. setStep keeps each step's own
    // index, so the 0 in ArpStep{} does not matter.
    for (int32_t i = 0; i < CPatternArp::kStepCount; ++i)
        arp.setStep(i, i < stored ? record.steps[static_cast<size_t>(i)] : ArpStep{});
    return true;
}

void loadDefaultArpPreset(IPadPresetHost& host) {
    const std::string path = defaultPresetPath(host.getContentLocation(), kArpDefaultPreset);
    if (!fileExists(path.c_str())) {
        for (int32_t row : kArpRows)
            resetParameter(host, row);
        // The step data is not covered by the parameter rows, so it has to be reset separately;
        // this also sets the length to 16.
        host.getArpeggiator().resetPattern();
    } else if (Core::getFileSize(path.c_str()) != 0) {
        std::unique_ptr<char[]> data;
        int32_t size = 0;
        if (readPresetFile(path, data, size)) {
            CSettingStore group;
            group.deserialize(data.get(), size);
            applyArpPresetGroup(host, group);
        }
        // The result of applyArpPresetGroup is ignored, so a restart is requested even when the
        // file could not be read or held no usable preset.
        host.requestArpRestart();
    }
    host.notifyPresetChange(kArpPresetChange);
}

// --- Chorder -------------------------------------------------------------------------------

void loadDefaultChorderPreset(IPadPresetHost& host) {
    const std::string path = defaultPresetPath(host.getContentLocation(), kChorderDefaultPreset);
    if (!fileExists(path.c_str())) {
        // Four voices of five parameters and the global volume make 21 resets.
        for (const ChorderVoiceRows& voice : kChorderVoices) {
            for (int32_t row : {voice.on, voice.offset, voice.detune, voice.volume, voice.panning})
                resetParameter(host, row);
        }
        resetParameter(host, kChorderGlobalVolume);
        return;
    }
    // A short file keeps the defaults for its missing tail: zeros and a main volume of 1.
    ChordPresetRecord defaults;
    std::array<uint8_t, ChordPresetRecord::kSize> bytes = writeChordPreset(defaults);
    // The default record was written with its own header; left in place, it could let a file too
    // short to hold one pass as a preset.
    std::fill_n(bytes.begin(), 4, uint8_t{0}); // no magic unless the file brings one
    // From here on a failure returns with every chorder parameter as it was, whereas a missing
    // file resets them.
    if (Core::readFile(path.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size())) != Core::kFileOk)
        return;
    ChordPresetRecord record;
    if (!readChordPreset(bytes.data(), bytes.size(), record))
        return;
    // The cap keeps k inside both voice tables. A record with 2 voices sets the first two and
    // leaves the parameters of the others as they are, not at their defaults.
    const int voices = std::min<int>(record.voiceCount, ChordPresetRecord::kVoices);
    for (int k = 0; k < voices; ++k) {
        const ChorderVoiceRows& rows = kChorderVoices[static_cast<size_t>(k)];
        const ChordPresetRecord::Voice& voice = record.voices[static_cast<size_t>(k)];
        setParameter(host, rows.on, static_cast<float>(voice.on));
        setParameter(host, rows.offset, static_cast<float>(voice.offset));
        setParameter(host, rows.detune, voice.detune);
        setParameter(host, rows.volume, voice.volume);
        setParameter(host, rows.panning, voice.panning);
    }
    setParameter(host, kChorderGlobalVolume, record.mainVolume);
}
