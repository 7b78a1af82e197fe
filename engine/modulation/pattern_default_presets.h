// SPDX-License-Identifier: GPL-3.0-or-later
// The "default preset" of a pad's trance gate, chorder and arpeggiator: a preset file at a fixed
// place under the content folder, or a built-in default when it is missing. Values reach the
// engines through the pad parameters; only pattern steps are written into the engines directly.
// Interface thread (or while a state is being set).
#pragma once

#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/trance_gate.h"
#include "framework/nubra/parameter_property.h"

#include <cstdint>
#include <string>

class CSettingStore;

// What the loaders need of a pad and its voice handler, which implement it.
class IPadPresetHost {
public:
    virtual ~IPadPresetHost() = default;
    // The pad's parameter of a row of the pad table (null outside it).
    virtual Nubra::ParameterProperty* getPadParameter(int32_t row) = 0;
    virtual CTranceGate& getTranceGate() = 0;
    virtual CPatternArp& getArpeggiator() = 0;
    // Tells the pad (and the arpeggiator and trance-gate page) that a preset was loaded.
    virtual void notifyPresetChange(int32_t code) = 0;
    // The gate resynchronises to the note clock at the next block.
    virtual void requestTranceGateResync() = 0;
    // The arpeggiator restarts from the note clock at the next block.
    virtual void requestArpRestart() = 0;
    // The content folder, without a trailing separator.
    virtual std::string getContentLocation() = 0;
};

enum PresetChangeCode : int32_t { kTranceGatePresetChange = 1, kArpPresetChange = 2 };

inline constexpr const char* kTranceGateDefaultPreset = "/Presets/TranceGate/Default Preset.tgPreset";
inline constexpr const char* kChorderDefaultPreset = "/Presets/Chorder/Default Preset.chordPreset";
inline constexpr const char* kArpDefaultPreset = "/Presets/Arpeggiator/Default Preset.arpPreset";
inline constexpr const char* kTranceGateSettingsKey = "TG_SETTINGS";
inline constexpr const char* kTranceGateShuffleKey = "TG_SHUFFLE";
inline constexpr const char* kArpPresetKey = "ARP_PRESET";

// The content folder with forward slashes and no trailing "/", then relative.
std::string defaultPresetPath(const std::string& contentLocation, const char* relative);

// builtInOnly: skip the file and leave "Arp./TG Shuffle" alone.
void loadDefaultTranceGatePreset(IPadPresetHost& host, bool builtInOnly);
void loadDefaultChorderPreset(IPadPresetHost& host);
void loadDefaultArpPreset(IPadPresetHost& host);

// The built-in trance-gate pattern (every other 32nd over 16 steps) with the gate parameters at
// their defaults; resetShuffle also resets "Arp./TG Shuffle". Does not notify.
void applyBuiltInTranceGatePattern(IPadPresetHost& host, bool resetShuffle);
// Reads a trance-gate preset's group: its settings and both lanes as stored. Without a
// "TG_SETTINGS" entry the built-in pattern applies and "TG On/Off" := 0. A malformed entry
// changes nothing and gives false. Neither resynchronises nor notifies.
bool applyTranceGatePresetGroup(IPadPresetHost& host, const CSettingStore& group);
// Reads an arpeggiator preset's group; false (and nothing changed) without a valid "ARP_PRESET".
bool applyArpPresetGroup(IPadPresetHost& host, const CSettingStore& group);
