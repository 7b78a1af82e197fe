// SPDX-License-Identifier: GPL-3.0-or-later
// One of the file browser's four lists (file system, library, favourites, tagged files): a data
// browser over a CBrowserDB adapter that shows its content database as an indented tree under a
// path header. It keeps its scroll position and selection in the controller's editor-state store,
// so a reopened editor shows it where it was, and follows the update messages of its own kind so
// that every list of a kind shows a change made in another. Interface thread only.
#pragma once

#include "content/filedb/file_db.h"
#include "gui/views/data_browser.h"
#include "gui/views/scroll_view_scrollbar.h"

#include <cstdint>
#include <string>

class CDragNDropView;

namespace Tovik {

class CBrowserDB;
class CDrumPadController;
class CFileBrowser;
class CFileBrowser_Preview;
class COptionMenu;
class IBrowserFileLoader;

class CFileBrowserFileView : public CDataBrowser,
                             public CTimerObject,
                             public IScrollViewScrollbarDrawer,
                             public FileDB::IBrowserView {
public:
    static constexpr int32_t kStyle = 0xA14;
    static constexpr float kWheelSpeed = 0.4f;

    // The browser may be null (a list on its own); the databases, controller, preview panel and
    // loader outlive the list.
    CFileBrowserFileView(const CRect& size, CFrame* frame, CFileBrowser* browser, FileDB::CFileDB* database,
                         CDrumPadController* controller, CFileBrowser_Preview* preview, IBrowserFileLoader* loader);
    ~CFileBrowserFileView() override;
    CFileBrowserFileView(const CFileBrowserFileView&) = delete;
    CFileBrowserFileView& operator=(const CFileBrowserFileView&) = delete;

    void setDragView(CDragNDropView* view);
    // Selects and shows the row of a file path; false (nothing changed) when it is not found.
    bool locateFile(const std::string& path);
    void setPreviewPosition(bool playing, float position, int32_t row);

    int notify(CBaseObject* sender, const char* message) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseEntered(CPoint&, const int&) override { return 1; }
    int onMouseExited(CPoint& where, const int& buttons) override;
    int onKeyDown(CKeyCode& key) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    // A new size of the split view keeps the selected row.
    void parentSizeChanged() override { recalculateLayout(true); }
    bool isTypeOf(const char* className) const override;
    // Lists are tied to their database and editor; a copy is not meaningful.
    CView* newCopy() const override { return nullptr; }
    const char* getClassName() const override { return "CFileBrowserFileView"; }

    void paintBarBackground(CDrawContext*, const CRect&, int32_t, CScrollViewScrollbar*) override {}
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t direction,
                        CScrollViewScrollbar* bar) override;

    CBrowserDB* getAdapter() const { return m_adapter; }
    CFileBrowser* getBrowser() const { return m_browser; }
    int32_t getKind() const { return m_kind; }
    COptionMenu* getContextMenu() const { return m_contextMenu; }
    // The data browser's capture of the pressed cell while a drag runs.
    void setCapture(bool on);

    // The editor-state entries of a kind (0 file system .. 3 tagged).
    static const char* scrollEntryName(int32_t kind);
    static const char* selectionEntryName(int32_t kind);

private:
    CFileBrowser* m_browser;
    CBrowserDB* m_adapter;
    COptionMenu* m_contextMenu;
    int32_t m_kind;
    float* m_scrollEntry = nullptr;
    int32_t* m_selectionEntry = nullptr;
};

} // namespace Tovik
