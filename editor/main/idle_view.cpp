// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/idle_view.h"

#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Tovik {

namespace {

constexpr CColor kShade = EditorPalette::shade(200);
// Four turns in 6000 ms make one turn every 1.5 s. A whole number of turns brings the image back
// to its starting angle when the cycle loops, so no jump shows.
constexpr int32_t kRotationMs = 6000;
constexpr int32_t kPulseMs = 1000;
// Four turns per rotation cycle; the image is inset 150 +- 10 in the area.
constexpr double kTurns = 4.0;
constexpr double kInset = 150.0;
constexpr double kPulse = 10.0;

} // namespace

CIdleView::CIdleView() : CView(CRect()) {
    m_rotation.loop = m_pulse.loop = true;
    m_rotation.duration = kRotationMs;
    m_pulse.duration = kPulseMs;
}

void CIdleView::setMessage(const char* text) {
    // Null counts as an empty message. The text is built and cut in a local string, so the lock is
    // held only for the move.
    std::string message = text != nullptr ? text : "";
    // A text of 100 characters loses its first 23: three dots and the last 77 make exactly 80.
    if (message.size() > kMaxMessage)
        message = "..." + message.substr(message.size() - (kMaxMessage - 3));
    // The view redraws at every frame refresh; the task's thread touches only the message.
    std::lock_guard<std::mutex> guard(m_messageLock);
    m_message = std::move(message);
}

std::string CIdleView::getMessage() const {
    std::lock_guard<std::mutex> guard(m_messageLock);
    return m_message;
}

bool CIdleView::attached(CView* parent) {
    if (!CView::attached(parent))
        return false;
    // Without a frame the view keeps the empty size from its constructor.
    if (CFrame* frame = getFrame()) {
        const CRect size = frame->getViewSize();
        const CRect whole(0, 0, size.getWidth(), size.getHeight());
        setViewSize(whole, true);
        setMouseableArea(whole);
        const CPoint c = whole.getCenter();
        const double half = kArea * 0.5;
        // Edges lie on half coordinates. In a 1000 x 700 frame the centre is (500, 350), so the
        // area runs from (200.5, 50.5) to (799.5, 649.5).
        m_area = CRect(std::floor(c.x - half) + 0.5, std::floor(c.y - half) + 0.5, std::floor(c.x + half) - 0.5,
                       std::floor(c.y + half) - 0.5);
    }
    m_rotation.start();
    m_pulse.start();
    return true;
}

void CIdleView::draw(CDrawContext* context) {
    // Draws from a copy, so a task setting the next message never waits for the drawing.
    const std::string message = getMessage();
    context->setFillColor(kShade);
    context->drawRect(m_area, CDrawContext::kDrawFilled);
    CVectorCanvas* canvas = context->getCanvas();
    const CPoint centre = getViewSize().getCenter();
    if (canvas != nullptr)
        canvas->rotateAround(centre.x + context->getOffset().x, centre.y + context->getOffset().y,
                             2.0 * std::numbers::pi * kTurns * m_rotation.getProgress());
    // The inset swings between 140 and 160, so in an area 599 wide the image is between 319 and
    // 279 wide.
    const double inset = kInset + kPulse * std::sin(2.0 * std::numbers::pi * m_pulse.getProgress());
    if (CBitmap* wait = getSharedBitmap(kWaitBitmap))
        wait->drawStretched(
            context, CRect(0, 0, wait->getWidth(), wait->getHeight()),
            CRect(m_area.left + inset, m_area.top + inset, m_area.right - inset, m_area.bottom - inset));
    // Undone before the band is drawn, or the message would turn with the image.
    if (canvas != nullptr)
        canvas->resetTransformations();
    const CRect band(std::floor(m_area.left) + 0.5, std::floor(m_area.bottom - 20) + 0.5,
                     std::floor(m_area.right) - 0.5, std::floor(m_area.bottom) - 0.5);
    context->setFillColor(EditorPalette::kDimAccent);
    context->drawRect(band, CDrawContext::kDrawFilled);
    double size = 12;
    int style = 1;
    context->setFont(defaultFontDesc(), size, style);
    context->setFontColor(kColorWhite);
    context->drawString(message.c_str(), band, true, CDrawContext::kCenterText);
    // Each draw asks for the next one; this keeps both animations moving without a timer here.
    setDirty(true);
}

int CIdleView::onMouseDown(CPoint& /*where*/, const int& /*buttons*/) {
    return 1;
}
int CIdleView::onMouseMoved(CPoint& /*where*/, const int& /*buttons*/) {
    return 1;
}
int CIdleView::onMouseUp(CPoint& /*where*/, const int& /*buttons*/) {
    return 0;
}

CDrumPadScrollingText::CDrumPadScrollingText(const CRect& size, const char* text, CBitmap* background, int32_t style,
                                             Nubra::ParameterProperty* property)
    : Tovik_Label(size, text, background, style, property) {}

CDrumPadScrollingText::~CDrumPadScrollingText() {
    // The timer holds a pointer to this object, so it must stop before the object goes.
    CTimerObject::stopTimer(this);
}

CView* CDrumPadScrollingText::newCopy() const {
    auto* copy =
        new CDrumPadScrollingText(getViewSize(), getText(), getBackground(), getStyle(), getParameterProperty());
    // The constructor was given only the label's own text; the shown text differs once setText has
    // run. The copy's timer is not started here: its own first draw decides that.
    std::memcpy(copy->m_shown, m_shown, sizeof(m_shown));
    copy->m_scrollTime = m_scrollTime;
    copy->m_scrollOffset = m_scrollOffset;
    copy->m_textWidth = m_textWidth;
    copy->setScrollInterval(m_interval);
    return copy;
}

bool CDrumPadScrollingText::isTypeOf(const char* className) const {
    return std::strcmp(className, "CDrumPadScrollingText") == 0 || Tovik_Label::isTypeOf(className);
}

void CDrumPadScrollingText::setText(const char* text) {
    if (text == nullptr)
        return;
    std::memset(m_shown, 0, sizeof(m_shown));
    // The buffer has 129 bytes and was just zeroed, so a text cut at 128 still ends in a zero.
    std::strncpy(m_shown, text, kMaxText);
    m_scrollTime = 0;
    // A negative width means not measured yet; the next draw measures, as that needs a context
    // with the font set.
    m_textWidth = -1.0f;
    setDirty(true);
}

void CDrumPadScrollingText::setScrollInterval(int32_t ms) {
    // Zero and negative values are ignored, so an interval once set can be changed but not
    // cleared.
    if (ms <= 0 || ms == m_interval)
        return;
    m_interval = std::clamp(ms, kMinInterval, kMaxInterval);
    // A running timer is started again to take up the new interval.
    if (m_timerRunning)
        CTimerObject::startTimer(this, m_interval, false);
}

void CDrumPadScrollingText::runTimer(bool run) {
    // Called from every draw, so an unchanged state must return early. Until an interval is set no
    // timer starts and a wide text stands still.
    if (m_interval <= 0 || run == m_timerRunning)
        return;
    m_timerRunning = run;
    if (run)
        CTimerObject::startTimer(this, m_interval, false);
    else
        CTimerObject::stopTimer(this);
}

void CDrumPadScrollingText::onTimer(int elapsedMs) {
    const int32_t t = m_scrollTime + elapsedMs;
    m_scrollOffset = float(t) * kPixelsPerMs;
    // With a width of 85 the cycle is 100 pixels, or 4000 ms at 0.025 pixels per ms. By then the
    // second copy stands where the first began, so starting over is not noticeable.
    m_scrollTime = m_scrollOffset > m_textWidth + kGap ? 0 : t;
    // A text that fits stands still, and one out of sight shows nothing: neither is redrawn.
    if (m_textWidth > getViewSize().getWidth() && isVisibleInParents())
        setDirty(true);
}

void CDrumPadScrollingText::draw(CDrawContext* context) {
    double size = getFontSize();
    int style = getFontStyle();
    context->setFont(getFont() != nullptr ? getFont() : defaultFontDesc(), size, style);
    context->setFontColor(getFontColor());
    if (m_textWidth < 0.0f)
        m_textWidth = float(context->getStringWidth(m_shown));
    const CRect& r = getViewSize();
    // The width decides after each measurement: a new text that fits stops the timer, a wider one
    // starts it.
    runTimer(m_textWidth > r.getWidth());
    const double top = std::floor(r.top) + 0.5, bottom = std::floor(r.bottom) - 0.5;
    if (m_textWidth <= r.getWidth()) {
        context->drawString(m_shown, CRect(r.left, top, r.right, bottom), true, CDrawContext::kLeftText);
    } else {
        const double span = m_textWidth + kGap;
        // Two right-aligned copies lie one span apart. For a label from 0 to 60 and a text 85
        // wide, offset 40 puts the first at -65 to 20 and the second at 35 to 120, leaving the gap
        // of 15 between them.
        CRect first(r.right - span - m_scrollOffset, top, r.right - m_scrollOffset, bottom);
        context->drawString(m_shown, first, true, CDrawContext::kRightText);
        first.offset(span, 0);
        context->drawString(m_shown, first, true, CDrawContext::kRightText);
    }
    setDirty(false);
}

} // namespace Tovik
