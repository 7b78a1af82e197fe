// SPDX-License-Identifier: GPL-3.0-or-later
// The page binder against the real instrument: the controls it makes from layout rows are the
// pad-following types, bound to the selected pad's parameter when the page tells it the pad
// changed, hearing that parameter's changes and no longer the old pad's; a knob row's caption
// goes where its row or its field puts it. A page of plain controls gets them from the same rows,
// in the rows' order.
#include "editor/pages/page_parameter_controls.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_layout.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "tests/editor/pages/pad_following_fixture.h"

#include <gtest/gtest.h>

using namespace Tovik;

namespace {

// Twelve names, so the last index is 11: the value the menu case below expects when a normalized
// 1.0 is written.
constexpr const char* kTypes[] = {"LP6", "LP12", "LP24", "HP6",   "HP12",   "HP24",
                                  "BP6", "BP12", "BP24", "NTCH6", "NTCH12", "NTCH24"};

// The binder gets a reference to the container and a pointer to the controller, so both must exist
// before it does and stay until it is gone.
class PageParameterControlsTest : public ::testing::Test {
protected:
    PageParameterControlsTest() {
        container = new CViewContainer(CRect(0, 0, 400, 200), page.frame);
        page.frame->addView(container);
        controls = std::make_unique<CPageParameterControls>(*container, &page.controller());
    }
    // The binder goes first: it was built on the container, which must not leave the frame while
    // the binder can still reach it.
    ~PageParameterControlsTest() override {
        controls.reset();
        page.frame->removeView(container, true);
    }
    Nubra::ParameterProperty* param(int32_t pad, int32_t id) { return page.padParameter(pad, id); }
    // Does the page's part after a pad change. The selection comes first because the binder takes
    // whichever pad is current at the moment of the call.
    void selectPad(int32_t pad) {
        page.controller().selectPad(pad);
        controls->bindToCurrentPad();
    }

    // Declared before the binder, so the frame and controller it holds are destroyed after it.
    PadPageTest::PadPageFixture page;
    CViewContainer* container = nullptr;
    std::unique_ptr<CPageParameterControls> controls;
};

// The second rectangle is the value field's. It is in the container's coordinates, not relative to
// the knob: the caption test reads back exactly 40, 15, 90, 27.
ControlRow knobRow(int32_t id) {
    return {ControlKind::kKnob, id, {10, 10, 0, 0}, {40, 15, 90, 27}};
}
// The row borrows the entries through a pointer; kTypes is static, so copies of the row stay valid
// in the case table.
ControlRow menuRow(int32_t id) {
    ControlRow row{ControlKind::kMenu, id, {10, 60, 60, 72}};
    row.entries = kTypes;
    row.entryCount = int32_t(std::size(kTypes));
    return row;
}
ControlRow switchRow(int32_t id) {
    ControlRow row{ControlKind::kSwitch, id, {10, 90, 30, 104}};
    row.bitmap = "pages/common/SmallHDip.png";
    row.stateHeight = 14;
    return row;
}

TEST_F(PageParameterControlsTest, RowControlsFollowTheSelectedPadAndHearItsParameter) {
    // What is written is a normalized value, while what is shown is in the control's own scale, so
    // 1.0 is 1 on the knob and switch but the last entry's index on the menu.
    struct Case {
        const char* name;
        ControlRow row;
        const char* className;
        float written;
        float shown; // the control's value for the written one
    } const cases[] = {
        {"knob", knobRow(PadParam::kFilterFreq), "CListeningAnimKnob", 1.0f, 1.0f},
        {"menu", menuRow(PadParam::kFilterType), "CListeningOptionMenu", 1.0f, 11.0f},
        {"switch", switchRow(PadParam::kAmpEnvEnabled), "CListeningSwitch", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPageParameterControls::Made made = controls->add(c.row);
        ASSERT_NE(made.control, nullptr);
        EXPECT_TRUE(made.control->isTypeOf(c.className));
        EXPECT_EQ(controls->find(c.row.parameter), made.control);

        selectPad(3);
        EXPECT_EQ(made.control->getParameterProperty(), param(3, c.row.parameter));
        // Not every row yields a value field, so a null one is skipped here; the caption test is
        // the one that insists on a knob row's field.
        if (made.field != nullptr) {
            EXPECT_EQ(made.field->getParameterProperty(), param(3, c.row.parameter));
        }
        param(3, c.row.parameter)->setNormalizedValueAll(c.written);
        // A switch is read through its state and the others through their value, which lets one
        // check serve all three rows. It reads the control afresh on each call.
        const auto shown = [&] {
            if (auto* button = dynamic_cast<CListeningSwitch*>(made.control))
                return button->getState() ? 1.0f : 0.0f;
            return made.control->getValue();
        };
        EXPECT_FLOAT_EQ(shown(), c.shown);

        selectPad(6);
        EXPECT_EQ(made.control->getParameterProperty(), param(6, c.row.parameter));
        // Zero differs from the 1.0 of every case, so a control that took pad 3's value again
        // would no longer match the number kept on the next line.
        param(6, c.row.parameter)->setNormalizedValueAll(0.0f);
        const float onPadSix = shown();
        // The old pad no longer reaches the control.
        param(3, c.row.parameter)->setNormalizedValueAll(c.written);
        EXPECT_FLOAT_EQ(shown(), onPadSix);
        // Pad 9 is never selected in this test, so its listener count is the baseline. Equal
        // counts mean that the move to pad 6 took the control and its field off pad 3.
        EXPECT_EQ(param(3, c.row.parameter)->listenerCount(), param(9, c.row.parameter)->listenerCount());
    }
}

TEST_F(PageParameterControlsTest, AKnobRowsValueFieldAndCaptionGoWhereTheRowSays) {
    ControlRow placed = knobRow(PadParam::kFilterReso);
    placed.caption = "Resonance";
    // The caption's bottom, 15, is the field's top, so the two sit one above the other without
    // overlapping.
    placed.captionPlace = {40, 5, 88, 15};
    const CPageParameterControls::Made made = controls->add(placed);
    ASSERT_NE(made.field, nullptr);
    EXPECT_TRUE(made.field->isTypeOf("CListeningTextEdit"));
    EXPECT_EQ(made.field->getViewSize(), CRect(40, 15, 90, 27));
    EXPECT_EQ(controls->fieldOf(made.control), made.field);
    ASSERT_NE(made.caption, nullptr);
    EXPECT_EQ(made.caption->getViewSize(), CRect(40, 5, 88, 15));
    EXPECT_STREQ(static_cast<CTextLabel*>(made.caption)->getText(), "Resonance");
}

TEST_F(PageParameterControlsTest, APlainPagesRowsAreItsPlainControlsInTheRowsOrderBoundToTheSelectedPad) {
    // A second binder on the same container. It is local to the test and so is gone before the
    // fixture removes the container.
    CPageParameterControls plain(*container, &page.controller(), nullptr, CPageParameterControls::Family::kPlain);
    constexpr int32_t kStyle = 0x400;
    // The value field is left, top, width and height, counted from the knob's corner. A knob at
    // 10, 10 has its field at 34, 19, and adding 49 and 10 gives 83, 29.
    constexpr PageLayoutRule kRule{.valueField = {24, 9, 49, 10}, .fieldHeight = 10};
    const ControlRow rows[] = {
        knobRow(kRule, PadParam::kFilterFreq, 10, 10, "Cutoff"),
        withMenuStyle(menuRow(kRule, PadParam::kFilterType, {10, 60, 57}, kTypes, 6, "Type"), kStyle),
        smallButtonRow(PadParam::kAmpEnvEnabled, 10, 90),
    };
    const std::vector<CPageParameterControls::Made> made = plain.place(rows);
    // The checks below index the result by row, so a wrong count has to stop the test here.
    ASSERT_EQ(made.size(), std::size(rows));
    for (const CPageParameterControls::Made& m : made)
        ASSERT_NE(m.control, nullptr);

    EXPECT_STREQ(made[0].control->getClassName(), "Tovik_AnimKnob");
    ASSERT_NE(made[0].field, nullptr);
    EXPECT_EQ(made[0].field->getViewSize(), CRect(34, 19, 83, 29));
    EXPECT_EQ(plain.fieldOf(made[0].control), made[0].field);

    EXPECT_STREQ(made[1].control->getClassName(), "COptionMenu");
    EXPECT_EQ(made[1].control->getViewSize(), CRect(10, 60, 67, 70));
    auto* menu = static_cast<COptionMenu*>(made[1].control);
    EXPECT_EQ(menu->getItemCount(), int32_t(std::size(kTypes)));
    EXPECT_EQ(menu->getItemsPerColumn(), 6);
    // Masked, because the menu may carry other style bits besides the one the row asks for.
    EXPECT_EQ(menu->getStyle() & kStyle, kStyle);

    EXPECT_STREQ(made[2].control->getClassName(), "Tovik_ActionButton");
    EXPECT_EQ(made[2].control->getViewSize(), CRect(10, 90, 35, 115));
    // The button answers only inside its picture's rim.
    CRect area;
    made[2].control->getMouseableArea(area);
    // Six pixels in from each side of the 25 by 25 button: 10 + 6 = 16 and 35 - 6 = 29, which
    // leaves 13 by 13.
    EXPECT_EQ(area, CRect(16, 96, 29, 109));

    selectPad(4);
    // The helper above rebinds just the fixture's own binder, so this one has to be told
    // separately.
    plain.bindToCurrentPad();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i].control->getParameterProperty(), param(4, rows[i].parameter));
        EXPECT_EQ(plain.find(rows[i].parameter), made[i].control);
    }
    EXPECT_EQ(made[0].field->getParameterProperty(), param(4, PadParam::kFilterFreq));
}

} // namespace
