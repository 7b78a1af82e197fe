// SPDX-License-Identifier: GPL-3.0-or-later
// The folders under the content location that the editor's browsers open: presets and settings.
// Each text lives in a buffer of 1024 bytes that every call of the same function (on the same
// thread) rewrites, so a caller keeps it only until the next call.
#pragma once

inline constexpr int kContentFolderBufferSize = 1024;

// The content location without a trailing '/', then "/Presets/".
const char* getPresetsFolder();
// The content location without a trailing '/', then "/Settings/".
const char* getSettingsFolder();
