// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/message_box_view.h"

#include "framework/core/strings.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/dialog_look.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tovik {
namespace {

// The buttons of each box type: the answers in button order, their standard captions and what
// Escape answers (kAnswerNone: a Yes/No box cannot be left without an answer).
struct ButtonSet {
    uint32_t type;
    // Entries of answers and captions from this index on are fillers and are not read.
    int count;
    int answers[3];
    const char* captions[3];
    int escape;
};

constexpr ButtonSet kButtonSets[] = {
    {kBoxOk, 1, {kAnswerOk, 0, 0}, {"OK", "", ""}, kAnswerOk},
    {kBoxOkCancel, 2, {kAnswerOk, kAnswerCancel, 0}, {"OK", "Cancel", ""}, kAnswerCancel},
    {kBoxYesNoCancel, 3, {kAnswerYes, kAnswerNo, kAnswerCancel}, {"Yes", "No", "Cancel"}, kAnswerCancel},
    {kBoxYesNo, 2, {kAnswerYes, kAnswerNo, 0}, {"Yes", "No", ""}, kAnswerNone},
};

// A type that matches no set gets the first one, a single OK button, so the order of the table
// matters.
const ButtonSet& buttonSetOf(uint32_t type) {
    for (const ButtonSet& set : kButtonSets) {
        if (set.type == (type & kBoxButtonMask)) {
            return set;
        }
    }
    return kButtonSets[0];
}

struct IconLook {
    uint32_t style;
    CColor colour;
    const char* mark;
};

// Cuts the icon style out of the request's type. A style that is not in kIcons draws no icon.
constexpr uint32_t kIconMask = 0xF0;
const IconLook kIcons[] = {
    {kBoxIconStop, CColor{214, 64, 56, 255}, "x"},
    {kBoxIconQuestion, CColor{86, 140, 230, 255}, "?"},
    {kBoxIconExclamation, DialogPalette::kAccent, "!"},
};

constexpr double kMargin = 16.0;
constexpr double kTitleHeight = 22.0;
constexpr double kLineHeight = 15.0;
constexpr double kButtonGap = 8.0;
// A guess of the text's glyph width, for sizing the panel before there is a context to measure.
constexpr double kAverageGlyphWidth = 6.0;

// UTF-8 bytes after the first of a character have the form 10xxxxxx. In the pair C3 A9, A9 masks
// to 80 and is one, while C3 masks to C0 and is not.
bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text broken into lines that fit the width: at spaces where it can, inside a word (a long
// path) where it must, never inside a UTF-8 character.
std::vector<std::string> wrapped(const std::string& text, double width,
                                 const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <=, an empty text still gives one empty line, and a text ending in a newline gives an
    // empty last line.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string rest = text.substr(start, end - start);
        while (rest.size() > 1 && measure(rest) > width) {
            // The longest prefix that fits, at least one character.
            size_t fits = 1;
            size_t over = rest.size();
            // Halves the gap between a length taken as fitting and one that is too wide. At 6 per
            // byte, width 60 and 25 bytes, it tries 13, 7, 10 and 11 and ends with fits at 10.
            while (over - fits > 1) {
                const size_t middle = fits + (over - fits) / 2;
                (measure(rest.substr(0, middle)) <= width ? fits : over) = middle;
            }
            // rest[fits] would start the next line, so the cut moves back while that byte
            // continues a character. It stops at 1, so each pass takes something off rest.
            while (fits > 1 && continuationByte(rest[fits])) {
                --fits;
            }
            // The search includes position fits, so a space right behind the fitting part counts.
            // A space at 0 does not, as it would give an empty line.
            const size_t space = rest.rfind(' ', fits);
            const size_t at = space != std::string::npos && space > 0 ? space : fits;
            lines.push_back(rest.substr(0, at));
            // The space at the cut is dropped: "hello world" with fits at 7 cuts at 5 and leaves
            // "hello" and "world".
            rest.erase(0, rest[at] == ' ' ? at + 1 : at);
        }
        lines.push_back(rest);
        start = end + 1;
    }
    return lines;
}

} // namespace

CMessageBoxView::CMessageBoxView(const CRect& frameSize, const MessageBoxRequest& request,
                                 std::function<void(int)> onAnswer)
    : CView(frameSize), m_title(Core::toUtf8(request.title)), m_text(Core::toUtf8(request.text)),
      m_icon(request.type & kIconMask), m_onAnswer(std::move(onAnswer)) {
    setWantsFocus(true);
    const ButtonSet& set = buttonSetOf(request.type);
    m_escapeAnswer = set.escape;
    for (int i = 0; i < set.count; ++i) {
        Button button;
        // A missing or empty caption falls back to the standard one for its button, and captions
        // beyond the set's count are ignored.
        const bool own = size_t(i) < request.captions.size() && !request.captions[size_t(i)].empty();
        button.caption = own ? Core::toUtf8(request.captions[size_t(i)]) : set.captions[i];
        button.answer = set.answers[i];
        m_buttons.push_back(std::move(button));
    }

    // The panel grows with the text's lines, within the frame.
    const double width = std::min(kPanelWidth, frameSize.getWidth());
    // The 32 is the room draw gives an icon, 24 plus the gap of 8. It is taken off even when no
    // icon is shown.
    const double textWidth = width - 2 * kMargin - 32;
    // Counts bytes, not characters, so text with multi-byte characters is estimated wider than its
    // character count suggests.
    const size_t lines = wrapped(m_text, textWidth, [](const std::string& line) {
                             return double(line.size()) * kAverageGlyphWidth;
                         }).size();
    // Must match the rectangles in draw, which puts the text below the title and ends it two
    // margins and a button above the bottom. Two lines need 16 + 22 + 30 + 16 + 16 = 100 plus
    // kButtonHeight.
    const double wanted = kMargin + kTitleHeight + double(lines) * kLineHeight + kMargin + kButtonHeight + kMargin;
    const double height = std::min(wanted, frameSize.getHeight());
    const double left = frameSize.left + (frameSize.getWidth() - width) / 2;
    const double top = frameSize.top + (frameSize.getHeight() - height) / 2;
    m_panel = CRect(left, top, left + width, top + height);
    double right = m_panel.right - kMargin;
    // Laid out from the right edge leftwards, starting with the last button, so the first answer
    // ends up leftmost.
    for (size_t i = m_buttons.size(); i-- > 0;) {
        m_buttons[i].rect =
            CRect(right - kButtonWidth, m_panel.bottom - kMargin - kButtonHeight, right, m_panel.bottom - kMargin);
        right -= kButtonWidth + kButtonGap;
    }
    // The whole frame takes the mouse, not just the panel, so clicks beside the panel reach this
    // view too.
    setMouseableArea(frameSize);
}

int CMessageBoxView::buttonAt(const CPoint& where) const {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].rect.pointInside(where)) {
            return int(i);
        }
    }
    return -1;
}

void CMessageBoxView::answer(int code) {
    // The callback takes the box down; keep it alive until this returns.
    addRef();
    // Moved out and cleared before the call, so a box answers once at most, even if the callback
    // leads back here.
    std::function<void(int)> onAnswer = std::move(m_onAnswer);
    m_onAnswer = nullptr;
    if (onAnswer) {
        onAnswer(code);
    }
    release();
}

int CMessageBoxView::onMouseDown(CPoint& where, const int& buttons) {
    // Other mouse buttons and presses beside the buttons give -1; they are still handled, but
    // without tracking.
    m_pressed = (buttons & kLButton) != 0 ? buttonAt(where) : -1;
    m_pressedInside = m_pressed >= 0;
    setDirty(true);
    return m_pressed >= 0 ? kMouseEventHandled : kMouseEventHandledNoTracking;
}

int CMessageBoxView::onMouseMoved(CPoint& where, const int&) {
    if (m_pressed >= 0) {
        // Dragging off the pressed button lifts it and dragging back presses it again; other
        // buttons do not react.
        const bool inside = buttonAt(where) == m_pressed;
        if (inside != m_pressedInside) {
            m_pressedInside = inside;
            setDirty(true);
        }
    }
    return kMouseEventHandled;
}

int CMessageBoxView::onMouseUp(CPoint& where, const int&) {
    const int pressed = std::exchange(m_pressed, -1);
    setDirty(true);
    // Counts only when released over the button that was pressed. Nothing touches the view after
    // answer, whose release may be the last one.
    if (pressed >= 0 && buttonAt(where) == pressed) {
        answer(m_buttons[size_t(pressed)].answer);
    }
    return kMouseEventHandled;
}

int CMessageBoxView::onKeyDown(CKeyCode& key) {
    if (key.virt == VKEY_RETURN || key.virt == VKEY_ENTER) {
        // Return takes the first button in every box type, while Escape does nothing where the set
        // has kAnswerNone.
        answer(m_buttons.front().answer);
    } else if (key.virt == VKEY_ESCAPE && m_escapeAnswer != kAnswerNone) {
        answer(m_escapeAnswer);
    }
    // Modal: no key reaches the views behind the box.
    return 1;
}

void CMessageBoxView::draw(CDrawContext* context) {
    if (context == nullptr) {
        return;
    }
    drawDialogPanel(context, m_size, m_panel);
    const CRect title(m_panel.left + kMargin, m_panel.top + kMargin, m_panel.right - kMargin,
                      m_panel.top + kMargin + kTitleHeight);
    drawDialogTitle(context, m_title.c_str(), title);

    double textLeft = m_panel.left + kMargin;
    for (const IconLook& icon : kIcons) {
        if (icon.style == m_icon) {
            const CRect mark(textLeft, title.bottom, textLeft + 24, title.bottom + 24);
            context->setFillColor(icon.colour);
            context->drawEllipse(mark, CDrawContext::kDrawFilled);
            context->setFontColor(DialogPalette::kPanel);
            context->drawString(icon.mark, mark, true, 1);
            textLeft += 24 + kButtonGap;
        }
    }
    // The font has to be selected before wrapped runs, since the context measures the pieces with
    // it. These real widths can break the text into a different number of lines than the
    // constructor's estimate.
    selectDialogTextFont(context);
    context->setFontColor(DialogPalette::kText);
    const CRect text(textLeft, title.bottom, m_panel.right - kMargin, m_panel.bottom - kMargin * 2 - kButtonHeight);
    const std::vector<std::string> pieces = wrapped(m_text, text.getWidth(), [context](const std::string& piece) {
        return context->getStringWidth(piece.c_str());
    });
    std::string lines;
    for (size_t i = 0; i < pieces.size(); ++i) {
        lines += (i == 0 ? "" : "\n") + pieces[i];
    }
    context->drawStringMultiLine(lines.c_str(), text, true, 0);

    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const bool down = int(i) == m_pressed && m_pressedInside;
        drawDialogButton(context, m_buttons[i].rect, m_buttons[i].caption.c_str(), down);
    }
    setDirty(false);
}

} // namespace Tovik
