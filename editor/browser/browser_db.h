// SPDX-License-Identifier: GPL-3.0-or-later
// The data source behind one of the file browser's lists: it answers the data browser's row
// questions from a content database, draws rows and the path header with the browser's list
// drawing, and turns clicks, drags, keys and context-menu choices into the library's flag
// changes, folder openings, previews and loads onto pads. Counted (the list holds it).
// Interface thread only; the three preview values are atomics because the editor hands
// them over from the preview voice's reports.
#pragma once

#include "editor/browser/browser_list_drawing.h"
#include "gui/drawing/timer_object.h"
#include "gui/drawing/tovik_base_object.h"
#include "gui/views/data_browser.h"
#include "gui/window/frame_input.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CDragNDropView;
class CDragObject;
struct FileItem;

namespace FileDB {
class CFileDB;
class CNode;
} // namespace FileDB

namespace Tovik {

class CDrumPadController;
class CFileBrowser;
class CFileBrowserFileView;
class CFileBrowser_Preview;
class COptionMenu;
class IBrowserFileLoader;

// The lists' update messages, one shared constant each: receivers compare them by identity.
extern const char* const kUpdateLibContentMessage; // "UPDATE_DB__LIB_CONTENT"
extern const char* const kUpdateFavContentMessage; // "UPDATE_DB__FAV_CONTENT"
extern const char* const kUpdateTagContentMessage; // "UPDATE_DB__TAG_CONTENT"
extern const char* const kUpdateMessage;           // "UPDATE"
extern const char* const kNotifyCollapseContent;   // "kNotifyCollapseContent"

class CBrowserDB : public IDataBrowser, public CBaseObject, public CTimerObject {
public:
    static constexpr double kRowHeight = 21.0;
    static constexpr double kColumnInset = 19.0;
    static constexpr double kDragThreshold = 6.0;
    static constexpr double kDragLabelCharWidth = 8.0;
    static constexpr int kFadePeriodMs = 25;
    static constexpr const char* kRightMouseEntry = "LOAD_SAMPLE_WITH_RIGHT_MOUSE";

    CBrowserDB(CFileBrowserFileView* list, FileDB::CFileDB* database, CDrumPadController* controller,
               CFileBrowser_Preview* preview, IBrowserFileLoader* loader);
    ~CBrowserDB() override;

    // IDataBrowser
    int32_t getNumRows(CDataBrowser* browser) override;
    int32_t getNumColumns(CDataBrowser*) override { return 1; }
    double getColumnWidth(int32_t column, CDataBrowser* browser) override;
    double getRowHeight(CDataBrowser*) override { return kRowHeight; }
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
    void selectionChanged(CDataBrowser* browser) override;
    bool isColumnResizable(int32_t) override { return true; }
    int onHeaderMouseDown(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;
    int onHeaderMouseMoved(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;
    int onHeaderMouseUp(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;

    // The fade of removed tags.
    void onTimer(int elapsedMs) override;

    // The arrow keys of the list (toolkit key codes 11 to 14); -1 for other keys.
    int onArrowKey(int32_t virt);
    // Drops the tagged list's rows whose fade ran out; true when any went.
    bool purgeFadedRows();
    bool isPurgePending() const { return m_purgePending; }
    // The file's row ('/' separators) made the selection, and the preview line tells about it; -1
    // when the database has none.
    int32_t locateFile(const std::string& path);
    // Closes every folder; the selection moves to the shown folder that held it.
    void collapseAll();

    void setDragView(CDragNDropView* view);
    void setContextMenu(COptionMenu* menu) { m_contextMenu = menu; }
    // The list is going; an answer that arrives later must not reach it.
    void detachList() {
        m_list = nullptr;
        m_contextMenu = nullptr;
    }
    void setPreviewPosition(bool playing, float position, int32_t row);

    FileDB::CFileDB* getDatabase() const { return m_database; }
    int32_t getKind() const { return m_kind; }
    int32_t getSelectedRow() const { return m_selectedRow; }
    int32_t getHoveredRow() const { return m_hoveredRow; }
    int32_t getPreviewRow() const { return m_previewRow.load(std::memory_order_relaxed); }
    bool isPreviewBarAllowed() const { return m_previewBarAllowed.load(std::memory_order_relaxed); }
    bool isDragShown() const { return m_dragShown; }
    const std::vector<BrowserPathSegment>& getPathSegments() const { return m_segments; }
    const std::vector<FileItem*>& getPendingItems() const { return m_pending; }
    const BrowserHeaderAreas& getHeaderAreas() const { return m_headerAreas; }

private:
    int onRightClick(int32_t row);
    void loadFromMenu(int32_t row);
    int onFolderClick(int32_t row);
    int onTagClick(int32_t row);
    void loadOntoLayer(int32_t row, int32_t layer);
    CDragObject* makeDrag(int32_t row) const;
    void startDrag();
    void finishDrag();
    void toggleFolder(int32_t row);
    // The selection by what it shows, for a rebuild that moves the rows: the selected row's item,
    // then the items of the folders that hold it, nearest first (items outlive the rows).
    std::vector<FileItem*> selectionAnchor() const;
    // Selects the row of the first of them still shown, or none.
    void reselect(const std::vector<FileItem*>& anchor);
    void openSegment(int32_t segment);
    bool isOwnFolderOf(const FileItem* folder, int32_t row) const;
    void popupSegments();
    int32_t segmentAt(const CPoint& where) const;
    // The cell of row made visible down to the given extent below it.
    void revealRow(int32_t row, double below);
    // The row brought to the top of the rows the list shows, margin above it, where the rows below it
    // let it come that far.
    void revealRowAtTop(int32_t row, double margin);
    void broadcast(const char* message);
    void markBrowserDirty();
    void layout();
    bool isNotice(int32_t row) const;
    int32_t dragKind(const FileItem* item) const;

    CFileBrowserFileView* m_list;
    FileDB::CFileDB* m_database;
    CDrumPadController* m_controller;
    CFileBrowser_Preview* m_preview;
    IBrowserFileLoader* m_loader;
    COptionMenu* m_contextMenu = nullptr;
    CDragNDropView* m_dragView = nullptr;
    int32_t* m_rightMouseEntry = nullptr;
    int32_t m_kind;
    int32_t m_selectedRow = -1;
    int32_t m_pressedRow = -1;
    int32_t m_hoveredRow = -1;
    CPoint m_mouseDown;
    bool m_dragArmed = false;
    bool m_dragShown = false;
    FileItem* m_draggedItem = nullptr;
    bool m_purgePending = false;
    std::vector<FileItem*> m_pending;
    std::vector<BrowserPathSegment> m_segments;
    std::vector<FileItem*> m_segmentItems;
    bool m_backHovered = false;
    bool m_clearTagsPressed = false;
    BrowserHeaderAreas m_headerAreas;
    std::atomic<int32_t> m_previewRow{-1};
    std::atomic<float> m_previewPosition{0.0f};
    std::atomic<bool> m_previewPlaying{false};
    std::atomic<bool> m_previewBarAllowed{false};
};

} // namespace Tovik
