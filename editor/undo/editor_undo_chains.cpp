// SPDX-License-Identifier: GPL-3.0-or-later
// The undo steps of what lives in a pad's chains rather than in its parameters: effect slots,
// single-effect presets and effect editors, the modulation matrix, the patterns of the
// arpeggiator and trance gate, and the global sample buttons. Every chain is found again by the
// step's pad when the step is applied.
#include "editor/undo/editor_undo.h"

#include "content/samples/empty_sample.h"
#include "content/store/sample_store.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/undo/undo_preset_states.h"
#include "editor/undo/undo_step_blocks.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_preset_source.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"
#include "engine/modulation/mod_handler.h"
#include "engine/modulation/mod_interfaces.h"
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/trance_gate.h"
#include "engine/voice/sampler_pad.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovik {

// Packs what applyEffectStep needs to go both ways: the new effect id for redo and the slot's
// serialised state for undo. The chain pointer is only asked for its open editor slot here and
// does not go into the block. When the writer returns no block, nothing is recorded.
void CEditorUndo::recordAssignFXUndo(CFXManager* chain, int32_t padIndex, int32_t slot, int32_t newEffectId,
                                     const void* slotSnapshot, int32_t snapshotSize) {
    UndoBlocks::EffectAssign step;
    step.pad = padIndex;
    step.slot = slot;
    step.newEffectId = newEffectId;
    // -1 stands for no open editor, and a null chain counts as that too; applyEffectStep tests for
    // a negative value on redo.
    step.openEditorSlot = chain != nullptr ? chain->getOpenEditorSlot() : -1;
    // A missing or zero-length snapshot means the slot held no effect. The flag tells undo to
    // assign effect id 0 instead of restoring a state that was never there.
    step.wasEmpty = slotSnapshot == nullptr || snapshotSize <= 0;
    step.slotState = UndoBlocks::copyBytes(slotSnapshot, snapshotSize);
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeEffectAssign(step, &size)) {
        // The type name may be null for an id the table does not know, and building a std::string
        // from null is undefined, so the step name then ends after "assign FX ".
        const char* typeName = getEffectTypeName(newEffectId);
        addUndoStep(kAssignFXStep, padIndex, block, size,
                    (std::string("assign FX ") + (typeName != nullptr ? typeName : "")).c_str());
    }
}

// Keeps the whole chain state on both sides of the load, so redo puts the stored bytes back and
// needs no preset file. This differs from the single-effect preset step, which reads its file
// again on redo.
void CEditorUndo::recordFXChainUndo(CFXManager* chain, int32_t padIndex, const void* newState, int32_t newSize,
                                    const void* oldState, int32_t oldSize) {
    UndoBlocks::EffectChainLoad step;
    step.pad = padIndex;
    step.openEditorSlot = chain != nullptr ? chain->getOpenEditorSlot() : -1;
    step.after = UndoBlocks::copyBytes(newState, newSize);
    step.before = UndoBlocks::copyBytes(oldState, oldSize);
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeEffectChainLoad(step, &size)) {
        addUndoStep(kFXChainStep, padIndex, block, size, "load FX channel strip");
    }
}

// Undo and redo work differently for this step: undo reloads the whole chain from the snapshot,
// while redo repeats the operation from the two slot numbers. The snapshot must therefore be the
// chain as it was before the swap or move.
void CEditorUndo::recordSwapFXSlotUndo(CFXManager* chain, int32_t padIndex, int32_t firstSlot, int32_t secondSlot,
                                       const void* chainSnapshot, int32_t snapshotSize, int32_t kind) {
    UndoBlocks::EffectSwap step;
    step.pad = padIndex;
    step.openEditorSlot = chain != nullptr ? chain->getOpenEditorSlot() : -1;
    step.first = firstSlot;
    step.second = secondSlot;
    // Only kind 1 is a move; any other value is replayed as a swap of the two slots.
    step.move = kind == 1;
    step.chainBefore = UndoBlocks::copyBytes(chainSnapshot, snapshotSize);
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeEffectSwap(step, &size)) {
        addUndoStep(kSwapFXSlotStep, padIndex, block, size, "swap fx slot");
    }
}

// Writes the current sample path of both layers of each pad into one half of the block: half 0 is
// the state before the action, half 1 the state after. The loop stops at the smaller of the
// controller's pad count and kMaxPadCount, the same bound applyAllSamples uses when it reads the
// paths back.
void CEditorUndo::fillSamplePaths(uint8_t* block, int32_t half) {
    for (int32_t pad = 0; pad < m_controller.getPadCount() && pad < kMaxPadCount; ++pad) {
        for (int32_t layer = 0; layer < 2; ++layer) {
            ISample* sample = m_data != nullptr ? m_data->getPadSample(pad, layer) : nullptr;
            // The shared empty sample is recognised by its address and stored as an empty path,
            // just like a layer with no sample at all, so neither is later taken for a file to
            // load.
            const bool empty = sample == nullptr || sample == &g_emptySample;
            UndoBlocks::putSamplePath(block, half, pad, layer, empty ? std::string() : sample->getPath());
        }
    }
}

// Takes the paths before the action into half 0. The result is null when no block could be
// allocated; commitAllSamplesUndo accepts that null and records nothing, so a caller can pass it
// on unchecked.
uint8_t* CEditorUndo::beginAllSamplesUndo() {
    uint8_t* block = allocUndoData(UndoBlocks::kAllSamplesSize);
    if (block != nullptr) {
        fillSamplePaths(block, 0);
    }
    return block;
}

void CEditorUndo::commitAllSamplesUndo(uint8_t* block, const char* name) {
    if (block == nullptr) {
        return;
    }
    // The after state is read from the pads at this moment, so the action must have finished
    // putting its samples in place before commit is called.
    fillSamplePaths(block, 1);
    // Pad -1 marks a step that belongs to no single pad; the paths in the block cover them all.
    addUndoStep(kAllSamplesStep, -1, block, UndoBlocks::kAllSamplesSize, name);
}

// Copies the arpeggiator's steps field by field into the block's own step type, so the block
// layout does not depend on ArpStep. Without an arpeggiator for the pad, this half of the block is
// left as it was allocated.
void CEditorUndo::fillArpPattern(uint8_t* block, int32_t half, int32_t pad) {
    CPatternArp* arp = m_controller.getPatternArp(pad);
    if (arp == nullptr) {
        return;
    }
    std::vector<UndoBlocks::ArpPatternStep> steps;
    for (int32_t i = 0; i < UndoBlocks::kArpSteps; ++i) {
        const ArpStep step = arp->getStep(i);
        steps.push_back({step.index, step.on, step.semitoneOffset, step.octaveOffset, step.velocity, step.length});
    }
    UndoBlocks::putArpPattern(block, half, steps);
}

// Stores both lanes of the gate's edit pattern, the same pattern applyPattern starts from. With no
// gate for the pad, the half stays untouched.
void CEditorUndo::fillTGPattern(uint8_t* block, int32_t half, int32_t pad) {
    CTranceGate* gate = m_controller.getTranceGate(pad);
    if (gate == nullptr) {
        return;
    }
    const TranceGatePattern& pattern = gate->getEditPattern();
    std::vector<std::vector<UndoBlocks::TGPatternStep>> lanes(2);
    for (size_t lane = 0; lane < 2; ++lane) {
        // Two limits apply: the block holds kTGLaneSteps per lane and the pattern has room for
        // kStepCapacity. Stopping at the smaller keeps the read inside the pattern array,
        // whichever constant is larger.
        for (int32_t i = 0; i < UndoBlocks::kTGLaneSteps && i < TranceGatePattern::kStepCapacity; ++i) {
            const TranceGateStep& step = pattern.lanes[lane][size_t(i)];
            // The on and link fields are numbers in the gate and booleans in the block; any
            // non-zero value becomes true and comes back as 1 when the step is applied.
            lanes[lane].push_back({step.on != 0, step.level, step.secondLevel, step.link != 0, step.linkLevel});
        }
    }
    UndoBlocks::putTGPattern(block, half, lanes);
}

uint8_t* CEditorUndo::beginArpPatternUndo(int32_t pad) {
    // Room for two whole patterns, before and after, so that commit can add its half without
    // allocating again. applyPattern requires the same doubled size before it reads either half.
    uint8_t* block = allocUndoData(2 * UndoBlocks::kArpPatternSize);
    if (block != nullptr) {
        fillArpPattern(block, 0, pad);
    }
    return block;
}

void CEditorUndo::commitArpPatternUndo(uint8_t* block, int32_t pad, const char* name) {
    if (block == nullptr) {
        return;
    }
    // Uses the pad given to commit, which must be the one given to begin; otherwise the two halves
    // would describe different arpeggiators and undo would write one pad's pattern into another.
    fillArpPattern(block, 1, pad);
    addUndoStep(kArpPatternStep, pad, block, 2 * UndoBlocks::kArpPatternSize, name);
}

// Works like beginArpPatternUndo, with the trance gate's larger unit of two lanes. A null result
// can go straight to commitTGPatternUndo, which then does nothing.
uint8_t* CEditorUndo::beginTGPatternUndo(int32_t pad) {
    uint8_t* block = allocUndoData(2 * UndoBlocks::kTGPatternSize);
    if (block != nullptr) {
        fillTGPattern(block, 0, pad);
    }
    return block;
}

void CEditorUndo::commitTGPatternUndo(uint8_t* block, int32_t pad, const char* name) {
    if (block == nullptr) {
        return;
    }
    // Reads the edit pattern as it is now, so the edit has to be in the gate before this call. The
    // pad must match the one passed to begin.
    fillTGPattern(block, 1, pad);
    addUndoStep(kTGPatternStep, pad, block, 2 * UndoBlocks::kTGPatternSize, name);
}

// The handler is ignored because applyModulation looks the matrix up by pad. Ids are stored
// instead of indices or pointers, so the step still finds the right source if the list order has
// changed by then. An empty id stands for no source.
void CEditorUndo::recordModSourceUndo(CModHandler* /*handler*/, int pad, int row, IModSource* oldSource,
                                      IModSource* newSource) {
    UndoBlocks::ModulationChange change;
    change.slot = row;
    change.idBefore = oldSource != nullptr ? oldSource->getId() : "";
    change.idAfter = newSource != nullptr ? newSource->getId() : "";
    int32_t size = 0;
    // The true selects the layout that holds ids. applyModulation picks the same layout from the
    // step type, so this flag and its byIds test have to agree.
    if (uint8_t* block = UndoBlocks::writeModulationChange(change, true, &size)) {
        addUndoStep(kModSourceStep, pad, block, size, "Mod Matrix source changed");
    }
}

// Same block as a source change; only the step type tells applyModulation to look the ids up among
// the targets and set the slot's target.
void CEditorUndo::recordModTargetUndo(CModHandler* /*handler*/, int pad, int row, IModTarget* oldTarget,
                                      IModTarget* newTarget) {
    UndoBlocks::ModulationChange change;
    change.slot = row;
    change.idBefore = oldTarget != nullptr ? oldTarget->getId() : "";
    change.idAfter = newTarget != nullptr ? newTarget->getId() : "";
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeModulationChange(change, true, &size)) {
        addUndoStep(kModTargetStep, pad, block, size, "Mod Matrix target changed");
    }
}

// Covers two switches with one step type: a negative row is the bypass of the whole matrix, a row
// from 0 up is one slot. Row -1 therefore replays through setBypass and row 2 through
// setSlotEnabled for slot 2.
void CEditorUndo::recordModBypassUndo(CModHandler* /*handler*/, int pad, int row, bool oldValue, bool newValue) {
    UndoBlocks::ModulationChange change;
    change.slot = row;
    change.valueBefore = oldValue;
    change.valueAfter = newValue;
    int32_t size = 0;
    // The false selects the layout with two plain values in place of ids, matching the byIds
    // result for kModBypassStep.
    if (uint8_t* block = UndoBlocks::writeModulationChange(change, false, &size)) {
        addUndoStep(kModBypassStep, pad, block, size,
                    row < 0 ? "Mod Matrix bypass changed" : "Mod Matrix slot bypass changed");
    }
}

// Must run before the preset loads, because it reads the effect's present name and state. Only the
// state before is kept; redo loads the path again, and an empty path stands for the default
// preset.
void CEditorUndo::recordFXPresetUndo(CInsertFX* effect, const char* path, const char* name) {
    if (effect == nullptr) {
        return;
    }
    UndoBlocks::EffectPreset step;
    step.pad = effect->getPadIndex();
    step.slot = effect->getSlotIndex();
    step.nameBefore = effect->getPresetName();
    step.path = path != nullptr ? path : "";
    const uint8_t* state = nullptr;
    int32_t stateSize = 0;
    // The effect hands out a pointer to its state, and the bytes are copied into the step at once,
    // so later changes to the effect cannot alter what undo restores.
    effect->getState(&state, &stateSize);
    step.stateBefore = UndoBlocks::copyBytes(state, stateSize);
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeEffectPreset(step, &size)) {
        addUndoStep(kFXPresetStep, step.pad, block, size, name);
    }
}

// The data is opaque here: it is stored with the effect's pad and slot and given back to that
// effect's editor, which alone interprets it, for undo as well as redo.
void CEditorUndo::recordFXEditorUndo(CInsertFX* effect, const void* data, int32_t dataSize, const char* name) {
    if (effect == nullptr) {
        return;
    }
    UndoBlocks::EffectEditorData step;
    step.pad = effect->getPadIndex();
    step.slot = effect->getSlotIndex();
    step.data = UndoBlocks::copyBytes(data, dataSize);
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeEffectEditorData(step, &size)) {
        addUndoStep(kFXEditorStep, step.pad, block, size, name);
    }
}

void CEditorUndo::addEffectEditorStep(int32_t padIndex, const uint8_t* record, int32_t recordSize, const char* name) {
    // The record arrives in the step's own layout; it is kept only when it reads as one.
    UndoBlocks::EffectEditorData step;
    // Parsing and writing again yields a fresh block for addUndoStep, so the caller's record is
    // not handed on. The pad and slot inside the record are the ones applyEffectEditor uses to
    // find the effect; padIndex only labels the step.
    if (!UndoBlocks::readEffectEditorData(record, recordSize, step)) {
        return;
    }
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeEffectEditorData(step, &size)) {
        addUndoStep(kFXEditorStep, padIndex, block, size, name);
    }
}

namespace {

// A stored chain or slot state as the group it was serialised from.
std::unique_ptr<CSettingsGroupStore> storeOf(const std::vector<uint8_t>& bytes) {
    // Empty bytes give an empty store rather than null, so callers can pass the result on without
    // a check.
    auto store = std::make_unique<CSettingsGroupStore>();
    if (!bytes.empty()) {
        store->deserialize(bytes.data(), int32_t(bytes.size()));
    }
    return store;
}

} // namespace

// Finds the effect that sits in the slot now, which is how preset and editor steps reach their
// effect. The result is null when the pad has no chain, and callers must check it.
CInsertFX* CEditorUndo::slotEffect(int32_t pad, int32_t slot) const {
    CFXManager* chain = effectChain(pad);
    return chain != nullptr ? chain->getSlotEffect(slot) : nullptr;
}

void CEditorUndo::applyEffectPreset(const CUndoStep& step, bool redo) {
    UndoBlocks::EffectPreset preset;
    if (!UndoBlocks::readEffectPreset(step.data, step.size, preset)) {
        return;
    }
    CInsertFX* effect = slotEffect(preset.pad, preset.slot);
    if (effect == nullptr) {
        return;
    }
    // Undo works from the block alone: the state first, then the name that belonged to it.
    if (!redo) {
        effect->setState(preset.stateBefore.data(), int32_t(preset.stateBefore.size()));
        effect->setPresetName(preset.nameBefore.c_str());
    } else if (preset.path.empty()) {
        effect->loadDefaultPreset();
        effect->setPresetName(effect->getDefaultPresetName());
    } else if (m_presetSource != nullptr && m_presetSource->readSinglePreset(effect, preset.path.c_str())) {
        effect->setPresetName(getFileBaseName(preset.path.c_str()));
    }
}

void CEditorUndo::applyEffectEditor(const CUndoStep& step, bool redo) {
    UndoBlocks::EffectEditorData editorData;
    if (!UndoBlocks::readEffectEditorData(step.data, step.size, editorData)) {
        return;
    }
    CInsertFX* effect = slotEffect(editorData.pad, editorData.slot);
    // The effect's kept editor reads its own data, whether a window shows it or not.
    auto* editor = effect != nullptr ? dynamic_cast<CFXGenericEditor*>(effect->getEditor()) : nullptr;
    if (editor != nullptr) {
        // The same data serves both directions; the last argument, 1 for redo and 0 for undo,
        // tells the editor which side to apply.
        editor->applyImpulse(editorData.data.data(), int32_t(editorData.data.size()), redo ? 1 : 0);
    }
}

void CEditorUndo::applyModulation(const CUndoStep& step, bool redo) {
    // The matrix comes from the step's pad, never from an address kept in the block.
    CModHandler* matrix = m_data != nullptr && m_controller.isPad(step.pad) ? m_data->getModHandler(step.pad) : nullptr;
    UndoBlocks::ModulationChange change;
    // Source and target steps hold ids, bypass steps hold values. The reader needs to know which,
    // because the block is read according to this flag.
    const bool byIds = step.type != kModBypassStep;
    if (matrix == nullptr || !UndoBlocks::readModulationChange(step.data, step.size, byIds, change)) {
        return;
    }
    // Disarmed before the setters below change the matrix, so that replaying a step does not
    // record another one.
    matrix->setUndoArmed(false);
    if (!byIds) {
        const bool value = redo ? change.valueAfter : change.valueBefore;
        if (change.slot < 0) {
            matrix->setBypass(value);
        } else {
            matrix->setSlotEnabled(change.slot, value, nullptr);
        }
        return;
    }
    const std::string& id = redo ? change.idAfter : change.idBefore;
    const bool source = step.type == kModSourceStep;
    // An empty id gives index -1, which clears the slot's source or target. A failed lookup also
    // gives a negative index, so the test below checks the id as well, to tell a wanted empty slot
    // from a missing entry.
    const int index =
        id.empty() ? -1 : (source ? matrix->getSourceIndexById(id.c_str()) : matrix->getTargetIndexById(id.c_str()));
    // A source or target that no longer exists leaves the slot as it is.
    if (!id.empty() && index < 0) {
        return;
    }
    if (source) {
        matrix->setSlotSource(change.slot, index);
    } else {
        matrix->setSlotTarget(change.slot, index);
    }
}

// Compares the two halves and reloads only the layers the action changed. A block smaller than
// kAllSamplesSize is refused as a whole, since the path reads below assume the full layout.
void CEditorUndo::applyAllSamples(const CUndoStep& step, bool redo) {
    CSampleStore* store = m_data != nullptr ? m_data->getSampleStore() : nullptr;
    if (step.data == nullptr || step.size < UndoBlocks::kAllSamplesSize || store == nullptr) {
        return;
    }
    const int32_t target = redo ? 1 : 0;
    for (int32_t pad = 0; pad < m_controller.getPadCount() && pad < kMaxPadCount; ++pad) {
        for (int32_t layer = 0; layer < 2; ++layer) {
            const std::string wanted = UndoBlocks::getSamplePath(step.data, target, pad, layer);
            // The opposite half shows whether the action touched this layer. With a.wav before and
            // b.wav after, undo wants a.wav, sees b.wav on the other side and loads; with a.wav in
            // both, the layer is skipped and no file is read.
            const std::string other = UndoBlocks::getSamplePath(step.data, 1 - target, pad, layer);
            if (wanted == other || wanted.empty()) {
                continue;
            }
            CSamplerPad* p = m_controller.getPad(pad);
            if (p == nullptr) {
                continue;
            }
            // A sample that no longer loads leaves the layer as it is.
            if (ISample* sample = store->loadSample(wanted)) {
                p->setSample(layer, sample);
                // Gives up the reference obtained from loadSample, after the pad has been handed
                // the sample. Releasing before setSample could destroy the sample while it is
                // still needed.
                sample->release();
                m_controller.refreshPadSample(pad, layer);
                m_controller.invalidatePadPreviews(pad);
            }
        }
    }
    // Sent once after the loop rather than per layer, so listeners see all the pads in their final
    // state.
    m_controller.notifyPadDataChanged();
}

// Undo reads half 0 and redo half 1, for both pattern kinds. Any type other than kArpPatternStep
// is taken as a trance gate step, so only these two types may be routed here.
void CEditorUndo::applyPattern(const CUndoStep& step, bool redo) {
    const int32_t half = redo ? 1 : 0;
    if (step.type == kArpPatternStep) {
        CPatternArp* arp = m_controller.getPatternArp(step.pad);
        if (arp == nullptr || step.data == nullptr || step.size < 2 * UndoBlocks::kArpPatternSize) {
            return;
        }
        const std::vector<UndoBlocks::ArpPatternStep> steps = UndoBlocks::getArpPattern(step.data, half);
        for (int32_t i = 0; i < int32_t(steps.size()); ++i) {
            const UndoBlocks::ArpPatternStep& s = steps[size_t(i)];
            arp->setStep(i, ArpStep{s.index, s.on, s.semitoneOffset, s.octaveOffset, s.velocity, s.length});
        }
        // Sent after the last step is set, so a view that redraws on the message finds the whole
        // pattern.
        sendFrameMessage(kMsgArpPatternChanged);
        return;
    }
    CTranceGate* gate = m_controller.getTranceGate(step.pad);
    if (gate == nullptr || step.data == nullptr || step.size < 2 * UndoBlocks::kTGPatternSize) {
        return;
    }
    const auto lanes = UndoBlocks::getTGPattern(step.data, half);
    // Starts from a copy of the current pattern because the block holds only the two lanes' stored
    // steps; whatever it does not cover keeps its present value. The finished copy then goes to
    // the gate in one call instead of step by step.
    TranceGatePattern pattern = gate->getEditPattern();
    for (size_t lane = 0; lane < 2; ++lane) {
        for (size_t i = 0; i < lanes[lane].size() && i < size_t(TranceGatePattern::kStepCapacity); ++i) {
            const UndoBlocks::TGPatternStep& s = lanes[lane][i];
            pattern.lanes[lane][i] =
                TranceGateStep{uint8_t(s.on ? 1 : 0), s.level, s.secondLevel, s.link ? 1 : 0, s.linkLevel};
        }
    }
    gate->setPattern(pattern);
    sendFrameMessage(kMsgTGPatternChanged);
}

// Replays slot assignments, chain loads and slot swaps on the pad's chain. A block that does not
// read, or a type not listed, returns before the chain is altered and before the controller is
// notified.
void CEditorUndo::applyEffectStep(const CUndoStep& step, bool redo) {
    // The chain comes from the step's pad, never from an address kept in the block.
    CFXManager* chain = effectChain(step.pad);
    if (chain == nullptr) {
        return;
    }
    // Recording is switched off before the chain is changed, because the calls below are the same
    // operations that get recorded when the user makes them.
    chain->setRecordUndo(false);
    switch (step.type) {
    case kAssignFXStep: {
        UndoBlocks::EffectAssign assign;
        if (!UndoBlocks::readEffectAssign(step.data, step.size, assign)) {
            return;
        }
        if (redo) {
            chain->setSlotEffect(assign.slot, assign.newEffectId, nullptr);
        } else if (assign.wasEmpty) {
            // Effect id 0 empties the slot, which was its state before the assignment.
            chain->setSlotEffect(assign.slot, 0, nullptr);
        } else {
            chain->restoreSlot(assign.slot, storeOf(assign.slotState).get());
        }
        // The editor that was open when the step was recorded shows again; with none open, a
        // redo on an effect page shows the assigned effect's own, as the assignment there did.
        const bool showAssigned = redo && assign.openEditorSlot < 0 && chain->hasShownEditors();
        // With slot 3 assigned while no editor was open, redo on a chain with shown editors
        // selects 3, and undo selects -1. Had editor 1 been open at recording, both directions
        // would select 1.
        chain->setCurrentEditorSlot(showAssigned ? assign.slot : assign.openEditorSlot);
        break;
    }
    case kFXChainStep: {
        UndoBlocks::EffectChainLoad load;
        if (!UndoBlocks::readEffectChainLoad(step.data, step.size, load)) {
            return;
        }
        // A chain state names its own open editor.
        chain->loadState(storeOf(redo ? load.after : load.before).get());
        break;
    }
    case kSwapFXSlotStep: {
        UndoBlocks::EffectSwap swap;
        if (!UndoBlocks::readEffectSwap(step.data, step.size, swap)) {
            return;
        }
        if (!redo) {
            chain->loadState(storeOf(swap.chainBefore).get());
        } else if (swap.move) {
            chain->moveSlot(swap.first, swap.second);
        } else {
            chain->swapSlots(swap.first, swap.second);
        }
        break;
    }
    default:
        return;
    }
    chain->setRecordUndo(false);
    // The effect page puts that editor into its own area; a page not shown does it once it shows.
    m_controller.notifyFXChainReplaced(step.pad);
}

// Keeps the envelope's values and preset name from before the load, plus the path for redo.
// Envelope numbers run from 0 to 2; anything outside that, an invalid pad or unset preset states
// record nothing.
void CEditorUndo::recordEnvelopePresetUndo(int32_t pad, int32_t envelope, const char* path) {
    if (m_presetStates == nullptr || !m_controller.isPad(pad) || envelope < 0 || envelope > 2) {
        return;
    }
    UndoBlocks::EnvelopePreset step;
    step.path = path != nullptr ? path : "";
    step.envelope = envelope;
    step.nameBefore = m_controller.getEnvelopePresetName(pad, envelope);
    step.chunkBefore = m_presetStates->writeEnvelopePreset(pad, envelope);
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeEnvelopePreset(step, &size)) {
        addUndoStep(kEnvelopePresetStep, pad, block, size,
                    (std::string("load env. preset ") + (path != nullptr ? getFileBaseName(path) : "")).c_str());
    }
}

namespace {

// The preset kind each pattern preset step keeps.
IUndoPresetStates::PatternKind patternKindOf(int32_t type) {
    // Every type but kTGPresetStep maps to the arpeggiator, so another pattern preset step type
    // would need its own case here. Recording and applying both use this mapping and therefore
    // agree on the kind.
    return type == CEditorUndo::kTGPresetStep ? IUndoPresetStates::kTranceGate : IUndoPresetStates::kArpeggiator;
}

} // namespace

std::string CEditorUndo::patternPresetName(int32_t pad, IUndoPresetStates::PatternKind kind) const {
    switch (kind) {
    case IUndoPresetStates::kTranceGate:
        return m_controller.getTGPresetName(pad);
    case IUndoPresetStates::kArpeggiator:
        return m_controller.getArpPresetName(pad);
    case IUndoPresetStates::kChorder:
        break;
    }
    // The chorder case leaves the switch to end here, which also gives the function a return value
    // for a kind outside the listed ones.
    return m_controller.getChorderPresetName(pad);
}

void CEditorUndo::setPatternPresetName(int32_t pad, IUndoPresetStates::PatternKind kind, const char* name) {
    switch (kind) {
    case IUndoPresetStates::kTranceGate:
        m_controller.setTGPresetName(pad, name);
        break;
    case IUndoPresetStates::kArpeggiator:
        m_controller.setArpPresetName(pad, name);
        break;
    case IUndoPresetStates::kChorder:
        m_controller.setChorderPresetName(pad, name);
        break;
    }
}

// Shared by the trance gate and arpeggiator presets. It has to run before the load, since it
// captures the present name and pattern state; the state after is not stored, so redo depends on
// the preset file.
void CEditorUndo::recordPatternPreset(int32_t type, int32_t pad, const char* path, const char* name) {
    if (m_presetStates == nullptr || !m_controller.isPad(pad)) {
        return;
    }
    const IUndoPresetStates::PatternKind kind = patternKindOf(type);
    UndoBlocks::PatternPreset step;
    step.pad = pad;
    step.nameBefore = patternPresetName(pad, kind);
    step.path = path != nullptr ? path : "";
    step.stateBefore = m_presetStates->writePatternState(pad, kind);
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writePatternPreset(step, &size)) {
        addUndoStep(type, pad, block, size, name);
    }
}

void CEditorUndo::recordTGPresetUndo(int32_t pad, const char* path, const char* name) {
    recordPatternPreset(kTGPresetStep, pad, path, name);
}

void CEditorUndo::recordArpPresetUndo(int32_t pad, const char* path, const char* name) {
    recordPatternPreset(kArpPresetStep, pad, path, name);
}

void CEditorUndo::applyEnvelopePreset(const CUndoStep& step, bool redo) {
    UndoBlocks::EnvelopePreset preset;
    if (m_presetStates == nullptr || !m_controller.isPad(step.pad) ||
        !UndoBlocks::readEnvelopePreset(step.data, step.size, preset)) {
        return;
    }
    if (!redo) {
        // Undo restores the chunk and name from the block and touches no file, so it works even
        // when the preset has since been deleted.
        m_presetStates->readEnvelopePreset(step.pad, preset.envelope, preset.chunkBefore.data(),
                                           int32_t(preset.chunkBefore.size()));
        m_controller.setEnvelopePresetName(step.pad, preset.envelope, preset.nameBefore.c_str());
    } else {
        char* data = nullptr;
        int32_t size = 0;
        // A preset file that cannot be read any more changes no value; the views still hear of it.
        if (readWholeFile(preset.path.c_str(), &data, &size)) {
            // Takes over the buffer readWholeFile allocated, so it is released with delete[] when
            // this block ends, after the preset has been read from it.
            const std::unique_ptr<char[]> owned(data);
            m_presetStates->readEnvelopePreset(step.pad, preset.envelope, reinterpret_cast<const uint8_t*>(data), size);
            m_controller.setEnvelopePresetName(step.pad, preset.envelope, getFileBaseName(preset.path.c_str()));
        }
    }
    m_controller.notifyPadChanged();
}

// Undo puts back the stored state and name; redo takes the name from the path and has the preset
// states load the file again. The kind comes from the step type, so the block does not need to
// hold it.
void CEditorUndo::applyPatternPreset(const CUndoStep& step, bool redo) {
    UndoBlocks::PatternPreset preset;
    if (m_presetStates == nullptr || !m_controller.isPad(step.pad) ||
        !UndoBlocks::readPatternPreset(step.data, step.size, preset)) {
        return;
    }
    const IUndoPresetStates::PatternKind kind = patternKindOf(step.type);
    const std::string name = redo ? std::string(getFileBaseName(preset.path.c_str())) : preset.nameBefore;
    setPatternPresetName(step.pad, kind, name.c_str());
    if (redo) {
        m_presetStates->loadPatternPreset(step.pad, kind, preset.path.c_str());
    } else {
        m_presetStates->readPatternState(step.pad, kind, preset.stateBefore.data(), int32_t(preset.stateBefore.size()));
    }
    // The preset lists and name fields show the pad's names again.
    m_controller.notifyPadChanged();
}

} // namespace Tovik
