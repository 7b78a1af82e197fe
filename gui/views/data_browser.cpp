// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/data_browser.h"

#include "gui/views/data_browser_view.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace Tovik {

// ---- CDataBrowserMetrics

CDataBrowserMetrics CDataBrowserMetrics::read(IDataBrowser& source, CDataBrowser* browser, int32_t style,
                                              bool alwaysAskLines) {
    // The line width stays 0 unless a grid-line style or alwaysAskLines has the source asked for
    // it. Even when it is asked for, it enters the row pitch only with kDrawRowLines, so layout,
    // drawing and hit tests agree on where a row starts.
    CDataBrowserMetrics m;
    const bool rowLines = (style & CDataBrowser::kDrawRowLines) != 0;
    m.columnLines = (style & CDataBrowser::kDrawColumnLines) != 0;
    if (alwaysAskLines || rowLines || m.columnLines) {
        source.getLineWidthAndColor(m.lineWidth, m.lineColor, browser);
    }
    m.rowHeight = source.getRowHeight(browser);
    m.rowPitch = rowLines ? m.rowHeight + m.lineWidth : m.rowHeight;
    // Negative counts become 0, so loops over the table simply do not run.
    m.rows = std::max<int32_t>(0, source.getNumRows(browser));
    m.columns = std::max<int32_t>(0, source.getNumColumns(browser));
    return m;
}

double CDataBrowserMetrics::columnPitch(IDataBrowser& source, CDataBrowser* browser, int32_t column) const {
    return source.getColumnWidth(column, browser) + (columnLines ? lineWidth : 0.0);
}

// Walks the columns and adds up their pitches, so a grid line belongs to the column on its left.
// With widths 50 and 30 and 1-wide lines, x = 50 gives column 0, x = 51 gives column 1 and x = 82
// gives -1.
int32_t CDataBrowserMetrics::columnAt(IDataBrowser& source, CDataBrowser* browser, double x) const {
    if (x < 0.0) {
        return -1;
    }
    double accumulated = 0.0;
    for (int32_t column = 0; column < columns; ++column) {
        accumulated += columnPitch(source, browser, column);
        if (accumulated > x) {
            return column;
        }
    }
    return -1;
}

int32_t CDataBrowserMetrics::rowAt(double y) const {
    // Written as a negated comparison so that a zero, negative or NaN pitch is turned away before
    // the division.
    if (y < 0.0 || !(rowPitch > 0.0)) {
        return -1;
    }
    const double row = std::trunc(y / rowPitch);
    // The comparison is made in double before the cast, because a far-off y could give a row too
    // large for int32_t. With a pitch of 19, y = 40 gives 2.1 and so row 2.
    return row < double(rows) ? int32_t(row) : -1;
}

// ---- CDataBrowser

CDataBrowser::CDataBrowser(const CRect& size, CFrame* frame, IDataBrowser* source, int32_t style, double scrollbarWidth,
                           CBitmap* background)
    : CScrollView(size, CRect(0, 0, 0, 0), frame, style, scrollbarWidth, background, nullptr), m_source(source) {
    setTransparency(true);
    m_rowView = new CDataBrowserView(CRect(0, 0, 0, 0), source, this, style);
    CScrollView::addView(m_rowView);
    // The browser's own counted reference, given back in the destructor or when setDataSource
    // replaces the source.
    if (CBaseObject* counted = countedOf(source)) {
        counted->addRef();
    }
    setFrame(frame);
    // This field is never added to a container. It holds the style, text and cell position of an
    // edit, while the platform edit does the typing; the destructor releases it.
    m_textField = new Tovik_TextEdit(CRect(0, 0, 0, 0), makeAttributeId("TEXT"), "", nullptr, 0, nullptr);
    m_textField->setFrame(frame);
    setWantsFocus(true);
}

// The platform edit goes first, since it was created with both this browser and m_textField and
// must not outlive either.
CDataBrowser::~CDataBrowser() {
    closePlatformEdit();
    m_textField->release();
    if (CBaseObject* counted = countedOf(m_source)) {
        counted->release();
    }
}

// IDataBrowser has no reference count of its own, so the cast finds out whether the object behind
// it is also a CBaseObject. It gives null for a null source or an uncounted one, whose lifetime is
// then left to its owner.
CBaseObject* CDataBrowser::countedOf(IDataBrowser* source) {
    return dynamic_cast<CBaseObject*>(source);
}

int CDataBrowser::notify(CBaseObject* sender, const char* message) {
    return CViewContainer::notify(sender, message);
}

int CDataBrowser::onMouseDown(CPoint& where, const int& buttons) {
    m_lastMouse = where;
    return CViewContainer::onMouseDown(where, buttons);
}

int CDataBrowser::onMouseUp(CPoint& where, const int& buttons) {
    m_lastMouse = where;
    return CViewContainer::onMouseUp(where, buttons);
}

int CDataBrowser::onMouseMoved(CPoint& where, const int& buttons) {
    m_lastMouse = where;
    return CViewContainer::onMouseMoved(where, buttons);
}

bool CDataBrowser::onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) {
    // The platform edit is placed once, when the edit opens. Swallowing the wheel keeps the cell
    // from scrolling away beneath it.
    if (m_editing) {
        return true;
    }
    return CScrollView::onWheelAxis(where, axis, distance, buttons);
}

void CDataBrowser::parentSizeChanged() {
    // Passing false drops the selection on every resize of the parent.
    recalculateLayout(false);
}

void CDataBrowser::loseFocus() {
    if (m_platformEdit != nullptr) {
        // Losing the focus cancels the edit: the typed text is thrown away and the source hears
        // nothing.
        textEditFinished(false);
    }
}

bool CDataBrowser::attached(CView* parent) {
    const bool immediately = getScrollImmediately();
    // Scrolling is made immediate just for this layout, which reads the current offset to place
    // its views; the former setting is put back straight after.
    setScrollImmediately(true);
    recalculateLayout(true);
    setScrollImmediately(immediately);
    return CViewContainer::attached(parent);
}

// Can run at every layout without pushing views further down: once a child's top is at or below
// the header height, it no longer counts as moving. The header's own container is left out, as it
// belongs in the space being cleared.
void CDataBrowser::makeRoomForHeader(double headerHeight) {
    const double height = m_size.getHeight();
    for (int32_t i = 0; i < CViewContainer::getNbViews(); ++i) {
        CView* child = CViewContainer::getView(i);
        if (child == m_headerContainer) {
            continue;
        }
        CRect r = child->getViewSize();
        const bool moves = r.top < headerHeight;
        if (moves) {
            r.top += headerHeight;
        }
        const bool cut = r.bottom >= height;
        if (cut) {
            // Brings the bottom edge just inside the browser. With a height of 200 and a bottom of
            // 216, it subtracts 16 + 1 and leaves 199.
            r.bottom -= std::trunc(r.bottom - height) + 1;
        }
        if (moves || cut) {
            child->setViewSize(r, true);
            child->setMouseableArea(r);
        }
    }
}

// The first call builds the header and its container; later calls only resize the header and put
// it back at the current horizontal offset.
void CDataBrowser::layoutHeader(double contentWidth, double headerHeight) {
    double width = (getStyle() & kHeaderSpansWidth) != 0 ? m_size.getWidth() : contentWidth;
    if ((getStyle() & kHorizontalScrollbar) != 0 && getHorizontalScrollbar() != nullptr) {
        width += getHorizontalScrollbar()->getViewSize().getWidth();
    }
    CRect header(0, 0, width, headerHeight);
    if (m_headerView != nullptr) {
        header.offset(getCurrentOffset().x, 0);
        m_headerView->setViewSize(header, true);
        m_headerView->setMouseableArea(header);
        return;
    }
    m_headerContainer = new CViewContainer(CRect(0, 0, m_size.getWidth() + 100, headerHeight), m_frame, nullptr);
    m_headerContainer->setTransparency(true);
    m_headerView = new CDataBrowserHeader(header, m_source, this, getStyle());
    m_headerView->setFrame(m_frame);
    m_headerContainer->addView(m_headerView);
    // Straight into the browser, not the scroll container, and last so that it is drawn on top.
    CViewContainer::addView(m_headerContainer, nullptr);
}

// Asks the source for its sizes, makes room for the header, resizes the scroll content and then
// places the row view. It must run after anything that changes row or column counts or sizes; with
// no source it leaves everything as it is.
void CDataBrowser::recalculateLayout(bool keepSelection) {
    if (m_source == nullptr) {
        return;
    }
    const CDataBrowserMetrics m = CDataBrowserMetrics::read(*m_source, this, getStyle(), true);
    double contentWidth = 0.0;
    for (int32_t column = 0; column < m.columns; ++column) {
        contentWidth += m_source->getColumnWidth(column, this);
    }
    // Ten rows of 18 with 1-wide row lines give 180 + 10 = 190, the same total as ten row pitches.
    double contentHeight = m.rows * m.rowHeight;
    if ((getStyle() & kDrawRowLines) != 0) {
        contentHeight += m.rows * m.lineWidth;
    }
    if (m.columnLines) {
        contentWidth += m.columns * m.lineWidth;
    }
    if ((getStyle() & kDrawHeader) != 0) {
        const double headerHeight = m.lineWidth + m.rowHeight;
        // Room is made before the header is laid out, so that the other views are already clear of
        // the strip it takes.
        makeRoomForHeader(headerHeight);
        layoutHeader(contentWidth, headerHeight);
    }
    const CRect content(0, 0, contentWidth, contentHeight - 1);
    resizeContent(content, true);
    CRect rows = content;
    // The offset is read after resizeContent, which may have changed it. Its axes have opposite
    // signs: x is added as it stands and y is negated.
    rows.offset(getCurrentOffset().x, -getCurrentOffset().y);
    m_rowView->setViewSize(rows, true);
    m_rowView->setMouseableArea(rows);
    if (isAttached()) {
        setDirty(true);
    }
    // Clears the selection directly, so the source gets no selectionChanged for it. A kept
    // selection is still dropped when its row no longer exists.
    if (!keepSelection || m_selectedRow >= m.rows) {
        m_selectedRow = -1;
    }
}

void CDataBrowser::refreshRow(int32_t row) {
    markRowDirty(row);
}

// The row number only decides whether there is anything to redraw; for a valid row the whole row
// view is marked.
void CDataBrowser::markRowDirty(int32_t row) {
    if (row < 0 || m_source == nullptr || row >= m_source->getNumRows(this)) {
        return;
    }
    m_rowView->setDirty(true);
}

void CDataBrowser::scrollRowIntoView(int32_t row) {
    if (m_source == nullptr || row < 0 || row >= m_source->getNumRows(this)) {
        return;
    }
    const CDataBrowserMetrics m = CDataBrowserMetrics::read(*m_source, this, getStyle(), false);
    const CRect& r = m_rowView->getViewSize();
    // The rectangle starts from the row view's present top, which already includes the scrolling.
    // With a top of 0 and a pitch of 19, row 3 covers 57 to 76.
    scrollRectIntoView(CRect(r.left, r.top + row * m.rowPitch, r.right, r.top + (row + 1) * m.rowPitch));
}

// A negative column gives a rectangle of zero width at the row view's left edge, with the row's
// top and bottom. The row is not checked against the count. The height includes the row line, but
// the width leaves out the column line: widths 50 and 30 with 1-wide lines put column 1 at 51 to
// 81.
CRect& CDataBrowser::getCellBounds(CRect& out, int32_t row, int32_t column) {
    out = CRect();
    if (m_source == nullptr) {
        return out;
    }
    const CDataBrowserMetrics m = CDataBrowserMetrics::read(*m_source, this, getStyle(), false);
    out.top = row * m.rowPitch;
    out.bottom = (row + 1) * m.rowPitch;
    if (column >= 0) {
        double left = 0.0;
        for (int32_t c = 0; c < column; ++c) {
            left += m.columnPitch(*m_source, this, c);
        }
        out.left = left;
        out.right = left + m_source->getColumnWidth(column, this);
    }
    const CRect& rows = m_rowView->getViewSize();
    out.offset(rows.left, rows.top);
    return out;
}

// The outputs are written only when both row and column are hit, so callers should preset them,
// for example to -1.
void CDataBrowser::getCellAt(const CPoint& where, int32_t& row, int32_t& column) const {
    if (m_rowView == nullptr || m_source == nullptr) {
        return;
    }
    const CDataBrowserMetrics m =
        CDataBrowserMetrics::read(*m_source, const_cast<CDataBrowser*>(this), getStyle(), false);
    const CRect& rows = m_rowView->getViewSize();
    const int32_t hitColumn = m.columnAt(*m_source, const_cast<CDataBrowser*>(this), where.x - rows.left);
    const int32_t hitRow = m.rowAt(where.y - rows.top);
    if (hitColumn < 0 || hitRow < 0) {
        return;
    }
    row = hitRow;
    column = hitColumn;
}

void CDataBrowser::setSelectedRow(int32_t row, bool) {
    const int32_t rows = m_source != nullptr ? m_source->getNumRows(this) : 0;
    // With 5 rows, 9 becomes 4; with no rows or no source, any value becomes -1.
    row = std::max<int32_t>(-1, std::min(row, rows - 1));
    if (row == m_selectedRow) {
        return;
    }
    m_rowView->setDirty(true);
    // Stored before the source is told, so that getSelectedRow() gives the new row inside
    // selectionChanged.
    m_selectedRow = row;
    if (m_source != nullptr) {
        m_source->selectionChanged(this);
    }
}

void CDataBrowser::setDataSource(IDataBrowser* source) {
    IDataBrowser* old = std::exchange(m_source, source);
    m_rowView->setSource(source);
    if (m_headerView != nullptr) {
        m_headerView->setSource(source);
    }
    // The new source is retained before the old one is released, so passing the current source
    // again cannot destroy it in between.
    if (CBaseObject* counted = countedOf(source)) {
        counted->addRef();
    }
    if (CBaseObject* counted = countedOf(old)) {
        counted->release();
    }
    // The old row number means nothing in the new table. If a row was selected, the new source
    // receives the selectionChanged.
    setSelectedRow(-1);
    recalculateLayout(false);
}

void CDataBrowser::closePlatformEdit() {
    // The member is cleared before the delete runs, so a call back into textEditFinished during it
    // finds no edit and returns.
    delete std::exchange(m_platformEdit, nullptr);
}

void CDataBrowser::startCellEdit(int32_t row, int32_t column, const char* text) {
    if (m_source == nullptr) {
        return;
    }
    // Over the cell where it is seen: the scroll container's place in the browser (bar on the
    // left, header, border) counts, not only the header's height.
    CRect r;
    getCellBounds(r, row, column);
    CPoint origin;
    getScrollContainer()->localToFrame(origin);
    r.offset(origin);
    m_textField->setViewSize(r, true);
    // The source styles the field after it has its place but before its text is set, so any text
    // it puts there is overwritten below.
    m_source->setupTextEdit(row, column, m_textField, this);
    // Row and column travel with the field as attributes, and textEditFinished reads them back to
    // tell the source which cell changed.
    m_textField->setAttribute(kRowAttribute, sizeof(row), &row);
    m_textField->setAttribute(kColumnAttribute, sizeof(column), &column);
    m_textField->setText(text != nullptr ? text : "");
    m_textField->refreshTextFromProperty();
    // An edit still open is dropped without a commit. This comes before the focus change, so a
    // resulting loseFocus() has no edit to finish.
    closePlatformEdit();
    if (m_frame != nullptr) {
        m_frame->setFocusView(this);
    }
    m_editing = true;
    m_platformEdit = m_frame != nullptr
                         ? m_frame->createPlatformTextEdit(static_cast<ITextEditCallback*>(this), m_textField)
                         : nullptr;
    if (m_platformEdit == nullptr) {
        m_editing = false; // no window to type into
    }
}

void CDataBrowser::textEditFinished(bool commit) {
    m_editing = false;
    if (m_platformEdit == nullptr) {
        return;
    }
    // Taken out of the member before the source is called: cellTextChanged may open another edit,
    // which must neither delete this one nor be deleted with it.
    IOSTextEdit* edit = std::exchange(m_platformEdit, nullptr);
    if (commit) {
        const char* typed = edit->getText();
        // A copy, so the text handed to the source does not depend on the edit's own buffer.
        const std::string text = typed != nullptr ? typed : "";
        // The field still holds the text the edit opened with, so committing unchanged text causes
        // no call.
        if (std::strcmp(text.c_str(), m_textField->Tovik_TextEdit::getText()) != 0) {
            int32_t row = -1;
            int32_t column = -1;
            int32_t size = 0;
            if (!m_textField->getAttribute(kRowAttribute, sizeof(row), &row, size) || size != sizeof(row)) {
                row = -1;
            }
            if (!m_textField->getAttribute(kColumnAttribute, sizeof(column), &column, size) || size != sizeof(column)) {
                column = -1;
            }
            if (m_source != nullptr) {
                m_source->cellTextChanged(row, column, text.c_str(), this);
            }
        }
    }
    delete edit;
}

void CDataBrowser::scaleRect(CRect& rect) const {
    if (m_frame != nullptr) {
        // A copy of the input, since rect is also the output and would otherwise be overwritten
        // while being read.
        const CRect in = rect;
        m_frame->scaleRect(rect, in);
    }
}

// The base class scrolls first; comparing the offsets around it shows whether anything moved. The
// header then takes the new x and keeps its top, which is why it follows horizontal scrolling
// only. A non-null control must be a CControl, as the cast is unchecked.
void CDataBrowser::valueChanged(CView* control) {
    const CPoint before = getCurrentOffset();
    CScrollView::valueChanged(control);
    const CPoint after = getCurrentOffset();
    if ((before.x == after.x && before.y == after.y) || control == nullptr ||
        static_cast<CControl*>(control)->getTag() != 0 || m_headerView == nullptr) {
        return;
    }
    CRect r = m_headerView->getViewSize();
    r.moveTo(CPoint(after.x, r.top));
    m_headerView->setViewSize(r, true);
    m_headerView->setMouseableArea(r);
    m_headerView->setDirty(true);
}

} // namespace Tovik
