// SPDX-License-Identifier: GPL-3.0-or-later
// The handler's rows, slot-amount parameters, bypass and compiled-matrix life cycle. The
// source and target lists are in mod_handler_groups.cpp, the stored state in
// mod_handler_state.cpp.
#include "engine/modulation/mod_handler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Automation sources read one of the instrument's host-automation parameters.
constexpr const char* kAutomationSourceMark = "PP_SOURCE_Aut";

} // namespace

CModHandler::CModHandler(int padIndex, LockHandle lock)
    : padIndex(padIndex), lock(lock), undoEditor(CNullModUndoRecorder::instance()) {
    for (std::atomic<float>& modulation : slotModulation) {
        modulation.store(0.0f, std::memory_order_relaxed);
    }

    // The empty source and target are registered under the hidden group name, so they stay out of
    // the visible menu groups; the constants and the random source share the group "Math".
    addSource(CNoSource::instance(), CModGroupList::kHiddenGroupName);
    for (int i = 0; i < CStaticValueSource::kCount; ++i) {
        addSource(CStaticValueSource::instance(i), "Math");
    }
    addSource(&randomSource, "Math");
    addTarget(CNoTarget::instance(), CModGroupList::kHiddenGroupName);

    // Every possible row is emptied and numbered, including those beyond slotCount, which do not
    // take part until appendRow fills them.
    for (int i = 0; i < kMaxSlots; ++i) {
        slots[i].setEmpty();
        slots[i].index = i;
    }
    slotCount.store(kMinSlots);

    for (int i = 0; i < kNumAmountProperties; ++i) {
        Nubra::ParameterProperty& property = amountProperties[i];
        char text[64];
        // The code carries the row number: parameterChanged subtracts the same base to find which
        // row a property belongs to.
        property.fourCharCode = kAmountCodeBase + i;
        std::snprintf(text, sizeof(text), "MMX_PAD%i_Slot%i_Strngth", padIndex, i);
        property.setId(text);
        std::snprintf(text, sizeof(text), "MMX Slot%i Amount", i);
        property.setName(text);
        property.setUnitCode(1);
        property.setMin(-1.0f);
        property.addListener(this, true);
    }
}

CModHandler::~CModHandler() {
    releaseAll();
}

// Modulation moves the strength by a share of the distance left to the limit on that side, so full
// modulation reaches exactly 1 or -1. Strength 0.5 with modulation 0.5 gives 0.5 * 0.5 + 0.5 =
// 0.75; with -0.5 it gives 1.5 * -0.5 + 0.5 = -0.25. Zero modulation returns the strength, and the
// clamp catches inputs outside the range.
float CModHandler::effectiveAmount(float strength, float modulation) {
    float effective =
        modulation > 0.0f ? (1.0f - strength) * modulation + strength : (1.0f + strength) * modulation + strength;
    effective = std::min(effective, 1.0f);
    return std::max(effective, -1.0f);
}

// Null puts the recorder that does nothing back in place, so the other methods call undoEditor
// without a null test.
void CModHandler::setUndoEditor(IModUndoRecorder* editor) {
    undoEditor = editor != nullptr ? editor : CNullModUndoRecorder::instance();
}

// The caller must have checked that slotCount is below kMaxSlots. The count is raised last, after
// the row's fields are filled, so code that walks slotCount rows does not meet a half-written one.
void CModHandler::appendRow(IModSource* source, IModTarget* target) {
    const int count = slotCount.load();
    ModSlot& slot = slots[count];
    slot.source = source;
    slot.target.store(target);
    slot.strength.store(0.0f, std::memory_order_relaxed);
    slot.enabled = true;
    slot.index = count;
    slotCount.store(count + 1);
}

// A row from the eleventh on goes when it is emptied while it is the last one.
void CModHandler::trimRow(int row) {
    // At most one row goes per call, and only the last one. An empty row left in the middle keeps
    // its place, so the numbers of the rows after it do not change.
    const int count = slotCount.load();
    if (loading || row != count - 1 || row <= 0 || count <= kMinSlots) {
        return;
    }
    const ModSlot& slot = slots[row];
    if (slot.source == CNoSource::instance() && slot.getTarget() == CNoTarget::instance()) {
        slotCount.store(count - 1);
    }
}

void CModHandler::silenceTarget(IModTarget* target) {
    // The running matrix may use the same target: touch it only between blocks.
    Core::CScopedLock guard(&lock);
    target->set(0.0f, 0);
    target->set(0.0f, 1);
    target->apply();
}

// A row equal to slotCount means the blank row after the last one and appends it. Appending with
// sourceIndex -1 creates an empty row that trimRow removes again, unless a load is in progress.
void CModHandler::setSlotSource(int row, int sourceIndex) {
    // Arming covers a single edit. The flag is taken before the range checks, so a rejected call
    // uses it up too and a later unrelated edit is not recorded by accident.
    const bool armed = undoArmed;
    undoArmed = false;
    const int count = slotCount.load();
    if (row < 0 || row > count || row >= kMaxSlots || sourceIndex < -1 || sourceIndex >= getNumSources()) {
        return;
    }
    IModSource* newSource = sourceIndex == -1 ? CNoSource::instance() : sources[sourceIndex];
    IModSource* oldSource = CNoSource::instance();
    if (row < count) {
        oldSource = slots[row].source;
        slots[row].source = newSource;
    } else {
        appendRow(newSource, CNoTarget::instance());
    }
    if (armed && oldSource != newSource) {
        // Recorded before trimRow and recompile, with the old and new pointers rather than list
        // indices.
        undoEditor->recordModSourceUndo(this, padIndex, row, oldSource, newSource);
    }
    trimRow(row);
    recompile();
}

void CModHandler::recordTargetUndo(int row, IModTarget* oldTarget, IModTarget* newTarget) {
    undoEditor->recordModTargetUndo(this, padIndex, row, oldTarget, newTarget);
}

void CModHandler::setSlotTarget(int row, int targetIndex) {
    const bool armed = undoArmed;
    undoArmed = false;
    const int count = slotCount.load();
    if (row < 0 || row > count || row >= kMaxSlots || targetIndex < -1 || targetIndex >= getNumTargets()) {
        return;
    }
    IModTarget* newTarget = targetIndex == -1 ? CNoTarget::instance() : targets[targetIndex];
    IModTarget* oldTarget = CNoTarget::instance();
    if (row < count) {
        oldTarget = slots[row].getTarget();
        // Clearing the target zeroes it directly. The recompile silences only targets the old
        // matrix had compiled, so the target of a disabled row would not be reached that way.
        if (targetIndex == -1) {
            silenceTarget(oldTarget);
        }
        slots[row].target.store(newTarget);
    } else {
        appendRow(CNoSource::instance(), newTarget);
    }
    if (armed) {
        recordTargetUndo(row, oldTarget, newTarget);
    }
    trimRow(row);
    recompile();
}

// Row edits are ignored while the whole matrix is bypassed. Passing null for gestures changes the
// row without touching the automation parameter.
void CModHandler::setSlotEnabled(int row, bool enabled, IModEditGestures* gestures) {
    if (bypassed.load()) {
        return;
    }
    const bool armed = undoArmed;
    undoArmed = false;
    if (row < 0 || row >= slotCount.load()) {
        return;
    }
    ModSlot& slot = slots[row];
    if (armed) {
        // Recorded before the assignment below, while the slot still holds its old state.
        undoEditor->recordModBypassUndo(this, padIndex, row, slot.enabled, enabled);
    }
    slot.enabled = enabled;
    // The mark may stand anywhere in the source's id. The cast to IModParameterSource yields null
    // for a source without that interface, and then no parameter is reset.
    if (enabled && gestures != nullptr && slot.source != nullptr &&
        std::strstr(slot.getSource()->getId(), kAutomationSourceMark) != nullptr) {
        // Enabling an automation source returns its parameter to the default, as a user gesture.
        auto* parameterSource = dynamic_cast<IModParameterSource*>(slot.getSource());
        Nubra::ParameterProperty* property =
            parameterSource != nullptr ? parameterSource->getSourceParameter() : nullptr;
        if (property != nullptr) {
            gestures->beginEdit(property);
            property->resetToDefault();
            gestures->performEdit(property);
            gestures->endEdit(property);
        }
    }
    recompile();
}

// The row must already be range-checked by the caller. There is no matrix before the first
// recompile or after dropPendingMatrix; then nothing is written here.
void CModHandler::writeEffectiveAmount(int row) {
    CCompiledMatrix* matrix = currentMatrix.load();
    if (matrix != nullptr) {
        const float modulation = slotModulation[row].load(std::memory_order_relaxed);
        matrix->setSlotAmount(row, effectiveAmount(slots[row].getStrength(), modulation));
    }
}

void CModHandler::setSlotStrength(int row, float strength) {
    if (row < 0 || row >= slotCount.load()) {
        return;
    }
    slots[row].strength.store(strength, std::memory_order_relaxed);
    writeEffectiveAmount(row);
    // This handler listens to the property, so setValue can call back into parameterChanged. The
    // flag makes that call return at once, and it also stops a strength set from inside a
    // notification from writing the property a second time.
    if (!inNotification) {
        inNotification = true;
        amountProperties[row].setValue(strength);
        inNotification = false;
    }
}

float CModHandler::getSlotStrength(int row) const {
    if (row < 0 || row >= slotCount.load()) {
        return 0.0f;
    }
    return slots[row].getStrength();
}

// The global bypass wins over the row's own flag. A row outside the list, such as the blank one
// after the last, reads as enabled when there is no bypass.
bool CModHandler::isSlotEnabled(int row) const {
    if (bypassed.load()) {
        return false;
    }
    if (row < 0 || row >= slotCount.load()) {
        return true;
    }
    return slots[row].enabled;
}

// This and the next three getters give a row outside the list the same "---" and "NOID" that the
// empty target reports, so the blank row can be shown without a special case.
const char* CModHandler::getSlotSourceName(int row) const {
    return row < 0 || row >= slotCount.load() ? "---" : slots[row].getSource()->getName();
}

const char* CModHandler::getSlotSourceId(int row) const {
    return row < 0 || row >= slotCount.load() ? "NOID" : slots[row].getSource()->getId();
}

const char* CModHandler::getSlotTargetName(int row) const {
    return row < 0 || row >= slotCount.load() ? "---" : slots[row].getTarget()->getName();
}

const char* CModHandler::getSlotTargetId(int row) const {
    return row < 0 || row >= slotCount.load() ? "NOID" : slots[row].getTarget()->getId();
}

// One more than the stored rows, so that there is a blank row whose first edit appends it. At
// kMaxSlots rows nothing can be added and the blank row disappears.
int CModHandler::getSlotRowCount() const {
    return std::min(slotCount.load() + 1, kMaxSlots);
}

Nubra::ParameterProperty* CModHandler::getSlotAmountProperty(int i) {
    if (i < 0 || i >= kNumAmountProperties) {
        return nullptr;
    }
    return &amountProperties[i];
}

// Rows beyond the minimum are dropped by the count alone and keep their old contents; appendRow
// overwrites them before they count again. The recompile then silences the targets the old matrix
// was driving.
void CModHandler::clearSlots() {
    slotCount.store(kMinSlots);
    for (int i = 0; i < kMinSlots; ++i) {
        slots[i].setEmpty();
    }
    recompile();
}

// Targets are not touched here: process sees bypassChanged on its next call and zeroes them there.
// Row -1 in the undo record stands for the whole matrix.
void CModHandler::setBypass(bool on) {
    if (undoArmed) {
        undoEditor->recordModBypassUndo(this, padIndex, -1, bypassed.load(), on);
    }
    undoArmed = false;
    bypassed.store(on);
    bypassChanged.store(true);
}

// Works through the rows, so a source used by two rows is reset twice and one used by none is left
// alone; resetAllSources goes through the source list instead.
void CModHandler::resetSources() {
    const int count = slotCount.load();
    for (int i = 0; i < count; ++i) {
        if (IModSource* source = slots[i].getSource()) {
            source->reset();
        }
    }
}

void CModHandler::resetAllSources() {
    // The random source is restarted explicitly, which puts its draw sequence back to the default
    // seed and its value back to 0.
    randomSource.restart();
    for (IModSource* source : sources) {
        if (source != nullptr) {
            source->reset();
        }
    }
}

void CModHandler::parameterChanged(Nubra::ParameterProperty* property) {
    if (inNotification || property == nullptr) {
        return;
    }
    inNotification = true;
    // Unsigned subtraction lets one comparison reject codes on both sides of the range: base + 3
    // gives 3, while base - 1 wraps to 4294967295 and fails the test.
    const uint32_t k = static_cast<uint32_t>(property->fourCharCode) - static_cast<uint32_t>(kAmountCodeBase);
    if (k < static_cast<uint32_t>(kNumActiveAmountProperties) && k < static_cast<uint32_t>(slotCount.load())) {
        slots[k].strength.store(property->getValue(), std::memory_order_relaxed);
        writeEffectiveAmount(static_cast<int>(k));
    }
    inNotification = false;
}

// Combines the row's strength with its slot modulation and writes the result to the running
// matrix. The stored strength is unchanged, so the modulation does not build up from call to call.
void CModHandler::applySlotModulation(int slot) {
    if (slot < 0 || slot >= slotCount.load()) {
        return;
    }
    const float effective =
        effectiveAmount(slots[slot].getStrength(), slotModulation[slot].load(std::memory_order_relaxed));
    CCompiledMatrix* matrix = currentMatrix.load();
    if (matrix != nullptr) {
        matrix->setSlotAmount(slot, effective);
    }
    // The property's listeners are told on the interface thread (notifySlotAmountChanges).
    pendingAmountNotifications.fetch_or(1u << slot, std::memory_order_relaxed);
}

void CModHandler::notifySlotAmountChanges() {
    // Takes and clears all bits in one step, so a bit set by applySlotModulation during the loop
    // waits for the next call. A mask of binary 101 handles rows 0 and 2 and ends after three
    // passes.
    uint32_t pending = pendingAmountNotifications.exchange(0, std::memory_order_relaxed);
    for (int i = 0; pending != 0 && i < kNumAmountProperties; ++i, pending >>= 1) {
        if ((pending & 1u) == 0 || i >= slotCount.load() || inNotification) {
            continue;
        }
        inNotification = true;
        // The property gets the row's own strength, not the modulated amount; the call is there to
        // reach its listeners. The flag around it keeps parameterChanged from treating it as an
        // edit.
        amountProperties[i].setValue(slots[i].getStrength());
        inNotification = false;
    }
}

void CModHandler::process(int numSamples) {
    if (!bypassed.load()) {
        CCompiledMatrix* matrix = currentMatrix.load();
        if (matrix == nullptr) {
            return;
        }
        // The extra reference keeps the matrix alive for the whole run, even if the owner's
        // reference is dropped meanwhile. The release below is then the last one and frees it.
        matrix->addRef();
        if (matrix->getNumSlots() > 0 && !matrix->isDead()) {
            matrix->run(numSamples);
        }
        matrix->release();
    } else if (bypassChanged.exchange(false)) {
        // Once per bypass: leave every row's target at zero modulation.
        const int count = slotCount.load();
        // Uses the rows rather than the compiled target list, so targets of disabled rows are
        // zeroed as well.
        for (int i = 0; i < count; ++i) {
            IModTarget* target = slots[i].getTarget();
            target->set(0.0f, 0);
            target->set(0.0f, 1);
            target->apply();
        }
    }
}

// Called after each structural change to the rows; a change of amount goes through setSlotAmount
// instead and needs no new matrix. Calls made while loading leave the running matrix as it is, and
// after releaseAll no new one is built.
void CModHandler::recompile() {
    if (loading || shutDown) {
        return;
    }
    // Compile before taking the lock and free the old matrix after leaving it, so the audio
    // thread waits only for the swap.
    auto* fresh = new CCompiledMatrix(slots.data(), slotCount.load());
    swapMatrix(fresh);
}

void CModHandler::dropPendingMatrix() {
    swapMatrix(nullptr);
}

// Takes over the creation reference of fresh, which may be null to leave no matrix at all. The
// handler's reference to the old matrix is dropped in return.
void CModHandler::swapMatrix(CCompiledMatrix* fresh) {
    CCompiledMatrix* old = nullptr;
    {
        Core::CScopedLock guard(&lock);
        old = currentMatrix.exchange(fresh);
        // Its targets go back to zero modulation between blocks, as the audio thread expects.
        if (old != nullptr) {
            // The new matrix may share these targets. They stay at zero only until its first run,
            // which clears and fills them again. Silencing here also spares the release below from
            // touching targets outside the lock.
            old->silenceTargets();
        }
    }
    if (old != nullptr) {
        old->release();
    }
}

// Ends the handler's use of its targets for good. A second call, such as the destructor's after an
// explicit one, finds no matrix and empty lists and does nothing harmful.
void CModHandler::releaseAll() {
    shutDown = true;
    CCompiledMatrix* old = currentMatrix.exchange(nullptr);
    if (old != nullptr) {
        // Must come before the release: the destructor of a matrix not marked dead would call set,
        // apply and release on its targets.
        old->markDead();
        old->release();
    }
    // The targets go with the pad from here on; no row may point at one any more.
    for (ModSlot& slot : slots) {
        // The empty target is used instead of null because the name and id getters call through
        // the row's target without a test. The rows are redirected before the owned targets are
        // deleted below.
        slot.target.store(CNoTarget::instance());
    }
    for (CMMSlotTarget* target : ownedSlotTargets) {
        delete target;
    }
    ownedSlotTargets.clear();
    targets.clear();
}
