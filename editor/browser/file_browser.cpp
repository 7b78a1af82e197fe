// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/file_browser.h"

#include "content/filedb/file_db.h"
#include "editor/browser/file_browser_file_view.h"
#include "editor/browser/file_browser_menu_bar.h"
#include "editor/browser/file_browser_preview.h"
#include "editor/browser/file_browser_split_view.h"
#include "editor/main/editor_palette.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/message_box.h"
#include "instrument/preferences/global_preferences.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Tovik {

namespace {

// Assembles the browser column from four file lists, a split view, a menu bar and a preview panel,
// and passes requests from outside on to the right list. A list's place in m_lists is also its
// database's place in CInfo, and the first two places serve as tab numbers when a file is located.
// Preview positions go to whichever list was last named with setPreviewList. The zoom selector
// works apart from all this: it builds its menu on each click and writes the choice to the
// registry.
constexpr int32_t kLibraryTab = 1;
constexpr int32_t kFileSystemTab = 0;
// As round as the window's own panels.
constexpr float kPanelCornerRadius = 6.0f;

// The zoom menu: the shown text and the factor it writes.
struct ZoomChoice {
    const char* text;
    double factor;
};
constexpr ZoomChoice kZoomChoices[] = {{"50%", 0.5},   {"66%", 0.66}, {"75%", 0.75}, {"100%", 1.0},
                                       {"125%", 1.25}, {"150%", 1.5}, {"200%", 2.0}};
// Seven, so menu entries 0 to 6 are the fixed factors and entry 7, one past the table, is the
// custom level.
constexpr int32_t kZoomChoiceCount = int32_t(sizeof kZoomChoices / sizeof kZoomChoices[0]);

// The stored custom level as a whole number; text that is not a number reads 0.
int32_t customZoomLevel() {
    std::string text;
    readRegistryString(preferencesKeyPath(), CScaleSelector::kCustomZoomValue, text,
                       CScaleSelector::kCustomZoomDefault);
    // strtol stops at the first character that is not a digit, so "80%" also reads 80.
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

CFileBrowser::CFileBrowser(const CInfo& info)
    : CViewContainer(info.size, info.frame, nullptr), m_controller(info.controller), m_panel(info.panel) {
    setTransparency(true);
    const double w = info.size.getWidth();
    const double h = info.size.getHeight();
    // The preview comes first because each list takes a pointer to it; the split view needs the
    // lists, and the menu bar needs both the lists and the split view.
    m_preview =
        new CFileBrowser_Preview(CRect(10, h - 22, w - 11, h - 9), info.previewHost, info.cacheFolder, info.padCount);
    for (size_t kind = 0; kind < m_lists.size(); ++kind) {
        // The fourth list is as tall as the others, 771, but starts 3 lower.
        const CRect size = kind == 3 ? CRect(0, 3, 301, 774) : CRect(0, 0, 301, 771);
        m_lists[kind] = new CFileBrowserFileView(size, info.frame, this, info.databases[kind], m_controller, m_preview,
                                                 info.loader);
        if (info.databases[kind] != nullptr)
            info.databases[kind]->setBrowserView(m_lists[kind]);
    }
    // The first three lists go in as one array and the tagged list separately. They are handed to
    // the split view, not added to this container.
    CView* panes[3] = {m_lists[0], m_lists[1], m_lists[2]};
    m_split = new CFileBrowserSplitContentView(CRect(8, 34, w - 9, h - 24), panes, 3, m_lists[3]);
    addView(m_split);
    m_menuBar = new CFileBrowserMenuBar(CRect(0, 0, w, 29), m_controller, m_lists[0], m_lists[1], m_lists[2],
                                        m_lists[3], m_split);
    addView(m_menuBar);
    addView(m_preview);
}

CFileBrowser::~CFileBrowser() = default;

bool CFileBrowser::isTypeOf(const char* className) const {
    return std::strcmp(className, "CFileBrowser") == 0 || CViewContainer::isTypeOf(className);
}

void CFileBrowser::setDragView(CDragNDropView* view) {
    for (CFileBrowserFileView* list : m_lists)
        list->setDragView(view);
}

// Positions are dropped until a list has been named. The list takes previewId as the row that is
// playing.
void CFileBrowser::setPreviewPosition(bool playing, float position, int32_t previewId) {
    if (m_previewList != nullptr)
        m_previewList->setPreviewPosition(playing, position, previewId);
}

// The library is searched before the file system, so a file found in both opens in the library.
// The tab changes only after a list has found the file, and the favourites and tagged lists are
// not asked.
void CFileBrowser::locateFile(const char* path) {
    if (path == nullptr)
        return;
    if (m_lists[kLibraryTab]->locateFile(path)) {
        m_menuBar->setCurrentTab(kLibraryTab);
        return;
    }
    if (m_lists[kFileSystemTab]->locateFile(path)) {
        m_menuBar->setCurrentTab(kFileSystemTab);
        return;
    }
    std::string shown = path;
    Core::normalizePath(shown);
    // Done before the check for a trailing separator, which then has to look for '/' alone. A path
    // that is just "/" keeps it.
    std::replace(shown.begin(), shown.end(), '\\', '/');
    // Normalising ends a path with a separator, which a file's name does not have; the path is
    // shown without it, and never read as a format.
    if (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    // The box is asynchronous and its answer changes nothing, hence the empty callback.
    messageBoxWithButtonsAsync(kButtonBoxWarning, "OK", "Could not locate file!",
                               "I was no able to locate the sample (" + shown + ")", [](int) {});
}

void CFileBrowser::drawRect(CDrawContext* context, const CRect& updateRect) {
    CViewContainer::drawRect(context, updateRect);
    setDirty(false);
}

void CFileBrowser::drawBackgroundRect(CDrawContext* context, const CRect&) {
    if (m_panel.isEmpty() || context == nullptr)
        return;
    // Half a pixel in, so the one-pixel edge lies on whole pixels as the window's own do.
    const CRect edge(m_panel.left + 0.5, m_panel.top + 0.5, m_panel.right - 0.5, m_panel.bottom - 0.5);
    context->setFillColor(EditorPalette::kUpperPanel);
    context->setFrameColor(EditorPalette::kPanelEdge);
    context->setLineWidth(1.0);
    context->drawRoundRect(edge, kPanelCornerRadius, CDrawContext::kDrawFilledAndStroked);
}

// Every child is told, whether or not the mouse was over it, so that a list can drop its hover
// state.
int CFileBrowser::onMouseExited(CPoint& where, const int& buttons) {
    for (int32_t i = 0; i < getNbViews(); ++i)
        getView(i)->onMouseExited(where, buttons);
    return 1;
}

bool CFileBrowserMouseOverInfo::isTypeOf(const char* className) const {
    return std::strcmp(className, "CFileBrowserMouseOverInfo") == 0 || CView::isTypeOf(className);
}

CScaleSelector::CScaleSelector(const CRect& size, void* editor) : COptionMenu(size, nullptr, 0), m_editor(editor) {}

bool CScaleSelector::isTypeOf(const char* className) const {
    return std::strcmp(className, "CScaleSelector") == 0 || COptionMenu::isTypeOf(className);
}

std::string CScaleSelector::customEntryText() {
    return "Custom " + std::to_string(customZoomLevel()) + "%";
}

std::string CScaleSelector::scaleTextForChoice(int32_t index) {
    if (index >= 0 && index < kZoomChoiceCount)
        return guiScaleText(kZoomChoices[index].factor);
    // Any index outside the table, negative ones included, takes the custom level: a stored 80
    // becomes a factor of 0.8, while index 3 gives 1.0 above.
    return guiScaleText(customZoomLevel() * 0.01);
}

int CScaleSelector::onMouseDown(CPoint&, const int&) {
    // Filled anew on each click, so entries do not pile up and the custom entry shows the level
    // stored now.
    removeAllItems();
    for (const ZoomChoice& choice : kZoomChoices)
        addEntry(choice.text);
    addEntry(customEntryText().c_str());
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    showPopup([this](bool picked) {
        // Stays -1 when the menu is dismissed, and then nothing is written.
        int32_t chosen = -1;
        if (picked)
            getLastResult(chosen);
        // The upper bound is inclusive to let the custom entry, index 7, through.
        if (chosen >= 0 && chosen <= kZoomChoiceCount)
            writeRegistryString(preferencesKeyPath(), kGuiScaleValue, scaleTextForChoice(chosen).c_str());
    });
    return kMouseEventHandled;
}

} // namespace Tovik
