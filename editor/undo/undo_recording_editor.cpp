// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_recording_editor.h"

#include "editor/undo/editor_undo.h"
#include "framework/nubra/parameter_property.h"

namespace Tovik {

namespace {

bool reachesHost(const Nubra::ParameterProperty& property) {
    return property.isAutomatable() && property.hostIndex >= 0;
}

} // namespace

void CUndoRecordingEditor::beginEdit(Nubra::ParameterProperty* property) {
    if (property == nullptr) {
        return;
    }
    // Gestures that record nothing (editor buttons, pitch bend, mod wheel) start no host gesture
    // either; their end still goes to the host, which ignores an end it has not begun.
    const bool recorded = m_undo == nullptr || m_undo->beginEdit(property);
    if (recorded && reachesHost(*property)) {
        CTovikaneEditor::beginEdit(property);
    }
}

void CUndoRecordingEditor::endEdit(Nubra::ParameterProperty* property) {
    if (property == nullptr) {
        return;
    }
    if (m_undo != nullptr) {
        m_undo->endEdit(property);
    }
    if (reachesHost(*property)) {
        CTovikaneEditor::endEdit(property);
    }
}

void CUndoRecordingEditor::recordFXPresetUndo(CInsertFX* effect, int32_t /*padIndex*/, const char* path,
                                              const char* stepName) {
    if (m_undo != nullptr) {
        m_undo->recordFXPresetUndo(effect, path, stepName);
    }
}

void CUndoRecordingEditor::addEffectEditorUndoStep(int32_t padIndex, const uint8_t* record, int32_t size,
                                                   const char* name) {
    if (m_undo != nullptr) {
        m_undo->addEffectEditorStep(padIndex, record, size, name);
    }
}

} // namespace Tovik
