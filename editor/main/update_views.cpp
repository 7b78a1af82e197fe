// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/update_views.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/view_container.h"
#include "gui/window/frame_input.h"

#include <cmath>

namespace Pyxen {

using Tovik::CColor;
using Tovik::CDrawContext;
using Tovik::CPoint;
using Tovik::CRect;
using Tovik::kColorBlack;
using Tovik::kColorGreen;
using Tovik::kColorRed;
using Tovik::kColorWhite;

namespace {

constexpr CColor kYellow{255, 255, 0, 255};
constexpr CColor kTitle{250, 200, 60, 225};
constexpr int kBold = 1;
constexpr int kNormalDrawMode = 3;
constexpr double kPi = 3.14;
const CRect kHiddenPlace(-100, -100, -10, -10);

constexpr double kPanelWidth = 500;
constexpr double kPanelHeight = 200;
constexpr double kButtonWidth = 100;
constexpr double kButtonsFromBottom = 50;
constexpr double kButtonsToBottom = 20;

constexpr const char* kFailedTitle = "Download failed";
constexpr const char* kFailedText = "The installer could not be downloaded.\nNothing was saved to your desktop.";

void setMasterAlpha(CDrawContext* context, double alpha) {
    if (CVectorCanvas* canvas = context->getCanvas())
        canvas->setMasterAlpha(alpha);
}

void selectFont(CDrawContext* context, double size, int style) {
    int fontStyle = style;
    context->setFont(Tovik::defaultFontDesc(), size, fontStyle);
}

CColor withAlpha(CColor colour, uint8_t alpha) {
    colour.alpha = alpha;
    return colour;
}

bool insideWithEdges(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

void restartWhenFinished(Tovik::Tovik_Animation& animation) {
    if (animation.isFinished())
        animation.start();
}

} // namespace

// ---- info icon ----

CUpdateInfoIcon::CUpdateInfoIcon(const CRect& size, CUpdateNotification* notification)
    : CView(size), m_notification(notification) {
    m_pulse.duration = kPulseMs;
    m_shrink.duration = kShrinkMs;
    m_pulse.start();
}

void CUpdateInfoIcon::draw(CDrawContext* context) {
    const float p = m_pulse.getProgress();
    CRect r = viewSizeRef();
    r = CRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    double alpha = (std::sin(p * kPi * 2) * 0.5 + 0.5) * 0.8 + 0.2;
    int style = CDrawContext::kDrawStroked;
    if (m_hovered) {
        context->setFillColor(withAlpha(kColorRed, 60));
        style = CDrawContext::kDrawFilledAndStroked;
        alpha = 0.5 + alpha * 0.5;
    } else {
        const float q = m_shrink.getProgress();
        const double h = 0.5 + 0.5 * std::sin(q * kPi * 2);
        const double dx = 0.05 * r.getWidth() * h;
        const double dy = 0.05 * r.getHeight() * h;
        r = CRect(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
    }
    setMasterAlpha(context, alpha);
    context->setFrameColor(kColorRed);
    context->setLineWidth(2);
    context->drawRoundRect(r, 3, style);
    context->setDrawMode(CDrawContext::kAdditiveMode);
    selectFont(context, 10, kBold);
    context->setFontColor(kColorRed);
    context->drawStringMultiLine("Update\navailable", viewSizeRef(), true, CDrawContext::kCenterText);
    context->setDrawMode(kNormalDrawMode);
    setMasterAlpha(context, 1.0);
    restartWhenFinished(m_pulse);
    restartWhenFinished(m_shrink);
    // Pulses for as long as it is shown.
    setDirty(true);
}

int CUpdateInfoIcon::onMouseDown(CPoint& /*where*/, const int& /*buttons*/) {
    m_notification->openOffer();
    return Tovik::kMouseEventHandledNoTracking;
}

int CUpdateInfoIcon::onMouseMoved(CPoint& /*where*/, const int& /*buttons*/) {
    m_hovered = true;
    setDirty(true);
    return Tovik::kMouseEventHandled;
}

int CUpdateInfoIcon::onMouseExited(CPoint& /*where*/, const int& /*buttons*/) {
    m_hovered = false;
    setDirty(true);
    return Tovik::kMouseEventHandled;
}

// ---- message box ----

CUpdateMessageBox::CUpdateMessageBox(const CRect& size, CUpdateNotification* notification)
    : CView(size), m_notification(notification) {
    m_fadeIn.duration = kFadeInMs;
    m_flash.duration = kFlashMs;
    const double w = size.getWidth();
    const double h = size.getHeight();
    // Half-pixel edges, so that the frame lines fall on whole pixels.
    m_panel = CRect(std::floor(w / 2 - kPanelWidth / 2) + 0.5, std::floor(h / 2 - kPanelHeight / 2) + 0.5,
                    std::floor(w / 2 + kPanelWidth / 2) - 0.5, std::floor(h / 2 + kPanelHeight / 2) - 0.5);
    const double top = m_panel.bottom - kButtonsFromBottom;
    const double bottom = m_panel.bottom - kButtonsToBottom;
    m_offerOk = CRect(m_panel.left + 100, top, m_panel.left + 100 + kButtonWidth, bottom);
    m_offerCancel = CRect(m_panel.right - 200, top, m_panel.right - 200 + kButtonWidth, bottom);
    const double centre = (m_panel.left + m_panel.right) * 0.5;
    m_finishedOk = CRect(centre - kButtonWidth / 2, top, centre + kButtonWidth / 2, bottom);
    m_fadeIn.start();
}

int32_t CUpdateMessageBox::veilAlpha() {
    return int32_t(180 - 90 * m_flash.getProgress());
}

void CUpdateMessageBox::drawButton(CDrawContext* context, const CRect& rect, const char* caption,
                                   const CColor& colour) {
    context->setLineWidth(2);
    context->setFrameColor(colour);
    double fontSize = 20;
    if (insideWithEdges(rect, m_mouse)) {
        context->setFillColor(withAlpha(colour, 80));
        context->drawRect(CRect(rect.left - 3, rect.top - 3, rect.right + 3, rect.bottom + 3),
                          CDrawContext::kDrawFilledAndStroked);
        fontSize = 22;
    } else {
        context->setFillColor(withAlpha(colour, 40));
        context->drawRoundRect(rect, 6, CDrawContext::kDrawFilledAndStroked);
    }
    selectFont(context, fontSize, kBold);
    context->setFontColor(kColorWhite);
    context->drawString(caption, rect, true, CDrawContext::kCenterText);
}

void CUpdateMessageBox::draw(CDrawContext* context) {
    setMasterAlpha(context, m_fadeIn.getProgress());
    context->setFillColor(withAlpha(kColorWhite, uint8_t(veilAlpha())));
    context->drawRect(viewSizeRef(), CDrawContext::kDrawFilled);
    context->setFillColor(withAlpha(kColorBlack, 230));
    context->drawRoundRect(m_panel, 3, CDrawContext::kDrawFilled);
    const CRect strip(m_panel.left, m_panel.top, m_panel.right, m_panel.top + 20);
    context->setFillColor(CColor{250, 200, 60, 80});
    context->drawRoundRectCorners(strip, 3, 3, 0, 0, CDrawContext::kDrawFilled);
    selectFont(context, 18, 0);
    context->setFontColor(kTitle);
    const char* title = m_mode == kOffer    ? "New version available"
                        : m_mode == kFailed ? kFailedTitle
                                            : "Download finished";
    context->drawString(title, strip, true, CDrawContext::kCenterText);
    const CRect text(m_panel.left, m_panel.top + 30, m_panel.right, m_panel.top + 80);
    selectFont(context, 16, 0);
    context->setFontColor(kColorWhite);
    if (m_mode == kOffer) {
        context->drawString("Do you want to download the installer file to your Desktop?", text, true,
                            CDrawContext::kCenterText);
        drawButton(context, m_offerOk, "OK", kColorGreen);
        drawButton(context, m_offerCancel, "Cancel", kColorRed);
    } else {
        context->drawStringMultiLine(m_mode == kFailed ? kFailedText
                                                       : "Close your host-DAW and run the\ninstaller file that is "
                                                         "located on your desktop",
                                     text, true, CDrawContext::kCenterText);
        drawButton(context, m_finishedOk, "OK", kColorGreen);
    }
    setMasterAlpha(context, 1.0);
    setDirty(!m_fadeIn.isFinished() || !m_flash.isFinished());
}

void CUpdateMessageBox::setVisible(bool visible) {
    m_fadeIn.start();
    CView::setVisible(visible);
}

int CUpdateMessageBox::onMouseDown(CPoint& where, const int& /*buttons*/) {
    if (!insideWithEdges(m_panel, where)) {
        m_flash.start();
        setDirty(true);
    } else if (m_mode == kOffer && insideWithEdges(m_offerOk, where)) {
        m_notification->acceptOffer();
    } else if (m_mode == kOffer && insideWithEdges(m_offerCancel, where)) {
        m_notification->declineOffer();
    } else if (m_mode != kOffer && insideWithEdges(m_finishedOk, where)) {
        setVisible(false);
    }
    return Tovik::kMouseEventHandled;
}

int CUpdateMessageBox::onMouseMoved(CPoint& where, const int& /*buttons*/) {
    m_mouse = where;
    setDirty(true);
    return Tovik::kMouseEventHandled;
}

// ---- progress meter ----

CProgressMeter::CProgressMeter(const CRect& size, CUpdateNotification*) : CView(size) {
    m_rotation.duration = kRotationMs;
}

void CProgressMeter::setTarget(float value) {
    m_target = value;
    setDirty(true);
}

void CProgressMeter::restartRotationWhenFinished() {
    m_rotation.getProgress();
    restartWhenFinished(m_rotation);
}

void CProgressMeter::draw(CDrawContext* context) {
    m_shown += (m_target - m_shown) * 0.1f;
    const double a = std::sin(m_shown * 6.28);
    const double r = m_rotation.getProgress();
    const double base = ((0.5 + 0.5 * a) + r) * 360.0;
    CRect rect = viewSizeRef();
    context->setLineWidth(1.5);
    for (int32_t i = 0; i < kArcs; ++i) {
        rect = CRect(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
        const double start = std::fmod(15.0 * i + base + 360.0 * (i + 1) * m_shown, 360.0);
        CColor colour;
        Tovik::blendColor(colour, kColorRed, kYellow, float(i) / 15.0f);
        context->setFrameColor(colour);
        context->drawArc(rect, float(start), getSweep(), CDrawContext::kDrawStroked);
    }
    restartWhenFinished(m_rotation);
    setDirty(true);
}

int CProgressMeter::onMouseMoved(CPoint& /*where*/, const int& /*buttons*/) {
    setDirty(true);
    return Tovik::kMouseEventHandled;
}

// ---- download news ----

void CDownloadNews::reportProgress(float fraction) {
    m_progress.store(fraction);
    post();
}

void CDownloadNews::reportEnd(bool finished) {
    (finished ? m_finished : m_failed).store(true);
    post();
}

void CDownloadNews::deliverNotice() {
    // A report that comes while this runs posts the notice again, for the next idle.
    const float progress = m_progress.exchange(kNoProgress);
    const bool finished = m_finished.exchange(false);
    const bool failed = m_failed.exchange(false);
    m_notification.takeOverDownloadNews(progress, finished, failed);
}

// ---- notification ----

CUpdateNotification::CUpdateNotification(const CRect& size, CPyxenSession* session) : CView(size), m_session(session) {}

CUpdateNotification::CUpdateNotification(const CUpdateNotification& other)
    : CView(other), Tovik::Tovik_Animation(other), IPyxenSessionListener(), Tovik::CTimerObject(),
      m_session(other.m_session), m_icon(other.m_icon), m_box(other.m_box), m_meter(other.m_meter) {}

CUpdateNotification::~CUpdateNotification() {
    if (m_listening && m_session != nullptr)
        m_session->clearListener();
    Tovik::CTimerObject::stopTimer(this);
}

void CUpdateNotification::setViews(CUpdateInfoIcon* icon, CUpdateMessageBox* box, CProgressMeter* meter) {
    m_icon = icon;
    m_box = box;
    m_meter = meter;
}

void CUpdateNotification::draw(CDrawContext* /*context*/) {}

bool CUpdateNotification::removed(Tovik::CView* parent) {
    Tovik::CTimerObject::stopTimer(this);
    m_news.unwatch();
    return CView::removed(parent);
}

bool CUpdateNotification::attached(Tovik::CView* parent) {
    // A finished session has nothing left to step.
    if (m_session != nullptr && !m_session->isIdle())
        Tovik::CTimerObject::startTimer(this, kTimerPeriodMs, false);
    m_news.watch();
    return CView::attached(parent);
}

bool CUpdateNotification::isTypeOf(const char* className) const {
    return nameIs(className, "CUpdateNotification") || CView::isTypeOf(className);
}

void CUpdateNotification::onTimer(int /*elapsedMs*/) {
    if (m_session == nullptr)
        return;
    m_listening = true;
    m_session->process(this);
    // The check has run (or is off): nothing more comes from stepping it.
    if (m_session->isIdle())
        Tovik::CTimerObject::stopTimer(this);
}

void CUpdateNotification::takeOverDownloadNews(float progress, bool finished, bool failed) {
    if (progress >= 0.0f && m_meter != nullptr) {
        m_meter->setTarget(progress);
        m_meter->restartRotationWhenFinished();
    }
    // A download ends finished or failed; either way the meter stops and the box says which.
    if (finished || failed) {
        if (m_icon != nullptr)
            m_icon->setVisible(false);
        if (m_box != nullptr) {
            m_box->setMode(finished ? CUpdateMessageBox::kFinished : CUpdateMessageBox::kFailed);
            m_box->setVisible(true);
        }
        if (m_meter != nullptr)
            m_meter->setVisible(false);
    }
}

void CUpdateNotification::showUpdateAvailable() {
    if (m_icon != nullptr)
        m_icon->setVisible(true);
}

void CUpdateNotification::setDownloadProgress(float fraction) {
    m_news.reportProgress(fraction);
}

void CUpdateNotification::downloadFinished() {
    m_news.reportEnd(true);
}

void CUpdateNotification::downloadFailed() {
    m_news.reportEnd(false);
}

void CUpdateNotification::openOffer() {
    if (m_icon != nullptr)
        m_icon->setVisible(false);
    if (m_box != nullptr) {
        m_box->setMode(CUpdateMessageBox::kOffer);
        m_box->setVisible(true);
    }
    if (m_meter != nullptr)
        m_meter->setVisible(false);
}

void CUpdateNotification::acceptOffer() {
    if (m_meter != nullptr) {
        m_meter->setVisible(true);
        m_meter->setTarget(0.0f);
        m_meter->restartRotationWhenFinished();
    }
    if (m_session != nullptr) {
        m_listening = true;
        m_session->answerUpdate(true, this);
    }
    if (m_box != nullptr)
        m_box->setVisible(false);
}

void CUpdateNotification::declineOffer() {
    if (m_icon != nullptr)
        m_icon->setVisible(true);
    if (m_box != nullptr)
        m_box->setVisible(false);
    if (m_meter != nullptr)
        m_meter->setVisible(false);
    if (m_session != nullptr)
        m_session->answerUpdate(false, this);
}

// ---- building ----

CUpdateNotification* createUpdateNotification(Tovik::CViewContainer* container, const CPoint& position,
                                              CPyxenSession* session) {
    if (container == nullptr)
        return nullptr;
    if (session != nullptr && !session->isIdle())
        session->restart();
    CRect size;
    container->getViewSize(size);
    const double w = size.getWidth();
    const double h = size.getHeight();

    auto* notification = new CUpdateNotification(kHiddenPlace, session);
    auto* icon = new CUpdateInfoIcon(CRect(position.x, position.y, position.x + 100, position.y + 40), notification);
    auto* box = new CUpdateMessageBox(CRect(0, 0, w, h), notification);
    auto* meter = new CProgressMeter(CRect(w - 60, h - 60, w, h), notification);
    notification->setViews(icon, box, meter);
    for (Tovik::CView* view : {static_cast<Tovik::CView*>(notification), static_cast<Tovik::CView*>(icon),
                               static_cast<Tovik::CView*>(box), static_cast<Tovik::CView*>(meter)}) {
        view->setVisible(false);
        container->addView(view);
    }
    container->moveToFront(notification);
    return notification;
}

} // namespace Pyxen
