// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/file_browser_file_view.h"

#include "content/filedb/file_db.h"
#include "editor/browser/browser_db.h"
#include "editor/browser/browser_list_drawing.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/pages/content_import_view.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Tovik {

namespace {

// Shows one of the browser's four lists as a data browser whose rows, mouse handling and file
// search come from a CBrowserDB adapter. The constructor takes scroll offset and selection from
// the controller's settings store, and the destructor writes them back through the same pointers.
// In between, most calls are passed to the adapter, while update messages rebuild the layout. The
// list's kind picks its settings entries and the update message it follows.
constexpr const char* kScrollEntries[] = {"STORED_SETTING_OFFSET_FILESYSTEM", "STORED_SETTING_OFFSET_LIBRARY",
                                          "STORED_SETTING_OFFSET_FAVORITES", "STORED_SETTING_OFFSET_TAGGED"};
// Same order as the scroll entries, since the clamped kind indexes both tables.
constexpr const char* kSelectionEntries[] = {"STORED_SETTING_SELECTED_FILESYSTEM", "STORED_SETTING_SELECTED_LIBRARY",
                                             "STORED_SETTING_SELECTED_FAVORITES", "STORED_SETTING_SELECTED_TAGGED"};

// The update message each kind of list follows; the file-system list follows none.
const char* updateMessageOf(int32_t kind) {
    switch (kind) {
    case kListLibrary:
        return kUpdateLibContentMessage;
    case kListFavourites:
        return kUpdateFavContentMessage;
    case kListTagged:
        return kUpdateTagContentMessage;
    default:
        return nullptr;
    }
}

// A kind below the range becomes the file-system list and one above it the tagged list, so the
// name tables are not read past their ends.
int32_t clampKind(int32_t kind) {
    return std::clamp(kind, int32_t(kListFileSystem), int32_t(kListTagged));
}

// The adapter is made before the data browser that it serves, so it can be handed to it.
CBrowserDB* makeAdapter(CFileBrowserFileView* list, FileDB::CFileDB* database, CDrumPadController* controller,
                        CFileBrowser_Preview* preview, IBrowserFileLoader* loader) {
    // The rows are rebuilt before the list's first layout, which is computed from them. A list
    // without a database skips this.
    if (database != nullptr)
        database->rebuildRows();
    return new CBrowserDB(list, database, controller, preview, loader);
}

} // namespace

const char* CFileBrowserFileView::scrollEntryName(int32_t kind) {
    return kScrollEntries[clampKind(kind)];
}

const char* CFileBrowserFileView::selectionEntryName(int32_t kind) {
    return kSelectionEntries[clampKind(kind)];
}

// The base class receives the adapter, m_adapter is read back from the base, and m_kind is read
// from m_adapter; the class must therefore declare m_adapter before m_kind.
CFileBrowserFileView::CFileBrowserFileView(const CRect& size, CFrame* frame, CFileBrowser* browser,
                                           FileDB::CFileDB* database, CDrumPadController* controller,
                                           CFileBrowser_Preview* preview, IBrowserFileLoader* loader)
    : CDataBrowser(size, frame, makeAdapter(this, database, controller, preview, loader), kStyle, 16.0, nullptr),
      m_browser(browser), m_adapter(static_cast<CBrowserDB*>(getDataSource())),
      m_contextMenu(new COptionMenu(CRect(), nullptr, 0, nullptr, nullptr, 0)),
      m_kind(clampKind(m_adapter->getKind())) {
    if (CScrollViewScrollbar* bar = getVerticalScrollbar()) {
        // Makes this list the bar's drawer, which is how paintBarHandle comes to draw the thumb.
        bar->attachDrawer(this);
        bar->setWheelSpeed(kWheelSpeed);
    }
    // The data browser holds the adapter now; the list gives back the reference it was made with.
    m_adapter->release();
    m_adapter->setContextMenu(m_contextMenu);
    if (frame != nullptr)
        frame->setFocusView(this);
    if (controller != nullptr) {
        Core::CDataStore& store = controller->getRegisteredSettings();
        // Both entry pointers lead into the store itself and are written through again in the
        // destructor, so the store must outlive the list.
        m_scrollEntry = static_cast<float*>(store.getEntry(scrollEntryName(m_kind), sizeof(float), nullptr, 0));
        // Row 0 is a real row, so no selection is kept as -1, which the test for >= 0 further down
        // skips.
        const int32_t none = -1;
        m_selectionEntry = static_cast<int32_t*>(store.getEntry(selectionEntryName(m_kind), sizeof(int32_t), &none, 0));
    }
    // The layout comes before the stored offset is applied, as the scroll range depends on the
    // content's height.
    recalculateLayout(false);
    if (m_scrollEntry != nullptr && getVerticalScrollbar() != nullptr && *m_scrollEntry > 0.0f) {
        getVerticalScrollbar()->setValue(*m_scrollEntry);
        // Called by hand so that the content moves along with the bar's new value.
        valueChanged(getVerticalScrollbar());
    }
    if (m_selectionEntry != nullptr && *m_selectionEntry >= 0)
        setSelectedRow(*m_selectionEntry, false);
}

CFileBrowserFileView::~CFileBrowserFileView() {
    // Focus is given up only if this list holds it; another view's focus is left alone.
    if (getFrame() != nullptr && getFrame()->getFocusView() == this)
        getFrame()->setFocusView(nullptr);
    m_contextMenu->release();
    // Offset and selection are saved here, when the list goes away, not on each change.
    if (m_scrollEntry != nullptr && getVerticalScrollbar() != nullptr)
        *m_scrollEntry = getVerticalScrollbar()->getValue();
    if (m_selectionEntry != nullptr)
        *m_selectionEntry = getSelectedRow();
    // The adapter may outlive the list (a question still open): it must not reach back.
    m_adapter->detachList();
    // Another list may have registered with the database since, so only this list's own
    // registration is cleared.
    if (FileDB::CFileDB* database = m_adapter->getDatabase(); database != nullptr && database->getBrowserView() == this)
        database->setBrowserView(nullptr);
}

void CFileBrowserFileView::setDragView(CDragNDropView* view) {
    m_adapter->setDragView(view);
}

// Searches with forward slashes, so "C:\Kits\kick.wav" is looked up as "C:/Kits/kick.wav". The
// adapter's result counts as found from 0 up.
bool CFileBrowserFileView::locateFile(const std::string& path) {
    std::string copy = path;
    std::replace(copy.begin(), copy.end(), '\\', '/');
    return m_adapter->locateFile(copy) >= 0;
}

void CFileBrowserFileView::setPreviewPosition(bool playing, float position, int32_t row) {
    m_adapter->setPreviewPosition(playing, position, row);
}

void CFileBrowserFileView::setCapture(bool on) {
    const int32_t style = getStyle();
    // Only the one style bit changes; the others are kept.
    setStyle(on ? style | kPressedCellKeepsMouse : style & ~int32_t(kPressedCellKeepsMouse));
}

int CFileBrowserFileView::notify(CBaseObject* sender, const char* message) {
    const char* own = updateMessageOf(m_kind);
    // This compares addresses, not text, so a sender must pass the very constant that
    // updateMessageOf returns. A hidden list follows its update message too, whereas the collapse
    // and refresh messages below act only on a visible one.
    if (own != nullptr && message == own) {
        recalculateLayout(true);
        setDirty(true);
        return 0;
    }
    if (isVisible() && message == kNotifyCollapseContent) {
        m_adapter->collapseAll();
        setDirty(true);
        return 0;
    }
    if (isVisible() && message == kNotifyRefreshContent) {
        // The rows must be rebuilt before the layout is recalculated, or it would be worked out
        // from the old ones.
        if (FileDB::CFileDB* database = m_adapter->getDatabase())
            database->rebuildRows();
        recalculateLayout(true);
        setDirty(true);
        return 0;
    }
    return CDataBrowser::notify(sender, message);
}

void CFileBrowserFileView::drawRect(CDrawContext* context, const CRect& updateRect) {
    // Purged before the base class draws, so that this pass already leaves the faded rows out.
    if (m_kind == kListTagged && m_adapter->isPurgePending())
        m_adapter->purgeFadedRows();
    CDataBrowser::drawRect(context, updateRect);
    setDirty(false);
}

int CFileBrowserFileView::onMouseDown(CPoint& where, const int& buttons) {
    if (CFrame* frame = getFrame())
        frame->setFocusView(this);
    return CDataBrowser::onMouseDown(where, buttons);
}

int CFileBrowserFileView::onMouseExited(CPoint&, const int&) {
    const CPoint away(-1, -1);
    const int none = 0;
    // Reports a move to row -1 at a point outside the list, so the adapter sees the mouse over no
    // cell.
    m_adapter->onCellMouseMoved(away, none, -1, 0, this);
    return 1;
}

int CFileBrowserFileView::onKeyDown(CKeyCode& key) {
    // The window hands every key to each of its views: a shown list takes the arrows only while a
    // click in it keeps it the keyboard's view, and a click elsewhere leaves them to the host.
    CFrame* frame = getFrame();
    // -1 reports the key as not handled.
    if (!isVisible() || frame == nullptr || frame->getFocusView() != this)
        return -1;
    return m_adapter->onArrowKey(key.virt);
}

void CFileBrowserFileView::setViewSize(const CRect& rect, bool invalidate) {
    CDataBrowser::setViewSize(rect, invalidate);
    // The layout follows the base class's resize because it uses the new size; the mouse area is
    // set as well so that clicks match the new rectangle.
    recalculateLayout(true);
    setMouseableArea(rect);
}

bool CFileBrowserFileView::isTypeOf(const char* className) const {
    return std::strcmp(className, "CFileBrowserFileView") == 0 || CDataBrowser::isTypeOf(className);
}

// The drawing is the same for any bar and direction, so those two arguments are ignored.
void CFileBrowserFileView::paintBarHandle(CDrawContext* context, const CRect& rect, int32_t, CScrollViewScrollbar*) {
    drawBrowserScrollThumb(context, rect);
}

} // namespace Tovik
