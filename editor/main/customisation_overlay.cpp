// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/customisation_overlay.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/midi_controller_names.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/custom_control.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/view_clock.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/midi_learn/midi_cc_link_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tovik {

namespace {

// Lies over the editor and, in one of two modes, lets the user drag a parameter out of a
// registered control or tie a MIDI controller to one. onMouseDown switches the modes and routes
// each press to the learn panel, a customs container, a registered control or a target view. A
// customise drag runs from there through onMouseMoved to the drop in onMouseUp. A learn press sets
// m_target and m_pending, after which onMidiController, onKeyDown or the accept button ends in
// commit or cancel. draw moves the fades along and keeps the view dirty while they show.
constexpr CColor kSecondaryText = EditorPalette::dim(200);
constexpr CColor kPanelFill{21, 23, 38, 200};
constexpr uint8_t kLinkWatermarkAlpha = 48;
constexpr CColor kPanelFrame{80, 80, 95, 255};
constexpr CColor kLabelShadow{0, 0, 0, 120};
constexpr float kGreyAmount = 0.9f;
// The three weights add up to 1.2, not 1.
constexpr float kGreyWeights[3] = {0.6f, 0.2f, 0.4f};
constexpr float kFadeSpeed = 80.0f;
// The most the alpha may move in one draw, so even after a long pause a full fade takes three
// draws: 100, 200, 255.
constexpr int32_t kMaxFadeStep = 100;
// The dragged parameter is dropped this far up and left of the pointer, under the knob image.
constexpr double kDropShift = 11.0;
// The dial picture is a strip of 128 frames, each 21 high, so the last one starts at 127 * 21 =
// 2667.
constexpr int32_t kDialFrames = 128;
constexpr double kDialFrameHeight = 21.0;

// The count after the first pair of grey rectangles tells draw how many of them to use: here 1, as
// the second is empty.
const CCustomisationOverlay::Layout kMultiLayout = {
    {882, -2, 972, 47},
    {893, 8, 961, 37},
    {947, -2, 1037, 47},
    {958, 8, 1026, 37},
    {{318, 615, 1281, 872}, {}},
    1,
    {{318, 42, 1280, 573}, {318, 615, 1280, 872}},
    {318, 0, 1283, 913},
    {500, 250, 900, 450},
};
const CCustomisationOverlay::Layout kSingleLayout = {
    {609, -2, 699, 47},
    {620, 8, 688, 37},
    {674, -2, 764, 47},
    {685, 8, 753, 37},
    {{479, 42, 1129, 573}, {2, 601, 964, 858}},
    2,
    {{318, 42, 968, 573}, {2, 601, 964, 858}},
    {0, 0, 965, 913},
    {500, 250, 900, 450},
};

// All four edges count as inside, so a point with x equal to r.right is a hit.
bool insideInclusive(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The decimal number at text, 0 when none.
int32_t numberAt(const char* text) {
    return int32_t(std::strtol(text, nullptr, 10));
}

void drawText(CDrawContext* context, const char* text, const CRect& rect, double size, int style,
              const CColor& colour) {
    context->setFont(defaultFontDesc(), size, style);
    context->setFontColor(colour);
    context->drawString(text, rect, true, CDrawContext::kCenterText);
}

CRect sized(double left, double top, double width, double height) {
    return CRect(left, top, left + width, top + height);
}

} // namespace

const CCustomisationOverlay::Layout& CCustomisationOverlay::layoutOfEdition() {
    // Looked up anew on each call, except for the panel, which the constructor copies into
    // m_panel.
    return Nubra::currentEdition() == Nubra::Edition::singleOutput ? kSingleLayout : kMultiLayout;
}

CCustomisationOverlay::CCustomisationOverlay(const CRect& size, CDrumPadController* controller,
                                             Nubra::ParameterProperty* displayCustoms)
    : CView(size), m_controller(controller), m_displayCustoms(displayCustoms), m_panel(layoutOfEdition().panel) {}

CCustomisationOverlay::~CCustomisationOverlay() = default;

// Each record holds one reference to the overlay, so it outlives its registrations. A control
// registered twice has two records and two references, and one unregisterCustomControl gives both
// back.
void CCustomisationOverlay::registerCustomControl(ICustomControl* control, int32_t flags) {
    addRef();
    m_registrations.push_back({control, flags});
}

void CCustomisationOverlay::unregisterCustomControl(ICustomControl* control) {
    if (m_registrations.empty())
        return;
    const std::size_t before = m_registrations.size();
    m_registrations.remove_if([control](const Registration& r) { return r.control == control; });
    // One reference was taken per record: give back as many as were removed. The last one may
    // delete this overlay, so nothing of it is touched after the loop.
    for (std::size_t n = before - m_registrations.size(); n > 0; --n)
        release();
}

// The order of the calls counts: onMouseDown offers a press to these views from first to last and
// stops at the one that takes it.
void CCustomisationOverlay::addTargetView(CView* view) {
    if (view != nullptr)
        m_targetViews.push_back(view);
}

// Null empties the slot; the loops over m_containers step over empty ones. A slot outside 0 to
// kSlots - 1 is ignored.
void CCustomisationOverlay::setCustomContainer(int32_t slot, ICustomsContainer* container) {
    if (slot < 0 || slot >= kSlots)
        return;
    // A container that goes takes its place as the captured view with it.
    if (ICustomsContainer* old = m_containers[std::size_t(slot)]; old != nullptr && old != container)
        if (m_captured != nullptr && m_captured == old->getContainerView())
            m_captured = nullptr;
    m_containers[std::size_t(slot)] = container;
}

void CCustomisationOverlay::removeParameterAssignments(Nubra::ParameterProperty* parameter) {
    for (ICustomsContainer* container : m_containers)
        if (container != nullptr)
            container->removeParameter(parameter);
}

// The two id forms count differently, and both results are numbered from 0: "kPad5" gives 4, while
// "MMX_PAD5" gives 5. Text after the digits is ignored. "kPad" without digits gives -1, which
// drawLearnPanel shows as no slot.
int32_t CCustomisationOverlay::padOfParameterId(const char* id) {
    if (id == nullptr)
        return kNoPad;
    if (const char* at = std::strstr(id, "kPad"))
        return numberAt(at + 4) - 1;
    if (const char* at = std::strstr(id, "MMX_PAD"))
        return numberAt(at + 7);
    return kNoPad;
}

// With no mode on, just the two buttons are hit, so presses elsewhere can reach the views
// underneath. In a mode the overlay claims every point.
bool CCustomisationOverlay::hitTest(const CPoint& where, const int& /*buttons*/) const {
    if (m_mode != kOff)
        return true;
    const Layout& layout = layoutOfEdition();
    return insideInclusive(layout.customiseHit, where) || layout.learnHit.pointInside(where);
}

// The wheel is claimed while the learn panel is up and let through otherwise.
bool CCustomisationOverlay::onWheel(const CPoint& /*where*/, const float& /*distance*/, const int& /*buttons*/) {
    return m_pending;
}

// fromCustomise tells which button was pressed. Entering customise turns the display of the
// customs on; leaving it does not turn that off again. Entering learn clears the link table's last
// controller, so one moved earlier is not taken for a new one.
void CCustomisationOverlay::switchMode(int32_t newMode, bool fromCustomise) {
    if (fromCustomise && newMode == kCustomise && m_displayCustoms != nullptr)
        m_displayCustoms->setValue(1.0f);
    if (!fromCustomise && newMode == kLearn && m_controller != nullptr && m_controller->getEditorData() != nullptr)
        if (CMidiCCLinkTable* table = m_controller->getEditorData()->getMidiCCLinkTable())
            table->setLastController(kNoController);
    m_mode = newMode;
    for (ICustomsContainer* container : m_containers)
        if (container != nullptr)
            container->setDropHighlight(m_mode == kCustomise);
    // Restarts the fade's clock; without this the first step would cover the whole time since the
    // last tick was stored.
    m_lastTick = viewTicks();
    setDirty(true);
}

// Offers a press to one view. A miss returns 0 and leaves m_captured alone; a hit captures the
// view before passing the press on. The offset is kept so that later moves and the release can be
// converted without asking the view again: a press at (700, 300) that is (50, 20) in the view
// stores (-650, -280).
int CCustomisationOverlay::forwardPress(CView* view, const CPoint& point, const int& buttons) {
    CPoint p = point;
    view->frameToLocal(p);
    if (!view->hitTest(p, buttons))
        return 0;
    m_captured = view;
    m_capturedOffset = CPoint(p.x - point.x, p.y - point.y);
    return view->onMouseDown(p, buttons);
}

// The order of the tests is the rule of precedence: open learn panel, mode buttons, containers,
// registered controls, target views.
int CCustomisationOverlay::onMouseDown(CPoint& where, const int& buttons) {
    const Layout& layout = layoutOfEdition();
    // Comes before the mode buttons, so with the panel up a press on one of them cancels the
    // assignment and leaves learn mode on.
    if (m_mode == kLearn && m_pending && !m_panel.pointInside(where)) {
        cancel();
        return 3;
    }
    if (buttons == kLButton && insideInclusive(layout.customiseHit, where)) {
        // Either button ends whichever mode is on: pressing this one in learn mode leads to off,
        // and a second press is needed to reach customise.
        switchMode(m_mode == kOff ? kCustomise : kOff, true);
        return 1;
    }
    if (buttons == kLButton && layout.learnHit.pointInside(where)) {
        switchMode(m_mode == kOff ? kLearn : kOff, false);
        return 1;
    }
    // Forgets the view of the previous press, so moves no longer go to it, and lets the loop over
    // the target views tell a hit by m_captured alone.
    m_captured = nullptr;
    if (m_mode == kOff)
        return 2;
    if (m_pending) {
        // drawLearnPanel sets this rectangle, so the area that takes the press is the one last
        // drawn. Other presses inside the panel are swallowed.
        if (m_acceptButton.pointInside(where) && isComplete())
            commit();
        return 3;
    }
    // Containers come before registered controls, so assigned customs can be worked while the mode
    // is on.
    if (m_mode == kCustomise) {
        for (ICustomsContainer* container : m_containers) {
            if (container == nullptr)
                continue;
            CView* view = container->getContainerView();
            CPoint p = where;
            view->frameToLocal(p);
            // The container's view is given the point with its own left and top added back, unlike
            // the views in forwardPress: a local (10, 5) in a view at (320, 40) becomes (330, 45).
            p.offset(view->getViewSize().left, view->getViewSize().top);
            if (view->hitTest(p, buttons)) {
                m_captured = view;
                m_capturedOffset = CPoint(p.x - where.x, p.y - where.y);
                return view->onMouseDown(p, buttons);
            }
        }
    }
    for (const Registration& registration : m_registrations) {
        ICustomControl* control = registration.control;
        CView* view = control->getView();
        // A control on a hidden page stays registered but must not catch presses meant for what is
        // visible.
        if (view == nullptr || !view->isVisibleInParents())
            continue;
        CPoint local;
        control->convertPoint(local, where);
        if (!view->hitTest(local))
            continue;
        // A learn-only control is not draggable; in customise mode it falls through to the break
        // below and the press goes on to the target views.
        if (m_mode == kCustomise && control->getCustomControlType() != ICustomControl::kLearnOnly) {
            m_dragged = control->getParameterAt(local);
            m_source = control;
            m_pointer = where;
            if (m_dragged != nullptr) {
                // The value is read once, at the press, so the dial under the pointer keeps
                // showing it for the whole drag.
                m_draggedValue = m_dragged->getValueNormalized();
                m_dragging = true;
            }
            return 1;
        }
        if (m_mode == kLearn) {
            m_target = control->getParameterAt(local);
            // Set before the parameter is checked, so no pad of an earlier target remains.
            m_pad = kNoPad;
            if (m_target != nullptr) {
                m_pad = padOfParameterId(m_target->getId());
                // Forgets the controller of an earlier assignment: the panel opens with none and
                // waits for one to move.
                m_controllerNumber = kNoController;
                m_pending = true;
                setDirty(true);
            }
            return 3;
        }
        // The first visible control under the pointer ends the search, even when the current mode
        // has no use for it.
        break;
    }
    // The test is on m_captured, not on the result, because a view that was hit may itself return
    // 0.
    for (CView* view : m_targetViews)
        if (const int result = forwardPress(view, where, buttons); m_captured == view)
            return result;
    return 1;
}

int CCustomisationOverlay::onMouseMoved(CPoint& where, const int& buttons) {
    // drawDragImage draws at this point, so it is kept up to date even when no view is captured.
    m_pointer = where;
    if (m_mode != kOff)
        setDirty(true);
    if (m_captured == nullptr)
        return 2;
    CPoint p(where.x + m_capturedOffset.x, where.y + m_capturedOffset.y);
    return m_captured->onMouseMoved(p, buttons);
}

int CCustomisationOverlay::onMouseUp(CPoint& where, const int& buttons) {
    if (m_mode != kOff && m_dragging) {
        // Cleared before the drop, so the drag is over by the time the controller handles it.
        m_dragging = false;
        if (m_controller != nullptr)
            m_controller->dropCustomControl(CPoint(where.x - kDropShift, where.y - kDropShift), m_source, m_dragged);
    }
    if (m_captured != nullptr) {
        CPoint p(where.x + m_capturedOffset.x, where.y + m_capturedOffset.y);
        // The capture is not released here: moves still reach the view until the next press, or
        // until its container is replaced.
        return m_captured->onMouseUp(p, buttons);
    }
    return m_mode == kOff ? 2 : 1;
}

void CCustomisationOverlay::commit() {
    IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
    if (data != nullptr && m_target != nullptr)
        if (CMidiCCAssignmentList* list = data->getMidiCCAssignmentList()) {
            // The list's size tells whether add took the assignment; one that leaves the size
            // unchanged marks no edit.
            const int32_t before = list->size();
            list->add(m_controllerNumber, m_target->getId(), m_pad);
            // A learned controller is saved with the instrument and records no undo step.
            if (list->size() != before)
                m_controller->noteStateEdited();
        }
    // Closes the panel whether or not anything was added. It must come after the add, since it
    // clears the target and the controller number.
    cancel();
}

// Drops the pending assignment but not the mode, so another control can be picked at once.
void CCustomisationOverlay::cancel() {
    m_pending = false;
    setDirty(true);
    m_controllerNumber = kNoController;
    m_target = nullptr;
}

void CCustomisationOverlay::onMidiController(int32_t number, float value) {
    // Shown in the panel on the MIDI scale, with the fraction cut off: 0.5 becomes 63.
    m_controllerValue = int32_t(value * 127.0f);
    // Marks made by one controller do not count for another. As cancel and a new target both reset
    // the number, a gesture begun for an earlier target does not carry over either.
    if (number != m_controllerNumber)
        m_seenFull = m_seenZero = false;
    m_controllerNumber = number;
    setDirty(true);
    // Minimum, maximum and minimum again of one controller accept the assignment.
    if (value == 0.0f && !m_seenFull) {
        m_seenZero = true;
    } else if (value == 1.0f && m_seenZero) {
        // Both ends must be met exactly, and values between them change nothing: 0, 0.4, 1, 0.6, 0
        // accepts at the last message. A controller that starts at 1 has to reach 0 first.
        m_seenFull = true;
    } else if (value == 0.0f && m_seenFull) {
        if (m_pending && isComplete())
            commit();
        // Starts over even when nothing was committed, so the next gesture needs a fresh minimum.
        m_seenFull = m_seenZero = false;
    }
}

// Keys are claimed just while the panel is up; -1 leaves them to others. Enter without a complete
// assignment is claimed too, and the panel stays open.
int CCustomisationOverlay::onKeyDown(CKeyCode& key) {
    if (m_mode != kLearn || !m_pending)
        return -1;
    if (key.virt == VKEY_RETURN || key.virt == VKEY_ENTER) {
        if (isComplete())
            commit();
        return 1;
    }
    if (key.virt == VKEY_ESCAPE) {
        cancel();
        return 1;
    }
    return -1;
}

// Returns the alpha one step further, up in a mode and down when off. With an animation step of
// 0.2 the change is 80 * 0.2 = 16, so 100 becomes 116 or 84.
int CCustomisationOverlay::advanceAlpha(int32_t alpha) {
    float step = kFadeSpeed * animationStep(m_lastTick);
    // A negative step would turn the fade around; it is replaced by 1 so that the fade still goes
    // forward.
    if (step < 0.0f)
        step = 1.0f;
    step = std::min(step, float(kMaxFadeStep));
    const int32_t next = int32_t(float(alpha) + (m_mode != kOff ? step : -step));
    return std::clamp(next, 0, 255);
}

// Draws the highlights of the controls registered with this flag, inside the edition's clip
// rectangle, and puts the old clip back at the end.
void CCustomisationOverlay::drawHighlights(CDrawContext* context, int32_t flagBit) {
    const CRect saved = context->getClipRect();
    context->setClipRect(layoutOfEdition().highlightClip);
    for (const Registration& registration : m_registrations) {
        if ((registration.flags & flagBit) == 0)
            continue;
        CView* view = registration.control->getView();
        if (view == nullptr || !view->isVisibleInParents())
            continue;
        // A view's position is relative to its parent, so the origins of all parents are added up:
        // parents at (320, 40) and (10, 5) give (330, 45). The context's own offset is restored
        // after each control.
        CPoint offset;
        for (const CView* parent = view->getParentView(); parent != nullptr; parent = parent->getParentView())
            offset.offset(parent->getViewSize().left, parent->getViewSize().top);
        const CPoint before = context->getOffset();
        context->setOffset(offset);
        registration.control->drawHighlight(context);
        context->setOffset(before);
    }
    context->setClipRect(saved);
}

void CCustomisationOverlay::drawDragImage(CDrawContext* context) {
    // A square of 21, the size of a dial frame, left of the pointer and level with it.
    const CRect knob(m_pointer.x - 40, m_pointer.y - 11, m_pointer.x - 19, m_pointer.y + 10);
    if (CVectorCanvas* canvas = context->getCanvas()) {
        CRect shadow = knob;
        shadow.offset(7, 7);
        const CPoint c = shadow.getCenter();
        canvas->noLine();
        // The gradient's centre needs the context's offset added by hand, while the ellipse drawn
        // through the context does not. The radius is half the dial's 21.
        canvas->fillRadialGradient(c.x + context->getOffset().x, c.y + context->getOffset().y, 10.5,
                                   EditorPalette::shade(200).packed(), EditorPalette::shade(0).packed(), 1.0);
        context->drawEllipse(shadow, CDrawContext::kDrawFilled);
    }
    if (CBitmap* dial = getSharedBitmap(kDialBitmap)) {
        // A value of 0.5 gives 63.5, so frame 63, which starts at 63 * 21 = 1323. The clamp keeps
        // values outside 0 to 1 within the strip.
        const auto frameIndex = std::clamp(int32_t(std::floor(m_draggedValue * (kDialFrames - 1))), 0, kDialFrames - 1);
        dial->draw(context, knob, CPoint(0, kDialFrameHeight * frameIndex));
    }
    if (m_dragged != nullptr) {
        CRect label = sized(knob.right + 2, knob.top + 5, 150, 10);
        double size = 12;
        int style = 1;
        context->setFont(defaultFontDesc(), size, style);
        CRect shadow = label;
        shadow.offset(7, 7);
        context->setFontColor(kLabelShadow);
        context->drawString(m_dragged->getName(), shadow, true, CDrawContext::kLeftText);
        context->setFontColor(kColorWhite);
        context->drawString(m_dragged->getName(), label, true, CDrawContext::kLeftText);
    }
}

void CCustomisationOverlay::drawLearnPanel(CDrawContext* context) {
    const CRect& p = m_panel;
    if (CVectorCanvas* canvas = context->getCanvas()) {
        const CPoint c = p.getCenter();
        // The gradient is centred on the panel, but the rectangle it fills is the whole overlay,
        // so the surroundings are shaded as well.
        canvas->fillRadialGradient(c.x + context->getOffset().x, c.y + context->getOffset().y, 400.0,
                                   EditorPalette::shade(0).packed(), EditorPalette::shade(190).packed(), 1.0);
        context->drawRect(getViewSize(), CDrawContext::kDrawFilled);
    }
    context->setLineWidth(5.0);
    context->setFillColor(kPanelFill);
    context->setFrameColor(kPanelFrame);
    context->drawRoundRect(p, 3.0f, CDrawContext::kDrawFilledAndStroked);
    // The chain link stands behind the panel's accent texts: faint, so the letters read over it.
    if (CBitmap* link = getSharedBitmap(kLinkBitmap))
        link->drawAlphaBlend(context, sized(p.left + 107, p.top + 11, 180, 177), CPoint(), kLinkWatermarkAlpha);

    drawText(context, "move controller to assign", CRect(p.left + 5, p.top + 5, p.right - 5, p.top + 30), 16, 1,
             EditorPalette::kAccent);
    // A target whose id names no pad has no slot to show.
    std::string slot = "Slot ";
    // Pads count from 0 inside and from 1 on screen: pad 0 reads "Slot 1: " and its name.
    if (m_pad >= 0 && m_controller != nullptr && m_controller->isPad(m_pad))
        slot += std::to_string(m_pad + 1) + ": " + m_controller->getPadName(m_pad);
    else
        slot += "-";
    drawText(context, slot.c_str(), CRect(p.left, p.top + 35, p.right, p.top + 60), 16, 1, kSecondaryText);
    drawText(context, m_target != nullptr ? m_target->getName() : "no parameter set",
             sized(p.left + 5, p.top + 64, 393, 22), 22, 1, EditorPalette::kAccent);
    const std::string value = "incoming midi controller (Value: " + std::to_string(m_controllerValue) + " )";
    drawText(context, value.c_str(), sized(p.left + 5, p.top + 112, 393, 22), 16, 1, kSecondaryText);
    // Controller 0 is a controller like any other; -1 means none has come in.
    const char* name = m_controllerNumber >= 0 && m_controllerNumber < kMidiControllerCount
                           ? midiControllerName(m_controllerNumber)
                           : "---";
    drawText(context, name, sized(p.left + 5, p.top + 133, 390, 28), 28, 1, EditorPalette::kAccent);
    drawText(context, "press ESC to cancel / press Enter or move Ctrl. down-up-down to accept",
             sized(p.left + 5, p.top + 185, 390, 11), 10, 0, kSecondaryText);
    // Kept in a member because onMouseDown tests presses against it.
    m_acceptButton = sized(p.left + 361, p.top + 164, 32, 24);
    // Faint until both a controller and a target are there.
    if (CBitmap* accept = getSharedBitmap(kAcceptBitmap))
        accept->drawAlphaBlend(context, m_acceptButton, CPoint(),
                               m_controllerNumber >= 0 && m_target != nullptr ? 255u : 100u);
}

void CCustomisationOverlay::draw(CDrawContext* context) {
    const Layout& layout = layoutOfEdition();
    // Read before the fades move. In the draw where an alpha reaches 0 the highlights are still
    // painted, and this asks for one more draw to remove them.
    const bool shown = m_customiseAlpha != 0 || m_learnAlpha != 0;
    // The alpha keeps this running after the mode has ended, until the fade-out is done.
    if (m_mode == kCustomise || m_customiseAlpha > 0) {
        m_customiseAlpha = advanceAlpha(m_customiseAlpha);
        // The grey follows the fade: alpha 128 gives 128 / 255 * 0.9, about 0.45.
        for (int32_t i = 0; i < layout.customiseGreyCount; ++i)
            context->desaturateRectWeighted(layout.customiseGrey[i], float(m_customiseAlpha) / 255.0f * kGreyAmount,
                                            kGreyWeights[0], kGreyWeights[1], kGreyWeights[2]);
        drawHighlights(context, ICustomControl::kHighlightAlways);
    }
    if (m_dragging)
        drawDragImage(context);
    // The picture holds two states, one above the other; the lower half shows the mode switched
    // on. The buttons are drawn after the drag image and so lie over it.
    if (CBitmap* button = getSharedBitmap(kCustomiseBitmap))
        button->draw(context, layout.customiseButton,
                     CPoint(0, m_mode == kCustomise ? button->getHeight() * 0.5 : 0.0));
    if (CBitmap* button = getSharedBitmap(kLearnBitmap))
        button->draw(context, layout.learnButton, CPoint(0, m_mode == kLearn ? button->getHeight() * 0.5 : 0.0));
    if (m_mode == kLearn || m_learnAlpha > 0) {
        m_learnAlpha = advanceAlpha(m_learnAlpha);
        for (const CRect& grey : layout.learnGrey)
            context->desaturateRectWeighted(grey, float(m_learnAlpha) / 255.0f * kGreyAmount, kGreyWeights[0],
                                            kGreyWeights[1], kGreyWeights[2]);
        drawHighlights(context, ICustomControl::kHighlightAlways);
        // Learn mode marks the learn-only controls in addition to those marked in both modes.
        drawHighlights(context, ICustomControl::kHighlightInLearnOnly);
        if (m_pending)
            drawLearnPanel(context);
    }
    const bool fading = (m_customiseAlpha > 0 && m_customiseAlpha < 255) || (m_learnAlpha > 0 && m_learnAlpha < 255);
    // While a mode is shown the view stays dirty, so it is redrawn continuously and not just when
    // something moves.
    setDirty(fading || shown);
}

} // namespace Tovik
