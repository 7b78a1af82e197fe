// SPDX-License-Identifier: GPL-3.0-or-later
// The picture-test kit's checks on small frames of their own: a text too wide for its box, two
// texts over each other, a text over a knob and a control nothing names are each reported, and their mended forms
// (a font that steps down, a moved label, a caption above) are not. Also that a display drawn
// with its font stepped down keeps its letters inside its box.
#include "tests/support/gui/picture_check.h"

#include "gui/drawing/font_desc.h"
#include "gui/views/knob.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

using namespace Tovik;

namespace {

constexpr testing_support::Rgba kBlack{0, 0, 0, 255};

class PictureCheckTest : public ::testing::Test {
protected:
    PictureCheckTest() { frame = new CFrame(CRect(0, 0, 300, 200), nullptr, nullptr); }
    ~PictureCheckTest() override { testing_support::closeFrame(frame); }
    CTextLabel* label(const CRect& r, const char* text, int32_t align = CDrawContext::kCenterText) {
        auto* view = new CTextLabel(r, text);
        view->setFont(defaultFontDesc(), 12);
        view->setHoriAlign(align);
        view->setBackColor(CColor{0, 0, 0, 255});
        frame->addView(view);
        return view;
    }
    COptionMenu* menu(const CRect& r) {
        auto* view = new COptionMenu(r, nullptr, 0);
        view->addEntry("Value");
        view->selectItem(0);
        view->setFont(defaultFontDesc(), 10);
        frame->addView(view);
        return view;
    }
    std::vector<testing_support::ShownText> texts() { return testing_support::shownTexts(*frame, *frame); }
    std::vector<std::string> uncaptioned() { return testing_support::uncaptionedControls(*frame, *frame, texts()); }

    testing_support::CHeadlessScope headless;
    CFrame* frame;
};

TEST_F(PictureCheckTest, ATextTooWideForItsBoxIsReportedUnlessItsFontStepsDown) {
    CTextLabel* name = label(CRect(10, 10, 50, 30), "Resonance", CDrawContext::kLeftText);
    const auto faults = testing_support::clippedTexts(texts());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("\"Resonance\""), std::string::npos) << faults[0];

    name->setShrinkToFit(6);
    EXPECT_TRUE(testing_support::clippedTexts(texts()).empty());
    // Drawn so, its last letter ends before the box's right edge instead of being cut at it.
    frame->draw(nullptr);
    EXPECT_EQ(testing_support::countDiffering(*frame, 48, 10, 50, 30, kBlack), 0);
    name->setShrinkToFit(0);
    frame->setDirty(true);
    frame->draw(nullptr);
    EXPECT_GT(testing_support::countDiffering(*frame, 48, 10, 50, 30, kBlack), 0);
}

TEST_F(PictureCheckTest, TextsWhoseLettersOverlapAreReportedAndBoxesAloneAreNot) {
    label(CRect(10, 10, 110, 30), "Cutoff");
    // Its box overlaps the first one's, but its letters stand clear of the first one's letters.
    CTextLabel* second = label(CRect(80, 10, 180, 30), "Drive", CDrawContext::kRightText);
    EXPECT_TRUE(testing_support::overlappingTexts(texts()).empty());
    second->setHoriAlign(CDrawContext::kLeftText);
    second->setViewSize(CRect(60, 15, 160, 35));
    const auto faults = testing_support::overlappingTexts(texts());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("\"Cutoff\""), std::string::npos) << faults[0];
}

TEST_F(PictureCheckTest, AControlNeedsACaptionNearItOrAtTheHeadOfItsColumn) {
    auto* knob = new CKnob(CRect(200, 100, 221, 121), nullptr, 0, nullptr);
    frame->addView(knob);
    // A column of menus, the top one named, and one menu apart from it.
    for (int row = 0; row < 3; ++row)
        menu(CRect(20, 40 + 14 * row, 80, 52 + 14 * row));
    menu(CRect(20, 150, 80, 162));
    EXPECT_EQ(uncaptioned().size(), 5u);

    label(CRect(20, 26, 80, 38), "Mode");
    label(CRect(190, 86, 230, 98), "Gain");
    const auto faults = uncaptioned();
    ASSERT_EQ(faults.size(), 1u) << faults[0];
    EXPECT_NE(faults[0].find("(20,150"), std::string::npos) << faults[0];
    // A control that names itself needs no caption.
    EXPECT_TRUE(testing_support::uncaptionedControls(*frame, *frame, texts(), {}, [](const CView& view) {
                    return view.getViewSize().top == 150;
                }).empty());
}

TEST_F(PictureCheckTest, ATextOverAKnobIsReported) {
    frame->addView(new CKnob(CRect(100, 100, 121, 121), nullptr, 0, nullptr));
    CTextLabel* name = label(CRect(90, 95, 130, 111), "Gain");
    const auto faults = testing_support::textsOverControls(*frame, texts());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("CKnob"), std::string::npos) << faults[0];
    name->setViewSize(CRect(90, 84, 130, 98));
    EXPECT_TRUE(testing_support::textsOverControls(*frame, texts()).empty());
}

TEST_F(PictureCheckTest, ViewsOutOfSightOrHiddenAreNotChecked) {
    CTextLabel* name = label(CRect(10, 10, 40, 30), "Far too long a text");
    name->setVisible(false);
    label(CRect(400, 10, 420, 30), "Outside the window");
    EXPECT_TRUE(texts().empty());
}

} // namespace
