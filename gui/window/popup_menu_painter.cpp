// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/popup_menu_painter.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/drawing/win32_bitmap.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Tovik {

namespace {

// Measures and draws one level of a pop-up menu. layout gives every item a box, and draw paints
// the items into those boxes, so both need the same menu with its order unchanged. A box has the
// index of its item, which is also what itemAt returns and what draw takes as highlight.
constexpr CColor kMenuBack{240, 240, 240, 255};
constexpr CColor kMenuText{0, 0, 0, 255};
constexpr CColor kMenuGrayed{150, 150, 150, 255};
constexpr CColor kMenuTitle{90, 90, 90, 255};
constexpr CColor kMenuHighlight{51, 102, 204, 255};
constexpr CColor kMenuHighlightText{255, 255, 255, 255};
constexpr CColor kMenuLine{190, 190, 190, 255};
constexpr double kNarrowestColumn = 40;

// Measuring and drawing both take the font from here; if they differed, the column widths would no
// longer match the text.
void selectMenuFont(CDrawContext& context) {
    double size = CPopupMenuPainter::kFontSize;
    int style = CFontDesc::kRegular;
    context.setFont(defaultFontDesc(), size, style);
}

// Text widths in the menu font, measured on a context of its own.
class CTextMeasure {
public:
    // One pixel is enough, since nothing is drawn and only string widths are asked for.
    CTextMeasure() {
        m_bitmap.create(1, 1);
        m_canvas.attach(m_bitmap.getBits(), 1, 1, -m_bitmap.getRowBytes());
        m_context = new CDrawContext(&m_canvas, &m_bitmap);
        selectMenuFont(*m_context);
    }
    // Runs before the members are destroyed, so the context is released while the canvas and
    // bitmap it was given still exist.
    ~CTextMeasure() { m_context->release(); }
    CTextMeasure(const CTextMeasure&) = delete;
    CTextMeasure& operator=(const CTextMeasure&) = delete;
    double width(const std::string& text) { return m_context->getStringWidth(text.c_str()); }

private:
    CWin32Bitmap m_bitmap;
    CVectorCanvas m_canvas;
    CDrawContext* m_context;
};

} // namespace

int CPopupMenuLayout::itemAt(int x, int y) const {
    // Right and bottom edges are exclusive: where one box ends and the next starts at 22, y = 22
    // hits the second. Separators and grayed entries are reported too; enterable tells them apart.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            return int(i);
    }
    return -1;
}

CPopupMenuLayout CPopupMenuPainter::layout(const CPopupMenu& menu) {
    CTextMeasure measure;
    CPopupMenuLayout out;
    std::vector<std::pair<std::size_t, std::size_t>> columns; // first item, end
    // The first item opens a column even without a break, so columns.back() is valid from then on.
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (i == 0 || menu.items[i].columnBreak)
            columns.push_back({i, i + 1});
        else
            columns.back().second = i + 1;
    out.boxes.resize(menu.items.size());
    int left = kBorder, height = 0;
    for (const auto& [first, end] : columns) {
        double widest = kNarrowestColumn;
        for (std::size_t i = first; i < end; ++i)
            widest = std::max(widest, measure.width(menu.items[i].text));
        // Text 60.7 wide gives 18 + 60 + 4 + 16 = 98; the first box then runs from 2 to 100, and a
        // single column makes the level 102 wide.
        const int width = kCheckWidth + int(widest) + kTextInset + kArrowWidth;
        int top = kBorder;
        for (std::size_t i = first; i < end; ++i) {
            const int h = menu.items[i].separator ? kSeparatorHeight : kItemHeight;
            out.boxes[i] = {left, top, left + width, top + h};
            top += h;
        }
        height = std::max(height, top);
        left += width;
    }
    out.width = left + kBorder;
    out.height = height + kBorder;
    return out;
}

void CPopupMenuPainter::draw(CDrawContext& context, const CPopupMenu& menu, const CPopupMenuLayout& layout,
                             int highlight) {
    const int width = layout.width, height = layout.height;
    context.setFillColor(kMenuBack);
    context.drawRect(CRect(0, 0, width, height), CDrawContext::kDrawFilled);
    context.setFrameColor(kMenuLine);
    context.setLineWidth(1.0);
    // Inset by half the line width, so the stroke stays inside the level.
    context.drawRect(CRect(0.5, 0.5, width - 0.5, height - 0.5), CDrawContext::kDrawStroked);
    selectMenuFont(context);
    for (std::size_t i = 0; i < menu.items.size() && i < layout.boxes.size(); ++i) {
        const CPopupMenuItem& item = menu.items[i];
        const CPopupMenuLayout::Box& box = layout.boxes[i];
        if (item.separator) {
            // Integer halving plus 0.5 centres the line on a pixel row: a separator from 22 to 29
            // gets y = 25.5.
            const double y = (box.top + box.bottom) / 2 + 0.5;
            context.setFrameColor(kMenuLine);
            context.drawLine(box.left + 2, y, box.right - 2, y);
            continue;
        }
        // A highlight on a title or grayed entry without a sub-menu lights nothing. With a
        // sub-menu it does, and the lit ink then wins over gray below.
        const bool lit = int(i) == highlight && enterable(item);
        if (lit) {
            context.setFillColor(kMenuHighlight);
            context.drawRect(box.toRect(), CDrawContext::kDrawFilled);
        }
        const CColor ink = lit             ? kMenuHighlightText
                           : item.grayed   ? kMenuGrayed
                           : item.disabled ? kMenuTitle
                                           : kMenuText;
        context.setFontColor(ink);
        context.setFrameColor(ink);
        context.drawString(item.text.c_str(),
                           CRect(box.left + kCheckWidth, box.top, box.right - kArrowWidth, box.bottom), true, 0);
        const double mid = (box.top + box.bottom) / 2.0;
        if (item.checked) {
            context.setLineWidth(2.0);
            context.drawLine(box.left + 5, mid, box.left + 8, mid + 3);
            context.drawLine(box.left + 8, mid + 3, box.left + 13, mid - 4);
            context.setLineWidth(1.0);
        }
        if (item.subMenu) {
            const double x = box.right - 10;
            context.drawLine(x, mid - 4, x + 4, mid);
            context.drawLine(x + 4, mid, x, mid + 4);
        }
    }
}

} // namespace Tovik
