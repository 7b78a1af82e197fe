// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/data_browser.h"
#include "gui/views/data_browser_view.h"
#include "gui/window/frame_input.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CScriptedTextEdit;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// A table source with adjustable sizes that logs what the browser tells it.
class TableSource : public IDataBrowser {
public:
    int32_t getNumRows(CDataBrowser*) override { return rows; }
    int32_t getNumColumns(CDataBrowser*) override { return int32_t(widths.size()); }
    // Returning false leaves both limits untouched. It happens for a column outside the table and,
    // through describeColumns, whenever a test wants a source that gives no limits.
    bool getColumnDescription(int32_t column, double& minWidth, double& maxWidth, CDataBrowser*) override {
        if (!describeColumns || column < 0 || column >= int32_t(widths.size())) {
            return false;
        }
        minWidth = minimum;
        maxWidth = maximum;
        return true;
    }
    // A column outside the table has no width, so asking about one is harmless here.
    double getColumnWidth(int32_t column, CDataBrowser*) override {
        return column >= 0 && column < int32_t(widths.size()) ? widths[size_t(column)] : 0.0;
    }
    // Column drags end up here. The checked access throws for a column the table does not have, so
    // a wrong index from the browser fails the test instead of writing elsewhere.
    void setColumnWidth(int32_t column, double width, CDataBrowser*) override { widths.at(size_t(column)) = width; }
    double getRowHeight(CDataBrowser*) override { return rowHeight; }
    // A width and a colour are reported whatever the browser's style is; the layout test checks
    // that the width takes up room just when a line style is set.
    bool getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) override {
        width = lineWidth;
        colour = CColor{10, 20, 30, 255};
        return true;
    }
    void drawHeader(CDrawContext*, const CRect& cell, int32_t column, int32_t, CDataBrowser*) override {
        headers.push_back({column, cell});
    }
    void drawCell(CDrawContext*, const CRect&, int32_t row, int32_t column, int32_t flags, CDataBrowser*) override {
        // Every cell the source draws must be one it has.
        EXPECT_LT(row, rows);
        // Logs "row,column" and appends a star when any flag is set, which is how a selected row
        // shows up in the expected lists.
        cells.push_back(std::to_string(row) + "," + std::to_string(column) + (flags != 0 ? "*" : ""));
    }
    int onCellMouseDown(const CPoint& where, const int&, int32_t row, int32_t column, CDataBrowser*) override {
        // The point is logged in whole pixels along with the cell, so a test can check which
        // coordinate system the browser passes on.
        log.push_back("down " + cell(row, column) + " @" + point(where));
        return downResult;
    }
    int onCellMouseMoved(const CPoint&, const int&, int32_t row, int32_t column, CDataBrowser*) override {
        log.push_back("moved " + cell(row, column));
        return kMouseEventHandled;
    }
    int onCellMouseUp(const CPoint&, const int&, int32_t row, int32_t column, CDataBrowser*) override {
        log.push_back("up " + cell(row, column));
        return kMouseEventHandled;
    }
    void selectionChanged(CDataBrowser* browser) override {
        log.push_back("selection " + std::to_string(browser->getSelectedRow()));
    }
    void cellTextChanged(int32_t row, int32_t column, const char* text, CDataBrowser*) override {
        log.push_back("text " + cell(row, column) + " " + text);
    }
    void setupTextEdit(int32_t row, int32_t column, Tovik_TextEdit*, CDataBrowser*) override {
        log.push_back("setup " + cell(row, column));
    }

    static std::string cell(int32_t row, int32_t column) { return std::to_string(row) + "," + std::to_string(column); }
    static std::string point(const CPoint& p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }

    int32_t rows = 3;
    std::vector<double> widths{50, 30};
    double rowHeight = 20;
    double lineWidth = 0;
    bool describeColumns = true;
    double minimum = 20;
    double maximum = 200;
    int downResult = kMouseEventHandled;
    std::vector<std::string> log;
    std::vector<std::string> cells;
    // Keeps the rectangle a heading was drawn in, since the spanning style changes the rectangle
    // and not the column width.
    struct Heading {
        int32_t column;
        CRect cell;
    };
    std::vector<Heading> headers;
};

// A source that is also a toolkit object, to see the browser hold and give back its reference.
class CountedSource : public TableSource, public CBaseObject {};

// One source serves every browser a test adds, so a change to its sizes or log carries over to the
// next browser unless the test sets it again.
class DataBrowserTest : public ::testing::Test {
protected:
    DataBrowserTest() {
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    ~DataBrowserTest() override { editor.close(); }

    // A browser at (10, 10) in the frame, 200 x 100.
    CDataBrowser* add(int32_t style, double barWidth = 16) {
        // The pointer is simply replaced. A test that adds several browsers in a loop removes the
        // present one from the frame before it adds the next.
        browser = new CDataBrowser(CRect(10, 10, 210, 110), frame, &source, style, barWidth);
        frame->addView(browser);
        return browser;
    }
    // Frame coordinates of a point in the row view, for a browser without header or border.
    CPoint inRows(double x, double y) const {
        // Two steps: the scroll container's origin is added, then the row view's left and top,
        // which move as the table scrolls. Unscrolled in the browser at (10, 10), the row point
        // (60, 45) becomes (70, 55) in the frame.
        CPoint p(x, y);
        browser->getScrollContainer()->localToFrame(p);
        const CRect& rows = browser->getRowView()->getViewSize();
        p.offset(rows.left, rows.top);
        return p;
    }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 300};
    CFrame* frame = nullptr;
    TableSource source;
    CDataBrowser* browser = nullptr;
};

constexpr int32_t kBorderless = CScrollView::kDontDrawFrame;
constexpr int32_t kVertical = CScrollView::kVerticalScrollbar;

TEST_F(DataBrowserTest, LayoutSizesTheContentFromTheSource) {
    const struct {
        int32_t style;
        double lineWidth;
        CRect content;
    } cases[] = {
        {kBorderless, 0, CRect(0, 0, 80, 59)},
        {kBorderless | CDataBrowser::kDrawRowLines, 1, CRect(0, 0, 80, 62)},
        {kBorderless | CDataBrowser::kDrawColumnLines, 1, CRect(0, 0, 82, 59)},
        // Lines are asked for but take no room without their style.
        {kBorderless, 1, CRect(0, 0, 80, 59)},
    };
    for (const auto& c : cases) {
        // Set before the browser is added, because the sizes checked below come from the layout
        // made while it is being added.
        source.lineWidth = c.lineWidth;
        add(c.style);
        CRect content;
        browser->getContentSize(content);
        EXPECT_EQ(content, c.content) << c.style;
        EXPECT_EQ(browser->getRowView()->getViewSize(), c.content) << c.style;
        frame->removeView(browser);
    }
}

// A row is found by dividing by its pitch: 45 / 20 gives row 2, and 30 / 21 with row lines gives
// row 1. With column lines the first column's pitch is 51, so 50.5 lies on the line and still
// belongs to column 0, while 51 opens column 1.
TEST_F(DataBrowserTest, CellsAreFoundAndBoundedByRowAndColumnPitch) {
    const struct {
        int32_t style;
        double lineWidth;
        CPoint where;
        int32_t row, column;
    } hits[] = {
        {kBorderless, 0, CPoint(60, 45), 2, 1},
        {kBorderless, 0, CPoint(80, 45), -1, -1}, // right of the last column
        {kBorderless, 0, CPoint(10, 60), -1, -1}, // at the row count: no row
        {kBorderless, 0, CPoint(10, -5), -1, -1}, // above the table
        {kBorderless | CDataBrowser::kDrawRowLines, 1, CPoint(10, 30), 1, 0},
        {kBorderless | CDataBrowser::kDrawColumnLines, 1, CPoint(50.5, 5), 0, 0},
        {kBorderless | CDataBrowser::kDrawColumnLines, 1, CPoint(51, 5), 0, 1},
    };
    for (const auto& c : hits) {
        source.lineWidth = c.lineWidth;
        add(c.style);
        int32_t row = -1;
        int32_t column = -1;
        browser->getCellAt(c.where, row, column);
        EXPECT_EQ(row, c.row) << c.where.x << "," << c.where.y;
        EXPECT_EQ(column, c.column) << c.where.x << "," << c.where.y;
        frame->removeView(browser);
    }
    source.lineWidth = 1;
    add(kBorderless | CDataBrowser::kDrawColumnLines);
    CRect bounds;
    browser->getCellBounds(bounds, 0, 1);
    // The cell starts after the first column and its line, 50 + 1 = 51, and is 30 wide and 20
    // high. The line itself is not part of the bounds.
    EXPECT_EQ(bounds, CRect(51, 0, 81, 20));
}

// A request past the end takes the last row, so 10 of 4 rows gives 3. Anything negative, or any
// request on an empty table, gives -1, which stands for no selection and is also the starting
// state, so those cases report nothing.
TEST_F(DataBrowserTest, SelectionStaysBetweenNoneAndTheLastRowAndReportsOnlyChanges) {
    const struct {
        int32_t rows;
        int32_t asked;
        int32_t selected;
    } cases[] = {
        {4, 10, 3}, {4, 2, 2}, {4, -1, -1}, {4, -7, -1}, {0, 0, -1}, {0, 5, -1}, {0, -3, -1},
    };
    for (const auto& c : cases) {
        source.rows = c.rows;
        add(kBorderless);
        // Cleared after the browser is added, so the log holds just what the selection calls
        // report.
        source.log.clear();
        browser->setSelectedRow(c.asked);
        EXPECT_EQ(browser->getSelectedRow(), c.selected) << c.rows << " rows, asked " << c.asked;
        const std::vector<std::string> reported =
            c.selected == -1 ? std::vector<std::string>{}
                             : std::vector<std::string>{"selection " + std::to_string(c.selected)};
        EXPECT_EQ(source.log, reported) << c.rows << " rows, asked " << c.asked;
        // The raw request is repeated, not the clamped result, so asking for row 10 twice must
        // also count as no change.
        browser->setSelectedRow(c.asked);
        EXPECT_EQ(source.log, reported) << "selecting the same row again reports nothing";
        frame->removeView(browser);
    }
}

TEST_F(DataBrowserTest, LayoutsKeepOrDropTheSelectionSilently) {
    source.rows = 5;
    add(kBorderless);
    browser->setSelectedRow(3);
    source.log.clear();
    browser->recalculateLayout(true);
    EXPECT_EQ(browser->getSelectedRow(), 3);
    source.rows = 3;
    browser->recalculateLayout(true);
    // Row 3 no longer exists among three rows. The selection is dropped rather than moved to the
    // new last row, unlike an explicit request past the end.
    EXPECT_EQ(browser->getSelectedRow(), -1);
    source.rows = 5;
    browser->setSelectedRow(1);
    // The selection made one line earlier was reported, so the log is emptied here to catch
    // anything parentSizeChanged says.
    source.log.clear();
    browser->parentSizeChanged();
    // Row 1 still exists, yet a change of the parent's size drops the selection.
    EXPECT_EQ(browser->getSelectedRow(), -1);
    EXPECT_TRUE(source.log.empty());
}

TEST_F(DataBrowserTest, ScrollingARowIntoViewShowsItWhole) {
    source.rows = 20;
    // Without easing the scroll has reached its end when the call returns, so the visible
    // rectangle can be read straight away.
    add(kVertical | kBorderless | CScrollView::kNeverEase);
    // The same browser is used throughout, so the rows lead down to the end and then back up, and
    // both scrolling directions are covered.
    const struct { int32_t row; } cases[] = {{15}, {19}, {2}, {0}};
    for (const auto& c : cases) {
        browser->scrollRowIntoView(c.row);
        CRect cell;
        browser->getCellBounds(cell, c.row, 0);
        CRect visible;
        browser->getVisibleRect(visible);
        EXPECT_GE(cell.top, visible.top) << c.row;
        // The last row ends at 20 * 20 = 400 while the content ends at 399, so the bottom may lie
        // one pixel outside.
        EXPECT_LE(cell.bottom, visible.bottom + 1) << c.row;
    }
}

TEST_F(DataBrowserTest, PressSelectsTheRowAndPassesTheCellWithARowViewPoint) {
    add(kBorderless);
    EXPECT_EQ(press(frame, inRows(60, 45)), kMouseEventHandled);
    release(frame, inRows(60, 45));
    EXPECT_EQ(browser->getSelectedRow(), 2);
    // The selection is reported before the press reaches the cell, so a source handling the press
    // already sees the new row selected. The point arrives in row view coordinates, as (60, 45),
    // not in those of the frame.
    EXPECT_EQ(source.log, (std::vector<std::string>{"selection 2", "down 2,1 @60,45", "up 2,1"}));
    source.log.clear();
    // Right of the last column: taken, nothing selected, nothing told.
    EXPECT_EQ(press(frame, inRows(80, 5)), kMouseEventHandled);
    release(frame, inRows(80, 5));
    EXPECT_EQ(browser->getSelectedRow(), 2);
    EXPECT_TRUE(source.log.empty());
}

TEST_F(DataBrowserTest, RowsTheSourceNoLongerHasAreIgnored) {
    source.rows = 4;
    add(kBorderless);
    browser->setSelectedRow(0);
    source.rows = 2; // rows went; the owner has not laid the table out again yet
    source.log.clear();
    // 65 / 20 is row 3, which still lies within the row view laid out for four rows, but the
    // source now has two. The press is taken and goes no further.
    EXPECT_EQ(press(frame, inRows(10, 65)), kMouseEventHandled);
    release(frame, inRows(10, 65));
    EXPECT_EQ(browser->getSelectedRow(), 0);
    EXPECT_TRUE(source.log.empty());
    // Neither call may trip over a row that has gone. The draw below then has to reach the source,
    // where drawCell checks that the row it is given still exists.
    browser->scrollRowIntoView(3);
    browser->markRowDirty(3);
    source.cells.clear();
    frame->draw(nullptr);
    EXPECT_FALSE(source.cells.empty());
}

// The press at 25 falls in row 1 and the drag to 45 in row 2. With the style, the move and the
// release still go to row 1; without it they go to the row under the pointer.
TEST_F(DataBrowserTest, APressedCellKeepsTheMouseOnlyWithItsStyle) {
    const struct {
        int32_t style;
        std::string release;
    } cases[] = {
        {kBorderless | CDataBrowser::kPressedCellKeepsMouse, "up 1,0"},
        {kBorderless, "up 2,0"},
    };
    for (const auto& c : cases) {
        add(c.style);
        source.log.clear();
        press(frame, inRows(10, 25));
        move(frame, inRows(10, 45));
        release(frame, inRows(10, 45));
        // The checks below read the last entry and the one before it: the release, and the move
        // that came right before it.
        ASSERT_FALSE(source.log.empty());
        EXPECT_EQ(source.log.back(), c.release) << c.style;
        EXPECT_EQ(source.log[source.log.size() - 2], c.style == kBorderless ? "moved 2,0" : "moved 1,0");
        frame->removeView(browser);
    }
}

TEST_F(DataBrowserTest, DrawingMarksTheSelectedRowAndSkipsColumnsOutsideTheUpdate) {
    add(kBorderless);
    browser->setSelectedRow(1);
    source.cells.clear();
    // Marks the whole frame, so the draw covers every cell and not just what the selection
    // changed.
    frame->setDirty(true);
    frame->draw(nullptr);
    // Cells are drawn column by column, each from top to bottom, and the star marks both cells of
    // selected row 1.
    EXPECT_EQ(source.cells, (std::vector<std::string>{"0,0", "1,0*", "2,0", "0,1", "1,1*", "2,1"}));
    source.cells.clear();
    auto* context = frame->createDrawContext();
    // The update runs from 55 to 70 across and 0 to 15 down. Column 0 ends at 50 and row 1 starts
    // at 20, so one cell is left.
    browser->getRowView()->drawRect(context, CRect(55, 0, 70, 15));
    context->release();
    EXPECT_EQ(source.cells, (std::vector<std::string>{"0,1"}));
}

// Adds header coordinates to the browser fixture. The tests choose their own styles, because the
// header exists only when its style asks for it.
class HeaderTest : public DataBrowserTest {
protected:
    // Frame coordinates of a point in the header view.
    CPoint inHeader(double x, double y) const {
        // No scroll offset is added, so the result is a place in the header container; it matches
        // the header view's own coordinates while the table is not scrolled sideways.
        CPoint p(x, y);
        browser->getHeaderContainer()->localToFrame(p);
        return p;
    }
};

TEST_F(HeaderTest, FirstLayoutMakesRoomForTheHeaderOnce) {
    source.lineWidth = 1;
    add(kVertical | CDataBrowser::kDrawHeader);
    // T = 21: the scroll container and the bar move down; the bar that reached the bottom ends
    // a pixel higher.
    EXPECT_EQ(browser->getScrollContainer()->getViewSize(), CRect(1, 22, 183, 98));
    EXPECT_EQ(browser->getVerticalScrollbar()->getViewSize(), CRect(184, 21, 200, 99));
    ASSERT_NE(browser->getHeaderView(), nullptr);
    EXPECT_EQ(browser->getHeaderView()->getViewSize(), CRect(0, 0, 80, 21));
    // A second layout must find the header already there. If it made room again, the container and
    // the bar would move down by another 21.
    browser->recalculateLayout(true);
    EXPECT_EQ(browser->getScrollContainer()->getViewSize(), CRect(1, 22, 183, 98));
    EXPECT_EQ(browser->getVerticalScrollbar()->getViewSize(), CRect(184, 21, 200, 99));
}

// From a width of 100, a drag of 150 asks for 250 and stops at 200, one of -90 asks for 10 and
// stops at 20, and one of 30 gives 130.
TEST_F(HeaderTest, ColumnDragsStayWithinTheLimits) {
    const struct {
        double distance;
        double width;
    } cases[] = {{150, 200}, {-90, 20}, {30, 130}};
    for (const auto& c : cases) {
        // A drag writes the new width into the shared source, so the widths are put back before
        // the next browser is laid out.
        source.widths = {100, 30};
        add(kBorderless | CDataBrowser::kDrawHeader);
        EXPECT_EQ(press(frame, inHeader(40, 5)), kMouseEventHandled);
        // The resize cursor lasts as long as the drag; the check after the release expects the
        // default one again.
        EXPECT_EQ(headless.lastWindow()->cursor, kCursorHSize);
        move(frame, inHeader(40 + c.distance, 5));
        release(frame, inHeader(40 + c.distance, 5));
        EXPECT_EQ(source.widths[0], c.width) << c.distance;
        // The layout follows: content, rows and heading take the new width.
        EXPECT_EQ(browser->getRowView()->getViewSize().getWidth(), c.width + 30) << c.distance;
        EXPECT_EQ(browser->getHeaderView()->getViewSize().getWidth(), c.width + 30) << c.distance;
        EXPECT_EQ(headless.lastWindow()->cursor, kCursorDefault);
        frame->removeView(browser);
    }
}

TEST_F(HeaderTest, ColumnsWithoutRoomToResizeAreNotDragged) {
    add(kBorderless | CDataBrowser::kDrawHeader);
    source.minimum = source.maximum = 50;
    // Equal limits leave nothing to drag. The press is still taken, but no tracking starts, so no
    // moves follow from it.
    EXPECT_EQ(press(frame, inHeader(10, 5)), kMouseEventHandledNoTracking);
    source.minimum = 20;
    source.maximum = 200;
    EXPECT_EQ(press(frame, inHeader(10, 5)), kMouseEventHandled);
    // A source that stops giving limits mid-drag changes nothing.
    source.describeColumns = false;
    CPoint p = inHeader(60, 5);
    // The limits are asked for again while dragging. With none given, the move is refused and the
    // width stays at 50, although the pointer has gone 50 pixels to the right.
    EXPECT_EQ(move(frame, p, kLButton), kMouseEventNotHandled);
    release(frame, p);
    EXPECT_EQ(source.widths[0], 50);
    // The header counts both edges of a heading, the row view only the left one.
    source.describeColumns = true;
    // Column 1 runs from 50 to 80, so 80 is its right edge and counts here, where the row view
    // finds no column at the same place.
    EXPECT_EQ(press(frame, inHeader(80, 5)), kMouseEventHandled);
    EXPECT_EQ(browser->getHeaderView()->getPressedColumn(), 1);
}

// The bar is 16 wide. A press at 10 lies over it and hits no heading, while 20 is 4 pixels past it
// and hits column 0. The points go to the header directly, not through the frame.
TEST_F(HeaderTest, WithTheBarOnTheLeftTheHeadingsAreHitPastTheBar) {
    add(kVertical | CScrollView::kVerticalScrollbarLeft | kBorderless | CDataBrowser::kDrawHeader);
    auto* header = browser->getHeaderView();
    CPoint p(10, 5);
    EXPECT_EQ(press(header, p, kLButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(header->getPressedColumn(), -1);
    release(header, p, 0);
    p = CPoint(20, 5);
    EXPECT_EQ(press(header, p, kLButton), kMouseEventHandled);
    EXPECT_EQ(header->getPressedColumn(), 0);
    release(header, p, 0);
}

TEST_F(HeaderTest, HeadingsSpanTheWidthWithTheirStyleAndFollowHorizontalScrolling) {
    // Together 350 wide in a browser of 200, so there is something to scroll sideways.
    source.widths = {150, 200};
    add(CScrollView::kHorizontalScrollbar | kBorderless | CDataBrowser::kDrawHeader | CDataBrowser::kHeaderSpansWidth);
    source.headers.clear();
    frame->setDirty(true);
    frame->draw(nullptr);
    ASSERT_EQ(source.headers.size(), 2u);
    const CRect& header = browser->getHeaderView()->getViewSize();
    // The last heading is drawn a whole header width from its left edge, far enough to fill the
    // header however narrow its column is.
    EXPECT_EQ(source.headers[1].cell.right, source.headers[1].cell.left + header.getWidth());

    browser->setScrollImmediately(true);
    auto* bar = browser->getHorizontalScrollbar();
    bar->setValue(1.0f);
    // The test passes the bar's new value on to the browser itself. Scrolling was made immediate
    // first, so the offset is final when this returns.
    browser->valueChanged(bar);
    EXPECT_LT(browser->getCurrentOffset().x, 0.0);
    // The offset is negative once the content has moved left, and the header view takes it over as
    // its left edge so that headings stay above their columns.
    EXPECT_EQ(browser->getHeaderView()->getViewSize().left, browser->getCurrentOffset().x);
}

// Starts each test with a borderless browser and an empty log. The frame is ready by then, because
// SetUp runs after the fixture's constructor.
class CellEditTest : public DataBrowserTest {
protected:
    void SetUp() override {
        add(kBorderless);
        source.log.clear();
    }
};

// A change is reported when the edit is committed and the text differs from the one it opened
// with. Typing "Kick" over "Kick" or leaving without a commit logs the setup alone.
TEST_F(CellEditTest, ACommittedChangeReportsTheCellAndAnUnchangedOneNothing) {
    const struct {
        std::string typed;
        bool commit;
        std::vector<std::string> log;
    } cases[] = {
        {"Snare", true, {"setup 1,1", "text 1,1 Snare"}},
        {"Kick", true, {"setup 1,1"}},
        {"Snare", false, {"setup 1,1"}},
    };
    for (const auto& c : cases) {
        source.log.clear();
        browser->startCellEdit(1, 1, "Kick");
        ASSERT_NE(CScriptedTextEdit::open(), nullptr);
        EXPECT_TRUE(browser->isEditing());
        // While the edit is open the frame counts the browser itself as the focused view.
        EXPECT_EQ(frame->getFocusView(), browser);
        CScriptedTextEdit::open()->type(c.typed, c.commit);
        EXPECT_EQ(CScriptedTextEdit::open(), nullptr);
        EXPECT_FALSE(browser->isEditing());
        EXPECT_EQ(source.log, c.log) << c.typed << c.commit;
    }
}

TEST_F(CellEditTest, TheEditOpensOverTheCellWhereItIsSeen) {
    // The plain browser from SetUp goes first; this test needs a border, a header and a bar on the
    // left, which all shift the cell.
    frame->removeView(browser);
    source.lineWidth = 1;
    add(kVertical | CScrollView::kVerticalScrollbarLeft | CDataBrowser::kDrawHeader);
    browser->startCellEdit(1, 1, "x");
    CRect cell;
    browser->getCellBounds(cell, 1, 1);
    CPoint corner(cell.left, cell.top);
    // Cell bounds are relative to the scroll container, so its place in the frame carries the
    // offsets of border, header and bar. The field then measures 30 by 20, the size of the cell
    // without its line.
    browser->getScrollContainer()->localToFrame(corner);
    EXPECT_EQ(browser->getTextField()->getViewSize(), CRect(corner.x, corner.y, corner.x + 30, corner.y + 20));
    CRect shown;
    static_cast<ITextEditCallback*>(browser)->getTextRect(shown);
    EXPECT_EQ(shown, browser->getTextField()->getViewSize());
}

TEST_F(CellEditTest, ASecondEditDropsTheFirstAndTheWheelWaitsWhileEditing) {
    browser->startCellEdit(0, 0, "a");
    browser->startCellEdit(2, 1, "b");
    ASSERT_NE(CScriptedTextEdit::open(), nullptr);
    EXPECT_EQ(CScriptedTextEdit::open()->text, "b");
    // The wheel is reported as handled while the edit is open, so nobody else scrolls the table
    // away beneath it.
    EXPECT_TRUE(browser->onWheelAxis(CPoint(20, 20), 1, 1.0f, 0));
    CScriptedTextEdit::open()->type("changed", true);
    // Both edits were set up, but just the second one reports a text.
    EXPECT_EQ(source.log, (std::vector<std::string>{"setup 0,0", "setup 2,1", "text 2,1 changed"}));
}

TEST_F(CellEditTest, TabAndClicksElsewhereEndTheEditWithoutCommitting) {
    auto* next = new Tovik_TextEdit(CRect(300, 10, 380, 30), 7, "", nullptr, 0, nullptr);
    frame->addView(next);
    browser->startCellEdit(0, 1, "a");
    ASSERT_NE(CScriptedTextEdit::open(), nullptr);
    // Sets the text without committing it, so closing the edit has a pending change to drop.
    CScriptedTextEdit::open()->text = "typed";
    // The key is reported as handled, and the focus moves on to the other text field in the frame.
    EXPECT_EQ(static_cast<ITextEditCallback*>(browser)->forwardKeyDown(CKeyCode{0, VKEY_TAB, 0}), 1);
    EXPECT_EQ(frame->getFocusView(), next);
    EXPECT_EQ(CScriptedTextEdit::open(), nullptr);

    browser->startCellEdit(0, 1, "a");
    ASSERT_NE(CScriptedTextEdit::open(), nullptr);
    // An empty part of the frame, outside both the browser and the other field.
    press(frame, CPoint(350, 250));
    EXPECT_EQ(CScriptedTextEdit::open(), nullptr);
    // Two setups and no text: neither way of ending the edit reported a change.
    EXPECT_EQ(source.log, (std::vector<std::string>{"setup 0,1", "setup 0,1"}));
}

// The new object starts with one reference, held by the test. The browser adds a second and gives
// it back when another source replaces it, so the last release here frees the object.
TEST_F(DataBrowserTest, ACountedSourceIsHeldUntilReplaced) {
    auto* counted = new CountedSource;
    add(kBorderless);
    browser->setDataSource(counted);
    EXPECT_EQ(counted->getNbReference(), 2);
    // Setting a source lays the table out again, from the new source's three rows and two columns.
    EXPECT_EQ(browser->getRowView()->getViewSize(), CRect(0, 0, 80, 59));
    browser->setDataSource(&source);
    EXPECT_EQ(counted->getNbReference(), 1);
    counted->release();
}

} // namespace
