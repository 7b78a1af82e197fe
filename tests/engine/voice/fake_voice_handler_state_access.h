// SPDX-License-Identifier: GPL-3.0-or-later
// A voice handler as its state sees it, in plain members: layers, gate, sibling mode, lock depth
// and a log of the engine steps, failing the test when a step runs on the wrong side of the lock.
#pragma once

#include "content/samples/sample.h"
#include "engine/modulation/trance_gate.h"
#include "engine/voice/voice_handler_state_access.h"
#include "framework/settings/settings_group_store.h"
#include "tests/engine/voice/fake_pad_parameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Steps that depend on the lock go through locked() or unlocked(), which check lockDepth and
// append the name to log, so a test can verify both the side of the lock and the order of calls.
// The other methods only read or store public members, which a test sets up beforehand and
// inspects afterwards.
class FakeVoiceHandlerStateAccess : public IVoiceHandlerStateAccess {
public:
    // Gives back the references held by the layers. initSaw and frozenRender are left alone, since
    // they belong to the test.
    ~FakeVoiceHandlerStateAccess() {
        for (ISample*& s : layers)
            release(s);
    }

    void lockAudio() override {
        // The hook runs when the depth goes from 0 to 1, with the lock already counted as held, so
        // a test can change something at that very moment. A nested lock inside the hook sees a
        // depth of 1 and does not start it again, and clearing it afterwards makes it run once.
        if (lockDepth++ == 0 && onFirstLock) {
            onFirstLock();
            onFirstLock = nullptr;
        }
    }
    // Locks may nest: after two locks and one unlock the depth is 1 and steps still count as
    // locked.
    void unlockAudio() override { --lockDepth; }
    IPadParameterValues& padParameters() override { return parameters; }
    int32_t getOwnerExpId() override { return ownerExpId; }
    void setOwnerExpId(int32_t value) override { ownerExpId = value; }
    void notifyOwner(const char* text) override { notices.emplace_back(text); }
    void notifyPresetChange(int32_t code) override { presetNotices.push_back(code); }
    bool saveSamplesInProject() override { return saveSamples; }

    void resetVoices() override { locked("resetVoices"); }
    // Returns the previous flag, so a caller can put it back when done.
    bool setLoading(bool on) override { return std::exchange(loading, on); }
    void beginParameterLoad() override {
        locked("beginParameterLoad");
        // applyLayerSample expects this flag, so layers have to be set between begin and end or
        // with setLoading(true) in force.
        loading = true;
    }
    void endParameterLoad() override {
        locked("endParameterLoad");
        loading = false;
    }
    void resetMatrixSources() override { locked("resetMatrixSources"); }
    int32_t getVoiceLimit() override { return voiceLimit; }
    void setVoiceLimit(int32_t limit) override { voiceLimit = limit; }

    // One number stands for the whole chain, and another for the matrix. Finding it again after a
    // save and a load shows that the right group was passed on.
    void saveEffectChain(CSettingsGroupStore& group) override { group.setInt("CHAIN_MARK", chainMark); }
    void saveMatrix(CSettingsGroupStore& group) override { group.setInt("MATRIX_MARK", matrixMark); }
    // The chain and the matrix build their new objects with no lock held; they lock only to swap.
    void clearMatrixAndChain() override {
        unlocked("clearMatrixAndChain");
        // Zeroed so that a mark found later must come from a load that followed the clearing.
        chainMark = matrixMark = 0;
    }
    void loadEffectChain(CSettingsGroupStore& group) override {
        unlocked("loadEffectChain");
        chainMark = group.getInt("CHAIN_MARK");
    }
    void loadMatrix(CSettingsGroupStore* group) override {
        unlocked("loadMatrix");
        // A null group is allowed and leaves -1, which tells a load without data from a matrix
        // that was only cleared.
        matrixMark = group ? group->getInt("MATRIX_MARK") : -1;
    }

    CTranceGate& tranceGate() override { return gate; }
    float getTranceGateShuffle() override { return shuffle; }
    bool isTranceGateLocked() override { return gateLocked; }
    void loadDefaultTranceGatePreset(bool reset) override {
        unlocked("loadDefaultTranceGatePreset");
        // The gate itself is not changed; only the flag of each call is kept, in order.
        defaultGateLoads.push_back(reset);
    }
    void requestTranceGateResync() override { ++resyncRequests; }

    const ISample* getLayerSample(int layer) override { return layers[layer]; }
    const std::string& getStoredPath(int layer) override { return storedPaths[layer]; }
    bool isLayerMissing(int layer) override { return missing[layer]; }
    void setLayerRecord(int layer, const std::string& path, bool isMissing) override {
        storedPaths[layer] = path;
        missing[layer] = isMissing;
    }
    void reportMissingSample(int layer, const std::string& path, const std::string& reason) override {
        missingReports.push_back(std::to_string(layer) + ":" + path);
        missingReasons.push_back(reason);
    }
    void applyLayerSample(int layer, ISample* sample) override {
        locked("applyLayerSample");
        EXPECT_TRUE(loading) << "layer " << layer << "'s settings would be reset";
        // The new reference is taken before the old one is dropped, so passing the sample the
        // layer already holds cannot destroy it in between. The sample must not be null.
        sample->addRef();
        release(layers[layer]);
        layers[layer] = sample;
    }
    void releaseLayerSample(int layer) override {
        locked("releaseLayerSample");
        // The slot becomes null as well, so releasing an empty layer does nothing.
        release(layers[layer]);
    }
    ISample* createInitSaw() override {
        unlocked("createInitSaw");
        // Leaving initSaw null lets a test play the case where no sample could be made.
        if (initSaw == nullptr)
            return nullptr;
        // The returned sample carries a reference of its own, which the caller must release; the
        // test keeps its own.
        initSaw->addRef();
        return initSaw;
    }
    void leaveTambraModeForInitSaw() override { tambraMode = false; }

    bool isTambraMode() override { return tambraMode; }
    bool isTambraFrozen() override { return frozen; }
    void getTambraData(std::vector<uint8_t>& data) override { data = tambraData; }
    void prepareTambraInstance() override { unlocked("prepareTambraInstance"); }
    // The switch takes the lock itself where it must (it also changes the matrix's targets).
    void setTambraMode(bool on) override {
        unlocked("setTambraMode");
        tambraMode = on;
    }
    void setTambraData(const void* data, int32_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Copies the bytes, so the caller's buffer need not outlive the call.
        tambraData.assign(bytes, bytes + size);
    }
    void setTambraFrozenFlag(bool on) override { frozen = on; }
    ISample* renderTambraFreeze() override {
        unlocked("renderTambraFreeze");
        if (frozenRender == nullptr)
            return nullptr;
        // As with the init saw, the caller receives an extra reference and has to release it.
        frozenRender->addRef();
        return frozenRender;
    }

    // Holds the steps checked by locked() and unlocked() only, in call order; calls such as
    // setVoiceLimit leave no trace here.
    std::vector<std::string> log;
    int lockDepth = 0;
    std::function<void()> onFirstLock;
    FakePadParameters parameters;
    int32_t ownerExpId = 0;
    std::vector<std::string> notices;
    std::vector<std::string> missingReports; // "layer:path"
    std::vector<std::string> missingReasons; // the reason of each report
    std::vector<int32_t> presetNotices;
    bool saveSamples = false;
    bool loading = false;
    int32_t voiceLimit = 16;
    int32_t chainMark = 0, matrixMark = 0;
    CTranceGate gate;
    float shuffle = 0.0f;
    bool gateLocked = false;
    std::vector<bool> defaultGateLoads;
    int resyncRequests = 0;
    // Each non-null entry owns one reference. Layer numbers are used as indexes unchecked, so only
    // 0 and 1 are valid.
    ISample* layers[2] = {nullptr, nullptr};
    std::string storedPaths[2];
    bool missing[2] = {false, false};
    ISample* initSaw = nullptr;      // not owned
    ISample* frozenRender = nullptr; // not owned
    bool tambraMode = false, frozen = false;
    std::vector<uint8_t> tambraData;

private:
    // Takes the pointer by reference so that the slot itself is cleared; a null slot is accepted.
    static void release(ISample*& s) {
        if (s != nullptr)
            s->release();
        s = nullptr;
    }
    void locked(const char* step) {
        // EXPECT lets the run go on, so a step on the wrong side of the lock is still logged and
        // the order can be checked as well.
        EXPECT_GT(lockDepth, 0) << step << " without the audio lock";
        log.emplace_back(step);
    }
    void unlocked(const char* step) {
        // Requires a depth of exactly 0, so a lock held by an outer caller is caught too.
        EXPECT_EQ(lockDepth, 0) << step << " under the audio lock";
        log.emplace_back(step);
    }
};
