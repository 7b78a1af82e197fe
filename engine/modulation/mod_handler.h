// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's modulation matrix: rows connecting a source to a target with a strength, the pad's
// source and target lists with their menu groups, thirty slot-amount parameters, a bypass and
// the compiled snapshot that the audio thread runs. Owned by the pad's voice handler; edited on
// the interface thread, run on the audio thread inside the instrument's audio lock.
#pragma once

#include "engine/modulation/mod_builtins.h"
#include "engine/modulation/mod_compiled_matrix.h"
#include "engine/modulation/mod_editor_hooks.h"
#include "engine/modulation/mod_groups.h"
#include "engine/modulation/mod_slot.h"
#include "engine/modulation/mod_slot_target.h"
#include "framework/core/locks.h"
#include "framework/nubra/parameter_property.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class CSettingsGroupStore;

class CModHandler : public Nubra::ParameterChangeListener {
public:
    static constexpr int kMinSlots = 10;
    static constexpr int kMaxSlots = 30;
    static constexpr int kNumAmountProperties = 30;
    // Only the properties of rows 0 to 9 (codes MMX0 to MMX9) act on the matrix.
    static constexpr int kNumActiveAmountProperties = 10;
    static constexpr int kNumSlotTargets = 10;
    static constexpr int32_t kAmountCodeBase = 0x4D4D5830; // 'MMX0'

    CModHandler(int padIndex, LockHandle lock);
    ~CModHandler() override;

    CModHandler(const CModHandler&) = delete;
    CModHandler& operator=(const CModHandler&) = delete;

    // --- Rows (interface thread) ---
    // Index -1 empties the row; a row equal to the count appends one. Rows, source and target
    // indexes out of range are ignored.
    void setSlotSource(int row, int sourceIndex);
    void setSlotTarget(int row, int targetIndex);
    // gestures: the host edit gestures of the editor the row's view belongs to, or null.
    void setSlotEnabled(int row, bool enabled, IModEditGestures* gestures);
    void setSlotStrength(int row, float strength);
    float getSlotStrength(int row) const;
    bool isSlotEnabled(int row) const;
    const char* getSlotSourceName(int row) const;
    const char* getSlotSourceId(int row) const;
    const char* getSlotTargetName(int row) const;
    const char* getSlotTargetId(int row) const;
    // Rows the page shows: the count + 1, at most kMaxSlots.
    int getSlotRowCount() const;
    int getSlotCount() const { return slotCount.load(); }
    // Null outside 0 to 29.
    Nubra::ParameterProperty* getSlotAmountProperty(int i);
    void clearSlots();
    void setBypass(bool on);
    bool isBypassed() const { return bypassed.load(); }
    void resetSources();
    // reset on every source the matrix offers, in a row or not; no block running.
    void resetAllSources();
    void parameterChanged(Nubra::ParameterProperty* property) override;

    // The effective amount of strength s under slot modulation m.
    static float effectiveAmount(float strength, float modulation);

    // --- Undo (interface thread) ---
    // The editor links itself here; null unlinks (no steps are recorded).
    void setUndoEditor(IModUndoRecorder* editor);
    // One-shot: the next source, target, enabled or bypass edit records an undo step.
    void setUndoArmed(bool armed) { undoArmed = armed; }
    bool isUndoArmed() const { return undoArmed; }
    int getPadIndex() const { return padIndex; }

    // --- Slot-amount display (interface thread) ---
    // Tells the slot-amount properties' listeners of the slots whose amount the audio thread
    // refreshed since the last call. The editor calls it from its idle; it keeps every
    // listener, editor controls among them, off the audio thread.
    void notifySlotAmountChanges();

    // --- Compiled matrix ---
    // audio thread: one block of modulation for numSamples samples (0 re-applies the current
    // values without moving time-driven sources). Takes no lock: runs inside the audio lock.
    void process(int numSamples);
    void recompile();
    void dropPendingMatrix();
    void releaseAll();
    CCompiledMatrix* getCurrentMatrix() const { return currentMatrix.load(); }
    // audio thread: CMMSlotTarget::apply of slot i.
    void applySlotModulation(int slot);

    // --- Sources, targets and their menu groups (interface thread) ---
    void addSource(IModSource* source, const char* group);
    // Takes no reference on the target.
    void addTarget(IModTarget* target, const char* group);
    static void addGroupItem(CModGroupList& groups, const char* name, int position);
    void addSlotTargets();
    int getNumSources() const { return static_cast<int>(sources.size()); }
    int getNumTargets() const { return static_cast<int>(targets.size()); }
    IModSource* getSource(int i) const;
    IModTarget* getTarget(int i) const;

    int getNumSourceGroups() const { return sourceGroups.getNumGroups(); }
    int getNumSourcesInGroup(int group) const { return sourceGroups.getNumItems(group); }
    const char* getSourceGroupName(int group) const { return sourceGroups.getGroupName(group); }
    const char* getSourceNameInGroup(int group, int item) const;
    const char* getSourceIdInGroup(int group, int item) const;
    int getSourceIndexInGroup(int group, int item) const { return sourceGroups.getItemPosition(group, item); }

    int getNumTargetGroups() const { return targetGroups.getNumGroups(); }
    int getNumTargetsInGroup(int group) const { return targetGroups.getNumItems(group); }
    const char* getTargetGroupName(int group) const { return targetGroups.getGroupName(group); }
    const char* getTargetNameInGroup(int group, int item) const;
    const char* getTargetIdInGroup(int group, int item) const;
    int getTargetIndexInGroup(int group, int item) const { return targetGroups.getItemPosition(group, item); }

    // 0 (the empty entry) when no entry has that id.
    int getSourceIndexById(const char* id) const;
    int getTargetIndexById(const char* id) const;
    // Removes and deletes the first target with that id; the empty target is never removed.
    void removeTarget(const char* id);
    void sortPadTargetGroups();
    void sortTargetGroups();

    // --- State (interface thread) ---
    void saveState(CSettingsGroupStore* group);
    void loadState(CSettingsGroupStore* group);

private:
    void recordTargetUndo(int row, IModTarget* oldTarget, IModTarget* newTarget);
    void writeEffectiveAmount(int row);
    void silenceTarget(IModTarget* target);
    // Puts fresh (or null) in place of the current matrix under the lock; the old one is
    // silenced there and released after the lock is left.
    void swapMatrix(CCompiledMatrix* fresh);
    void appendRow(IModSource* source, IModTarget* target);
    void trimRow(int row);

    std::atomic<CCompiledMatrix*> currentMatrix{nullptr};
    // Fixed storage for the row limit, so the audio thread never reads a moved row array.
    std::array<ModSlot, kMaxSlots> slots;
    std::atomic<int> slotCount{0};
    std::vector<IModTarget*> targets;
    std::vector<IModSource*> sources;
    // The matrix's own random source: its draws depend on nothing outside the pad.
    CRandomValueSource randomSource;
    std::array<std::atomic<float>, kMaxSlots> slotModulation;
    CModGroupList sourceGroups;
    CModGroupList targetGroups;
    std::array<Nubra::ParameterProperty, kNumAmountProperties> amountProperties;
    int32_t padIndex;
    bool inNotification = false;
    std::atomic<bool> bypassed{false};
    std::atomic<bool> bypassChanged{false};
    bool loading = false;
    bool shutDown = false;
    std::vector<CMMSlotTarget*> ownedSlotTargets;
    LockHandle lock;
    bool undoArmed = false;
    IModUndoRecorder* undoEditor;
    // Slots whose amount the audio thread refreshed, one bit each, for notifySlotAmountChanges.
    std::atomic<uint32_t> pendingAmountNotifications{0};
};
