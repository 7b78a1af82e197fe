// SPDX-License-Identifier: GPL-3.0-or-later
// The effect-page editor of a hosted sibling effect: a picture of the effect and one "Editor"
// toggle that opens the sibling library's own editor in a native tool window and closes it
// again. The window follows the effect, not the page: it stays open while the editor is detached
// and goes with the effect. Made by the editor factory for the hosted kinds. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"
#include "framework/nubra/parameter_property.h"
#include "gui/window/os_window.h"

#include <cstdint>

class CNubraInsertFX;
class ISamplerInterface;

namespace Tovik {

class Tovik_ActionButton;

class CNubraInsertFXEditor : public CFXGenericEditor,
                             public IOSWindowEventCallback,
                             public Nubra::InterfaceParameterListener {
public:
    static constexpr int32_t kEditorPropertyCode = 0x42544E50; // 'BTNP'
    static constexpr const char* kEditorPropertyName = "Editor";
    static constexpr const char* kEditorHint = "opens the PlugIn-Editor";

    explicit CNubraInsertFXEditor(CNubraInsertFX* effect);
    ~CNubraInsertFXEditor() override;
    CNubraInsertFXEditor(const CNubraInsertFXEditor&) = delete;
    CNubraInsertFXEditor& operator=(const CNubraInsertFXEditor&) = delete;

    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CNubraInsertFXEditor"; }

    // Nubra::ParameterChangeListener
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // IOSWindowEventCallback
    void windowCreated() override;
    void windowClosed() override;

    Nubra::ParameterProperty& getEditorProperty() { return m_editorProperty; }
    Tovik_ActionButton* getEditorButton() const { return m_button; }
    COSWindow& getWindow() { return m_window; }
    bool isWindowOpen() const { return m_windowState; }
    const char* getWindowTitle() const { return m_windowTitle; }

private:
    ISamplerInterface* sampler() const;

    CNubraInsertFX* m_hosted;
    COSWindow m_window;
    Nubra::ParameterProperty m_editorProperty;
    bool m_windowState = false;
    const char* m_windowTitle = "";
    Tovik_ActionButton* m_button = nullptr;
};

// The value text of the "Editor" toggle, the same for every value: the button's hint.
void formatEditorProperty(float value, char* text, int32_t size, bool appendUnit);

} // namespace Tovik
