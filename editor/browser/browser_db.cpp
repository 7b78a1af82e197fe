// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/browser_db.h"

#include "content/filedb/file_db.h"
#include "content/filedb/file_item.h"
#include "content/filedb/tag_file_db.h"
#include "editor/browser/browser_file_loader.h"
#include "editor/browser/drag_n_drop_view.h"
#include "editor/browser/drag_object.h"
#include "editor/browser/file_browser.h"
#include "editor/browser/file_browser_file_view.h"
#include "editor/browser/file_browser_preview.h"
#include "editor/main/drum_pad_controller.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "instrument/preferences/global_preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tovik {

// Feeds one list of the file browser: it takes rows from a file database, draws them with a path
// header, and turns clicks, drags and keys into previews, loads, tags and folder changes. Row
// numbers last only until the rows are rebuilt, so anything that must outlive a rebuild is held as
// a FileItem pointer and looked up again. After a rebuild the layout is recalculated before
// selecting or scrolling. Changes to library, favourites and tags are announced by message, and
// rows that have faded out are taken away in a separate purge step, not while drawing.
const char* const kUpdateLibContentMessage = "UPDATE_DB__LIB_CONTENT";
const char* const kUpdateFavContentMessage = "UPDATE_DB__FAV_CONTENT";
const char* const kUpdateTagContentMessage = "UPDATE_DB__TAG_CONTENT";
const char* const kUpdateMessage = "UPDATE";
const char* const kNotifyCollapseContent = "kNotifyCollapseContent";

namespace {

// onArrowKey tests for an arrow key with a single range check, so these four values must stay
// contiguous, with left the lowest and down the highest.
constexpr int32_t kKeyLeft = 11;
constexpr int32_t kKeyUp = 12;
constexpr int32_t kKeyRight = 13;
constexpr int32_t kKeyDown = 14;
// Extra height below a revealed folder, so it ends up at the top of the list.
constexpr double kFolderRevealMargin = 8.0;
constexpr double kSegmentRevealMargin = 5.0;

// The position of an entry is also the layer it loads onto, because the menu result is passed on
// as the layer number. A null second entry means the file type has one choice.
struct MenuEntries {
    const char* extension;
    const char* entries[2];
};
// The extensions are compared with the end of the path and the first match wins. "kick.aiff" does
// not match ".aif", since its last four characters are "aiff", so the order of the rows does not
// matter.
constexpr MenuEntries kFileMenus[] = {
    {".wav", {"Load to Sample A", "Load to Sample B"}},
    {".aif", {"Load to Sample A", "Load to Sample B"}},
    {".aiff", {"Load to Sample A", "Load to Sample B"}},
    {".aifc", {"Load to Sample A", "Load to Sample B"}},
    {".padPreset", {"Load Preset", nullptr}},
    {".CorvaneBank", {"Load Bank", nullptr}},
};

// A hit box of a cell, as the rows draw it: edges floored, then moved half a pixel inwards.
CRect hitBox(double left, double top, double right, double bottom) {
    // For left 178 and right 193 the box runs from 178.5 to 192.5. Coordinates are floored first,
    // so fractional cell edges give the same box as the whole pixel below them.
    return CRect(std::floor(left) + 0.5, std::floor(top) + 0.5, std::floor(right) - 0.5, std::floor(bottom) - 0.5);
}

// All four edges count as inside.
bool inside(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool endsWithNoCase(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    // Must come before the comparison: with a text shorter than the suffix, the iterator computed
    // below would point before the start of the string.
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), text.end() - std::ptrdiff_t(tail.size()), [](char a, char b) {
        // The casts matter for non-ASCII names: std::tolower is undefined for negative values,
        // which a plain char may hold.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

CBrowserDB::CBrowserDB(CFileBrowserFileView* list, FileDB::CFileDB* database, CDrumPadController* controller,
                       CFileBrowser_Preview* preview, IBrowserFileLoader* loader)
    : m_list(list), m_database(database), m_controller(controller), m_preview(preview), m_loader(loader) {
    const int32_t kind = database != nullptr ? database->getKind() : kListFileSystem;
    // Kinds above 4 are all treated as the tagged list, so the later comparisons with m_kind need
    // no further cases. Without a database the kind is that of the file system list.
    m_kind = kind > 4 ? kListTagged : kind;
    if (m_controller != nullptr) {
        const int32_t initial = 1;
        m_rightMouseEntry = static_cast<int32_t*>(
            m_controller->getRegisteredSettings().getEntry(kRightMouseEntry, sizeof(int32_t), &initial, 3));
        if (m_rightMouseEntry != nullptr)
            *m_rightMouseEntry = 0;
    }
}

// Gives back the reference taken in setDragView and stops the fade timer, which was started with
// this object as its target and must not tick after it is gone.
CBrowserDB::~CBrowserDB() {
    if (m_dragView != nullptr)
        m_dragView->release();
    stopTimer(this);
}

void CBrowserDB::setDragView(CDragNDropView* view) {
    // The new view is referenced before the old one is released, so setting the same view again
    // cannot drop its last reference in between. Null simply clears the view.
    if (view != nullptr)
        view->remember();
    if (m_dragView != nullptr)
        m_dragView->release();
    m_dragView = view;
}

int32_t CBrowserDB::getNumRows(CDataBrowser*) {
    return m_database != nullptr ? m_database->getRowCount() : 0;
}

double CBrowserDB::getColumnWidth(int32_t, CDataBrowser* browser) {
    // The hit boxes in onCellMouseDown are measured from this width, so a change here also moves
    // the folder and tag buttons' clickable areas.
    return browser != nullptr ? browser->getViewSize().getWidth() - kColumnInset : 0.0;
}

void CBrowserDB::setPreviewPosition(bool playing, float position, int32_t row) {
    // Compare with the old row before it is overwritten below. toggleFolder switches the bar off;
    // updates for the same row then leave it off. Once playback stops, -1 is stored, so a later
    // start on row 7 differs from -1 and allows the bar again.
    if (row != m_previewRow.load(std::memory_order_relaxed))
        m_previewBarAllowed.store(true, std::memory_order_relaxed);
    // Relaxed atomics make each value whole by itself but give no order among them: a redraw may
    // briefly combine a new position with an old row. Nothing here may rely on the values
    // belonging together.
    m_previewPlaying.store(playing, std::memory_order_relaxed);
    m_previewPosition.store(position, std::memory_order_relaxed);
    m_previewRow.store(playing ? row : -1, std::memory_order_relaxed);
    if (m_list != nullptr)
        m_list->setDirty(true);
}

// -- drawing ----------------------------------------------------------------------------------

void CBrowserDB::drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t, int32_t,
                          CDataBrowser* browser) {
    // The row may be out of date if the database has shrunk since the last layout, so it is
    // checked against the current count.
    if (m_database == nullptr || row < 0 || row >= m_database->getRowCount())
        return;
    BrowserRowLook look;
    look.listKind = m_kind;
    look.row = row;
    const bool folder = m_database->getRowType(row) == FileDB::CFileDB::kRowNode;
    look.rowType = folder ? kBrowserRowFolder : kBrowserRowFile;
    look.depth = m_database->getRowDepth(row);
    look.name = m_database->getRowName(row);
    if (const FileItem* item = m_database->getRowItem(row)) {
        look.itemFlags = item->flags;
        look.fadeCountdown = item->highlightTime;
    }
    if (folder) {
        if (FileDB::CNode* node = m_database->getRowNode(row))
            look.nodeIndex = node->getContentMode();
    }
    const FileDB::NodeColour colour = m_database->getRowColour(row);
    look.rowColour = CColor{colour.red, colour.green, colour.blue, colour.alpha};
    // The browser's own selection wins; m_selectedRow is the copy kept by selectionChanged for
    // calls that pass no browser.
    look.selected = row == (browser != nullptr ? browser->getSelectedRow() : m_selectedRow);
    look.hovered = row == m_hoveredRow;
    look.inLibrary = m_database->isRowInLibrary(row);
    look.favourite = m_database->isRowFavourite(row);
    look.previewRow = row == m_previewRow.load(std::memory_order_relaxed);
    look.previewPlaying = m_previewPlaying.load(std::memory_order_relaxed);
    look.previewBarAllowed = m_previewBarAllowed.load(std::memory_order_relaxed);
    look.previewPosition = m_previewPosition.load(std::memory_order_relaxed);
    // Drawing just raises the flag. The rows are rebuilt later in purgeFadedRows, so row numbers
    // stay valid for the rest of the cells being painted.
    if (drawBrowserRow(context, cell, look))
        m_purgePending = true;
}

void CBrowserDB::drawHeader(CDrawContext* context, const CRect& cell, int32_t, int32_t, CDataBrowser*) {
    BrowserHeaderLook look;
    look.listKind = m_kind;
    look.segments = &m_segments;
    look.backHovered = m_backHovered;
    look.clearTagsPressed = m_clearTagsPressed;
    // The areas returned by the drawing are kept for the header mouse handlers, so clicks are
    // tested against what was last painted.
    m_headerAreas = drawBrowserHeader(context, cell, look);
}

// -- selection and path -----------------------------------------------------------------------

void CBrowserDB::selectionChanged(CDataBrowser* browser) {
    const int32_t row = browser != nullptr ? browser->getSelectedRow() : -1;
    m_selectedRow = row;
    // The header names the selected row's folders, and none while no row is selected.
    m_segments.clear();
    // m_segments and m_segmentItems run in parallel: index i in one is the same folder as index i
    // in the other. Clear and fill them together.
    m_segmentItems.clear();
    if (m_database == nullptr || row < 0 || row >= m_database->getRowCount()) {
        markBrowserDirty();
        return;
    }
    std::vector<FileDB::CNode*> ancestors;
    m_database->getRowAncestors(row, ancestors);
    // The ancestors come nearest first and are walked backwards, so the header reads from the
    // outermost folder inwards. For a file in B inside A, the list {B, A} gives the path A, B.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        BrowserPathSegment segment;
        segment.name = (*it)->getShownName();
        m_segments.push_back(segment);
        m_segmentItems.push_back((*it)->getItem());
    }
    // Measuring needs a draw context, which exists only through a frame. The context is created
    // here and has to be released here.
    if (CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr) {
        if (CDrawContext* context = frame->createDrawContext()) {
            measureBrowserPath(context, m_segments);
            context->release();
        }
    }
    markBrowserDirty();
}

// -- clicks -----------------------------------------------------------------------------------

bool CBrowserDB::isNotice(int32_t row) const {
    // Reads m_database without a check, so callers must have made sure that it is set.
    const FileItem* item = m_database->getRowItem(row);
    return item != nullptr && (item->flags & ITEM_NOTICE) != 0;
}

int CBrowserDB::onCellMouseDown(const CPoint& where, const int& buttons, int32_t row, int32_t, CDataBrowser* browser) {
    if (m_database == nullptr || row < 0 || row >= m_database->getRowCount())
        return kMouseEventHandledNoTracking;
    // The right button is handled before the press state is reset and has to be the sole button
    // down, while the left button is tested as a bit and may come with others.
    if (buttons == kRButton)
        return onRightClick(row);
    // Cleared first, so a press on a folder or tag button, which returns early below, leaves no
    // pressed row behind. The release then neither toggles the folder nor starts a drag.
    m_pressedRow = -1;
    m_dragArmed = false;
    // The cell is rebuilt from the row number, so the point must be in list coordinates, where row
    // 0 starts at y = 0.
    const CRect cell(0, row * kRowHeight, getColumnWidth(0, browser), (row + 1) * kRowHeight);
    const bool folder = m_database->getRowType(row) == FileDB::CFileDB::kRowNode;
    // The folder button sits at the right end of the row: with a right edge of 200 it takes x from
    // 178.5 to 192.5. A press elsewhere on the folder goes on to select it.
    if (folder && (buttons & kLButton) != 0 &&
        inside(hitBox(cell.right - 22, cell.top + 2, cell.right - 7, cell.bottom - 2), where))
        return onFolderClick(row);
    if (!folder && (buttons & kLButton) != 0 &&
        inside(hitBox(cell.right - 32, cell.top + 2, cell.right - 2, cell.top + 18), where))
        return onTagClick(row);
    // Files are previewed on the press and can be dragged. A folder is not armed for dragging; it
    // opens or closes on release, in onCellMouseUp.
    if (!folder && (buttons & kLButton) != 0) {
        if (m_preview != nullptr)
            m_preview->previewItem(m_database->getRowItem(row), row);
        if (CFileBrowser* owner = m_list != nullptr ? m_list->getBrowser() : nullptr)
            owner->setPreviewList(m_list);
        m_dragArmed = true;
    }
    // The press point is the origin from which onCellMouseMoved measures whether the pointer has
    // gone far enough to start a drag.
    m_mouseDown = where;
    m_pressedRow = row;
    if (browser != nullptr)
        browser->setSelectedRow(row, false);
    return kMouseEventHandled;
}

int CBrowserDB::onRightClick(int32_t row) {
    // Both the menu and the list are needed from here on, even for the direct load that opens no
    // menu.
    if (m_contextMenu == nullptr || m_list == nullptr)
        return kMouseEventHandledNoTracking;
    CFrame* frame = m_list->getFrame();
    m_contextMenu->setFrame(frame);
    m_contextMenu->removeAllItems();
    if (frame != nullptr) {
        CPoint at;
        frame->getCurrentMouseLocation(at);
        m_contextMenu->setViewSize(CRect(at.x, at.y, at.x, at.y), false);
        // The press has just selected this row: it shows selected before a menu holds the window,
        // as the row the menu acts on.
        frame->drawPending();
    }
    const bool folder = m_database->getRowType(row) == FileDB::CFileDB::kRowNode;
    if (!folder) {
        // The click selected the file: the line under the lists tells about it, not the last one.
        if (m_preview != nullptr)
            m_preview->describeItem(m_database->getRowItem(row));
        // In this style a right click loads at once: the preview is stopped and the file goes to
        // the current pad's current layer, without a menu.
        if (getLibMouseStyle() == kLibMouseStyleLoad) {
            loadFromMenu(row);
            loadOntoLayer(row, -1);
            return kMouseEventHandledNoTracking;
        }
        const FileItem* item = m_database->getRowItem(row);
        const std::string path = item != nullptr ? item->path : std::string();
        for (const MenuEntries& menu : kFileMenus) {
            if (!endsWithNoCase(path, menu.extension))
                continue;
            for (const char* entry : menu.entries)
                if (entry != nullptr)
                    m_contextMenu->addEntry(entry);
            break;
        }
        // The host's loop runs on while the menu is open; the choice comes when it closes.
        // The row is found again by its item: the rows may have been listed anew meanwhile.
        FileItem* shownItem = m_database->getRowItem(row);
        m_contextMenu->showPopup([this, shownItem](bool picked) {
            const int32_t at = m_database != nullptr ? m_database->findRowOfItem(shownItem) : -1;
            if (!picked || at < 0)
                return;
            // The entry number doubles as the layer: "Load to Sample B" is entry 1 and loads onto
            // layer 1. A negative value would mean the current layer, as in loadOntoLayer.
            int32_t chosen = -1;
            m_contextMenu->getLastResult(chosen);
            loadFromMenu(at);
            if (chosen < 2)
                loadOntoLayer(at, chosen);
        });
        return kMouseEventHandledNoTracking;
    }
    if (m_kind == kListFileSystem)
        return kMouseEventHandledNoTracking;
    const bool library = m_kind == kListLibrary;
    // Read when the menu opens and captured by the callback, so the action agrees with the entry's
    // enabled state as the user saw it, even if the row has moved since.
    const bool enabled = library ? m_database->isRowInLibrary(row) : m_database->isRowFavourite(row);
    m_contextMenu->addEntry(library ? "remove from Lib" : "remove from Favorites", -1,
                            enabled ? 0 : CMenuItem::kDisabled);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    FileItem* shownItem = m_database->getRowItem(row);
    m_contextMenu->showPopup([this, shownItem, enabled, library](bool picked) {
        const int32_t at = m_database != nullptr ? m_database->findRowOfItem(shownItem) : -1;
        if (!picked || !enabled || at < 0)
            return;
        if (library) {
            m_database->clearRowInLibrary(at);
            broadcast(kUpdateLibContentMessage);
        } else {
            m_database->clearRowFavourite(at);
            broadcast(kUpdateFavContentMessage);
        }
        if (CFrame* shown = m_list != nullptr ? m_list->getFrame() : nullptr)
            shown->setDirty(true);
        // The row may no longer belong in this list, so a purge is requested to rebuild the rows
        // and the layout outside the menu callback.
        m_purgePending = true;
    });
    return kMouseEventHandledNoTracking;
}

// Silences the preview before a load; the load itself is done by loadOntoLayer, which callers run
// next.
void CBrowserDB::loadFromMenu(int32_t) {
    if (m_controller != nullptr)
        m_controller->stopPreview();
}

// The caller owns the returned object and must release it. A row without an item gives null, which
// loadOntoLayer takes as nothing to load.
CDragObject* CBrowserDB::makeDrag(int32_t row) const {
    FileItem* item = m_database->getRowItem(row);
    if (item == nullptr)
        return nullptr;
    return new CDragObject(item->name, item->path, item);
}

// layer -1: the current pad's current layer.
void CBrowserDB::loadOntoLayer(int32_t row, int32_t layer) {
    if (m_controller == nullptr || m_loader == nullptr)
        return;
    // A load from the menu or keyboard is passed to the loader as a drag object, the same form
    // that a real drop uses in finishDrag.
    CDragObject* drag = makeDrag(row);
    if (drag == nullptr)
        return;
    // The undo request has to be made before the loader runs, so that it covers this load.
    m_controller->setRecordUndo(true);
    const int32_t pad = m_controller->getCurrentPad();
    if (layer < 0)
        m_loader->loadFileOnCurrentLayer(pad, drag);
    else
        m_loader->loadFileOnPad(pad, layer, drag);
    drag->release();
}

// The same button means different things per list: in the file system list it toggles library
// membership, in the library it toggles the favourite state, and in the others it just sends a
// general update. The caller has already checked the row and the database.
int CBrowserDB::onFolderClick(int32_t row) {
    if (m_kind == kListFileSystem) {
        if (m_database->isRowInLibrary(row))
            m_database->clearRowInLibrary(row);
        else
            m_database->setRowInLibrary(row);
        broadcast(kUpdateLibContentMessage);
    } else if (m_kind == kListLibrary) {
        if (m_database->isRowFavourite(row))
            m_database->clearRowFavourite(row);
        else
            m_database->setRowFavourite(row);
        broadcast(kUpdateFavContentMessage);
    } else {
        broadcast(kUpdateMessage);
    }
    if (CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr)
        frame->setDirty(true);
    return kMouseEventHandledNoTracking;
}

int CBrowserDB::onTagClick(int32_t row) {
    // Notice rows are not real files to be tagged, so a click on their tag area is swallowed
    // without effect.
    if (isNotice(row))
        return kMouseEventHandledNoTracking;
    FileItem* item = m_database->getRowItem(row);
    if (m_kind == kListTagged) {
        if (item == nullptr)
            return kMouseEventHandledNoTracking;
        // In the tagged list a click does not remove the tag at once. The item joins m_pending and
        // counts down, and a second click before it is purged takes it out again, which lets the
        // user change their mind.
        auto found = std::find(m_pending.begin(), m_pending.end(), item);
        if (found == m_pending.end()) {
            m_pending.push_back(item);
            m_database->setRowMarked(row);
            // One timer serves all pending items: onTimer counts down the whole of m_pending, and
            // the timer is stopped when the last one leaves.
            startTimer(this, kFadePeriodMs, false);
        } else {
            m_pending.erase(found);
            m_database->clearRowMarked(row);
            if (m_pending.empty())
                stopTimer(this);
        }
        // Set on both paths: a newly pending item starts its countdown from the full time, and one
        // that was taken back returns to full because onTimer no longer touches it.
        item->highlightTime = kTagFadeMs;
    } else {
        if (m_database->isRowTagged(row))
            m_database->clearRowTagged(row);
        else
            m_database->setRowTagged(row);
        broadcast(kUpdateTagContentMessage);
    }
    if (CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr)
        frame->setDirty(true);
    return kMouseEventHandledNoTracking;
}

// -- drag and release -------------------------------------------------------------------------

int32_t CBrowserDB::dragKind(const FileItem* item) const {
    // No item, or an item with neither preset flag, counts as a sample, so the extension is tested
    // for presets only.
    if (item == nullptr || (item->flags & (ITEM_PRESET | ITEM_TAMBRA_PRESET)) == 0)
        return kDropSample;
    return endsWithNoCase(item->name, ".CorvaneBank") || endsWithNoCase(item->path, ".CorvaneBank") ? kDropBank
                                                                                                    : kDropPadPreset;
}

int CBrowserDB::onCellMouseMoved(const CPoint& where, const int& buttons, int32_t row, int32_t, CDataBrowser*) {
    // Without an armed press and a held left button this is plain hovering. It redraws only when
    // the row changes, not on each pixel of movement.
    if (!m_dragArmed || (buttons & kLButton) == 0) {
        if (row != m_hoveredRow) {
            m_hoveredRow = row;
            markBrowserDirty();
        }
        return kMouseEventHandled;
    }
    if (!m_dragShown) {
        // The distance is the sum of both axes, not the diagonal: 3 pixels across and 2 down count
        // as 5. Small movements during a click therefore stay below the threshold.
        const double distance = std::fabs(where.x - m_mouseDown.x) + std::fabs(where.y - m_mouseDown.y);
        if (distance < kDragThreshold || m_database == nullptr || isNotice(m_pressedRow))
            return kMouseEventHandled;
        startDrag();
        // startDrag leaves m_dragShown false when the pressed row has no item; there is nothing to
        // move then, and the next movement tries again.
        if (!m_dragShown)
            return kMouseEventHandled;
    }
    CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr;
    if (frame == nullptr)
        return kMouseEventHandled;
    // The drag label and the pads lie outside the list, so the position is taken from the frame
    // instead of the list coordinates in where.
    CPoint mouse;
    frame->getCurrentMouseLocation(mouse);
    if (m_dragView != nullptr && m_draggedItem != nullptr) {
        // The label width is estimated from the length of the name, not measured: 10 characters
        // give ten times kDragLabelCharWidth, half on each side of the pointer. Its height is 21,
        // with 11 above the pointer and 10 below.
        const double width = kDragLabelCharWidth * double(m_draggedItem->name.size());
        m_dragView->setViewSize(CRect(mouse.x - width / 2.0, mouse.y - 11.0, mouse.x + width / 2.0, mouse.y + 10.0),
                                false);
    }
    frame->setDirty(true);
    if (m_controller != nullptr)
        m_controller->dragOverPads(mouse);
    return kMouseEventHandled;
}

void CBrowserDB::startDrag() {
    // The item is kept for the whole drag, so the drop does not depend on the row number still
    // being the same. The caller has checked the database.
    m_draggedItem = m_database->getRowItem(m_pressedRow);
    if (m_draggedItem == nullptr)
        return;
    m_dragShown = true;
    // With the mouse captured, the list keeps receiving movement and the release while the pointer
    // is over the pads. finishDrag gives the capture back.
    if (m_list != nullptr)
        m_list->setCapture(true);
    if (m_dragView != nullptr) {
        m_dragView->startDrag(m_draggedItem);
        m_dragView->setVisible(true);
    }
    // Tells the pads that a drag is under way and what kind of content it carries; the call with
    // zeros in finishDrag ends that state.
    if (m_controller != nullptr)
        m_controller->resetDropStates(1, dragKind(m_draggedItem));
}

void CBrowserDB::finishDrag() {
    if (m_list != nullptr)
        m_list->setCapture(false);
    // Stays false when there is no item or no loader, so the label is hidden like that of a
    // refused drop.
    bool accepted = false;
    if (m_draggedItem != nullptr && m_loader != nullptr) {
        auto* drag = new CDragObject(m_draggedItem->name, m_draggedItem->path, m_draggedItem);
        CPoint mouse;
        if (CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr)
            frame->getCurrentMouseLocation(mouse);
        // Requested before the drop, since the loader may load at once.
        if (m_controller != nullptr)
            m_controller->setRecordUndo(true);
        accepted = m_loader->dropOnPad(mouse, drag);
        // A refused drop must not leave the request for the next load.
        if (!accepted && m_controller != nullptr)
            m_controller->setRecordUndo(false);
        drag->release();
    }
    if (m_dragView != nullptr) {
        if (accepted)
            m_dragView->fadeOut();
        else
            m_dragView->hide();
    }
    if (m_controller != nullptr)
        m_controller->resetDropStates(0, 0);
    // The drag state is cleared last, after the loader and the view have finished with the item.
    // From here a new press can start another drag.
    m_dragShown = false;
    m_draggedItem = nullptr;
}

int CBrowserDB::onCellMouseUp(const CPoint&, const int&, int32_t row, int32_t, CDataBrowser*) {
    // A release that ends a drag must not also count as a click, so toggling a folder is the
    // alternative branch. It needs the release on the row that was pressed: pressing row 4 and
    // letting go on row 5 does nothing.
    if (m_dragShown) {
        finishDrag();
    } else if (m_database != nullptr && row == m_pressedRow && row >= 0 &&
               m_database->getRowType(row) == FileDB::CFileDB::kRowNode) {
        toggleFolder(row);
    }
    m_pressedRow = -1;
    m_dragArmed = false;
    return kMouseEventHandled;
}

void CBrowserDB::toggleFolder(int32_t row) {
    // The rows are listed anew, and a folder changed on disk moves those below it.
    const std::vector<FileItem*> anchor = selectionAnchor();
    m_database->toggleRowExpanded(row);
    // Node and item are read before rebuildRows, because row still refers to the old numbering.
    // The item then finds the folder's new row below; if it is not found, the old number is kept.
    FileDB::CNode* node = m_database->getRowNode(row);
    const bool opened = node != nullptr && node->isExpanded();
    FileItem* toggled = node != nullptr ? node->getItem() : nullptr;
    m_database->rebuildRows();
    layout();
    reselect(anchor);
    if (const int32_t moved = toggled != nullptr ? m_database->findRowOfItem(toggled) : -1; moved >= 0)
        row = moved;
    // Row numbers have moved under the previewed row.
    m_previewBarAllowed.store(false, std::memory_order_relaxed);
    // Scrolls only when the folder has just been opened and the setting asks for it; closing one
    // leaves the view where it is.
    if (opened && getLibFolderOpenJump())
        revealRowAtTop(row, kFolderRevealMargin);
}

int CBrowserDB::onMouseExited(const CPoint&, const int&, CDataBrowser*) {
    m_hoveredRow = -1;
    markBrowserDirty();
    return kMouseEventHandled;
}

// -- header -----------------------------------------------------------------------------------

int32_t CBrowserDB::segmentAt(const CPoint& where) const {
    // The back button takes precedence over a segment beneath it. The result -1 covers both the
    // button and a miss, so callers that care test the button themselves.
    if (inside(m_headerAreas.backButton, where))
        return -1;
    for (size_t i = 0; i < m_segments.size(); ++i)
        if (inside(m_segments[i].rect, where))
            return int32_t(i);
    return -1;
}

int CBrowserDB::onHeaderMouseDown(const CPoint& where, const int& buttons, int32_t, CDataBrowser*) {
    if ((buttons & kLButton) != 0 && inside(m_headerAreas.clearTags, where)) {
        // The press only marks the button; the question is asked on release, in onHeaderMouseUp.
        m_clearTagsPressed = true;
        if (CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr)
            frame->setDirty(true);
        return kMouseEventHandled;
    }
    // The left button on a segment opens that folder. The left button on the back button, or the
    // right button anywhere else in the header, shows the whole path as a menu.
    const int32_t segment = segmentAt(where);
    if ((buttons & kLButton) != 0 && segment >= 0) {
        m_segments[size_t(segment)].highlighted = true;
        openSegment(segment);
    } else if (((buttons & kLButton) != 0 && inside(m_headerAreas.backButton, where)) || buttons == kRButton) {
        popupSegments();
    }
    return kMouseEventHandled;
}

void CBrowserDB::popupSegments() {
    if (m_contextMenu == nullptr || m_list == nullptr || m_segments.empty())
        return;
    CFrame* frame = m_list->getFrame();
    m_contextMenu->setFrame(frame);
    m_contextMenu->removeAllItems();
    // Entries are added in path order, so the number chosen in the menu is directly the index of
    // the segment.
    for (const BrowserPathSegment& segment : m_segments)
        m_contextMenu->addEntry(segment.name.c_str());
    // The header area is in list coordinates but the menu is placed in the frame, so the corner is
    // converted. The size needs no conversion.
    CPoint corner(m_headerAreas.header.left, m_headerAreas.header.top);
    m_list->localToFrame(corner);
    m_contextMenu->setViewSize(CRect(corner.x, corner.y, corner.x + m_headerAreas.header.getWidth(),
                                     corner.y + m_headerAreas.header.getHeight()),
                               false);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_contextMenu->showPopup([this](bool picked) {
        int32_t chosen = -1;
        if (picked)
            m_contextMenu->getLastResult(chosen);
        // The path may have changed while the menu was open, so the choice is checked against the
        // segments as they are now. A cancelled menu leaves -1 and opens nothing.
        if (chosen >= 0 && chosen < int32_t(m_segments.size()))
            openSegment(chosen);
    });
}

// Opens a folder of the path so it stands at the top of the list. Folders open below it are
// closed first (a rescan), unless it is the folder that holds the selected row: then the view
// only moves, and the user keeps the rows around the selection.
void CBrowserDB::openSegment(int32_t segment) {
    if (m_list == nullptr || segment < 0 || segment >= int32_t(m_segmentItems.size()))
        return;
    // The item is copied out before the selection changes, as selectionChanged clears
    // m_segmentItems.
    const FileItem* item = m_segmentItems[size_t(segment)];
    int32_t row = m_database->findRowOfItem(item);
    if (row < 0)
        return;
    const int32_t selected = m_list->getSelectedRow();
    // With a file selected in B inside A, choosing B only scrolls, while choosing A closes the
    // folders below A first. With no selection nothing is collapsed.
    if (selected >= 0 && !isOwnFolderOf(item, selected)) {
        m_database->collapseChildren(row, true, true);
        // The rescan can change the row numbers or remove the folder, so the row is looked up
        // again and the work stops if it is gone.
        row = m_database->findRowOfItem(item);
        if (row < 0)
            return;
    }
    layout();
    m_list->setSelectedRow(row, false);
    revealRowAtTop(row, kSegmentRevealMargin);
}

// The folder that lists a file row, or the parent of a folder row.
bool CBrowserDB::isOwnFolderOf(const FileItem* folder, int32_t row) const {
    FileDB::CNode* node = m_database->getRowNode(row);
    if (node == nullptr)
        return false;
    // For a folder row the node is the folder itself, so one step up gives its holder; for a file
    // row the node already is the holder. A top folder has no parent and yields false.
    if (m_database->getRowType(row) == FileDB::CFileDB::kRowNode)
        node = node->getParent();
    return node != nullptr && node->getItem() == folder;
}

int CBrowserDB::onHeaderMouseMoved(const CPoint& where, const int&, int32_t, CDataBrowser*) {
    m_backHovered = inside(m_headerAreas.backButton, where);
    const int32_t hit = segmentAt(where);
    // At most one segment stays highlighted. A hit of -1 matches no index and so clears them all.
    for (size_t i = 0; i < m_segments.size(); ++i)
        m_segments[i].highlighted = int32_t(i) == hit;
    markBrowserDirty();
    return kMouseEventHandled;
}

int CBrowserDB::onHeaderMouseUp(const CPoint&, const int&, int32_t, CDataBrowser*) {
    // Acts only if the press began on the clear button, as recorded by onHeaderMouseDown.
    if (!m_clearTagsPressed)
        return kMouseEventHandled;
    m_clearTagsPressed = false;
    CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr;
    if (frame != nullptr)
        frame->setDirty(true);
    // An empty list has no tags to clear, so no question is asked.
    if (m_database == nullptr || m_database->getRowCount() == 0)
        return kMouseEventHandled;
    // The answer may come later, when the list could be gone: the list is kept until then.
    remember();
    showMessageBoxAsync(frame, 1, "Warning", "This will remove all tagged files from the list. Are you sure?",
                        [this](bool yes) {
                            // The database is cleared before the message goes out, so listeners
                            // that read it in response find the tags already gone.
                            if (yes && m_database != nullptr)
                                m_database->clearAllTags();
                            m_purgePending = true;
                            if (yes && m_list != nullptr)
                                m_list->notify(nullptr, kUpdateTagContentMessage);
                            // Balances the remember() above for either answer. It has to be the
                            // last step, since it may drop the final reference and destroy this
                            // object.
                            release();
                        });
    return kMouseEventHandled;
}

// -- fade -------------------------------------------------------------------------------------

void CBrowserDB::onTimer(int elapsedMs) {
    // The countdown stops at zero: 100 ms left and 150 ms elapsed gives 0, not -50. Nothing is
    // removed here; the repaint and purgeFadedRows take care of that.
    for (FileItem* item : m_pending)
        item->highlightTime = std::max(0, item->highlightTime - elapsedMs);
    if (m_list != nullptr)
        m_list->setDirty(true);
}

bool CBrowserDB::purgeFadedRows() {
    // Lowered first, so a request raised during the work below is kept for another pass.
    m_purgePending = false;
    bool removed = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if ((*it)->highlightTime <= 0) {
            (*it)->flags &= ~(ITEM_TAGGED | ITEM_MARKED);
            // erase returns the next item, so the iterator is advanced only in the other branch.
            // Advancing it here too would skip an item.
            it = m_pending.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (m_pending.empty())
        stopTimer(this);
    // The list is rebuilt and laid out even when nothing faded, because the purge is also
    // requested after tags are cleared or a folder leaves the library or favourites. Other kinds
    // of database skip the rebuild.
    if (auto* tags = dynamic_cast<FileDB::CTagFileDB*>(m_database))
        tags->rebuildTaggedList();
    layout();
    if (CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr)
        frame->setDirty(true);
    return removed;
}

// -- keys and location ------------------------------------------------------------------------

int CBrowserDB::onArrowKey(int32_t virt) {
    // The result -1 passes the key on and 1 reports it as used.
    if (virt < kKeyLeft || virt > kKeyDown)
        return -1;
    const int32_t rows = m_database != nullptr ? m_database->getRowCount() : 0;
    // A list without rows has nothing to walk: the key is someone else's, the host's at last.
    if (rows == 0 || m_list == nullptr)
        return -1;
    int32_t row = m_list->getSelectedRow();
    if (virt == kKeyUp)
        --row;
    else if (virt == kKeyDown)
        ++row;
    // With no selection the row is -1: up gives -2 and down gives 0, and both end on row 0. On the
    // last of 10 rows, down gives 10, which is held at 9.
    row = std::clamp(row, 0, rows - 1);
    m_list->setSelectedRow(row, false);
    const bool folder = m_database->getRowType(row) == FileDB::CFileDB::kRowNode;
    if (virt == kKeyUp || virt == kKeyDown) {
        CRect cell;
        m_list->getCellBounds(cell, row, 0);
        // Walking with the keys behaves like a click on the row, so files are previewed. The point
        // lies near the left edge, away from the buttons at the right end.
        const CPoint where(10.0, row * kRowHeight + kRowHeight / 2.0);
        const int left = kLButton;
        onCellMouseDown(where, left, row, 0, m_list);
        // No mouse release follows this simulated press. Left armed, the next movement with the
        // button held could start a drag from this row.
        m_dragArmed = false;
        m_pressedRow = -1;
    } else if (virt == kKeyRight) {
        if (!folder) {
            if (m_controller != nullptr) {
                m_controller->stopPreview();
                // Loads onto the layer the pad currently shows, and only for layers 0 and 1; with
                // another value the key just stops the preview.
                const int32_t layer = m_controller->getCurrentSample(m_controller->getCurrentPad());
                if (layer == 0 || layer == 1)
                    loadOntoLayer(row, layer);
            }
        } else if (m_database->setRowExpanded(row, true)) {
            m_database->rebuildRows();
            layout();
        }
    } else {
        // Left goes one level up: a file goes to its folder, a closed folder to its parent, and an
        // open folder stays where it is. The row reached is then closed, so pressing left on a
        // file closes the folder that holds it.
        int32_t target = row;
        FileDB::CNode* node = m_database->getRowNode(row);
        if (!folder) {
            target = node != nullptr ? m_database->findRowOfItem(node->getItem()) : row;
        } else if (node != nullptr && !node->isExpanded() && node->getParent() != nullptr) {
            target = m_database->findRowOfItem(node->getParent()->getItem());
        }
        // A folder that is not among the rows gives -1, and the selection then stays as it was.
        if (target >= 0) {
            m_list->setSelectedRow(target, false);
            row = target;
            if (m_database->getRowType(row) == FileDB::CFileDB::kRowNode && m_database->setRowExpanded(row, false)) {
                m_database->rebuildRows();
                layout();
            }
            revealRowAtTop(row, kFolderRevealMargin);
        }
    }
    m_list->setDirty(true);
    CRect cell;
    m_list->getCellBounds(cell, row, 0);
    // Five pixels are added above and below, so the selected row does not stick to the edge of the
    // view.
    cell.top -= 5.0;
    cell.bottom += 5.0;
    m_list->scrollRectIntoView(cell);
    return 1;
}

int32_t CBrowserDB::locateFile(const std::string& path) {
    if (m_database == nullptr || m_list == nullptr)
        return -1;
    const int32_t row = m_database->findRowOfPath(path);
    // An unknown path leaves the selection, the scroll position and the preview line untouched.
    if (row < 0)
        return -1;
    m_selectedRow = row;
    layout();
    m_list->setSelectedRow(row, true);
    m_list->scrollRowIntoView(row);
    m_list->setDirty(true);
    // Asks for two more rows of space below, so the file does not end up at the very bottom edge.
    revealRow(row, 2.0 * kRowHeight);
    // As a click on the row would, the line under the lists tells about the file now selected; a
    // revealed sample is not played.
    if (m_preview != nullptr && m_database->getRowType(row) != FileDB::CFileDB::kRowNode)
        m_preview->describeItem(m_database->getRowItem(row));
    return row;
}

void CBrowserDB::collapseAll() {
    if (m_database == nullptr)
        return;
    // The nearest folder still shown after the collapse stands for the selection, and the header
    // names its path.
    const std::vector<FileItem*> anchor = selectionAnchor();
    m_database->collapseAll();
    // Rebuild, layout, then selection: the selection needs the new row numbers and scrolling needs
    // the new layout.
    m_database->rebuildRows();
    layout();
    reselect(anchor);
}

// Lists what may stand for the selection after the rows change, from the selected item outwards. A
// file f in B inside A gives {f, B, A}; if A is then closed, f and B have no row and reselect
// falls back to A. With no selection the list is empty.
std::vector<FileItem*> CBrowserDB::selectionAnchor() const {
    std::vector<FileItem*> anchor;
    const int32_t row = m_list != nullptr ? m_list->getSelectedRow() : -1;
    if (m_database == nullptr || row < 0 || row >= m_database->getRowCount())
        return anchor;
    if (m_database->getRowType(row) == FileDB::CFileDB::kRowNode) {
        if (FileDB::CNode* node = m_database->getRowNode(row); node != nullptr && node->getItem() != nullptr)
            anchor.push_back(node->getItem());
    } else if (FileItem* item = m_database->getRowItem(row)) {
        anchor.push_back(item);
    }
    std::vector<FileDB::CNode*> holders;
    m_database->getRowAncestors(row, holders);
    // The selected folder may itself appear among the holders; comparing with the front keeps it
    // from being listed twice.
    for (FileDB::CNode* node : holders)
        if (node->getItem() != nullptr && (anchor.empty() || anchor.front() != node->getItem()))
            anchor.push_back(node->getItem());
    return anchor;
}

void CBrowserDB::reselect(const std::vector<FileItem*>& anchor) {
    if (m_list == nullptr || m_database == nullptr)
        return;
    // Stays negative when the anchor is empty or none of its items has a row, and the selection is
    // then cleared.
    int32_t row = -1;
    for (FileItem* item : anchor)
        if ((row = m_database->findRowOfItem(item)) >= 0)
            break;
    // The list kept the old row number, which may now name another row: the selection is made
    // anew, so the header follows it.
    m_list->setSelectedRow(-1, false);
    m_list->setSelectedRow(row, false);
    m_list->setDirty(true);
}

void CBrowserDB::revealRowAtTop(int32_t row, double margin) {
    if (m_list == nullptr)
        return;
    // The rows show below the path header: their room is the scroll area's, not the list's.
    CRect shown;
    m_list->getScrollContainerRect(shown);
    // The row is extended to almost the full height of the scroll area, which pushes it to the
    // top. With an area of 300 and a margin of 8, row and extra space together take 292, whatever
    // the row height.
    revealRow(row, shown.getHeight() - kRowHeight - margin);
}

void CBrowserDB::revealRow(int32_t row, double below) {
    if (m_list == nullptr || row < 0)
        return;
    CRect cell;
    m_list->getCellBounds(cell, row, 0);
    // An area lower than one row would give a negative value and shrink the cell, so it is held at
    // zero.
    cell.bottom += std::max(0.0, below);
    m_list->scrollRectIntoView(cell);
}

void CBrowserDB::broadcast(const char* message) {
    CFrame* frame = m_list != nullptr ? m_list->getFrame() : nullptr;
    // Goes through the frame while the list is attached to one, so views outside the list can hear
    // of the change; otherwise the list itself is told.
    if (frame != nullptr)
        frame->notify(this, message);
    else if (m_list != nullptr)
        m_list->notify(this, message);
}

void CBrowserDB::markBrowserDirty() {
    if (m_list == nullptr)
        return;
    m_list->setDirty(true);
    if (CFileBrowser* owner = m_list->getBrowser())
        owner->setDirty(true);
}

void CBrowserDB::layout() {
    // Has to follow each change of the rows, before cell bounds are asked for or the view is
    // scrolled, because the list keeps its own idea of their number and extent.
    if (m_list != nullptr)
        m_list->recalculateLayout(true);
}

} // namespace Tovik
