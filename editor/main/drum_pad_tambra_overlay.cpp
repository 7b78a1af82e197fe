// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_tambra_overlay.h"

#include "editor/effects/sibling_editor_window.h"
#include "editor/main/editor_palette.h"
#include "editor/main/frame_messages.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/main/tambra_pad_link.h"
#include "framework/nubra/four_char_code.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/frame.h"
#include "gui/views/text_edit.h"
#include "instrument/sibling/sampler_interface.h"

#include <array>
#include <cstring>

namespace Tovik {

namespace {

// Two on/off parameters drive the overlay: its buttons change them, the overlay listens to both,
// and parameterChanged passes each change on to the editor window or to the link's freeze state.
// The link answers whether the pad has a bridge, which sampler it hosts and whether that is
// frozen. Window callbacks and freeze messages from the frame lead back into the same parameters,
// so m_editorShown and m_updating keep a change from being handled twice. The four looks come from
// one table, applied to the same child views.
constexpr int32_t kShowEditorCode = Nubra::makeFourCharCode("Tedr");
constexpr int32_t kFreezeCode = Nubra::makeFourCharCode("FRZP");
constexpr const char* kShowEditorName = "Show Tambra Editor";
constexpr const char* kFreezeName = "Freeze Tambra State";
constexpr int32_t kOnOffUnit = 8;
constexpr float kFadeSpeed = 2.0f;
// Each button picture holds the off image above the on image, both 49 high.
constexpr int32_t kButtonStateHeight = 49;
constexpr int32_t kNameFontSize = 12;
constexpr int32_t kNameFontStyle = 1;

// left, top, width, height in the overlay's coordinates.
struct Place {
    // Stored as a size, while CRect takes right and bottom edges: {22, 48, 107, 49} becomes the
    // rectangle 22, 48, 129, 97.
    double left, top, width, height;
    CRect rect() const { return CRect(left, top, left + width, top + height); }
};

// One row holds everything that differs between the looks, so setLayout needs no case of its own
// for slim or customs.
struct OverlayLayout {
    const char* background;
    Place editorButton;
    Place freezeButton;
    const char* editorBitmap;
    const char* freezeBitmap;
    // Kept per row because the button widths differ (107 or 55); the top and bottom inset is
    // shared by all rows.
    double clickInset; // left and right
    bool nameShown;
    Place nameField;
};

constexpr const char* kEditorBitmap = "pads/TambraOverlay/EditorBtn.png";
constexpr const char* kFreezeBitmap = "pads/TambraOverlay/FreezeBtn.png";
constexpr const char* kEditorBitmapSlim = "pads/TambraOverlay/EditorBtn_slim.png";
constexpr const char* kFreezeBitmapSlim = "pads/TambraOverlay/FreezeBtn_slim.png";

// By slim (rows 2 and 3) and customs shown (rows 1 and 3).
constexpr std::array<OverlayLayout, 4> kLayouts = {{
    {"pads/TambraOverlay/TambraPad_normal.png",
     {22, 48, 107, 49},
     {22, 81, 107, 49},
     kEditorBitmap,
     kFreezeBitmap,
     22,
     true,
     {2, 180, 147, 15}},
    {"pads/TambraOverlay/TambraPad_customs.png",
     {22, 41, 107, 49},
     {22, 73, 107, 49},
     kEditorBitmap,
     kFreezeBitmap,
     22,
     true,
     {2, 132, 147, 15}},
    {"pads/TambraOverlay/TambraPad_slim.png",
     {-2, 119, 55, 49},
     {-2, 151, 55, 49},
     kEditorBitmapSlim,
     kFreezeBitmapSlim,
     9,
     false,
     {0, 0, 0, 0}},
    {"pads/TambraOverlay/TambraPad_slim_custom.png",
     {-2, 74, 55, 49},
     {-2, 106, 55, 49},
     kEditorBitmapSlim,
     kFreezeBitmapSlim,
     9,
     false,
     {0, 0, 0, 0}},
}};

// The index is two for slim plus one for customs, so slim with customs gives 2 + 1 = row 3. The
// order of the rows in kLayouts must match this sum.
const OverlayLayout& layoutFor(bool slim, bool customs) {
    return kLayouts[(slim ? 2u : 0u) + (customs ? 1u : 0u)];
}

// The two button rectangles overlap, so the click area has to be smaller than the view. In the
// first row the editor button spans 48 to 97 and the freeze button 81 to 130; with 12 taken off
// each end they take clicks from 60 to 85 and from 93 to 118, which leaves a gap between them.
void placeButton(Tovik_ActionButton* button, const Place& place, const char* bitmap, double inset) {
    button->setBackground(getSharedBitmap(bitmap));
    const CRect rect = place.rect();
    button->setViewSize(rect, true);
    button->setMouseableArea(CRect(rect.left + inset, rect.top + CDrumPad_TambraOverlay::kClickInsetVertical,
                                   rect.right - inset, rect.bottom - CDrumPad_TambraOverlay::kClickInsetVertical));
}

// Called before the overlay listens to the property, so the starting value 0 does not run
// parameterChanged.
void makeSwitch(Nubra::ParameterProperty& property, int32_t code, const char* name) {
    property.fourCharCode = code;
    property.setName(name);
    property.setUnitCode(kOnOffUnit);
    property.setValue(0.0f);
}

// The pointer comparison is a shortcut; a message with the same text at another address matches
// too. The null test has to stand before strcmp, which must not be given a null pointer.
bool isFreezeMessage(const char* message) {
    return message == kMsgTambraFreezeChanged ||
           (message != nullptr && std::strcmp(message, kMsgTambraFreezeChanged) == 0);
}

} // namespace

CDrumPad_TambraOverlay::CDrumPad_TambraOverlay(const CRect& size, CFrame* frame, IEditorDataInterface* instance,
                                               int32_t pad)
    : CDrumPad_TambraOverlay(size, frame, std::make_unique<CInstrumentTambraPadLink>(instance, pad), pad) {}

CDrumPad_TambraOverlay::CDrumPad_TambraOverlay(const CRect& size, CFrame* frame, std::unique_ptr<ITambraPadLink> link,
                                               int32_t pad)
    : CViewContainer(size, frame, getSharedBitmap(layoutFor(false, false).background)), m_pad(pad),
      m_link(std::move(link)), m_givenFrame(frame) {
    makeSwitch(m_showEditor, kShowEditorCode, kShowEditorName);
    makeSwitch(m_freeze, kFreezeCode, kFreezeName);
    // Only the freeze switch is attached for undo here; showing the editor is not.
    m_freezeUndo.attach(frame, &m_freeze);

    const OverlayLayout& first = layoutFor(false, false);
    m_editorButton = new Tovik_ActionButton(first.editorButton.rect(), &m_showEditor,
                                            getSharedBitmap(first.editorBitmap), kButtonStateHeight, true, kFadeSpeed);
    m_editorButton->setButtonMode(Tovik_ActionButton::kToggle);
    addView(m_editorButton);
    m_freezeButton = new Tovik_ActionButton(first.freezeButton.rect(), &m_freeze, getSharedBitmap(first.freezeBitmap),
                                            kButtonStateHeight, true, kFadeSpeed);
    m_freezeButton->setButtonMode(Tovik_ActionButton::kToggle);
    addView(m_freezeButton);

    // Without a bridge the field starts unbound and carries kUnboundName.
    Nubra::ParameterProperty* bound = m_link->hasBridge() ? m_link->getExtraParameter() : nullptr;
    m_nameField = new Tovik_TextEdit(first.nameField.rect(), 0, kUnboundName, nullptr, 0, bound);
    m_nameField->setFont(defaultFontDesc(), kNameFontSize);
    m_nameField->setFontColor(EditorPalette::kAccent);
    m_nameField->setFontStyle(kNameFontStyle);
    addView(m_nameField);

    m_showEditor.addListener(this, false);
    m_freeze.addListener(this, false);
    // The buttons were built from their full rectangles; this call gives them their inset click
    // areas.
    setLayout(false, false);
    if (m_link->isTambraMode()) {
        // The pad may already be frozen when the overlay is made. The flag lets the button take
        // over that state without freezeChanged sending it back to the link and the frame.
        m_updating = true;
        m_freeze.setValue(m_link->isTambraFrozen() ? 1.0f : 0.0f);
        m_updating = false;
    }
}

CDrumPad_TambraOverlay::~CDrumPad_TambraOverlay() {
    // The sibling closes its editor while the window and everything the callback touches stand.
    m_window.close();
    if (ISamplerInterface* sampler = m_link->getSamplerInterface())
        sampler->closeEditor();
    m_showEditor.removeListener(this);
    m_freeze.removeListener(this);
    // The buttons and the field hold the parameters and go before them.
    removeAll(true);
}

void CDrumPad_TambraOverlay::setLayout(bool slim, bool customs) {
    const OverlayLayout& layout = layoutFor(slim, customs);
    setBackground(getSharedBitmap(layout.background));
    placeButton(m_editorButton, layout.editorButton, layout.editorBitmap, layout.clickInset);
    placeButton(m_freezeButton, layout.freezeButton, layout.freezeBitmap, layout.clickInset);
    // The slim rows hide the field and give it an empty rectangle, since they have no place for a
    // name.
    m_nameField->setVisible(layout.nameShown);
    const CRect name = layout.nameField.rect();
    m_nameField->setViewSize(name, true);
    m_nameField->setMouseableArea(name);
    setDirty(true);
}

// Changes the field's binding and leaves m_freeze as it is. A call with on set but no bridge ends
// the same way as a call with off.
void CDrumPad_TambraOverlay::setFreezeEnabled(bool on) {
    Nubra::ParameterProperty* bound = on && m_link->hasBridge() ? m_link->getExtraParameter() : nullptr;
    m_nameField->setParameterProperty(bound);
    if (bound == nullptr)
        m_nameField->setText(kUnboundName);
    setDirty(true);
}

int CDrumPad_TambraOverlay::onMouseDown(CPoint& where, const int& buttons) {
    CViewContainer::onMouseDown(where, buttons);
    // A press whose window could not be opened has put the parameter back: the button shows the
    // parameter, not the press.
    m_editorButton->setValue(m_showEditor.getValueBool() ? 1.0f : 0.0f);
    // The container's own answer is dropped in all three mouse handlers, so a press between the
    // buttons counts as handled as well.
    return 1;
}

int CDrumPad_TambraOverlay::onMouseUp(CPoint& where, const int& buttons) {
    CViewContainer::onMouseUp(where, buttons);
    return 1;
}

int CDrumPad_TambraOverlay::onMouseMoved(CPoint& where, const int& buttons) {
    CViewContainer::onMouseMoved(where, buttons);
    return 1;
}

int CDrumPad_TambraOverlay::notify(CBaseObject* sender, const char* message) {
    if (!isFreezeMessage(message))
        return CViewContainer::notify(sender, message);
    // freezeChanged broadcasts with this overlay as sender; that echo is skipped because m_freeze
    // already holds the value. For other senders the state is read from the link, as the message
    // carries none.
    if (sender != this && m_link->isTambraMode()) {
        m_updating = true;
        m_freeze.setValue(m_link->isTambraFrozen() ? 1.0f : 0.0f);
        m_updating = false;
    }
    // Every other view hears of it too.
    return 0;
}

bool CDrumPad_TambraOverlay::isTypeOf(const char* className) const {
    return nameIs(className, "CDrumPad_TambraOverlay") || CViewContainer::isTypeOf(className);
}

// m_updating holds back freeze changes alone; a change of m_showEditor is handled even while it is
// set.
void CDrumPad_TambraOverlay::parameterChanged(Nubra::ParameterProperty* property) {
    // Without a bridge there is neither an editor to show nor a sound to freeze.
    if (!m_link->hasBridge())
        return;
    if (property == &m_showEditor)
        showEditorChanged();
    else if (property == &m_freeze && !m_updating)
        freezeChanged();
}

void CDrumPad_TambraOverlay::showEditorChanged() {
    const bool on = m_showEditor.getValueBool();
    // m_editorShown is the state last acted on, so a repeated value or a nested call for the same
    // state ends here.
    if (on == m_editorShown)
        return;
    // Set before the window is touched: when closing leads to windowClosed, that callback finds
    // the flag already off and does not close the sibling's editor again.
    m_editorShown = on;
    ISamplerInterface* sampler = m_link->getSamplerInterface();
    if (!on) {
        if (sampler != nullptr)
            closeSiblingEditor(m_window, *sampler);
        else
            m_window.close();
        return;
    }
    if (sampler == nullptr ||
        !openSiblingEditor(m_window, *sampler, kWindowTitle, this, siblingKeyTarget(frameForWindow()))) {
        // Nothing opened: the button goes off again instead of showing a window that is not there.
        m_editorShown = false;
        // The flag is cleared first, so the nested call from this change finds both states off and
        // returns at once.
        m_showEditor.setValue(0.0f);
    }
}

void CDrumPad_TambraOverlay::freezeChanged() {
    const bool on = m_freeze.getValueBool();
    if (on) {
        // Freezing first switches the editor off through its parameter, so the window takes its
        // usual closing path before the link is told to freeze.
        if (m_editorShown)
            m_showEditor.setValue(0.0f);
        m_nameField->setActive(false);
    } else {
        m_nameField->setActive(true);
    }
    // The link must change before the broadcast, because a receiver such as notify reads the
    // frozen state back from it.
    m_link->setTambraFreeze(on);
    if (CFrame* frame = frameForWindow())
        frame->notify(this, kMsgTambraFreezeChanged);
}

// The sibling's editor needs the native window as its parent, so it is opened from this callback,
// once that window exists.
void CDrumPad_TambraOverlay::windowCreated() {
    if (ISamplerInterface* sampler = m_link->getSamplerInterface())
        sampler->openEditor(m_window.getWindow());
}

void CDrumPad_TambraOverlay::windowClosed() {
    // When the window is closed from outside, the parameter is still on; switching it off updates
    // the button and normally runs showEditorChanged, which clears m_editorShown.
    if (m_showEditor.getValueBool())
        m_showEditor.setValue(0.0f);
    // Still set if parameterChanged returned early for want of a bridge; the sibling's editor is
    // then closed here, provided there is a sampler.
    if (m_editorShown) {
        if (ISamplerInterface* sampler = m_link->getSamplerInterface())
            sampler->closeEditor();
    }
    m_editorShown = false;
}

// The frame the overlay is attached to comes first; the one given at construction serves while it
// is attached to none. The result can be null, which freezeChanged checks before it broadcasts.
CFrame* CDrumPad_TambraOverlay::frameForWindow() const {
    return getFrame() != nullptr ? getFrame() : m_givenFrame;
}

} // namespace Tovik
