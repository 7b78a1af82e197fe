// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/pad_following_controls.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/page_parameter_controls.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/view_container.h"
#include "gui/window/frame_input.h"

#include <cstring>

namespace Tovik {

namespace {

// Connects knobs, text fields, menus and switches to one parameter id of whichever pad is
// selected. A control made with a controller adds itself as a listener, and each padChanged sends
// it through CPageParameterControls::bindControl, which takes the control, the controller and the
// id. The GUI modifier field is the exception: it listens to two properties at once and swaps
// which one it displays, driven by a countdown and a timer. Destructors detach from the controller
// first, then from the bound property. addKnobWithValueField builds a matching knob and field from
// the shared dial strip.
constexpr const char* kDialStrip = "pages/common/DialFilmstrip.png";
constexpr int32_t kDialFrames = 128;

// Takes the control off its property's listener list, so the property keeps no pointer to a
// destroyed view. An unbound control is left alone. Destructors clear m_property themselves
// afterwards.
template <class Control> void unbind(Control* control) {
    if (Nubra::ParameterProperty* bound = control->getParameterProperty())
        bound->removeListener(control);
}

bool matchesAny(const char* className, std::initializer_list<const char*> names) {
    // strcmp must not be given null; a null name matches nothing here and the callers go on to ask
    // their base class.
    if (className == nullptr)
        return false;
    for (const char* name : names)
        if (std::strcmp(className, name) == 0)
            return true;
    return false;
}

} // namespace

// ---- CListeningAnimKnob

CListeningAnimKnob::CListeningAnimKnob(const CInfo& info)
    : Tovik_AnimKnob(info), m_parameterId(info.parameterId), m_controller(info.controller),
      m_registered(info.controller != nullptr) {
    if (m_controller != nullptr) {
        // A knob its page's binder binds still answers the MIDI-learn overlay itself.
        m_controller->registerCustomControl(this);
        if (info.followsPad)
            m_controller->addListener(this);
    }
}

// A copy keeps the id and controller but is not registered with the controller: it gets no pad
// changes from it, and m_registered = false makes its destructor skip the unregistering.
CListeningAnimKnob::CListeningAnimKnob(const CListeningAnimKnob& other)
    : Tovik_AnimKnob(other), IDrumPadControllerListener(), ICustomControl(), m_parameterId(other.m_parameterId),
      m_controller(other.m_controller), m_registered(false) {}

CListeningAnimKnob::~CListeningAnimKnob() {
    if (m_registered) {
        m_controller->removeListener(this);
        m_controller->unregisterCustomControl(this);
    }
    unbind(this);
    m_property = nullptr;
}

// The pad number is not needed, because binding works from the controller and the id. This is also
// the route a page's binder uses, so both ways of binding give the same result.
void CListeningAnimKnob::padChanged(int) {
    CPageParameterControls::bindControl(this, m_controller, m_parameterId);
}

bool CListeningAnimKnob::isTypeOf(const char* className) const {
    return matchesAny(className, {"CListeningAnimKnob"}) || Tovik_AnimKnob::isTypeOf(className);
}

// The whole knob stands for one parameter, so the point is ignored. A knob hidden by itself or by
// a parent reports null, which keeps a control on a page that is not showing from being picked.
Nubra::ParameterProperty* CListeningAnimKnob::getParameterAt(const CPoint&) {
    return isVisibleInParents() ? m_property : nullptr;
}

void CListeningAnimKnob::drawHighlight(CDrawContext* context) {
    if (isVisibleInParents())
        draw(context);
}

// ---- CListeningTextEdit

CListeningTextEdit::CListeningTextEdit(const CInfo& info) : CListeningTextEdit(info, true) {}

// Subclasses pass registerNow = false. While this constructor runs, a virtual call reaches
// CListeningTextEdit::padChanged and not the subclass's override, so a subclass that binds
// differently must register from its own constructor body.
CListeningTextEdit::CListeningTextEdit(const CInfo& info, bool registerNow)
    : Tovik_TextEdit(info), m_parameterId(info.parameterId), m_controller(info.controller) {
    if (registerNow)
        registerWithController();
}

CListeningTextEdit::CListeningTextEdit(const CListeningTextEdit& other)
    : Tovik_TextEdit(other), IDrumPadControllerListener(), m_parameterId(other.m_parameterId),
      m_controller(other.m_controller) {}

CListeningTextEdit::~CListeningTextEdit() {
    if (m_registered)
        m_controller->removeListener(this);
    unbind(this);
    m_property = nullptr;
}

void CListeningTextEdit::registerWithController() {
    // The flag makes a second call harmless: the field is added at most once, and the destructor
    // removes it only if it was added. Without a controller nothing is registered.
    if (m_controller != nullptr && !m_registered) {
        m_registered = true;
        m_controller->addListener(this);
    }
}

void CListeningTextEdit::padChanged(int) {
    CPageParameterControls::bindControl(this, m_controller, m_parameterId);
}

bool CListeningTextEdit::isTypeOf(const char* className) const {
    return matchesAny(className, {"CListeningTextEdit"}) || Tovik_TextEdit::isTypeOf(className);
}

// ---- CGuiDialListeningTextEdit

CGuiDialListeningTextEdit::CGuiDialListeningTextEdit(const CInfo& info, int32_t valueId)
    : CListeningTextEdit(info, false), m_valueId(valueId) {
    // Registration waits until m_valueId and the other members are set, since padChanged reads
    // them. Without a controller no pad change would arrive, so padChanged is run by hand and
    // leaves the field with no properties and the countdown idle.
    registerWithController();
    if (m_controller == nullptr)
        padChanged(0);
}

CGuiDialListeningTextEdit::~CGuiDialListeningTextEdit() {
    // The timer is stopped before the properties are dropped, so no tick is left to reach a
    // half-destroyed field. The base destructor then finds m_property already null.
    stopTimer(this);
    unbind();
}

// Detaches from both properties through their own pointers. m_property holds just the one on
// display, so going by it would leave the field registered with the other.
void CGuiDialListeningTextEdit::unbind() {
    if (m_valueProperty != nullptr)
        m_valueProperty->removeListener(this);
    if (m_nameProperty != nullptr)
        m_nameProperty->removeListener(this);
    m_valueProperty = m_nameProperty = nullptr;
    m_property = nullptr;
}

// Only changes which property is on display. It leaves the listener lists alone, because the field
// must keep hearing both the name and the value whichever of them is showing.
void CGuiDialListeningTextEdit::setParameterProperty(Nubra::ParameterProperty* property) {
    m_property = property;
}

void CGuiDialListeningTextEdit::padChanged(int) {
    // Any value display still running belongs to the previous pad, so it is ended first. unbind
    // must also come before the lookups below, which overwrite the pointers it needs.
    stopTimer(this);
    m_countdown = -1;
    unbind();
    if (m_controller != nullptr) {
        m_nameProperty = m_controller->getCurrentPadParameter(m_parameterId);
        m_valueProperty = m_controller->getCurrentPadParameter(m_valueId);
    }
    setParameterProperty(m_nameProperty);
    if (m_valueProperty != nullptr)
        m_valueProperty->addListener(this, false);
    if (m_nameProperty != nullptr)
        m_nameProperty->addListener(this, true);
    setDirty(true);
}

void CGuiDialListeningTextEdit::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_valueProperty) {
        // The countdown is set before the timer starts, whose first tick comes at once.
        const bool idle = m_countdown < 0;
        m_countdown = kDisplayTimeMs;
        if (idle) {
            setParameterProperty(m_valueProperty);
            startTimer(this, kTickMs, true);
        }
    }
    Tovik_TextEdit::parameterChanged(property);
}

// Goes back to the name and pushes it through the base class's parameterChanged to refresh the
// text. Setting the countdown to -1 marks the field idle, so the next value change starts a new
// display.
void CGuiDialListeningTextEdit::showName() {
    setParameterProperty(m_nameProperty);
    if (m_nameProperty != nullptr)
        Tovik_TextEdit::parameterChanged(m_nameProperty);
    setDirty(true);
    stopTimer(this);
    m_countdown = -1;
}

void CGuiDialListeningTextEdit::onTimer(int elapsedMs) {
    // A negative countdown means no value is on display, so a late tick is ignored.
    if (m_countdown < 0)
        return;
    // Counts down by the time reported, not by ticks. With 25 ms per tick, 500 reaches 0 after 20
    // ticks without a change; 0 already counts as expired and brings the name back.
    m_countdown -= elapsedMs;
    if (m_countdown > 0)
        return;
    showName();
}

int CGuiDialListeningTextEdit::onMouseDown(CPoint& where, const int& buttons) {
    // A left or double click ends the value display first, so the base class handles the click
    // with the name as the bound property. The bit test also accepts clicks with modifier keys
    // held.
    if ((buttons & (kLButton | kDoubleClick)) != 0)
        showName();
    return CListeningTextEdit::onMouseDown(where, buttons);
}

// ---- CListeningOptionMenu

CListeningOptionMenu::CListeningOptionMenu(const CRect& size, int32_t parameterId, const char* const* texts,
                                           int32_t count, CDrumPadController* controller)
    : COptionMenu(size, nullptr, texts, count), m_parameterId(parameterId), m_controller(controller),
      m_registered(controller != nullptr) {
    setStyle(kMultipleCheckStyle);
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

// Like the other copies, this one is not registered with the controller and so does not follow the
// pad by itself.
CListeningOptionMenu::CListeningOptionMenu(const CListeningOptionMenu& other)
    : COptionMenu(other), IDrumPadControllerListener(), m_parameterId(other.m_parameterId),
      m_controller(other.m_controller), m_registered(false) {}

CListeningOptionMenu::~CListeningOptionMenu() {
    if (m_registered)
        m_controller->removeListener(this);
    unbind(this);
    m_property = nullptr;
}

void CListeningOptionMenu::padChanged(int) {
    CPageParameterControls::bindControl(this, m_controller, m_parameterId);
}

bool CListeningOptionMenu::isTypeOf(const char* className) const {
    return matchesAny(className, {"CListeningOptionMenu"}) || COptionMenu::isTypeOf(className);
}

// ---- CListeningSwitch

CListeningSwitch::CListeningSwitch(const CRect& size, int32_t parameterId, CBitmap* bitmap, int32_t stateHeight,
                                   bool fade, CDrumPadController* controller)
    : Tovik_ActionButton(size, static_cast<Nubra::ParameterProperty*>(nullptr), bitmap, stateHeight, fade, 2.0f),
      m_parameterId(parameterId), m_controller(controller), m_registered(controller != nullptr) {
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

CListeningSwitch::CListeningSwitch(const CListeningSwitch& other)
    : Tovik_ActionButton(other), IDrumPadControllerListener(), m_parameterId(other.m_parameterId),
      m_controller(other.m_controller), m_registered(false) {}

CListeningSwitch::~CListeningSwitch() {
    if (m_registered)
        m_controller->removeListener(this);
    unbind(this);
    m_property = nullptr;
}

void CListeningSwitch::padChanged(int) {
    CPageParameterControls::bindControl(this, m_controller, m_parameterId);
}

bool CListeningSwitch::isTypeOf(const char* className) const {
    return matchesAny(className, {"CListeningSwitch"}) || Tovik_ActionButton::isTypeOf(className);
}

// ---- addKnobWithValueField

void addKnobWithValueField(CViewContainer* container, const CPoint& knobTopLeft, const CRect& fieldRect,
                           int32_t parameterId, int32_t fontSize, CDrumPadController* controller,
                           CListeningAnimKnob** knobOut, CListeningTextEdit** fieldOut, bool followsPad) {
    CBitmap* strip = getSharedBitmap(kDialStrip);
    // Returns before knobOut and fieldOut are written, so callers should set their pointers to
    // null beforehand if they test them afterwards.
    if (strip == nullptr || container == nullptr)
        return;
    // The strip stacks 128 frames vertically, so a strip 5120 high gives frames of 40. The knob's
    // rectangle below is one frame high, not the strip's full height.
    const double frameHeight = strip->getHeight() / kDialFrames;
    CListeningAnimKnob::CInfo knob;
    knob.size = CRect(knobTopLeft.x, knobTopLeft.y, knobTopLeft.x + strip->getWidth(), knobTopLeft.y + frameHeight);
    knob.subPixmaps = kDialFrames;
    knob.heightOfOneImage = frameHeight;
    knob.background = strip;
    knob.snapCentre = 0.5f;
    knob.snapWidth = 0.1f;
    knob.snapOn = false;
    knob.fineFactor = 10.0f;
    knob.circularHit = true;
    knob.hitRadius = float(strip->getWidth() / 2.0);
    knob.resetOnRelease = false;
    knob.easing = true;
    // Looked up only to learn the step count; binding happens separately. The count is therefore
    // taken from the pad selected when the knob is built, and a count of 0 makes the knob
    // continuous.
    Nubra::ParameterProperty* bound = controller != nullptr ? controller->getCurrentPadParameter(parameterId) : nullptr;
    knob.stepCount = knobStepCount(bound);
    knob.stepped = knob.stepCount != 0;
    knob.parameterId = parameterId;
    knob.controller = controller;
    knob.followsPad = followsPad;
    auto* knobView = new CListeningAnimKnob(knob);
    container->addView(knobView);

    CListeningTextEdit::CInfo field;
    field.size = fieldRect;
    field.mouseEnabled = true;
    field.draggable = false;
    field.fontColor = kPageValueColour;
    field.font = defaultFontDesc();
    field.fontSize = fontSize;
    field.horiAlign = 1;
    field.maxLength = 200;
    field.parameterId = parameterId;
    // The knob always gets the controller because it needs it for MIDI learn. The field has no
    // such use, so without followsPad it gets null, does not register, and waits for the page's
    // binder.
    field.controller = followsPad ? controller : nullptr;
    auto* fieldView = new CListeningTextEdit(field);
    container->addView(fieldView);

    // The container already owns both views here; the pointers handed out are for access only and
    // must not be deleted by the caller.
    if (knobOut != nullptr)
        *knobOut = knobView;
    if (fieldOut != nullptr)
        *fieldOut = fieldView;
}

} // namespace Tovik
