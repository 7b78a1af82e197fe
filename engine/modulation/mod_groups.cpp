// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_groups.h"

#include <algorithm>
#include <cstring>

namespace {

// The length test comes first, so a longer name that merely starts with the hidden name stays
// visible: "NOG" and the empty name count as hidden, "NOGROUP2" does not.
bool isHiddenGroupName(const std::string& name) {
    return name.size() <= std::strlen(CModGroupList::kHiddenGroupName) &&
           std::strncmp(name.c_str(), CModGroupList::kHiddenGroupName, name.size()) == 0;
}

// The casts fix the order whether or not plain char is signed on the platform. A byte of 0xC3
// counts as -61 and therefore sorts before 'A' (65).
bool signedNameLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<signed char>(x) < static_cast<signed char>(y);
    });
}

} // namespace

// Names are compared only when both groups are hidden or both visible, which keeps this a strict
// weak ordering as std::stable_sort requires.
bool compareTargetGroups(const ModGroup& a, const ModGroup& b) {
    const bool aHidden = isHiddenGroupName(a.name);
    const bool bHidden = isHiddenGroupName(b.name);
    if (aHidden != bHidden) {
        return aHidden;
    }
    return signedNameLess(a.name, b.name);
}

// The name must not be null, as it is compared with and copied into a std::string. Adding a group
// can move the stored groups, so a pointer obtained from findGroup earlier must not be used
// afterwards.
void CModGroupList::addItem(const char* name, int position) {
    if (ModGroup* group = findGroup(name)) {
        group->items.push_back(position);
        return;
    }
    groups.push_back(ModGroup{name, {position}});
}

ModGroup* CModGroupList::findGroup(const char* name) {
    for (ModGroup& group : groups) {
        if (group.name == name) {
            return &group;
        }
    }
    return nullptr;
}

// Shifts the caller's numbering by one onto the stored groups: -1 reaches entry 0, the hidden
// group, and 0 reaches entry 1. This holds only while the hidden group is stored first.
const ModGroup* CModGroupList::visible(int group) const {
    const long position = static_cast<long>(group) + 1;
    if (position < 0 || position >= static_cast<long>(groups.size())) {
        return nullptr;
    }
    return &groups[static_cast<size_t>(position)];
}

int CModGroupList::getNumGroups() const {
    return groups.empty() ? 0 : static_cast<int>(groups.size()) - 1;
}

int CModGroupList::getNumItems(int group) const {
    const ModGroup* g = visible(group);
    return g ? static_cast<int>(g->items.size()) : 0;
}

// The explicit test keeps -1 from naming the hidden group, although getNumItems and
// getItemPosition accept it. The returned text belongs to the group and lasts only until the
// groups change.
const char* CModGroupList::getGroupName(int group) const {
    if (group < 0) {
        return "_WRONG_GROUP_ID_";
    }
    const ModGroup* g = visible(group);
    return g ? g->name.c_str() : "_WRONG_GROUP_ID_";
}

int CModGroupList::getItemPosition(int group, int item) const {
    const ModGroup* g = visible(group);
    if (g == nullptr || item < 0 || item >= static_cast<int>(g->items.size())) {
        return -1;
    }
    return g->items[static_cast<size_t>(item)];
}

// Keeps the groups in step with a list that lost entry k. With k = 5, the items 2, 5, 7 become 2,
// 6.
void CModGroupList::removePosition(int k) {
    for (size_t i = 0; i < groups.size();) {
        std::vector<int32_t>& items = groups[i].items;
        auto found = std::find(items.begin(), items.end(), k);
        if (found != items.end()) {
            items.erase(found);
        }
        for (int32_t& item : items) {
            if (item > k) {
                --item;
            }
        }
        if (items.empty()) {
            // The index stays put after an erase because the next group has moved into this place.
            groups.erase(groups.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void CModGroupList::sortGroups() {
    std::stable_sort(groups.begin(), groups.end(), compareTargetGroups);
}

// The comparison receives list positions, not names, so the caller looks the entries up itself.
void CModGroupList::sortItems(const char* name, const std::function<bool(int32_t, int32_t)>& before) {
    ModGroup* group = findGroup(name);
    if (group == nullptr || group->items.empty()) {
        return;
    }
    std::stable_sort(group->items.begin(), group->items.end(), before);
}
