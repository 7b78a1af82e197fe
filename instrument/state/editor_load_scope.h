// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's loading and saving brackets for as long as they live: while a state, bank, pad
// preset or pad loads, the editor keeps its window's idle, its opening and the interface thread's
// edits of the engine out, so no view reads what the load is replacing and no edit meets it;
// while a state is saved no load runs and no edit changes what the save reads. Made by whoever
// loads or saves, on the thread that does it.
#pragma once

#include "instrument/editor_data/instrument_editor.h"

class CEditorLoadScope {
public:
    explicit CEditorLoadScope(IStateEditor* editor) : m_editor(editor) {
        if (m_editor != nullptr)
            m_editor->setSinglePadLoad(true);
    }
    ~CEditorLoadScope() {
        if (m_editor != nullptr)
            m_editor->setSinglePadLoad(false);
    }
    CEditorLoadScope(const CEditorLoadScope&) = delete;
    CEditorLoadScope& operator=(const CEditorLoadScope&) = delete;

private:
    IStateEditor* m_editor;
};

class CEditorSaveScope {
public:
    explicit CEditorSaveScope(IStateEditor* editor) : m_editor(editor) {
        if (m_editor != nullptr)
            m_editor->setStateSaving(true);
    }
    ~CEditorSaveScope() {
        if (m_editor != nullptr)
            m_editor->setStateSaving(false);
    }
    CEditorSaveScope(const CEditorSaveScope&) = delete;
    CEditorSaveScope& operator=(const CEditorSaveScope&) = delete;

private:
    IStateEditor* m_editor;
};
