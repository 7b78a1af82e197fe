// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The list of learned MIDI controller assignments on the system page: one row per assignment
// (controller, pad, pad name, parameter) with a delete icon, a header icon that deletes all, and
// a right-click menu that imports, exports or clears the set as a ".CorvaneMCA" file.
// CMidiCCLinkDB is the table's source over the instrument's assignment list; CMidi_MCA_View the
// table itself, which the list redraws after every learn or import. Interface thread.

#include "gui/drawing/tovik_base_object.h"
#include "gui/views/data_browser.h"
#include "gui/views/scroll_view_scrollbar.h"
#include "instrument/midi_learn/midi_learn_interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

class CMidiCCAssignmentList;

namespace Tovik {

class CDrumPadController;
class COptionMenu;

class CMidiCCLinkDB : public IDataBrowser, public CBaseObject {
public:
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kDeleteColumn = 4;
    static constexpr double kRowHeight = 21.0;
    static constexpr double kColumnWidths[kColumns] = {30, 40, 100, 170, 30};
    static constexpr const char* kColumnTitles[kColumns] = {"CC", "Pad#", "Pad Name", "Parameter Name", ""};
    static constexpr int32_t kImportTag = 0x494D5054; // 'IMPT'
    static constexpr int32_t kExportTag = 0x45585054; // 'EXPT'
    static constexpr int32_t kClearTag = 0x434C4552;  // 'CLER'
    static constexpr const char* kFolderPreference = "LastMCAFolder";
    static constexpr const char* kFileTypeName = "Corvane Midi Controller Assignment";
    static constexpr const char* kExtension = "CorvaneMCA";
    static constexpr const char* kWarningTitle = "Warning";
    static constexpr const char* kDeleteRowQuestion = "Do you want to delete the selected row?";
    static constexpr const char* kDeleteAllQuestion = "This will delete all assignments. Are you sure?";

    CMidiCCLinkDB(CMidiCCAssignmentList* list, CDrumPadController* controller);
    ~CMidiCCLinkDB() override;

    // The text of a cell of columns 0 to 3 ("" for another).
    std::string cellText(int32_t row, int32_t column) const;
    int32_t getArmedRow() const { return m_armedRow; }
    int32_t getHoveredRow() const { return m_hoveredRow; }
    // The right-click menu at the frame's mouse position.
    void openMenu(CDataBrowser* browser);

    // IDataBrowser
    int32_t getNumRows(CDataBrowser* browser) override;
    int32_t getNumColumns(CDataBrowser*) override { return kColumns; }
    bool getColumnDescription(int32_t column, double& minWidth, double& maxWidth, CDataBrowser* browser) override;
    double getColumnWidth(int32_t column, CDataBrowser* browser) override;
    double getRowHeight(CDataBrowser*) override { return kRowHeight; }
    bool getLineWidthAndColor(double& width, CColor& colour, CDataBrowser* browser) override;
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
    bool isColumnResizable(int32_t) override { return true; }
    int onHeaderMouseDown(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;
    int onHeaderMouseMoved(const CPoint&, const int&, int32_t, CDataBrowser*) override { return 1; }
    int onHeaderMouseUp(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;

private:
    void refresh(CDataBrowser* browser);
    // Asks, then removes every assignment and refreshes the table.
    void askClearAll(CDataBrowser* browser);
    void importFile(CDataBrowser* browser);
    void exportFile(CDataBrowser* browser);
    // The host hears at its next idle that a save now writes other assignments.
    void noteStateEdited();

    CMidiCCAssignmentList* m_list;
    CDrumPadController* m_controller;
    int32_t m_armedRow = -1;
    int32_t m_hoveredRow = -1;
    bool m_headerArmed = false;
    COptionMenu* m_menu = nullptr;
    // Answers that arrive after the source is gone find it expired.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CMidi_MCA_View : public CDataBrowser, public IScrollViewScrollbarDrawer, public IMidiCCAssignmentView {
public:
    static constexpr int32_t kStyle = 0x304;
    static constexpr double kScrollbarWidth = 12.0;
    static constexpr float kWheelSpeed = 0.2f;

    CMidi_MCA_View(const CRect& size, CFrame* frame, CDrumPadController* controller, CMidiCCAssignmentList* list);
    ~CMidi_MCA_View() override;

    CMidiCCLinkDB* getLinkDB() const { return m_source; }

    int onMouseDown(CPoint& where, const int& buttons) override;
    const char* getClassName() const override { return "CMidi_MCA_View"; }
    // Tied to its list's registration; not copied.
    CView* newCopy() const override { return nullptr; }

    // IScrollViewScrollbarDrawer
    void paintBarBackground(CDrawContext*, const CRect&, int32_t, CScrollViewScrollbar*) override {}
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t direction,
                        CScrollViewScrollbar* bar) override;

    // IMidiCCAssignmentView
    void recalculateLayout(bool keepSelection) override { CDataBrowser::recalculateLayout(keepSelection); }
    void setDirty(bool dirty) override { CDataBrowser::setDirty(dirty); }

private:
    CMidiCCAssignmentList* m_list;
    CMidiCCLinkDB* m_source;
};

} // namespace Tovik
