// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one-line text edit behind every platform's native edit: where it sits (the field's text
// rectangle less its inset, shrunk around the font height, in host pixels), the text with its
// caret and selection (all selected at first, at most 255 characters), and the keys that end or
// leave the edit: Return commits, Tab goes back to the field, losing the focus ends without
// commit. The window layer owns each control and destroys it only after the event that ended it
// has been handled; the field's IOSTextEdit merely closes it.

#include "gui/window/ios_text_edit.h"

#include <cstddef>
#include <string>

namespace Tovik {

struct CTextEditPlacement {
    CRect rect;              // host pixels
    double fontHeight = 0.0; // view units: the GUI scale does not apply to the character height
    int align = 1;           // 0 left, 1 centre, 2 right

    static CTextEditPlacement compute(const ITextEditCallback& callback);
};

class CTextEditControl {
public:
    static constexpr std::size_t kMaxCharacters = 255;
    static constexpr std::size_t kMaxInitialCharacters = 255;
    static constexpr std::size_t kMaxSetCharacters = 1023;

    explicit CTextEditControl(ITextEditCallback* callback);
    virtual ~CTextEditControl() = default;

    const CTextEditPlacement& placement() const { return m_placement; }
    const std::string& text() const { return m_text; }
    std::size_t caret() const { return m_caret; }             // in characters
    std::size_t selectionStart() const { return m_selStart; } // in characters; == caret when none
    bool isClosed() const { return m_callback == nullptr; }

    // Replaces the text (cut to kMaxSetCharacters), caret at its end.
    void setText(const std::string& text);
    // Types UTF-8 text at the caret over the selection, as far as the limit lets it.
    void typeText(const std::string& text);
    // A key reaching the edit itself (toolkit code, CKeyModifier bits): Return ends with commit,
    // Tab goes to the field first; editing keys move the caret or delete. May end editing.
    void keyDown(std::uint8_t code, std::uint8_t modifiers);
    void focusLost();
    // The field is done with the edit: no more calls to it; the owner destroys the control later.
    void close() { m_callback = nullptr; }
    // The native window needs painting again.
    virtual void expose() {}
    // Frees the native window; the owner calls it between events, or when its window goes.
    virtual void destroyNative() {}

protected:
    // The control's look changed (text, caret); platforms repaint here.
    virtual void changed() {}

private:
    std::size_t byteOffset(std::size_t character) const;
    void eraseSelection();
    void moveCaret(std::size_t to, bool extend);

    ITextEditCallback* m_callback;
    CTextEditPlacement m_placement;
    std::string m_text;
    std::size_t m_caret = 0;
    std::size_t m_selStart = 0;
};

} // namespace Tovik
