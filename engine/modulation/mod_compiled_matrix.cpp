// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_compiled_matrix.h"

#include "engine/modulation/mod_builtins.h"

#include <vector>

namespace {

// The lists of a matrix without rows: one null entry that belongs to no matrix.
IModSource* gEmptySourceList[1] = {nullptr};
// Like the source list above, this is static storage: the destructor compares pointers against
// both and must not delete them.
IModTarget* gEmptyTargetList[1] = {nullptr};

} // namespace

// Works in two stages: temporary vectors collect the accepted rows, then arrays of the exact size
// are filled from them. A row pointing at the empty source or target still counts as a compiled
// row here and is left out only of the live lists built at the end.
CCompiledMatrix::CCompiledMatrix(const ModSlot* slots, int count) {
    std::vector<IModSource*> sources;
    std::vector<IModTarget*> targets;
    std::vector<int> rows;
    for (int i = 0; i < count; ++i) {
        const ModSlot& slot = slots[i];
        IModTarget* target = slot.getTarget();
        if (slot.source == nullptr || target == nullptr || !slot.enabled) {
            continue;
        }
        // Sources are kept distinct over all rows, in order of first use, because run advances
        // each listed source once per block. A source used by three rows must not move on three
        // times.
        bool known = false;
        for (IModSource* source : sources) {
            known = known || source == slot.source;
        }
        if (!known) {
            sources.push_back(slot.source);
        }
        // A target that comes back after another one is listed (and applied) again.
        if (targets.empty() || targets.back() != target) {
            // Only the previous entry is compared, so rows with targets A, A, B, A give the list
            // A, B, A.
            targets.push_back(target);
        }
        rows.push_back(i);
    }

    if (sources.empty()) {
        sourceList = gEmptySourceList;
    } else {
        nSources = static_cast<int32_t>(sources.size());
        sourceList = new IModSource*[sources.size() + 1];
        for (int32_t i = 0; i < nSources; ++i) {
            sourceList[i] = sources[i];
        }
        sourceList[nSources] = nullptr;
    }

    if (targets.empty()) {
        targetList = gEmptyTargetList;
    } else {
        nTargets = static_cast<int32_t>(targets.size());
        targetList = new IModTarget*[targets.size() + 1];
        for (int32_t i = 0; i < nTargets; ++i) {
            // One reference per list entry, not per distinct target: a target listed twice is
            // referenced twice, and the destructor releases it twice.
            targets[i]->addRef();
            targetList[i] = targets[i];
        }
        targetList[nTargets] = nullptr;
    }

    if (!rows.empty()) {
        nSlots = static_cast<int32_t>(rows.size());
        compiledSlots = new CompiledSlot[rows.size()];
        for (int32_t i = 0; i < nSlots; ++i) {
            const ModSlot& slot = slots[rows[i]];
            CompiledSlot& compiled = compiledSlots[i];
            compiled.source = slot.source;
            compiled.target = slot.getTarget();
            // The amount starts at the row's plain strength; setSlotAmount overwrites it later
            // without a recompile.
            compiled.amount.store(slot.getStrength(), std::memory_order_relaxed);
            compiled.enabled = true;
            // The compiled position can differ from the row number, since skipped rows leave no
            // gap. If row 0 is disabled, row 1 becomes compiled slot 0 but keeps slotIndex 1,
            // which is what setSlotAmount searches for.
            compiled.slotIndex = slot.index;
        }
    }

    // These three arrays hold borrowed pointers into the lists above and take no references of
    // their own. They are walked by count, and the extra element is not a terminator.
    liveSlots = new const CompiledSlot*[static_cast<size_t>(nSlots) + 1];
    for (int32_t i = 0; i < nSlots; ++i) {
        if (compiledSlots[i].target != CNoTarget::instance()) {
            liveSlots[nLiveSlots++] = &compiledSlots[i];
        }
    }
    liveSources = new IModSource*[static_cast<size_t>(nSources) + 1];
    for (int32_t i = 0; i < nSources; ++i) {
        if (sourceList[i] != CNoSource::instance()) {
            liveSources[nLiveSources++] = sourceList[i];
        }
    }
    liveTargets = new IModTarget*[static_cast<size_t>(nTargets) + 1];
    for (int32_t i = 0; i < nTargets; ++i) {
        if (targetList[i] != CNoTarget::instance()) {
            liveTargets[nLiveTargets++] = targetList[i];
        }
    }
}

// The flag makes this a one-time step: after swapMatrix has called it, the destructor's call
// returns at once and does not zero targets that a newer matrix may already be driving.
void CCompiledMatrix::silenceTargets() {
    if (silenced || isDead()) {
        return;
    }
    silenced = true;
    for (int32_t i = 0; i < nTargets; ++i) {
        IModTarget* target = targetList[i];
        target->set(0.0f, 0);
        target->set(0.0f, 1);
        target->apply();
    }
}

CCompiledMatrix::~CCompiledMatrix() {
    // A dead matrix skips both the silencing and the releases, because the target objects may no
    // longer exist. Its own arrays are freed either way.
    if (!isDead()) {
        silenceTargets();
        for (int32_t i = 0; i < nTargets; ++i) {
            targetList[i]->release();
        }
    }
    if (sourceList != gEmptySourceList) {
        delete[] sourceList;
    }
    if (targetList != gEmptyTargetList) {
        delete[] targetList;
    }
    delete[] compiledSlots;
    delete[] liveSlots;
    delete[] liveSources;
    delete[] liveTargets;
}

void CCompiledMatrix::run(int numSamples) {
    // All targets are cleared before any row adds, since rows sharing a target sum into it.
    // Clearing inside the adding loop would wipe the contributions of earlier rows.
    for (int32_t i = 0; i < nLiveSlots && !isDead(); ++i) {
        liveSlots[i]->target->set(0.0f, 0);
        liveSlots[i]->target->set(0.0f, 1);
    }
    for (int32_t i = 0; i < nLiveSources; ++i) {
        liveSources[i]->advance(numSamples);
    }
    // Each row adds source value times amount, on the channel the source reports. Sources at 0.5
    // and 1.0 with amounts 0.5 and -0.25 on one target and channel add 0.25 and -0.25, which
    // cancel to 0.
    for (int32_t i = 0; i < nLiveSlots; ++i) {
        const CompiledSlot& slot = *liveSlots[i];
        const float value = slot.source->getValue() * slot.amount.load(std::memory_order_relaxed);
        slot.target->add(value, slot.source->getChannel());
    }
    // Applied only after every row has added, so a target sees the complete sum.
    for (int32_t i = 0; i < nLiveTargets; ++i) {
        liveTargets[i]->apply();
    }
}

void CCompiledMatrix::setSlotAmount(int slotIndex, float amount) {
    for (int32_t i = 0; i < nSlots; ++i) {
        if (compiledSlots[i].slotIndex == slotIndex) {
            compiledSlots[i].amount.store(amount, std::memory_order_relaxed);
        }
    }
}
