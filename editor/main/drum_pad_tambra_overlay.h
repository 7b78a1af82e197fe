// SPDX-License-Identifier: GPL-3.0-or-later
// The sibling-instrument overlay of a pad tile: shown over the sample controls while the pad
// hosts the sibling instrument, with a toggle that opens the sibling's own editor in a native
// tool window, a toggle that freezes the sibling's sound into layer A, and a field bound to the
// one parameter the bridge wraps apart from its indexed ones. The tile creates and owns it; no
// click on it reaches the tile. Interface thread.
#pragma once

#include "editor/undo/undo_property_registration.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/view_container.h"
#include "gui/window/os_window.h"

#include <cstdint>
#include <memory>

class IEditorDataInterface;

namespace Tovik {

class CFrame;
class ITambraPadLink;
class Tovik_ActionButton;
class Tovik_TextEdit;

class CDrumPad_TambraOverlay : public CViewContainer,
                               public Nubra::InterfaceParameterListener,
                               public IOSWindowEventCallback {
public:
    static constexpr const char* kWindowTitle = "Tambra";
    static constexpr const char* kUnboundName = "NoName";

    // The buttons' click areas leave this much of their top and bottom edges out.
    static constexpr double kClickInsetVertical = 12;

    CDrumPad_TambraOverlay(const CRect& size, CFrame* frame, IEditorDataInterface* instance, int32_t pad);
    // The same over any link to the pad (the tests' doubles among them).
    CDrumPad_TambraOverlay(const CRect& size, CFrame* frame, std::unique_ptr<ITambraPadLink> link, int32_t pad);
    ~CDrumPad_TambraOverlay() override;
    CDrumPad_TambraOverlay(const CDrumPad_TambraOverlay&) = delete;
    CDrumPad_TambraOverlay& operator=(const CDrumPad_TambraOverlay&) = delete;

    void setLayout(bool slim, bool customs);
    // The tile's call when the pad's mode changes: binds the name field to the bridge's
    // parameter while on, unbinds it otherwise.
    void setFreezeEnabled(bool on);

    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CDrumPad_TambraOverlay"; }
    CView* newCopy() const override { return nullptr; }

    // Nubra::ParameterChangeListener
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // IOSWindowEventCallback
    void windowCreated() override;
    void windowClosed() override;

    int32_t getPad() const { return m_pad; }
    bool isEditorShown() const { return m_editorShown; }
    Nubra::ParameterProperty& getShowEditorParameter() { return m_showEditor; }
    Nubra::ParameterProperty& getFreezeParameter() { return m_freeze; }
    Tovik_ActionButton* getEditorButton() const { return m_editorButton; }
    Tovik_ActionButton* getFreezeButton() const { return m_freezeButton; }
    Tovik_TextEdit* getNameField() const { return m_nameField; }
    COSWindow& getWindow() { return m_window; }

private:
    void showEditorChanged();
    void freezeChanged();
    CFrame* frameForWindow() const;

    Nubra::ParameterProperty m_showEditor;
    Nubra::ParameterProperty m_freeze;
    CUndoPropertyRegistration m_freezeUndo;
    bool m_editorShown = false;
    int32_t m_pad;
    std::unique_ptr<ITambraPadLink> m_link;
    CFrameLink m_givenFrame;
    bool m_updating = false;
    Tovik_ActionButton* m_editorButton = nullptr;
    Tovik_ActionButton* m_freezeButton = nullptr;
    Tovik_TextEdit* m_nameField = nullptr;
    // Last: destroyed first, while everything its callback touches still stands.
    COSWindow m_window;
};

} // namespace Tovik
