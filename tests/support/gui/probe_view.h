// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Views for the view tests: a probe that logs what reaches it and paints itself in one colour,
// a probe of the messages passed down the view tree, and a minimal control over the toolkit's
// control base.

#include "gui/drawing/draw_context.h"
#include "gui/views/control.h"
#include "gui/views/view.h"

#include <string>
#include <vector>

namespace testing_support {

using EventLog = std::vector<std::string>;

// Each mouse, wheel, key and focus handler appends one line to a log the test supplies, then
// returns a value the test can preset in several of them, so a test can steer routing and read
// back the order of events. Several probes may share one log; the name at the start of each line
// tells them apart. The log is not owned and must outlive the probe, and a null log turns
// recording off without changing the results.
class CProbeView : public Tovik::CView {
public:
    CProbeView(const Tovik::CRect& size, std::string name, EventLog* log, int mouseDownResult = 1)
        : Tovik::CView(size), name(std::move(name)), log(log), mouseDownResult(mouseDownResult) {}

    void draw(Tovik::CDrawContext* context) override {
        ++draws;
        context->setFillColor(colour);
        context->drawRect(m_size, 1);
        setDirty(false);
    }
    // Goes through draw(), so draws counts both entry points, while lastUpdate changes only here.
    // The fill covers all of m_size, not just the update rectangle.
    void drawRect(Tovik::CDrawContext* context, const Tovik::CRect& update) override {
        lastUpdate = update;
        draw(context);
    }
    int onMouseDown(Tovik::CPoint& where, const int& buttons) override {
        record("down", where, buttons);
        return mouseDownResult;
    }
    int onMouseUp(Tovik::CPoint& where, const int& buttons) override {
        record("up", where, buttons);
        return 1;
    }
    int onMouseMoved(Tovik::CPoint& where, const int& buttons) override {
        record("moved", where, buttons);
        return movedResult;
    }
    int onMouseEntered(Tovik::CPoint& where, const int& buttons) override {
        record("entered", where, buttons);
        return 1;
    }
    int onMouseExited(Tovik::CPoint& where, const int& buttons) override {
        record("exited", where, buttons);
        return 1;
    }
    // The distance is cut to a whole number: -1.0 logs as "wheel-1", but 0.5 logs as "wheel0".
    bool onWheel(const Tovik::CPoint& where, const float& distance, const int& buttons) override {
        record("wheel" + std::to_string(int(distance)), where, buttons);
        return takesWheel;
    }
    int onKeyDown(Tovik::CKeyCode& key) override {
        if (log)
            log->push_back(name + ":key" + std::to_string(key.virt));
        return keyResult;
    }
    void loseFocus() override {
        if (log)
            log->push_back(name + ":loseFocus");
    }
    // The copy shares the same log and name, so its lines can't be told from the original's, and
    // it starts with the draws count reached so far.
    Tovik::CView* newCopy() const override { return new CProbeView(*this); }

    std::string name;
    EventLog* log;
    int mouseDownResult;
    int movedResult = 0;
    int keyResult = -1;
    bool takesWheel = false;
    int draws = 0;
    Tovik::CRect lastUpdate;
    Tovik::CColor colour{255, 0, 0, 255};

private:
    // Coordinates are truncated towards zero: a probe named "a" pressed at (12.7, 5) with buttons
    // 1 logs "a:down@12,5/1".
    void record(const std::string& what, const Tovik::CPoint& where, int buttons) {
        if (log)
            log->push_back(name + ":" + what + "@" + std::to_string(int(where.x)) + "," + std::to_string(int(where.y)) +
                           "/" + std::to_string(buttons));
    }
};

// Keeps the text of every message that reaches it (a null message as an empty text).
class CMessageProbe : public Tovik::CView {
public:
    CMessageProbe() : Tovik::CView(Tovik::CRect(0, 0, 1, 1)) {}
    // Copies the text, so messages stay readable after the sender's pointer is gone. The sender
    // itself is not kept.
    int notify(Tovik::CBaseObject*, const char* message) override {
        messages.emplace_back(message != nullptr ? message : "");
        return 0;
    }
    std::vector<std::string> messages;
};

class CProbeControl : public Tovik::CControl {
public:
    CProbeControl(const Tovik::CRect& size, CControlListener* listener, int32_t tag, EventLog* log = nullptr)
        : Tovik::CControl(size, listener, tag), log(log) {}
    void draw(Tovik::CDrawContext* context) override {
        context->setFillColor(Tovik::CColor{0, 0, 255, 255});
        context->drawRect(m_size, 1);
        setDirty(false);
    }
    // Logs before checkDefaultValue(), so a click that call takes is recorded too; such a click
    // returns the no-tracking result instead of the plain handled one.
    int onMouseDown(Tovik::CPoint& where, const int& buttons) override {
        if (log)
            log->push_back("control:down/" + std::to_string(buttons));
        if (checkDefaultValue(buttons))
            return Tovik::kMouseEventHandledNoTracking;
        (void)where;
        return Tovik::kMouseEventHandled;
    }
    Tovik::CView* newCopy() const override { return new CProbeControl(*this); }
    EventLog* log;
};

} // namespace testing_support
