// SPDX-License-Identifier: GPL-3.0-or-later
// The list behind the effect page's preset field: the effect-chain presets ("corvaneFX") of the
// content folder's "Presets/FX Chain Presets/", written and read through the pad operations for
// the selected pad, each pad remembering the preset chosen last on it. Interface thread.
#pragma once

#include "editor/browser/preset_interface.h"
#include "editor/main/drum_pad_controller_listener.h"

#include <array>
#include <cstdint>
#include <string>

class CPresetBrowser;

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;
class CPadFiles;
class Tovik_TextEdit;

class CFXPresetInterface : public CPresetInterface, public IDrumPadControllerListener {
public:
    static constexpr const char* kDefaultName = "Default";
    static constexpr const char* kDefaultFile = "Default.CorvaneFX";

    CFXPresetInterface(CDrumPadController* controller, CPadFiles* files);
    ~CFXPresetInterface() override;
    CFXPresetInterface(const CFXPresetInterface&) = delete;
    CFXPresetInterface& operator=(const CFXPresetInterface&) = delete;

    void onPresetSelected(const char* name) override;
    void loadPreset(int32_t index) override;
    void loadDefault() override;
    bool writePresetFile(const char* text, bool inFolder) override;
    const CFileType& getFileFormat() override;
    int32_t getMenuFlags() override { return kMenuDeleteRename | kMenuDefaultSettings; }
    void addPresetFile(const char* folder, const char* name, bool inSubFolder) override;

    void padChanged(int pad) override;

    // A chain preset file from anywhere (a file dropped on the window) onto the selected pad, as a
    // preset of the list loads, named by its file; false, with nothing changed, for a file that
    // holds no chain this version reads.
    bool loadPresetFile(const std::string& path);

    void setFields(CPresetBrowser* presetField, Tovik_TextEdit* nameField);

private:
    // The chain file onto the selected pad as one undo step; true when it loaded.
    bool loadChainFile(const char* path);

    CDrumPadController* m_controller;
    CPadFiles* m_files;
    Nubra::ParameterProperty* m_nameParameter = nullptr;
    CPresetBrowser* m_presetField = nullptr;
    Tovik_TextEdit* m_nameField = nullptr;
    int32_t m_shownPad = -1;
    std::array<int32_t, 16> m_lastIndex;
};

} // namespace Tovik
