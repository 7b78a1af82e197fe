// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_generic_editor.h"

#include "editor/browser/preset_browser.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/page_caption.h"
#include "engine/effects/insert_fx.h"
#include "framework/nubra/parameter_math.h"
#include "framework/resources/built_in_resources.h"
#include "framework/resources/resources.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"

#include <cstring>
#include <string>

namespace Tovik {
namespace {

// Builds an effect's editor from a table of rows and moves the finished view in and out of a
// parent container. buildControls takes a reference on the class's shared background, then makes
// each row's control and caption; a preset bar added afterwards ties a name field, a browser and
// the preset list to one name property. attachTo, detach and leaveParent keep two references in
// balance: the editor's on its parent, and the one the parent's child list holds on the editor.
// The destructor undoes whatever of this is still in place.
constexpr const char* kArrowLeft = "pages/common/ArrowLeftBig.png";
constexpr const char* kArrowRight = "pages/common/ArrowRightBig.png";
constexpr const char* kArrowDown = "pages/common/ArrowDownBig.png";
constexpr int32_t kPresetFontSize = 11;
constexpr int32_t kPresetNameLength = 200;
constexpr double kPresetButtonsMargin = 2;
constexpr float kSnapZone = 0.1f;
constexpr const char* kPicturePrefix = "pages/fx/singe_fx/";

} // namespace

// The preset list is given the address of the name property, so the property must stay declared
// ahead of the list in the class: members are constructed in declaration order.
CFXGenericEditor::CFXGenericEditor(CInsertFX* effect)
    : CViewContainer(CRect(), nullptr), m_effect(effect), m_presetList(effect, &m_presetNameProperty) {
    m_presetList.setEditor(this);
    setTransparency(true);
    m_presetNameProperty.setUnitCode(Nubra::kUnitText);
    // The property's text lives in the preset list's own name field, so the list and the views
    // bound to the property work on one buffer.
    m_presetNameProperty.setFormatUserData(m_presetList.getPresetNameField(), CInsertFX::kPresetNameCapacity);
    const char* name = effect != nullptr ? effect->getTypeName() : nullptr;
    if (name != nullptr) {
        // The array starts zeroed and its last byte is never written, so a name of 64 characters
        // or more is cut to 63 and still terminated.
        std::strncpy(m_typeName, name, sizeof m_typeName - 1);
    }
}

CFXGenericEditor::~CFXGenericEditor() {
    // Null if buildControls never ran, in which case no background reference was taken.
    if (m_backgroundSlot != nullptr) {
        releaseBackground(m_backgroundSlot);
    }
    if (m_overlay != nullptr) {
        m_overlay->unregisterCustomControl(this);
        m_overlay = nullptr;
    }
    // Only a parent that emptied itself without giving the editor back can still be recorded;
    // the editor's reference on it goes with the editor.
    if (m_parent != nullptr) {
        m_parent->release();
        m_parent = nullptr;
    }
    // The child views go here, in the destructor's body, while the name property and preset list
    // they point to still exist; members are destroyed after the body.
    removeAll(true);
}

// Gives null without an effect, which addKnob takes as "make nothing".
Nubra::ParameterProperty* CFXGenericEditor::parameter(int32_t index) const {
    return m_effect != nullptr ? m_effect->getParameter(index) : nullptr;
}

// Translates the effect's interfaces into view types. A null container, or one that is not a
// CFXEditorContainerLink, becomes a null parent, so the call takes the editor out of its present
// parent and returns 0.
int32_t CFXGenericEditor::attachTo(IFXEditorContainer* container, IFXCustomisationOverlay* overlay) {
    auto* link = dynamic_cast<CFXEditorContainerLink*>(container);
    return attachTo(link != nullptr ? link->getContainer() : nullptr,
                    dynamic_cast<ICustomisationOverlayView*>(overlay));
}

// Leaves the old parent, if there is one, and fills the new one. Attaching again to the same
// parent skips the move and just refreshes overlay, visibility and drawing.
int32_t CFXGenericEditor::attachTo(CViewContainer* parent, ICustomisationOverlayView* overlay) {
    // Both tests are needed: a parent that emptied itself is still recorded in m_parent but no
    // longer lists the editor, and then the full move has to run again.
    const bool alreadyThere = parent != nullptr && parent == m_parent && parent->isChild(this);
    if (!alreadyThere) {
        // Held across the move, then the new container's own reference.
        if (parent != nullptr)
            remember();
        // leaveParent can give back the old container's reference, which might be the last one;
        // the reference taken just above keeps the editor alive until the new parent lists it.
        leaveParent();
        if (parent != nullptr) {
            const CRect& area = parent->getViewSize();
            // The editor sits in the parent's own coordinates, so just the size is taken over: an
            // area from (10, 20) to (210, 120) gives the rectangle (0, 0, 200, 100).
            setViewSize(CRect(0, 0, area.getWidth(), area.getHeight()), true);
            if (parent->addView(this))
                m_containerHoldsReference = true;
            else
                CBaseObject::release();
            parent->setDirty(true);
            parent->remember();
            m_parent = parent;
        }
    }
    setCustomisationOverlay(overlay);
    setVisible(true);
    CViewContainer::setDirty(true);
    return m_parent != nullptr ? 1 : 0;
}

// Unregisters from the overlay before the parent is left, while the editor is certain to exist.
void CFXGenericEditor::detach() {
    setCustomisationOverlay(nullptr);
    setVisible(false);
    // Last: it may give back the final reference.
    leaveParent();
}

// Safe to call without a parent. Afterwards neither side holds a reference on the other, and the
// editor may be gone, so callers must not touch members unless they hold a reference themselves.
void CFXGenericEditor::leaveParent() {
    if (m_parent == nullptr)
        return;
    CViewContainer* old = m_parent;
    // Cleared before the child is removed, so that a call coming back in during the removal finds
    // no parent and returns at once.
    m_parent = nullptr;
    // An area emptied without release no longer lists the editor but still owes it nothing: the
    // reference it was given comes back here either way.
    if (!old->removeView(this, false))
        removed(old);
    old->release();
    if (m_containerHoldsReference) {
        m_containerHoldsReference = false;
        CBaseObject::release();
    }
}

// Moves the registration from one overlay to another; null just ends it. The early return keeps
// the editor from being registered twice with the same overlay.
void CFXGenericEditor::setCustomisationOverlay(ICustomisationOverlayView* overlay) {
    if (overlay == m_overlay) {
        return;
    }
    if (m_overlay != nullptr) {
        m_overlay->unregisterCustomControl(this);
    }
    m_overlay = overlay;
    if (m_overlay != nullptr) {
        m_overlay->registerCustomControl(this, ICustomControl::kHighlightAlways);
    }
}

void CFXGenericEditor::applyImpulse(const void*, int32_t, int32_t) {}

// Keeps the area that reacts to the mouse equal to the visible rectangle; a resize that bypassed
// this method would leave the two apart.
void CFXGenericEditor::setViewSize(const CRect& rect, bool invalidate) {
    CViewContainer::setViewSize(rect, invalidate);
    setMouseableArea(rect);
}

// The preset browser was given m_frame as it stood when the bar was made, which is null for an
// editor built before it enters a window, so each later change is passed on here.
void CFXGenericEditor::setFrame(CFrame* frame) {
    CView::setFrame(frame);
    m_presetNameUndo.attach(frame, &m_presetNameProperty);
    if (m_presetBrowser != nullptr) {
        m_presetBrowser->setFrame(frame);
    }
}

// Answers to the layout's class name, the generic name and the base class's names. A concrete
// editor therefore needs no override of its own, but before buildControls it answers as the
// generic editor.
bool CFXGenericEditor::isTypeOf(const char* className) const {
    if (m_layout != nullptr && nameIs(className, m_layout->className)) {
        return true;
    }
    return nameIs(className, "CFXGenericEditor") || CViewContainer::isTypeOf(className);
}

const char* CFXGenericEditor::getClassName() const {
    return m_layout != nullptr ? m_layout->className : "CFXGenericEditor";
}

// A null name leaves the shown name as it is.
void CFXGenericEditor::setPresetName(const char* name) {
    if (name == nullptr) {
        return;
    }
    // The effect hands over its own buffer, which is already the property's text.
    if (name == m_presetNameProperty.getFormatUserData()) {
        m_presetNameProperty.setValue(0.0f);
    } else {
        m_presetNameProperty.setValueFromText(name);
    }
}

// A value field also has a property but is not a knob, so it gives null, as do menus, switches and
// empty space.
Nubra::ParameterProperty* CFXGenericEditor::getParameterAt(const CPoint& where) {
    CView* view = getViewAt(where, false);
    auto* knob = dynamic_cast<Tovik_AnimKnob*>(view);
    return knob != nullptr ? knob->getParameterProperty() : nullptr;
}

// Uses the same test as getParameterAt, so the views drawn again for the highlight are of the kind
// that can be assigned.
void CFXGenericEditor::drawHighlight(CDrawContext* context) {
    for (CView* child : m_children) {
        if (dynamic_cast<Tovik_AnimKnob*>(child) != nullptr) {
            child->draw(context);
        }
    }
}

// Makes the name field first because the browser needs it as its display, then tells the preset
// list about both.
CPresetBrowser* CFXGenericEditor::createPresetBar(const CRect& rect) {
    CBitmap* previous = getSharedBitmap(kArrowLeft);
    CBitmap* next = getSharedBitmap(kArrowRight);
    CBitmap* menu = getSharedBitmap(kArrowDown);
    // The buttons as wide as their pictures make them, clear of the bar's right end.
    const double buttons = CPresetBrowser::buttonsWidth(previous, next, menu) + kPresetButtonsMargin;
    Tovik_TextEdit::CInfo field;
    // The field ends where the buttons begin. With kPresetBarRect (2 to 184) and, say, 40 for
    // buttons and margin, it ends at 144; the offset below is counted from the bar's left edge,
    // 182 - 40 = 142, which is again 144.
    field.size = CRect(rect.left, rect.top, rect.right - buttons, rect.bottom);
    field.property = &m_presetNameProperty;
    field.mouseEnabled = true;
    field.draggable = false;
    field.font = defaultFontDesc();
    field.fontSize = kPresetFontSize;
    field.horiAlign = 1;
    field.fontColor = EditorPalette::kAccent;
    field.backColor = kColorBlack;
    field.transparent = false;
    field.twoLine = false;
    field.maxLength = kPresetNameLength;
    field.create();
    auto* nameField = static_cast<Tovik_TextEdit*>(field.view);
    nameField->setTransparency(false);
    addView(nameField);

    CPresetBrowser::CInfo bar;
    bar.size = rect;
    bar.frame = m_frame;
    bar.presetList = &m_presetList;
    bar.property = &m_presetNameProperty;
    bar.previousBitmap = previous;
    bar.nextBitmap = next;
    bar.menuBitmap = menu;
    bar.buttonOffset = CPoint(rect.getWidth() - buttons, 2);
    bar.nameDisplay = nameField;
    bar.create();
    auto* browser = static_cast<CPresetBrowser*>(bar.view);
    addView(browser);

    m_presetList.setNameDisplay(nameField);
    m_presetList.setPresetBrowserField(browser);
    m_presetBrowser = browser;
    return browser;
}

// Makes the pair and adds both views to the editor, which owns them from then on; the returned
// pointers are borrowed. For a null property every pointer stays null, so callers must check
// before use.
CFXGenericEditor::KnobAndField CFXGenericEditor::addKnob(const CPoint& position, const CRect& valueRect,
                                                         Nubra::ParameterProperty* property, bool snapToCentre) {
    KnobAndField made;
    if (property == nullptr) {
        return made;
    }
    // One frame of the strip high, so the knob shows a single picture at a time.
    const CRect knobRect(position.x, position.y, position.x + kKnobWidth, position.y + kKnobFrameHeight);
    auto* knob = new Tovik_AnimKnob(knobRect, nullptr, 0, kKnobFrames, kKnobFrameHeight, getSharedBitmap(kKnobStrip),
                                    CPoint(0, 0), property);
    if (snapToCentre) {
        knob->setSnapOn(true);
        knob->setSnapWidth(kSnapZone);
    }
    knob->setWheelEnabled(false);
    // A count of 0 means a continuous parameter and leaves the knob unstepped.
    if (const int32_t steps = knobStepCount(property)) {
        knob->setStepped(true);
        knob->setStepCount(steps);
    }
    addView(knob);

    auto* field = new Tovik_TextEdit(valueRect, 0, "", nullptr, 0, property);
    field->setFont(defaultFontDesc(), kValueFontSize);
    field->setFontStyle(kBoldFontStyle);
    field->setFontColor(EditorPalette::kAccent);
    field->setTransparency(true);
    addView(field);
    made.knob = knob;
    made.field = field;
    return made;
}

CFXGenericEditor::KnobAndField
CFXGenericEditor::addKnobWithValueField(int32_t x, int32_t y, Nubra::ParameterProperty* property, bool snapToCentre) {
    return addKnob(CPoint(x, y), valueFieldBeside(x, y), property, snapToCentre);
}

COptionMenu* CFXGenericEditor::addOptionMenu(const CRect& rect, Nubra::ParameterProperty* property,
                                             const char* const* texts, int32_t count, int32_t perColumn) {
    auto* menu = new COptionMenu(rect, property, texts, count);
    menu->setItemsPerColumn(perColumn);
    menu->setTransparency(true);
    menu->setFont(defaultFontDesc(), kValueFontSize);
    menu->setFontStyle(kBoldFontStyle);
    menu->setFontColor(EditorPalette::kAccent);
    addView(menu);
    return menu;
}

CTextLabel* CFXGenericEditor::addCaption(const CRect& rect, const char* text, bool centred) {
    return addPageCaption(this, rect, text, centred ? CDrawContext::kCenterText : CDrawContext::kLeftText);
}

CTextLabel* CFXGenericEditor::addCaptionAbove(const CRect& control, const char* text) {
    const std::array<double, 4> place = captionPlaceAbove({control.left, control.top, control.right, control.bottom});
    return addCaption(CRect(place[0], place[1], place[2], place[3]), text);
}

// Fills the slot for the first editor of a class; later ones add a reference to the same bitmap
// and ignore the path. Each call needs one matching releaseBackground.
void CFXGenericEditor::loadBackground(CBitmap** slot, const char* path) {
    if (slot == nullptr) {
        return;
    }
    if (*slot != nullptr) {
        (*slot)->remember();
        return;
    }
    const bool opened = openResourceContainer(builtInResourcePack(), builtInResourcePackSize());
    // A leading '#' marks a path to a file; the mark itself is skipped when the bitmap is made.
    const bool fromFile = path != nullptr && path[0] == '#';
    *slot = new CBitmap(fromFile ? path + 1 : path, fromFile);
    // The containers are closed just when this call opened them, so a caller that already had them
    // open keeps them.
    if (opened) {
        closeResourceContainers();
    }
}

// Takes the picture off this view before giving back the slot's reference.
void CFXGenericEditor::releaseBackground(CBitmap** slot) {
    setBackground(nullptr);
    if (slot == nullptr || *slot == nullptr) {
        return;
    }
    CBitmap* bitmap = *slot;
    // A count of 1 means the release below frees the bitmap, so the slot is emptied first;
    // otherwise the next loadBackground would add a reference to a dead object.
    if (bitmap->getNbReference() == 1) {
        *slot = nullptr;
    }
    bitmap->release();
}

// Keeps the addresses of the layout and the slot, so both must outlive the editor. The result has
// one entry per row in table order, including knob rows whose parameter was missing, so entry i
// belongs to row i.
std::vector<CFXGenericEditor::KnobAndField> CFXGenericEditor::buildControls(const FXEditorLayout& layout,
                                                                            CBitmap** backgroundSlot) {
    m_layout = &layout;
    m_backgroundSlot = backgroundSlot;
    // The prefix turns "Impulse.png" into "pages/fx/singe_fx/Impulse.png".
    loadBackground(backgroundSlot, (std::string(kPicturePrefix) + layout.background).c_str());
    setMouseEnabled(true);
    setBackground(backgroundSlot != nullptr ? *backgroundSlot : nullptr);
    std::vector<KnobAndField> made;
    for (const FXControlRow& row : layout.controls) {
        Nubra::ParameterProperty* property = parameter(row.parameter);
        const CRect place(row.place[0], row.place[1], row.place[2], row.place[3]);
        KnobAndField views;
        switch (row.kind) {
        case FXControl::kKnob:
            views = addKnob(CPoint(row.place[0], row.place[1]),
                            CRect(row.field[0], row.field[1], row.field[2], row.field[3]), property, row.snap);
            break;
        case FXControl::kMenu:
            views.control = addOptionMenu(place, property, row.entries, row.entryCount, row.perColumn);
            break;
        case FXControl::kSwitch: {
            auto* button = new Tovik_ActionButton(place, property, getSharedBitmap(row.bitmap), kSwitchStateHeight,
                                                  row.fade, 1.0f);
            button->setButtonMode(row.momentary ? Tovik_ActionButton::kMomentary : Tovik_ActionButton::kToggle);
            addView(button);
            views.control = button;
            break;
        }
        }
        // Stands outside the switch, so a row's caption appears whatever its kind, even when its
        // knob was not made.
        if (row.caption != nullptr)
            addCaption(CRect(row.captionPlace[0], row.captionPlace[1], row.captionPlace[2], row.captionPlace[3]),
                       row.caption, row.captionCentred);
        made.push_back(views);
    }
    return made;
}
} // namespace Tovik
