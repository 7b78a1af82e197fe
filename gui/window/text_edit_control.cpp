// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/text_edit_control.h"

#include "gui/window/text_limits.h"

#include <algorithm>

namespace Tovik {

// Works out where a one-line edit sits and keeps its text, caret and selection. Positions count
// characters while m_text holds UTF-8 bytes, so byteOffset translates before each insert or erase.
// The selection runs between m_selStart and m_caret in either order. Editing methods change these
// fields first and call changed() last, so a repaint sees the finished state. Once close() has
// cleared the callback, typing, keys and focus loss do nothing.
CTextEditPlacement CTextEditPlacement::compute(const ITextEditCallback& callback) {
    CTextEditPlacement out;
    CRect rect;
    callback.getTextRect(rect);
    const int align = callback.getHoriAlign();
    out.align = (align == 0 || align == 2) ? align : 1;
    CPoint inset;
    callback.getTextOffset(inset);
    rect.left += inset.x;
    rect.top += inset.y;
    rect.right -= inset.x;
    rect.bottom -= inset.y;
    const double h = std::min(rect.getHeight(), callback.getFontSize());
    // A rectangle from 10 to 40 with font height 12 gives a shift of 7.5 and becomes 17.5 to 32.5,
    // the font height plus 3. With less than 3 to spare the shift is negative and the rectangle
    // grows to that same height.
    if (rect.getHeight() > h) {
        // Centred to the font height plus a little room for the caret.
        const double shift = (rect.bottom - 3.0 - h - rect.top) * 0.5;
        rect.top += shift;
        rect.bottom -= shift;
    }
    callback.scaleRect(rect);
    out.rect = rect;
    out.fontHeight = h;
    return out;
}

CTextEditControl::CTextEditControl(ITextEditCallback* callback) : m_callback(callback) {
    if (!callback)
        return;
    m_placement = CTextEditPlacement::compute(*callback);
    const char* initial = callback->getText();
    m_text = truncateUtf8(initial ? initial : "", kMaxInitialCharacters);
    // All text selected, as an edit opens for replacing the value.
    m_selStart = 0;
    m_caret = utf8CharacterCount(m_text);
}

// Skips continuation bytes (10xxxxxx) while counting. In "aéb" character 2 starts at byte 3,
// because é takes two bytes. An index at or past the last character gives the end of the text,
// which is still a valid place to insert.
std::size_t CTextEditControl::byteOffset(std::size_t character) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) == 0x80)
            continue;
        if (count == character)
            return i;
        ++count;
    }
    return m_text.size();
}

// Leaves the caret at the lower end of the selection and does not call changed(); that is left to
// the caller.
void CTextEditControl::eraseSelection() {
    const std::size_t from = std::min(m_caret, m_selStart), to = std::max(m_caret, m_selStart);
    if (from != to)
        m_text.erase(byteOffset(from), byteOffset(to) - byteOffset(from));
    m_caret = m_selStart = from;
}

// The upper clamp lets keyDown pass m_caret + 1 at the end of the text. When extending, m_selStart
// stays put as the fixed end of the selection.
void CTextEditControl::moveCaret(std::size_t to, bool extend) {
    m_caret = std::min(to, utf8CharacterCount(m_text));
    if (!extend)
        m_selStart = m_caret;
}

void CTextEditControl::setText(const std::string& text) {
    m_text = truncateUtf8(text, kMaxSetCharacters);
    m_caret = m_selStart = utf8CharacterCount(m_text);
    changed();
}

void CTextEditControl::typeText(const std::string& text) {
    if (isClosed())
        return;
    eraseSelection();
    const std::size_t length = utf8CharacterCount(m_text);
    // Measured after the selection is gone, so replaced characters make room. setText allows more
    // than kMaxCharacters, and without the test a text of 300 would wrap the unsigned subtraction.
    const std::size_t room = length < kMaxCharacters ? kMaxCharacters - length : 0;
    // Control characters are keys, not text.
    std::string printable;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            printable += c;
    const std::string piece = truncateUtf8(printable, room);
    m_text.insert(byteOffset(m_caret), piece);
    m_caret += utf8CharacterCount(piece);
    m_selStart = m_caret;
    changed();
}

void CTextEditControl::keyDown(std::uint8_t code, std::uint8_t modifiers) {
    if (isClosed())
        return;
    const bool shift = modifiers & kModifierShift;
    const std::size_t length = utf8CharacterCount(m_text);
    switch (code) {
    case VKEY_RETURN:
        // The callback usually closes this control; nothing here touches it afterwards.
        m_callback->textEditFinished(true);
        return;
    case VKEY_TAB:
        // A Tab the field does not take stays in the edit, where it does nothing.
        m_callback->forwardKeyDown(CKeyCode{0, VKEY_TAB, std::uint8_t(shift ? kModifierShift : 0)});
        return;
    case VKEY_LEFT:
        // Without Shift, an arrow on a selection only collapses it: start 2 and caret 5 go to 2,
        // not 4.
        if (!shift && m_caret != m_selStart)
            moveCaret(std::min(m_caret, m_selStart), false);
        else
            moveCaret(m_caret > 0 ? m_caret - 1 : 0, shift);
        break;
    case VKEY_RIGHT:
        if (!shift && m_caret != m_selStart)
            moveCaret(std::max(m_caret, m_selStart), false);
        else
            moveCaret(m_caret + 1, shift);
        break;
    case VKEY_HOME:
        moveCaret(0, shift);
        break;
    case VKEY_END:
        moveCaret(length, shift);
        break;
    case VKEY_BACK:
        // With nothing selected, the neighbouring character is selected first, so eraseSelection
        // serves both cases.
        if (m_caret == m_selStart && m_caret > 0)
            m_selStart = m_caret - 1;
        eraseSelection();
        break;
    case VKEY_DELETE:
        if (m_caret == m_selStart && m_caret < length)
            m_selStart = m_caret + 1;
        eraseSelection();
        break;
    default:
        // Escape, Clear, up, down and the page keys leave a one-line edit as it is.
        return;
    }
    changed();
}

void CTextEditControl::focusLost() {
    if (!isClosed())
        m_callback->textEditFinished(false);
}

} // namespace Tovik
