// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/editor_undo_session.h"

#include "editor/browser/single_preset_source.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/undo/undo_history.h"
#include "instrument/sampler/jtv_sampler.h"

namespace Tovik {

CEditorUndoSession::CEditorUndoSession(CJTV_SamplerEditor& editor, CUndoHistory* history)
    : m_editor(editor), m_presetStates(editor.getDrumPadController()),
      m_undo(editor.getDrumPadController(), editor.getInstrument(), *this),
      m_files(editor.getDrumPadController(), editor.getInstrument(), *this, &m_undo) {
    m_undo.setUndoHistory(history);
    m_undo.setPadFiles(&m_files);
    m_undo.setPresetStates(&m_presetStates);
    // A redone single-effect preset load reads its file again.
    m_undo.setPresetSource(&CSinglePresetSource::instance());
    m_undo.attachToPads();
    m_editor.getDrumPadController().setUndoRecorder(&m_undo);
    m_editor.getDrumPadController().setPresetUndoRecorder(&m_undo);
    // The editor's own values that live as long as it does; their edits are steps like any other.
    for (Nubra::ParameterProperty* property : longLivedProperties()) {
        m_undo.registerEditorProperty(property);
    }
}

std::vector<Nubra::ParameterProperty*> CEditorUndoSession::longLivedProperties() {
    CDrumPadController& controller = m_editor.getDrumPadController();
    std::vector<Nubra::ParameterProperty*> properties = {
        controller.getPreviewVolumeParameter(), m_editor.getSnapAtZeroParameter(0), m_editor.getSnapAtZeroParameter(1)};
    if (CJTV_Sampler* instrument = m_editor.getInstrument()) {
        properties.push_back(instrument->getBankNameProperty());
    }
    for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
        properties.push_back(controller.getFXChainPresetNameProperty(pad));
    }
    return properties;
}

CEditorUndoSession::~CEditorUndoSession() {
    m_editor.getDrumPadController().setPresetUndoRecorder(nullptr);
    m_editor.getDrumPadController().setUndoRecorder(nullptr);
    m_undo.setUndoHistory(nullptr);
}

CFrame* CEditorUndoSession::getEditorFrame() {
    return m_editor.getFrame();
}

const char* CEditorUndoSession::getLastBankPath() {
    return m_editor.getLastBankPath();
}

void CEditorUndoSession::setLastBankPath(const char* path) {
    m_editor.setLastBankPath(path);
}

void CEditorUndoSession::setPresetFileMode(bool on) {
    // A host's save or load on another thread reads the mode: it is on only while this thread holds
    // the state lock, so they come before or after the file's span, never inside it.
    if (on) {
        m_editor.setStateSaving(true);
        ++m_presetFileHolds;
    }
    if (CJTV_Sampler* instrument = m_editor.getInstrument()) {
        instrument->setBankMode(on ? 1 : 0);
    }
    if (!on && m_presetFileHolds > 0) {
        --m_presetFileHolds;
        m_editor.setStateSaving(false);
    }
}

void CEditorUndoSession::setBusyLoading(bool on) {
    m_editor.setLoading(on);
}

} // namespace Tovik
