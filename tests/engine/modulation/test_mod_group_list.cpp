// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Positions are renumbered as well as removed. "Solo" holds only position 5, so its group goes,
// and every position above 5 drops by one: G1 goes from {1, 3, 6, 8} to {1, 3, 5, 7} and G2 from
// {2, 4, 7} to {2, 4, 6}.
TEST(ModGroupList, RemovingAPositionRenumbersAndDropsEmptyGroups) {
    CModGroupList list;
    list.addItem("NOGROUP", 0);
    const char* names[] = {"G1", "G2", "G1", "G2", "Solo", "G1", "G2", "G1"};
    for (int i = 0; i < 8; ++i) {
        list.addItem(names[i], i + 1);
    }
    ASSERT_EQ(list.getNumGroups(), 3);
    list.removePosition(5);
    ASSERT_EQ(list.getNumGroups(), 2);
    EXPECT_STREQ(list.getGroupName(0), "G1");
    EXPECT_STREQ(list.getGroupName(1), "G2");
    EXPECT_STREQ(list.getGroupName(2), "_WRONG_GROUP_ID_");
    const std::vector<int32_t> g1 = {1, 3, 5, 7};
    const std::vector<int32_t> g2 = {2, 4, 6};
    // getGroups() includes the hidden "NOGROUP" entry at index 0, so visible group 0 is element 1
    // here. The numbered getters leave it out of the count and reach it as group -1.
    EXPECT_EQ(list.getGroups()[1].items, g1);
    EXPECT_EQ(list.getGroups()[2].items, g2);
    EXPECT_EQ(list.getNumItems(-1), 1);
    EXPECT_EQ(list.getItemPosition(-1, 0), 0);
    EXPECT_EQ(list.getItemPosition(0, 4), -1);
}

TEST(ModGroupList, GroupOrderIsAStrictWeakOrderingThatIgnoresInputOrder) {
    std::vector<ModGroup> groups;
    // Several names are prefixes of others, which tests how the comparison treats a name that ends
    // early. The escape \xC3 stops before the "x" because "x" is not a hex digit.
    for (const char* name : {"NOGROUP", "", "NO", "Pitch", "Pitch Bend", "Pit", "FX Settings", "Loop", "\xC3xtra"}) {
        groups.push_back(ModGroup{name, {}});
    }
    for (const ModGroup& a : groups) {
        EXPECT_FALSE(compareTargetGroups(a, a)) << "irreflexive: " << a.name;
        for (const ModGroup& b : groups) {
            EXPECT_FALSE(compareTargetGroups(a, b) && compareTargetGroups(b, a)) << a.name << " / " << b.name;
            for (const ModGroup& c : groups) {
                if (compareTargetGroups(a, b) && compareTargetGroups(b, c)) {
                    EXPECT_TRUE(compareTargetGroups(a, c)) << a.name << " < " << b.name << " < " << c.name;
                }
            }
        }
    }
    std::vector<std::string> reference;
    // Only the last six indexes are permuted, so the hidden, empty and "NO" names stay out of the
    // lists built below.
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The visible names come out in one order whatever order they went in.
    for (int round = 0; round < 40 && std::next_permutation(order.begin() + 3, order.end()); ++round) {
        CModGroupList list;
        list.addItem("NOGROUP", 0);
        for (size_t i = 3; i < order.size(); ++i) {
            list.addItem(groups[static_cast<size_t>(order[i])].name.c_str(), static_cast<int>(i));
        }
        list.sortGroups();
        std::vector<std::string> names;
        for (int g = 0; g < list.getNumGroups(); ++g) {
            names.push_back(list.getGroupName(g));
        }
        // The first round compares with itself; the literal list after the loop pins the actual
        // order.
        if (reference.empty()) {
            reference = names;
        }
        EXPECT_EQ(names, reference);
    }
    EXPECT_EQ(reference, (std::vector<std::string>{"\xC3xtra", "FX Settings", "Loop", "Pit", "Pitch", "Pitch Bend"}))
        << "characters compare as signed bytes";
}

} // namespace
