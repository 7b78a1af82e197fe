// SPDX-License-Identifier: GPL-3.0-or-later
// A pad LFO as a matrix source, in its scaling form (channel 0) or its offset form (channel 1),
// with sample-exact retrigger and tempo-synced rates. The voice handler makes four and owns them,
// and forwards the LFO pad parameters to both sources of each LFO.
#pragma once

#include "dsp/modulation/modulation_oscillator.h"
#include "engine/modulation/mod_interfaces.h"

#include <cstdint>

// The frequency in Hz of synced rate index 1..25 ("16/1" .. "1/16D") at tempo BPM; any other
// index gives 1 Hz.
double lfoSyncRate(unsigned index, double tempo);
// The index 0..25 of a synced-rate name, compared without regard to case; -1 when unknown.
int32_t findLFOSyncRateIndex(const char* name);
// The name of an index: empty for 0 (free running), "index error" outside 0..25.
const char* getLFOSyncRateName(int32_t index);

// audio thread: advance and reset; the setters run from parameter changes under the audio lock.
class CModSourceLFO final : public IModSource {
public:
    static constexpr int32_t kInitialSyncIndex = 3;
    static constexpr float kInitialFreeRate = 1.0f;

    // id and name must outlive the source. Without an oscillator the source makes and owns one.
    CModSourceLFO(const char* id, const char* name, int channel, CModulationOscillator* oscillator = nullptr);
    ~CModSourceLFO() override;
    CModSourceLFO(const CModSourceLFO&) = delete;
    CModSourceLFO& operator=(const CModSourceLFO&) = delete;

    float advance(int numSamples) override;
    float getValue() override { return value; }
    void reset() override { value = 0.0f; }
    const char* getId() override { return id; }
    const char* getName() override { return name; }
    int getChannel() override { return channel; }

    // The oscillator restarts before the (samples + 1)-th sample from now; -1 cancels.
    void scheduleRetrigger(int32_t samples) { retriggerCountdown = samples; }
    // No block running: the value, a pending retrigger and the oscillator go back to where a
    // new source starts; the settings stay.
    void restartFromStart();
    void setFreeRate(float hz);
    void setSyncRateIndex(int32_t index);
    void setShape(float shape);
    void setPhase(float phase);
    void setSync(bool on);
    void setSampleRate(float hz);
    void setTempo(float bpm);
    // -1..1: 1 maps the oscillator to [0, 1], -1 to [-1, 0].
    void setOffset(float offset);

    CModulationOscillator& getOscillator() { return *oscillator; }

private:
    float value = 0.0f;
    const char* id;
    const char* name;
    int32_t syncRateIndex = kInitialSyncIndex;
    float freeRate = kInitialFreeRate;
    float shape = 0.0f;
    bool sync = false;
    float tempo = 120.0f;
    float additiveOffset = 0.0f;
    float offsetScale = 1.0f;
    CModulationOscillator* oscillator;
    int32_t retriggerCountdown = -1;
    int channel;
    bool ownsOscillator;
};
