// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/browser_list_drawing.h"

#include "content/filedb/file_item.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::Rgba;

constexpr Rgba kPage{0, 0, 0, 255};

// Each test draws through a real frame of 400 by 200 and then reads pixels back. The members are
// built in declaration order: the plugin takes the host's address and the editor takes the
// plugin's, while headless comes first and so is destroyed last. Shared bitmaps are loaded before
// the editor opens and released only after it closes.
class BrowserListDrawingTest : public testing::Test {
protected:
    BrowserListDrawingTest() {
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    ~BrowserListDrawingTest() override {
        editor.close();
        releaseSharedBitmaps();
    }

    // Clears the page to black and draws on it.
    void paint(const std::function<void(CDrawContext*)>& drawing) {
        // The context lives only for this call, so a drawing callback must not keep the pointer.
        // Results a test needs afterwards are copied into captured locals.
        CDrawContext* context = frame->createDrawContext();
        context->setFillColor(CColor{0, 0, 0, 255});
        // Covers the editor's full 400 by 200 pixels, so a second paint in the same test never
        // sees what the first one left behind.
        context->drawRect(CRect(0, 0, 400, 200), 1);
        drawing(context);
        context->release();
    }
    Rgba pixel(int x, int y) { return testing_support::framePixel(*frame, x, y); }
    // Runs of lit pixels in a row (text and pictures on the black page), from x1 to x2.
    int runsAcross(int y, int x1, int x2) {
        // A run is counted where a lit pixel follows an unlit one; x2 itself is not read. The
        // channel sum must exceed 150, which suits dark backgrounds only: a hovered row {37, 40,
        // 61} sums to 138 and stays unlit, but a selected row {48, 52, 79} sums to 179 and would
        // count as one long run.
        int runs = 0;
        bool inRun = false;
        for (int x = x1; x < x2; ++x) {
            const Rgba p = pixel(x, y);
            const bool differs = p.r + p.g + p.b > 150;
            runs += differs && !inRun ? 1 : 0;
            inRun = differs;
        }
        return runs;
    }
    // Both ranges are half-open: 251 to 280 reads columns 251 through 279.
    int pixelsLike(int x1, int y1, int x2, int y2, const std::function<bool(Rgba)>& like) {
        int count = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                count += like(pixel(x, y)) ? 1 : 0;
        return count;
    }

    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 200};
    CFrame* frame = nullptr;
    // One row, 282 wide and 21 high, placed below the top of the page. Sample points such as (150,
    // 30) are frame coordinates, not offsets into the row.
    const CRect cell{0, 20, 282, 41};
};

// Strong red and green with little blue. The row colours used here are far darker, and white text
// fails on its blue channel, so neither is mistaken for the accent.
bool accentLike(Rgba p) {
    return p.r > 200 && p.g > 140 && p.b < 90;
}

TEST_F(BrowserListDrawingTest, RowBackgroundShowsSelectionThenHoverThenStripes) {
    struct Case {
        bool selected;
        bool hovered;
        int32_t row;
        Rgba colour;
    };
    // The first case sets both flags and expects the same colour as selection alone, which fixes
    // the precedence. The last two set neither flag and differ only in row parity, so they pin the
    // even and odd stripe colours.
    const Case cases[] = {
        {true, true, 3, {48, 52, 79, 255}},   {true, false, 2, {48, 52, 79, 255}},  {false, true, 2, {37, 40, 61, 255}},
        {false, false, 4, {22, 24, 39, 255}}, {false, false, 5, {27, 29, 44, 255}},
    };
    for (const Case& c : cases) {
        BrowserRowLook look;
        look.itemFlags = ITEM_NOTICE; // no TAG box
        look.selected = c.selected;
        look.hovered = c.hovered;
        look.row = c.row;
        paint([&](CDrawContext* context) { drawBrowserRow(context, cell, look); });
        EXPECT_EQ(pixel(150, 30), c.colour) << c.selected << c.hovered << c.row;
    }
}

TEST_F(BrowserListDrawingTest, PreviewBarGlowsGreenUpToThePlayPositionOnlyWhileAllowed) {
    BrowserRowLook look;
    look.itemFlags = ITEM_NOTICE;
    look.row = 4;
    look.previewRow = true;
    look.previewPlaying = true;
    look.previewBarAllowed = true;
    // Half of the 282 pixel row is 141, so the sample at x 120 lies before the play position and
    // the one at x 200 beyond it.
    look.previewPosition = 0.5f;
    paint([&](CDrawContext* context) { drawBrowserRow(context, cell, look); });
    const Rgba lit = pixel(120, 30);
    // An even row's background is {22, 24, 39}. Green must rise by more than 20 while red does not
    // drop below 22, so the glow has to add to the background instead of replacing it.
    EXPECT_GT(lit.g, 24 + 20) << "added green";
    EXPECT_GE(lit.r, 22);
    EXPECT_EQ(pixel(200, 30), (Rgba{22, 24, 39, 255})) << "past the play position";

    // Playing state and position stay as they were, so this flag alone must bring back the plain
    // stripe.
    look.previewBarAllowed = false;
    paint([&](CDrawContext* context) { drawBrowserRow(context, cell, look); });
    EXPECT_EQ(pixel(120, 30), (Rgba{22, 24, 39, 255}));
}

TEST_F(BrowserListDrawingTest, TagBoxIsLitForTaggedFilesAndDarkensOnHover) {
    BrowserRowLook look;
    look.name = "Kick";
    look.row = 0;
    paint([&](CDrawContext* context) { drawBrowserRow(context, cell, look); });
    const int unlit = pixelsLike(251, 22, 280, 38, accentLike);
    EXPECT_EQ(unlit, 0);

    look.itemFlags = ITEM_TAGGED;
    paint([&](CDrawContext* context) { drawBrowserRow(context, cell, look); });
    // A small lower bound, not an exact count, keeps the check independent of how the font is
    // rasterised.
    EXPECT_GT(pixelsLike(251, 22, 280, 38, accentLike), 5) << "TAG in the accent";

    look.hovered = true;
    paint([&](CDrawContext* context) { drawBrowserRow(context, cell, look); });
    // A point in the corner of the box, clear of the letters, reads its fill. That fill differs
    // from the hovered row's {37, 40, 61}, so the box can be told from the row behind it.
    EXPECT_EQ(pixel(252, 23), (Rgba{40, 43, 66, 255}));
}

TEST_F(BrowserListDrawingTest, FadingTaggedRowTurnsRedAndAsksForAPurgeWhenItRunsOut) {
    BrowserRowLook look;
    look.listKind = kListTagged;
    look.itemFlags = ITEM_TAGGED | ITEM_MARKED;
    look.fadeCountdown = 2000;
    // Starts as true, and alphaAfter as 0, so the expectations below cannot pass unless the
    // callback really stored new values.
    bool purge = true;
    double alphaAfter = 0.0;
    paint([&](CDrawContext* context) {
        // The alpha is set to something other than full opacity before the row is drawn; with 1.0,
        // a row that simply reset the alpha to full would pass as well.
        context->getCanvas()->setMasterAlpha(0.75);
        purge = drawBrowserRow(context, cell, look);
        alphaAfter = context->getCanvas()->getMasterAlpha();
    });
    EXPECT_FALSE(purge);
    EXPECT_EQ(alphaAfter, 0.75) << "the caller's master alpha comes back";
    EXPECT_EQ(pixelsLike(251, 22, 280, 38, accentLike), 0) << "a fading row's TAG is not lit";

    // The item is still marked, so the countdown reaching zero is the only change that turns the
    // result to true.
    look.fadeCountdown = 0;
    paint([&](CDrawContext* context) { purge = drawBrowserRow(context, cell, look); });
    EXPECT_TRUE(purge);

    // The countdown stays at 0 here. Without the mark, a spent countdown must not ask for a purge,
    // or ordinary tagged rows would be purged as soon as they were drawn.
    look.itemFlags = ITEM_TAGGED;
    paint([&](CDrawContext* context) { purge = drawBrowserRow(context, cell, look); });
    EXPECT_FALSE(purge) << "only a marked row fades";
}

TEST_F(BrowserListDrawingTest, DeepRowsShowTheirAncestorLines) {
    // Below the folder's connector, a folder of depth 6 shows four ancestor lines, the most a
    // folder shows; a file of depth 6 shows five.
    BrowserRowLook folder;
    folder.rowType = kBrowserRowFolder;
    folder.itemFlags = ITEM_PACK_SAMPLE; // not a plain folder: its depth is not reduced
    folder.depth = 6;
    folder.name = "Deep";
    folder.row = 1;
    paint([&](CDrawContext* context) {
        CRect black = cell;
        drawBrowserRow(context, black, folder);
    });
    // The row background is not the page colour; count lines against it.
    const Rgba background = pixel(2, 38);
    // Unlike runsAcross, this counts any difference from the row's own background, so faint lines
    // count too. The scan covers columns 3 to 49, starting just right of the background sample at
    // x 2.
    auto runs = [&](int y) {
        int count = 0;
        bool inRun = false;
        for (int x = 3; x < 50; ++x) {
            const bool differs = !(pixel(x, y) == background);
            count += differs && !inRun ? 1 : 0;
            inRun = differs;
        }
        return count;
    };
    EXPECT_EQ(runs(38), 4);

    BrowserRowLook file;
    file.depth = 6;
    file.name = "Hat";
    // The same row number as the folder gives the same stripe, so the background sampled earlier
    // still holds for the file rows.
    file.row = 1;
    paint([&](CDrawContext* context) { drawBrowserRow(context, cell, file); });
    EXPECT_EQ(runs(38), 5);

    // The lower end of the range: a file at depth 1 has no ancestor line to show.
    file.depth = 1;
    paint([&](CDrawContext* context) { drawBrowserRow(context, cell, file); });
    EXPECT_EQ(runs(38), 0);
}

TEST_F(BrowserListDrawingTest, HoveredFolderShowsItsLibraryOrFavouriteLabelByList) {
    struct Case {
        int32_t list;
        bool lit;
        bool labelled;
    };
    // The lit flag feeds both inLibrary and favourite, so the row is lit whichever of the two its
    // list looks at. The second case has a label that is not lit: the box is there but holds no
    // accent pixels.
    const Case cases[] = {{kListFileSystem, true, true},
                          {kListFileSystem, false, true},
                          {kListLibrary, true, true},
                          {kListFavourites, true, false},
                          {kListTagged, true, false}};
    for (const Case& c : cases) {
        BrowserRowLook look;
        look.rowType = kBrowserRowFolder;
        look.listKind = c.list;
        look.hovered = true;
        look.inLibrary = c.lit;
        look.favourite = c.lit;
        look.name = "Drums";
        paint([&](CDrawContext* context) { drawBrowserRow(context, cell, look); });
        const int accent = pixelsLike(251, 22, 280, 38, accentLike);
        if (c.labelled && c.lit)
            EXPECT_GT(accent, 5) << c.list;
        else
            EXPECT_EQ(accent, 0) << c.list;
        // Unlabelled: the hovered row's colour, except in the tagged list, which draws folders bare.
        const Rgba unlabelled = c.list == kListTagged ? kPage : Rgba{37, 40, 61, 255};
        // Compares two truth values: the corner must show the bare colour exactly when no label is
        // expected. A missing label and an unexpected one both fail.
        EXPECT_EQ(pixel(252, 23) == unlabelled, !c.labelled) << c.list;
    }
}

TEST_F(BrowserListDrawingTest, HeaderWithoutAPathNamesTheList) {
    BrowserHeaderAreas areas;
    paint(
        [&](CDrawContext* context) { areas = drawBrowserHeader(context, CRect(0, 0, 282, 21), BrowserHeaderLook{}); });
    EXPECT_EQ(areas.header.bottom, 20.0);
    // A left edge of -1 marks an area that was not drawn, here and for path segments, so it can be
    // tested without a separate flag.
    EXPECT_EQ(areas.backButton.left, -1.0);
    EXPECT_EQ(areas.clearTags.left, -1.0);
    EXPECT_GT(runsAcross(10, 0, 282), 5) << "Nothing Selected";

    BrowserHeaderLook tagged;
    tagged.listKind = kListTagged;
    paint([&](CDrawContext* context) { areas = drawBrowserHeader(context, CRect(0, 0, 282, 21), tagged); });
    // The bin spans x 256 to 270, and the scan at the end of this test reads columns 250 to 269 to
    // find its picture.
    EXPECT_EQ(areas.clearTags.left, 256.0);
    EXPECT_EQ(areas.clearTags.top, 2.0);
    EXPECT_EQ(areas.clearTags.getWidth(), 14.0);
    EXPECT_EQ(areas.clearTags.getHeight(), 16.0);
    EXPECT_GT(runsAcross(10, 250, 270), 0) << "the trash bin";
}

TEST_F(BrowserListDrawingTest, PathThatFitsRunsFromTheLeftWithoutABackButton) {
    std::vector<BrowserPathSegment> path = {{"Content"}, {"Drums"}, {"Kicks"}};
    BrowserHeaderLook look;
    look.segments = &path;
    BrowserHeaderAreas areas;
    paint([&](CDrawContext* context) {
        // Measuring has to come first, since the layout uses the widths it stores. Drawing then
        // writes each segment's rect back into this same vector through look.segments, so the
        // vector must outlive the paint.
        measureBrowserPath(context, path);
        areas = drawBrowserHeader(context, CRect(0, 0, 282, 21), look);
    });
    ASSERT_GT(path[0].width, 10.0f);
    EXPECT_EQ(path[0].rect.left, 2.0);
    // Each rect is 2 wider than its text and the next starts 14 after it. A first segment 40 wide
    // would span 2 to 44, and the second would start at 58.
    EXPECT_EQ(path[0].rect.getWidth(), path[0].width + 2.0);
    EXPECT_EQ(path[1].rect.left, path[0].rect.right + 14.0);
    EXPECT_EQ(path[2].rect.left, path[1].rect.right + 14.0);
    EXPECT_EQ(areas.backButton.left, -1.0);
}

TEST_F(BrowserListDrawingTest, NarrowHeaderShowsTheDeepestFoldersWithABackButton) {
    std::vector<BrowserPathSegment> path = {{"Content"}, {"Library"}, {"Drums"}, {"Acoustic"}, {"Kicks"}, {"Hard"}};
    BrowserHeaderLook look;
    look.segments = &path;
    look.backHovered = true;
    BrowserHeaderAreas areas;
    paint([&](CDrawContext* context) {
        measureBrowserPath(context, path);
        areas = drawBrowserHeader(context, CRect(0, 0, 120, 21), look);
    });
    // When the path is too long it is laid out from the right: the deepest folder ends 3 pixels
    // short of the 120 pixel header, and its parent ends 14 before it starts.
    EXPECT_EQ(path.back().rect.right, 117.0);
    EXPECT_EQ(path[4].rect.right, path[5].rect.left - 14.0);
    EXPECT_EQ(path[0].rect.left, -1.0) << "the root is not drawn";
    EXPECT_EQ(areas.backButton.left, 1.0);
    EXPECT_EQ(areas.backButton.right, 14.0);
    EXPECT_EQ(areas.backButton.bottom, 18.0);
    EXPECT_GT(pixelsLike(2, 2, 14, 18, accentLike), 0) << "a hovered << is lit";
}

TEST_F(BrowserListDrawingTest, ScrollThumbIsInsetByTwoPixels) {
    // The edges are fractional on purpose. The right one, 316.2 less 2, is 314.2, yet column 314
    // must keep the exact page colour, so the thumb may not leave a partly covered pixel there.
    paint([&](CDrawContext* context) { drawBrowserScrollThumb(context, CRect(300.4, 50.7, 316.2, 150.9)); });
    EXPECT_EQ(pixel(308, 100), (Rgba{72, 75, 96, 255}));
    EXPECT_EQ(pixel(301, 100), kPage);
    EXPECT_EQ(pixel(314, 100), kPage);
    EXPECT_EQ(pixel(308, 51), kPage);
}

} // namespace
