// SPDX-License-Identifier: GPL-3.0-or-later
// What the reverb inserts around the 44.1 kHz reverb core share: the core and its tail, the
// settings an edit leaves for the audio thread, the deferred reset, and the block loop that
// runs a block in pieces no longer than the buses were sized for. Each reverb supplies how a
// piece reaches the core and back.
#pragma once

#include "dsp/reverb/fx_reverb_core.h"
#include "engine/effects/table_insert_fx.h"

#include <atomic>

class CFXReverbFrame : public CTableInsertFX {
public:
    explicit CFXReverbFrame(const std::vector<ParameterTableEntry>& table);

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) final;
    bool hasTail() override { return core.silentCount() < core.tailThreshold(); }
    void clearTail() override { core.setSilentCount(core.tailThreshold()); }

    // Any thread: the signal state is cleared before the next block.
    void reset() override { resetPending.store(true, std::memory_order_release); }

    const CFXReverbCore& getCore() const { return core; }

protected:
    // audio thread: before anything else in a block (a tempo change, say).
    virtual void beginBlock(const FXTransport&) {}
    // audio thread: hands the settings to the core when an edit changed them.
    virtual void applyPending() = 0;
    // audio thread: the signal state as a reset leaves it.
    virtual void clearSignal() = 0;
    // audio thread: frames is at most the block size.
    virtual void processChunk(AudioStereoBus& input, AudioStereoBus& output, int32_t offset, int32_t frames) = 0;

    // The mix control: full dry up to the middle, full wet from it.
    void storeMix(float v);
    // After an edit stored its setting.
    void markSettingsDirty() { settingsDirty.store(true, std::memory_order_release); }
    // True once for each run of edits.
    bool takeSettings() { return settingsDirty.exchange(false, std::memory_order_acquire); }
    // audio thread: the damping, colour and mix settings into the core.
    void sendToneAndMix();

    CFXReverbCore core{44100};
    std::atomic<float> dampSetting{0.0f};
    std::atomic<float> colorSetting{0.0f};
    std::atomic<float> dry{0.0f};
    std::atomic<float> wetLevel{1.0f};

private:
    std::atomic<bool> settingsDirty{true};
    std::atomic<bool> resetPending{false};
};
