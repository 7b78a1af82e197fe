// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A native one-line text edit that a text field opens over itself while the user types, and the
// callback through which the edit asks the field for its colours, font size, alignment, text and
// rectangles and reports the end of editing. The field owns the edit and deletes it when editing
// ends; the edit never destroys its own window from inside its event handling.

#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"
#include "gui/window/frame_input.h"

namespace Tovik {

class ITextEditCallback {
public:
    virtual CColor getBackColor() const = 0;
    virtual CColor getFontColor() const = 0;
    virtual double getFontSize() const = 0;
    // 0 left, 1 centre, 2 right.
    virtual int getHoriAlign() const = 0;
    // The initial text (UTF-8).
    virtual const char* getText() const = 0;
    // The text rectangle in frame coordinates (also returned).
    virtual CRect getTextRect(CRect& rect) const = 0;
    virtual CRect getVisibleTextRect(CRect& rect) const = 0;
    // Inset of the edit inside the text rectangle on each side (also returned).
    virtual CPoint getTextOffset(CPoint& offset) const = 0;
    // Editing ends: commit is true when Return was pressed, false when the edit lost the focus.
    virtual void textEditFinished(bool commit) = 0;
    // Tab (with its shift bit); non-zero when handled.
    virtual int forwardKeyDown(const CKeyCode& key) = 0;
    // View rectangle to host pixels, in place.
    virtual void scaleRect(CRect& rect) const = 0;

protected:
    ~ITextEditCallback() = default;
};

class IOSTextEdit {
public:
    virtual ~IOSTextEdit() = default;
    // The current text (UTF-8), valid until the next call or the edit's end.
    virtual const char* getText() = 0;
    // Replaces the text; false without a native edit.
    virtual bool setText(const char* text) = 0;
    // Return, Escape, Clear, the arrows and page up/down are passed to the native edit (1);
    // every other key gives -1 and nothing happens.
    virtual int onKeyDown(const CKeyCode& key) = 0;
    virtual int onKeyUp(const CKeyCode& key) = 0;
};

} // namespace Tovik
