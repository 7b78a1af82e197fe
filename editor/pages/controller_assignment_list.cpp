// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/controller_assignment_list.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/message_box.h"
#include "gui/views/option_menu.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/midi_learn/midi_cc_assignment_state.h"
#include "instrument/preferences/global_preferences.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Tovik {

namespace {

// Supplies the browser with the rows of the learned assignments and turns mouse events on them
// into deletes, imports and exports. A press only arms a delete icon; the release that follows
// acts on it, mostly after a question. Message boxes and file dialogs answer later through
// callbacks, which test a weak copy of m_alive before they touch the source. An edit that went
// through is reported by noteStateEdited and then shown by refresh. CMidi_MCA_View creates the
// source, leaves its ownership to the browser base and stays registered with the list until its
// destructor runs.
constexpr double kFontSize = 12.0;
const CColor kCellText = EditorPalette::dim(200);
const CColor kGridLine = EditorPalette::dim(60);
// The list's rows let the page show through.
constexpr uint8_t kRowAlpha = 160;
constexpr uint8_t kHoveredRowAlpha = 180;
const CColor kHandle{52, 54, 69, 255};
constexpr const char* kTrashBin = "pages/system/TrashBin.png";
constexpr const char* kTrashBinHeader = "pages/system/TrashBinYellow.png";
constexpr double kIconWidth = 14.0;
constexpr double kIconHeight = 16.0;

// Draws nothing when the bitmap can't be had. The icon starts 2 below the cell's top and is 16
// high, so it ends at 18 within a row of 21; a dx of 9 makes it span 9 to 23 in the 30 wide delete
// column.
void drawIcon(CDrawContext* context, const char* name, const CRect& cell, double dx, unsigned alpha) {
    CBitmap* icon = getSharedBitmap(name);
    if (icon == nullptr)
        return;
    const CRect where(cell.left + dx, cell.top + 2, cell.left + dx + kIconWidth, cell.top + 2 + kIconHeight);
    icon->drawAlphaBlend(context, where, CPoint(0, 0), alpha);
}

void selectFont(CDrawContext* context) {
    double size = kFontSize;
    int style = CFontDesc::kBold;
    context->setFont(editorFontDesc(), size, style);
}

// The double-click flag is masked out, so the second press of a fast pair still counts. The
// comparison is exact: a right click with shift or another button held is not plain.
bool isPlainRightClick(int buttons) {
    return (buttons & ~kDoubleClick) == kRButton;
}

// The stored value is the full path of the last chosen file, not a folder, because rememberFolder
// writes the path as it gets it. makeSelector cuts it down to its folder, and sets no starting
// folder when it is empty.
std::string lastFolder() {
    std::string stored;
    ::readRegistryString(preferencesKeyPath(), CMidiCCLinkDB::kFolderPreference, stored, "");
    return stored;
}

void rememberFolder(const std::string& path) {
    ::writeRegistryString(preferencesKeyPath(), CMidiCCLinkDB::kFolderPreference, path.c_str());
}

// A selector for assignment files, starting in the folder of the last one.
CFileSelector makeSelector(CFrame* frame, const char* title) {
    CFileSelector selector(frame);
    selector.addFileType(CFileType(CMidiCCLinkDB::kFileTypeName, CMidiCCLinkDB::kExtension, CMidiCCLinkDB::kExtension));
    selector.setTitle(title);
    const std::string last = lastFolder();
    if (!last.empty())
        selector.setInitialDirectory(::getFileFolder(last.c_str()));
    return selector;
}

} // namespace

// Both pointers are borrowed and either may be null: a missing list gives an empty table, a
// missing controller leaves pad names blank. The menu starts without a frame or a position;
// openMenu sets both each time.
CMidiCCLinkDB::CMidiCCLinkDB(CMidiCCAssignmentList* list, CDrumPadController* controller)
    : m_list(list), m_controller(controller), m_menu(new COptionMenu(CRect(), nullptr, 0)) {}

// Pending answers hold only weak copies of m_alive, so they find it expired once the members are
// destroyed after this body.
CMidiCCLinkDB::~CMidiCCLinkDB() {
    *m_alive = false;
    m_menu->release();
}

int32_t CMidiCCLinkDB::getNumRows(CDataBrowser*) {
    return m_list != nullptr ? m_list->size() : 0;
}

// Minimum and maximum are given the same value, so the limits pin each column to its entry in
// kColumnWidths.
bool CMidiCCLinkDB::getColumnDescription(int32_t column, double& minWidth, double& maxWidth, CDataBrowser* browser) {
    minWidth = maxWidth = getColumnWidth(column, browser);
    return true;
}

double CMidiCCLinkDB::getColumnWidth(int32_t column, CDataBrowser*) {
    return column >= 0 && column < kColumns ? kColumnWidths[column] : 0.0;
}

bool CMidiCCLinkDB::getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) {
    width = 1.0;
    colour = kGridLine;
    return false;
}

// Reads the list at each call and caches nothing, so a changed assignment or pad name shows at the
// next draw. A row outside the list yields an empty text instead of reading past its end, as does
// the icon column.
std::string CMidiCCLinkDB::cellText(int32_t row, int32_t column) const {
    if (m_list == nullptr || row < 0 || row >= m_list->size())
        return "";
    char text[64] = {};
    switch (column) {
    case 0:
        std::snprintf(text, sizeof text, "%03d", int(m_list->getController(row)));
        return text;
    case 1:
        // Pads are counted from zero in the list and from one on screen: pad 0 reads "01", pad 11
        // reads "12".
        std::snprintf(text, sizeof text, "%02d", int(m_list->getPadNumber(row) + 1));
        return text;
    case 2:
        return m_controller != nullptr ? m_controller->getPadName(m_list->getPadNumber(row)) : "";
    case 3:
        return m_list->getParameterName(row);
    default:
        return "";
    }
}

void CMidiCCLinkDB::drawHeader(CDrawContext* context, const CRect& cell, int32_t column, int32_t, CDataBrowser*) {
    if (context == nullptr)
        return;
    if (column == kDeleteColumn) {
        drawIcon(context, kTrashBinHeader, cell, 10, m_headerArmed ? 255 : 200);
        return;
    }
    if (column < 0 || column >= kColumns)
        return;
    selectFont(context);
    context->setFontColor(EditorPalette::kAccent);
    context->drawString(kColumnTitles[column], cell, true, CDrawContext::kCenterText);
}

// The background is filled for each cell, the icon's included, before its content. Hover is kept
// per row, so all cells of the hovered row change together, and the icon goes from half to full
// opacity while its row is armed.
void CMidiCCLinkDB::drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t column, int32_t,
                             CDataBrowser*) {
    if (context == nullptr)
        return;
    context->setFillColor(row == m_hoveredRow
                              ? EditorPalette::withAlpha(EditorPalette::kListSelectedRow, kHoveredRowAlpha)
                              : EditorPalette::withAlpha(EditorPalette::listRow(row), kRowAlpha));
    context->drawRect(cell, CDrawContext::kDrawFilled);
    if (column == kDeleteColumn) {
        drawIcon(context, kTrashBin, cell, 9, row == m_armedRow ? 255 : 128);
        return;
    }
    selectFont(context);
    context->setFontColor(kCellText);
    context->drawString(cellText(row, column).c_str(), cell, true, CDrawContext::kCenterText);
}

// The number of rows may have changed, so the layout is worked out anew before the redraw; a
// redraw alone would keep the old row count.
void CMidiCCLinkDB::refresh(CDataBrowser* browser) {
    if (browser == nullptr)
        return;
    browser->recalculateLayout(true);
    browser->setDirty(true);
}

// The menu opens on the press itself and asks for no tracking, so no release is expected for it.
// Any other press in the delete column only notes the row; onCellMouseUp checks that it still
// exists.
int CMidiCCLinkDB::onCellMouseDown(const CPoint&, const int& buttons, int32_t row, int32_t column,
                                   CDataBrowser* browser) {
    if (isPlainRightClick(buttons)) {
        openMenu(browser);
        return kMouseEventHandledNoTracking;
    }
    if (column == kDeleteColumn) {
        m_armedRow = row;
        if (browser != nullptr)
            browser->setDirty(true);
    }
    return kMouseEventHandled;
}

int CMidiCCLinkDB::onCellMouseMoved(const CPoint&, const int&, int32_t row, int32_t, CDataBrowser* browser) {
    if (row != m_hoveredRow) {
        m_hoveredRow = row;
        if (browser != nullptr)
            browser->setDirty(true);
    }
    return kMouseEventHandled;
}

int CMidiCCLinkDB::onCellMouseUp(const CPoint&, const int& buttons, int32_t row, int32_t, CDataBrowser* browser) {
    // Taking the armed row and clearing it in one step disarms on each release, whichever branch
    // follows.
    const int32_t armed = std::exchange(m_armedRow, -1);
    // Only a release over the row whose icon was pressed deletes, so a press that slides off
    // never takes another row with it.
    if (armed < 0 || row != armed || m_list == nullptr || row >= m_list->size()) {
        refresh(browser);
        return kMouseEventHandled;
    }
    // Shift skips the question and deletes at once.
    if ((buttons & kShift) != 0) {
        m_list->remove(row);
        noteStateEdited();
        refresh(browser);
        return kMouseEventHandled;
    }
    // The row is named by what it holds: the list may change before the answer comes.
    const int32_t controller = m_list->getController(row);
    const int32_t pad = m_list->getPadNumber(row);
    const std::string name = m_list->getParameterName(row);
    std::weak_ptr<bool> alive = m_alive;
    CMidiCCAssignmentList* list = m_list;
    showMessageBoxAsync(browser != nullptr ? browser->getFrame() : nullptr, kMessageKindYesNo, kWarningTitle,
                        kDeleteRowQuestion, [=, this](bool yes) {
                            if (alive.expired())
                                return;
                            // If the armed row was 2 of three and another row vanished while the
                            // question stood, 2 is no longer below the size and nothing is
                            // removed. If another assignment has moved into the row, its
                            // controller, pad or name differs and it stays.
                            if (yes && row < list->size() && list->getController(row) == controller &&
                                list->getPadNumber(row) == pad && name == list->getParameterName(row)) {
                                list->remove(row);
                                noteStateEdited();
                            }
                            // Runs after a "no" as well, since the icon was drawn lit and has to
                            // go back to its dim state.
                            refresh(browser);
                        });
    return kMouseEventHandled;
}

int CMidiCCLinkDB::onMouseExited(const CPoint&, const int&, CDataBrowser* browser) {
    m_hoveredRow = -1;
    if (browser != nullptr)
        browser->setDirty(true);
    return kMouseEventHandled;
}

// Arms only while there are rows, so pressing the header icon of an empty table leads to no
// question.
int CMidiCCLinkDB::onHeaderMouseDown(const CPoint&, const int& buttons, int32_t column, CDataBrowser* browser) {
    if (isPlainRightClick(buttons)) {
        openMenu(browser);
        return kMouseEventHandledNoTracking;
    }
    if (column == kDeleteColumn && getNumRows(browser) > 0) {
        m_headerArmed = true;
        if (browser != nullptr)
            browser->setDirty(true);
        return kMouseEventHandled;
    }
    return kMouseEventNotHandled;
}

// The flag is cleared whether or not rows are left, and the rows are counted again because the
// list may have emptied since the press. When the question is asked, the refresh is left to its
// answer.
int CMidiCCLinkDB::onHeaderMouseUp(const CPoint&, const int&, int32_t, CDataBrowser* browser) {
    if (std::exchange(m_headerArmed, false) && getNumRows(browser) > 0)
        askClearAll(browser);
    else
        refresh(browser);
    return kMouseEventNotHandled;
}

// Clears whatever the list holds when the answer comes, including assignments learned while the
// question was open.
void CMidiCCLinkDB::askClearAll(CDataBrowser* browser) {
    std::weak_ptr<bool> alive = m_alive;
    showMessageBoxAsync(browser != nullptr ? browser->getFrame() : nullptr, kMessageKindYesNo, kWarningTitle,
                        kDeleteAllQuestion, [=, this](bool yes) {
                            if (alive.expired())
                                return;
                            if (yes && m_list != nullptr) {
                                m_list->clear();
                                noteStateEdited();
                            }
                            refresh(browser);
                        });
}

void CMidiCCLinkDB::noteStateEdited() {
    // The assignments are saved with the instrument; none of their edits records an undo step.
    if (m_controller != nullptr)
        m_controller->noteStateEdited();
}

// Without a frame there is nowhere to open, so nothing happens. The entries are rebuilt on each
// call, which lets the clear entry follow the current row count; their tags, not their positions,
// decide what a choice does.
void CMidiCCLinkDB::openMenu(CDataBrowser* browser) {
    CFrame* frame = browser != nullptr ? browser->getFrame() : nullptr;
    if (frame == nullptr)
        return;
    m_menu->setFrame(frame);
    m_menu->removeAllItems();
    m_menu->addEntry("import settings")->setTag(kImportTag);
    m_menu->addEntry("export settings")->setTag(kExportTag);
    m_menu->appendSeparator();
    m_menu->addEntry("clear settings", -1, getNumRows(browser) > 0 ? 0 : CMenuItem::kDisabled)->setTag(kClearTag);
    CPoint at;
    frame->getCurrentMouseLocation(at);
    m_menu->setViewSize(CRect(at.x, at.y, at.x, at.y), false);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this, browser](bool picked) {
        if (!picked)
            return;
        int32_t position = -1;
        m_menu->getLastResult(position);
        CMenuItem* item = m_menu->getItemAt(position);
        if (item == nullptr)
            return;
        switch (item->getTag()) {
        case kImportTag:
            importFile(browser);
            break;
        case kExportTag:
            exportFile(browser);
            break;
        case kClearTag:
            // Counted again, because the list may have emptied while the menu was open.
            if (getNumRows(browser) > 0)
                askClearAll(browser);
            break;
        default:
            break;
        }
    });
}

// Called from openMenu's callback, which is set up only for a browser with a frame; that is why
// browser is used here without a test.
void CMidiCCLinkDB::importFile(CDataBrowser* browser) {
    CFileSelector selector = makeSelector(browser->getFrame(), "Import Settings");
    std::weak_ptr<bool> alive = m_alive;
    selector.runAsync(FileDialogRequest::kOpen, [=, this](int32_t result, const std::vector<std::string>& files) {
        if (alive.expired() || result != 1 || files.empty() || m_list == nullptr)
            return;
        // Only a successful import counts as an edit, but the file's folder is remembered either
        // way.
        if (importMidiCCAssignments(*m_list, files.front().c_str()))
            noteStateEdited();
        rememberFolder(files.front());
        refresh(browser);
    });
}

void CMidiCCLinkDB::exportFile(CDataBrowser* browser) {
    CFileSelector selector = makeSelector(browser->getFrame(), "Export Settings");
    std::weak_ptr<bool> alive = m_alive;
    selector.runAsync(FileDialogRequest::kSave, [=, this](int32_t result, const std::vector<std::string>& files) {
        if (alive.expired() || result != 1 || files.empty() || m_list == nullptr)
            return;
        std::string path = files.front();
        // The extension is appended to the whole name, not swapped for another one: "Kit.txt"
        // keeps its ".txt" and gets the extension after it.
        if (!hasFileExtension(path.c_str(), kMidiCCAssignmentFileExtension))
            path += kMidiCCAssignmentFileExtension;
        rememberFolder(path);
        // The path is already remembered here, so declining to overwrite still moves the next
        // dialog's starting folder. The question is a second wait, hence the second test of
        // m_alive in its answer.
        confirmOverwriteAsync(path.c_str(), false, browser->getFrame(), [=, this](bool write) {
            if (!alive.expired() && write && m_list != nullptr)
                exportMidiCCAssignments(*m_list, path.c_str());
        });
    });
}

CMidi_MCA_View::CMidi_MCA_View(const CRect& size, CFrame* frame, CDrumPadController* controller,
                               CMidiCCAssignmentList* list)
    : CDataBrowser(size, frame, new CMidiCCLinkDB(list, controller), kStyle, kScrollbarWidth, nullptr), m_list(list) {
    // The cast holds because the base was given a CMidiCCLinkDB just above.
    m_source = static_cast<CMidiCCLinkDB*>(getDataSource());
    if (CScrollViewScrollbar* bar = getVerticalScrollbar()) {
        CRect r = bar->getViewSize();
        // The bar's top is lowered by 2, and the mouse area must follow the visible one or clicks
        // would land above it.
        r.top += 2;
        bar->setViewSize(r, false);
        bar->setMouseableArea(r);
        bar->attachDrawer(this);
        bar->setWheelSpeed(kWheelSpeed);
    }
    if (m_list != nullptr)
        m_list->setView(this);
    CDataBrowser::recalculateLayout(false);
    // The browser holds the source from here on.
    m_source->release();
}

// Unregisters, so that the list does not call a destroyed view; the list must therefore outlive
// the view.
CMidi_MCA_View::~CMidi_MCA_View() {
    if (m_list != nullptr)
        m_list->setView(nullptr);
}

// The row and column passed as 0 are placeholders: a plain right click leaves onCellMouseDown
// before either is read.
int CMidi_MCA_View::onMouseDown(CPoint& where, const int& buttons) {
    // A plain right click anywhere (header, rows, the empty area) opens the menu.
    if (isPlainRightClick(buttons))
        return m_source->onCellMouseDown(where, buttons, 0, 0, this);
    return CDataBrowser::onMouseDown(where, buttons);
}

void CMidi_MCA_View::paintBarHandle(CDrawContext* context, const CRect& rect, int32_t, CScrollViewScrollbar*) {
    if (context == nullptr)
        return;
    // Edges are floored to whole pixels and one is taken off at the right and bottom: 10.6 to 22.4
    // becomes 10 to 21.
    const CRect handle(std::floor(rect.left), std::floor(rect.top), std::floor(rect.right) - 1,
                       std::floor(rect.bottom) - 1);
    context->setFillColor(kHandle);
    context->drawRoundRect(handle, 2.0f, CDrawContext::kDrawFilled);
}

} // namespace Tovik
