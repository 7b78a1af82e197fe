// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/modulation/mod_test_doubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace modtest;

namespace {

// Gives each test a handler with three fake sources and three fake targets. The vectors own the
// fakes and the handler gets raw pointers, so a test can add the same objects to a second handler
// as well.
class ModHandlerSlotsTest : public ::testing::Test {
protected:
    ModHandlerSlotsTest() {
        for (int i = 0; i < 3; ++i) {
            ownedSources.push_back(std::make_unique<FakeSource>("s" + std::to_string(i)));
            handler().addSource(ownedSources.back().get(), "Fake");
            ownedTargets.push_back(std::make_unique<FakeTarget>("t" + std::to_string(i)));
            handler().addTarget(ownedTargets.back().get(), "Fake");
        }
    }
    CModHandler& handler() { return *fixture.handler; }
    // Position of fake source i in the handler's list (after the nine built-in sources).
    static int source(int i) { return 9 + i; }
    // A single empty target comes before the fakes, so fake target 0 is at position 1.
    static int target(int i) { return 1 + i; }
    // Writes each existing row as "source>target " with a trailing space, so that one string
    // comparison checks the number of rows, their order and both ends. emptyRows() builds the same
    // format.
    std::string rows() {
        std::string text;
        for (int i = 0; i < handler().getSlotCount(); ++i) {
            text += std::string(handler().getSlotSourceId(i)) + ">" + handler().getSlotTargetId(i) + " ";
        }
        return text;
    }

    HandlerFixture fixture;
    std::vector<std::unique_ptr<FakeSource>> ownedSources;
    std::vector<std::unique_ptr<FakeTarget>> ownedTargets;
};

std::string emptyRows(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "NOID>NOID ";
    }
    return text;
}

TEST_F(ModHandlerSlotsTest, NewHandlerHasTenEnabledEmptyRowsAndNoCompiledMatrix) {
    // The row count includes one spare row behind the ten real ones, where the next edit can
    // append. rows() goes by getSlotCount() and so shows ten.
    EXPECT_EQ(handler().getSlotRowCount(), 11);
    EXPECT_EQ(rows(), emptyRows(10));
    for (int row = 0; row < 10; ++row) {
        EXPECT_TRUE(handler().isSlotEnabled(row));
        EXPECT_STREQ(handler().getSlotSourceName(row), "---");
        EXPECT_STREQ(handler().getSlotTargetName(row), "---");
        EXPECT_EQ(handler().getSlotStrength(row), 0.0f);
    }
    EXPECT_EQ(handler().getCurrentMatrix(), nullptr);
}

TEST_F(ModHandlerSlotsTest, RowsPastTheCountReadAsEmptyEnabledRows) {
    // Rows 10 and 29 are within the limit of thirty but do not exist yet, 30 is beyond the limit,
    // and the rest are negative. All read as an empty row, so a caller may ask for a row without
    // checking the count.
    for (int row : {10, 29, 30, -1, -100}) {
        EXPECT_STREQ(handler().getSlotSourceName(row), "---") << row;
        EXPECT_STREQ(handler().getSlotSourceId(row), "NOID") << row;
        EXPECT_STREQ(handler().getSlotTargetName(row), "---") << row;
        EXPECT_STREQ(handler().getSlotTargetId(row), "NOID") << row;
        EXPECT_EQ(handler().getSlotStrength(row), 0.0f) << row;
        EXPECT_TRUE(handler().isSlotEnabled(row)) << row;
    }
}

TEST_F(ModHandlerSlotsTest, SlotAmountPropertiesAreNamedByPadAndRow) {
    // The fixture's argument appears unchanged in the property ids, so 2 gives "PAD2". Row 29 has
    // a property although the handler has only ten rows: the properties do not come and go with
    // the rows.
    HandlerFixture third(2);
    Nubra::ParameterProperty* first = third.handler->getSlotAmountProperty(0);
    Nubra::ParameterProperty* last = third.handler->getSlotAmountProperty(29);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(first->getId(), "MMX_PAD2_Slot0_Strngth");
    EXPECT_STREQ(last->getId(), "MMX_PAD2_Slot29_Strngth");
    EXPECT_STREQ(last->getName(), "MMX Slot29 Amount");
    EXPECT_EQ(first->fourCharCode, 0x4D4D5830);
    // The code is the base plus the row number, so row 29 has 0x4D4D584D.
    EXPECT_EQ(last->fourCharCode, 0x4D4D5830 + 29);
    EXPECT_EQ(first->getMin(), -1.0f);
    EXPECT_EQ(first->getMax(), 1.0f);
    EXPECT_EQ(first->getValue(), 0.0f);
    EXPECT_EQ(third.handler->getSlotAmountProperty(30), nullptr);
    EXPECT_EQ(third.handler->getSlotAmountProperty(-1), nullptr);
}

// List positions of the fake entries: nine built-in sources and one empty target come first.
constexpr int S0 = 9, S1 = 10, S2 = 11, T0 = 1, T1 = 2, T2 = 3, None = -1, Past = 1000;

// One call to setSlotSource() or setSlotTarget(). The index is a position in the handler's list,
// with -1 to empty that side of the row.
struct SlotEdit {
    enum Kind { Source, Target } kind;
    int row;
    int index;
};

// The edits run in order on a fresh handler, and expectedRows is the complete row text afterwards,
// so a change to a row that no edit named also fails the case.
struct SlotEditCase {
    const char* name;
    std::vector<SlotEdit> edits;
    std::string expectedRows;
};

// An edit at the row just past the last one appends it, and rows further out are ignored. Emptying
// both sides of the last row removes it, but the count does not fall below ten.
TEST_F(ModHandlerSlotsTest, SlotEditsAppendTrimAndIgnoreOutOfRange) {
    const std::string ten = emptyRows(10);
    using E = SlotEdit;
    // With ten rows, row 10 can be appended but row 11 cannot until row 10 exists. Trimming takes
    // one row at a time: with rows 10 and 11 filled, emptying 10 and then 11 removes only row 11
    // and leaves row 10 behind, empty.
    const std::vector<SlotEditCase> cases = {
        {"append a source row", {{E::Source, 10, S0}}, ten + "s0>NOID "},
        {"append a target row", {{E::Target, 10, T1}}, ten + "NOID>t1 "},
        {"emptying the appended last row trims it", {{E::Source, 10, S0}, {E::Source, 10, None}}, ten},
        {"emptying a last target row trims it", {{E::Target, 10, T2}, {E::Target, 10, None}}, ten},
        {"a half-empty last row stays",
         {{E::Source, 10, S0}, {E::Target, 10, T1}, {E::Source, 10, None}},
         ten + "NOID>t1 "},
        {"rows 0 to 9 never go", {{E::Source, 9, S0}, {E::Source, 9, None}}, ten},
        {"an emptied middle row stays",
         {{E::Source, 10, S0}, {E::Source, 11, S1}, {E::Source, 10, None}},
         ten + "NOID>NOID s1>NOID "},
        {"trimming the last row leaves the empty row before it",
         {{E::Source, 10, S0}, {E::Source, 11, S1}, {E::Source, 10, None}, {E::Source, 11, None}},
         ten + "NOID>NOID "},
        {"each edit changes only its own row",
         {{E::Source, 3, S2}, {E::Target, 3, T0}, {E::Source, 1, S0}, {E::Target, 3, T1}},
         "NOID>NOID s0>NOID NOID>NOID s2>t1 " + emptyRows(6)},
        {"a row past the count is ignored", {{E::Source, 11, S0}, {E::Target, 12, T0}}, ten},
        {"a negative row is ignored", {{E::Source, -1, S0}, {E::Target, -5, T0}}, ten},
        {"an index past the list is ignored", {{E::Source, 2, Past}, {E::Target, 2, Past}}, ten},
        {"an index below -1 is ignored", {{E::Source, 2, -2}, {E::Target, 2, -7}}, ten},
    };
    for (const SlotEditCase& c : cases) {
        // A new handler for each case keeps appended rows from leaking into the next. The fakes
        // are added in the same order as in the fixture, so the position constants hold here too.
        HandlerFixture local;
        for (int i = 0; i < 3; ++i) {
            local.handler->addSource(ownedSources[i].get(), "Fake");
            local.handler->addTarget(ownedTargets[i].get(), "Fake");
        }
        for (const SlotEdit& edit : c.edits) {
            if (edit.kind == E::Source) {
                local.handler->setSlotSource(edit.row, edit.index);
            } else {
                local.handler->setSlotTarget(edit.row, edit.index);
            }
        }
        // rows() reads the fixture's own handler, so the text for the local one is built here in
        // the same format.
        std::string text;
        for (int i = 0; i < local.handler->getSlotCount(); ++i) {
            text += std::string(local.handler->getSlotSourceId(i)) + ">" + local.handler->getSlotTargetId(i) + " ";
        }
        EXPECT_EQ(text, c.expectedRows) << c.name;
    }
}

TEST_F(ModHandlerSlotsTest, AppendedRowsStartEnabledAtStrengthZeroUpToThirty) {
    // Row 9 gets a strength first, to show that an appended row starts at zero and does not copy
    // the row before it.
    handler().setSlotStrength(9, 0.5f);
    for (int row = 10; row < 30; ++row) {
        handler().setSlotSource(row, source(row % 3));
        EXPECT_TRUE(handler().isSlotEnabled(row));
        EXPECT_EQ(handler().getSlotStrength(row), 0.0f);
    }
    EXPECT_EQ(handler().getSlotCount(), 30);
    // At the limit there is no spare row left, so both counts are 30. Below it, the row count is
    // one higher than the slot count.
    EXPECT_EQ(handler().getSlotRowCount(), 30);
    handler().setSlotSource(30, source(0));
    handler().setSlotTarget(30, target(0));
    EXPECT_EQ(handler().getSlotCount(), 30) << "the row limit holds";
}

TEST_F(ModHandlerSlotsTest, ClearSlotsReturnsToTenEmptyRows) {
    handler().setSlotSource(10, source(0));
    handler().setSlotSource(11, source(1));
    handler().setSlotTarget(2, target(2));
    handler().setSlotStrength(2, 0.7f);
    handler().setSlotEnabled(3, false, nullptr);
    handler().clearSlots();
    EXPECT_EQ(rows(), emptyRows(10));
    EXPECT_EQ(handler().getSlotStrength(2), 0.0f);
    EXPECT_TRUE(handler().isSlotEnabled(3));
    // clearSlots() leaves a compiled matrix behind, unlike a new handler, whose current matrix is
    // null.
    EXPECT_NE(handler().getCurrentMatrix(), nullptr);
}

// While bypassed, every row reads as disabled, but the stored flags survive. Row 4 was disabled
// before and row 5 was not, and both come back that way, because the attempt to enable row 4
// during the bypass is dropped.
TEST_F(ModHandlerSlotsTest, BypassHidesTheEnabledFlagsAndFreezesThem) {
    handler().setSlotEnabled(4, false, nullptr);
    handler().setBypass(true);
    EXPECT_TRUE(handler().isBypassed());
    for (int row = 0; row < 10; ++row) {
        EXPECT_FALSE(handler().isSlotEnabled(row));
    }
    handler().setSlotEnabled(4, true, nullptr);
    handler().setBypass(false);
    EXPECT_FALSE(handler().isSlotEnabled(4)) << "enabling while bypassed changes nothing";
    EXPECT_TRUE(handler().isSlotEnabled(5));
}

TEST_F(ModHandlerSlotsTest, StrengthAndItsPropertyFollowEachOther) {
    handler().setSlotStrength(2, 0.3f);
    EXPECT_FLOAT_EQ(handler().getSlotAmountProperty(2)->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(handler().getSlotStrength(2), 0.3f);

    // Here the property is written and the row follows, the reverse of the direction above.
    handler().getSlotAmountProperty(3)->setValue(0.4f);
    EXPECT_FLOAT_EQ(handler().getSlotStrength(3), 0.4f);

    // Only MMX0 to MMX9 act on rows; property 10 merely mirrors row 10's strength.
    handler().setSlotSource(10, source(0));
    handler().setSlotStrength(10, 0.2f);
    EXPECT_FLOAT_EQ(handler().getSlotAmountProperty(10)->getValue(), 0.2f);
    // The property now holds -0.6 while the row stays at 0.2, so for rows from 10 on the property
    // cannot be read as the row's strength after such a write.
    handler().getSlotAmountProperty(10)->setValue(-0.6f);
    EXPECT_FLOAT_EQ(handler().getSlotStrength(10), 0.2f);

    handler().setSlotStrength(12, 0.9f);
    EXPECT_EQ(handler().getSlotAmountProperty(12)->getValue(), 0.0f) << "a row past the count does nothing";
}

TEST(ModHandlerEffectiveAmount, MovesStrengthTowardsTheModulationSign) {
    struct Case {
        float strength, modulation, effective;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.75f},  {0.5f, -0.5f, -0.25f}, {-0.5f, 1.0f, 1.0f},  {0.3f, 1.0f, 1.0f},
        {0.3f, -1.0f, -1.0f}, {-0.7f, 0.0f, -0.7f},  {0.0f, 0.25f, 0.25f}, {1.0f, -0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CModHandler::effectiveAmount(c.strength, c.modulation), c.effective)
            << c.strength << " " << c.modulation;
    }
}

class ModHandlerUndoTest : public ModHandlerSlotsTest {
protected:
    // The base constructor has already added the fakes, so the recorder is attached to a handler
    // that is set up.
    ModHandlerUndoTest() { handler().setUndoEditor(&recorder); }
    FakeUndoRecorder recorder;
};

// Arming covers a single edit: the first one uses it up, so the second source change leaves no
// record. Each record carries the pad number, the row, and the values before and after.
TEST_F(ModHandlerUndoTest, ArmedEditsAreRecordedOnceWithTheirValuesBefore) {
    HandlerFixture pad5(4);
    pad5.handler->addSource(ownedSources[0].get(), "Fake");
    pad5.handler->addTarget(ownedTargets[0].get(), "Fake");
    pad5.handler->setUndoEditor(&recorder);

    pad5.handler->setUndoArmed(true);
    pad5.handler->setSlotSource(1, source(0));
    pad5.handler->setSlotSource(1, -1); // not armed: not recorded
    pad5.handler->setUndoArmed(true);
    pad5.handler->setSlotTarget(2, target(0));
    pad5.handler->setUndoArmed(true);
    pad5.handler->setSlotEnabled(2, false, nullptr);
    pad5.handler->setUndoArmed(true);
    pad5.handler->setBypass(true);
    pad5.handler->setUndoArmed(true);
    pad5.handler->setSlotTarget(10, target(0));

    // Row flags and the whole bypass share the "bypass" kind. For a row the values are its enabled
    // flag, so disabling row 2 goes from "1" to "0". The whole matrix uses row -1 and its bypass
    // state, which goes from "0" to "1".
    const std::vector<UndoCall> expected = {
        {"source", 4, 1, "NOID", "s0"}, {"target", 4, 2, "NOID", "t0"},  {"bypass", 4, 2, "1", "0"},
        {"bypass", 4, -1, "0", "1"},    {"target", 4, 10, "NOID", "t0"},
    };
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(ModHandlerUndoTest, UnchangedSourceIsNotRecordedButUnchangedTargetIs) {
    // These edits are not armed, so they set up the row without leaving a record.
    handler().setSlotSource(1, source(0));
    handler().setSlotTarget(1, target(0));
    handler().setUndoArmed(true);
    handler().setSlotSource(1, source(0));
    EXPECT_TRUE(recorder.calls.empty());
    // The arm is used up even when nothing is recorded; otherwise it would attach to some later,
    // unrelated edit.
    EXPECT_FALSE(handler().isUndoArmed());
    handler().setUndoArmed(true);
    handler().setSlotSource(10, -1); // appending an empty source records nothing
    EXPECT_TRUE(recorder.calls.empty());
    handler().setUndoArmed(true);
    handler().setSlotTarget(1, target(0));
    EXPECT_EQ(recorder.calls, (std::vector<UndoCall>{{"target", 0, 1, "t0", "t0"}}));
}

TEST_F(ModHandlerUndoTest, EveryRowEditClearsTheArmEvenWithoutAnEditor) {
    handler().setUndoEditor(nullptr);
    using Edit = void (*)(CModHandler&);
    // The lambdas capture nothing, so they convert to plain function pointers and have to use
    // literal positions: 9 is the first fake source and 1 the first fake target.
    const Edit edits[] = {
        [](CModHandler& h) { h.setSlotSource(1, 9); },
        [](CModHandler& h) { h.setSlotTarget(1, 1); },
        [](CModHandler& h) { h.setSlotEnabled(1, false, nullptr); },
        [](CModHandler& h) { h.setBypass(false); },
        [](CModHandler& h) { h.setSlotSource(25, 9); }, // ignored row
    };
    for (Edit edit : edits) {
        handler().setUndoArmed(true);
        edit(handler());
        EXPECT_FALSE(handler().isUndoArmed());
    }
    EXPECT_TRUE(recorder.calls.empty());

    handler().setUndoArmed(true);
    handler().setSlotStrength(1, 0.5f);
    EXPECT_TRUE(handler().isUndoArmed()) << "a strength change is no undoable edit";
    handler().setBypass(true);
    // setBypass() has just cleared the arm, so it is set again before the enabled edit that must
    // leave it alone.
    handler().setUndoArmed(true);
    handler().setSlotEnabled(1, true, nullptr);
    EXPECT_TRUE(handler().isUndoArmed()) << "a bypassed matrix ignores enabled edits entirely";
}

TEST_F(ModHandlerSlotsTest, EnablingAnAutomationSourceResetsItsParameterInOneGesture) {
    Nubra::ParameterProperty automation;
    automation.setId("Aut 3");
    // The default and the current value differ, so a reset to 0.25 can be told apart from a
    // parameter left at 0.9.
    automation.setDefault(0.25f);
    automation.setValue(0.9f);
    FakeParameterSource bound("PP_SOURCE_Aut 3", &automation);
    handler().addSource(&bound, "Automation");
    const int position = handler().getSourceIndexById("PP_SOURCE_Aut 3");
    handler().setSlotSource(0, position);
    handler().setSlotEnabled(0, false, nullptr);

    FakeGestures gestures;
    handler().setSlotEnabled(0, true, nullptr);
    EXPECT_FLOAT_EQ(automation.getValue(), 0.9f) << "without a view only the flag changes";
    handler().setSlotEnabled(0, false, &gestures);
    EXPECT_TRUE(gestures.calls.empty()) << "disabling touches no parameter";
    // Only the change to enabled, with a gesture receiver given, resets the parameter. The log
    // shows the order: the gesture opens while the value is still 0.9, then the default is
    // performed, and the gesture closes at 0.25.
    handler().setSlotEnabled(0, true, &gestures);
    EXPECT_FLOAT_EQ(automation.getValue(), 0.25f);
    EXPECT_EQ(gestures.calls, (std::vector<std::string>{"begin 0.900000", "perform 0.250000", "end 0.250000"}));

    gestures.calls.clear();
    handler().setSlotSource(1, source(0));
    // Row 1 has an ordinary fake source, so enabling it with the same receiver must stay silent.
    handler().setSlotEnabled(1, true, &gestures);
    EXPECT_TRUE(gestures.calls.empty()) << "other sources have no automation parameter";
}

} // namespace

// A load rewrites the rows on its own thread while a block, inside the audio lock, resets the
// sources of the rows: the block reads each row's source whole (ThreadSanitizer, the tsan
// preset, reports a torn read).
TEST_F(ModHandlerSlotsTest, RowsRewrittenOnALoadingThreadWhileABlockResetsTheirSources) {
    constexpr int kRounds = 3000;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        while (!stop.load()) {
            // The lock is held for one pass and released at its end, as it would be for each audio
            // block. The main thread's edits below run without taking it themselves.
            Core::CScopedLock hold(&fixture.lock);
            handler().resetSources();
            blocks.fetch_add(1);
        }
    });
    // Waiting for the first block makes sure the audio thread is running before the edits start.
    // Otherwise all the rounds could finish before it got going, and nothing would overlap.
    while (blocks.load() == 0)
        std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
        // The row stays among those that are never trimmed, and the source cycles through the
        // three fakes, so the same rows keep changing under the reader. Every hundredth round also
        // clears them all, 30 times in total.
        handler().setSlotSource(round % CModHandler::kMinSlots, source(round % 3));
        if (round % 100 == 99)
            handler().clearSlots();
    }
    stop.store(true);
    // Joining first means the last edit and its check run on one thread, so they show the final
    // state without interference. A std::thread destroyed while still joinable would end the
    // program.
    audio.join();
    handler().setSlotSource(0, source(1));
    EXPECT_STREQ(handler().getSlotSourceId(0), "s1");
}
