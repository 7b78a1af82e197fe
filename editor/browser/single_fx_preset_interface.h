// SPDX-License-Identifier: GPL-3.0-or-later
// The preset list of one effect's preset bar: the ".fxPreset" files of the effect's folder under
// the content folder's "Presets/FX Single Presets/", without the effect's own default preset.
// Loads and saves go through CSinglePresetFile; a load first asks the instrument's editor for
// an undo step. Owned by the effect's editor, which outlives none of its effect. Interface thread.
#pragma once

#include "editor/browser/preset_interface.h"
#include "editor/browser/single_preset_file.h"

class CInsertFX;
class CPresetBrowser;

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class IFXPresetUndoRecorder;

class CSingleFXPresetInterface : public CPresetInterface {
public:
    // The list's folder for a content folder (any separators, with or without a trailing one)
    // and an effect type name, ending in '/'.
    static std::string presetFolderFor(const char* contentFolder, const char* effectName);

    CSingleFXPresetInterface(CInsertFX* effect, Nubra::ParameterProperty* presetNameProperty);
    // With an explicit content folder instead of the one in the preferences.
    CSingleFXPresetInterface(CInsertFX* effect, Nubra::ParameterProperty* presetNameProperty,
                             const char* contentFolder);

    void onPresetSelected(const char* name) override;
    const char* getCurrentPresetName() override;
    void loadPreset(int32_t index) override;
    void loadDefault() override;
    bool writePresetFile(const char* text, bool inFolder) override;
    const CFileType& getFileFormat() override { return m_fileType; }
    int32_t getMenuFlags() override { return kMenuDeleteRename | kMenuDefaultSettings; }
    void addPresetFile(const char* folder, const char* name, bool inSubFolder) override;

    // The effect's own preset-name text, which the editor's name property carries.
    char* getPresetNameField() const;
    void setPresetBrowserField(CPresetBrowser* field) { m_browserField = field; }
    CInsertFX* getEffect() const { return m_effect; }

private:
    IFXPresetUndoRecorder* undoRecorder() const;
    void loadFile(const char* path);

    Nubra::ParameterProperty* m_presetNameProperty;
    CPresetBrowser* m_browserField = nullptr;
    CInsertFX* m_effect;
    CSinglePresetFile m_file;
    CFileType m_fileType{"Insert FX Preset", "fxPreset", "fxPreset"};
};

} // namespace Tovik
