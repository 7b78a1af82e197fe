// SPDX-License-Identifier: GPL-3.0-or-later
// A page's layout rows from its rule: a knob's value field from the rule's placement or the
// row's own place at the rule's height, menus at the rule's height with its text size and
// alignment, and each caption where the rule's caption placement puts it (or, without one, only
// its text, for the page's controls to place over the control).
#include "editor/pages/page_layout.h"

#include "engine/parameters/pad_parameter_table.h"

#include <gtest/gtest.h>

#include <array>

using namespace Tovik;

namespace {

using Rect = std::array<double, 4>;

// The menu rows take their entry count of 3 from this array; the number passed after it is the
// entries per column.
constexpr const char* kEntries[] = {"One", "Two", "Three"};

// Captions here have their own width and start at the control's left edge. Switches use a separate
// placement, which leaves centring at its default and so stands centred.
constexpr PageLayoutRule kLeftCaptions{.fieldHeight = 14,
                                       .caption = {.height = 10, .width = 48, .centred = false},
                                       .switchCaption = {.height = 10, .gap = 7, .width = 40},
                                       .fieldFontSize = 10,
                                       .menuFontSize = 9,
                                       .menuTextAlign = 0};
// No switch caption is given, so a switch row under this rule keeps its caption text but gets no
// place for it.
constexpr PageLayoutRule kWideCaptions{.fieldHeight = 10, .caption = {.height = 10, .gap = 1}};
// The value field is given as left and top offsets from the knob's corner, then width and height.
// No caption placement is set, so captions stay text only.
constexpr PageLayoutRule kCaptionsOverTheControl{.valueField = {24, 9, 49, 10}, .fieldHeight = 10};

TEST(PageLayout, ACaptionStandsAboveItsControlAsThePlacementSays) {
    struct Case {
        const char* name;
        CaptionPlacement placement;
        Rect expected;
    } const cases[] = {
        {"as wide as the control", {.height = 10, .gap = 1}, {100, 39, 160, 49}},
        {"its own width from the left edge", {.height = 10, .width = 48, .centred = false}, {100, 40, 148, 50}},
        {"its own width centred", {.height = 10, .gap = 7, .width = 40}, {110, 33, 150, 43}},
    };
    // The control spans 100 to 160 and starts at 50. With a height of 10 and a gap of 1 the
    // caption ends at 49 and starts at 39. Centred at width 40 it lies around the middle, 130, so
    // from 110 to 150, and a gap of 7 puts it at 33 to 43.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(captionPlaceAbove({100, 50, 160, 64}, c.placement), c.expected);
        const ControlRow row = captionedAbove(ControlRow{}, {100, 50, 160, 64}, "Name", c.placement);
        EXPECT_EQ(row.captionPlace, c.expected);
        EXPECT_STREQ(row.caption, "Name");
        EXPECT_EQ(row.captionCentred, c.placement.centred);
    }
}

TEST(PageLayout, AKnobsValueFieldComesFromTheRuleOrItsOwnPlaceAtTheRulesHeight) {
    // Built as a constant, so the row functions must stay usable at compile time; the same holds
    // for the other constexpr rows below.
    constexpr ControlRow beside = knobRow(kCaptionsOverTheControl, PadParam::kTGMix, 597, 219, "Mix");
    EXPECT_EQ(beside.kind, ControlKind::kKnob);
    EXPECT_EQ(beside.parameter, PadParam::kTGMix);
    // A knob row holds only the corner; right and bottom stay zero.
    EXPECT_EQ(beside.place, (Rect{597, 219, 0, 0}));
    // The rule's offsets added to the corner: 597 + 24 = 621 and 219 + 9 = 228, then 49 wide and
    // 10 high.
    EXPECT_EQ(beside.field, (Rect{621, 228, 670, 238}));

    constexpr ControlRow own = knobRow(kLeftCaptions, PadParam::kFilterFreq, 649, 58, {673, 66, 45}, "Cutoff");
    EXPECT_EQ(own.place, (Rect{649, 58, 0, 0}));
    // The row gives left, top and width, and the rule the height: 673 + 45 = 718 and 66 + 14 = 80.
    EXPECT_EQ(own.field, (Rect{673, 66, 718, 80}));
    EXPECT_EQ(own.fontSize, 10);

    // Takes no rule, so there is neither a field nor a caption placement to work from, and both
    // rects stay zero.
    constexpr ControlRow bare = bareKnobRow(PadParam::kArpShuffle, 473, 127, "Shuffle");
    EXPECT_EQ(bare.field, (Rect{}));
    EXPECT_STREQ(bare.caption, "Shuffle");
    EXPECT_EQ(bare.captionPlace, (Rect{}));
}

TEST(PageLayout, EachCaptionGoesWhereThePagesRuleSays) {
    struct Case {
        const char* name;
        ControlRow row;
        Rect captionPlace; // all zero: the page's controls place it over the control
        bool centred;
    } const cases[] = {
        {"knob, left captions",
         knobRow(kLeftCaptions, PadParam::kFilterFreq, 649, 58, {673, 66, 45}, "C"),
         {673, 56, 721, 66},
         false},
        {"knob, wide captions",
         knobRow(kWideCaptions, PadParam::kModEnvFlip, 309, 12, {333, 22, 49}, "C"),
         {333, 11, 382, 21},
         true},
        {"knob, captions over the control",
         knobRow(kCaptionsOverTheControl, PadParam::kTGMix, 597, 219, "C"),
         {},
         false},
        {"menu, left captions",
         menuRow(kLeftCaptions, PadParam::kFilterType, {673, 41, 45}, kEntries, 3, "C"),
         {673, 31, 721, 41},
         false},
        {"menu, wide captions",
         menuRow(kWideCaptions, PadParam::kModEnvRetrigger, {420, 22, 57}, kEntries, 3, "C"),
         {420, 11, 477, 21},
         true},
        {"switch, left captions",
         switchRow(kLeftCaptions, PadParam::kRetriggerVCO, {858, 223, 874, 245}, "dip.png", 22, "C"),
         {846, 206, 886, 216},
         true},
        {"switch without a placement",
         switchRow(kWideCaptions, PadParam::kModEnvLoop, {505, 6, 521, 28}, "d", 22, "C"),
         {},
         false},
    };
    // A knob's caption stands above its value field and not above the knob: with the field at 673,
    // 66 and a height of 10 it starts at 56 and, 48 wide, ends at 721. The switch from 858 to 874
    // has its middle at 866, so its 40 wide caption runs from 846 to 886 and ends 7 above the
    // switch, at 216.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.row.caption, "C");
        EXPECT_EQ(c.row.captionPlace, c.captionPlace);
        EXPECT_EQ(c.row.captionCentred, c.centred);
    }
}

TEST(PageLayout, AMenuTakesTheRulesHeightTextSizeAndAlignment) {
    constexpr ControlRow menu = menuRow(kLeftCaptions, PadParam::kFilterType, {673, 41, 45}, kEntries, 2, "Type");
    EXPECT_EQ(menu.kind, ControlKind::kMenu);
    // Left, top and width come from the row and the height of 14 from the rule: 673 + 45 = 718 and
    // 41 + 14 = 55.
    EXPECT_EQ(menu.place, (Rect{673, 41, 718, 55}));
    // The row refers to the caller's array, which therefore has to outlive it.
    EXPECT_EQ(menu.entries, kEntries);
    EXPECT_EQ(menu.entryCount, 3);
    EXPECT_EQ(menu.perColumn, 2);
    EXPECT_EQ(menu.fontSize, 9);
    EXPECT_EQ(menu.textAlign, 0);
    // Gives back a row with the style set; the constant passed in cannot change.
    EXPECT_EQ(withMenuStyle(menu, 0x400).menuStyle, 0x400);

    constexpr ControlRow plain = menuRow(kCaptionsOverTheControl, PadParam::kTGSpeed, {518, 202, 57}, kEntries, 8, "S");
    EXPECT_EQ(plain.place, (Rect{518, 202, 575, 212}));
    EXPECT_EQ(plain.fontSize, 0);
    // Stands for an alignment the rule left unset. It cannot be 0, because 0 is an alignment a
    // rule can ask for, as kLeftCaptions does.
    EXPECT_EQ(plain.textAlign, -1);
}

TEST(PageLayout, ASmallButtonIsASquareFadingSwitchOfTheCommonPicture) {
    constexpr ControlRow button = smallButtonRow(PadParam::kArpState, 8, 6);
    EXPECT_EQ(button.kind, ControlKind::kSwitch);
    EXPECT_EQ(button.place, (Rect{8, 6, 8 + kPageSmallButtonSize, 6 + kPageSmallButtonSize}));
    EXPECT_STREQ(button.bitmap, kPageSmallButton);
    // One state of the picture is as high as the button, so the side of the square serves for
    // both.
    EXPECT_EQ(button.stateHeight, int32_t(kPageSmallButtonSize));
    EXPECT_TRUE(button.fade);
}

} // namespace
