// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A text field stand-in for the text edit tests: settable rectangle, font and text, and a record
// of how editing ended and which keys came back to it.

#include "gui/window/ios_text_edit.h"

#include <functional>
#include <string>
#include <vector>

namespace TovikTest {

using namespace Tovik;

class CTestField : public ITextEditCallback {
public:
    CRect rect{10, 10, 110, 40};
    CPoint inset;
    double fontSize = 12.0;
    double scale = 1.0;
    int align = 1;
    std::string text = "120 Hz";
    std::vector<int> finished; // 1 commit, 0 not
    std::vector<CKeyCode> forwarded;
    int forwardResult = 0;
    std::function<void(bool)> onFinished;

    CColor getBackColor() const override { return kColorBlack; }
    CColor getFontColor() const override { return kColorWhite; }
    double getFontSize() const override { return fontSize; }
    int getHoriAlign() const override { return align; }
    const char* getText() const override { return text.c_str(); }
    CRect getTextRect(CRect& out) const override { return out = rect; }
    CRect getVisibleTextRect(CRect& out) const override { return out = rect; }
    CPoint getTextOffset(CPoint& out) const override { return out = inset; }
    void textEditFinished(bool commit) override {
        finished.push_back(commit ? 1 : 0);
        if (onFinished)
            onFinished(commit);
    }
    int forwardKeyDown(const CKeyCode& key) override {
        forwarded.push_back(key);
        return forwardResult;
    }
    void scaleRect(CRect& r) const override {
        r = CRect(r.left * scale, r.top * scale, r.right * scale, r.bottom * scale);
    }
};

} // namespace TovikTest
