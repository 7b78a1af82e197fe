// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The update notifier's views in the editor window. CUpdateNotification is invisible: its timer
// steps the instance's update session and it is the session's listener. CUpdateInfoIcon pulses
// "Update available" once the server reports a newer version; a click on it opens
// CUpdateMessageBox, which offers the download and later says it is finished, or that it
// failed; CProgressMeter's arcs show the download's progress. createUpdateNotification builds all four into the
// editor's root container, which owns them. Interface thread; what the download thread
// reports is only stored in the notification's download news, which the next idle delivers.

#include "framework/nubra/interface_notice.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/view.h"
#include "services/update/pyxen_session.h"

#include <atomic>
#include <cstdint>

namespace Tovik {
class CViewContainer;
}

namespace Pyxen {

class CUpdateNotification;

class CUpdateInfoIcon : public Tovik::CView {
public:
    static constexpr int32_t kPulseMs = 2000;
    static constexpr int32_t kShrinkMs = 500;

    CUpdateInfoIcon(const Tovik::CRect& size, CUpdateNotification* notification);
    void draw(Tovik::CDrawContext* context) override;
    int onMouseDown(Tovik::CPoint& where, const int& buttons) override;
    int onMouseMoved(Tovik::CPoint& where, const int& buttons) override;
    int onMouseExited(Tovik::CPoint& where, const int& buttons) override;

private:
    CUpdateNotification* m_notification;
    Tovik::Tovik_Animation m_pulse;
    Tovik::Tovik_Animation m_shrink;
    bool m_hovered = false;
};

class CUpdateMessageBox : public Tovik::CView {
public:
    enum Mode : int32_t { kOffer = 0, kFinished = 1, kFailed = 2 };
    static constexpr int32_t kFadeInMs = 300;
    static constexpr int32_t kFlashMs = 100;

    CUpdateMessageBox(const Tovik::CRect& size, CUpdateNotification* notification);
    void draw(Tovik::CDrawContext* context) override;
    void setVisible(bool visible) override;
    int onMouseDown(Tovik::CPoint& where, const int& buttons) override;
    int onMouseMoved(Tovik::CPoint& where, const int& buttons) override;

    void setMode(int32_t mode) { m_mode = mode; }
    int32_t getMode() const { return m_mode; }
    const Tovik::CRect& getPanel() const { return m_panel; }
    const Tovik::CRect& getOfferOk() const { return m_offerOk; }
    const Tovik::CRect& getOfferCancel() const { return m_offerCancel; }
    const Tovik::CRect& getFinishedOk() const { return m_finishedOk; }
    // The veil's alpha now: 180 right after a flash, fading to 90.
    int32_t veilAlpha();

private:
    void drawButton(Tovik::CDrawContext* context, const Tovik::CRect& rect, const char* caption,
                    const Tovik::CColor& colour);

    CUpdateNotification* m_notification;
    Tovik::Tovik_Animation m_fadeIn;
    Tovik::Tovik_Animation m_flash;
    Tovik::CRect m_panel;
    Tovik::CRect m_offerOk;
    Tovik::CRect m_offerCancel;
    Tovik::CRect m_finishedOk;
    Tovik::CPoint m_mouse;
    int32_t m_mode = kOffer;
};

class CProgressMeter : public Tovik::CView {
public:
    static constexpr int32_t kRotationMs = 32000;
    static constexpr int32_t kArcs = 16;

    CProgressMeter(const Tovik::CRect& size, CUpdateNotification* notification);
    void draw(Tovik::CDrawContext* context) override;
    int onMouseMoved(Tovik::CPoint& where, const int& buttons) override;

    // The target fraction (0..1); the shown one eases a tenth of the way per frame.
    void setTarget(float value);
    float getTarget() const { return m_target; }
    float getSweep() const { return m_shown * 360.0f + 1.0f; }
    void restartRotationWhenFinished();

private:
    Tovik::Tovik_Animation m_rotation;
    float m_shown = 0.0f;
    float m_target = 0.0f;
};

// What the download's thread reports, kept until the interface thread's next idle delivers it to
// the notification: the newest progress, and how the download ended. Watched while the
// notification is attached; what comes meanwhile waits.
class CDownloadNews : public Nubra::CInterfaceNotice {
public:
    // No progress reported since the last delivery.
    static constexpr float kNoProgress = -1.0f;

    explicit CDownloadNews(CUpdateNotification& notification) : m_notification(notification) {}
    ~CDownloadNews() override { unwatch(); }

    // Any thread.
    void reportProgress(float fraction);
    void reportEnd(bool finished);

protected:
    void deliverNotice() override;

private:
    CUpdateNotification& m_notification;
    std::atomic<float> m_progress{kNoProgress};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_failed{false};
};

class CUpdateNotification : public Tovik::CView,
                            public Tovik::Tovik_Animation,
                            public IPyxenSessionListener,
                            public Tovik::CTimerObject {
public:
    static constexpr int32_t kTimerPeriodMs = 15;

    CUpdateNotification(const Tovik::CRect& size, CPyxenSession* session);
    CUpdateNotification(const CUpdateNotification& other);
    ~CUpdateNotification() override;

    // CView
    void draw(Tovik::CDrawContext* context) override;
    bool removed(Tovik::CView* parent) override;
    bool attached(Tovik::CView* parent) override;
    bool isTypeOf(const char* className) const override;
    Tovik::CView* newCopy() const override { return new CUpdateNotification(*this); }
    const char* getClassName() const override { return "CUpdateNotification"; }
    // CTimerObject: steps the session.
    void onTimer(int elapsedMs) override;

    // IPyxenSessionListener. The download reports come from the download's thread: they only
    // post the news.
    bool wantsOwnPrompt() override { return true; }
    void* getOwnerWindow() override { return nullptr; }
    void showUpdateAvailable() override;
    void setDownloadProgress(float fraction) override;
    void downloadFinished() override;
    void downloadFailed() override;

    void setViews(CUpdateInfoIcon* icon, CUpdateMessageBox* box, CProgressMeter* meter);
    CUpdateInfoIcon* getInfoIcon() const { return m_icon; }
    CUpdateMessageBox* getMessageBox() const { return m_box; }
    CProgressMeter* getProgressMeter() const { return m_meter; }

    // What the views ask of it.
    void openOffer();
    void acceptOffer();
    void declineOffer();

    // Interface thread: what the download reported since the last delivery (progress below 0
    // when none came).
    void takeOverDownloadNews(float progress, bool finished, bool failed);

private:
    CPyxenSession* m_session;
    CUpdateInfoIcon* m_icon = nullptr;
    CUpdateMessageBox* m_box = nullptr;
    CProgressMeter* m_meter = nullptr;
    // Set once this view has been handed to the session as its listener: only then does its
    // going away detach the session (a copy never was).
    bool m_listening = false;
    // Last, so it stops being delivered before anything it reaches goes.
    CDownloadNews m_news{*this};
};

// Builds the four views into the container at the icon's position and returns the notification
// view; a session that has not finished is restarted, so an unfinished check runs again.
CUpdateNotification* createUpdateNotification(Tovik::CViewContainer* container, const Tovik::CPoint& position,
                                              CPyxenSession* session);

} // namespace Pyxen
