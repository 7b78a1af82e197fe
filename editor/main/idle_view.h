// SPDX-License-Identifier: GPL-3.0-or-later
// Two small animated views. CIdleView is the busy indicator over the whole editor while a long
// task runs: the frame's modal view, a darkened square with a spinning, pulsing wait image and
// a one-line message; the task may set the message from its own thread. CDrumPadScrollingText is
// a pad tile's sample-name label: a name wider than the label runs right to left as an endless
// ticker. Both are owned by whoever adds them. Interface thread unless stated.
#pragma once

#include "gui/drawing/timer_object.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/labels.h"
#include "gui/views/view.h"

#include <mutex>
#include <string>

namespace Tovik {

// Shown with the frame's setModalView, which adds it; once attached it covers the frame.
class CIdleView : public CView {
public:
    static constexpr std::size_t kMaxMessage = 80;
    static constexpr double kArea = 600.0;
    static constexpr const char* kWaitBitmap = "common/wait.png";

    CIdleView();

    // Any thread. A longer text keeps its end, led by "...".
    void setMessage(const char* text);
    std::string getMessage() const;

    bool attached(CView* parent) override;
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;

    const CRect& getArea() const { return m_area; }

private:
    Tovik_Animation m_rotation;
    Tovik_Animation m_pulse;
    CRect m_area;
    mutable std::mutex m_messageLock;
    std::string m_message;
};

class CDrumPadScrollingText : public Tovik_Label, public CTimerObject {
public:
    static constexpr std::size_t kMaxText = 128;
    static constexpr float kPixelsPerMs = 0.025f;
    static constexpr float kGap = 15.0f;
    static constexpr int32_t kMinInterval = 16;
    static constexpr int32_t kMaxInterval = 1000;

    CDrumPadScrollingText(const CRect& size, const char* text, CBitmap* background, int32_t style,
                          Nubra::ParameterProperty* property);
    ~CDrumPadScrollingText() override;
    CDrumPadScrollingText(const CDrumPadScrollingText&) = delete;
    CDrumPadScrollingText& operator=(const CDrumPadScrollingText&) = delete;

    // The shown text, cut to 128 characters; the label's own text stays.
    void setText(const char* text) override;
    // How often a text wider than the label moves on. Only such a text, once drawn, runs a timer:
    // one that fits, or was never drawn, has nothing to move.
    void setScrollInterval(int32_t ms);
    void onTimer(int elapsedMs) override;
    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CDrumPadScrollingText"; }
    CView* newCopy() const override;

    const char* getShownText() const { return m_shown; }
    float getScrollOffset() const { return m_scrollOffset; }
    float getTextWidth() const { return m_textWidth; }
    int32_t getScrollInterval() const { return m_interval; }

private:
    void runTimer(bool run);

    char m_shown[kMaxText + 1] = {};
    int32_t m_scrollTime = 0;
    float m_scrollOffset = 0.0f;
    float m_textWidth = -1.0f;
    int32_t m_interval = 0;
    bool m_timerRunning = false;
};

} // namespace Tovik
