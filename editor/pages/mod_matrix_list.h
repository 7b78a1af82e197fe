// SPDX-License-Identifier: GPL-3.0-or-later
// The modulation page's table of the selected pad's matrix slots: an enable switch, the source,
// the amount as a bipolar bar with its value and the target per row, plus one empty row for a
// new slot. CModMatrixDB is the data source; every edit goes through the pad's CModHandler,
// which recompiles the matrix for the audio thread. CModPageListView is the list the page owns.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/custom_control.h"
#include "gui/views/data_browser.h"

#include <string>
#include <vector>

class CModHandler;
class IModEditGestures;

namespace Tovik {

class CDrumPadController;
class COptionMenu;

class CModMatrixDB : public IDataBrowser, public CBaseObject {
public:
    static constexpr int32_t kColumns = 4;
    static constexpr double kColumnWidths[kColumns] = {16, 84, 84, 91};
    static constexpr double kRowHeight = 16.0;
    static constexpr size_t kMaxNameLength = 17;
    static constexpr float kDragStep = 0.01f;
    enum Column : int32_t { kEnableColumn = 0, kSourceColumn = 1, kAmountColumn = 2, kTargetColumn = 3 };

    CModMatrixDB();
    ~CModMatrixDB() override;

    void setHandler(CModHandler* handler) { m_handler = handler; }
    CModHandler* getHandler() const { return m_handler; }
    int32_t getHoveredRow() const { return m_hoveredRow; }
    // The name as a cell shows it: without spaces, then without vowels, when too long.
    static std::string shortenName(const char* name);
    // The pop-up of a source or target cell, built for row; null when it offers nothing. The
    // number of entries before the hidden group's items is kept for the choice.
    COptionMenu* buildPopup(int32_t row, bool source, CFrame* frame, const CRect& where);
    // Applies a choice of the last pop-up: the entry index within the menu whose tag is group.
    void applyChoice(int32_t row, bool source, int32_t group, int32_t index);

    // IDataBrowser
    int32_t getNumRows(CDataBrowser* browser) override;
    int32_t getNumColumns(CDataBrowser*) override { return kColumns; }
    bool getColumnDescription(int32_t column, double& minWidth, double& maxWidth, CDataBrowser*) override;
    double getColumnWidth(int32_t column, CDataBrowser*) override;
    double getRowHeight(CDataBrowser*) override { return kRowHeight; }
    bool getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) override;
    void drawHeader(CDrawContext* context, const CRect& cell, int32_t column, int32_t flags,
                    CDataBrowser* browser) override;
    void drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t column, int32_t flags,
                  CDataBrowser* browser) override;
    int onCellMouseDown(const CPoint& where, const int& buttons, int32_t row, int32_t column,
                        CDataBrowser* browser) override;
    int onCellMouseMoved(const CPoint& where, const int& buttons, int32_t row, int32_t column,
                         CDataBrowser* browser) override;
    int onCellMouseUp(const CPoint& where, const int& buttons, int32_t row, int32_t column,
                      CDataBrowser* browser) override;
    int onMouseExited(const CPoint& where, const int& buttons, CDataBrowser* browser) override;
    void cellTextChanged(int32_t row, int32_t column, const char* text, CDataBrowser* browser) override;
    void setupTextEdit(int32_t row, int32_t column, Tovik_TextEdit* field, CDataBrowser* browser) override;
    bool isColumnResizable(int32_t) override { return true; }
    int onHeaderMouseDown(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;

private:
    void releaseMenus();
    // The instrument's editor, through which switching on an automation source resets that
    // parameter as the user's own gesture; null without one.
    static IModEditGestures* editGestures(CDataBrowser* browser);
    void setHovered(int32_t row, CDataBrowser* browser);

    CModHandler* m_handler = nullptr;
    COptionMenu* m_menu = nullptr;
    std::vector<COptionMenu*> m_subMenus;
    float m_startValue = 0.0f;
    CPoint m_downPoint;
    CPoint m_lastPoint;
    float m_step = kDragStep;
    int32_t m_dragButtons = 0;
    int32_t m_draggedRow = -1;
    bool m_pressed = false;
    bool m_amountDrag = false;
    int32_t m_groupEntries = 0;
    int32_t m_hoveredRow = -1;
};

class CModPageListView : public CDataBrowser,
                         public IDrumPadControllerListener,
                         public ICustomControl,
                         public Nubra::InterfaceParameterListener {
public:
    static constexpr double kScrollbarWidth = 17.0;
    // A vertical scroll bar and a header row; the pressed cell keeps the mouse, so an amount drag
    // ends its gesture wherever it is released.
    static constexpr int32_t kStyle = int32_t(CScrollView::kVerticalScrollbar) | int32_t(CDataBrowser::kDrawHeader) |
                                      int32_t(CDataBrowser::kPressedCellKeepsMouse);

    CModPageListView(const CRect& size, CFrame* frame, CDrumPadController* controller);
    ~CModPageListView() override;

    void padChanged(int pad) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CModMatrixDB* getMatrixDB() const { return m_db; }

    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    using CDataBrowser::getView;
    CView* getView() override { return this; }
    int32_t getCustomControlType() override { return kAssignableRows; }
    void drawHighlight(CDrawContext* context) override;

private:
    void listenToAmounts(bool on);

    CModMatrixDB* m_db;
    CDrumPadController* m_controller;
    bool m_redrawn = false;
};

} // namespace Tovik
