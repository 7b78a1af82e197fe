// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_scroll_view.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "framework/nubra/instance_factory.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <cmath>

namespace Tovik {
namespace {

// Lines up one tile per pad in a horizontally scrolling strip and paints its scrollbar with a
// marker naming the current pad. The constructor builds the tiles through a factory, registers
// them with the controller, places them and restores the saved scroll position. After that,
// controller callbacks and the Tab key bring tiles into view through showTile, while width changes
// go through placeTiles, which packs the tiles and resizes the content. A pad can lack a tile, so
// code that walks the pads tests for null.
constexpr float kCornerRadius = 2.0f;
// The bar lies along the strip's bottom, one unit in from the left.
constexpr double kBarHeight = 12.0;
// With kBarHeight this puts the bar at 187 to 199 in a strip 200 high.
constexpr double kBarBottomGap = 1.0;
// The marker's plate takes the bar's whole height and stands this far in from its ends; the name
// on it keeps a margin from the plate's ends.
constexpr double kMarkerInset = 2.0;
constexpr double kNameMargin = 3.0;
// One sixteenth of the track for each pad, whatever the actual pad count is.
constexpr double kMarkerFraction = 0.0625;

bool drawsBar() {
    return Nubra::currentEdition() != Nubra::Edition::singleOutput;
}

} // namespace

// Without a controller the pad count is 0 and the strip stays empty. The count is capped at
// kMaxPadCount, which bounds the index into m_padViews. The content starts one tile wide and gets
// its true width from placeTiles.
CDrumPadScrollView::CDrumPadScrollView(const CRect& size, CFrame* frame, CDrumPadController* controller,
                                       IEditorDataInterface* editorData, Nubra::ParameterProperty* readout,
                                       const DrumPadTileFactory& makeTile)
    : CScrollView(size, CRect(0, 0, kTileWidth, size.getHeight()), frame, kStyle, kScrollbarWidth),
      m_controller(controller), m_currentPad(controller != nullptr ? controller->getCurrentPad() : 0),
      m_padCount(controller != nullptr ? std::min(controller->getPadCount(), kMaxPadCount) : 0) {
    setTransparency(true);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        CDrumPadTileRecord record;
        // A first position only: placeTiles moves the tiles together by their real widths
        // afterwards.
        record.size = CRect(kFirstTileLeft + kTileWidth * pad, 0, kFirstTileLeft + kTileWidth * pad + kTileWidth - 1,
                            kTileHeight);
        record.owner = readout;
        record.frame = frame;
        record.editorData = editorData;
        record.pad = pad;
        record.controller = controller;
        record.strip = this;
        IDrumPadStripTile* tile = makeTile ? makeTile(record) : nullptr;
        // A pad for which the factory gives no tile or no view is neither added nor registered.
        if (tile == nullptr || tile->getTileView() == nullptr)
            continue;
        tile->setOffset(size.getTopLeft());
        addView(tile->getTileView());
        m_padViews[std::size_t(pad)] = tile;
        controller->registerPadView(pad, tile, editorData != nullptr ? editorData->getPad(pad) : nullptr);
    }
    // Placement is allowed only now that every tile exists, so a single pass arranges them all.
    m_layoutEnabled = true;
    placeTiles(-1);
    if (CScrollViewScrollbar* bar = getHorizontalScrollbar()) {
        const double h = size.getHeight();
        bar->setViewSize(CRect(1, h - kBarHeight - kBarBottomGap, size.getWidth(), h - kBarBottomGap), false);
        bar->attachDrawer(this);
    }
    if (controller != nullptr) {
        // The pointer is kept and written through in the destructor, so the controller's settings
        // must outlive this view.
        m_scrollPositionEntry = static_cast<float*>(
            controller->getRegisteredSettings().getEntry(kScrollPositionEntry, sizeof(float), nullptr, 0));
        if (CScrollViewScrollbar* bar = getHorizontalScrollbar(); bar != nullptr && m_scrollPositionEntry != nullptr) {
            // Placed there at once, so that the selected pad is judged against what is shown.
            bar->setValue(std::clamp(*m_scrollPositionEntry, 0.0f, 1.0f));
            // Switches easing off for this one jump and then puts the previous setting back.
            const bool immediately = getScrollImmediately();
            setScrollImmediately(true);
            valueChanged(bar);
            setScrollImmediately(immediately);
        }
        // Subscribes last, so that a pad change cannot reach the strip before its tiles and scroll
        // position are ready.
        controller->addListener(this);
    }
}

CDrumPadScrollView::~CDrumPadScrollView() {
    // Saves the bar's position for the next time the strip is built. The entry is null when there
    // was no controller, and then nothing is written.
    if (CScrollViewScrollbar* bar = getHorizontalScrollbar(); bar != nullptr && m_scrollPositionEntry != nullptr)
        *m_scrollPositionEntry = bar->getValue();
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

// audio thread
void CDrumPadScrollView::feedAnalyser(const float* const* block, int32_t frames) {
    // Only the first pad's tile receives the block. Keep this path free of locks, allocation and
    // view changes, since it runs on the audio thread.
    if (m_padCount > 0 && m_padViews[0] != nullptr)
        m_padViews[0]->feedAnalyser(block, frames);
}

// The checked way to reach a tile: null for an index out of range as well as for a pad without a
// tile.
IDrumPadStripTile* CDrumPadScrollView::getPadView(int32_t pad) const {
    return pad >= 0 && pad < m_padCount ? m_padViews[std::size_t(pad)] : nullptr;
}

// Gives an empty rectangle when the pad has no tile.
CRect CDrumPadScrollView::tileRect(int32_t pad) const {
    IDrumPadStripTile* tile = getPadView(pad);
    return tile != nullptr ? tile->getTileView()->getViewSize() : CRect();
}

void CDrumPadScrollView::showTile(int32_t pad) {
    if (getPadView(pad) == nullptr)
        return;
    // A scroll still easing toward an earlier pad ends there first: the tile is judged against
    // where the content is going, not where it passes now.
    if (CScrollContainer* content = getScrollContainer()) {
        // A reference into the container, so the assignment below really moves the content to its
        // target; updateScrollOffset then applies it.
        CPoint& current = content->currentOffset();
        const CPoint& target = content->targetOffset();
        if (current.x != target.x || current.y != target.y) {
            current = target;
            content->updateScrollOffset();
        }
    }
    scrollRectIntoView(tileRect(pad));
}

// Packs the tiles from left to right by their current widths, keeping each height. Tiles 100, 40
// and 100 wide with the first at 4 start at 4, 104 and 144, and total becomes 240. A negative
// scrollTo leaves the scroll position alone.
void CDrumPadScrollView::placeTiles(int32_t scrollTo) {
    if (!m_layoutEnabled)
        return;
    IDrumPadStripTile* first = getPadView(0);
    // Starts from where the first tile already stands, so its lead-in survives repeated calls.
    float x = first != nullptr ? float(first->getTileView()->getViewSize().left) : 0.0f;
    int32_t total = 0;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        IDrumPadStripTile* tile = getPadView(pad);
        if (tile == nullptr)
            continue;
        CView* view = tile->getTileView();
        const CRect r = view->getViewSize();
        const int32_t width = int32_t(r.getWidth());
        view->setViewSize(CRect(x, 0, x + r.getWidth(), r.getHeight()), true);
        view->setMouseableArea(view->getViewSize());
        total += width;
        x += float(width);
    }
    if (scrollTo >= 0)
        showTile(scrollTo);
    // The content ends where the last tile does, the first one's lead-in included, so that scrolled
    // to its end the strip shows the last tile whole.
    resizeContent(CRect(0, 0, kFirstTileLeft + total, m_size.getHeight()), false);
}

void CDrumPadScrollView::layoutPads(int32_t pad) {
    placeTiles(pad);
}

void CDrumPadScrollView::setAllPadsSlimMode(bool slim) {
    // Turns placeTiles into a no-op while the tiles change one by one. Otherwise a layout
    // requested midway would pack a mixture of old and new widths.
    m_layoutEnabled = false;
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        if (IDrumPadStripTile* tile = getPadView(pad))
            tile->setSlimMode(slim);
    m_layoutEnabled = true;
    // The tile widths are about to change, so the old scroll position would no longer point at the
    // same pads.
    scrollTo(CPoint(0, 0));
    placeTiles(-1);
    setDirty(true);
}

bool CDrumPadScrollView::isAnyPadSlim() const {
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        if (IDrumPadStripTile* tile = getPadView(pad); tile != nullptr && tile->isSlimMode())
            return true;
    return false;
}

// Unlike the slim switch, this neither suspends nor starts a placement of the strip.
void CDrumPadScrollView::setAllPadsExpanded(bool expanded) {
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        if (IDrumPadStripTile* tile = getPadView(pad))
            tile->setExpandedMode(expanded);
}

// Called by the controller. m_currentPad is the strip's own copy of the selection and decides the
// marker's place and name, hence the redraw.
void CDrumPadScrollView::padChanged(int pad) {
    showTile(pad);
    m_currentPad = pad;
    setDirty(true);
}

// The name is fetched from the controller while painting, so a redraw is enough whichever pad was
// renamed.
void CDrumPadScrollView::padNameChanged(int) {
    setDirty(true);
}

// Selects the next pad, or with Shift the previous one, wrapping at both ends: with 16 pads, 15
// goes on to 0, and Shift on 0 goes to 15. The test for an empty strip also keeps the modulo from
// dividing by zero.
int CDrumPadScrollView::onKeyDown(CKeyCode& key) {
    // Only Tab walks the pads; any other key is not ours and goes on, to the host at last.
    if (key.virt != VKEY_TAB || m_controller == nullptr || m_padCount <= 0)
        return -1;
    const int32_t current = m_controller->getCurrentPad();
    int32_t next = (current + 1) % m_padCount;
    if ((key.modifier & kModifierShift) != 0)
        next = current - 1 < 0 ? m_padCount - 1 : current - 1;
    m_controller->selectPad(next);
    showTile(next);
    return 1;
}

// Left empty on purpose: the handle and the marker are all the strip paints of the bar.
void CDrumPadScrollView::paintBarBackground(CDrawContext*, const CRect&, int32_t, CScrollViewScrollbar*) {}

// The marker follows the selected pad, not the scroll position. For a bar from 1 to 321 the track
// is 3 to 319 and each slot 19.75 wide, so pad 3 covers 62.25 to 82.
CRect CDrumPadScrollView::getMarkerRect() const {
    CScrollViewScrollbar* bar = getHorizontalScrollbar();
    if (bar == nullptr)
        return CRect();
    const CRect& v = bar->getViewSize();
    const CRect track(v.left + kMarkerInset, v.top, v.right - kMarkerInset, v.bottom);
    const double w = track.getWidth() * kMarkerFraction;
    return CRect(track.left + w * m_currentPad, track.top, track.left + w * (m_currentPad + 1), track.bottom);
}

// Paints the handle first and the pad marker over it, so the marker stays visible wherever the
// strip is scrolled. In the single-output edition it paints nothing.
void CDrumPadScrollView::paintBarHandle(CDrawContext* context, const CRect& rect, int32_t, CScrollViewScrollbar*) {
    if (context == nullptr || !drawsBar())
        return;
    context->setFillColor(EditorPalette::kScrollHandle);
    context->drawRoundRect(
        CRect(std::floor(rect.left), std::floor(rect.top), std::floor(rect.right), std::floor(rect.bottom)),
        kCornerRadius, CDrawContext::kDrawFilled);
    const CRect marker = getMarkerRect();
    context->setFillColor(EditorPalette::kPadMarker);
    context->drawRoundRect(marker, kCornerRadius, CDrawContext::kDrawFilled);
    if (m_controller == nullptr)
        return;
    const char* name = m_controller->getPadName(m_currentPad);
    double size = kMarkerNameSize;
    // Bold: a name this small reads on the red only with full strokes.
    int style = CFontDesc::kBold;
    context->setFont(defaultFontDesc(), size, style);
    context->setFontColor(EditorPalette::kPadMarkerText);
    const CRect room(marker.left + kNameMargin, marker.top, marker.right - kNameMargin, marker.bottom);
    // A name too wide for the plate is aligned left, so that its beginning stays in view; centred,
    // it would overrun both ends.
    const bool fits = context->getStringWidth(name) <= room.getWidth();
    context->drawString(name, room, true, fits ? CDrawContext::kCenterText : CDrawContext::kLeftText);
}

} // namespace Tovik
