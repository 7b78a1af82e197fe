// SPDX-License-Identifier: GPL-3.0-or-later
// What the voice-handler state reads and writes of one pad's voice handler, each operation one
// the handler already has (or forwards to its matrix, chain, gate or owner). CVoiceHandler
// provides it; the state tests use a recording double.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSettingsGroupStore;
class CTranceGate;
class IPadParameterValues;
class ISample;

class IVoiceHandlerStateAccess {
public:
    // The instrument's audio lock, recursive; every "under the lock" step runs between these.
    virtual void lockAudio() = 0;
    virtual void unlockAudio() = 0;

    virtual IPadParameterValues& padParameters() = 0;
    // The owner's "EXP_ID" for this pad (ISamplerCallback slots 2 and 3; 0 without an owner).
    virtual int32_t getOwnerExpId() = 0;
    virtual void setOwnerExpId(int32_t value) = 0;
    // ISamplerCallback slot 1 with index 0, and slot 4 with the pad index; nothing without an owner.
    virtual void notifyOwner(const char* text) = 0;
    virtual void notifyPresetChange(int32_t code) = 0;
    // The instrument's save-samples-in-project option.
    virtual bool saveSamplesInProject() = 0;

    // --- Engine (audio lock held) ---
    virtual void resetVoices() = 0;
    // Sets or clears the loading mark alone and returns what it was.
    virtual bool setLoading(bool on) = 0;
    // Matrix bypass on, the loading mark set, every voice prepared for a parameter load.
    virtual void beginParameterLoad() = 0;
    // The reverse, with the values of all pad parameters cached again and the bypass ended.
    virtual void endParameterLoad() = 0;
    virtual void resetMatrixSources() = 0;
    virtual int32_t getVoiceLimit() = 0;
    virtual void setVoiceLimit(int32_t limit) = 0;

    // --- Effect chain and matrix ---
    virtual void saveEffectChain(CSettingsGroupStore& group) = 0;
    virtual void saveMatrix(CSettingsGroupStore& group) = 0;
    // Called with no lock held: these build their new objects first and take the audio lock only
    // to swap them in. Empties the matrix to its empty slots and the chain to empty slots.
    virtual void clearMatrixAndChain() = 0;
    virtual void loadEffectChain(CSettingsGroupStore& group) = 0;
    // A null group leaves the empty slots.
    virtual void loadMatrix(CSettingsGroupStore* group) = 0;

    // --- Trance gate ---
    virtual CTranceGate& tranceGate() = 0;
    virtual float getTranceGateShuffle() = 0;
    // The pad's lock button: a state read leaves the gate as it is.
    virtual bool isTranceGateLocked() = 0;
    // The default preset file into the gate, or with reset a fresh pattern when it is missing.
    virtual void loadDefaultTranceGatePreset(bool reset) = 0;
    // The gate resynchronises at the next block (after an edit made without the lock).
    virtual void requestTranceGateResync() = 0;

    // --- Layers ---
    // The layer's sample in the first voice, or null.
    virtual const ISample* getLayerSample(int layer) = 0;
    virtual const std::string& getStoredPath(int layer) = 0;
    virtual bool isLayerMissing(int layer) = 0;
    virtual void setLayerRecord(int layer, const std::string& storedPath, bool missing) = 0;
    // Tells the owner that a stored sample file could not be loaded into the layer, so that the
    // editor can list it and offer to locate it; reason says why, when known, and stays with the
    // layer's mark.
    virtual void reportMissingSample(int layer, const std::string& path, const std::string& reason) = 0;
    // Puts the sample into every voice of the layer (the caller holds the audio lock and keeps its
    // own reference); the loading mark keeps the layer's marker, loop and scratch values.
    virtual void applyLayerSample(int layer, ISample* sample) = 0;
    virtual void releaseLayerSample(int layer) = 0;
    // The built-in "Init Saw", made ahead of the lock; null when the resources lack it.
    virtual ISample* createInitSaw() = 0;
    // Switches the sibling mode off, as loading the built-in sample does.
    virtual void leaveTambraModeForInitSaw() = 0;

    // --- Sibling instrument ---
    virtual bool isTambraMode() = 0;
    virtual bool isTambraFrozen() = 0;
    // The hosted instance's state chunk; empty without one.
    virtual void getTambraData(std::vector<uint8_t>& data) = 0;
    // Makes the pad's hosted instance ahead of the lock (loading the sibling library).
    virtual void prepareTambraInstance() = 0;
    // audio lock held: the switch, the hosted instance's state and the frozen flag.
    virtual void setTambraMode(bool on) = 0;
    virtual void setTambraData(const void* data, int32_t size) = 0;
    virtual void setTambraFrozenFlag(bool frozen) = 0;
    // The hosted instance's current render ("FROZEN TAMBRA"), or null. Runs without the lock.
    virtual ISample* renderTambraFreeze() = 0;

protected:
    ~IVoiceHandlerStateAccess() = default;
};
