// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_state_ids.h"
#include "framework/settings/settings_group_store.h"
#include "tests/engine/modulation/mod_test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace modtest;

namespace {

// A pad's matrix with sources and targets whose ids name the pad, as registration makes them.
class PadMatrix {
public:
    // The index counts from zero while ids count from one, so PadMatrix(3) registers its sources
    // and targets under kPad4. Ids without a pad number are the same in each instance, which lets
    // a state move between pads.
    explicit PadMatrix(int padIndex) : fixture(padIndex) {
        const std::string pad = "kPad" + std::to_string(padIndex + 1);
        for (const std::string& id : {"SMOOTH_PP_SOURCE_" + pad + "GuiMod1", std::string("kLFO1")}) {
            // The vectors own the fakes and the handler gets the raw pointer, so an object must be
            // stored before it is registered.
            sources.push_back(std::make_unique<FakeSource>(id));
            handler().addSource(sources.back().get(), "Fake");
        }
        for (const std::string& id :
             {"PPTARGET:" + pad + "VCAAttackTime", "#FX#" + pad + "FX3kHighBoost", std::string("Offset A"),
              std::string("Offset B"), std::string("Arp./TG Shuffle"), std::string("Rnd.Offst A")}) {
            targets.push_back(std::make_unique<FakeTarget>(id));
            handler().addTarget(targets.back().get(), "Fake");
        }
    }
    CModHandler& handler() { return *fixture.handler; }
    int source(const std::string& id) { return handler().getSourceIndexById(id.c_str()); }
    int target(const std::string& id) { return handler().getTargetIndexById(id.c_str()); }

    HandlerFixture fixture;
    std::vector<std::unique_ptr<FakeSource>> sources;
    std::vector<std::unique_ptr<FakeTarget>> targets;
};

// One matrix row by value. The defaulted comparison is exact, so a strength that drifts by a
// rounding step counts as a difference, and a NaN strength never equals anything.
struct Row {
    std::string source;
    std::string target;
    float strength;
    bool enabled;
    bool operator==(const Row&) const = default;
};

// Rows are read as ids, not indices, so rows of two handlers with different registrations can be
// compared directly.
std::vector<Row> rowsOf(CModHandler& handler) {
    std::vector<Row> rows;
    for (int i = 0; i < handler.getSlotCount(); ++i) {
        rows.push_back({handler.getSlotSourceId(i), handler.getSlotTargetId(i), handler.getSlotStrength(i),
                        handler.isSlotEnabled(i)});
    }
    return rows;
}

// Through the blob, so the state survives what the host stores.
std::unique_ptr<CSettingsGroupStore> throughBlob(CSettingsGroupStore& group) {
    // The pointer and size filled in by serialize are used at once, while the group they came from
    // is still alive.
    const void* data = nullptr;
    std::int32_t size = 0;
    group.serialize(&data, &size);
    auto copy = std::make_unique<CSettingsGroupStore>();
    copy->deserialize(data, size);
    return copy;
}

TEST(ModMatrixState, NewHandlerSavesTenEmptyRows) {
    HandlerFixture fixture;
    CSettingsGroupStore group;
    fixture.handler->saveState(&group);
    EXPECT_EQ(group.getInt("NUM_SLOTS"), 10);
    // The presence check comes first because a value of 0 alone could not tell a stored bypass
    // from a missing key.
    EXPECT_TRUE(group.hasValue("BYPASS"));
    EXPECT_EQ(group.getInt("BYPASS"), 0);
    EXPECT_EQ(group.getGroupCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "MMX_SLOT_" + std::to_string(i);
        CSettingsGroupStore* row = group.findGroup(name.c_str());
        ASSERT_NE(row, nullptr) << name;
        EXPECT_STREQ(row->getString("SOURCE_ID"), "NOID");
        EXPECT_EQ(row->getInt("ENABLED"), 1);
        EXPECT_EQ(row->getFloat("STRENGTH"), 0.0f);
        EXPECT_STREQ(row->getString("TARGET_ID"), "NOID");
    }
}

// Covers rows with both ends, a row with just a source, disabled rows, and rows 10 and 11 that lie
// past the initial ten. Setting a slot past the end is what makes the matrix grow, so twelve rows
// are saved.
TEST(ModMatrixState, RoundTripReproducesEveryRowAndTheBypass) {
    PadMatrix pad(3);
    CModHandler& h = pad.handler();
    h.setSlotSource(0, pad.source("kLFO1"));
    h.setSlotTarget(0, pad.target("Offset B"));
    h.setSlotStrength(0, -0.75f);
    h.setSlotSource(4, 2); // "Static 50"
    h.setSlotTarget(4, pad.target("PPTARGET:kPad4VCAAttackTime"));
    h.setSlotEnabled(4, false, nullptr);
    h.setSlotSource(10, pad.source("SMOOTH_PP_SOURCE_kPad4GuiMod1"));
    h.setSlotSource(11, 9); // "Random"
    h.setSlotTarget(11, pad.target("#FX#kPad4FX3kHighBoost"));
    h.setSlotStrength(11, 0.125f);
    h.setSlotEnabled(11, false, nullptr);
    // The expected rows are captured before saving and before the handler is wiped, so they come
    // from the live matrix and not from the stored group.
    const std::vector<Row> saved = rowsOf(h);
    h.setBypass(true);

    CSettingsGroupStore group;
    h.saveState(&group);
    auto stored = throughBlob(group);

    // Both the bypass and the slots are put into the opposite state first. Whatever matches after
    // loadState must therefore have come from the stored group and cannot be left over.
    h.setBypass(false);
    h.clearSlots();
    h.loadState(stored.get());
    EXPECT_TRUE(h.isBypassed());
    // The bypass is lifted again so that the rows and the current matrix are looked at in the same
    // state in which the expected rows were taken.
    h.setBypass(false);
    EXPECT_EQ(rowsOf(h), saved);
    EXPECT_FLOAT_EQ(h.getSlotAmountProperty(11)->getValue(), 0.125f) << "loaded strengths reach their properties";
    ASSERT_NE(h.getCurrentMatrix(), nullptr);
    EXPECT_EQ(h.getCurrentMatrix()->getNumSlots(), 10) << "two of the twelve rows are disabled";
}

// Index 4 writes ids with kPad5 and index 1 must read them back as kPad2. A target id that matches
// nothing registered loads as NOID, so the rewriting has to happen before the lookup. Row 1 has a
// target and no source, which shows that each id is rewritten on its own.
TEST(ModMatrixState, StateOfOnePadLoadsIntoAnotherWithItsIdsRewritten) {
    PadMatrix pad5(4);
    CModHandler& from = pad5.handler();
    from.setSlotSource(0, pad5.source("SMOOTH_PP_SOURCE_kPad5GuiMod1"));
    from.setSlotTarget(0, pad5.target("#FX#kPad5FX3kHighBoost"));
    from.setSlotStrength(0, 0.5f);
    from.setSlotTarget(1, pad5.target("PPTARGET:kPad5VCAAttackTime"));
    CSettingsGroupStore group;
    from.saveState(&group);
    auto stored = throughBlob(group);

    PadMatrix pad2(1);
    pad2.handler().loadState(stored.get());
    const std::vector<Row> rows = rowsOf(pad2.handler());
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], (Row{"SMOOTH_PP_SOURCE_kPad2GuiMod1", "#FX#kPad2FX3kHighBoost", 0.5f, true}));
    EXPECT_EQ(rows[1], (Row{"NOID", "PPTARGET:kPad2VCAAttackTime", 0.0f, true}));
}

TEST(ModMatrixState, OlderTargetIdsLoadAsTheirCurrentIds) {
    struct Case {
        const char* stored;
        const char* loaded;
    };
    // The last two cases guard against prefix matching: "Offset" begins both "Offset A" and
    // "Offset B", so a replacement by prefix would damage ids that are already current.
    const Case cases[] = {
        {"Offset", "Offset A"},   {"Rnd.Offst", "Rnd.Offst A"}, {"Arp. Shuffle", "Arp./TG Shuffle"},
        {"Offset B", "Offset B"}, {"Offset A", "Offset A"},
    };
    for (const Case& c : cases) {
        PadMatrix pad(0);
        CSettingsGroupStore group;
        group.setInt("NUM_SLOTS", 10);
        // Just row 3 is stored although ten are announced, so the load also has to cope with the
        // other nine groups being absent.
        CSettingsGroupStore* row = group.getOrCreateGroup("MMX_SLOT_3");
        row->setString("SOURCE_ID", "kLFO1");
        row->setInt("ENABLED", 1);
        row->setFloat("STRENGTH", 0.25f);
        row->setString("TARGET_ID", c.stored);
        pad.handler().loadState(&group);
        EXPECT_STREQ(pad.handler().getSlotTargetId(3), c.loaded) << c.stored;
        EXPECT_STREQ(pad.handler().getSlotSourceId(3), "kLFO1");
    }
}

// Row 10 is filled to let row 11 exist and is emptied again by giving it source -1. The count must
// stay 12, and the empty row has to be written out too, or row 11 would come back as row 10.
TEST(ModMatrixState, EmptyStoredRowKeepsTheRowsAfterItInPlace) {
    PadMatrix pad(0);
    CModHandler& h = pad.handler();
    h.setSlotSource(10, pad.source("kLFO1"));
    h.setSlotSource(11, pad.source("kLFO1"));
    h.setSlotTarget(11, pad.target("Offset A"));
    h.setSlotStrength(11, 0.6f);
    h.setSlotEnabled(11, false, nullptr);
    h.setSlotSource(10, -1);
    ASSERT_EQ(h.getSlotCount(), 12);
    CSettingsGroupStore group;
    h.saveState(&group);

    PadMatrix other(0);
    other.handler().loadState(&group);
    ASSERT_EQ(other.handler().getSlotCount(), 12);
    EXPECT_EQ(rowsOf(other.handler())[10], (Row{"NOID", "NOID", 0.0f, true}));
    EXPECT_EQ(rowsOf(other.handler())[11], (Row{"kLFO1", "Offset A", 0.6f, false}));
}

// Strengths are brought into -1 to 1: 7 becomes 1, minus infinity becomes -1 and NaN becomes 0. An
// unknown target id turns into NOID without costing the row its source. A row without ENABLED
// loads as disabled, unlike the rows of a new handler, which start enabled.
TEST(ModMatrixState, MalformedStateLoadsAsEmptyOrClampedRows) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    PadMatrix pad(0);
    CSettingsGroupStore group;
    group.setInt("NUM_SLOTS", 14);
    group.getOrCreateGroup("MMX_SLOT_0")->setFloat("STRENGTH", nan); // no ids, no ENABLED
    CSettingsGroupStore* row1 = group.getOrCreateGroup("MMX_SLOT_1");
    row1->setString("SOURCE_ID", "kLFO1");
    row1->setFloat("STRENGTH", 7.0f);
    row1->setInt("ENABLED", 1);
    row1->setString("TARGET_ID", "no such target");
    group.getOrCreateGroup("MMX_SLOT_2")->setFloat("STRENGTH", -inf);
    // Row 13 is stored while rows 3 to 12 are not, so a loader that stopped at the first missing
    // group would lose it.
    group.getOrCreateGroup("MMX_SLOT_13")->setString("TARGET_ID", "Offset B");
    pad.handler().loadState(&group);

    EXPECT_FALSE(pad.handler().isBypassed()) << "a missing BYPASS switches the bypass off";
    const std::vector<Row> rows = rowsOf(pad.handler());
    ASSERT_EQ(rows.size(), 14u) << "missing row groups load as empty rows";
    EXPECT_EQ(rows[0], (Row{"NOID", "NOID", 0.0f, false}));
    EXPECT_EQ(rows[1], (Row{"kLFO1", "NOID", 1.0f, true}));
    EXPECT_EQ(rows[2], (Row{"NOID", "NOID", -1.0f, false}));
    EXPECT_EQ(rows[7], (Row{"NOID", "NOID", 0.0f, false}));
    EXPECT_EQ(rows[13], (Row{"NOID", "Offset B", 0.0f, false}));
    // Covers the rows that are not compared one by one above.
    for (const Row& row : rows) {
        EXPECT_FALSE(std::isnan(row.strength));
    }
}

TEST(ModMatrixState, RowCountsOutsideTheLimitsAreBounded) {
    struct Case {
        bool present;
        int numSlots;
        int expectedRows;
    };
    // A missing, negative or zero count falls back to 10 rows, 99 is cut to 30, and 12 lies inside
    // the limits and is kept.
    const Case cases[] = {{false, 0, 10}, {true, -3, 10}, {true, 0, 10}, {true, 99, 30}, {true, 12, 12}};
    for (const Case& c : cases) {
        PadMatrix pad(0);
        CSettingsGroupStore group;
        if (c.present) {
            group.setInt("NUM_SLOTS", c.numSlots);
        }
        group.setInt("BYPASS", 1);
        // Forty groups are stored, more than the upper limit, so a result of 30 comes from
        // bounding the count and not from running out of data.
        for (int i = 0; i < 40; ++i) {
            group.getOrCreateGroup(("MMX_SLOT_" + std::to_string(i)).c_str())->setString("SOURCE_ID", "kLFO1");
        }
        pad.handler().loadState(&group);
        EXPECT_EQ(pad.handler().getSlotCount(), c.expectedRows) << c.numSlots;
        EXPECT_TRUE(pad.handler().isBypassed());
        // With a count of zero or less the stored rows are not read at all: row 0 stays NOID even
        // though its group names a source. The bypass is still taken from the group in these
        // cases.
        EXPECT_STREQ(pad.handler().getSlotSourceId(0), c.expectedRows > 10 || c.numSlots > 0 ? "kLFO1" : "NOID");
    }
}

// The exact rows that survive a cut are left open. What must hold is that loading returns and
// leaves between 10 and 30 slots.
TEST(ModMatrixState, DamagedOrMissingGroupsLeaveTheEmptyRows) {
    PadMatrix pad(0);
    pad.handler().loadState(nullptr);
    EXPECT_EQ(pad.handler().getSlotCount(), 10);

    PadMatrix source(0);
    source.handler().setSlotSource(0, source.source("kLFO1"));
    CSettingsGroupStore group;
    source.handler().saveState(&group);
    const void* data = nullptr;
    std::int32_t size = 0;
    group.serialize(&data, &size);
    // A copy of the blob keeps the bytes fixed while the loop reads shorter and shorter pieces of
    // them.
    const std::vector<unsigned char> bytes(static_cast<const unsigned char*>(data),
                                           static_cast<const unsigned char*>(data) + size);
    // The cuts fall in the middle, one byte before the end, and at two short fixed lengths near
    // the start.
    for (std::int32_t cut : {size / 2, size - 1, 60, 10}) {
        CSettingsGroupStore damaged;
        damaged.deserialize(bytes.data(), cut);
        PadMatrix target(0);
        target.handler().loadState(&damaged);
        EXPECT_LE(target.handler().getSlotCount(), 30);
        EXPECT_EQ(target.handler().getSlotCount() >= 10, true);
    }
}

} // namespace
