// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_property_registration.h"

#include "editor/undo/editor_undo.h"
#include "editor/undo/undo_recording_editor.h"
#include "gui/views/frame.h"

namespace Tovik {

void CUndoPropertyRegistration::attach(CFrame* frame, Nubra::ParameterProperty* property) {
    release();
    auto* editor = dynamic_cast<CUndoRecordingEditor*>(frame != nullptr ? frame->getEditor() : nullptr);
    m_undo = editor != nullptr ? editor->getEditorUndo() : nullptr;
    m_property = m_undo != nullptr ? property : nullptr;
    if (m_property != nullptr) {
        m_undo->registerEditorProperty(m_property);
    }
}

void CUndoPropertyRegistration::release() {
    if (m_undo != nullptr && m_property != nullptr) {
        m_undo->unregisterEditorProperty(m_property);
    }
    m_undo = nullptr;
    m_property = nullptr;
}

} // namespace Tovik
