// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two views a data browser makes for itself. CDataBrowserView, the row view, is exactly as
// large as the table's content inside the browser's scroll container: it draws the cells and
// the grid lines, selects the row under a press and passes cell presses, moves and releases to
// the source. CDataBrowserHeader draws the column headings and lets the user drag a column's
// width within the limits the source gives. Neither keeps table data. Interface thread.

#include "gui/views/view.h"

#include <cstdint>

namespace Tovik {

class CDataBrowser;
class IDataBrowser;

class CDataBrowserView : public CView {
public:
    CDataBrowserView(const CRect& size, IDataBrowser* source, CDataBrowser* browser, int32_t style);
    CDataBrowserView(const CDataBrowserView& other) = default;

    void draw(CDrawContext* context) override { drawRect(context, m_size); }
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    // The whole rectangle, edges included: scrolling moves the rectangle, not the mouseable area.
    bool hitTest(const CPoint& where, const int& buttons = -1) const override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CDataBrowserView(*this); }
    const char* getClassName() const override { return "CDataBrowserView"; }

    void setSource(IDataBrowser* source) { m_source = source; }
    int32_t getPressedColumn() const { return m_pressedColumn; }

private:
    // The cell under a point of the parent's space: false when there is none.
    bool cellAt(const CPoint& where, int32_t& row, int32_t& column) const;
    bool pressedCellKeepsMouse() const;

    IDataBrowser* m_source;
    CDataBrowser* m_browser;
    int32_t m_style;
    int32_t m_pressedRow = -1;
    int32_t m_pressedColumn = -1;
};

class CDataBrowserHeader : public CView {
public:
    CDataBrowserHeader(const CRect& size, IDataBrowser* source, CDataBrowser* browser, int32_t style);

    void draw(CDrawContext* context) override { drawRect(context, m_size); }
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;

    void setSource(IDataBrowser* source) { m_source = source; }
    int32_t getPressedColumn() const { return m_pressedColumn; }

private:
    // The heading under a point, edges included; -1 for none.
    int32_t columnAt(const CPoint& where) const;
    void setCursor(int type);

    IDataBrowser* m_source;
    CDataBrowser* m_browser;
    int32_t m_style;
    CPoint m_pressPoint;
    int32_t m_pressedColumn = -1;
    double m_widthAtPress = 0.0;
};

} // namespace Tovik
