// SPDX-License-Identifier: GPL-3.0-or-later
// The chain's construction, block processing, forwarding to its effects and slot queries.
#include "engine/effects/fx_manager.h"

#include "engine/effects/insert_fx_mod_target.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr float kSilenceLimit = CInsertFX::kSilenceLimit;

// The negated test makes NaN count as silent, since every comparison with it is false; a sample
// exactly at the limit is silent too.
bool isSilentSample(float l, float r) {
    return !(l > kSilenceLimit || l < -kSilenceLimit || r > kSilenceLimit || r < -kSilenceLimit);
}

void copyFrames(float* destination, const float* source, int32_t frames) {
    // Callers may pass the same buffer as source and destination; memmove also copes with buffers
    // that partly overlap.
    if (destination != source) {
        std::memmove(destination, source, sizeof(float) * static_cast<size_t>(frames));
    }
}

} // namespace

CFXManager::CFXManager(int32_t padIndex, CModHandler* modHandler, CTranceGate* tranceGate, LockHandle* lock)
    : padIndex(padIndex), modHandler(modHandler), lock(lock), padGateStage(tranceGate), gateStage(&padGateStage),
      effectFactory(CFXTypeTableFactory::instance()) {
    // Without a lock from the caller the chain makes its own; a non-null ownLock then tells the
    // destructor that it has one to delete.
    if (this->lock == nullptr) {
        Core::createCriticalSection(&ownLock);
        this->lock = &ownLock;
    }
    // Sized now so that process never has to grow them.
    workA.allocate(blockSize);
    workB.allocate(blockSize);
    // Needs effectFactory, which the initialiser list has already set to the built-in factory.
    buildEffectTypeList();
    setSlotEffect(0, kEqualizerId, nullptr);
}

CFXManager::~CFXManager() {
    removeAllEffects();
    {
        // The inner braces release the guard before the lock itself may be deleted below.
        Core::CScopedLock guard(lock);
        for (SlotRecord& slot : slots) {
            slot.effect = nullptr;
            slot.id = 0;
            slot.name = kEmptySlotName;
        }
    }
    if (equalizerEditor != nullptr) {
        equalizerEditor->release();
        equalizerEditor = nullptr;
    }
    // Only a lock made by the constructor is deleted; one that was passed in stays with its owner.
    if (ownLock != nullptr) {
        Core::deleteCriticalSection(&ownLock);
    }
}

void CFXManager::setEditorFactory(IFXEditorFactory* factory) {
    editorFactory = factory;
    equalizer.setEditorFactory(factory);
    // The large editor is taken once and kept with its own reference until the destructor; a later
    // factory does not replace it.
    if (equalizerEditor == nullptr && equalizer.getLargeEditor() != nullptr) {
        equalizerEditor = equalizer.getLargeEditor();
        equalizerEditor->addRef();
    }
}

void CFXManager::setEffectFactory(IFXEffectFactory* factory) {
    // Null brings back the built-in factory. The type list is rebuilt because its availability
    // flags come from the factory's canCreate.
    effectFactory = factory != nullptr ? factory : CFXTypeTableFactory::instance();
    buildEffectTypeList();
}

// Refills the one member list and returns a reference to it, so entries a caller looked at earlier
// are replaced by the next build.
const std::vector<FXTypeListEntry>& CFXManager::buildEffectTypeList() {
    refreshEffectTypeAvailability();
    effectTypeList.clear();
    const FXTypeRow* rows = effectTypeRows();
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        // "Delete FX" is always on offer; any other type only when it can be made now.
        const bool available = rows[row].id == kDeleteEffectId || effectFactory->canCreate(rows[row].id);
        effectTypeList.push_back({rows[row].name, available, rows[row].id});
    }
    return effectTypeList;
}

void CFXManager::setSampleRate(float rate) {
    // The audio thread reads the rate and the tail length per block.
    Core::CScopedLock guard(lock);
    sampleRate = rate;
    // The equaliser is a member and gets the rate even when it sits in no slot; the loop below
    // skips it so that it is not set twice.
    equalizer.setSampleRate(rate);
    // Two seconds of samples, 88200 at 44100: how long the effects keep running after the input
    // falls silent.
    tailLength = static_cast<int32_t>(2.0f * rate);
    idleLength = tailLength;
    for (SlotRecord& slot : slots) {
        if (slot.effect != nullptr && slot.effect != &equalizer) {
            slot.effect->setSampleRate(rate);
        }
    }
}

void CFXManager::setBlockSize(int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // process takes no lock itself, so reallocating the work buses here is kept apart from it only
    // if its caller holds this same lock.
    Core::CScopedLock guard(lock);
    blockSize = frames;
    equalizer.setBlockSize(frames);
    for (SlotRecord& slot : slots) {
        if (slot.effect != nullptr && slot.effect != &equalizer) {
            slot.effect->setBlockSize(frames);
        }
    }
    workA.allocate(frames);
    workB.allocate(frames);
}

// Position 0 is ahead of the first slot and i + 1 is behind slot i. process asks at each position
// in turn, and the gate acts where the stored position matches.
void CFXManager::runGate(AudioStereoBus& bus, int32_t position, int32_t frames) {
    if (gateOn.load(std::memory_order_relaxed) && tranceGatePosition.load(std::memory_order_relaxed) == position) {
        gateStage->processGate(bus, frames);
    }
}

// audio thread
void CFXManager::process(const AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport,
                         int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // A private copy, because its sample and beat positions move on with each sub-block while the
    // caller's transport stays as it was.
    FXTransport copy = transport;
    // A tempo of 0 counts as 1 beat per minute. At 120 and 44100 a beat lasts 22050 samples, so
    // each sample adds 1/22050 beat.
    const double tempo = copy.tempo == 0.0f ? 1.0 : static_cast<double>(copy.tempo);
    const double beatsPerSample = 1.0 / (60.0 / tempo * static_cast<double>(sampleRate));
    // Blocks longer than the work buses run in pieces, so nothing here ever allocates.
    const int32_t capacity = std::min(workA.capacityFrames, workB.capacityFrames);
    // A capacity of 0 must leave here: the loop below would get sub-blocks of 0 frames and never
    // end.
    if (capacity <= 0 || input.left == nullptr || input.right == nullptr) {
        // Nothing to run: the output still gets its frames, silent.
        if (output.left != nullptr && output.right != nullptr && output.left != input.left) {
            std::memset(output.left, 0, sizeof(float) * static_cast<size_t>(frames));
            std::memset(output.right, 0, sizeof(float) * static_cast<size_t>(frames));
        }
        return;
    }
    // Only holds back the retrigger calls; bypassed effects are still processed, having been told
    // their state through setBypass.
    const bool everythingBypassed = allBypassed.load(std::memory_order_relaxed);
    // A chain of nothing but a transparent equaliser has nothing to ring out: it rests from the
    // first silent sub-block instead of after the tail length.
    const bool transparent = isTransparent();
    // With a limit of 1 the input counts as active only while silentCount is 0, that is, in
    // sub-blocks holding a loud sample. An empty chain is transparent as well.
    idleLength = transparent ? 1 : tailLength;
    // The short path has no gate positions, so it is taken only while the gate is off.
    CInsertFX* lone = gateOn.load(std::memory_order_relaxed) ? nullptr : loneEqualizer();
    int32_t done = 0;
    while (done < frames) {
        int32_t m = std::min(frames - done, capacity);
        // Cuts the sub-block so that the retrigger falls on its exact sample. With 100 to go in a
        // block of 256, the first piece has 100 frames; the next pass finds 0, fires, and handles
        // the other 156. A countdown longer than the block carries over into the next call.
        if (retriggerCountdown > 0) {
            m = std::min(m, retriggerCountdown);
            retriggerCountdown -= m;
        } else if (retriggerCountdown == 0) {
            // Set even when everything is bypassed; resetAllEffects clears it.
            retriggerFlag.store(1, std::memory_order_relaxed);
            if (!everythingBypassed) {
                for (SlotRecord& slot : slots) {
                    if (slot.effect != nullptr && !slot.bypassed.load(std::memory_order_relaxed)) {
                        slot.effect->retrigger();
                    }
                }
            }
            // Fired once; it stays unarmed until the next schedule.
            retriggerCountdown = -1;
        }

        const float* inLeft = input.left + done;
        const float* inRight = input.right + done;
        bool inputLoud = false;
        for (int32_t i = 0; i < m; ++i) {
            if (!isSilentSample(inLeft[i], inRight[i])) {
                inputLoud = true;
                break;
            }
        }
        if (inputLoud) {
            silentCount = 0;
        } else {
            // Stops at the largest value, since an overflow to a negative count would make a long
            // silence look like active input.
            silentCount = silentCount > INT32_MAX - m ? INT32_MAX : silentCount + m;
        }
        // The count already includes this sub-block, so the one that reaches idleLength is the
        // first to be treated as idle.
        const bool inputActive = silentCount < idleLength;

        if (CInsertFX* effect = lone) {
            // The equaliser alone, without the gate: it runs in place on the output, which
            // gives its samples without the work buses' copies.
            AudioStereoBus out;
            out.attach(output.left + done, output.right + done, m);
            copyFrames(out.left, inLeft, m);
            copyFrames(out.right, inRight, m);
            // The equaliser is the chain's own member: no reference to hold while it runs.
            const bool ran = inputActive || (!transparent && effect->hasTail());
            if (ran) {
                // Its silence count takes this sub-block's finding instead of counting again.
                equalizer.processInPlace(out, m, inputLoud);
            }
            // Each sub-block overwrites this, so after the call needsProcessing sees the finding
            // of the last one.
            processed.store(ran, std::memory_order_relaxed);
            copy.samplePosition += m;
            copy.beatPosition += m * beatsPerSample;
            done += m;
            continue;
        }

        // a holds the signal so far and b is the cleared target: each effect reads a and writes b,
        // then the two swap roles. Working on copies leaves the input untouched while the effects
        // run.
        AudioStereoBus* a = &workA;
        AudioStereoBus* b = &workB;
        copyFrames(a->left, inLeft, m);
        copyFrames(a->right, inRight, m);
        b->clear(m);
        bool ran = false;

        runGate(*a, 0, m);
        for (int32_t i = 0; i < kNumSlots; ++i) {
            CInsertFX* effect = slots[i].effect;
            if (effect != nullptr) {
                // The reference keeps the effect alive until its process call is over, even if its
                // slot lets go of it meanwhile.
                effect->addRef();
                // An idle effect is skipped without a swap, so the signal in a moves on unchanged.
                // Effects with a tail run past the idle limit, unless the chain is transparent.
                if (inputActive || (!transparent && effect->hasTail())) {
                    effect->process(*a, *b, copy, m);
                    std::swap(a, b);
                    b->clear(m);
                    ran = true;
                }
                effect->release();
            }
            // Asked for empty slots too, because the gate's place is counted in slots, not in
            // loaded effects.
            runGate(*a, i + 1, m);
        }

        copyFrames(output.left + done, a->left, m);
        copyFrames(output.right + done, a->right, m);
        processed.store(ran, std::memory_order_relaxed);

        copy.samplePosition += m;
        copy.beatPosition += m * beatsPerSample;
        done += m;
    }
}

// True while the last sub-block ran something or the silence is still shorter than the limit
// process set last.
bool CFXManager::needsProcessing() const {
    return processed.load(std::memory_order_relaxed) || silentCount < idleLength;
}

// Returns the equaliser only if it fills exactly one slot and the others are empty; an empty
// chain, another effect or a second entry gives null, and process takes the work-bus path.
CInsertFX* CFXManager::loneEqualizer() {
    CInsertFX* found = nullptr;
    for (const SlotRecord& slot : slots) {
        if (slot.effect == nullptr) {
            continue;
        }
        if (slot.effect != &equalizer || found != nullptr) {
            return nullptr;
        }
        found = slot.effect;
    }
    return found;
}

// True for an empty chain, or when the only effect loaded is the equaliser and it reports itself
// transparent.
bool CFXManager::isTransparent() const {
    for (const SlotRecord& slot : slots) {
        if (slot.effect != nullptr && (slot.effect != &equalizer || !equalizer.isTransparent())) {
            return false;
        }
    }
    return true;
}

void CFXManager::scheduleRetrigger(int32_t sampleOffset) {
    // A negative offset becomes 0, which fires at the start of the next block; -1 is reserved for
    // the unarmed state. A new schedule replaces a pending one.
    retriggerCountdown = std::max(sampleOffset, 0);
}

void CFXManager::resetAllEffects() {
    // Clears the flag of a retrigger that has fired; a countdown still running is left alone.
    retriggerFlag.store(0, std::memory_order_relaxed);
    for (SlotRecord& slot : slots) {
        if (slot.effect != nullptr) {
            slot.effect->reset();
        }
    }
}

// Reaches bypassed effects as well, unlike processMidiEvent, which skips them.
void CFXManager::notifyNote(int32_t noteOn, int32_t note, float velocity, int32_t sampleOffset) {
    for (SlotRecord& slot : slots) {
        if (slot.effect != nullptr) {
            slot.effect->noteEvent(noteOn, note, velocity, sampleOffset);
        }
    }
}

void CFXManager::processMidiEvent(const MidiEventRecord& event) {
    if (allBypassed.load(std::memory_order_relaxed)) {
        return;
    }
    for (SlotRecord& slot : slots) {
        if (slot.effect != nullptr && !slot.bypassed.load(std::memory_order_relaxed)) {
            slot.effect->midiEvent(event);
        }
    }
}

bool CFXManager::hasEffect(int32_t slot) const {
    return isSlot(slot) && slots[slot].effect != nullptr;
}

bool CFXManager::isEqualizerSlot(int32_t slot) const {
    // Goes by the stored id, where hasEffect goes by the effect pointer.
    return isSlot(slot) && slots[slot].id == kEqualizerId;
}

const char* CFXManager::getSlotName(int32_t slot) const {
    return isSlot(slot) ? slots[slot].name : nullptr;
}

float CFXManager::getSlotMix(int32_t slot) const {
    return isSlot(slot) ? slots[slot].displayValue : 0.0f;
}

CInsertFX* CFXManager::getSlotEffect(int32_t slot) const {
    return isSlot(slot) ? slots[slot].effect : nullptr;
}

int32_t CFXManager::getSlotEffectId(int32_t slot) const {
    return isSlot(slot) ? slots[slot].id : 0;
}

Nubra::ParameterProperty* CFXManager::findEffectParameter(int32_t slot, const char* idText) const {
    CInsertFX* effect = getSlotEffect(slot);
    if (effect == nullptr || idText == nullptr) {
        return nullptr;
    }
    // A linear search with string compares that returns the first match, or null when no parameter
    // has the id.
    for (int32_t i = 0; i < effect->getNumParameters(); ++i) {
        Nubra::ParameterProperty* property = effect->getParameter(i);
        if (property != nullptr && std::strcmp(property->getId(), idText) == 0) {
            return property;
        }
    }
    return nullptr;
}

void CFXManager::setSlotBypass(int32_t slot, bool bypass) {
    if (!hasEffect(slot)) {
        return;
    }
    // The slot keeps its own flag beside the effect's, so setAllBypassed can later work out the
    // effect's state from it.
    slots[slot].bypassed.store(bypass, std::memory_order_relaxed);
    slots[slot].effect->setBypass(bypass);
}

bool CFXManager::isSlotBypassed(int32_t slot) const {
    const bool all = allBypassed.load(std::memory_order_relaxed);
    if (!hasEffect(slot)) {
        // An empty slot has no state of its own and reports the chain-wide one.
        return all;
    }
    return slots[slot].effect->isBypassed() || all;
}

void CFXManager::setAllBypassed(bool bypass) {
    allBypassed.store(bypass, std::memory_order_relaxed);
    for (SlotRecord& slot : slots) {
        if (slot.effect != nullptr) {
            // The slot flags are read, not changed, so lifting the chain-wide bypass brings back
            // each slot's own choice: a slot bypassed before stays bypassed while the others run
            // again.
            slot.effect->setBypass(slot.bypassed.load(std::memory_order_relaxed) || bypass);
        }
    }
}
