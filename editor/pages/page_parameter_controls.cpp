// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/page_parameter_controls.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_caption.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"

#include <algorithm>

namespace Tovik {

namespace {

// Turns layout rows into views on the page and enters each control in m_bound through keep, the
// list that bindToCurrentPad, find and fieldOf later walk. The family chosen at construction
// decides whether place goes to add or to addPlain. The order of entries carries meaning: a knob's
// value field must follow its knob directly, or fieldOf cannot pair them. Plain controls get a
// parameter object only in bindToCurrentPad, so a page must call it after building them and again
// after each change of pad.
constexpr int32_t kFontSize = 10;
// Knob size when the film strip is missing from the resources.
constexpr double kFallbackKnob = 30.0;
// A plain switch answers the mouse only this far inside its picture.
constexpr double kSwitchInset = 6.0;
constexpr float kSnapWidth = 0.1f;
constexpr float kWheelSnapWidth = 0.05f;
constexpr float kFineFactor = 10.0f;
constexpr double kCaptionHeight = 10.0;
constexpr double kMinimumCaptionWidth = 56.0;

// Shared by the plain value fields and menus, so both show their text in one font and colour.
void styleText(CParamDisplay* view) {
    view->setFont(editorFontDesc(), kFontSize);
    view->setFontColor(EditorPalette::kAccent);
    view->setTransparency(true);
}

} // namespace

CPageParameterControls::CPageParameterControls(CViewContainer& page, CDrumPadController* controller,
                                               CControlListener* listener, Family family)
    : m_page(page), m_controller(controller), m_listener(listener), m_family(family) {}

// Returns the control so that the call can sit inside addView. Nothing is checked for duplicates:
// a knob and its field are two entries of the same row. The entries are bare pointers, so a kept
// control must live as long as bindToCurrentPad may still run.
CControl* CPageParameterControls::keep(CControl* control, int32_t row, bool follows) {
    if (m_listener != nullptr)
        control->setListener(m_listener);
    m_bound.push_back({control, row, follows});
    return control;
}

// Only records the control: adding it to the page stays with the caller, and its parameter arrives
// with the next bindToCurrentPad.
CControl* CPageParameterControls::adopt(CControl* control, int32_t row) {
    return keep(control, row, true);
}

CPageParameterControls::Made CPageParameterControls::place(const ControlRow& row) {
    return m_family == Family::kPlain ? addPlain(row) : add(row);
}

// Result i belongs to rows[i], since a row that made no control still takes its slot with null
// members.
std::vector<CPageParameterControls::Made> CPageParameterControls::place(std::span<const ControlRow> rows) {
    std::vector<Made> made;
    made.reserve(rows.size());
    for (const ControlRow& row : rows)
        made.push_back(place(row));
    return made;
}

// Builds pad-following controls whatever m_family says, so a plain page can call it directly for
// single rows.
CPageParameterControls::Made CPageParameterControls::add(const ControlRow& row) {
    Made made;
    const CRect place(row.place[0], row.place[1], row.place[2], row.place[3]);
    // A row's font size of 0 means the default, here 10.
    const int32_t fontSize = row.fontSize != 0 ? row.fontSize : kFontSize;
    switch (row.kind) {
    case ControlKind::kKnob: {
        CListeningAnimKnob* knob = nullptr;
        CListeningTextEdit* field = nullptr;
        // The helper is handed the page and gives both views back through the pointers, so there
        // is no addView here as there is for the menu and the switch.
        addKnobWithValueField(&m_page, CPoint(row.place[0], row.place[1]),
                              CRect(row.field[0], row.field[1], row.field[2], row.field[3]), row.parameter, fontSize,
                              m_controller, &knob, &field, false);
        if (knob != nullptr) {
            // The knob is kept before its field because fieldOf looks for the field in the entry
            // right after the knob.
            made.control = keep(knob, row.parameter, true);
            made.field = keep(field, row.parameter, true);
        }
        break;
    }
    case ControlKind::kMenu: {
        auto* menu = new CListeningOptionMenu(place, row.parameter, row.entries, row.entryCount, nullptr);
        menu->setTransparency(true);
        menu->setFont(defaultFontDesc(), fontSize);
        menu->setFontColor(kPageValueColour);
        if (row.textAlign >= 0)
            menu->setHoriAlign(row.textAlign);
        if (row.perColumn > 0)
            menu->setItemsPerColumn(row.perColumn);
        m_page.addView(keep(menu, row.parameter, true));
        made.control = menu;
        break;
    }
    case ControlKind::kSwitch: {
        auto* button =
            new CListeningSwitch(place, row.parameter, getSharedBitmap(row.bitmap), row.stateHeight, row.fade, nullptr);
        m_page.addView(keep(button, row.parameter, true));
        made.control = button;
        break;
    }
    }
    // The caption goes exactly where captionPlace says; the plain knob's fallback to a place over
    // the control does not apply here.
    if (row.caption != nullptr)
        made.caption = addPageCaption(
            &m_page, CRect(row.captionPlace[0], row.captionPlace[1], row.captionPlace[2], row.captionPlace[3]),
            row.caption, row.captionCentred ? CDrawContext::kCenterText : CDrawContext::kLeftText);
    return made;
}

CControl* CPageParameterControls::addPlainKnob(const ControlRow& row) {
    CBitmap* bitmap = getSharedBitmap(row.bitmap != nullptr ? row.bitmap : kDialStrip);
    const double width = bitmap != nullptr ? bitmap->getWidth() : kFallbackKnob;
    // The strip holds its 128 frames one above the other, so a picture 6400 high gives a knob 50
    // high. Only the row's corner is used for the place; the size comes from the picture.
    const double frameHeight = bitmap != nullptr ? bitmap->getHeight() / kFrames : kFallbackKnob;
    const double x = row.place[0], y = row.place[1];
    Tovik_AnimKnob::CInfo info;
    info.size = CRect(x, y, x + width, y + frameHeight);
    info.background = bitmap;
    info.subPixmaps = kFrames;
    info.heightOfOneImage = frameHeight;
    info.snapOn = row.snap;
    info.snapWidth = kSnapWidth;
    info.snapCentre = 0.5f;
    info.fineFactor = kFineFactor;
    info.circularHit = true;
    info.easing = true;
    // A step count of 0 leaves the knob continuous.
    info.stepped = row.steps > 0;
    info.stepCount = row.steps;
    // create builds the view from the fields above and leaves it in info.view, so they must all be
    // set before this call.
    info.create();
    auto* control = static_cast<CControl*>(info.view);
    m_page.addView(keep(control, row.parameter));
    const CRect field(row.field[0], row.field[1], row.field[2], row.field[3]);
    // Rows without a value field carry an empty rectangle, so zero width means none is made.
    const bool hasField = field.getWidth() > 0;
    if (hasField)
        addField(field, row.parameter);
    const CRect captionPlace(row.captionPlace[0], row.captionPlace[1], row.captionPlace[2], row.captionPlace[3]);
    if (row.caption == nullptr)
        return control;
    // Without a place of its own the caption must not cover the knob. With y 100 and a frame
    // height of 50, a field at top 150 lies under the knob and the caption goes over the knob; a
    // field at top 120 lies beside it and gets the caption itself.
    if (captionPlace.getWidth() > 0)
        addPageCaption(&m_page, captionPlace, row.caption,
                       row.captionCentred ? CDrawContext::kCenterText : CDrawContext::kLeftText);
    else
        addCaptionOver(!hasField || field.top - y >= frameHeight ? info.size : field, row.caption);
    return control;
}

// Starts out empty and shows a value once bindToCurrentPad has given it a parameter. Called
// straight after a knob of the same row is kept, it becomes what fieldOf returns for that knob.
CControl* CPageParameterControls::addField(const CRect& rect, int32_t row) {
    auto* field = new Tovik_TextEdit(rect, 0, "", nullptr, 0, nullptr);
    styleText(field);
    m_page.addView(keep(field, row));
    return field;
}

CPageParameterControls::Made CPageParameterControls::addPlain(const ControlRow& row) {
    Made made;
    const CRect place(row.place[0], row.place[1], row.place[2], row.place[3]);
    switch (row.kind) {
    case ControlKind::kKnob:
        made.control = addPlainKnob(row);
        // addPlainKnob returns only the knob, so the field is looked up again in m_bound; it is
        // null when the row had none.
        made.field = fieldOf(made.control);
        break;
    case ControlKind::kMenu: {
        auto* menu = new COptionMenu(place, nullptr, row.entries, row.entryCount);
        menu->setItemsPerColumn(row.perColumn);
        styleText(menu);
        if (row.menuStyle != 0)
            menu->setStyle(row.menuStyle);
        m_page.addView(keep(menu, row.parameter));
        addCaptionOver(place, row.caption);
        made.control = menu;
        break;
    }
    case ControlKind::kSwitch: {
        auto* button =
            new Tovik_ActionButton(place, nullptr, getSharedBitmap(row.bitmap), row.stateHeight, row.fade, 1.0f);
        button->setButtonMode(Tovik_ActionButton::kToggle);
        // The second rectangle narrows the mouse area: a switch 25 wide keeps the middle 13, from
        // 6 to 19. A picture 12 wide or less would have no area left.
        m_page.addView(keep(button, row.parameter),
                       CRect(place.left + kSwitchInset, place.top + kSwitchInset, place.right - kSwitchInset,
                             place.bottom - kSwitchInset),
                       true);
        made.control = button;
        break;
    }
    }
    return made;
}

// Leaves a gap of 1 between caption and control. For a rectangle from 100 to 130 with its top at
// 60, the width becomes 56 around the centre 115, so the caption spans 87 to 143 and 49 to 59.
void CPageParameterControls::addCaptionOver(const CRect& rect, const char* caption) {
    if (caption == nullptr)
        return;
    // Centred like the values, and never narrower than a short word.
    const double width = std::max(rect.getWidth(), kMinimumCaptionWidth);
    const double left = rect.getCenter().x - width / 2;
    addPageCaption(&m_page, CRect(left, rect.top - kCaptionHeight - 1, left + width, rect.top - 1), caption,
                   CDrawContext::kCenterText);
}

CControl* CPageParameterControls::addWheel(const CRect& rect, int32_t row, bool springBack, const char* caption) {
    CBitmap* bitmap = getSharedBitmap("pages/midi/MidiWheelsFilmstrip.png");
    Tovik_AnimKnob::CInfo info;
    info.size = rect;
    info.background = bitmap;
    info.subPixmaps = kFrames;
    // Unlike the knob, the wheel keeps the caller's rectangle as its size; without a picture that
    // height stands in for one frame.
    info.heightOfOneImage = bitmap != nullptr ? bitmap->getHeight() / kFrames : rect.getHeight();
    info.snapWidth = kWheelSnapWidth;
    info.circularHit = false;
    info.resetOnRelease = springBack;
    info.create();
    auto* control = static_cast<CControl*>(info.view);
    m_page.addView(keep(control, row));
    addCaptionOver(rect, caption);
    return control;
}

// Without a controller the controls keep whatever they were bound to. Following controls also have
// to move their listener registration, which bindControl does; plain ones only swap the parameter
// pointer.
void CPageParameterControls::bindToCurrentPad() {
    if (m_controller == nullptr)
        return;
    for (const Bound& b : m_bound) {
        if (b.follows) {
            bindControl(b.control, m_controller, b.row);
            continue;
        }
        Nubra::ParameterProperty* property = m_controller->getCurrentPadParameter(b.row);
        // A null property is passed on too, so the control does not stay on the former pad's
        // parameter.
        b.control->setParameterProperty(property);
        // A menu only writes its parameter; it shows the new pad's value from here.
        if (property != nullptr && b.control->isTypeOf("COptionMenu"))
            static_cast<COptionMenu*>(b.control)->selectItem(property->getValueInt(), false);
        // Plain controls hear no parameter changes, so the redraw is asked for here.
        b.control->setDirty(true);
    }
}

// The old object must be left first, while the control still points to it; otherwise it would go
// on notifying a control that now shows another pad. Binding to the same object again removes and
// adds the listener, so it is not registered twice. A null controller or parameter leaves the
// control unbound.
void CPageParameterControls::bindControl(CControl* control, CDrumPadController* controller, int32_t row) {
    if (Nubra::ParameterProperty* old = control->getParameterProperty())
        old->removeListener(control);
    Nubra::ParameterProperty* next = controller != nullptr ? controller->getCurrentPadParameter(row) : nullptr;
    // The control's own setParameterProperty refreshes its value from the new object.
    control->setParameterProperty(next);
    if (next != nullptr)
        next->addListener(control, true);
}

// For a knob with a value field this gives the knob, which was kept first.
CControl* CPageParameterControls::find(int32_t row) const {
    for (const Bound& b : m_bound) {
        if (b.row == row)
            return b.control;
    }
    return nullptr;
}

// Comparing i + 1 with the size keeps an empty list and the last entry from reading past the end.
// A knob of row 12 followed by a text field of row 12 yields that field; followed by a control of
// row 13 it yields null.
CControl* CPageParameterControls::fieldOf(const CControl* knob) const {
    for (std::size_t i = 0; i + 1 < m_bound.size(); ++i) {
        if (m_bound[i].control == knob && m_bound[i + 1].row == m_bound[i].row &&
            m_bound[i + 1].control->isTypeOf("Tovik_TextEdit"))
            return m_bound[i + 1].control;
    }
    return nullptr;
}

} // namespace Tovik
