// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CEditorUndo: the owner of the editor's undo steps. It records a snapshot just before a user
// action changes something (the editor's edit gestures, the pad operations, the controller's
// pad settings) and puts the state back, or forward again, when the undo button moves. Every
// application is bracketed by the frame messages of a preset load. Parameter records are found
// again by their id and pad when applied, so a step never touches a property that is gone;
// what no longer exists is skipped. Owned by the instrument's editor for the instance's life.
// Interface thread.

#include "editor/main/frame_messages.h"
#include "editor/main/prev_next_handler.h"
#include "editor/undo/editor_undo_recorder.h"
#include "editor/undo/pad_setting_undo.h"
#include "editor/undo/undo_history.h"
#include "editor/undo/undo_preset_states.h"
#include "engine/effects/fx_undo_recorder.h"
#include "engine/modulation/mod_editor_hooks.h"

#include <cstdint>
#include <string>
#include <vector>

class CFXManager;
class CInsertFX;
class IFXPresetSource;
class CJTV_Sampler;
class IEditorDataInterface;

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;
class CPadFiles;
class IPadFilesEditor;

class CEditorUndo : public IUndoAbleObject,
                    public IPadSettingUndoRecorder,
                    public IFXUndoRecorder,
                    public IModUndoRecorder,
                    public IAllSamplesUndo,
                    public IPresetUndoRecorder {
public:
    enum StepType : int32_t {
        kParameterStep = 0,
        kEnvelopePresetStep = 1,
        kLoadSampleStep = 2,
        kLoadPresetStep = 3,
        kLoadBankStep = 4,
        kTambraModeStep = 5,
        kMidiModeStep = 6,
        kMidiChannelStep = 7,
        kDrumKitNoteStep = 8,
        kPadOutputStep = 9,
        kModSourceStep = 10,
        kModTargetStep = 11,
        kModBypassStep = 12,
        kAssignFXStep = 13,
        kFXChainStep = 14,
        kSwapFXSlotStep = 16,
        kFXPresetStep = 17,
        kFXEditorStep = 18,
        kInitPadStep = 19,
        kClearSampleStep = 20,
        kClearAllPadsStep = 21,
        kInitPluginStep = 22,
        kInitSawStep = 23,
        kAllSamplesStep = 24,
        kArpPatternStep = 25,
        kTGPatternStep = 26,
        kTGPresetStep = 27,
        kArpPresetStep = 28,
        kParameterListStep = 29,
    };
    static constexpr const char* kParameterStepName = "param. change: ";
    static constexpr const char* kPadNameStepName = "Pad Name Change";
    // 'nAm3': a pad tile's name property.
    static constexpr int32_t kPadNameCode = int32_t('n') << 24 | int32_t('A') << 16 | int32_t('m') << 8 | int32_t('3');

    CEditorUndo(CDrumPadController& controller, CJTV_Sampler* instrument, IPadFilesEditor& editor);
    ~CEditorUndo() override;
    CEditorUndo(const CEditorUndo&) = delete;
    CEditorUndo& operator=(const CEditorUndo&) = delete;

    // Installs these steps as the undo recorder of every pad's effect chain and modulation
    // matrix; the destructor takes them out again.
    void attachToPads();

    // The redo side of the pad steps runs the pad operations again.
    void setPadFiles(CPadFiles* files) { m_padFiles = files; }

    // Properties of the editor's own views (a tile's name) that parameter records may name; a
    // view registers its property while it lives, so a record of a closed window is skipped.
    void registerEditorProperty(Nubra::ParameterProperty* property);
    void unregisterEditorProperty(Nubra::ParameterProperty* property);

    // Edit gestures, called by the editor before it passes them to the host. beginEdit is false
    // for the properties that record nothing (buttons that open editors, pitch bend, mod wheel).
    bool beginEdit(Nubra::ParameterProperty* property);
    void endEdit(Nubra::ParameterProperty* property);

    // Recording operations, each just before the action it names.
    void recordLoadSampleUndo(int32_t pad, int32_t layer, const char* path);
    void recordLoadPresetUndo(int32_t pad, const char* path);
    void recordLoadBankUndo(const char* path);
    void recordTambraModeUndo(int32_t pad);
    void recordInitPadUndo(int32_t pad);
    void recordInitSawUndo(int32_t pad);
    void recordClearSampleUndo(int32_t pad, int32_t layer);
    void recordClearAllPadsUndo();
    void recordInitPluginUndo();
    // Plain values; after first, before second, as the callers hold them.
    void recordParameterValuesUndo(const char* name, int32_t pad, const int32_t* indices, const float* after,
                                   const float* before, int32_t count) override;

    // Envelope and pattern preset loads; recorded only while the pages' preset states are set. A
    // chord preset load records nothing.
    void setPresetStates(IUndoPresetStates* states) { m_presetStates = states; }
    void recordEnvelopePresetUndo(int32_t pad, int32_t envelope, const char* path) override;
    void recordTGPresetUndo(int32_t pad, const char* path, const char* name);
    void recordArpPresetUndo(int32_t pad, const char* path, const char* name);

    // Two-part steps: begin takes the state before and returns the block (free it with delete[]
    // when the action is dropped); commit adds the state after and records it.
    uint8_t* beginAllSamplesUndo() override;
    void commitAllSamplesUndo(uint8_t* block, const char* name) override;
    uint8_t* beginArpPatternUndo(int32_t pad);
    void commitArpPatternUndo(uint8_t* block, int32_t pad, const char* name);
    uint8_t* beginTGPatternUndo(int32_t pad);
    void commitTGPatternUndo(uint8_t* block, int32_t pad, const char* name);

    // IPadSettingUndoRecorder
    void recordPadSetting(PadSetting setting, int32_t pad, int32_t oldValue, int32_t newValue,
                          const char* stepName) override;
    void recordAllPadsSetting(PadSetting setting, const int32_t* oldValues, const int32_t* newValues, int32_t count,
                              const char* stepName) override;

    // Before a single-effect preset (path) or the default preset (empty path) loads into the
    // effect; name is the step's ("load FX Preset " + base name, "load FX Default").
    void recordFXPresetUndo(CInsertFX* effect, const char* path, const char* name);
    // An effect editor's own step; the pad and slot are the effect's.
    void recordFXEditorUndo(CInsertFX* effect, const void* data, int32_t size, const char* name);
    // The same step as an effect editor hands it over, already in the step's layout.
    void addEffectEditorStep(int32_t padIndex, const uint8_t* record, int32_t size, const char* name);
    // Reads single-effect presets when such a step is redone; null: only the default preset is.
    void setPresetSource(IFXPresetSource* source) { m_presetSource = source; }

    // IFXUndoRecorder. The chain is found again by its pad when a step is applied.
    void recordAssignFXUndo(CFXManager* chain, int32_t padIndex, int32_t slot, int32_t newEffectId,
                            const void* slotSnapshot, int32_t snapshotSize) override;
    void recordFXChainUndo(CFXManager* chain, int32_t padIndex, const void* newState, int32_t newSize,
                           const void* oldState, int32_t oldSize) override;
    void recordSwapFXSlotUndo(CFXManager* chain, int32_t padIndex, int32_t firstSlot, int32_t secondSlot,
                              const void* chainSnapshot, int32_t snapshotSize, int32_t kind) override;

    // IModUndoRecorder. Sources and targets are kept by their ids.
    void recordModSourceUndo(CModHandler* handler, int pad, int row, IModSource* oldSource,
                             IModSource* newSource) override;
    void recordModTargetUndo(CModHandler* handler, int pad, int row, IModTarget* oldTarget,
                             IModTarget* newTarget) override;
    void recordModBypassUndo(CModHandler* handler, int pad, int row, bool oldValue, bool newValue) override;

    // IUndoAbleObject
    void applyUndoStep(CUndoStep* step, bool redo) override;
    void releaseUndoStep(CUndoStep*) override {}

    // The property a parameter record names, or null when it no longer exists.
    Nubra::ParameterProperty* resolveParameter(const std::string& id) const;

private:
    struct PendingEdit {
        Nubra::ParameterProperty* property;
        float startValue;
        bool open;
        std::string startText;
    };

    void recordPadSnapshot(int32_t type, int32_t pad, int32_t layer, const char* loadPath, const std::string& name);
    void recordInstrumentSnapshot(int32_t type, const char* bankPath, const std::string& name);
    void applyParameters(const CUndoStep& step, bool redo);
    void applyPadSnapshot(const CUndoStep& step, bool redo);
    void restorePad(int32_t pad, const std::vector<uint8_t>& padData);
    void applyInstrumentSnapshot(const CUndoStep& step, bool redo);
    void applyMidiSettings(const CUndoStep& step, bool redo);
    void applyParameterList(const CUndoStep& step, bool redo);
    void applyEffectStep(const CUndoStep& step, bool redo);
    void applyModulation(const CUndoStep& step, bool redo);
    void applyEffectPreset(const CUndoStep& step, bool redo);
    void applyEffectEditor(const CUndoStep& step, bool redo);
    CInsertFX* slotEffect(int32_t pad, int32_t slot) const;
    void applyAllSamples(const CUndoStep& step, bool redo);
    void applyPattern(const CUndoStep& step, bool redo);
    void applyEnvelopePreset(const CUndoStep& step, bool redo);
    void applyPatternPreset(const CUndoStep& step, bool redo);
    void recordPatternPreset(int32_t type, int32_t pad, const char* path, const char* name);
    std::string patternPresetName(int32_t pad, IUndoPresetStates::PatternKind kind) const;
    void setPatternPresetName(int32_t pad, IUndoPresetStates::PatternKind kind, const char* name);
    void fillSamplePaths(uint8_t* block, int32_t half);
    void fillArpPattern(uint8_t* block, int32_t half, int32_t pad);
    void fillTGPattern(uint8_t* block, int32_t half, int32_t pad);
    CFXManager* effectChain(int32_t pad) const;
    // The matrix whose slot-amount property has that id, and its row; null for other ids.
    CModHandler* slotAmountOf(const std::string& id, int32_t* row) const;
    void sendFrameMessage(const char* message);

    CDrumPadController& m_controller;
    CJTV_Sampler* m_instrument;
    IEditorDataInterface* m_data;
    IPadFilesEditor& m_editor;
    CPadFiles* m_padFiles = nullptr;
    std::vector<PendingEdit> m_pending;
    std::vector<Nubra::ParameterProperty*> m_editorProperties;
    std::string m_undoName;
    bool m_attachedToPads = false;
    IFXPresetSource* m_presetSource = nullptr;
    IUndoPresetStates* m_presetStates = nullptr;
};

} // namespace Tovik
