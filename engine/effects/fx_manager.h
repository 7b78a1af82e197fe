// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's chain of eight insert-effect slots with its own equaliser: runs them in order on the
// audio thread with the trance gate at its position, splits blocks at the retrigger point and
// into work-buffer sized pieces, skips effects without a tail once the input has been silent
// long enough, and keeps the slots' state, editors and undo steps. Owned by the pad's voice
// handler; slot changes take the instrument's audio lock, which the audio thread holds per block.
#pragma once

#include "engine/effects/fx_editor_interfaces.h"
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_gate_stage.h"
#include "engine/effects/fx_parameter_holder.h"
#include "engine/effects/fx_preset_source.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/fx_undo_recorder.h"
#include "engine/effects/insert_fx.h"
#include "framework/core/locks.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_callback.h"

#include "framework/settings/settings_group_store.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CInsertFXModTarget;
class CModHandler;

class CFXManager : public Nubra::NubraCallback {
public:
    static constexpr int32_t kNumSlots = 8;
    static constexpr int32_t kEqualizerId = CFXEqualizer::kEffectId;
    static constexpr int32_t kNoSlot = -1;
    // Trance-gate positions: 0 before slot 0, k after slot k - 1.
    static constexpr int32_t kLastGatePosition = kNumSlots;
    static constexpr const char* kEmptySlotName = "---";
    static constexpr const char* kEqualizerSlotName = "Equalizer";
    static constexpr const char* kUnnamedPreset = "unnamed";

    // tranceGate: the pad's gate (null: none). lock: the instrument's audio lock (null: the chain
    // makes one of its own). The modulation handler must outlive removeAllEffects.
    CFXManager(int32_t padIndex, CModHandler* modHandler, CTranceGate* tranceGate, LockHandle* lock);
    virtual ~CFXManager();
    CFXManager(const CFXManager&) = delete;
    CFXManager& operator=(const CFXManager&) = delete;

    // Empties every slot and lets the equaliser's modulation targets go; the voice handler
    // calls it when it shuts the pad down.
    virtual void removeAllEffects();

    // --- audio thread, inside the audio lock ---
    // Renders frames through the chain into output; input and output may be the same bus. Every
    // frame of output is written (silence when there is no input), so callers need not clear it.
    void process(const AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames);
    // An effect ran in the last sub-block, or the input has not been silent for the tail length
    // (one sub-block for a transparent chain).
    bool needsProcessing() const;
    // audio thread: every effect in the slots is the equaliser and it is transparent.
    bool isTransparent() const;
    // Arms the retrigger point at that offset of the coming block.
    void scheduleRetrigger(int32_t sampleOffset);
    void notifyNote(int32_t noteOn, int32_t note, float velocity, int32_t sampleOffset);
    void processMidiEvent(const MidiEventRecord& event);
    // Set by the voice handler before each process call: whether the gate is applied.
    void setGateOn(bool on) { gateOn.store(on, std::memory_order_relaxed); }
    // Runs another stage at the trance-gate position instead of the pad's gate (user-interface
    // thread, outside processing); null goes back to the pad's gate.
    void setGateStage(IFXGateStage* stage) { gateStage = stage != nullptr ? stage : &padGateStage; }
    // Clears the retrigger flag and resets every slot's effect.
    void resetAllEffects();

    // --- set-up (interface thread) ---
    void setSampleRate(float rate);
    void setBlockSize(int32_t frames);
    void setHostCallback(Nubra::NubraCallback* callback) { hostCallback = callback; }
    void setCustomisationOverlay(IFXCustomisationOverlay* overlay) { customisationOverlay = overlay; }
    // Told of every parameter of an effect taken out of a slot, before the effect can go, and of
    // every parameter renamed by a swap, a move or the equaliser taking another slot; null: nothing
    // outside the chain holds them.
    void setParameterHolder(IFXParameterHolder* holder) { parameterHolder = holder; }
    // The instrument's editor, which receives undo steps; null: none are recorded.
    void setEditor(IFXUndoRecorder* editor) { undoEditor = editor; }
    // The editor layer; the equaliser makes its editors the first time one is given.
    void setEditorFactory(IFXEditorFactory* factory);
    void setPresetSource(IFXPresetSource* source) { presetSource = source; }
    // Null restores the effect-type table's own factory.
    void setEffectFactory(IFXEffectFactory* factory);
    // Sets the chain's modulation handler and registers the equaliser's parameters with it once.
    void registerEqualizerTargets(CModHandler* handler);

    // --- slots (interface thread) ---
    const std::vector<FXTypeListEntry>& buildEffectTypeList();
    const std::vector<FXTypeListEntry>& getEffectTypeList() const { return effectTypeList; }
    // The factory: puts the effect of that id into the slot (0 empties it). False for a slot
    // outside 0..7 or an id that cannot be created; the slot is then empty (or keeps the
    // equaliser).
    bool setSlotEffect(int32_t slot, int32_t effectId, IFXEditorContainer* container);
    bool hasEffect(int32_t slot) const;
    bool isEqualizerSlot(int32_t slot) const;
    // Null outside 0..7.
    const char* getSlotName(int32_t slot) const;
    float getSlotMix(int32_t slot) const;
    CInsertFX* getSlotEffect(int32_t slot) const;
    int32_t getSlotEffectId(int32_t slot) const;
    Nubra::ParameterProperty* findEffectParameter(int32_t slot, const char* idText) const;
    CFXEqualizer* getEqualizer() { return &equalizer; }

    // Slot edits; arguments outside the slots are ignored. to may be -1 (to the front).
    void swapSlots(int32_t a, int32_t b);
    void moveSlot(int32_t from, int32_t to);
    void setSlotBypass(int32_t slot, bool bypass);
    bool isSlotBypassed(int32_t slot) const;
    void setAllBypassed(bool bypass);
    bool isAllBypassed() const { return allBypassed.load(std::memory_order_relaxed); }
    void setTranceGatePosition(int32_t position) { tranceGatePosition.store(position, std::memory_order_relaxed); }
    int32_t getTranceGatePosition() const { return tranceGatePosition.load(std::memory_order_relaxed); }
    // Empties every slot but the equaliser's and resets the equaliser's parameters; with the
    // record-undo flag set, the whole change is one undo step of the chain.
    void resetChain();

    // --- editors (interface thread) ---
    void openEditor(int32_t slot, IFXEditorContainer* container);
    // -1 closes every editor but the equaliser's and keeps the open-editor slot for reopening.
    void closeEditor(int32_t slot);
    void reopenCurrentEditor(IFXEditorContainer* container);
    // The first slot whose editor is open, -1 when none.
    int32_t getOpenEditorSlot() const;
    // The slot the chain state stores as the open editor (-1 to 7).
    int32_t getCurrentEditorSlot() const { return openEditorSlot; }
    // Names the slot whose editor reopenCurrentEditor shows next (-1 none), without showing it:
    // the effect page shows it in its own editor area.
    void setCurrentEditorSlot(int32_t slot) { openEditorSlot = isSlot(slot) ? slot : kNoSlot; }
    // Whether an effect page of the open window gave the chain its editor area (openEditor,
    // reopenCurrentEditor, setSlotEffect).
    bool hasShownEditors() const { return editorContainer != nullptr; }
    // The window that gave the editor area closed: the chain keeps nothing of it.
    void forgetEditorContainer() { editorContainer = nullptr; }
    void refreshEqualizerDisplay();

    // --- what a load on another thread leaves to the interface thread ---
    // A load on any thread but the interface thread never makes, shows, hides or destroys a view:
    // an effect it takes out of the chain that owns views (an editor, or parameters the
    // customisation overlay may show) is kept here, and the new effects make their editors when
    // the effect page first asks for them. Interface thread (the editor's idle, whether a window
    // is open or not): closes and releases the kept effects. The chain's end releases them too.
    void releaseRetiredEffects();
    // Interface thread: true once after a load on another thread replaced the chain's effects;
    // the effect page then shows the stored open editor again, and the equaliser's editor its
    // preset name.
    bool takeReplacedEditors();

    // --- state and undo (interface thread) ---
    void saveState(CSettingsGroupStore* group);
    void loadState(CSettingsGroupStore* group);
    // Rebuilds one slot from the group "FX_SLOT_<slot>" inside group.
    void restoreSlot(int32_t slot, CSettingsGroupStore* group);
    // One-shot: the next assignment, load, swap or move records an undo step.
    void setRecordUndo(bool on) { recordUndo = on; }
    bool isRecordUndoSet() const { return recordUndo; }

    int32_t getPadIndex() const { return padIndex; }
    float getSampleRate() const { return sampleRate; }
    int32_t getBlockSize() const { return blockSize; }
    int32_t getRetriggerFlag() const { return retriggerFlag.load(std::memory_order_relaxed); }

private:
    struct SlotRecord {
        std::atomic<bool> bypassed{false};
        float displayValue = 0.5f;
        const char* name = kEmptySlotName;
        CInsertFX* effect = nullptr;
        int32_t id = 0;
        bool editorOpen = false;
        // The modulation targets the chain registered for this slot's effect.
        std::vector<CInsertFXModTarget*> targets;
        // The stored group of an effect type that cannot be made here (not built, or a sibling
        // effect that is not installed): the slot passes audio through and the group is written
        // back as it was read.
        std::unique_ptr<CSettingsGroupStore> kept;
    };

    static bool isSlot(int32_t slot) { return slot >= 0 && slot < kNumSlots; }
    // audio thread: the equaliser when it is the chain's only effect, else null.
    CInsertFX* loneEqualizer();
    static void exchangeRecords(SlotRecord& a, SlotRecord& b);
    void removeSlotEffect(int32_t slot);
    // Out of the chain: closed and released now on the interface thread, elsewhere released
    // now only when it owns no view, else kept for releaseRetiredEffects.
    void releaseRemovedEffect(CInsertFX* effect);
    void recordAssignUndo(int32_t slot, int32_t effectId);
    // A new effect of that id set up for the slot, not yet in the chain (the equaliser member for
    // its id); null when the id makes nothing here.
    CInsertFX* createEffect(int32_t slot, int32_t effectId);
    // Puts an effect from createEffect into the empty slot under the lock, then registers its
    // modulation targets.
    void installEffect(int32_t slot, int32_t effectId, CInsertFX* effect, IFXEditorContainer* container, bool bypass);
    // Keeps a copy of a stored slot group that names a type this program cannot make.
    void keepSlotGroup(int32_t slot, CSettingsGroupStore* slotGroup);
    // Whether the slot has anything to store: an effect or a kept group.
    bool storesSlot(int32_t slot) const { return slots[slot].effect != nullptr || slots[slot].kept != nullptr; }
    void retireTarget(CInsertFXModTarget* target);
    void registerEffectTargets(int32_t slot);
    int32_t firstOpenEditorSlot() const;
    void renameSlots(int32_t first, int32_t last);
    // The effect in the slot takes the slot's parameter IDs and names; what holds its parameters
    // outside the chain follows the new IDs.
    void renameSlot(int32_t slot);
    void applySlotGroup(int32_t slot, CSettingsGroupStore* slotGroup);
    void writeSlotGroup(int32_t slot, CSettingsGroupStore* slotGroup);
    // Serialises the chain (or one slot) into a fresh store; the bytes go into out.
    void snapshotChain(std::vector<uint8_t>& out);
    void snapshotSlot(int32_t slot, std::vector<uint8_t>& out);
    void runGate(AudioStereoBus& bus, int32_t position, int32_t frames);

    AudioStereoBus workA;
    AudioStereoBus workB;
    SlotRecord slots[kNumSlots];
    float sampleRate = CInsertFX::kDefaultSampleRate;
    int32_t blockSize = CInsertFX::kDefaultBlockSize;
    CFXEqualizer equalizer;
    IFXEqEditorView* equalizerEditor = nullptr;
    int32_t openEditorSlot = kNoSlot;
    int32_t retriggerCountdown = -1;
    int32_t padIndex;
    IFXCustomisationOverlay* customisationOverlay = nullptr;
    IFXParameterHolder* parameterHolder = nullptr;
    CModHandler* modHandler;
    std::atomic<bool> processed{false};
    int32_t tailLength = 0;
    // Silent samples after which effects without a tail rest: the tail length, or one sub-block
    // for a transparent chain (audio thread).
    int32_t idleLength = 0;
    int32_t silentCount = 0;
    std::vector<FXTypeListEntry> effectTypeList;
    Nubra::NubraCallback* hostCallback = nullptr;
    bool destroying = false;
    std::vector<CInsertFXModTarget*> equalizerTargets;
    LockHandle* lock;
    LockHandle ownLock = nullptr;
    std::atomic<bool> allBypassed{false};
    IFXEditorContainer* editorContainer = nullptr;
    IFXUndoRecorder* undoEditor = nullptr;
    bool recordUndo = false;
    std::atomic<int32_t> tranceGatePosition{0};
    CTranceGateStage padGateStage;
    IFXGateStage* gateStage;
    std::atomic<bool> gateOn{false};
    std::atomic<int32_t> retriggerFlag{0};
    IFXEffectFactory* effectFactory;
    IFXEditorFactory* editorFactory = nullptr;
    IFXPresetSource* presetSource = nullptr;
    // Effects taken out by loads on other threads, for the interface thread to release.
    std::mutex retiredLock;
    std::vector<CInsertFX*> retired;
    std::atomic<bool> replacedElsewhere{false};
};
