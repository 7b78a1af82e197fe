// SPDX-License-Identifier: GPL-3.0-or-later
// The handler's source and target lists, their menu groups, lookups by id and target removal.
#include "engine/modulation/mod_handler.h"
#include "framework/nubra/interface_gate.h"

#include <cstring>

namespace {

// Keeps the handler's source and target lists and files each entry under a menu group by its
// position in the list. Menu calls go from group and item to a position and from there to the
// entry, while stored ids are looked up by text. Entry 0 of each list stands for empty, so the
// empty entries have to be added first. Removing a target takes it out of the matrix and the rows
// under the audio lock before the lists change and it is deleted.
constexpr const char* kWrongItem = "_ERROR_ITEMINDEX_";
constexpr const char* kSlotTargetGroup = "Modmatrix";
constexpr const char* kFxSettingsGroup = "FX Settings";
// Target groups whose items are ordered by target id.
constexpr const char* kIdSortedTargetGroups[] = {"Pitch", "Arpeggiator / Trance Gate"};

// Linear search in which the first of two equal ids wins. A result of 0 means entry 0 or no match
// at all, so removeTarget treats 0 as nothing to remove.
template <typename Entry> int findById(const std::vector<Entry*>& entries, const char* id) {
    if (id == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (std::strcmp(entries[i]->getId(), id) == 0) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// A position outside the list gives null, which the lookups by group turn into kWrongItem.
template <typename Entry> Entry* entryAt(const std::vector<Entry*>& entries, int position) {
    if (position < 0 || position >= static_cast<int>(entries.size())) {
        return nullptr;
    }
    return entries[static_cast<size_t>(position)];
}

// An effect parameter's name starts with "FX" and its effect number.
struct FxItemKey {
    int rank;
    long number;
    int32_t position;
    bool operator<(const FxItemKey& other) const {
        if (rank != other.rank) {
            return rank < other.rank;
        }
        if (number != other.number) {
            return number < other.number;
        }
        return position < other.position;
    }
};

// Orders by number instead of text: "FX2" gets 2 and comes before "FX10" with 10, though as text
// it would come after. Names without the prefix get rank 1 and go last. The position settles ties,
// so equal names keep their list order.
FxItemKey fxItemKey(IModTarget* target, int32_t position) {
    const char* name = target != nullptr ? target->getName() : nullptr;
    if (name == nullptr || name[0] != 'F' || name[1] != 'X') {
        return {1, 0, position};
    }
    long number = 0;
    for (const char* c = name + 2; *c >= '0' && *c <= '9'; ++c) {
        number = number * 10 + (*c - '0');
    }
    return {0, number, position};
}

const char* idOrEmpty(IModTarget* target) {
    return target != nullptr ? target->getId() : "";
}

} // namespace

void CModHandler::addGroupItem(CModGroupList& groups, const char* name, int position) {
    groups.addItem(name, position);
}

void CModHandler::addSource(IModSource* source, const char* group) {
    sources.push_back(source);
    addGroupItem(sourceGroups, group, getNumSources() - 1);
}

void CModHandler::addTarget(IModTarget* target, const char* group) {
    Nubra::checkInterfaceEdit("a modulation target added");
    targets.push_back(target);
    addGroupItem(targetGroups, group, getNumTargets() - 1);
}

void CModHandler::addSlotTargets() {
    for (int i = 0; i < kNumSlotTargets; ++i) {
        auto* target = new CMMSlotTarget(i, &slotModulation[i], this);
        addTarget(target, kSlotTargetGroup);
        // This second list holds the targets the handler made itself, so removeTarget has to drop
        // the pointer from both lists before it deletes the object.
        ownedSlotTargets.push_back(target);
    }
}

IModSource* CModHandler::getSource(int i) const {
    return entryAt(sources, i);
}

IModTarget* CModHandler::getTarget(int i) const {
    return entryAt(targets, i);
}

const char* CModHandler::getSourceNameInGroup(int group, int item) const {
    IModSource* source = entryAt(sources, sourceGroups.getItemPosition(group, item));
    return source != nullptr ? source->getName() : kWrongItem;
}

const char* CModHandler::getSourceIdInGroup(int group, int item) const {
    IModSource* source = entryAt(sources, sourceGroups.getItemPosition(group, item));
    return source != nullptr ? source->getId() : kWrongItem;
}

const char* CModHandler::getTargetNameInGroup(int group, int item) const {
    IModTarget* target = entryAt(targets, targetGroups.getItemPosition(group, item));
    return target != nullptr ? target->getName() : kWrongItem;
}

const char* CModHandler::getTargetIdInGroup(int group, int item) const {
    IModTarget* target = entryAt(targets, targetGroups.getItemPosition(group, item));
    return target != nullptr ? target->getId() : kWrongItem;
}

int CModHandler::getSourceIndexById(const char* id) const {
    return findById(sources, id);
}

int CModHandler::getTargetIndexById(const char* id) const {
    return findById(targets, id);
}

void CModHandler::removeTarget(const char* id) {
    Nubra::checkInterfaceEdit("a modulation target removed");
    // Entry 0 is the static empty target: never removed.
    const int k = findById(targets, id);
    IModTarget* target = k > 0 ? targets[static_cast<size_t>(k)] : nullptr;
    CCompiledMatrix* taken = nullptr;
    {
        // Under the lock only what the audio thread reads: the matrix and the rows.
        Core::CScopedLock guard(&lock);
        // Taken out even when the id matches nothing. The audio thread then finds no matrix here
        // until another one is put in place.
        taken = currentMatrix.exchange(nullptr);
        if (taken != nullptr) {
            // Its release must not touch the target about to go.
            taken->markDead();
        }
        if (target != nullptr) {
            const int count = slotCount.load();
            for (int i = 0; i < count; ++i) {
                if (slots[i].getTarget() == target) {
                    // Source and strength stay as they are; the row falls back to the shared empty
                    // target and so keeps no pointer to the deleted one.
                    slots[i].target.store(CNoTarget::instance());
                }
            }
        }
    }
    if (target != nullptr) {
        targetGroups.removePosition(k);
        // Later targets move down by one here, so an index above k obtained earlier no longer
        // names the same target.
        targets.erase(targets.begin() + k);
        for (auto it = ownedSlotTargets.begin(); it != ownedSlotTargets.end(); ++it) {
            if (*it == target) {
                ownedSlotTargets.erase(it);
                break;
            }
        }
        delete target;
    }
    if (taken != nullptr) {
        // Done after the lock is left, so the audio thread does not wait for the release.
        taken->release();
    }
}

void CModHandler::sortPadTargetGroups() {
    Nubra::checkInterfaceEdit("the modulation targets sorted");
    for (const char* name : kIdSortedTargetGroups) {
        // The comparison receives list positions, not items. Only the order inside the group is
        // sorted, so target indexes stay valid.
        targetGroups.sortItems(name, [this](int32_t a, int32_t b) {
            return std::strcmp(idOrEmpty(getTarget(a)), idOrEmpty(getTarget(b))) < 0;
        });
    }
    sortTargetGroups();
}

void CModHandler::sortTargetGroups() {
    Nubra::checkInterfaceEdit("the modulation targets sorted");
    targetGroups.sortGroups();
    targetGroups.sortItems(kFxSettingsGroup, [this](int32_t a, int32_t b) {
        return fxItemKey(getTarget(a), a) < fxItemKey(getTarget(b), b);
    });
}
