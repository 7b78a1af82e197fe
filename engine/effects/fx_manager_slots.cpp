// SPDX-License-Identifier: GPL-3.0-or-later
// The chain's slot edits: the factory, removal with the effect's modulation targets, swaps,
// moves, the editors of the slots and the equaliser's targets.
#include "engine/effects/fx_manager.h"

#include "engine/effects/insert_fx_mod_target.h"
#include "engine/modulation/mod_handler.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/settings/settings_group_store.h"

#include <string>
#include <utility>

namespace {

constexpr const char* kEffectTargetGroup = "FX Settings";
constexpr const char* kEqualizerTargetGroup = "EQ Settings";

// The equaliser's band frequencies take the squared response.
bool isEqualizerFrequency(int32_t index) {
    return index % CFXEQ_Band::kNumParameters == CFXEQ_Band::kFrequency;
}

} // namespace

void CFXManager::exchangeRecords(SlotRecord& a, SlotRecord& b) {
    const bool bypass = a.bypassed.load(std::memory_order_relaxed);
    a.bypassed.store(b.bypassed.load(std::memory_order_relaxed), std::memory_order_relaxed);
    b.bypassed.store(bypass, std::memory_order_relaxed);
    std::swap(a.displayValue, b.displayValue);
    std::swap(a.name, b.name);
    std::swap(a.effect, b.effect);
    std::swap(a.id, b.id);
    std::swap(a.editorOpen, b.editorOpen);
    std::swap(a.targets, b.targets);
    std::swap(a.kept, b.kept);
}

int32_t CFXManager::firstOpenEditorSlot() const {
    for (int32_t i = 0; i < kNumSlots; ++i) {
        if (slots[i].editorOpen) {
            return i;
        }
    }
    return kNoSlot;
}

int32_t CFXManager::getOpenEditorSlot() const {
    return firstOpenEditorSlot();
}

void CFXManager::retireTarget(CInsertFXModTarget* target) {
    const char* id = target->getId();
    const int index = modHandler != nullptr ? modHandler->getTargetIndexById(id) : 0;
    if (index > 0 && modHandler->getTarget(index) == target) {
        modHandler->removeTarget(id);
    } else {
        // The handler let its targets go (its shut-down) or never listed this one: the
        // reference it was given is ours to end.
        delete target;
    }
}

void CFXManager::removeSlotEffect(int32_t slot) {
    Nubra::checkInterfaceEdit("an effect taken out of its slot");
    CInsertFX* old = nullptr;
    std::vector<CInsertFXModTarget*> targets;
    // A kept group of a type this program cannot make goes with the slot, freed after the lock.
    std::unique_ptr<CSettingsGroupStore> kept;
    {
        Core::CScopedLock guard(lock);
        SlotRecord& record = slots[slot];
        if (record.id == kEqualizerId) {
            return;
        }
        old = record.effect;
        record.name = kEmptySlotName;
        record.effect = nullptr;
        record.id = 0;
        record.editorOpen = false;
        targets.swap(record.targets);
        kept.swap(record.kept);
        // An empty slot being filled (a state load) keeps the stored open-editor slot.
        if (old != nullptr && openEditorSlot == slot) {
            openEditorSlot = kNoSlot;
        }
    }
    if (old != nullptr) {
        // The effect is out of the chain: the audio thread no longer reaches it except through
        // the compiled matrix, which goes first.
        if (modHandler != nullptr) {
            modHandler->dropPendingMatrix();
        }
        for (CInsertFXModTarget* target : targets) {
            retireTarget(target);
        }
        if (modHandler != nullptr && !destroying) {
            modHandler->recompile();
        }
        // Now, on this thread: the effect may be freed here or kept for the interface thread.
        if (parameterHolder != nullptr) {
            for (int32_t i = 0; i < old->getNumParameters(); ++i) {
                if (const Nubra::ParameterProperty* property = old->getParameter(i)) {
                    parameterHolder->effectParameterGoing(property);
                }
            }
        }
        releaseRemovedEffect(old);
        openEditorSlot = firstOpenEditorSlot();
    }
}

void CFXManager::releaseRemovedEffect(CInsertFX* effect) {
    // The chain's end releases everything, on whatever thread it comes.
    if (!Nubra::isInterfaceThread() && !destroying) {
        replacedElsewhere.store(true, std::memory_order_release);
        // The overlay is there while a window is: its customs may show the effect's parameters.
        if (effect->hasEditor() || customisationOverlay != nullptr) {
            std::lock_guard<std::mutex> hold(retiredLock);
            retired.push_back(effect);
            return;
        }
        effect->release();
        return;
    }
    if (customisationOverlay != nullptr) {
        for (int32_t i = 0; i < effect->getNumParameters(); ++i) {
            if (Nubra::ParameterProperty* property = effect->getParameter(i)) {
                customisationOverlay->removeParameterAssignments(property);
            }
        }
    }
    effect->closeEditor();
    effect->release();
}

void CFXManager::releaseRetiredEffects() {
    std::vector<CInsertFX*> effects;
    {
        std::lock_guard<std::mutex> hold(retiredLock);
        effects.swap(retired);
    }
    for (CInsertFX* effect : effects) {
        releaseRemovedEffect(effect);
    }
}

bool CFXManager::takeReplacedEditors() {
    if (!replacedElsewhere.exchange(false, std::memory_order_acq_rel)) {
        return false;
    }
    // The load set the name while the editor could not be told.
    const std::string name = equalizer.getPresetName();
    equalizer.setPresetName(name.c_str());
    return true;
}

void CFXManager::registerEffectTargets(int32_t slot) {
    CInsertFX* effect = slots[slot].effect;
    if (modHandler == nullptr || effect == nullptr) {
        return;
    }
    for (int32_t i = 0; i < effect->getNumParameters(); ++i) {
        Nubra::ParameterProperty* property = effect->getParameter(i);
        if (property == nullptr || !property->isAutomatable()) {
            continue;
        }
        auto* target = new CInsertFXModTarget(effect, i, property);
        slots[slot].targets.push_back(target);
        modHandler->addTarget(target, kEffectTargetGroup);
        modHandler->sortTargetGroups();
    }
}

void CFXManager::registerEqualizerTargets(CModHandler* handler) {
    modHandler = handler;
    if (handler == nullptr || !equalizerTargets.empty()) {
        return;
    }
    for (int32_t i = 0; i < equalizer.getNumParameters(); ++i) {
        Nubra::ParameterProperty* property = equalizer.getParameter(i);
        if (property == nullptr || !property->isAutomatable()) {
            continue;
        }
        CInsertFXModTarget* target = isEqualizerFrequency(i) ? new CInsertFXModTarget_log(&equalizer, i, property)
                                                             : new CInsertFXModTarget(&equalizer, i, property);
        handler->addTarget(target, kEqualizerTargetGroup);
        target->addRef();
        equalizerTargets.push_back(target);
    }
}

void CFXManager::recordAssignUndo(int32_t slot, int32_t effectId) {
    const bool record = recordUndo;
    recordUndo = false;
    if (record && undoEditor != nullptr) {
        std::vector<uint8_t> snapshot;
        snapshotSlot(slot, snapshot);
        undoEditor->recordAssignFXUndo(this, padIndex, slot, effectId, snapshot.empty() ? nullptr : snapshot.data(),
                                       static_cast<int32_t>(snapshot.size()));
    }
}

bool CFXManager::setSlotEffect(int32_t slot, int32_t effectId, IFXEditorContainer* container) {
    if (!isSlot(slot)) {
        recordUndo = false;
        return false;
    }
    recordAssignUndo(slot, effectId);
    removeSlotEffect(slot);
    CInsertFX* effect = createEffect(slot, effectId);
    if (effect == nullptr) {
        return effectId == kDeleteEffectId;
    }
    installEffect(slot, effectId, effect, container, false);
    return true;
}

CInsertFX* CFXManager::createEffect(int32_t slot, int32_t effectId) {
    const bool isEqualizer = effectId == kEqualizerId;
    CInsertFX* effect = nullptr;
    if (isEqualizer) {
        effect = &equalizer;
    } else if (effectId != kDeleteEffectId && effectFactory->canCreate(effectId)) {
        FXCreateContext context;
        context.hostCallback = hostCallback;
        context.editorFactory = editorFactory;
        context.presetSource = presetSource;
        effect = effectFactory->createEffect(effectId, context);
    }
    if (effect == nullptr) {
        return nullptr;
    }
    effect->setSampleRate(sampleRate);
    effect->setBlockSize(blockSize);
    effect->setRetriggerFlag(&retriggerFlag);
    if (!isEqualizer) {
        effect->setPresetSource(presetSource);
        effect->setEditorFactory(editorFactory);
    }
    effect->setPadAndSlot(padIndex, slot);
    effect->setBypass(false);
    return effect;
}

void CFXManager::installEffect(int32_t slot, int32_t effectId, CInsertFX* effect, IFXEditorContainer* container,
                               bool bypass) {
    Nubra::checkInterfaceEdit("an effect put into a slot");
    const bool isEqualizer = effectId == kEqualizerId;
    // Only now can edits from elsewhere reach it, and they take the chain's lock.
    effect->setLock(lock);
    const char* name = kEmptySlotName;
    if (isEqualizer) {
        name = kEqualizerSlotName;
    } else {
        for (const FXTypeListEntry& entry : effectTypeList) {
            if (entry.id == effectId) {
                name = entry.name;
            }
        }
    }
    {
        Core::CScopedLock guard(lock);
        if (isEqualizer) {
            // The equaliser sits in one slot at most: it leaves any other.
            for (int32_t i = 0; i < kNumSlots; ++i) {
                if (i != slot && slots[i].id == kEqualizerId) {
                    slots[i].name = kEmptySlotName;
                    slots[i].effect = nullptr;
                    slots[i].id = 0;
                    slots[i].editorOpen = false;
                }
            }
        }
        SlotRecord& target = slots[slot];
        // Only the equaliser can still sit here (it is never removed); it leaves the chain.
        if (target.effect != effect) {
            target.editorOpen = false;
        }
        target.name = name;
        target.effect = effect;
        target.id = effectId;
        target.bypassed.store(bypass, std::memory_order_relaxed);
    }
    if (isEqualizer) {
        // The equaliser may have come from another slot: its learned controllers take the IDs
        // that name this one.
        renameSlot(slot);
    }

    if (!Nubra::isInterfaceThread()) {
        replacedElsewhere.store(true, std::memory_order_release);
    }
    if (container != nullptr) {
        openEditor(slot, container);
    }
    if (!isEqualizer) {
        registerEffectTargets(slot);
    }
}

void CFXManager::removeAllEffects() {
    destroying = true;
    for (int32_t i = 0; i < kNumSlots; ++i) {
        removeSlotEffect(i);
    }
    std::vector<CInsertFXModTarget*> targets;
    targets.swap(equalizerTargets);
    if (!targets.empty() && modHandler != nullptr) {
        modHandler->dropPendingMatrix();
    }
    for (CInsertFXModTarget* target : targets) {
        target->release();
        retireTarget(target);
    }
    releaseRetiredEffects();
}

void CFXManager::renameSlots(int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        renameSlot(i);
    }
}

void CFXManager::renameSlot(int32_t slot) {
    CInsertFX* effect = slots[slot].effect;
    if (effect == nullptr) {
        return;
    }
    effect->setPadAndSlot(padIndex, slot);
    if (parameterHolder == nullptr) {
        return;
    }
    for (int32_t i = 0; i < effect->getNumParameters(); ++i) {
        if (const Nubra::ParameterProperty* property = effect->getParameter(i)) {
            parameterHolder->effectParameterRenamed(property);
        }
    }
}

void CFXManager::swapSlots(int32_t a, int32_t b) {
    Nubra::checkInterfaceEdit("two effect slots swapped");
    const bool record = recordUndo;
    recordUndo = false;
    if (!isSlot(a) || !isSlot(b)) {
        return;
    }
    if (record && undoEditor != nullptr) {
        std::vector<uint8_t> snapshot;
        snapshotChain(snapshot);
        undoEditor->recordSwapFXSlotUndo(this, padIndex, a, b, snapshot.data(), static_cast<int32_t>(snapshot.size()),
                                         0);
    }
    {
        Core::CScopedLock guard(lock);
        exchangeRecords(slots[a], slots[b]);
    }
    renameSlot(b);
    renameSlot(a);
    openEditorSlot = firstOpenEditorSlot();
    if (modHandler != nullptr) {
        modHandler->sortTargetGroups();
    }
}

void CFXManager::moveSlot(int32_t from, int32_t to) {
    Nubra::checkInterfaceEdit("an effect slot moved");
    const bool record = recordUndo;
    recordUndo = false;
    if (!isSlot(from) || to < kNoSlot || to >= kNumSlots) {
        return;
    }
    if (record && undoEditor != nullptr) {
        std::vector<uint8_t> snapshot;
        snapshotChain(snapshot);
        undoEditor->recordSwapFXSlotUndo(this, padIndex, from, to, snapshot.data(),
                                         static_cast<int32_t>(snapshot.size()), 1);
    }
    int32_t first = from;
    int32_t last = from;
    {
        Core::CScopedLock guard(lock);
        if (from < to) {
            // The taken record walks up to `to`; the ones it passes move down by one.
            for (int32_t k = from; k < to; ++k) {
                exchangeRecords(slots[k], slots[k + 1]);
            }
            last = to;
        } else if (from > to + 1) {
            // It lands directly behind `to`.
            for (int32_t k = from; k > to + 1; --k) {
                exchangeRecords(slots[k], slots[k - 1]);
            }
            first = to + 1;
        }
    }
    renameSlots(first, last);
    openEditorSlot = firstOpenEditorSlot();
    if (modHandler != nullptr) {
        modHandler->sortTargetGroups();
    }
}

void CFXManager::resetChain() {
    // One step for the whole chain: the slots are emptied one by one, and none of them may
    // take the flag for itself.
    const bool record = recordUndo && undoEditor != nullptr;
    recordUndo = false;
    std::vector<uint8_t> before;
    if (record) {
        snapshotChain(before);
    }
    for (int32_t i = 0; i < kNumSlots; ++i) {
        setSlotEffect(i, kDeleteEffectId, nullptr);
    }
    for (int32_t i = 0; i < equalizer.getNumParameters(); ++i) {
        if (Nubra::ParameterProperty* property = equalizer.getParameter(i)) {
            property->resetToDefault();
        }
    }
    if (record) {
        std::vector<uint8_t> after;
        snapshotChain(after);
        undoEditor->recordFXChainUndo(this, padIndex, after.data(), static_cast<int32_t>(after.size()), before.data(),
                                      static_cast<int32_t>(before.size()));
    }
}

void CFXManager::openEditor(int32_t slot, IFXEditorContainer* container) {
    Nubra::checkInterfaceEdit("an effect's editor opened");
    if (slot < 0) {
        openEditorSlot = kNoSlot;
        return;
    }
    if (!isSlot(slot)) {
        return;
    }
    for (int32_t i = 0; i < kNumSlots; ++i) {
        if (i == slot) {
            continue;
        }
        slots[i].editorOpen = false;
        // Only an editor already made can be showing. One the area no longer shows leaves it and
        // the overlay: hidden, it must take no part in customising.
        CInsertFX* other = slots[i].effect;
        IFXEditorView* editor = other != nullptr && other->hasEditor() ? other->getEditor() : nullptr;
        if (editor != nullptr && editor != equalizerEditor) {
            editor->detach();
        }
    }
    if (container != nullptr) {
        container->removeAll(false);
        container->setDirty();
        editorContainer = container;
    }
    CInsertFX* effect = slots[slot].effect;
    if (effect == nullptr) {
        return;
    }
    slots[slot].editorOpen = true;
    effect->openEditor(container, customisationOverlay);
    if (container != nullptr) {
        container->setDirty();
    }
    openEditorSlot = slot;
}

void CFXManager::reopenCurrentEditor(IFXEditorContainer* container) {
    Nubra::checkInterfaceEdit("the open effect editor shown again");
    if (openEditorSlot < 0) {
        openEditorSlot = kNoSlot;
        // The page shows the chain all the same, and the editor it opens next goes there.
        if (container != nullptr) {
            editorContainer = container;
        }
        return;
    }
    openEditor(openEditorSlot, container);
}

void CFXManager::closeEditor(int32_t slot) {
    if (slot == kNoSlot) {
        for (SlotRecord& record : slots) {
            if (record.id != kEqualizerId) {
                record.editorOpen = false;
                if (record.effect != nullptr) {
                    record.effect->closeEditor();
                }
            }
        }
        return;
    }
    if (!isSlot(slot)) {
        return;
    }
    if (openEditorSlot == slot) {
        openEditorSlot = kNoSlot;
    }
    slots[slot].editorOpen = false;
    if (slots[slot].effect != nullptr) {
        slots[slot].effect->closeEditor();
    }
}

void CFXManager::refreshEqualizerDisplay() {
    if (equalizerEditor != nullptr) {
        equalizerEditor->updateCurve();
    }
}
