// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's loading and saving brackets for as long as they live: while a state, bank, pad
// preset or pad loads, the editor keeps its window's idle, its opening and the interface thread's
// edits of the engine out, so no view reads what the load is replacing and no edit meets it;
// while a state is saved no load runs and no edit changes what the save reads. Made by whoever
// loads or saves, on the thread that does it.
#pragma once

#include "instrument/editor_data/instrument_editor.h"

// One bracket: the editor's switch set on for the scope's life.
template <void (IStateEditor::*Switch)(bool)>
class CEditorScope {
public:
    explicit CEditorScope(IStateEditor* editor) : m_editor(editor) {
        if (m_editor != nullptr)
            (m_editor->*Switch)(true);
    }
    ~CEditorScope() {
        if (m_editor != nullptr)
            (m_editor->*Switch)(false);
    }
    CEditorScope(const CEditorScope&) = delete;
    CEditorScope& operator=(const CEditorScope&) = delete;

private:
    IStateEditor* m_editor;
};

using CEditorLoadScope = CEditorScope<&IStateEditor::setSinglePadLoad>;
using CEditorSaveScope = CEditorScope<&IStateEditor::setStateSaving>;
