// SPDX-License-Identifier: GPL-3.0-or-later
// The page controls bound to one per-pad parameter id. A page's CPageParameterControls makes
// them and binds them all when the selected pad changes; one made on its own with a controller
// registers with it and binds itself the same way (CPageParameterControls::bindControl). Values
// written into the bound parameter from anywhere (host, undo, a preset load) reach them through
// the parameter's own notifications.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/timer_object.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/custom_control.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"

namespace Tovik {

class CDrumPadController;
class CViewContainer;

// The editor's value colour, used by the page fields.
inline constexpr CColor kPageValueColour = EditorPalette::kAccent;

class CListeningAnimKnob : public Tovik_AnimKnob, public IDrumPadControllerListener, public ICustomControl {
public:
    struct CInfo : Tovik_AnimKnob::CInfo {
        int32_t parameterId = -1;
        CDrumPadController* controller = nullptr;
        // False when a CPageParameterControls binds it; it still registers for MIDI learn.
        bool followsPad = true;
    };

    explicit CListeningAnimKnob(const CInfo& info);
    CListeningAnimKnob(const CListeningAnimKnob& other);
    ~CListeningAnimKnob() override;

    void padChanged(int pad) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CListeningAnimKnob(*this); }
    const char* getClassName() const override { return "CListeningAnimKnob"; }
    int32_t getParameterId() const { return m_parameterId; }

    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    CView* getView() override { return this; }
    void drawHighlight(CDrawContext* context) override;

private:
    int32_t m_parameterId;
    CDrumPadController* m_controller;
    bool m_registered;
};

class CListeningTextEdit : public Tovik_TextEdit, public IDrumPadControllerListener {
public:
    struct CInfo : Tovik_TextEdit::CInfo {
        int32_t parameterId = -1;
        CDrumPadController* controller = nullptr;
    };

    explicit CListeningTextEdit(const CInfo& info);
    CListeningTextEdit(const CListeningTextEdit& other);
    ~CListeningTextEdit() override;

    void padChanged(int pad) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CListeningTextEdit(*this); }
    const char* getClassName() const override { return "CListeningTextEdit"; }
    int32_t getParameterId() const { return m_parameterId; }

protected:
    // For a subclass that binds itself after construction.
    CListeningTextEdit(const CInfo& info, bool registerNow);
    void registerWithController();

    int32_t m_parameterId;
    CDrumPadController* m_controller;
    bool m_registered = false;
};

// A GUI modifier's name; while the modifier's value moves, and for a moment after, its value.
class CGuiDialListeningTextEdit : public CListeningTextEdit, public CTimerObject {
public:
    static constexpr int32_t kDisplayTimeMs = 500;
    static constexpr int32_t kTickMs = 25;

    // info.parameterId is the 'GUI0'..'GUI2' code; valueId the modifier's per-pad id (177..179).
    CGuiDialListeningTextEdit(const CInfo& info, int32_t valueId);
    ~CGuiDialListeningTextEdit() override;

    void padChanged(int pad) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void setParameterProperty(Nubra::ParameterProperty* property) override;
    void onTimer(int elapsedMs) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isShowingValue() const { return m_countdown >= 0; }

private:
    void showName();
    void unbind();

    Nubra::ParameterProperty* m_nameProperty = nullptr;
    Nubra::ParameterProperty* m_valueProperty = nullptr;
    int32_t m_countdown = -1;
    int32_t m_valueId;
};

class CListeningOptionMenu : public COptionMenu, public IDrumPadControllerListener {
public:
    CListeningOptionMenu(const CRect& size, int32_t parameterId, const char* const* texts, int32_t count,
                         CDrumPadController* controller);
    CListeningOptionMenu(const CListeningOptionMenu& other);
    ~CListeningOptionMenu() override;

    void padChanged(int pad) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CListeningOptionMenu(*this); }
    const char* getClassName() const override { return "CListeningOptionMenu"; }

private:
    int32_t m_parameterId;
    CDrumPadController* m_controller;
    bool m_registered;
};

class CListeningSwitch : public Tovik_ActionButton, public IDrumPadControllerListener {
public:
    CListeningSwitch(const CRect& size, int32_t parameterId, CBitmap* bitmap, int32_t stateHeight, bool fade,
                     CDrumPadController* controller);
    CListeningSwitch(const CListeningSwitch& other);
    ~CListeningSwitch() override;

    void padChanged(int pad) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CListeningSwitch(*this); }
    const char* getClassName() const override { return "CListeningSwitch"; }
    int32_t getParameterId() const { return m_parameterId; }

private:
    int32_t m_parameterId;
    CDrumPadController* m_controller;
    bool m_registered;
};

// Builds a knob with its value field under it for a per-pad parameter; nothing when the dial
// film strip is not loaded. Knob and field go into the container, which owns them; without
// followsPad they leave the binding to the page's CPageParameterControls.
void addKnobWithValueField(CViewContainer* container, const CPoint& knobTopLeft, const CRect& fieldRect,
                           int32_t parameterId, int32_t fontSize, CDrumPadController* controller,
                           CListeningAnimKnob** knobOut = nullptr, CListeningTextEdit** fieldOut = nullptr,
                           bool followsPad = true);

} // namespace Tovik
