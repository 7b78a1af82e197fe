// SPDX-License-Identifier: GPL-3.0-or-later
// Preset loads and pastes made in the pages against the real instrument and its editor's undo
// history: an envelope preset load and a modulation envelope paste are each one step, a chord
// preset load from the MIDI page's preset bar none; undo brings back the earlier values and
// names, redo the loaded ones. The presets live in the test's temporary content folder.
#include "editor/browser/preset_browser.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/envelope_preset_browser.h"
#include "editor/pages/envelope_preset_file.h"
#include "editor/pages/midi_page.h"
#include "editor/undo/editor_undo_session.h"
#include "editor/undo/undo_history.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/text_edit.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/pages/pad_following_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tovik;
using testing_support::press;

namespace {

// Not pad 0, which serves as the untouched pad in the envelope tests and as the source of the copy
// in the paste test.
constexpr int32_t kPad = 2;

// The derived fixtures build their browsers and pages in their own constructors, which run after
// this one, so they already find the temporary content folder and the selected pad.
class PresetUndoTest : public ::testing::Test {
protected:
    PresetUndoTest() {
        setContentLocation((page.instrument.machine.temp / "content").c_str());
        controller().selectPad(kPad);
    }
    CDrumPadController& controller() { return page.controller(); }
    CUndoHistory& history() { return *page.instrument.editor()->getUndoHistory(); }
    Nubra::ParameterProperty* param(int32_t id, int32_t pad = kPad) { return page.padParameter(pad, id); }
    // The plain value at a fraction of the parameter's range.
    float at(int32_t id, float fraction) {
        // setValue takes plain values, so a fraction has to be scaled first: for a range of 2 to
        // 10, 0.75 gives 2 + 8 * 0.75 = 8.
        Nubra::ParameterProperty* p = param(id);
        return p->getMin() + (p->getMax() - p->getMin()) * fraction;
    }
    std::vector<float> values(const std::vector<int32_t>& ids, int32_t pad = kPad) {
        std::vector<float> v;
        for (int32_t id : ids)
            v.push_back(param(id, pad)->getValue());
        return v;
    }
    void setAll(const std::vector<int32_t>& ids, float fraction) {
        for (int32_t id : ids)
            param(id)->setValue(at(id, fraction));
    }
    // The position is the index of the last step done, so it names that step.
    std::string lastStepName() { return history().getStepName(history().getPosition()); }
    // Going back to the current position takes back that step as well, which makes it an undo of
    // exactly one.
    void undoOne() { history().undoTo(history().getPosition()); }
    // The step after the current position is the one undone last.
    void redoOne() { history().redoAt(history().getPosition() + 1); }

    PadPageTest::PadPageFixture page;
};

// --- Envelope presets --------------------------------------------------------------------------

struct EnvelopeCase {
    const char* name;
    int32_t kind;
    const char* pattern;
    std::vector<int32_t> ids; // some of the parameters the kind's files hold
};

class EnvelopePresetUndo : public PresetUndoTest, public ::testing::WithParamInterface<EnvelopeCase> {
protected:
    EnvelopePresetUndo() {
        const EnvelopeCase& c = GetParam();
        // The same folder is given to the browser and used by the tests to write files, so what
        // they write shows up in its list after a refresh.
        folder = controller().getPresetsFolder() + envelopePresetKind(c.kind)->folder;
        browser =
            new CEnvelopePresetBrowser(CRect(0, 0, 300, 200), page.frame, &controller(), c.kind, folder, c.pattern);
        page.frame->addView(browser);
    }
    // The pad's envelope as it is now, written as the named preset file of the kind.
    void saveAs(const std::string& name) {
        const std::vector<uint8_t> bytes = writeEnvelopePreset(&controller(), kPad, GetParam().kind);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the list is refreshed.
        std::ofstream(folder + name + envelopePresetExtension(GetParam().kind), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The list does not have the new file until it is read again, and loadRow looks the name
        // up there.
        browser->getPresetDB()->refresh();
    }
    // A double click on the named row, as the user loads a preset.
    void loadRow(const std::string& name) {
        const std::vector<std::string>& names = browser->getPresetDB()->getNames();
        const auto row = int32_t(std::find(names.begin(), names.end(), name) - names.begin());
        // A name that is not found gives a row equal to the list's size. The assertion ends this
        // helper before the click, though not the test that called it.
        ASSERT_LT(row, int32_t(names.size()));
        browser->getPresetDB()->onCellMouseDown(CPoint(5, 5), kLButton | kDoubleClick, row, 0, browser);
    }

    std::string folder;
    CEnvelopePresetBrowser* browser = nullptr;
};

TEST_P(EnvelopePresetUndo, ALoadIsOneStepBackToTheEarlierValuesAndName) {
    const EnvelopeCase& c = GetParam();
    setAll(c.ids, 0.75f);
    // Read back from the parameters rather than computed, so any rounding they do is already in
    // the values compared later.
    const std::vector<float> loaded = values(c.ids);
    saveAs("Loaded");
    setAll(c.ids, 0.2f);
    const std::vector<float> earlier = values(c.ids);
    // If both sets were equal, the load and the undo would have nothing to show.
    ASSERT_NE(earlier, loaded);
    controller().setEnvelopePresetName(kPad, c.kind, "Earlier");
    // Pad 0 is compared again at the very end, after load, undo and redo, to show that none of
    // them reached beyond the selected pad.
    const float otherPad = param(c.ids[0], 0)->getValue();

    const int32_t steps = history().getStepCount();
    loadRow("Loaded");
    ASSERT_EQ(values(c.ids), loaded);
    ASSERT_EQ(history().getStepCount(), steps + 1);
    EXPECT_EQ(lastStepName(), "load env. preset Loaded");

    undoOne();
    EXPECT_EQ(values(c.ids), earlier);
    EXPECT_STREQ(controller().getEnvelopePresetName(kPad, c.kind), "Earlier");
    redoOne();
    EXPECT_EQ(values(c.ids), loaded);
    EXPECT_STREQ(controller().getEnvelopePresetName(kPad, c.kind), "Loaded");
    EXPECT_EQ(param(c.ids[0], 0)->getValue(), otherPad);
}

TEST_P(EnvelopePresetUndo, AFileTheEnvelopeRefusesLeavesNoStep) {
    const EnvelopeCase& c = GetParam();
    std::ofstream(folder + "Broken" + envelopePresetExtension(c.kind)) << "not a preset";
    {
        // Another envelope's file under this kind's extension.
        const std::vector<uint8_t> foreign = writeEnvelopePreset(&controller(), kPad, (c.kind + 1) % 3);
        // The foreign kind is (kind + 1) % 3, so 0, 1 and 2 write the files of 1, 2 and 0: a
        // well-formed preset that just belongs to another envelope.
        std::ofstream(folder + "Foreign" + envelopePresetExtension(c.kind), std::ios::binary)
            .write(reinterpret_cast<const char*>(foreign.data()), std::streamsize(foreign.size()));
    }
    browser->getPresetDB()->refresh();
    const int32_t steps = history().getStepCount();
    // Loaded by call and not by double click, because the refusal shows in the return value.
    for (const char* name : {"Broken", "Foreign"})
        EXPECT_FALSE(browser->loadPreset(name)) << name;
    EXPECT_EQ(history().getStepCount(), steps);
}

INSTANTIATE_TEST_SUITE_P(PresetUndo, EnvelopePresetUndo,
                         ::testing::Values(EnvelopeCase{"Amplitude", 0, "*.AMPPreset", {0, 1, 3, 7, 9}},
                                           EnvelopeCase{"Filter", 1, "*.FLTPreset", {16, 17, 20, 25, 51}},
                                           EnvelopeCase{"Pitch", 2, "*.PTCHPreset", {32, 34, 35, 40, 41}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Modulation envelope paste -----------------------------------------------------------------

TEST_F(PresetUndoTest, AModulationEnvelopePasteIsUndoneInOneStep) {
    std::vector<int32_t> ids;
    // The clipboard's ids are one unbroken range, so the test compares everything a paste writes
    // and not a sample.
    for (int32_t id = ModEnvelopeClipboard::kFirstId;
         id < ModEnvelopeClipboard::kFirstId + ModEnvelopeClipboard::kCount; ++id)
        ids.push_back(id);
    auto* container =
        new CEnvelopeDisplayContainer(CRect(0, 0, 720, 240), page.frame, &controller(), nullptr, nullptr, 3);
    page.frame->addView(container);
    page.frame->draw(nullptr);
    CEnvelopeDisplay* display = container->getEnvelopeDisplay();
    testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
    CPoint empty(display->getDrawingArea().left + 3, display->getDrawingArea().top + 3);

    // Copied on pad 0, pasted through the menu on the pad that differs in every value.
    ModEnvelopeClipboard::shared() = ModEnvelopeClipboard();
    controller().selectPad(0);
    for (int32_t id : ids)
        param(id, 0)->setNormalizedValueAll(0.8f);
    // The answer is queued before the press because the menu opens during it. Choice 0 copies and
    // choice 1, queued further down, pastes.
    window->menuChoices.push_back(0);
    press(display, empty, kRButton);
    const std::vector<float> copied = values(ids, 0);
    controller().selectPad(kPad);
    // 0.1 against the 0.8 on pad 0, so a value the paste leaves out would show as a difference.
    for (int32_t id : ids)
        param(id)->setNormalizedValueAll(0.1f);
    const std::vector<float> earlier = values(ids);
    ASSERT_NE(earlier, copied);

    const int32_t steps = history().getStepCount();
    window->menuChoices.push_back(1);
    press(display, empty, kRButton);
    ASSERT_EQ(values(ids), copied);
    // One step for the whole range of parameters, not one for each.
    ASSERT_EQ(history().getStepCount(), steps + 1);
    EXPECT_EQ(lastStepName(), ModEnvelopeClipboard::kPasteStepName);

    undoOne();
    EXPECT_EQ(values(ids), earlier);
    redoOne();
    EXPECT_EQ(values(ids), copied);
}

// --- Chord presets -----------------------------------------------------------------------------

class ChordPresetUndo : public PresetUndoTest {
protected:
    ChordPresetUndo() {
        // The page is given the editor's real undo recorder, so a chord load that records nothing
        // is the page's own behaviour and not the lack of a recorder.
        midi = new CMidiPage(CRect(0, 0, 980, 262), page.frame, &controller(),
                             &page.instrument.editor()->getUndoSession()->getUndo());
        page.frame->addView(midi);
    }
    CPresetBrowser& bar() { return *midi->getNameBar().getBar(); }
    // The second offset is always three above the first: chord(7, ...) sets 7 and 10, chord(2,
    // ...) sets 2 and 5. The two chords of the test thus share no offset, and their other values
    // use different fractions.
    void chord(int8_t offset, float fraction) {
        param(PadParam::kChorderOffset1)->setValue(float(offset));
        param(PadParam::kChorderOffset1 + 1)->setValue(float(offset + 3));
        for (int32_t id : std::initializer_list<int32_t>{PadParam::kChorderDetune1, PadParam::kChorderVolume1,
                                                         PadParam::kChorderPanorama1, PadParam::kChorderGlobalVolume})
            param(id)->setValue(at(id, fraction));
    }
    // The same six parameters that chord() writes: two offsets, detune, volume, panorama and
    // global volume. A parameter added to one has to be added to the other.
    static std::vector<int32_t> chordIds() {
        return {PadParam::kChorderOffset1, PadParam::kChorderOffset1 + 1, PadParam::kChorderDetune1,
                PadParam::kChorderVolume1, PadParam::kChorderPanorama1,   PadParam::kChorderGlobalVolume};
    }
    std::string shownName() { return midi->getNameField()->getText(); }

    CMidiPage* midi = nullptr;
};

TEST_F(ChordPresetUndo, ALoadFromThePresetBarLoadsTheChordAndNameAndRecordsNoStep) {
    chord(7, 0.75f);
    const std::vector<float> loaded = values(chordIds());
    ASSERT_TRUE(midi->getPresetList().savePresetAs("Stack"));
    chord(2, 0.25f);
    controller().setChorderPresetName(kPad, "Earlier");
    // The name was set on the controller directly, so the page is told to read it again before its
    // field is checked.
    midi->refreshPresetNames();
    ASSERT_EQ(shownName(), "Earlier");

    // The bar has no arrows: the wheel over it steps to the next preset.
    const int32_t steps = history().getStepCount();
    // The point lies two pixels inside the bar, and a distance of -1 moves forward in the list,
    // here onto the saved chord.
    bar().onWheel(CPoint(bar().getViewSize().left + 2, bar().getViewSize().top + 2), -1.0f, 0);
    EXPECT_EQ(values(chordIds()), loaded);
    EXPECT_EQ(shownName(), "Stack");
    // The field and the controller are checked apart, since the earlier name showed in the field
    // only after a refresh.
    EXPECT_STREQ(controller().getChorderPresetName(kPad), "Stack");
    EXPECT_EQ(history().getStepCount(), steps);
}

} // namespace
