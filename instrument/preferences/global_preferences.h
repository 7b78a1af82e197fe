// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences that belong to the user rather than to one instance, kept in the registry under
// "Software\DUNMARROW\JTV Corvane\" and shared by every instance in every host, with the choices
// some of them keep in memory. Interface thread and instance construction; no locks.
#pragma once

#include "framework/nubra/frame_rates.h"

#include <cstdint>
#include <string>

// The preferences key, formatted once.
const char* preferencesKeyPath();

// Path preferences. Each getter reads the registry afresh and returns a text buffer of 1024
// bytes that the next call of the same getter on the same thread overwrites. Setters write the
// text; an empty text leaves the stored value as it was.
// The installed content's folder; with no value the program files default is built, stored
// and returned. withTrailingSlash returns a second buffer with a '/' appended.
const char* getContentLocation(bool withTrailingSlash = false);
void setContentLocation(const char* path);
const char* getLastFilePath();
void setLastFilePath(const char* path);
// With no value: "<content location>/Presets/Pad Presets Bank/", created on disk.
const char* getLastBankPath();
void setLastBankPath(const char* path);
// With no value: the default bank in the content location's bank folder (not stored).
const char* getStartupPreset();
void setStartupPreset(const char* path);

// The zoom the editor opens with, a factor of its size ("GuiScale"), stored as text in one form
// whatever the process's locale (a host sets one): guiScaleText, two decimals after a '.' ("1.50").
inline constexpr const char* kGuiScalePreference = "GuiScale";
std::string guiScaleText(double factor);
// The stored factor; the comma form an older version wrote under such a locale ("1,50") reads the
// same. 1.0 when nothing is stored (and 1.0 is stored then); 0 for a text that is no number.
double getGuiScale();

// What a right click on a content-browser item does.
inline constexpr int32_t kLibMouseStyleLoad = 0;
inline constexpr int32_t kLibMouseStyleContext = 1;
// "LOAD" or "CONTEXT" set the style; any other text leaves it.
void loadLibMouseStyle();
// Writes the style's name; a style that is neither writes nothing.
void saveLibMouseStyle();
int32_t getLibMouseStyle();
void setLibMouseStyle(int32_t style);

// Whether the browser list jumps to the top when a folder opens; "TRUE"/"FALSE", other texts leave it.
void loadLibFolderOpenJump();
void saveLibFolderOpenJump();
bool getLibFolderOpenJump();
void setLibFolderOpenJump(bool jump);

// The editor's frame rate: index 0..3 of FPS_LOW, FPS_MED, FPS_HIGH, FPS_ULTRA.
inline constexpr int32_t kTargetFPSCount = static_cast<int32_t>(Nubra::kFrameRates.size());
inline constexpr int32_t kTargetFPSDefault = Nubra::kDefaultFrameRate;
const char* targetFPSName(int32_t index);
// The idle timer period of an index in milliseconds (100, 50, 25, 12); the default's outside 0..3.
int32_t targetFPSPeriod(int32_t index);
// Reads the choice (FPS_HIGH when unknown), sets the library idle list's period to it and returns
// the index.
int32_t loadTargetFPS();
// An index outside 0..3 becomes 2; stores its name and applies its period.
void setTargetFPS(int32_t index);

// When the pad scopes show their sample slot: OFF, CURRENT, ALWAYS (0..2).
inline constexpr int32_t kDisplaySampleSlotCount = 3;
// Mode 0, then the index of the stored name when it is one of the three.
void loadDisplaySampleSlot();
// Clamps the mode into 0..2, keeps it and stores its name.
void saveDisplaySampleSlot();
int32_t getDisplaySampleSlot();
void setDisplaySampleSlot(int32_t mode);

// True exactly when the stored text is "TRUE".
bool getSaveSamplesInProject();
void setSaveSamplesInProject(bool save);
bool getBankLoadOverride();
void setBankLoadOverride(bool override);
