// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CDataBrowser: a scrolling table whose rows and columns a separate source (IDataBrowser) sizes,
// draws and answers clicks for. The browser keeps no table data: every layout, drawing and hit
// test asks the source again. It adds an optional header row with draggable column widths, grid
// lines, one selected row and in-place editing of a cell through a native text edit. The row
// view lies in the scroll container; the header in a container of its own above it, following
// the horizontal scrolling only. Interface thread.

#include "gui/drawing/tovik_color.h"
#include "gui/views/scroll_view.h"
#include "gui/views/text_edit.h"
#include "gui/window/ios_text_edit.h"

#include <cstdint>

namespace Tovik {

class CDataBrowser;
class CDataBrowserHeader;
class CDataBrowserView;

// drawCell's flags for every cell of the selected row.
inline constexpr int32_t kDataBrowserCellSelected = 2;

// The source of a data browser. A source that is also a CBaseObject is held by one counted
// reference. Points given to the cell handlers are relative to the row view's top-left corner;
// those of onMouseExited and the header handlers are as the view received them.
class IDataBrowser {
public:
    virtual ~IDataBrowser() = default;

    virtual int32_t getNumRows(CDataBrowser* browser) = 0;
    virtual int32_t getNumColumns(CDataBrowser* browser) = 0;
    // A column can be resized in the header when this is true and the two widths differ.
    virtual bool getColumnDescription(int32_t /*column*/, double& /*minWidth*/, double& /*maxWidth*/,
                                      CDataBrowser* /*browser*/) {
        return false;
    }
    virtual double getColumnWidth(int32_t column, CDataBrowser* browser) = 0;
    // The source keeps a dragged width and reports it from then on.
    virtual void setColumnWidth(int32_t /*column*/, double /*width*/, CDataBrowser* /*browser*/) {}
    virtual double getRowHeight(CDataBrowser* browser) = 0;
    // The browser presets width 0 and white before every call.
    virtual bool getLineWidthAndColor(double& /*width*/, CColor& /*colour*/, CDataBrowser* /*browser*/) {
        return false;
    }
    virtual void drawHeader(CDrawContext* context, const CRect& cell, int32_t column, int32_t flags,
                            CDataBrowser* browser) = 0;
    virtual void drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t column, int32_t flags,
                          CDataBrowser* browser) = 0;
    virtual int onCellMouseDown(const CPoint& /*where*/, const int& /*buttons*/, int32_t /*row*/, int32_t /*column*/,
                                CDataBrowser* /*browser*/) {
        return kMouseEventHandledNoTracking;
    }
    virtual int onCellMouseMoved(const CPoint& /*where*/, const int& /*buttons*/, int32_t /*row*/, int32_t /*column*/,
                                 CDataBrowser* /*browser*/) {
        return kMouseEventNotHandled;
    }
    virtual int onCellMouseUp(const CPoint& /*where*/, const int& /*buttons*/, int32_t /*row*/, int32_t /*column*/,
                              CDataBrowser* /*browser*/) {
        return kMouseEventNotHandled;
    }
    virtual int onMouseExited(const CPoint& /*where*/, const int& /*buttons*/, CDataBrowser* /*browser*/) {
        return kMouseEventNotHandled;
    }
    virtual void selectionChanged(CDataBrowser* /*browser*/) {}
    // A committed cell edit whose text differs from the one it opened with.
    virtual void cellTextChanged(int32_t /*row*/, int32_t /*column*/, const char* /*text*/, CDataBrowser* /*browser*/) {
    }
    // A cell edit is about to open; the source styles the field (font, colours, alignment).
    virtual void setupTextEdit(int32_t /*row*/, int32_t /*column*/, Tovik_TextEdit* /*field*/,
                               CDataBrowser* /*browser*/) {}
    // True gives the source the first say on the header's mouse events.
    virtual bool isColumnResizable(int32_t /*column*/) { return false; }
    virtual int onHeaderMouseDown(const CPoint& /*where*/, const int& /*buttons*/, int32_t /*column*/,
                                  CDataBrowser* /*browser*/) {
        return kMouseEventNotHandled;
    }
    virtual int onHeaderMouseMoved(const CPoint& /*where*/, const int& /*buttons*/, int32_t /*column*/,
                                   CDataBrowser* /*browser*/) {
        return kMouseEventNotHandled;
    }
    virtual int onHeaderMouseUp(const CPoint& /*where*/, const int& /*buttons*/, int32_t /*column*/,
                                CDataBrowser* /*browser*/) {
        return kMouseEventNotHandled;
    }
};

// The table's geometry as the source gives it now: line width and colour, row height and pitch,
// row and column counts, and the column pitches. Read afresh for every layout, drawing and hit.
struct CDataBrowserMetrics {
    double lineWidth = 0.0;
    CColor lineColor{255, 255, 255, 255};
    double rowHeight = 0.0;
    double rowPitch = 0.0;
    int32_t rows = 0;
    int32_t columns = 0;
    bool columnLines = false;

    // With alwaysAskLines the line width is asked whatever the style (the layout does so).
    static CDataBrowserMetrics read(IDataBrowser& source, CDataBrowser* browser, int32_t style, bool alwaysAskLines);
    double columnPitch(IDataBrowser& source, CDataBrowser* browser, int32_t column) const;
    // The column whose span holds x (from the table's left), or -1 left of it or past the last.
    int32_t columnAt(IDataBrowser& source, CDataBrowser* browser, double x) const;
    // The row that holds y (from the table's top), or -1 above it or at and past the row count.
    int32_t rowAt(double y) const;
};

class CDataBrowser : public CScrollView, public ITextEditCallback {
public:
    enum Style : int32_t {
        kDrawRowLines = 0x80,
        kDrawColumnLines = 0x100,
        kDrawHeader = 0x200,
        kPressedCellKeepsMouse = 0x400,
        kHeaderSpansWidth = 0x800,
    };

    CDataBrowser(const CRect& size, CFrame* frame, IDataBrowser* source, int32_t style, double scrollbarWidth = 16.0,
                 CBitmap* background = nullptr);
    ~CDataBrowser() override;

    int notify(CBaseObject* sender, const char* message) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    void parentSizeChanged() override;
    void loseFocus() override;
    bool attached(CView* parent) override;

    virtual void recalculateLayout(bool keepSelection);
    virtual void refreshRow(int32_t row);
    virtual void markRowDirty(int32_t row);
    virtual void scrollRowIntoView(int32_t row);
    // In the scroll container's coordinates (those of the row view's rectangle).
    virtual CRect& getCellBounds(CRect& out, int32_t row, int32_t column);
    virtual int32_t getSelectedRow() const { return m_selectedRow; }
    // Kept within -1 (none) and the last row; the flag is not read.
    virtual void setSelectedRow(int32_t row, bool makeVisible = false);
    virtual void startCellEdit(int32_t row, int32_t column, const char* text);

    void setDataSource(IDataBrowser* source);
    IDataBrowser* getDataSource() const { return m_source; }
    // The cell at a point of the scroll container's space; the outputs stay as they were when
    // the point holds none.
    void getCellAt(const CPoint& where, int32_t& row, int32_t& column) const;

    CDataBrowserView* getRowView() const { return m_rowView; }
    CDataBrowserHeader* getHeaderView() const { return m_headerView; }
    CViewContainer* getHeaderContainer() const { return m_headerContainer; }
    Tovik_TextEdit* getTextField() const { return m_textField; }
    bool isEditing() const { return m_editing; }

    // The bars report to the browser so that the header follows horizontal scrolling.
    void valueChanged(CView* control) override;

    // ITextEditCallback: everything but the end of the edit and the scaling is the field's.
    CColor getBackColor() const override { return m_textField->getBackColor(); }
    CColor getFontColor() const override { return m_textField->getFontColor(); }
    double getFontSize() const override { return m_textField->getFontSize(); }
    int getHoriAlign() const override { return m_textField->getHoriAlign(); }
    const char* getText() const override { return m_textField->Tovik_TextEdit::getText(); }
    CRect getTextRect(CRect& rect) const override { return m_textField->getTextRect(rect); }
    CRect getVisibleTextRect(CRect& rect) const override { return m_textField->getVisibleTextRect(rect); }
    CPoint getTextOffset(CPoint& offset) const override { return m_textField->getTextOffset(offset); }
    void textEditFinished(bool commit) override;
    int forwardKeyDown(const CKeyCode& key) override { return m_textField->forwardKeyDown(key); }
    void scaleRect(CRect& rect) const override;

    static constexpr int32_t kRowAttribute = makeAttributeId("row ");
    static constexpr int32_t kColumnAttribute = makeAttributeId("col ");

private:
    static CBaseObject* countedOf(IDataBrowser* source);
    // Moves the views above the header down by its height and keeps them inside the browser.
    void makeRoomForHeader(double headerHeight);
    void layoutHeader(double contentWidth, double headerHeight);
    void closePlatformEdit();

    IDataBrowser* m_source = nullptr;
    CDataBrowserView* m_rowView = nullptr;
    CDataBrowserHeader* m_headerView = nullptr;
    CViewContainer* m_headerContainer = nullptr;
    int32_t m_selectedRow = -1;
    CPoint m_lastMouse;
    Tovik_TextEdit* m_textField = nullptr;
    IOSTextEdit* m_platformEdit = nullptr;
    bool m_editing = false;
};

} // namespace Tovik
