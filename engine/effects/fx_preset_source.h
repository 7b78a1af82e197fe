// SPDX-License-Identifier: GPL-3.0-or-later
// Where an effect finds its default single-effect preset: the content folder of the instrument
// and the preset-file reader of the browser layer. The layers above implement it; without one
// an effect reads no preset and starts at its table defaults. Interface thread only.
#pragma once

#include <string>

class CInsertFX;

class IFXPresetSource {
public:
    // The content folder, with or without a trailing separator; empty when there is none.
    virtual std::string getContentLocation() = 0;
    // Reads the single-effect preset at path into the effect (its setState); false when the file
    // is missing or belongs to another effect type.
    virtual bool readSinglePreset(CInsertFX* effect, const char* path) = 0;

protected:
    ~IFXPresetSource() = default;
};

// The default preset's path: folder, "Presets/FX Single Presets/", the effect's type name, "/",
// the preset name and ".fxPreset", with exactly one separator between folder and the rest.
// Empty when the folder is empty.
std::string singleEffectPresetPath(const std::string& contentFolder, const char* typeName, const char* presetName);
