// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/file_browser_menu_bar.h"

#include "editor/browser/browser_db.h"
#include "editor/browser/file_browser_file_view.h"
#include "editor/browser/file_browser_split_view.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/content_import_view.h"
#include "editor/pages/page_caption.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"

#include <algorithm>
#include <cstring>

namespace Tovik {

namespace {

// Records 0 to 2 are the tabs, and their index is also the index into m_lists and the pane number
// of the split view. Record 3 is the tagged toggle, and the narrow buttons start at kFirstButton.
// The fourth list sits in m_lists but is left out of the tab loops.
constexpr int32_t kTabCount = 3;
constexpr int32_t kFirstButton = 4;
// The volume knob sits high enough in the strip for its caption under it.
const CRect kKnobRect(287, 1, 314, 19);
const CRect kKnobCaptionRect(287, 19, 314, 28);
constexpr const char* kKnobCaption = "Vol";
constexpr int32_t kKnobCaptionFontSize = 8;
constexpr int32_t kKnobFrames = 21;
constexpr double kKnobFrameHeight = 18.0;
constexpr float kKnobSnapZone = 0.05f;

} // namespace

// Binds the bar's state to the controller's store, lays out the records, then brings the lists and
// the split view to the stored tab. Registration with the controller comes last, when m_tab and
// the records are ready for showCurrentTab. Controller, lists and split view may each be null.
CFileBrowserMenuBar::CFileBrowserMenuBar(const CRect& size, CDrumPadController* controller, CFileBrowserFileView* list0,
                                         CFileBrowserFileView* list1, CFileBrowserFileView* list2,
                                         CFileBrowserFileView* list3, CFileBrowserSplitContentView* split)
    : CViewContainer(size, nullptr, nullptr), m_controller(controller), m_lists{list0, list1, list2, list3},
      m_split(split) {
    setTransparency(true);
    if (m_controller != nullptr) {
        Core::CDataStore& store = m_controller->getRegisteredSettings();
        const int32_t libraryTab = 1;
        const int32_t closed = 0;
        // m_tab and m_tagged point at the store's entries and clicks write straight through them,
        // so the entries must stay where they are for as long as the bar lives.
        m_tab = static_cast<int32_t*>(
            store.getEntry(kTabEntry, sizeof(int32_t), &libraryTab, CDrumPadController::kSettingSaved));
        m_tagged = static_cast<int32_t*>(
            store.getEntry(kTaggedEntry, sizeof(int32_t), &closed, CDrumPadController::kSettingSaved));
        m_autoPlay = m_controller->isAutoPlay();
    }
    // From here on neither pointer is null, which is why the other methods read *m_tab and
    // *m_tagged unchecked.
    if (m_tab == nullptr)
        m_tab = &m_ownTab;
    if (m_tagged == nullptr)
        m_tagged = &m_ownTagged;

    for (int32_t j = 0; j < kFirstButton; ++j) {
        Record& r = m_records[size_t(j)];
        // Neighbouring hit rectangles overlap by 5 pixels, being 61 wide at a step of 56. Clicks
        // are tested against the inner rectangles, which don't meet: tab 0 takes 3 to 58 and tab 1
        // starts at 59.
        r.hit = CRect(56 * j, 0, 56 * j + 61, 31);
        r.inner = CRect(56 * j + 3, 6, 56 * j + 58, 24);
        r.spriteX = 61 * j;
    }
    for (int32_t k = 0; k < kRecordCount - kFirstButton; ++k) {
        Record& r = m_records[size_t(kFirstButton + k)];
        r.hit = CRect(226 + 15 * k, 0, 242 + 15 * k, 31);
        r.inner = CRect(227 + 15 * k, 6, 241 + 15 * k, 24);
        // The narrow cells follow the four wide ones in the sprite, 4 x 61 = 244. They are 16 wide
        // but sit 15 apart on the bar, so the stop button (k = 3) comes from column 292 and is
        // drawn from 271 to 287.
        r.spriteX = 244 + 16 * k;
    }
    for (int32_t j = 0; j < kTabCount; ++j)
        m_records[size_t(j)].lit = j == *m_tab;
    m_records[kTaggedToggle].lit = *m_tagged != 0;
    m_records[kAutoPlayButton].lit = m_autoPlay;
    // Each record starts at the end of its fade, so a newly opened bar shows its state at once.
    for (Record& r : m_records)
        r.alpha = r.lit ? 255 : 0;

    Tovik_AnimKnob::CInfo knob;
    knob.size = kKnobRect;
    knob.background = getSharedBitmap(kKnobStripName);
    knob.subPixmaps = kKnobFrames;
    knob.heightOfOneImage = kKnobFrameHeight;
    Nubra::ParameterProperty* volume = m_controller != nullptr ? m_controller->getPreviewVolumeParameter() : nullptr;
    knob.property = volume;
    knob.snapOn = true;
    knob.snapCentre = volume != nullptr ? volume->getDefaultNormalized() : 0.5f;
    knob.snapWidth = kKnobSnapZone;
    knob.fineFactor = 10.0f;
    knob.easing = true;
    m_knob = new CMenuBarVolSlider(knob);
    addView(m_knob);
    addPageCaption(this, kKnobCaptionRect, kKnobCaption, CDrawContext::kCenterText, kKnobCaptionFontSize);

    for (int32_t j = 0; j < kTabCount; ++j)
        if (m_lists[size_t(j)] != nullptr)
            m_lists[size_t(j)]->setVisible(j == *m_tab);
    if (m_split != nullptr)
        m_split->setCurrentPane(*m_tab);
    if (m_controller != nullptr)
        m_controller->setFileBrowserMenuBar(this);
}

// Clears the pointer the constructor registered, so the controller isn't left with a deleted bar.
CFileBrowserMenuBar::~CFileBrowserMenuBar() {
    if (m_controller != nullptr)
        m_controller->setFileBrowserMenuBar(nullptr);
}

bool CFileBrowserMenuBar::isTypeOf(const char* className) const {
    return std::strcmp(className, "CFileBrowserMenuBar") == 0 || CViewContainer::isTypeOf(className);
}

// The index can come from saved state, so a value outside 0 to 2 gives null; collapse and refresh
// then only flash.
CFileBrowserFileView* CFileBrowserMenuBar::currentList() const {
    const int32_t tab = *m_tab;
    return tab >= 0 && tab < kTabCount ? m_lists[size_t(tab)] : nullptr;
}

// Brings lists, split view and records in line with the stored values without writing them, so it
// also serves after the entries were changed from elsewhere.
void CFileBrowserMenuBar::applyTab() {
    const int32_t tab = *m_tab;
    for (int32_t j = 0; j < kTabCount; ++j) {
        if (m_lists[size_t(j)] != nullptr)
            m_lists[size_t(j)]->setVisible(j == tab);
        m_records[size_t(j)].lit = j == tab;
    }
    if (m_split != nullptr) {
        m_split->setCurrentPane(tab);
        m_split->setLowerPaneVisible(*m_tagged != 0);
    }
    m_records[kTaggedToggle].lit = *m_tagged != 0;
    setDirty(true);
}

void CFileBrowserMenuBar::showCurrentTab() {
    applyTab();
}

void CFileBrowserMenuBar::setCurrentTab(int32_t tab) {
    *m_tab = tab;
    applyTab();
}

// Fully lit but marked unlit, the record fades from the next draw on: 235, 215 and so on to 15,
// then 0 at the thirteenth draw.
void CFileBrowserMenuBar::flash(int32_t record) {
    m_records[size_t(record)].alpha = 255;
    m_records[size_t(record)].lit = false;
}

int CFileBrowserMenuBar::onMouseDown(CPoint& where, const int& buttons) {
    const CPoint local = toChildren(where);
    int32_t hit = -1;
    for (int32_t i = 0; i < kRecordCount && hit < 0; ++i)
        if (m_records[size_t(i)].inner.pointInside(local))
            hit = i;
    // A click on the open tab, or outside the inner rectangles, goes to the base class, which is
    // how the volume knob gets its clicks.
    if (hit < 0 || (hit < kTabCount && hit == *m_tab))
        return CViewContainer::onMouseDown(where, buttons);
    if (hit < kTabCount) {
        *m_tab = hit;
        for (int32_t j = 0; j < kTabCount; ++j) {
            m_records[size_t(j)].lit = j == hit;
            if (m_lists[size_t(j)] != nullptr)
                m_lists[size_t(j)]->setVisible(j == hit);
        }
        if (m_split != nullptr)
            m_split->setCurrentPane(hit);
    } else if (hit == kTaggedToggle) {
        *m_tagged = *m_tagged != 0 ? 0 : 1;
        if (m_split != nullptr)
            m_split->setLowerPaneVisible(*m_tagged != 0);
        m_records[kTaggedToggle].lit = *m_tagged != 0;
    } else if (hit == kCollapseButton || hit == kRefreshButton) {
        if (CFileBrowserFileView* list = currentList())
            list->notify(this, hit == kCollapseButton ? kNotifyCollapseContent : kNotifyRefreshContent);
        flash(hit);
    } else if (hit == kAutoPlayButton) {
        m_autoPlay = !m_autoPlay;
        m_records[kAutoPlayButton].lit = m_autoPlay;
        if (m_controller != nullptr) {
            m_controller->setAutoPlay(m_autoPlay);
            // Saved with the project's editor settings, and no undo step.
            m_controller->noteStateEdited();
        }
    } else if (hit == kStopButton) {
        if (m_controller != nullptr)
            m_controller->stopPreview();
        flash(hit);
    }
    // Starts the fades, since alpha moves only while drawRect runs.
    setDirty(true);
    return kMouseEventHandled;
}

void CFileBrowserMenuBar::drawRect(CDrawContext* context, const CRect& updateRect) {
    CViewContainer::drawRect(context, updateRect);
    CBitmap* sprite = getSharedBitmap(kSpriteName);
    if (sprite == nullptr || context == nullptr) {
        setDirty(false);
        return;
    }
    bool fading = false;
    for (Record& r : m_records) {
        r.alpha = std::clamp(r.alpha + (r.lit ? kAlphaStep : -kAlphaStep), 0, 255);
        CRect at = r.hit;
        at.offset(m_size.left, m_size.top);
        // Cross-fades the two sprite rows: at alpha 55 the unlit row is blended with 200 and the
        // lit row with 55. At either end only one row is drawn.
        if (r.alpha < 255)
            sprite->drawAlphaBlend(context, at, CPoint(r.spriteX, 0), unsigned(255 - r.alpha));
        if (r.alpha > 0)
            sprite->drawAlphaBlend(context, at, CPoint(r.spriteX, kLitRow), unsigned(r.alpha));
        fading = fading || (r.alpha > 0 && r.alpha < 255);
    }
    // The view stays dirty while a record is between its ends, so drawing itself drives the
    // animation and stops once every record has settled.
    setDirty(fading);
}

} // namespace Tovik
