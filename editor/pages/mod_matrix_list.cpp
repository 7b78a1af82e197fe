// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/mod_matrix_list.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/list_scrollbar.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/modulation/mod_editor_hooks.h"
#include "engine/modulation/mod_handler.h"
#include "framework/core/decimal_text.h"
#include "framework/core/string_helpers.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tovik {

namespace {

constexpr CColor kDimColour = EditorPalette::dim(130);
constexpr CColor kTrackColour = EditorPalette::dim(20);
constexpr CColor kBarColour = EditorPalette::dim(60);
constexpr CColor kHoveredColour{54, 58, 88, 90};
// drawHeader prints these titles only for columns above 0, so the blank first entry merely keeps
// the index equal to the column number.
constexpr const char* kColumnTitles[] = {"", "Source", "Amount", "Target"};
constexpr int32_t kItemsPerColumn = 24;

void setFont(CDrawContext* context, double size, const CColor& colour) {
    int style = 0;
    context->setFont(defaultFontDesc(), size, style);
    context->setFontColor(colour);
}

// Keeps the square on the cell's centre whatever the cell's shape: a cell from (0, 0) to (20, 14)
// with side 12 gives (4, 1) to (16, 13). A side longer than the cell reaches past its edges.
CRect centredSquare(const CRect& cell, double side) {
    const double cx = (cell.left + cell.right) / 2.0, cy = (cell.top + cell.bottom) / 2.0;
    return CRect(cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2);
}

} // namespace

CModMatrixDB::CModMatrixDB() {}

CModMatrixDB::~CModMatrixDB() {
    releaseMenus();
}

// Drops the references held since buildPopup created the menus. Clearing the list and the pointer
// afterwards makes a second call harmless, which matters because both buildPopup and the
// destructor call this.
void CModMatrixDB::releaseMenus() {
    for (COptionMenu* menu : m_subMenus)
        menu->release();
    m_subMenus.clear();
    if (m_menu != nullptr)
        m_menu->release();
    m_menu = nullptr;
}

// Shortens in two stages and stops as soon as the name fits: spaces go first, and vowels only if
// that was not enough. The result can still be longer than kMaxNameLength, since nothing is cut
// off. A null name gives an empty text.
std::string CModMatrixDB::shortenName(const char* name) {
    std::string text = name != nullptr ? name : "";
    if (text.size() > kMaxNameLength)
        removeChar(text, ' ');
    if (text.size() > kMaxNameLength)
        removeVowels(text);
    return text;
}

// A browser row is used unchanged as the handler's slot index throughout this class. Without a
// handler the table is empty.
int32_t CModMatrixDB::getNumRows(CDataBrowser*) {
    return m_handler != nullptr ? m_handler->getSlotRowCount() : 0;
}

bool CModMatrixDB::getColumnDescription(int32_t column, double& minWidth, double& maxWidth, CDataBrowser*) {
    if (column < 0 || column >= kColumns)
        return false;
    // Equal limits leave the browser no room to resize the column. onCellMouseMoved relies on the
    // same table of widths to turn pixels into an amount.
    minWidth = maxWidth = kColumnWidths[column];
    return true;
}

double CModMatrixDB::getColumnWidth(int32_t column, CDataBrowser*) {
    return column >= 0 && column < kColumns ? kColumnWidths[column] : 0.0;
}

bool CModMatrixDB::getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) {
    width = 0.5;
    colour = kColorWhite;
    return true;
}

// The enable column's header shows the bypass state of the whole matrix rather than a title, and
// onHeaderMouseDown toggles it. Without a handler the symbol is drawn as not bypassed.
void CModMatrixDB::drawHeader(CDrawContext* context, const CRect& cell, int32_t column, int32_t, CDataBrowser*) {
    if (column == kEnableColumn) {
        const bool bypassed = m_handler != nullptr && m_handler->isBypassed();
        drawPowerSymbol(centredSquare(cell, 12.0), context, bypassed ? kDimColour : EditorPalette::kAccent);
        return;
    }
    if (column > 0 && column < kColumns) {
        setFont(context, 11.0, EditorPalette::kAccent);
        context->drawString(kColumnTitles[column], cell, true, CDrawContext::kCenterText);
    }
}

void CModMatrixDB::drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t column, int32_t,
                            CDataBrowser*) {
    if (m_handler == nullptr)
        return;
    // Filled before the cell's own content so that the highlight lies beneath it. The fill covers
    // one cell, and the row lights up as a whole because each of its cells makes the same test.
    if (row == m_hoveredRow) {
        context->setFillColor(kHoveredColour);
        context->drawRect(cell, CDrawContext::kDrawFilled);
    }
    switch (column) {
    case kEnableColumn: {
        CRect inner = cell;
        inner.right -= 1.0;
        const bool bypassed = m_handler->isBypassed();
        // Bypass outranks the slot's own state: while bypassed every row's symbol is red, enabled
        // or not. Otherwise an enabled slot has the accent colour and a disabled one the dim bar
        // colour.
        const CColor colour =
            m_handler->isSlotEnabled(row) && !bypassed ? EditorPalette::kAccent : (bypassed ? kColorRed : kBarColour);
        drawPowerSymbol(centredSquare(inner, 12.0), context, colour);
        break;
    }
    case kSourceColumn:
    case kTargetColumn: {
        const std::string name = shortenName(column == kSourceColumn ? m_handler->getSlotSourceName(row)
                                                                     : m_handler->getSlotTargetName(row));
        const CRect text(std::floor(cell.left) + 0.5, std::floor(cell.top) + 0.5, std::floor(cell.right) - 0.5,
                         std::floor(cell.bottom) - 0.5);
        setFont(context, 10.0, EditorPalette::kAccent);
        context->drawString(name.c_str(), text, true, CDrawContext::kCenterText);
        break;
    }
    case kAmountColumn: {
        // The clamp keeps the bar inside its track. The printed percentage comes from the clamped
        // value too.
        const float a = std::clamp(m_handler->getSlotStrength(row), -1.0f, 1.0f);
        CRect track(std::floor(cell.left) + 1, std::floor(cell.top) + 1, std::floor(cell.right) - 1,
                    std::floor(cell.bottom) - 1);
        context->setFillColor(kTrackColour);
        context->drawRoundRect(track, 3.0f, CDrawContext::kDrawFilled);
        const double centre = (track.left + track.right) / 2.0;
        // The bar grows from the centre towards the sign of the amount. With a track from 0 to
        // 100, 0.5 fills 50 to 75 and -0.5 fills 25 to 50. At exactly zero this two-pixel mark on
        // the centre remains.
        CRect bar(centre - 1, track.top + 1, centre + 1, track.bottom - 1);
        if (a > 0)
            bar = CRect(centre, track.top + 1, centre + (track.right - centre) * a, track.bottom - 1);
        else if (a < 0)
            bar = CRect(centre + (centre - track.left) * a, track.top + 1, centre, track.bottom - 1);
        context->setFillColor(kBarColour);
        context->drawRect(bar, CDrawContext::kDrawFilled);
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", a * 100.0f);
        setFont(context, 10.0, EditorPalette::kAccent);
        context->drawString(text, track, true, CDrawContext::kCenterText);
        break;
    }
    default:
        break;
    }
}

// Builds the menu for a slot's source or target: one submenu per group, then the entries of group
// -1 directly in the main menu. The object keeps the menus in m_menu and m_subMenus until the next
// build or its destruction, so callers must not release the result. Returns null without a handler
// or when the menu has no entries.
COptionMenu* CModMatrixDB::buildPopup(int32_t row, bool source, CFrame* frame, const CRect& where) {
    // The menus of the previous popup go first; otherwise the pointers to them would be
    // overwritten or mixed with the new submenus.
    releaseMenus();
    if (m_handler == nullptr)
        return nullptr;
    // The main menu carries tag -1 and each submenu its group index, so the tag of the menu that
    // holds the choice names the group.
    m_menu = new COptionMenu(where, nullptr, -1);
    m_menu->setStyle(COptionMenu::kMultipleCheckStyle);
    m_menu->setFrame(frame);
    const char* current = source ? m_handler->getSlotSourceId(row) : m_handler->getSlotTargetId(row);
    const int32_t groups = source ? m_handler->getNumSourceGroups() : m_handler->getNumTargetGroups();
    bool found = false;
    for (int32_t g = 0; g < groups; ++g) {
        auto* sub = new COptionMenu(CRect(), nullptr, g);
        sub->setStyle(COptionMenu::kMultipleCheckStyle);
        sub->setItemsPerColumn(kItemsPerColumn);
        const int32_t items = source ? m_handler->getNumSourcesInGroup(g) : m_handler->getNumTargetsInGroup(g);
        bool holds = false;
        for (int32_t i = 0; i < items; ++i) {
            CMenuItem* item =
                sub->addEntry(source ? m_handler->getSourceNameInGroup(g, i) : m_handler->getTargetNameInGroup(g, i));
            const char* id = source ? m_handler->getSourceIdInGroup(g, i) : m_handler->getTargetIdInGroup(g, i);
            // Entries are matched by id and not by the displayed name. The handler may return null
            // for either id, and strcmp must not see that.
            if (item != nullptr && current != nullptr && id != nullptr && std::strcmp(id, current) == 0) {
                item->setChecked(true);
                holds = true;
            }
        }
        CMenuItem* entry =
            m_menu->addSubMenuEntry(sub, source ? m_handler->getSourceGroupName(g) : m_handler->getTargetGroupName(g));
        // Checking the group's entry as well leads the user to the submenu that holds the current
        // choice.
        if (entry != nullptr && holds)
            entry->setChecked(true);
        found = found || holds;
        m_subMenus.push_back(sub);
    }
    // Must be taken after the submenus and before the direct entries: applyChoice subtracts it to
    // turn a main-menu index into an index within group -1.
    m_groupEntries = m_menu->getItemCount();
    const int32_t hidden = source ? m_handler->getNumSourcesInGroup(-1) : m_handler->getNumTargetsInGroup(-1);
    for (int32_t i = 0; i < hidden; ++i) {
        CMenuItem* item =
            m_menu->addEntry(source ? m_handler->getSourceNameInGroup(-1, i) : m_handler->getTargetNameInGroup(-1, i));
        // The direct entries are checked only when no group contains the slot's current id.
        if (item != nullptr && !found)
            item->setChecked(true);
    }
    return m_menu->getItemCount() > 0 ? m_menu : nullptr;
}

// Translates a menu result into the handler's own index and stores it in the slot. For group -1
// the index still counts the submenu entries above it: with 3 groups, main-menu index 3 becomes
// entry 0 of group -1.
void CModMatrixDB::applyChoice(int32_t row, bool source, int32_t group, int32_t index) {
    if (m_handler == nullptr)
        return;
    if (group < 0)
        index -= m_groupEntries;
    // A choice is the user's edit: it records its undo step.
    m_handler->setUndoArmed(true);
    if (source)
        m_handler->setSlotSource(row, m_handler->getSourceIndexInGroup(group, index));
    else
        m_handler->setSlotTarget(row, m_handler->getTargetIndexInGroup(group, index));
}

// Gives null when there is no browser, no frame, or an editor that does not implement
// IModEditGestures. The result is handed to setSlotEnabled as it is.
IModEditGestures* CModMatrixDB::editGestures(CDataBrowser* browser) {
    CFrame* frame = browser != nullptr ? browser->getFrame() : nullptr;
    return frame != nullptr ? dynamic_cast<IModEditGestures*>(frame->getEditor()) : nullptr;
}

// Asks for a redraw only when the row really changes, so the comparison has to come before the
// assignment. Row -1 means that nothing is hovered.
void CModMatrixDB::setHovered(int32_t row, CDataBrowser* browser) {
    if (row != m_hoveredRow && browser != nullptr)
        browser->setDirty(true);
    m_hoveredRow = row;
}

int CModMatrixDB::onCellMouseDown(const CPoint& where, const int& buttons, int32_t row, int32_t column,
                                  CDataBrowser* browser) {
    if (m_handler == nullptr)
        return kMouseEventNotHandled;
    // Keeps just the mouse buttons, so tests on this value ignore modifiers and the double-click
    // flag. Tests on buttons itself demand a plain click.
    const int pressed = buttons & (kLButton | kMButton | kRButton);
    if (column == kEnableColumn && buttons == kLButton) {
        m_handler->setUndoArmed(true);
        m_handler->setSlotEnabled(row, !m_handler->isSlotEnabled(row), editGestures(browser));
        browser->setDirty(true);
        return kMouseEventHandledNoTracking;
    }
    if (column == kAmountColumn && (pressed & (kLButton | kRButton)) != 0) {
        // A double click opens the text field instead of starting a drag, filled with the amount
        // in percent: a strength of 0.5 appears as 50.00. The typed result comes back through
        // cellTextChanged.
        if ((buttons & kDoubleClick) != 0) {
            char text[32];
            std::snprintf(text, sizeof(text), "%.2f", m_handler->getSlotStrength(row) * 100.0f);
            browser->startCellEdit(row, column, text);
            return kMouseEventHandledNoTracking;
        }
        m_step = (buttons & (kShift | kControl)) != 0 ? float(1.0 / (10.0 * kColumnWidths[kAmountColumn])) : kDragStep;
        // The row is remembered because the pointer may wander over other rows during the drag;
        // moves and the release then still act on this slot.
        m_draggedRow = row;
        // The drag works on a 0 to 1 scale, so a strength of 0.5 starts at 0.75. onCellMouseMoved
        // converts back with 2v - 1.
        m_startValue = (1.0f + m_handler->getSlotStrength(row)) / 2.0f;
        m_downPoint = m_lastPoint = where;
        m_dragButtons = buttons;
        m_pressed = m_amountDrag = true;
        // Opens the edit gesture that onCellMouseUp closes for the same slot. It has to be open
        // before the move call below writes the first value.
        if (CFrame* frame = browser->getFrame())
            frame->beginEdit(m_handler->getSlotAmountProperty(row));
        browser->setDirty(true);
        // Runs the first drag step at once. With no distance covered it writes the starting amount
        // back, and it needs the drag fields above to be set already.
        onCellMouseMoved(where, buttons, row, column, browser);
        return kMouseEventHandled;
    }
    if (column == kAmountColumn && pressed == kMButton) {
        // A gesture as a typed amount is: it records its undo step, and so the host hears of it.
        Nubra::ParameterProperty* amount = m_handler->getSlotAmountProperty(row);
        CFrame* frame = browser->getFrame();
        if (frame != nullptr)
            frame->beginEdit(amount);
        m_handler->setSlotStrength(row, 0.0f);
        if (frame != nullptr)
            frame->endEdit(amount);
        browser->setDirty(true);
        return kMouseEventHandledNoTracking;
    }
    if ((column == kSourceColumn || column == kTargetColumn) && (buttons == kLButton || buttons == kRButton)) {
        const bool source = column == kSourceColumn;
        CRect cell;
        // The cell's bounds are local to the browser, while the menu is placed in frame
        // coordinates, so the corner is converted and the size carried over.
        browser->getCellBounds(cell, row, column);
        CPoint origin(cell.left, cell.top);
        browser->localToFrame(origin);
        const CRect at(origin.x, origin.y, origin.x + cell.getWidth(), origin.y + cell.getHeight());
        COptionMenu* menu = buildPopup(row, source, browser->getFrame(), at);
        if (menu == nullptr) {
            browser->setDirty(true);
            return kMouseEventHandledNoTracking;
        }
        setHovered(row, browser);
        // Choosing a source or target can change how many rows the handler reports, so the count
        // is kept for comparison once the menu has closed.
        const int32_t rowsBefore = getNumRows(browser);
        // The host's loop runs on while the menu is open; the choice comes when it closes.
        menu->showPopup([this, menu, browser, row, source, rowsBefore](bool picked) {
            int32_t index = -1;
            COptionMenu* chosen = picked ? menu->getLastResult(index) : nullptr;
            // The menu took the focus for its edit; the source releases it before the frame would.
            if (CFrame* frame = browser->getFrame(); frame != nullptr && frame->getFocusView() == menu)
                frame->setFocusView(nullptr);
            if (chosen != nullptr && index >= 0)
                applyChoice(row, source, chosen == menu ? -1 : chosen->getTag(), index);
            // A changed row count needs a new layout before scrolling. The row after the edited
            // one is then brought into view.
            if (getNumRows(browser) != rowsBefore) {
                browser->recalculateLayout(true);
                browser->scrollRowIntoView(row + 1);
            }
            browser->setDirty(true);
        });
        return kMouseEventHandledNoTracking;
    }
    browser->setDirty(true);
    return kMouseEventNotHandled;
}

// Serves both hovering and dragging. Without an active amount drag it only updates the hovered
// row; during one it ignores the row passed in and changes m_draggedRow.
int CModMatrixDB::onCellMouseMoved(const CPoint& where, const int& buttons, int32_t row, int32_t,
                                   CDataBrowser* browser) {
    if ((buttons & (kLButton | kRButton)) == 0 || !m_amountDrag || m_handler == nullptr) {
        setHovered(row, browser);
        return kMouseEventNotHandled;
    }
    // A repeated position needs no work. The press point is exempt so that the first call from
    // onCellMouseDown gets through.
    if (where == m_lastPoint && where != m_downPoint)
        return kMouseEventHandled;
    const double dx = where.x - m_downPoint.x;
    // Pressing or releasing Shift or Control in mid-drag switches between the fine step and the
    // normal one, which is ten times as large.
    if (buttons != m_dragButtons) {
        const double width = kColumnWidths[kAmountColumn];
        const float step = float((buttons & (kShift | kControl)) != 0 ? 1.0 / (10.0 * width) : 1.0 / width);
        // Moving the start keeps the value where it is under the new step.
        m_startValue += float((m_step - step) * dx);
        m_step = step;
        m_dragButtons = buttons;
    }
    m_lastPoint = where;
    // Only the result is clamped, not the start or the distance. After overshooting an end, the
    // pointer must come back by the same distance before the value moves again.
    const float v = std::clamp(float(m_startValue + dx * m_step), 0.0f, 1.0f);
    m_handler->setSlotStrength(m_draggedRow, 2.0f * v - 1.0f);
    browser->setDirty(true);
    return kMouseEventHandled;
}

// Closes the gesture for the row where the drag began, whatever row the pointer is over now. The
// flags are cleared last because m_amountDrag decides whether there is a gesture to close.
int CModMatrixDB::onCellMouseUp(const CPoint&, const int&, int32_t, int32_t, CDataBrowser* browser) {
    if (m_amountDrag && m_handler != nullptr && browser != nullptr)
        if (CFrame* frame = browser->getFrame())
            frame->endEdit(m_handler->getSlotAmountProperty(m_draggedRow));
    m_pressed = m_amountDrag = false;
    return kMouseEventNotHandled;
}

int CModMatrixDB::onMouseExited(const CPoint&, const int&, CDataBrowser* browser) {
    setHovered(-1, browser);
    if (browser != nullptr)
        browser->setDirty(true);
    return kMouseEventNotHandled;
}

void CModMatrixDB::cellTextChanged(int32_t row, int32_t column, const char* text, CDataBrowser* browser) {
    if (column != kAmountColumn || m_handler == nullptr || text == nullptr)
        return;
    // Read as every typed value is: '.' or ',' marks the decimals, whatever the process's locale.
    std::size_t used = 0;
    const double typed = Core::leadingDecimal(text, &used);
    // Text that is no number, or no finite one, changes nothing.
    if (used == 0 || !std::isfinite(typed))
        return;
    // The field holds percent, so 35.5 is stored as 0.355, and anything beyond 100 either way is
    // limited: 250 becomes 1.
    const float value = std::clamp(float(typed / 100.0), -1.0f, 1.0f);
    Nubra::ParameterProperty* amount = m_handler->getSlotAmountProperty(row);
    CFrame* frame = browser != nullptr ? browser->getFrame() : nullptr;
    if (frame != nullptr)
        frame->beginEdit(amount);
    m_handler->setSlotStrength(row, value);
    if (frame != nullptr)
        frame->endEdit(amount);
}

void CModMatrixDB::setupTextEdit(int32_t, int32_t, Tovik_TextEdit* field, CDataBrowser*) {
    if (field == nullptr)
        return;
    field->setFont(defaultFontDesc(), 10);
    field->setFontColor(kColorWhite);
}

// Toggles the bypass of the whole matrix; the slots' own enabled states are not touched here.
// Arming undo first makes the switch an undoable edit, as for a single slot.
int CModMatrixDB::onHeaderMouseDown(const CPoint&, const int&, int32_t column, CDataBrowser* browser) {
    if (column != kEnableColumn || m_handler == nullptr)
        return kMouseEventNotHandled;
    m_handler->setUndoArmed(true);
    m_handler->setBypass(!m_handler->isBypassed());
    if (browser != nullptr)
        browser->setDirty(true);
    return kMouseEventHandledNoTracking;
}

// ---- CModPageListView

CModPageListView::CModPageListView(const CRect& size, CFrame* frame, CDrumPadController* controller)
    : CDataBrowser(size, frame, new CModMatrixDB(), kStyle, kScrollbarWidth), m_controller(controller) {
    // The base constructor received the new source, so this typed pointer is borrowed from the
    // browser and holds no reference of its own once the creation reference is released.
    m_db = static_cast<CModMatrixDB*>(getDataSource());
    // The browser holds the source from here on.
    m_db->release();
    setBackground(getSharedBitmap("pages/loop/MMXBackground.png"));
    applyListScrollbarLook(this);
    // The controller is optional. Both registrations are undone in the destructor under the same
    // test.
    if (m_controller != nullptr) {
        m_controller->addListener(this);
        m_controller->registerCustomControl(this);
    }
}

CModPageListView::~CModPageListView() {
    if (m_controller != nullptr) {
        m_controller->removeListener(this);
        m_controller->unregisterCustomControl(this);
    }
    // The destructor's body runs before the base class is torn down, so the source held by the
    // browser, and with it m_db, is still usable here.
    listenToAmounts(false);
}

// Acts on the handler that the source holds at this moment, so switching off must happen while the
// handler that was switched on is still set. Without a handler it does nothing, and missing amount
// properties are skipped.
void CModPageListView::listenToAmounts(bool on) {
    CModHandler* handler = m_db->getHandler();
    if (handler == nullptr)
        return;
    for (int32_t i = 0; i < CModHandler::kNumAmountProperties; ++i)
        if (Nubra::ParameterProperty* amount = handler->getSlotAmountProperty(i)) {
            if (on)
                amount->addListener(this, false);
            else
                amount->removeListener(this);
        }
}

void CModPageListView::padChanged(int) {
    // The order matters: let go of the old pad's amounts, swap the handler, then listen to the new
    // pad's. Swapping first would leave this view registered with the old amounts.
    listenToAmounts(false);
    m_db->setHandler(m_controller != nullptr ? m_controller->getCurrentPadModHandler() : nullptr);
    listenToAmounts(true);
    // The new pad may have a different number of rows.
    recalculateLayout(false);
    setDirty(true);
}

void CModPageListView::parameterChanged(Nubra::ParameterProperty*) {
    // The cells read their amounts from the handler as they draw, so a redraw is enough to show
    // the new value.
    setDirty(true);
}

void CModPageListView::drawRect(CDrawContext* context, const CRect& updateRect) {
    CDataBrowser::drawRect(context, updateRect);
    m_redrawn = true;
}

Nubra::ParameterProperty* CModPageListView::getParameterAt(const CPoint& where) {
    // Both start at -1 so that a point outside the cells, if getCellAt leaves them alone, fails
    // the test below and gives null.
    int32_t row = -1, column = -1;
    getCellAt(where, row, column);
    CModHandler* handler = m_db->getHandler();
    if (handler == nullptr || column != CModMatrixDB::kAmountColumn || row < 0 || row >= handler->getSlotCount())
        return nullptr;
    return handler->getSlotAmountProperty(row);
}

// Repaints the whole list once after each ordinary redraw and does nothing until the next one.
void CModPageListView::drawHighlight(CDrawContext* context) {
    if (!m_redrawn)
        return;
    m_redrawn = false;
    // Calls the base version on purpose: this class's drawRect would set m_redrawn again, and the
    // list would be repainted on every call.
    CDataBrowser::drawRect(context, getViewSize());
}

} // namespace Tovik
