// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI page on the real instrument: its controls follow the selected pad, its keyboard plays
// the pad, the chorder name field stores the pad's preset name, and the chorder preset list
// saves, loads and steps through files in a temporary content folder.
#include "editor/pages/midi_page.h"

#include "editor/pages/midi_keys.h"
#include "editor/pages/midi_style_control.h"
#include "editor/pages/pad_following_curve.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/views/control.h"
#include "gui/views/labels.h"
#include "gui/views/text_edit.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/pages/pages_test_support.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace Tovik;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// Builds the page on pad 0 inside a real frame, so a test can reach it by mouse events through the
// frame or by the page's own accessors.
class MidiPageTest : public PagesTest::PageFixture {
public:
    MidiPageTest() {
        // Set before the page is built, so that the preset files the tests write land under the
        // machine's temporary folder.
        setContentLocation((fixture.machine.temp / "content").c_str());
        selectPad(0);
        page = new CMidiPage(CRect(0, 0, 980, 262), frame, &controller);
        // The frame takes the page over here and the fixture never releases it. The edition test
        // at the end has no frame and must call release itself.
        frame->addView(page);
    }
    CMidiPageBrowserIF& list() { return page->getPresetList(); }
    // Chorder offset 1 is the marker for the preset tests: its value tells which preset is loaded
    // on a pad.
    Nubra::ParameterProperty* offset(int32_t pad) { return padParameter(pad, PadParam::kChorderOffset1); }

    CMidiPage* page = nullptr;
};

TEST_F(MidiPageTest, EveryControlFollowsTheSelectedPad) {
    const int32_t rows[] = {PadParam::kSampleAVelocity,
                            PadParam::kSampleARootNote,
                            PadParam::kPBRangeUp,
                            PadParam::kPanKeytrack,
                            PadParam::kKillNote,
                            PadParam::kChorderEnabledAll,
                            PadParam::kChorderGlobalVolume,
                            PadParam::kChorderOffset1,
                            PadParam::kChorderDetune1,
                            PadParam::kChorderPanorama1,
                            PadParam::kChorderVolume1,
                            PadParam::kPitchBend,
                            PadParam::kModWheel};
    // Pad 0 is the pad the page was built on, so its round checks the first binding; pad 2 then
    // checks that the controls are bound again on a selection.
    for (int32_t pad : {0, 2}) {
        selectPad(pad);
        for (int32_t row : rows) {
            // Looked up anew for each pad, so the test holds whether a selection rebinds a control
            // or replaces it.
            CControl* control = page->findBoundControl(row);
            ASSERT_NE(control, nullptr) << row;
            // Compares the property objects, not their values. Two pads with equal settings would
            // pass a comparison of values even if the control had stayed on the old pad.
            EXPECT_EQ(control->getParameterProperty(), padParameter(pad, row)) << "row " << row << " pad " << pad;
        }
    }
}

TEST_F(MidiPageTest, TheVelocityCurveFollowsItsParameterOnTheSelectedPad) {
    CListeningCurveDisplay* curve = page->getVelocityCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getViewSize(), CRect(403, 44, 484, 125));
    Nubra::ParameterProperty* zero = padParameter(0, PadParam::kVelocityCurve);
    Nubra::ParameterProperty* three = padParameter(3, PadParam::kVelocityCurve);
    // A point 80% up the range, worked out from the limits so that it is clear of the minimum used
    // for pad 3. A range of 0 to 1 would give 0.8.
    const float bent = zero->getMin() + 0.8f * (zero->getMax() - zero->getMin());
    zero->setValue(bent);
    EXPECT_FLOAT_EQ(curve->getCurveValue(), bent);
    // Pad 0 is still selected, so the display must keep showing the bent value while pad 3 changes
    // unseen.
    three->setValue(three->getMin());
    EXPECT_FLOAT_EQ(curve->getCurveValue(), bent) << "another pad's curve";
    selectPad(3);
    EXPECT_FLOAT_EQ(curve->getCurveValue(), three->getMin());
    // A drag on the handle bends the selected pad's curve only.
    frame->draw(nullptr);
    // Read after the selection and the draw, so the handle is where pad 3's curve has it.
    const CPoint handle = curve->getHandleRect().getCenter(); // the page lies at the frame's origin
    press(frame, handle);
    move(frame, CPoint(handle.x, handle.y + 30)); // down bends it the other way
    release(frame, CPoint(handle.x, handle.y + 30));
    // Pad 3 starts at its minimum, so the drag has to go the way that raises the value. Only the
    // direction is checked, not the amount.
    EXPECT_GT(three->getValue(), three->getMin());
    EXPECT_FLOAT_EQ(zero->getValue(), bent);
}

TEST_F(MidiPageTest, AClickOnTheKeyboardPlaysTheSelectedPad) {
    loadSaw(0);
    // Silence before the click shows that the sound measured later comes from the key and not from
    // loading the sample.
    EXPECT_EQ(render(512).peak(), 0.0f);
    const CRect key = page->getKeyboard()->getKey(36).rect;
    // Note 36 is a C, a white key. Its lower end lies below the black keys, so the click cannot
    // hit a neighbour that overlaps its upper part.
    press(frame, CPoint(key.left + key.getWidth() / 2, key.bottom - 5));
    // Rendered while the mouse button is still down, so the note is being held.
    EXPECT_GT(render(4096).peak(), 0.01f);
    release(frame, CPoint(key.left + key.getWidth() / 2, key.bottom - 5));
}

TEST_F(MidiPageTest, TypingANameChangesOnlyTheCurrentPadsChorderPresetName) {
    page->getNameField()->setText("Stack");
    // Called by hand to stand for the end of an edit: the test does not rely on setText telling
    // the page that its text changed.
    page->valueChanged(page->getNameField());
    EXPECT_STREQ(controller.getChorderPresetName(0), "Stack");
    EXPECT_STREQ(controller.getChorderPresetName(1), "Default");
    // Going to pad 1 and back shows that the field is filled from the pad's stored name and does
    // not merely keep the last text typed.
    selectPad(1);
    EXPECT_STREQ(page->getNameField()->getText(), "Default");
    selectPad(0);
    EXPECT_STREQ(page->getNameField()->getText(), "Stack");
}

TEST_F(MidiPageTest, ChorderPresetsSaveLoadAndStepInTheChorderFolder) {
    EXPECT_EQ(list().getPresetFolder(), fixture.machine.temp / "content/Presets/Chorder/");
    // The two presets get different offsets, 4 and 7, so that a load can be told from no load.
    offset(0)->setValue(4.0f);
    ASSERT_TRUE(list().savePresetAs("Major"));
    offset(0)->setValue(7.0f);
    // This name already carries the extension, which must not be added twice; "Major" above comes
    // without it. The two file checks below cover both outcomes.
    ASSERT_TRUE(list().savePresetAs("Fifth.chordPreset"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(list().getPresetFolder()) + "Fifth.chordPreset"));
    EXPECT_FALSE(std::filesystem::exists(std::string(list().getPresetFolder()) + "Fifth.chordPreset.chordPreset"));
    // The stream is a temporary, so the file is written and closed before the rescan. A file of
    // this name with this content must not be counted: the list stays at two entries.
    std::ofstream(std::string(list().getPresetFolder()) + "Default Preset.chordPreset") << "x";
    list().rescan();
    ASSERT_EQ(list().getPresetCount(), 2);

    // Read back from the property instead of written as 7, so the later exact comparisons use the
    // value it really holds.
    const float fifth = offset(0)->getValue();
    // Entry 1 is Major although it was saved first; Fifth has entry 0.
    list().loadPreset(1);
    EXPECT_EQ(list().getPresetEntry(1)->name, "Major");
    EXPECT_NE(offset(0)->getValue(), fifth) << "the preset did not reach the chorder";
    EXPECT_STREQ(page->getNameField()->getText(), "Major");
    const float major = offset(0)->getValue();
    // With two entries, stepping on from entry 1 wraps round to 0. Stepping back from 0 below
    // wraps to 1 again, which brings the offset of Major back.
    list().loadNextPreset();
    EXPECT_EQ(list().getCurrentIndex(), 0);
    EXPECT_EQ(offset(0)->getValue(), fifth);
    list().loadPreviousPreset();
    EXPECT_EQ(offset(0)->getValue(), major);

    // Pad 1 has none of these; back on pad 0 its file is marked again.
    selectPad(1);
    // An index of -1 means that no entry is marked. Pad 0 gets 1 back because Major was the last
    // preset loaded there.
    EXPECT_EQ(list().getCurrentIndex(), -1);
    selectPad(0);
    EXPECT_EQ(list().getCurrentIndex(), 1);
}

TEST_F(MidiPageTest, EachColumnOfThePadListIsNamedInItsHeaderRow) {
    CMidiStyleControl* style = page->getStyleControl();
    ASSERT_NE(style, nullptr);
    const CRect listSize = style->getViewSize();
    struct Column {
        const char* what;
        CRect cell; // the first pad's cell
    };
    // The cells come from the control itself, so the test follows a change of the column layout
    // without new numbers.
    const Column columns[] = {{"shifter", style->shifterCell(0)},
                              {"channel", style->channelCell(0)},
                              {"pad name", style->nameCell(0)},
                              {"drum-kit note", style->noteCell(0)}};
    for (const Column& column : columns) {
        std::string named;
        // Goes through the page's direct children only. A header label inside a nested container
        // would not be found here.
        for (int32_t i = 0; i < page->getNbViews(); ++i) {
            auto* label = dynamic_cast<CTextLabel*>(page->getView(i));
            // The order matters: the cast gives null for views that are not labels, and the text
            // pointer is tested before its first character is read.
            if (label == nullptr || !label->isVisible() || label->getText() == nullptr || *label->getText() == 0)
                continue;
            const CRect at = label->getViewSize();
            // The header band runs from the top of the list to the top of the first pad's row, and
            // the label must lie wholly within it.
            const bool inHeader = at.top >= listSize.top && at.bottom <= column.cell.top;
            // The label needs to overlap the column, not to fit inside it. The comparisons are
            // strict, so a label that merely touches the column's edge does not name it.
            const bool overColumn = at.left < column.cell.right && at.right > column.cell.left;
            if (inHeader && overColumn)
                named = label->getText();
        }
        EXPECT_FALSE(named.empty()) << "nothing names the " << column.what << " column";
    }
}

// Needs an instrument of another edition, so it builds its own objects instead of using the page
// fixture.
TEST(MidiPageEditions, TheSingleOutputEditionHasNoStyleControlAndNoStopNote) {
    EditorTest::InstrumentFixture fixture(EditorTest::InstrumentFixture::Editor::none, Nubra::Edition::singleOutput);
    // Declared after the fixture whose sample store and property manager it uses, so it is
    // destroyed before them.
    CDrumPadController controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                                  fixture.instrument.get());
    // The page gets no frame and is never added to one; looking up its controls needs neither
    // drawing nor mouse input.
    auto* page = new CMidiPage(CRect(0, 0, 980, 262), nullptr, &controller);
    EXPECT_EQ(page->getStyleControl(), nullptr);
    EXPECT_EQ(page->findBoundControl(PadParam::kKillNote), nullptr);
    // Finding a control that this edition does have shows that the lookup works, so the null
    // result above means the control is absent.
    EXPECT_NE(page->findBoundControl(PadParam::kPanKeytrack), nullptr);
    // No parent view owns the page, so it is released here, while the controller it was given
    // still exists.
    page->release();
}

} // namespace
