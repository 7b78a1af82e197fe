// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_text_edit.h"

#include "gui/drawing/font_desc.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {
constexpr double kMargin = 1.0; // room for the caret at either end
}

CTextEditX11::CTextEditX11(Display* display, Window frameWindow, ITextEditCallback* callback)
    : CTextEditControl(callback) {
    // Without a callback there is no surface: draw() then returns at once and window() gives 0.
    if (!callback)
        return;
    m_back = callback->getBackColor();
    m_font = callback->getFontColor();
    const CRect& r = placement().rect;
    // The edges are truncated, not the width, so the window ends where the field does: from 10.6
    // to 50.4 gives x 10 and width 40, where truncating 39.8 would give 39.
    const int x = int(std::trunc(r.left)), y = int(std::trunc(r.top));
    m_surface = std::make_unique<CX11CanvasWindow>(display, frameWindow, x, y, int(std::trunc(r.right)) - x,
                                                   int(std::trunc(r.bottom)) - y, false,
                                                   ExposureMask | ButtonPressMask | ButtonReleaseMask);
    draw();
}

CTextEditX11::~CTextEditX11() = default;

void CTextEditX11::draw() {
    if (!m_surface)
        return;
    CDrawContext& context = m_surface->context();
    const CRect box(0, 0, m_surface->width(), m_surface->height());
    context.setFillColor(CColor{m_back.red, m_back.green, m_back.blue, 255});
    context.drawRect(box, CDrawContext::kDrawFilled);
    double size = placement().fontHeight;
    int style = CFontDesc::kRegular;
    context.setFont(defaultFontDesc(), size, style);
    context.setFontColor(m_font);

    const std::string& all = text();
    // Width of the first so many characters of UTF-8 text. Bytes of the form 10xxxxxx continue a
    // character and are not counted: for "aéb" and 2 characters the loop stops at byte 3, before
    // the b.
    auto widthOf = [&](std::size_t characters) {
        std::size_t bytes = 0, count = 0;
        for (; bytes < all.size(); ++bytes)
            if ((static_cast<unsigned char>(all[bytes]) & 0xC0) != 0x80 && count++ == characters)
                break;
        return context.getStringWidth(all.substr(0, bytes).c_str());
    };
    const double textWidth = context.getStringWidth(all.c_str());
    const double room = box.getWidth() - 2 * kMargin;
    // Aligned while the text fits; beyond, scrolled so that the caret stays in view.
    double start = kMargin;
    // With room 100 and text 40 wide, start is 1 for align 0, 61 for align 2 and 31 otherwise.
    if (textWidth <= room)
        start += placement().align == 0 ? 0.0 : placement().align == 2 ? room - textWidth : (room - textWidth) / 2;
    else
        start -= std::max(0.0, widthOf(caret()) - room);

    // Drawn before the text so that the translucent band lies beneath the letters.
    if (caret() != selectionStart()) {
        const double a = start + widthOf(std::min(caret(), selectionStart()));
        const double b = start + widthOf(std::max(caret(), selectionStart()));
        context.setFillColor(CColor{m_font.red, m_font.green, m_font.blue, 96});
        context.drawRect(CRect(a, 1, b, box.bottom - 1), CDrawContext::kDrawFilled);
    }
    context.drawString(all.c_str(), CRect(start, 0, start + textWidth + 1, box.bottom), true, 0);
    if (caret() == selectionStart()) {
        // Half a pixel in, a line of width 1 covers one pixel column instead of straddling two:
        // 12.7 becomes 12.5.
        const double x = std::floor(start + widthOf(caret())) + 0.5;
        context.setFrameColor(m_font);
        context.setLineWidth(1.0);
        context.drawLine(x, 2, x, box.bottom - 2);
    }
    m_surface->show();
}

} // namespace Tovik
