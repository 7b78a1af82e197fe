// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_preset_source.h"

namespace {

// Builds a default preset's path as plain text, without checking that the file exists.
constexpr const char* kSinglePresetFolder = "Presets/FX Single Presets/";
constexpr const char* kSinglePresetExtension = ".fxPreset";

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

std::string singleEffectPresetPath(const std::string& contentFolder, const char* typeName, const char* presetName) {
    std::string path = contentFolder;
    // Strips every trailing slash or backslash, so "content//" and "content" give the same path,
    // while "/" ends up as "/Presets/...".
    while (!path.empty() && isSeparator(path.back())) {
        path.pop_back();
    }
    // A folder that was nothing but separators is the root itself.
    if (path.empty() && contentFolder.empty()) {
        return {};
    }
    path += '/';
    path += kSinglePresetFolder;
    // Appending a null pointer to a string is undefined, so a null name counts as empty.
    path += typeName != nullptr ? typeName : "";
    path += '/';
    path += presetName != nullptr ? presetName : "";
    path += kSinglePresetExtension;
    return path;
}
