// SPDX-License-Identifier: GPL-3.0-or-later
// The chain state and its snapshots. A chain state is a settings group:
//   "CURRENT_EDITOR_OPEN" int32  open-editor slot, -1 for none
//   "MAX_NUM_SLOTS"       int32  8
//   "ALL_BYPASSED"        int32  0 or 1
//   "TG_INDEX"            int32  trance-gate position 0..8
//   group "FX_SLOT_<i>"   one per slot that holds an effect:
//     "BYPASSED" int32, "FX_ID" int32, "FX_DATA" blob (the effect's chunk), "PRESET_NAME" text
// A chain snapshot is a fresh group store holding the chain state, serialised; a slot snapshot
// holds only that slot's group.
#include "engine/effects/fx_manager.h"

#include "framework/settings/settings_group_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kKeyCurrentEditor = "CURRENT_EDITOR_OPEN";
constexpr const char* kKeyMaxSlots = "MAX_NUM_SLOTS";
constexpr const char* kKeyAllBypassed = "ALL_BYPASSED";
constexpr const char* kKeyGateIndex = "TG_INDEX";
constexpr const char* kKeyBypassed = "BYPASSED";
constexpr const char* kKeyEffectId = "FX_ID";
constexpr const char* kKeyEffectData = "FX_DATA";
constexpr const char* kKeyPresetName = "PRESET_NAME";

struct SlotGroupName {
    char text[16];
    explicit SlotGroupName(int32_t slot) { std::snprintf(text, sizeof(text), "FX_SLOT_%i", static_cast<int>(slot)); }
};

void copyBytes(const void* data, int32_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (data != nullptr && size > 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        out.assign(bytes, bytes + size);
    }
}

// A group from another store becomes a copy of its own; the copy is built whole before the
// caller puts it anywhere.
std::unique_ptr<CSettingsGroupStore> copyGroup(CSettingsGroupStore* group) {
    auto copy = std::make_unique<CSettingsGroupStore>();
    copy->setCompressFlag(group->getCompressFlag());
    const void* data = nullptr;
    int32_t size = 0;
    group->serialize(&data, &size);
    if (data != nullptr && size > 0) {
        copy->deserialize(data, size);
    }
    return copy;
}

} // namespace

void CFXManager::writeSlotGroup(int32_t slot, CSettingsGroupStore* slotGroup) {
    if (CSettingsGroupStore* kept = slots[slot].kept.get()) {
        const void* data = nullptr;
        int32_t size = 0;
        kept->serialize(&data, &size);
        if (data != nullptr && size > 0) {
            slotGroup->deserialize(data, size);
        }
        return;
    }
    CInsertFX* effect = slots[slot].effect;
    slotGroup->setInt(kKeyBypassed, slots[slot].bypassed.load(std::memory_order_relaxed) ? 1 : 0);
    slotGroup->setInt(kKeyEffectId, slots[slot].id);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    effect->getState(&data, &size);
    slotGroup->setBlob(kKeyEffectData, data, size);
    slotGroup->setString(kKeyPresetName, effect->getPresetName());
}

void CFXManager::saveState(CSettingsGroupStore* group) {
    if (group == nullptr) {
        return;
    }
    group->setInt(kKeyCurrentEditor, openEditorSlot);
    group->setInt(kKeyMaxSlots, kNumSlots);
    group->setInt(kKeyAllBypassed, allBypassed.load(std::memory_order_relaxed) ? 1 : 0);
    group->setInt(kKeyGateIndex, tranceGatePosition.load(std::memory_order_relaxed));
    for (int32_t i = 0; i < kNumSlots; ++i) {
        if (storesSlot(i)) {
            writeSlotGroup(i, group->getOrCreateGroup(SlotGroupName(i).text));
        }
    }
}

void CFXManager::snapshotChain(std::vector<uint8_t>& out) {
    CSettingsGroupStore store;
    saveState(&store);
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    copyBytes(data, size, out);
}

void CFXManager::snapshotSlot(int32_t slot, std::vector<uint8_t>& out) {
    out.clear();
    if (!storesSlot(slot)) {
        return;
    }
    CSettingsGroupStore store;
    writeSlotGroup(slot, store.getOrCreateGroup(SlotGroupName(slot).text));
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    copyBytes(data, size, out);
}

void CFXManager::applySlotGroup(int32_t slot, CSettingsGroupStore* slotGroup) {
    const int32_t effectId = slotGroup->getInt(kKeyEffectId);
    recordAssignUndo(slot, effectId);
    // The new effect takes its stored data before the chain holds it: the audio thread meets it
    // complete, and nothing of its set-up runs under the audio lock.
    CInsertFX* effect = createEffect(slot, effectId);
    const bool bypass = slotGroup->getInt(kKeyBypassed) != 0;
    if (effect != nullptr) {
        const void* data = nullptr;
        int32_t size = 0;
        slotGroup->getBlob(kKeyEffectData, &data, &size);
        if (data != nullptr && size > 0) {
            effect->setState(data, size);
        }
        effect->setPresetName(slotGroup->hasValue(kKeyPresetName) ? slotGroup->getString(kKeyPresetName)
                                                                  : kUnnamedPreset);
        effect->setBypass(bypass);
    }
    removeSlotEffect(slot);
    if (effect != nullptr) {
        installEffect(slot, effectId, effect, nullptr, bypass);
    } else if (effectId != kDeleteEffectId) {
        keepSlotGroup(slot, slotGroup);
    }
}

void CFXManager::keepSlotGroup(int32_t slot, CSettingsGroupStore* slotGroup) {
    std::unique_ptr<CSettingsGroupStore> copy = copyGroup(slotGroup);
    Core::CScopedLock guard(lock);
    SlotRecord& record = slots[slot];
    // Like any other effect stored in its slot, the kept one puts the equaliser out of the chain.
    if (record.id == kEqualizerId) {
        record.name = kEmptySlotName;
        record.effect = nullptr;
        record.id = 0;
        record.editorOpen = false;
    }
    record.kept.swap(copy);
}

void CFXManager::loadState(CSettingsGroupStore* group) {
    const bool record = recordUndo;
    recordUndo = false;
    if (group == nullptr) {
        return;
    }
    if (record && undoEditor != nullptr) {
        std::vector<uint8_t> incoming;
        const void* data = nullptr;
        int32_t size = 0;
        group->serialize(&data, &size);
        copyBytes(data, size, incoming);
        std::vector<uint8_t> previous;
        snapshotChain(previous);
        undoEditor->recordFXChainUndo(this, padIndex, incoming.data(), static_cast<int32_t>(incoming.size()),
                                      previous.data(), static_cast<int32_t>(previous.size()));
    }

    tranceGatePosition.store(0, std::memory_order_relaxed);
    for (int32_t i = 0; i < kNumSlots; ++i) {
        setSlotEffect(i, kDeleteEffectId, nullptr);
    }
    equalizer.getPropertyManager().resetAllToDefault();

    // A stored slot outside the chain means no editor beyond its ends.
    openEditorSlot = std::clamp(group->getInt(kKeyCurrentEditor), kNoSlot, kNumSlots - 1);

    const int32_t count = std::min(group->getInt(kKeyMaxSlots), kNumSlots);
    for (int32_t i = 0; i < count; ++i) {
        if (CSettingsGroupStore* slotGroup = group->findGroup(SlotGroupName(i).text)) {
            applySlotGroup(i, slotGroup);
        }
    }

    allBypassed.store(group->getInt(kKeyAllBypassed) != 0, std::memory_order_relaxed);
    if (group->hasValue(kKeyGateIndex)) {
        tranceGatePosition.store(group->getInt(kKeyGateIndex), std::memory_order_relaxed);
    }
    setAllBypassed(allBypassed.load(std::memory_order_relaxed));
}

void CFXManager::restoreSlot(int32_t slot, CSettingsGroupStore* group) {
    if (!isSlot(slot) || group == nullptr) {
        return;
    }
    if (CSettingsGroupStore* slotGroup = group->findGroup(SlotGroupName(slot).text)) {
        applySlotGroup(slot, slotGroup);
    }
}
