// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/nubra_insert_fx_editor.h"

#include "editor/effects/sibling_editor_window.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/views/action_button.h"
#include "instrument/sibling/nubra_insert_fx.h"
#include "instrument/sibling/sampler_interface.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Tovik {

namespace {

constexpr int32_t kOnOffUnit = 8;
constexpr const char* kButtonBitmap = "pads/TambraOverlay/EditorBtn.png";
constexpr int32_t kButtonStateHeight = 49;
constexpr float kButtonFadeSpeed = 2.0f;

struct HostedKind {
    const char* background;
    const char* windowTitle;
};

// By the hosted effect's variant.
constexpr std::array<HostedKind, 3> kHostedKinds = {{
    {"pages/fx/singe_fx/sidechain.png", "JTV MB Sidechain"},
    {"pages/fx/singe_fx/vellox.png", "JTV Vellox XL"},
    {"pages/fx/singe_fx/stereobndl.png", "Ostrel Stereo Bundle"},
}};

const HostedKind* kindOf(const CNubraInsertFX* effect) {
    const int32_t variant = effect != nullptr ? effect->getVariant() : -1;
    return variant >= 0 && variant < int32_t(kHostedKinds.size()) ? &kHostedKinds[size_t(variant)] : nullptr;
}

} // namespace

void formatEditorProperty(float /*value*/, char* text, int32_t size, bool /*appendUnit*/) {
    if (text == nullptr || size <= 0)
        return;
    const size_t length = std::min(std::strlen(CNubraInsertFXEditor::kEditorHint), size_t(size - 1));
    std::memcpy(text, CNubraInsertFXEditor::kEditorHint, length);
    text[length] = 0;
}

CNubraInsertFXEditor::CNubraInsertFXEditor(CNubraInsertFX* effect) : CFXGenericEditor(effect), m_hosted(effect) {
    m_editorProperty.fourCharCode = kEditorPropertyCode;
    m_editorProperty.setName(kEditorPropertyName);
    m_editorProperty.setValue(0.0f);
    m_editorProperty.setUnitCode(kOnOffUnit);
    m_editorProperty.setValueToText(&formatEditorProperty);

    // The pictures belong to the editor's shared set: nothing to load or give back here.
    if (const HostedKind* kind = kindOf(effect)) {
        setBackground(getSharedBitmap(kind->background));
        m_windowTitle = kind->windowTitle;
    }

    m_button = new Tovik_ActionButton(CRect(39, 60, 146, 109), &m_editorProperty, getSharedBitmap(kButtonBitmap),
                                      kButtonStateHeight, true, kButtonFadeSpeed);
    m_button->setButtonMode(Tovik_ActionButton::kToggle);
    addView(m_button);
    m_editorProperty.addListener(this, false);
}

CNubraInsertFXEditor::~CNubraInsertFXEditor() {
    // The library closes its editor while the window and this editor still stand.
    m_window.close();
    m_editorProperty.removeListener(this);
    // The button listens to the property and goes before it.
    removeAll(true);
}

ISamplerInterface* CNubraInsertFXEditor::sampler() const {
    return m_hosted != nullptr ? m_hosted->getSamplerInterface() : nullptr;
}

int CNubraInsertFXEditor::onMouseDown(CPoint& where, const int& buttons) {
    const int result = CFXGenericEditor::onMouseDown(where, buttons);
    // A press whose window could not be opened has put the property back: the button shows the
    // property, not the press.
    m_button->setValue(m_editorProperty.getValueBool() ? 1.0f : 0.0f);
    return result;
}

bool CNubraInsertFXEditor::isTypeOf(const char* className) const {
    return nameIs(className, "CNubraInsertFXEditor") || CFXGenericEditor::isTypeOf(className);
}

void CNubraInsertFXEditor::parameterChanged(Nubra::ParameterProperty* property) {
    ISamplerInterface* library = sampler();
    if (property != &m_editorProperty || library == nullptr)
        return;
    const bool on = m_editorProperty.getValueBool();
    if (on == m_windowState)
        return;
    m_windowState = on;
    if (!on) {
        closeSiblingEditor(m_window, *library);
        return;
    }
    if (!openSiblingEditor(m_window, *library, m_windowTitle, this, siblingKeyTarget(getFrame()))) {
        // No window (a headless editor, no display): the button goes off again.
        m_windowState = false;
        m_editorProperty.setValue(0.0f);
    }
}

void CNubraInsertFXEditor::windowCreated() {
    if (ISamplerInterface* library = sampler())
        library->openEditor(m_window.getWindow());
}

void CNubraInsertFXEditor::windowClosed() {
    ISamplerInterface* library = sampler();
    if (library == nullptr)
        return;
    m_windowState = false;
    if (m_editorProperty.getValueBool())
        m_editorProperty.setValue(0.0f);
    library->closeEditor();
}

} // namespace Tovik
