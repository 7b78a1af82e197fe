// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPadFiles: the operations that put files onto pads and pads into files, over the drum-pad
// controller: pad presets (".padPreset"), effect-chain presets ("corvaneFX"), the process-wide
// pad clipboard, dropped or chosen files by kind (sample, pad preset, bank), clearing and
// initialising pads. Each one records its undo step first when the controller's record-undo flag
// is set, and clears the flag. Owned by the instrument's editor next to the controller. Interface thread.

#include <cstdint>
#include <string>

class CJTV_Sampler;
class IEditorDataInterface;

namespace Tovik {

class CDrumPadController;
class CEditorUndo;
class IPadFilesEditor;

// What a dropped browser item says about itself.
struct PadFileItem {
    // The item is a pad preset or a bank, not a sample.
    static constexpr int32_t kPresetOrBank = 0x80;
    // The item comes from the hosted sibling instrument's library.
    static constexpr int32_t kSiblingItem = 0x1000;

    std::string path;
    int32_t flags = 0;
    // A part of the sample file, used when start >= 0, end > 0 and start < end.
    int64_t rangeStart = -1;
    int64_t rangeEnd = -1;
};

class CPadFiles {
public:
    static constexpr const char* kPadPresetVersion = "1.5.8";
    static constexpr const char* kFXChainVersion = "1.0.0";
    static constexpr const char* kFXChainVersionKey = "CORVANE_FX_VERSION";
    static constexpr const char* kFXChainGroup = "FX_PRESET_DATA";
    static constexpr const char* kFXChainExtension = ".corvaneFX";
    static constexpr const char* kClipboardFolder = "Settings/";
    static constexpr const char* kClipboardFile = "CopyPasteTemp.padPreset";
    static constexpr const char* kPadPresetExtension = ".padPreset";

    CPadFiles(CDrumPadController& controller, CJTV_Sampler* instrument, IPadFilesEditor& editor, CEditorUndo* undo);

    // Pad presets and the clipboard. Writes report failure; a pad keeps its preset path then.
    bool savePadPreset(const char* path, int32_t pad);
    bool loadPadPreset(const char* path, int32_t pad);
    bool copyPad(int32_t pad);
    bool pastePad(int32_t pad);
    static bool hasCopiedPad();
    static const std::string& getCopiedPadName();

    // Effect-chain presets; a file of another version or without the chain changes nothing.
    bool saveFXChainPreset(int32_t pad, const char* path);
    bool loadFXChainPreset(int32_t pad, const char* path);

    // A dropped or chosen file onto a pad's layer, by its kind.
    void loadFileOnPad(int32_t pad, int32_t layer, const PadFileItem& item);
    void loadFileOnCurrentLayer(int32_t pad, const PadFileItem& item);
    // The whole instrument from a bank file (asks first unless the preference says not to); true
    // when the bank was read and loaded. Nothing else changes when it cannot be.
    bool loadBank(const char* path, bool ask);

    // Switches the pad's voices to the hosted sibling instrument or back.
    void setPadTambraMode(int32_t pad, bool on);

    void clearPadSample(int32_t pad, int32_t layer);
    void clearAllPads();
    void resetAllPads();
    void initializePad(int32_t pad);
    // "Initialize Pad" as the user gives it: both layers emptied, then initializePad.
    void initializePadWithSamples(int32_t pad);
    void loadInitSaw(int32_t pad);

private:
    // The instance's saved state changed here; its host hears of it at the next idle.
    void noteStateEdited();
    void clearLayer(int32_t pad, int32_t layer);
    void refreshLayer(int32_t pad, int32_t layer);
    void loadSample(int32_t pad, int32_t layer, const PadFileItem& item);
    bool takeRecordUndo();

    CDrumPadController& m_controller;
    CJTV_Sampler* m_instrument;
    IEditorDataInterface* m_data;
    IPadFilesEditor& m_editor;
    CEditorUndo* m_undo;
    bool m_batchUpdate = false;
};

} // namespace Tovik
