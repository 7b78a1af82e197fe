// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of edit a musician makes in the editor window, made with the gesture itself on the
// real views of a real instrument in both editions, then undone with a click on the editor's undo
// button and redone from its menu: undo gives back the state from before the gesture, redo the
// one the gesture made, and the history holds exactly one more step of the kind's name. The edits
// that record nothing leave the history as it was. One row per kind of edit.
#include "editor/pages/pad_following_controls.h"
#include "tests/support/editor/undo_gesture_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using namespace Tovik;
using UndoGestureTest::CUndoGestureWindow;

enum Editions : uint8_t { kMulti = 1, kSingle = 2, kBoth = kMulti | kSingle };

constexpr int32_t kFilterPage = 1;

// One kind of edit. Rows name their fields, so a field a row leaves out keeps its default.
struct GestureRow {
    const char* name = "";
    Editions editions = kBoth;
    // Brings the window to where the gesture starts (a page, a pad, a loaded sample); what it
    // records is not the row's.
    void (*prepare)(CUndoGestureWindow&) = nullptr;
    // The musician's gesture.
    void (*gesture)(CUndoGestureWindow&) = nullptr;
    // The step's name; null for an edit that records nothing.
    const char* stepName = nullptr;
    // The name starts so and goes on with what the step names (the parameters).
    bool namePrefixOnly = false;
    // What the step holds, as a text; null for the instrument's whole saved state.
    std::string (*state)(CUndoGestureWindow&) = nullptr;
    // The page the editor shows after undo and after redo; -1 for any.
    int32_t pageShown = -1;
    // Checks the editor shown after undo and after redo (an effect's editor), when the page is not
    // all that matters.
    void (*checkShown)(CUndoGestureWindow&) = nullptr;
};

void PrintTo(const GestureRow& row, std::ostream* out) {
    *out << row.name;
}

std::string savedState(CUndoGestureWindow& w) {
    const std::vector<uint8_t> bytes = w.savedState();
    return std::string(bytes.begin(), bytes.end());
}

// Where two states part, so that a failure says more than "they differ".
testing::AssertionResult sameState(const std::string& expected, const std::string& actual) {
    if (expected == actual)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    auto around = [at](const std::string& s) {
        const std::size_t from = at > 24 ? at - 24 : 0;
        std::string shown;
        for (char c : s.substr(from, 64))
            shown += (c >= 32 && c < 127) ? c : '.';
        return shown;
    };
    return testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size()
                                       << ", first difference at " << at << "\n  expected: " << around(expected)
                                       << "\n  actual:   " << around(actual);
}

// --- Gestures ---------------------------------------------------------------------------------

CListeningAnimKnob* pageKnob(CUndoGestureWindow& w, int32_t row) {
    return w.findVisible<CListeningAnimKnob>([row](CListeningAnimKnob& knob) { return knob.getParameterId() == row; });
}

void showFilterPage(CUndoGestureWindow& w) {
    w.showPage(kFilterPage);
}

void turnCutoffDown(CUndoGestureWindow& w) {
    CListeningAnimKnob* cutoff = pageKnob(w, PadParam::kFilterFreq);
    ASSERT_NE(cutoff, nullptr);
    w.turn(cutoff, -60); // it starts fully open
}

const GestureRow kRows[] = {
    {.name = "PageKnob",
     .prepare = showFilterPage,
     .gesture = turnCutoffDown,
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .pageShown = kFilterPage},
};

class UndoGestures : public testing::TestWithParam<std::tuple<GestureRow, Nubra::Edition>> {};

TEST_P(UndoGestures, UndoGivesTheStateBeforeAndRedoTheStateAfterInOneStep) {
    const GestureRow& row = std::get<0>(GetParam());
    const Nubra::Edition edition = std::get<1>(GetParam());
    if ((row.editions & (edition == Nubra::Edition::multiOutput ? kMulti : kSingle)) == 0)
        GTEST_SKIP() << "this edition has no such edit";
    CUndoGestureWindow w(edition);
    ASSERT_TRUE(w.open());
    if (row.prepare != nullptr)
        row.prepare(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    auto state = [&] { return row.state != nullptr ? row.state(w) : savedState(w); };
    const int32_t steps = w.history().getStepCount();
    const int32_t position = w.history().getPosition();
    const std::string before = state();

    row.gesture(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::string after = state();
    ASSERT_NE(after, before) << "the gesture changed nothing";
    if (row.stepName == nullptr) {
        EXPECT_EQ(w.history().getStepCount(), steps) << "recorded " << w.stepNameAtPosition();
        EXPECT_EQ(w.history().getPosition(), position);
        return;
    }
    ASSERT_EQ(w.history().getStepCount(), steps + 1) << "one gesture, one step";
    ASSERT_EQ(w.history().getPosition(), steps);
    const std::string name = w.stepNameAtPosition();
    if (row.namePrefixOnly) {
        EXPECT_EQ(name.rfind(row.stepName, 0), 0u) << name;
    } else {
        EXPECT_EQ(name, row.stepName);
    }

    w.pressUndo();
    EXPECT_TRUE(sameState(before, state())) << "after undo";
    EXPECT_EQ(w.history().getPosition(), steps - 1);
    if (row.pageShown >= 0) {
        EXPECT_EQ(w.shownPage(), row.pageShown) << "after undo";
    }
    if (row.checkShown != nullptr) {
        SCOPED_TRACE("after undo");
        row.checkShown(w);
    }

    w.pressRedo();
    EXPECT_TRUE(sameState(after, state())) << "after redo";
    EXPECT_EQ(w.history().getPosition(), steps);
    EXPECT_EQ(w.history().getStepCount(), steps + 1) << "applying a step records none";
    if (row.pageShown >= 0) {
        EXPECT_EQ(w.shownPage(), row.pageShown) << "after redo";
    }
    if (row.checkShown != nullptr) {
        SCOPED_TRACE("after redo");
        row.checkShown(w);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditOfBothEditions, UndoGestures,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::Values(Nubra::Edition::multiOutput, Nubra::Edition::singleOutput)),
                         [](const testing::TestParamInfo<std::tuple<GestureRow, Nubra::Edition>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Nubra::Edition::multiOutput ? "_Multi" : "_Single");
                         });

} // namespace
