// SPDX-License-Identifier: GPL-3.0-or-later
// Preset files that hold one settings blob (trance-gate and arpeggiator presets): read whole
// into a store, or serialised from one. The interface thread calls them; nothing here locks.
#pragma once

#include "framework/settings/setting_store.h"

enum class PresetFileStatus {
    kAbsent,     // missing or empty: the caller does nothing
    kReadFailed, // there, but could not be read whole
    kRead,       // parsed into the store (which may still lack the expected entries)
};

PresetFileStatus readPresetFile(const char* path, CSettingStore& store);
// False when the store serialises to nothing or the file cannot be written whole.
bool writePresetFile(const char* path, CSettingStore& store);
