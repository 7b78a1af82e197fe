// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/aax/nubra_aax_editor_wrapper.h"

#include "gui/views/editor_base.h"
#include "wrappers/aax/nubra_aax_wrapper.h"

#include <new>

// Keeps at most one editor open on the host's view and passes its size on later, from the timer.
// Initialize takes the instance from the parameters object, and without an instance no editor
// opens. CreateViewContents sets the size flag and opens the editor, TimerWakeup clears the flag
// and hands the size to the container, and DeleteViewContents closes the editor and sets the flag
// again for the next view.
AAX_CEffectGUI* createNubraAAXEditorWrapper() {
    return new (std::nothrow) Nubra_AAX_Editor_Wrapper();
}

Nubra_AAX_Editor_Wrapper::~Nubra_AAX_Editor_Wrapper() {
    closeEditor();
}

AAX_Result Nubra_AAX_Editor_Wrapper::Initialize(AAX_IController* controller) {
    const AAX_Result result = AAX_CEffectGUI::Initialize(controller);
    if (auto* wrapper = dynamic_cast<Nubra_AAX_Wrapper*>(GetEffectParameters()))
        m_instance = wrapper->getInstance();
    return result;
}

AAX_Result Nubra_AAX_Editor_Wrapper::GetViewSize(AAX_Point* size) const {
    if (m_editor == nullptr || size == nullptr)
        return kAAXSuccess;
    Tovik::CRect* rect = nullptr;
    m_editor->getRect(&rect);
    if (rect != nullptr) {
        size->horz = float(rect->right - rect->left);
        size->vert = float(rect->bottom - rect->top);
    }
    return kAAXSuccess;
}

AAX_Result Nubra_AAX_Editor_Wrapper::Draw(AAX_Rect* /*area*/) {
    // The editor paints its own window.
    return kAAXSuccess;
}

AAX_Result Nubra_AAX_Editor_Wrapper::TimerWakeup() {
    if (!m_sizePending)
        return kAAXSuccess;
    m_sizePending = false;
    AAX_Point size;
    GetViewSize(&size);
    if (AAX_IViewContainer* container = GetViewContainer())
        container->SetViewSize(size);
    return kAAXSuccess;
}

void Nubra_AAX_Editor_Wrapper::CreateViewContents() {
    m_sizePending = true;
    AAX_IViewContainer* container = GetViewContainer();
    if (container != nullptr && container->GetType() == kAAXViewContainerNativeWindow)
        reopenEditor(container->GetPtr());
}

void Nubra_AAX_Editor_Wrapper::DeleteViewContents() {
    closeEditor();
    m_sizePending = true;
}

void Nubra_AAX_Editor_Wrapper::reopenEditor(void* window) {
    if (m_instance == nullptr)
        return;
    auto* editor = dynamic_cast<Tovik::CTovikaneEditor*>(m_instance->getEditor());
    if (editor == nullptr)
        return;
    // The new editor is looked up before this close, so a failed lookup leaves the present one
    // open. When both are the same editor, it is closed before it opens on the new window.
    closeEditor();
    m_editor = editor;
    m_editor->open(window);
}

// Closes the editor but does not delete it. Clearing the pointer makes a repeated call do nothing,
// as when the destructor runs after DeleteViewContents.
void Nubra_AAX_Editor_Wrapper::closeEditor() {
    if (m_editor == nullptr)
        return;
    m_editor->close();
    m_editor = nullptr;
}
