// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst2/nubra_vst2_editor.h"

#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "platform/vst2/audio_effect_x.h"
#include "wrappers/vst2/nubra_vst.h"

#include <cstdint>

CNubraVST2_Editor::CNubraVST2_Editor(AudioEffect* effect, Tovik::CTovikaneEditor* editor)
    : AEffEditor(effect), m_editor(editor) {}

CNubraVST2_Editor::~CNubraVST2_Editor() {
    close();
}

bool CNubraVST2_Editor::getRect(ERect** rect) {
    Tovik::CRect size;
    // Open, the host is told the size of the window it shows, whatever the editor would now
    // choose for a new one (a GUI scale picked while open applies from the next opening).
    const Tovik::CFrame* frame = m_open ? m_editor->getFrame() : nullptr;
    bool known = frame != nullptr && frame->getSize(size);
    if (!known && m_editor) {
        Tovik::CRect* editorRect = nullptr;
        m_editor->getRect(&editorRect);
        if (editorRect) {
            size = *editorRect;
            known = true;
        }
    }
    if (known) {
        m_rect.top = int16_t(size.top);
        m_rect.left = int16_t(size.left);
        m_rect.bottom = int16_t(size.bottom);
        m_rect.right = int16_t(size.right);
    }
    *rect = &m_rect;
    return true;
}

bool CNubraVST2_Editor::open(void* parentWindow) {
    if (m_editor == nullptr || parentWindow == nullptr || m_open)
        return false;
    m_editor->open(parentWindow);
    // An editor that could only draw in memory would leave the host's window empty.
    if (!m_editor->hasPlatformWindow()) {
        m_editor->close();
        return false;
    }
    m_open = true;
    AEffEditor::open(parentWindow);
    askHostForTheWindowsSize();
    return true;
}

void CNubraVST2_Editor::askHostForTheWindowsSize() {
    // A host may frame the editor in a window of a size of its own making; one that can resize it
    // is asked for exactly the window the editor shows, as effEditGetRect reports it.
    auto* effect = dynamic_cast<AudioEffectX*>(getEffect());
    ERect* size = nullptr;
    if (effect == nullptr || !getRect(&size) || size == nullptr || !effect->canHostDo("sizeWindow"))
        return;
    effect->sizeWindow(size->right - size->left, size->bottom - size->top);
}

void CNubraVST2_Editor::close() {
    if (!m_open)
        return;
    m_open = false;
    m_editor->close();
    AEffEditor::close();
}

void CNubraVST2_Editor::idle() {
    if (!m_open)
        return;
    m_editor->runLoopStep();
    // The host's idle call is the moment outside its other calls: what waits for it is said here.
    if (auto* effect = dynamic_cast<NubraVST*>(getEffect()))
        effect->tellHostAtIdle();
}

bool CNubraVST2_Editor::onKeyDown(VstKeyCode& key) {
    if (!m_open)
        return false;
    Tovik::CKeyCode code{key.character, key.virt, key.modifier};
    return m_editor->onKeyDown(code);
}

bool CNubraVST2_Editor::onKeyUp(VstKeyCode& key) {
    if (!m_open)
        return false;
    Tovik::CKeyCode code{key.character, key.virt, key.modifier};
    return m_editor->onKeyUp(code);
}

bool CNubraVST2_Editor::onWheel(float distance) {
    return m_open && m_editor->onWheel(distance);
}
