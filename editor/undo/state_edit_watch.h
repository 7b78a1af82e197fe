// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the instance's state as edited each time its undo history records or applies a step, so
// the wrapper tells the host at the next idle that its project has unsaved changes.
#pragma once

#include "editor/undo/undo_history.h"
#include "framework/nubra/nubra_os.h"

class CStateEditWatch final : public IUndoHistoryWatch {
public:
    explicit CStateEditWatch(Nubra::NubraOS* instance) : m_instance(instance) {}
    void undoHistoryStepped() override {
        if (m_instance != nullptr)
            m_instance->noteStateEdited();
    }

private:
    Nubra::NubraOS* m_instance;
};
