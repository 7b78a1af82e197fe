// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's content browser column: four file lists over the content library's databases
// (file system, library, favourites, tagged files), the menu bar that switches between them,
// the split view that adds the tagged-files pane, and the preview panel at the foot. It shows a
// pad's file on request and forwards the preview voice's position to the list that started it.
// Beside it: the zoom selector and the (inert) mouse-over info view. Interface thread only.
#pragma once

#include "editor/main/editor_views.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/views/option_menu.h"
#include "gui/views/view_container.h"
#include "instrument/preferences/global_preferences.h"

#include <array>
#include <cstdint>
#include <string>

class CDragNDropView;

namespace FileDB {
class CFileDB;
}

namespace Tovik {

class CDrumPadController;
class CFileBrowserFileView;
class CFileBrowserMenuBar;
class CFileBrowserSplitContentView;
class CFileBrowser_Preview;
class IBrowserFileLoader;
class IBrowserPreviewHost;

class CFileBrowser : public CViewContainer, public IFileBrowserView {
public:
    struct CInfo {
        CRect size;
        CFrame* frame = nullptr;
        CDrumPadController* controller = nullptr;
        // {file system, library, favourites, tags}; none may be null.
        std::array<FileDB::CFileDB*, 4> databases{};
        IBrowserPreviewHost* previewHost = nullptr;
        IBrowserFileLoader* loader = nullptr;
        std::string cacheFolder;
        int32_t padCount = kMaxPadCount;
        // The framed panel the browser paints under its views (its own coordinates), for a column
        // that reaches past the panel the window's picture draws for it; empty for none.
        CRect panel;
    };

    explicit CFileBrowser(const CInfo& info);
    ~CFileBrowser() override;
    CFileBrowser(const CFileBrowser&) = delete;
    CFileBrowser& operator=(const CFileBrowser&) = delete;

    CFileBrowserFileView* getFirstFileView() const { return m_lists[0]; }
    CFileBrowserFileView* getFourthFileView() const { return m_lists[3]; }
    CFileBrowserFileView* getFileView(int32_t kind) const { return m_lists.at(size_t(kind)); }
    CFileBrowserMenuBar* getMenuBar() const { return m_menuBar; }
    CFileBrowserSplitContentView* getSplitView() const { return m_split; }
    CFileBrowser_Preview* getPreviewPanel() const { return m_preview; }

    void setDragView(CDragNDropView* view);
    // The list whose row is being previewed (set by a list when a click starts a preview).
    void setPreviewList(CFileBrowserFileView* list) { m_previewList = list; }
    CFileBrowserFileView* getPreviewList() const { return m_previewList; }

    // IFileBrowserView
    void setPreviewPosition(bool playing, float position, int32_t previewId) override;
    void locateFile(const char* path) override;

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const CRect& getPanel() const { return m_panel; }
    // Built over the editor's databases and controller; not copied.
    CView* newCopy() const override { return nullptr; }
    const char* getClassName() const override { return "CFileBrowser"; }

private:
    CDrumPadController* m_controller;
    std::array<CFileBrowserFileView*, 4> m_lists{};
    CFileBrowserMenuBar* m_menuBar = nullptr;
    CFileBrowserSplitContentView* m_split = nullptr;
    CFileBrowser_Preview* m_preview = nullptr;
    CFileBrowserFileView* m_previewList = nullptr;
    CRect m_panel;
};

// A view the editor places beside the browser, hidden; it keeps what it was given and draws nothing.
class CFileBrowserMouseOverInfo : public CView {
public:
    CFileBrowserMouseOverInfo(const CRect& size, CFileBrowserFileView* list) : CView(size), m_list(list) {}
    CFileBrowserMouseOverInfo(const CFileBrowserMouseOverInfo& other) = default;
    void draw(CDrawContext*) override { setDirty(false); }
    CView* newCopy() const override { return new CFileBrowserMouseOverInfo(*this); }
    const char* getClassName() const override { return "CFileBrowserMouseOverInfo"; }
    bool isTypeOf(const char* className) const override;
    CFileBrowserFileView* getList() const { return m_list; }

private:
    CFileBrowserFileView* m_list;
};

// The invisible click area in the window's corner whose menu picks the zoom the editor opens
// with next time ("GuiScale"). It draws nothing, so no caption stands beside it: a name there
// would name nothing a person sees (the system page shows the same choice with its caption).
class CScaleSelector : public COptionMenu {
public:
    static inline const CRect kWindowRect{0, 0, 20, 40};
    static constexpr const char* kGuiScaleValue = kGuiScalePreference;
    static constexpr const char* kCustomZoomValue = "Custom Zoom Level";
    static constexpr const char* kCustomZoomDefault = "80";

    CScaleSelector(const CRect& size, void* editor);
    CScaleSelector(const CScaleSelector& other) = default;

    void draw(CDrawContext*) override { setDirty(false); }
    int onMouseDown(CPoint& where, const int& buttons) override;
    CView* newCopy() const override { return new CScaleSelector(*this); }
    const char* getClassName() const override { return "CScaleSelector"; }
    bool isTypeOf(const char* className) const override;

    // The "GuiScale" text a menu choice writes ("0.50" .. "2.00", or the custom level).
    static std::string scaleTextForChoice(int32_t index);
    // The custom entry's text for the stored level ("Custom 80%").
    static std::string customEntryText();

private:
    void* m_editor;
};

} // namespace Tovik
