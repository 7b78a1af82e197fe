// SPDX-License-Identifier: GPL-3.0-or-later
// The menu groups of a matrix's source or target list: each group names a submenu and holds
// positions in the list. Group 0 is the hidden group "NOGROUP" of the empty entry; the getters
// number the visible groups from 0 and address the hidden one as -1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ModGroup {
    std::string name;
    std::vector<int32_t> items;
};

class CModGroupList {
public:
    static constexpr const char* kHiddenGroupName = "NOGROUP";

    // Files the position under the first group of that exact name, or under a new last group.
    void addItem(const char* name, int position);

    int getNumGroups() const;                       // visible groups
    int getNumItems(int group) const;               // -1: the hidden group; 0 for a bad group
    const char* getGroupName(int group) const;      // "_WRONG_GROUP_ID_" for a bad group (also -1)
    int getItemPosition(int group, int item) const; // -1 for a bad group or item

    // Drops list position k (the first item equal to it in each group), renumbers the later
    // positions and removes groups left empty.
    void removePosition(int k);

    // Orders the groups: the hidden group first, then by name (character by character as signed
    // 8-bit values, a leading part before the longer name). Stable.
    void sortGroups();
    // Orders the items of the first group of that name by the given "comes before" of two
    // positions, which must be a strict weak ordering. Stable. Nothing when there is no group.
    void sortItems(const char* name, const std::function<bool(int32_t, int32_t)>& before);

    ModGroup* findGroup(const char* name);
    const std::vector<ModGroup>& getGroups() const { return groups; }

private:
    const ModGroup* visible(int group) const;
    std::vector<ModGroup> groups;
};

// The group ordering: true when a comes before b. The hidden group is the one whose name is
// empty or a leading part of "NOGROUP".
bool compareTargetGroups(const ModGroup& a, const ModGroup& b);
