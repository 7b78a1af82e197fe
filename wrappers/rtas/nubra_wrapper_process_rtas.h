// SPDX-License-Identifier: GPL-3.0-or-later
// The process the RTAS host makes for every instance: the format-independent process joined with
// the library's real-time base. It sets up the aux output stems, the MIDI input node and the
// transport, renders each block into the instance in slices, meters the main outputs, reports
// the latency, and applies control values (with the master bypass) to the instance.
//
// Library order: creation callback - EffectInit (stems, MIDI, transport, then the real-time
// set-up with the control definition) - render per block (audio thread), meter reads and control
// changes while the host runs - destruction.
#pragma once

#include "framework/nubra/midi_event.h"
#include "platform/rtas/rtas_process.h"
#include "wrappers/rtas/nubra_wrapper_process.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CNubraWrapperProcessRTAS final : public CNubraWrapperProcess, public CEffectProcessRTAS {
public:
    static constexpr int32_t kMaxMeteredChannels = 48;
    static constexpr float kMeterDecay = 0.7f;

    explicit CNubraWrapperProcessRTAS(int32_t descriptorIndex);
    ~CNubraWrapperProcessRTAS() override;

    int32_t EffectInit() override;
    int32_t readMeters(int32_t* values, int8_t* clips) override;
    int32_t reportLatency(int16_t* samples) override;
    int32_t reportLatencyLong(int32_t* samples) override;
    void updateControlInAlgorithm(int32_t control) override;
    void* getInstance() override { return m_instance; }
    void SetControlValue(int32_t control, int32_t value) override {
        CNubraWrapperProcess::SetControlValue(control, value);
    }

protected:
    // audio thread
    void render(float** inputs, float** outputs, int32_t frames) override;
    void librarySetControlValue(int32_t control, int32_t value) override {
        CEffectProcessRTAS::SetControlValue(control, value);
    }

private:
    std::vector<MidiEventRecord> m_pendingEvents;
    std::array<float, kMaxMeteredChannels> m_peaks{};
    std::array<float, kMaxMeteredChannels> m_held{};
    std::unique_ptr<CEffectMIDIRTASBufferedNode> m_ownedMidiNode;
    std::unique_ptr<CEffectTransport> m_ownedTransport;
};

// The creation callbacks of descriptor indices 0 to 9, as the effect types are given them.
CEffectProcess* createNubraWrapperProcessRTAS();
inline constexpr int32_t kNubraRtasCreatorCount = 10;
using RtasCreationCallback = CEffectProcess* (*)();
RtasCreationCallback nubraRtasCreationCallback(int32_t descriptorIndex);
