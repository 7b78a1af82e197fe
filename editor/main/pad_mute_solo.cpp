// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_mute_solo.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"

namespace Tovik {

namespace {

// Edges included, as the buttons are tested.
bool insideInclusive(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

// The menu gets a single entry, so position 0 is what the right-click handler checks for. The
// shared bitmaps are looked up in the initialiser list because layoutButtons, called last, takes
// the button size from one of them. Either parameter may be null; its button is then drawn but
// does nothing.
CDrumPadMuteSolo::CDrumPadMuteSolo(const CRect& size, CFrame* frame, Nubra::ParameterProperty* mute,
                                   Nubra::ParameterProperty* solo, CDrumPadController* controller)
    : CView(size), m_mute(mute), m_solo(solo), m_controller(controller),
      m_menu(std::make_unique<COptionMenu>(CRect(), static_cast<CControlListener*>(nullptr), 0, nullptr, nullptr, 0)),
      m_muteBitmap(getSharedBitmap(kMuteBitmap)), m_soloBitmap(getSharedBitmap(kSoloBitmap)) {
    setFrame(frame);
    if (m_mute != nullptr)
        m_mute->addListener(this, true);
    if (m_solo != nullptr)
        m_solo->addListener(this, true);
    m_menu->setFrame(frame);
    m_menu->addEntry(kClearAllEntry, -1, 0);
    layoutButtons();
}

// The parameters hold this object as a listener, so it withdraws from both before its members go.
CDrumPadMuteSolo::~CDrumPadMuteSolo() {
    if (m_mute != nullptr)
        m_mute->removeListener(this);
    if (m_solo != nullptr)
        m_solo->removeListener(this);
    m_menu.reset();
}

// The bitmap stacks two states, so a button is half its height, and the solo bitmap sets the size
// of both buttons. A 22 by 40 bitmap in a view at (100, 50) gives mute 100 to 122 and solo 124 to
// 146, both 50 to 70 down; the hit areas are 103 to 119 and 127 to 143. Without the solo bitmap
// the hit areas turn inside out, left beyond right, and no point falls in them.
void CDrumPadMuteSolo::layoutButtons() {
    const CRect& r = viewSizeRef();
    const double width = m_soloBitmap != nullptr ? m_soloBitmap->getWidth() : 0.0;
    const double height = m_soloBitmap != nullptr ? m_soloBitmap->getHeight() * 0.5 : 0.0;
    m_muteRect = CRect(r.left, r.top, r.left + width, r.top + height);
    m_soloRect = CRect(r.left + kSoloShift, r.top, r.left + kSoloShift + width, r.top + height);
    m_muteHit = CRect(m_muteRect.left + kHitInset, m_muteRect.top + kHitInset, m_muteRect.right - kHitInset,
                      m_muteRect.bottom - kHitInset);
    m_soloHit = CRect(m_soloRect.left + kHitInset, m_soloRect.top + kHitInset, m_soloRect.right - kHitInset,
                      m_soloRect.bottom - kHitInset);
}

// The four rectangles are cached from the view's position, so they must be computed again after
// the base class has taken the new one.
void CDrumPadMuteSolo::setViewSize(const CRect& rect, bool invalidate) {
    CView::setViewSize(rect, invalidate);
    layoutButtons();
}

void CDrumPadMuteSolo::draw(CDrawContext* context) {
    const auto drawButton = [context](CBitmap* bitmap, const CRect& rect, bool on) {
        // The upper half of the bitmap shows off and the lower half on, picked by the vertical
        // offset.
        if (bitmap != nullptr)
            bitmap->draw(context, rect, CPoint(0, on ? bitmap->getHeight() * 0.5 : 0.0));
    };
    drawButton(m_muteBitmap, m_muteRect, m_muted);
    drawButton(m_soloBitmap, m_soloRect, m_soloed);
    setDirty(false);
}

// Doesn't touch m_muted or m_soloed: they change when the parameter reports back through
// parameterChanged.
void CDrumPadMuteSolo::toggle(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    const bool on = !property->getValueBool();
    // Through the instrument, so its solo handling runs and the pad's sound follows; it sets the
    // parameter, whose listeners (this control among them) are told.
    IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
    bool throughInstrument = false;
    // The pad is found by comparing property pointers, and the search ends at the first match.
    for (int32_t pad = 0; data != nullptr && pad < m_controller->getPadCount() && !throughInstrument; ++pad) {
        if (data->getPadMuteProperty(pad) == property) {
            data->setPadMute(pad, on);
            throughInstrument = true;
        } else if (data->getPadSoloProperty(pad) == property) {
            data->setPadSolo(pad, on);
            throughInstrument = true;
        }
    }
    // Reached when there is no editor data or no pad owns the property.
    if (!throughInstrument)
        property->setValue(on ? 1.0f : 0.0f);
    // Set past the edit gesture, and saved with the pad: the host hears of it at the next idle.
    if (m_controller != nullptr)
        m_controller->noteStateEdited();
}

int CDrumPadMuteSolo::onMouseDown(CPoint& where, const int& buttons) {
    // A left press returns 1 even when it lands between the buttons. The hit areas meet once the
    // bitmap is 30 wide: mute then ends at 27 and solo starts at 27.
    if (buttons == kLButton) {
        // Where the two hit areas meet, mute wins.
        if (insideInclusive(m_muteHit, where))
            toggle(m_mute);
        else if (insideInclusive(m_soloHit, where))
            toggle(m_solo);
        return 1;
    }
    if (buttons == kRButton) {
        // The menu belongs to the frame, so the tile's rectangle is converted to frame coordinates
        // first.
        CRect inFrame = viewSizeRef();
        CView::rectToAncestor(getFrame(), this, inFrame);
        m_menu->setViewSize(inFrame, true);
        m_menu->setFrame(getFrame());
        // The host's loop runs on while the menu is open; the choice comes when it closes.
        m_menu->showPopup([this](bool picked) {
            // Controller and editor data are tested here, when the choice arrives, not when the
            // menu opens.
            if (picked && m_menu->getCurrentPosition(false) == 0 && m_controller != nullptr &&
                m_controller->getEditorData() != nullptr) {
                m_controller->getEditorData()->clearMuteSolo();
                m_controller->noteStateEdited();
            }
        });
        return 3;
    }
    return 2;
}

void CDrumPadMuteSolo::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_mute) {
        m_muted = property->getValueBool();
        setDirty(true);
    } else if (property != nullptr && property == m_solo) {
        m_soloed = property->getValueBool();
        setDirty(true);
    } else {
        setDirty(false);
    }
}

} // namespace Tovik
