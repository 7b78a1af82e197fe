// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's loading bracket for as long as this lives: while a state, bank, pad preset or pad
// loads, the editor keeps its window's idle, opening and closing out, so no view reads what the
// load is replacing. Made by whoever loads, on the thread that loads.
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
