// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CMessageBoxView: a message box drawn by the toolkit as the frame's modal view. It covers the
// whole frame (so nothing behind it takes a click), shows the title, the text and an icon on a
// panel in the middle, and one to three buttons with the standard or the caller's captions.
// A click on a button, Return (the first button) or Escape (where the box has a way out) gives
// the answer to the callback once; the presenter then takes the box down. Interface thread.

#include "framework/ui/message_box.h"
#include "gui/views/view.h"

#include <functional>
#include <string>
#include <vector>

namespace Tovik {

class CMessageBoxView : public CView {
public:
    static constexpr double kPanelWidth = 380.0;
    static constexpr double kButtonWidth = 96.0;
    static constexpr double kButtonHeight = 24.0;

    CMessageBoxView(const CRect& frameSize, const MessageBoxRequest& request, std::function<void(int)> onAnswer);

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect&) override { draw(context); }
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onKeyDown(CKeyCode& key) override;
    int onKeyUp(CKeyCode&) override { return 1; }
    bool onWheel(const CPoint&, const float&, const int&) override { return true; }
    CView* newCopy() const override { return nullptr; }
    const char* getClassName() const override { return "CMessageBoxView"; }

    int getButtonCount() const { return int(m_buttons.size()); }
    // In the frame's coordinates.
    const CRect& getButtonRect(int index) const { return m_buttons.at(size_t(index)).rect; }
    const std::string& getCaption(int index) const { return m_buttons.at(size_t(index)).caption; }
    const CRect& getPanelRect() const { return m_panel; }
    const std::string& getTitle() const { return m_title; }
    const std::string& getText() const { return m_text; }

private:
    struct Button {
        std::string caption;
        int answer = kAnswerNone;
        CRect rect;
    };
    int buttonAt(const CPoint& where) const;
    void answer(int code);

    std::string m_title;
    std::string m_text;
    uint32_t m_icon = 0;
    std::vector<Button> m_buttons;
    int m_escapeAnswer = kAnswerNone; // none: Escape does nothing
    CRect m_panel;
    int m_pressed = -1;
    bool m_pressedInside = false;
    std::function<void(int)> m_onAnswer;
};

} // namespace Tovik
