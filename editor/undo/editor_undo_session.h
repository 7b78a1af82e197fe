// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CEditorUndoSession: joins the instrument's editor to the undo history and the pad operations.
// It owns the editor's undo steps, the pages' preset states those steps keep and the pad
// operations, installs the steps as the recorder of the drum-pad controller and of every pad's
// effect chain and modulation matrix, and answers for the editor what those need of it (frame,
// last bank path, loading and preset-file flags). Made for the editor's whole life, after the
// history and the editor; gone before either. Interface thread.

#include "editor/main/pad_files.h"
#include "editor/main/pad_files_editor.h"
#include "editor/pages/page_preset_states.h"
#include "editor/undo/editor_undo.h"

#include <cstdint>
#include <vector>

class CJTV_SamplerEditor;
class CUndoHistory;

namespace Tovik {

class CEditorUndoSession final : public IPadFilesEditor {
public:
    CEditorUndoSession(CJTV_SamplerEditor& editor, CUndoHistory* history);
    ~CEditorUndoSession();
    CEditorUndoSession(const CEditorUndoSession&) = delete;
    CEditorUndoSession& operator=(const CEditorUndoSession&) = delete;

    CEditorUndo& getUndo() { return m_undo; }
    CPadFiles& getPadFiles() { return m_files; }

    // IPadFilesEditor
    CFrame* getEditorFrame() override;
    const char* getLastBankPath() override;
    void setLastBankPath(const char* path) override;
    // The instrument's bank mode: what it writes and reads as a file rather than a host chunk. Paired
    // on the interface thread; the state lock is held from on to off.
    void setPresetFileMode(bool on) override;
    void setBusyLoading(bool on) override;

private:
    std::vector<Nubra::ParameterProperty*> longLivedProperties();

    CJTV_SamplerEditor& m_editor;
    // Before the steps, which use it until they go.
    CPagePresetStates m_presetStates;
    CEditorUndo m_undo;
    CPadFiles m_files;
    // setPresetFileMode(true) calls not yet paired: each holds the state lock once.
    int32_t m_presetFileHolds = 0;
};

} // namespace Tovik
