// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A text field stand-in for the text edit tests: settable rectangle, font and text, and a record
// of how editing ended and which keys came back to it.

#include "gui/window/ios_text_edit.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class CTestField : public Tovik::ITextEditCallback {
public:
    Tovik::CRect rect{10, 10, 110, 40};
    Tovik::CPoint inset;
    double fontSize = 12.0;
    double scale = 1.0;
    int align = 1;
    std::string text = "120 Hz";
    std::vector<int> finished; // 1 commit, 0 not
    std::vector<Tovik::CKeyCode> forwarded;
    int forwardResult = 0;
    std::function<void(bool)> onFinished;

    Tovik::CColor getBackColor() const override { return Tovik::kColorBlack; }
    Tovik::CColor getFontColor() const override { return Tovik::kColorWhite; }
    double getFontSize() const override { return fontSize; }
    int getHoriAlign() const override { return align; }
    const char* getText() const override { return text.c_str(); }
    Tovik::CRect getTextRect(Tovik::CRect& out) const override { return out = rect; }
    Tovik::CRect getVisibleTextRect(Tovik::CRect& out) const override { return out = rect; }
    Tovik::CPoint getTextOffset(Tovik::CPoint& out) const override { return out = inset; }
    void textEditFinished(bool commit) override {
        finished.push_back(commit ? 1 : 0);
        if (onFinished)
            onFinished(commit);
    }
    int forwardKeyDown(const Tovik::CKeyCode& key) override {
        forwarded.push_back(key);
        return forwardResult;
    }
    void scaleRect(Tovik::CRect& r) const override {
        r = Tovik::CRect(r.left * scale, r.top * scale, r.right * scale, r.bottom * scale);
    }
};

} // namespace testing_support
