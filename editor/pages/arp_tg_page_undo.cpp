// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/arp_tg_page_undo.h"

#include "editor/undo/editor_undo.h"
#include "editor/undo/undo_step_blocks.h"

#include <vector>

namespace Tovik {

// The undo steps take their halves from the pad; by the end of a gesture the pad already holds
// the new pattern, so the half before is written over from the editor's copy.

void CPatternUndoSteps::recordArpPattern(int32_t pad, const ArpPattern& before, const ArpPattern& /*after*/,
                                         const char* stepName) {
    uint8_t* block = m_undo.beginArpPatternUndo(pad);
    if (block == nullptr)
        return;
    std::vector<UndoBlocks::ArpPatternStep> steps;
    for (int32_t i = 0; i < UndoBlocks::kArpSteps && i < int32_t(before.size()); ++i) {
        const ArpStep& s = before[std::size_t(i)];
        steps.push_back({s.index, s.on, s.semitoneOffset, s.octaveOffset, s.velocity, s.length});
    }
    UndoBlocks::putArpPattern(block, 0, steps);
    m_undo.commitArpPatternUndo(block, pad, stepName);
}

void CPatternUndoSteps::recordTGPattern(int32_t pad, const TranceGatePattern& before,
                                        const TranceGatePattern& /*after*/, const char* stepName) {
    uint8_t* block = m_undo.beginTGPatternUndo(pad);
    if (block == nullptr)
        return;
    std::vector<std::vector<UndoBlocks::TGPatternStep>> lanes(2);
    for (std::size_t lane = 0; lane < 2; ++lane) {
        for (int32_t i = 0; i < UndoBlocks::kTGLaneSteps && i < TranceGatePattern::kStepCapacity; ++i) {
            const TranceGateStep& s = before.lanes[lane][std::size_t(i)];
            lanes[lane].push_back({s.on != 0, s.level, s.secondLevel, s.link != 0, s.linkLevel});
        }
    }
    UndoBlocks::putTGPattern(block, 0, lanes);
    m_undo.commitTGPatternUndo(block, pad, stepName);
}

} // namespace Tovik
