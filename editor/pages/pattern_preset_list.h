// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPadPresetList: the list of one kind of pad preset file (arpeggiator, trance gate, chorder) in
// its folder under the content location, and what its preset bar does with it: load an entry into
// the selected pad, step to the previous or next entry, save the pad's settings as a file, load
// the default preset, and mark the pad's stored preset whenever the selected pad changes. The
// pad's preset name and path are kept by the drum-pad controller, paths relative to the folder.
// CTGBrowserInterface is the arpeggiator and trance-gate page's list of one of its two kinds.
// Owned by its page; interface thread.

#include "editor/browser/preset_interface.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "instrument/sampler/pad_preset_files.h"

#include <cstdint>
#include <string>
#include <vector>

class CVoiceHandler;

namespace Tovik {

class CDrumPadController;
class CEditorUndo;

// What a list tells its page after the shown names may have changed.
class IPresetNameDisplay {
public:
    virtual void refreshPresetNames() = 0;

protected:
    ~IPresetNameDisplay() = default;
};

class CPadPresetList : public CPresetInterface, public IDrumPadControllerListener {
public:
    using Kind = IPadPresetFiles::Kind;
    using Entry = PresetEntry;
    // The preset field's menu: delete and rename (0x8), folder (0x4), default settings (0x10).
    static constexpr int32_t kMenuFlags = 28;
    static constexpr const char* kDefaultMarker = "Default Preset";

    CPadPresetList(Kind kind, IPresetNameDisplay* page);
    ~CPadPresetList() override;
    CPadPresetList(const CPadPresetList&) = delete;
    CPadPresetList& operator=(const CPadPresetList&) = delete;

    // Registers with the controller (which calls padChanged at once); null keeps none.
    void setController(CDrumPadController* controller);
    CDrumPadController* getController() const { return m_controller; }
    // Where "load" steps are recorded; none records nothing.
    void setUndo(CEditorUndo* undo) { m_undo = undo; }
    // The selected pad's voice handler, set by the page on every pad change.
    void setTarget(CVoiceHandler* target) { m_target = target; }
    CVoiceHandler* getTarget() const { return m_target; }

    Kind getKind() const { return m_kind; }
    // A name given in the preset field (typed, or put back by undo) becomes the current pad's.
    void storeCurrentPadName(const char* name);
    // "tgPreset", "arpPreset" or "chordPreset".
    const char* getExtension() const;
    int32_t getMenuFlags() override { return kMenuFlags; }
    const Tovik::CFileType& getFileFormat() override;

    // Lists the folder's files of the kind and those of its first-level sub-folders, each group
    // by name; the default presets lying in the folder itself are left out.
    void rescan() override;

    // Loads entry n into the selected pad; a negative n only clears the mark.
    void loadPreset(int32_t n) override;
    // The preset field's arrows: the entry after or before the current one, wrapping round.
    void loadNextPreset() { step(1); }
    void loadPreviousPreset() { step(-1); }
    // After a load: the selected pad's preset name becomes the name; the page shows it.
    void onPresetSelected(const char* name) override;
    // "Default Settings".
    void loadDefault() override;
    // Writes the selected pad's settings; a missing extension is appended. True when written.
    bool writePresetFile(const char* path, bool inPresetFolder) override;
    // Asks before a file that exists is replaced; false when the user declines.
    bool checkOverwrite(const char* text, bool inFolder) override;
    // "Save Preset as..": writes name into the folder, marks it and shows it as the pad's preset.
    bool savePresetAs(const char* name);
    // Rescans and marks the entry whose full path is the folder plus the (relative) path.
    void selectPresetByPath(const char* path, bool relative) override;
    // The path without the preset folder in front; any other path unchanged.
    std::string toRelativePath(const std::string& path) const;

    // IDrumPadControllerListener
    void padChanged(int pad) override;
    void padLoadEnd(int pad) override;

protected:
    IPadPresetFiles* presetFiles() const;
    std::string storedPath(int32_t pad) const;
    void setStoredPath(int32_t pad, const std::string& path);
    void setStoredName(int32_t pad, const char* name);
    void refreshNames();
    void step(int32_t direction);

    Kind m_kind;
    IPresetNameDisplay* m_page;
    CDrumPadController* m_controller = nullptr;
    CEditorUndo* m_undo = nullptr;
    CVoiceHandler* m_target = nullptr;
};

class CTGBrowserInterface : public CPadPresetList {
public:
    // kind: the trance gate's or the arpeggiator's presets.
    CTGBrowserInterface(Kind kind, IPresetNameDisplay* page);
};

// The instrument pad's preset files of a pad; null without an instrument or pad.
IPadPresetFiles* padPresetFiles(CDrumPadController* controller, int32_t pad);

} // namespace Tovik
