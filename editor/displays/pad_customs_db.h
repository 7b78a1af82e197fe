// SPDX-License-Identifier: GPL-3.0-or-later
// CPadCustomsDB: a pad's list of user-chosen controls, the data source of the pad's customs
// container. Each row is one parameter shown with a knob, a label and its value; in edit mode
// (while the customisation overlay is on) rows are renamed, removed and reordered. The drum-pad
// controller owns two per pad: the user's list, saved with the editor state, and the list of the
// hosted sibling instrument's parameters, never saved. Interface thread, except a state read,
// which may come on the thread the host restores state on: every change of the row sequence takes
// the lock that drawing a cell holds.
#pragma once

#include "editor/main/drum_pad_views.h"
#include "framework/core/locks.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/data_browser.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tovik {

class CDrumPadController;
class Tovik_AnimKnob;

class CPadCustomsDB : public IDataBrowser, public Nubra::InterfaceParameterListener, public IPadCustomsList {
public:
    static constexpr std::size_t kLabelSize = 64;
    static constexpr double kRowHeight = 28.0;
    static constexpr double kColumnWidth = 147.0;
    static constexpr double kSlimColumnWidth = 90.0;
    // The knob of a row, and the square of the delete button in edit mode.
    static constexpr double kKnobSize = 21.0;
    static constexpr double kDeleteSquare = 26.0;
    // A reorder drag starts beyond this vertical distance, left of the column's last kDragMargin.
    static constexpr double kDragThreshold = 5.0;
    static constexpr double kDragMargin = 13.0;
    // A drop in a row's upper part inserts before that row.
    static constexpr double kInsertZone = 9.0;
    static constexpr int32_t kKnobTag = 110;
    static constexpr int32_t kKnobFrames = 128;
    static constexpr const char* kKnobBitmap = "pages/common/DialFilmstrip.png";
    static constexpr const char* kRowBitmap = "pads/CustomBackground.png";
    static constexpr const char* kSlimRowBitmap = "pads/CustomBackground_slim.png";
    static constexpr const char* kDeleteBitmap = "pads/DeleteIcon.png";
    // Stored keys of the pad's "CUSTOM_CONTROLS_PAD%i" group.
    static constexpr const char* kRowCountKey = "NUM_ROWS";
    static constexpr const char* kIdKey = "CNTRL %i";
    static constexpr const char* kLabelKey = "CNTRL_LABLE_%i";

    class CRowInfo {
    public:
        // Keeps the label equal to the name of the pad's GUI-modifier property it watches.
        class CMiniListener : public Nubra::InterfaceParameterListener {
        public:
            CMiniListener(CRowInfo& row, Nubra::ParameterProperty* modifier);
            ~CMiniListener() override;
            CMiniListener(const CMiniListener&) = delete;
            CMiniListener& operator=(const CMiniListener&) = delete;
            void parameterChanged(Nubra::ParameterProperty* property) override;
            Nubra::ParameterProperty* getModifier() const { return m_modifier; }

        private:
            CRowInfo& m_row;
            Nubra::ParameterProperty* m_modifier;
        };

        CRowInfo() = default;
        ~CRowInfo();
        CRowInfo(const CRowInfo&) = delete;
        CRowInfo& operator=(const CRowInfo&) = delete;
        void setLabel(const char* text);

        Nubra::ParameterProperty* property = nullptr;
        Tovik_AnimKnob* knob = nullptr;
        std::unique_ptr<CMiniListener> nameListener;
        char label[kLabelSize] = {};
    };

    CPadCustomsDB(int32_t pad, CDrumPadController* controller);
    ~CPadCustomsDB() override;
    CPadCustomsDB(const CPadCustomsDB&) = delete;
    CPadCustomsDB& operator=(const CPadCustomsDB&) = delete;

    // IPadCustomsList
    void clear() override;
    void writeState(CSettingsGroupStore& group) override;
    void readState(CSettingsGroupStore& group) override;

    // With a reference the list holds the view (and redraws it on parameter changes); without
    // one it only remembers it. Either way a view held before is given back.
    void setListView(CDataBrowser* view, bool withReference);
    CDataBrowser* getListView() const { return m_view; }
    // A row for the property at the end; the view (when given) lays itself out again.
    void appendRow(Nubra::ParameterProperty* property, CDataBrowser* view);
    // Removes the first row of that property; false when none has it.
    bool removeRowOf(Nubra::ParameterProperty* property);

    void setEditMode(bool on);
    bool isEditMode() const { return m_editMode; }
    void setSlimMode(bool on) { m_slim = on; }
    bool isSlimMode() const { return m_slim; }
    // While set, a drawn cell shows its knob only (the customisation overlay's highlight).
    void setDrawingForOverlay(bool on) { m_drawingForOverlay = on; }

    int32_t getPadIndex() const { return m_pad; }
    int32_t getRowCount() const { return int32_t(m_rows.size()); }
    // Null outside the list.
    const CRowInfo* getRow(int32_t row) const;
    Nubra::ParameterProperty* getRowProperty(int32_t row) const;
    int32_t getHoveredRow() const { return m_hoveredRow; }
    bool isReorderDragActive() const { return m_dragActive; }

    // IDataBrowser
    int32_t getNumRows(CDataBrowser*) override { return getRowCount(); }
    int32_t getNumColumns(CDataBrowser*) override { return 1; }
    double getColumnWidth(int32_t, CDataBrowser*) override { return m_slim ? kSlimColumnWidth : kColumnWidth; }
    double getRowHeight(CDataBrowser*) override { return kRowHeight; }
    bool getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) override;
    void drawHeader(CDrawContext*, const CRect&, int32_t, int32_t, CDataBrowser*) override {}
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

    // Nubra::ParameterChangeListener
    void parameterChanged(Nubra::ParameterProperty* property) override;

private:
    std::unique_ptr<CRowInfo> makeRow(Nubra::ParameterProperty* property);
    // Row removal: unregisters from the property and frees the row's knob and listener.
    void releaseRow(std::unique_ptr<CRowInfo>& row);
    void removeAllRows();
    void removeRow(int32_t row);
    // The knob's square in the cell-mouse coordinates.
    CRect knobArea(int32_t row) const;
    // The row a point of the row area lies in: negative above the first, past the end below.
    static int32_t rowAtPoint(const CPoint& where);
    void endDrag();
    void reorder(int32_t from, int32_t to, bool insertBefore);
    // The rows are saved with the pad: a person's change to them tells the host (no undo step).
    void noteStateEdited();
    void setHovered(int32_t row, CDataBrowser* browser);
    static void refresh(CDataBrowser* browser);

    int32_t m_pad;
    CDrumPadController* m_controller;
    CDataBrowser* m_view = nullptr;
    bool m_viewReferenced = false;
    std::vector<std::unique_ptr<CRowInfo>> m_rows;
    LockHandle m_lock = nullptr;
    bool m_editMode = false;
    bool m_slim = false;
    bool m_drawingForOverlay = false;
    bool m_dragActive = false;
    bool m_dragArmed = false;
    bool m_insertBefore = false;
    int32_t m_hoveredRow = -1;
    int32_t m_dragRow = -1;
    CPoint m_pressPoint;
    CPoint m_dragPoint;
    Tovik_AnimKnob* m_capturedKnob = nullptr;
};

} // namespace Tovik
