// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/aax/aax_effect_gui.h"

// Keeps the controller that GetEffectParameters later goes through; a null one is stored too, but
// reported as an error.
AAX_Result AAX_CEffectGUI::Initialize(AAX_IController* controller) {
    m_controller = controller;
    return controller ? kAAXSuccess : kAAXErrorNullObject;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* /*size*/) const {
    return kAAXSuccess;
}

AAX_Result AAX_CEffectGUI::Draw(AAX_Rect* /*area*/) {
    return kAAXSuccess;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container) {
    // Contents of a previous container go first, while GetViewContainer still returns it.
    if (m_shown)
        DeleteViewContents();
    m_shown = container != nullptr;
    if (container == nullptr)
        return kAAXSuccess;
    // Set before CreateViewContents so that the subclass can already reach the container.
    m_container = container;
    CreateViewContents();
    return kAAXSuccess;
}

AAX_CEffectParameters* AAX_CEffectGUI::GetEffectParameters() const {
    return m_controller ? m_controller->GetEffectParameters() : nullptr;
}
