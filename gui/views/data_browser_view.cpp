// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/data_browser_view.h"

#include "gui/drawing/draw_context.h"
#include "gui/views/data_browser.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cstring>

namespace Tovik {

// ---- CDataBrowserView

CDataBrowserView::CDataBrowserView(const CRect& size, IDataBrowser* source, CDataBrowser* browser, int32_t style)
    : CView(size), m_source(source), m_browser(browser), m_style(style) {
    setTransparency(true);
    setWantsFocus(true);
}

bool CDataBrowserView::isTypeOf(const char* className) const {
    return std::strcmp(className, "CDataBrowserView") == 0 || CView::isTypeOf(className);
}

// The right and bottom edges count as inside, so a hit can lie just past the last cell; cellAt
// decides whether there is a cell there.
bool CDataBrowserView::hitTest(const CPoint& where, const int&) const {
    return where.x >= m_size.left && where.x <= m_size.right && where.y >= m_size.top && where.y <= m_size.bottom;
}

// True only from a press on a cell until its release, and only with the style set. Moves and the
// release then go to the pressed cell, wherever the pointer is.
bool CDataBrowserView::pressedCellKeepsMouse() const {
    return (m_browser->getStyle() & CDataBrowser::kPressedCellKeepsMouse) != 0 && m_pressedRow >= 0 &&
           m_pressedColumn >= 0;
}

// Draws column by column, asking the source only for cells that touch the update rectangle. The
// source gets the full cell rectangle rather than the clipped one, so its layout of text does not
// depend on what is being redrawn.
void CDataBrowserView::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (context == nullptr || m_source == nullptr) {
        setDirty(false);
        return;
    }
    const CDataBrowserMetrics m = CDataBrowserMetrics::read(*m_source, m_browser, m_style, false);
    const int32_t selected = m_browser->getSelectedRow();
    double x = m_size.left;
    for (int32_t column = 0; column < m.columns; ++column) {
        const double width = m_source->getColumnWidth(column, m_browser);
        CRect strip(x, m_size.top, x + width, m_size.bottom);
        // A column wholly outside the update is passed over before its rows are looped through,
        // but x must still advance by its pitch to keep the later columns in place.
        strip.bound(updateRect);
        if (strip.isEmpty()) {
            x += m.columnPitch(*m_source, m_browser, column);
            continue;
        }
        for (int32_t row = 0; row < m.rows; ++row) {
            // The cell's height is the row pitch and so includes the row line, while its width
            // leaves out the column line.
            const CRect cell(x, m_size.top + row * m.rowPitch, x + width, m_size.top + (row + 1) * m.rowPitch);
            CRect visible = cell;
            visible.bound(updateRect);
            if (!visible.isEmpty()) {
                m_source->drawCell(context, cell, row, column, row == selected ? kDataBrowserCellSelected : 0,
                                   m_browser);
            }
        }
        x += width;
        if (m.columnLines) {
            context->setLineWidth(m.lineWidth);
            context->setFrameColor(m.lineColor);
            // A stroke is centred on its path, so half the width is added to fill the gap between
            // columns: a 2-wide line after x = 50 runs at 51 and covers 50 to 52.
            context->moveTo(CPoint(x + m.lineWidth / 2, m_size.top));
            context->lineTo(CPoint(x + m.lineWidth / 2, m_size.bottom));
            x += m.lineWidth;
        }
    }
    // Row lines come after all the cells, since each falls on a cell's bottom edge and would be
    // painted over by a source that fills its cells.
    if ((m_style & CDataBrowser::kDrawRowLines) != 0) {
        context->setLineWidth(m.lineWidth);
        context->setFrameColor(m.lineColor);
        for (int32_t row = 0; row < m.rows; ++row) {
            const double y = m_size.top + (row + 1) * m.rowPitch;
            context->moveTo(CPoint(m_size.left, y));
            context->lineTo(CPoint(m_size.right, y));
        }
    }
    setDirty(false);
}

// Takes a point in the same coordinates as m_size. On a miss one or both outputs are -1, so
// callers must go by the return value; without a source they are left untouched.
bool CDataBrowserView::cellAt(const CPoint& where, int32_t& row, int32_t& column) const {
    if (m_source == nullptr) {
        return false;
    }
    const CDataBrowserMetrics m = CDataBrowserMetrics::read(*m_source, m_browser, m_style, false);
    column = m.columnAt(*m_source, m_browser, where.x - m_size.left);
    row = m.rowAt(where.y - m_size.top);
    return column >= 0 && row >= 0;
}

int CDataBrowserView::onMouseDown(CPoint& where, const int& buttons) {
    int32_t row = -1;
    int32_t column = -1;
    // A press off the cells (right of the last column, below the last row) is taken, and does
    // nothing: the source never sees a row it does not have.
    if (!cellAt(where, row, column)) {
        return kMouseEventHandled;
    }
    // The selection changes before the source hears of the press, so in onCellMouseDown
    // getSelectedRow() already gives the pressed row. Pressing the selected row again brings no
    // selectionChanged.
    if (row != m_browser->getSelectedRow()) {
        setDirty(true);
        m_browser->setSelectedRow(row, false);
    }
    m_pressedRow = row;
    m_pressedColumn = column;
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    // m_source was not null when the press was located, since cellAt fails without one.
    return m_source->onCellMouseDown(local, buttons, row, column, m_browser);
}

int CDataBrowserView::onMouseMoved(CPoint& where, const int& buttons) {
    if (m_source == nullptr) {
        return kMouseEventNotHandled;
    }
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    if (pressedCellKeepsMouse()) {
        // The cell is the pressed one but the point is the pointer's real place, so it may lie
        // outside that cell and even be negative.
        return m_source->onCellMouseMoved(local, buttons, m_pressedRow, m_pressedColumn, m_browser);
    }
    int32_t row = -1;
    int32_t column = -1;
    if (!cellAt(where, row, column)) {
        return kMouseEventNotHandled;
    }
    return m_source->onCellMouseMoved(local, buttons, row, column, m_browser);
}

int CDataBrowserView::onMouseUp(CPoint& where, const int& buttons) {
    if (m_source == nullptr) {
        return kMouseEventNotHandled;
    }
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    if (pressedCellKeepsMouse()) {
        const int32_t row = m_pressedRow;
        const int32_t column = m_pressedColumn;
        // Cleared before the source is called, so whatever the handler sets off finds no cell
        // still held.
        m_pressedRow = m_pressedColumn = -1;
        // Rows may have gone while the mouse was held.
        if (row >= m_source->getNumRows(m_browser)) {
            return kMouseEventNotHandled;
        }
        return m_source->onCellMouseUp(local, buttons, row, column, m_browser);
    }
    // Without the style the release goes to the cell under the pointer, which need not be the one
    // that was pressed.
    m_pressedRow = m_pressedColumn = -1;
    int32_t row = -1;
    int32_t column = -1;
    if (!cellAt(where, row, column)) {
        return kMouseEventNotHandled;
    }
    return m_source->onCellMouseUp(local, buttons, row, column, m_browser);
}

int CDataBrowserView::onMouseExited(CPoint& where, const int& buttons) {
    if (m_source != nullptr) {
        // The source's answer is not used; the exit counts as handled either way.
        m_source->onMouseExited(where, buttons, m_browser);
    }
    return kMouseEventHandled;
}

// ---- CDataBrowserHeader

CDataBrowserHeader::CDataBrowserHeader(const CRect& size, IDataBrowser* source, CDataBrowser* browser, int32_t style)
    : CView(size), m_source(source), m_browser(browser), m_style(style) {
    setTransparency(true);
}

// Header cells start at the same x steps as the row view's columns, so titles stay above their
// data. They are always drawn with flags 0, so a header never shows as selected.
void CDataBrowserHeader::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (context == nullptr || m_source == nullptr) {
        setDirty(false);
        return;
    }
    const CDataBrowserMetrics m = CDataBrowserMetrics::read(*m_source, m_browser, m_style, false);
    const bool rowLines = (m_style & CDataBrowser::kDrawRowLines) != 0;
    const double cellHeight = rowLines ? m.rowHeight + m.lineWidth : m.rowHeight;
    const bool spans = (m_browser->getStyle() & CDataBrowser::kHeaderSpansWidth) != 0;
    double x = m_size.left;
    for (int32_t column = 0; column < m.columns; ++column) {
        // With kHeaderSpansWidth a cell reaches a full header width from its start, though x still
        // advances by one column pitch. This suits a table whose single title fills the whole
        // strip.
        const double right = spans ? x + m_size.getWidth() : x + m_source->getColumnWidth(column, m_browser);
        const CRect cell(x, m_size.top, right, m_size.top + cellHeight);
        CRect visible = cell;
        visible.bound(updateRect);
        if (!visible.isEmpty()) {
            m_source->drawHeader(context, cell, column, 0, m_browser);
        }
        x += m.columnPitch(*m_source, m_browser, column);
    }
    setDirty(false);
}

// Both ends of a column's span count as hits and the first match wins, so a point exactly on a
// border belongs to the left column: with pitches 51 and 31 from 0, x = 51 gives column 0.
int32_t CDataBrowserHeader::columnAt(const CPoint& where) const {
    if (m_source == nullptr) {
        return -1;
    }
    const CDataBrowserMetrics m = CDataBrowserMetrics::read(*m_source, m_browser, m_style, false);
    double start = m_size.left;
    if ((m_browser->getStyle() & CScrollView::kVerticalScrollbarLeft) != 0 && m_browser->getVerticalScrollbar()) {
        start += m_browser->getVerticalScrollbar()->getViewSize().right;
    }
    for (int32_t column = 0; column < m.columns; ++column) {
        const double end = start + m.columnPitch(*m_source, m_browser, column);
        if (where.x >= start && where.x <= end) {
            return column;
        }
        start = end;
    }
    return -1;
}

void CDataBrowserHeader::setCursor(int type) {
    if (m_frame != nullptr) {
        m_frame->setCursor(type);
    }
}

// Records the column, its width and the press point, from which onMouseMoved works out the drag.
// The source goes first for columns it calls resizable, and any answer but kMouseEventNotHandled
// ends the press here.
int CDataBrowserHeader::onMouseDown(CPoint& where, const int& buttons) {
    if (m_source == nullptr) {
        return kMouseEventNotHandled;
    }
    m_pressedColumn = columnAt(where);
    // The column may be -1 here, so a source's isColumnResizable must cope with that.
    if (m_source->isColumnResizable(m_pressedColumn)) {
        const int result = m_source->onHeaderMouseDown(where, buttons, m_pressedColumn, m_browser);
        if (result != kMouseEventNotHandled) {
            return result;
        }
    }
    double minimum = 0.0;
    double maximum = 0.0;
    // Equal limits mark a fixed width, so no drag starts and no tracking is asked for.
    if (m_pressedColumn < 0 || !m_source->getColumnDescription(m_pressedColumn, minimum, maximum, m_browser) ||
        minimum == maximum) {
        return kMouseEventHandledNoTracking;
    }
    m_widthAtPress = m_source->getColumnWidth(m_pressedColumn, m_browser);
    m_pressPoint = where;
    setCursor(kCursorHSize);
    // With the left button down the distance is still 0, so this only returns kMouseEventHandled
    // and leaves the width alone.
    return onMouseMoved(where, buttons);
}

// Serves two cases: with the left button down it resizes the pressed column, otherwise it picks
// the cursor for the column under the pointer.
int CDataBrowserHeader::onMouseMoved(CPoint& where, const int& buttons) {
    if (m_source == nullptr) {
        return kMouseEventNotHandled;
    }
    if ((buttons & kLButton) != 0) {
        const double distance = where.x - m_pressPoint.x;
        if (distance == 0.0 || m_pressedColumn < 0) {
            return kMouseEventHandled;
        }
        double minimum = 0.0;
        double maximum = 0.0;
        if (!m_source->getColumnDescription(m_pressedColumn, minimum, maximum, m_browser)) {
            return kMouseEventNotHandled;
        }
        // Measured from the width at the press, not the last one, so steps do not add up errors
        // and pulling back from a limit works at once. With limits 40 and 150 and a width of 100
        // at the press, a drag of 70 gives 170, held to 150, and one of -80 gives 40.
        const double width = std::min(maximum, std::max(minimum, m_widthAtPress + distance));
        // Compared with what the source reports, so a drag held at a limit does not cause a new
        // layout at every move.
        if (width != m_source->getColumnWidth(m_pressedColumn, m_browser)) {
            m_source->setColumnWidth(m_pressedColumn, width, m_browser);
            // Keeps the selection, as only widths have changed. The layout also resizes this
            // header and the row view to the new total width.
            m_browser->recalculateLayout(true);
        }
        return kMouseEventHandled;
    }
    const int32_t column = columnAt(where);
    if (m_source->isColumnResizable(column)) {
        const int result = m_source->onHeaderMouseMoved(where, buttons, m_pressedColumn, m_browser);
        if (result != kMouseEventNotHandled) {
            return result;
        }
    }
    double minimum = 0.0;
    double maximum = 0.0;
    const bool resizable =
        column >= 0 && m_source->getColumnDescription(column, minimum, maximum, m_browser) && minimum != maximum;
    // The sizing cursor appears over the whole width of a resizable column, not just near its
    // border, as a drag can start anywhere in it.
    setCursor(resizable ? kCursorHSize : kCursorDefault);
    return kMouseEventHandled;
}

int CDataBrowserHeader::onMouseUp(CPoint& where, const int& buttons) {
    if (m_source != nullptr && m_pressedColumn >= 0 && m_source->isColumnResizable(m_pressedColumn)) {
        const int result = m_source->onHeaderMouseUp(where, buttons, m_pressedColumn, m_browser);
        if (result != kMouseEventNotHandled) {
            return result;
        }
    }
    m_pressedColumn = -1;
    setCursor(kCursorDefault);
    if (m_frame != nullptr) {
        // Redraws the whole window once the drag is over, not just the header strip.
        m_frame->setDirty(true);
    }
    return kMouseEventHandled;
}

int CDataBrowserHeader::onMouseExited(CPoint& where, const int& buttons) {
    // The header does not call the source's onMouseExited. Leaving is passed on as a move for
    // column 0 instead, and only when the source calls that column resizable.
    if (m_source != nullptr && m_source->isColumnResizable(0)) {
        m_source->onHeaderMouseMoved(where, buttons, 0, m_browser);
    }
    setCursor(kCursorDefault);
    return kMouseEventHandled;
}

} // namespace Tovik
