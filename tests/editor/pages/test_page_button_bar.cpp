// SPDX-License-Identifier: GPL-3.0-or-later
// The page bar in a headless frame with the editor's own bar image: clicks switch the shown
// page with a cross-fade of the bar's image, the page is kept in the drum-pad controller, and
// clicks outside the buttons' area or with other buttons change nothing.
#include "editor/pages/page_button_bar.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/window/frame_input.h"
#include "tests/editor/pages/pad_following_fixture.h"
#include "resources/artwork_manifest.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace Tovik;
using testing_support::click;

namespace {

// The bar is as wide as its picture.
constexpr double pictureWidth(std::string_view name) {
    for (const artwork::ArtworkEntry& e : artwork::kArtwork)
        if (name == e.name)
            return e.width;
    // A name missing from the manifest gives 0, which would leave the bar and its buttons without
    // width.
    return 0;
}
constexpr double kBarWidth = pictureWidth("main/MainButtons.png");
// A double, so buttons need not fall on whole pixels. Button n starts at n times this width, and
// the tests click 20 to the right of that.
constexpr double kButtonWidth = kBarWidth / CPageButtonBar::kPageCount;

class PageButtonBarTest : public ::testing::Test {
protected:
    PageButtonBarTest() {
        for (CView*& view : pages) {
            // The eight views share one rect, so only their visibility tells which page is shown.
            view = new CView(CRect(0, 50, 100, 100));
            page.frame->addView(view);
        }
        makeBar();
    }
    void makeBar() {
        // Null on the first call, from the constructor. A later call stands for reopening the
        // editor: the old bar goes, while the page views and the controller with its stored page
        // stay.
        if (bar != nullptr)
            page.frame->removeView(bar, true);
        bar =
            new CPageButtonBar(CRect(0, 0, kBarWidth, 46), &page.controller(), getSharedBitmap("main/MainButtons.png"));
        page.frame->addView(bar);
        // The editor's order of registration.
        for (int32_t slot : {0, 1, 2, 4, 5, 3, 6, 7})
            bar->setPageView(slot, pages[slot]);
    }
    std::vector<int32_t> visiblePages() const {
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < 8; ++i)
            if (pages[i]->isVisible())
                shown.push_back(i);
        return shown;
    }
    int32_t redrawsUntilSettled() {
        int32_t redraws = 0;
        // The previous page equals the current one once the fade is over, and drawing is what
        // moves the fade on. The limit of 100 ends the loop if it never settles; a bar already at
        // rest gives 0.
        while (bar->getPreviousPage() != bar->getCurrentPage() && redraws < 100) {
            page.frame->draw(nullptr);
            ++redraws;
        }
        return redraws;
    }
    testing_support::Rgba barPixel(int32_t button) const {
        // Samples the middle of the button, at half the bar's height of 46.
        return testing_support::framePixel(*page.frame, int(kButtonWidth * button + kButtonWidth / 2), 23);
    }

    PadPageTest::PadPageFixture page;
    CView* pages[8] = {};
    CPageButtonBar* bar = nullptr;
};

TEST_F(PageButtonBarTest, AClickShowsThatPageAloneAndKeepsItInTheController) {
    ASSERT_EQ(visiblePages(), std::vector<int32_t>{0});
    click(page.frame, CPoint(kButtonWidth * 5 + 20, 20));
    EXPECT_EQ(bar->getCurrentPage(), 5);
    EXPECT_EQ(page.controller().getCurrentPage(), 5);
    EXPECT_EQ(visiblePages(), std::vector<int32_t>{5});
}

TEST_F(PageButtonBarTest, TheBarImageCrossFadesToTheNewPage) {
    ASSERT_NE(getSharedBitmap("main/MainButtons.png"), nullptr);
    page.frame->draw(nullptr);
    const testing_support::Rgba settledOnFirst = barPixel(2);
    click(page.frame, CPoint(kButtonWidth * 2 + 20, 20));
    // The old page is kept as the fade's starting picture until the fade ends.
    EXPECT_EQ(bar->getPreviousPage(), 0);
    for (int i = 0; i < 5; ++i)
        page.frame->draw(nullptr);
    const testing_support::Rgba halfway = barPixel(2);
    // A bar in mid-fade has to stay dirty, or nothing would ask for the next step to be drawn.
    EXPECT_TRUE(bar->isDirty());
    const int32_t redraws = redrawsUntilSettled();
    // With the five draws above, the whole fade takes between 9 and 13 redraws.
    EXPECT_GE(redraws, 4);
    EXPECT_LE(redraws, 8);
    // One more draw, so that the pixel read next and the clean state checked below belong to the
    // finished picture.
    page.frame->draw(nullptr);
    const testing_support::Rgba settledOnThird = barPixel(2);
    EXPECT_FALSE(settledOnFirst == settledOnThird);
    EXPECT_FALSE(halfway == settledOnThird);
    EXPECT_FALSE(bar->isDirty());
}

TEST_F(PageButtonBarTest, ClickingDuringAFadeRestartsItFromTheCurrentPage) {
    click(page.frame, CPoint(kButtonWidth * 3 + 20, 20));
    page.frame->draw(nullptr);
    page.frame->draw(nullptr);
    click(page.frame, CPoint(kButtonWidth * 6 + 20, 20));
    // Page 3 had become current at the first click although its fade was unfinished, so the new
    // fade starts from 3 and not from 0.
    EXPECT_EQ(bar->getPreviousPage(), 3);
    EXPECT_EQ(bar->getFade(), 0.0f);
    EXPECT_EQ(visiblePages(), std::vector<int32_t>{6});
}

TEST_F(PageButtonBarTest, ClicksThatChangeNothing) {
    click(page.frame, CPoint(kButtonWidth * 4 + 20, 20));
    // Lets the fade end first, so that the previous page is 4 and a restarted fade would be
    // noticed.
    redrawsUntilSettled();
    struct Case {
        const char* what;
        double x, y;
        int buttons;
    } const cases[] = {
        {"the lit button", kButtonWidth * 4 + 30, 20, kLButton},
        {"the right button", kButtonWidth * 1 + 20, 20, kRButton},
        {"the left margin", 3, 20, kLButton},
        {"the right margin", kBarWidth - 4, 20, kLButton},
        {"the top margin", kButtonWidth * 2, 4, kLButton},
    };
    for (const Case& c : cases) {
        click(page.frame, CPoint(c.x, c.y), c.buttons);
        EXPECT_EQ(bar->getCurrentPage(), 4) << c.what;
        EXPECT_EQ(bar->getPreviousPage(), 4) << c.what; // no fade restarted
    }
    // A click 4 from the right edge was refused above, and one 8 from it reaches the last button,
    // so the margin ends between the two.
    click(page.frame, CPoint(kBarWidth - 8, 20));
    EXPECT_EQ(bar->getCurrentPage(), 7);
}

TEST_F(PageButtonBarTest, ReopeningShowsTheStoredPageAfterAFadeFromTheFirst) {
    click(page.frame, CPoint(kButtonWidth * 6 + 20, 20));
    makeBar();
    EXPECT_EQ(bar->getCurrentPage(), 6);
    // The new bar starts its fade from page 0, whatever page was open before, while the view of
    // page 6 is shown at once.
    EXPECT_EQ(bar->getPreviousPage(), 0);
    EXPECT_EQ(visiblePages(), std::vector<int32_t>{6});
    EXPECT_GT(redrawsUntilSettled(), 0);
    // A stored index beyond the pages is taken as the last one.
    page.controller().setCurrentPage(42);
    makeBar();
    // 42 is past the eight pages, so the bar falls back to index 7.
    EXPECT_EQ(bar->getCurrentPage(), 7);
}

} // namespace
