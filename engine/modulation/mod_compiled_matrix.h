// SPDX-License-Identifier: GPL-3.0-or-later
// The snapshot of a pad's enabled matrix rows that the audio thread runs: flat arrays of the
// distinct sources, the compiled rows and the targets to apply. Built on the user-interface
// thread by CModHandler::recompile and owned by the handler through its creation reference.
#pragma once

#include "engine/modulation/mod_slot.h"

#include <atomic>
#include <cstdint>

// A row as it was when compiled; only the amount changes afterwards (the row's effective
// amount, written by strength changes and slot-amount modulation as one float store).
struct CompiledSlot {
    IModSource* source = nullptr;
    IModTarget* target = nullptr;
    std::atomic<float> amount{0.0f};
    bool enabled = true;
    int32_t slotIndex = 0;
};

class CCompiledMatrix : public CReference {
public:
    // Compiles the enabled rows of slots[0 .. count - 1] that have a source and a target.
    CCompiledMatrix(const ModSlot* slots, int count);
    // Unless dead: silences every listed target (both channels 0, apply) and drops its reference.
    ~CCompiledMatrix() override;

    CCompiledMatrix(const CCompiledMatrix&) = delete;
    CCompiledMatrix& operator=(const CCompiledMatrix&) = delete;

    // audio thread: one block of modulation over numSamples samples: clear the row targets,
    // advance each distinct source once, add every row's contribution, apply the target list.
    void run(int numSamples);

    // Writes the amount of every compiled row of that slot (any thread; one float store each).
    void setSlotAmount(int slotIndex, float amount);

    // Sets every listed target to zero modulation (both channels 0, apply) once; the destructor
    // then leaves them alone. The owner calls it under the audio lock when the matrix leaves, so
    // the release, which frees memory, can follow outside the lock.
    void silenceTargets();

    // The owner no longer wants this matrix to touch its targets (they may be gone).
    void markDead() { dead.store(true); }
    bool isDead() const { return dead.load(); }

    IModSource* const* getSourceList() const { return sourceList; }
    int getNumSources() const { return nSources; }
    const CompiledSlot* getCompiledSlots() const { return compiledSlots; }
    int getNumSlots() const { return nSlots; }
    IModTarget* const* getTargetList() const { return targetList; }
    int getNumTargets() const { return nTargets; }

private:
    IModSource** sourceList = nullptr;
    int32_t nSources = 0;
    CompiledSlot* compiledSlots = nullptr;
    int32_t nSlots = 0;
    IModTarget** targetList = nullptr;
    int32_t nTargets = 0;
    // What run touches: the rows, sources and targets above without the empty source and
    // target, whose calls do nothing (a new pad's rows all go from one to the other).
    const CompiledSlot** liveSlots = nullptr;
    int32_t nLiveSlots = 0;
    IModSource** liveSources = nullptr;
    int32_t nLiveSources = 0;
    IModTarget** liveTargets = nullptr;
    int32_t nLiveTargets = 0;
    std::atomic<bool> dead{false};
    bool silenced = false;
};
