// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CUndoRecordingEditor: the editor base that turns every control gesture into an undo step. A
// gesture's start is remembered by the undo steps before the host hears of it; its end records
// the step once the last open gesture of a group ends, then ends the host gesture. Only
// automatable parameters with a host index reach the host. The modulation matrix makes its own
// gestures (a reset of an automation parameter) through it too, and the effect editors and their
// preset bars, which find it as their frame's editor, record their steps through it. The
// instrument's editor derives from it and hands it its undo steps. Interface thread.

#include "editor/browser/fx_preset_undo.h"
#include "editor/effects/fx_editor_undo.h"
#include "engine/modulation/mod_editor_hooks.h"
#include "gui/views/editor_base.h"

namespace Tovik {

class CEditorUndo;

class CUndoRecordingEditor : public CTovikaneEditor,
                             public IModEditGestures,
                             public IFXPresetUndoRecorder,
                             public IFXEditorUndoRecorder {
public:
    explicit CUndoRecordingEditor(Nubra::NubraOS* plugin) : CTovikaneEditor(plugin) {}

    // Null records nothing; the host still gets the gestures.
    void setEditorUndo(CEditorUndo* undo) { m_undo = undo; }
    CEditorUndo* getEditorUndo() const { return m_undo; }

    void beginEdit(Nubra::ParameterProperty* property) override;
    void endEdit(Nubra::ParameterProperty* property) override;
    void performEdit(Nubra::ParameterProperty* property) override { CTovikaneEditor::performEdit(property); }

    // IFXPresetUndoRecorder: the effect's own pad and slot are kept, whatever pad is given.
    void recordFXPresetUndo(CInsertFX* effect, int32_t padIndex, const char* path, const char* stepName) override;
    // IFXEditorUndoRecorder
    void addEffectEditorUndoStep(int32_t padIndex, const uint8_t* record, int32_t size, const char* name) override;

private:
    CEditorUndo* m_undo = nullptr;
};

} // namespace Tovik
