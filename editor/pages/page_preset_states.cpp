// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/page_preset_states.h"

#include "editor/pages/envelope_preset_file.h"
#include "editor/pages/pattern_preset_list.h"

namespace Tovik {

namespace {

// Passes the undo steps' preset requests on to the envelope preset functions or to the pad's
// IPadPresetFiles. That object is looked up through m_controller on each call and not kept, so a
// step needs only the pad's index. The pattern kind is translated first, and a value other than
// trance gate or arpeggiator ends as chorder.
IPadPresetFiles::Kind fileKindOf(IUndoPresetStates::PatternKind kind) {
    switch (kind) {
    case IUndoPresetStates::kTranceGate:
        return IPadPresetFiles::kTranceGate;
    case IUndoPresetStates::kArpeggiator:
        return IPadPresetFiles::kArpeggiator;
    case IUndoPresetStates::kChorder:
        break;
    }
    return IPadPresetFiles::kChorder;
}

} // namespace

std::vector<uint8_t> CPagePresetStates::writeEnvelopePreset(int32_t pad, int32_t envelope) {
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    return Tovik::writeEnvelopePreset(&m_controller, pad, envelope);
}

void CPagePresetStates::readEnvelopePreset(int32_t pad, int32_t envelope, const uint8_t* data, int32_t size) {
    Tovik::readEnvelopePreset(&m_controller, pad, envelope, data, size);
}

std::vector<uint8_t> CPagePresetStates::writePatternState(int32_t pad, PatternKind kind) {
    IPadPresetFiles* files = padPresetFiles(&m_controller, pad);
    // A pad without preset files gives an empty state, while the read and load below then do
    // nothing.
    return files != nullptr ? files->writePresetState(fileKindOf(kind)) : std::vector<uint8_t>();
}

void CPagePresetStates::readPatternState(int32_t pad, PatternKind kind, const uint8_t* data, int32_t size) {
    if (IPadPresetFiles* files = padPresetFiles(&m_controller, pad))
        files->readPresetState(fileKindOf(kind), data, size);
}

void CPagePresetStates::loadPatternPreset(int32_t pad, PatternKind kind, const char* path) {
    if (IPadPresetFiles* files = padPresetFiles(&m_controller, pad))
        files->loadPresetFile(fileKindOf(kind), path);
}

} // namespace Tovik
