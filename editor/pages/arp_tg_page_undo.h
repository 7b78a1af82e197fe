// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPatternUndoSteps: hands the pattern editors' finished gestures to the editor's undo steps, so
// a pattern edit is one step that undo and redo take back and forth whole. Owned by the
// arpeggiator and trance-gate page; interface thread.

#include "editor/pages/pattern_undo.h"

namespace Tovik {

class CEditorUndo;

class CPatternUndoSteps final : public IPatternUndoRecorder {
public:
    explicit CPatternUndoSteps(CEditorUndo& undo) : m_undo(undo) {}

    // The pad holds the pattern after the gesture; the step keeps before and after.
    void recordArpPattern(int32_t pad, const ArpPattern& before, const ArpPattern& after,
                          const char* stepName) override;
    void recordTGPattern(int32_t pad, const TranceGatePattern& before, const TranceGatePattern& after,
                         const char* stepName) override;

private:
    CEditorUndo& m_undo;
};

} // namespace Tovik
