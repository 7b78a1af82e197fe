// SPDX-License-Identifier: GPL-3.0-or-later
// CPagePresetStates: the preset states of the envelope, pattern and chord preset lists as the
// undo steps of their loads keep them: an envelope as its preset file's bytes, a trance gate,
// arpeggiator or chorder as the pad's own snapshot of it. Owned by the editor's undo session, so
// it serves steps recorded in a window that has since closed. Interface thread.
#pragma once

#include "editor/undo/undo_preset_states.h"

namespace Tovik {

class CDrumPadController;

class CPagePresetStates final : public IUndoPresetStates {
public:
    explicit CPagePresetStates(CDrumPadController& controller) : m_controller(controller) {}

    std::vector<uint8_t> writeEnvelopePreset(int32_t pad, int32_t envelope) override;
    void readEnvelopePreset(int32_t pad, int32_t envelope, const uint8_t* data, int32_t size) override;
    std::vector<uint8_t> writePatternState(int32_t pad, PatternKind kind) override;
    void readPatternState(int32_t pad, PatternKind kind, const uint8_t* data, int32_t size) override;
    void loadPatternPreset(int32_t pad, PatternKind kind, const char* path) override;

private:
    CDrumPadController& m_controller;
};

} // namespace Tovik
