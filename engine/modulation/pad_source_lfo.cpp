// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_source_lfo.h"

#include "engine/parameters/pad_value_readings.h"
#include "engine/parameters/tempo_sync_names.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>

namespace {

// The single-precision value of 2/3, which the triplet rates have always divided by.
constexpr double kTriplet = 0.6666666865348816;
// A dotted length lasts half as long again, so dividing by 1.5 slows the rate, while dividing by
// kTriplet speeds it up.
constexpr double kDotted = 1.5;

// Hz = (beats per second / divisor) / form, index 1..25.
struct SyncRate {
    // Beats per cycle before the form is applied: 4.0 is one cycle in four beats, 0.25 is four
    // cycles in one beat.
    double divisor;
    double form;
};
// The row order is the index order: 1..11 straight, 12..18 triplet, 19..25 dotted. Row 0 has a
// zero divisor and must not reach the division.
constexpr SyncRate kSyncRates[kTempoSyncNameCount] = {
    {0.0, 1.0}, // free running
    {64.0, 1.0},      {32.0, 1.0},     {16.0, 1.0},     {12.0, 1.0},     {8.0, 1.0},      {4.0, 1.0},
    {2.0, 1.0},       {1.0, 1.0},      {0.5, 1.0},      {0.25, 1.0},     {0.125, 1.0}, //
    {16.0, kTriplet}, {8.0, kTriplet}, {4.0, kTriplet}, {2.0, kTriplet}, {1.0, kTriplet}, {0.5, kTriplet},
    {0.25, kTriplet}, //
    {16.0, kDotted},  {8.0, kDotted},  {4.0, kDotted},  {2.0, kDotted},  {1.0, kDotted},  {0.5, kDotted},
    {0.25, kDotted},
};

constexpr double kUnsyncedRate = 1.0;

} // namespace

// At 120 BPM there are 2 beats per second, so index 8 gives 2 Hz, its triplet at index 16 about 3
// Hz and its dotted form at index 23 about 1.33 Hz.
double lfoSyncRate(unsigned index, double tempo) {
    if (index < 1 || index >= static_cast<unsigned>(kTempoSyncNameCount))
        return kUnsyncedRate;
    const double beatsPerSecond = tempo / 60.0;
    return beatsPerSecond / kSyncRates[index].divisor / kSyncRates[index].form;
}

int32_t findLFOSyncRateIndex(const char* name) {
    return parseLFOSyncRateName(name);
}

const char* getLFOSyncRateName(int32_t index) {
    return formatLFOSyncRateName(index);
}

// A shared oscillator is set up again here too: its sync function, sample rate, waveform and rate
// are overwritten. Whoever passed it in keeps ownership.
CModSourceLFO::CModSourceLFO(const char* id, const char* name, int channel, CModulationOscillator* shared)
    : id(id), name(name), oscillator(shared != nullptr ? shared : new CModulationOscillator()), channel(channel),
      ownsOscillator(shared == nullptr) {
    oscillator->setSyncFunction(&lfoSyncRate);
    oscillator->setSampleRate(44100.0);
    oscillator->setWaveform(0);
    oscillator->setRate(kInitialFreeRate);
}

CModSourceLFO::~CModSourceLFO() {
    if (ownsOscillator)
        delete oscillator;
}

// audio thread
float CModSourceLFO::advance(int numSamples) {
    // Only the last value is read: the ticks run in stretches up to a pending restart.
    int i = 0;
    while (i < numSamples) {
        // With 64 samples and a countdown of 20, the first pass ticks 20 samples and leaves 0,
        // then the second restarts the oscillator and ticks the other 44. A countdown that reaches
        // 0 exactly at the block's end restarts at the top of the next call.
        if (retriggerCountdown == 0)
            oscillator->restart();
        int run = numSamples - i;
        if (retriggerCountdown > 0)
            run = std::min(run, retriggerCountdown);
        // Negative means no restart pending; stopping at -1 keeps the count from wrapping.
        if (retriggerCountdown > 0)
            retriggerCountdown -= run;
        else if (retriggerCountdown == 0)
            retriggerCountdown = -1;
        value = static_cast<float>(oscillator->tickMany(run)) * offsetScale + additiveOffset;
        i += run;
    }
    return value;
}

void CModSourceLFO::setFreeRate(float hz) {
    oscillator->setRate(hz);
}

void CModSourceLFO::setSyncRateIndex(int32_t index) {
    // A negative index, such as the -1 of an unknown name, becomes 0 instead of wrapping to a huge
    // unsigned value.
    oscillator->setSyncDivision(index < 0 ? 0u : static_cast<unsigned>(index));
}

void CModSourceLFO::setShape(float value) {
    shape = value;
    oscillator->setWaveform(ValueForm::index(kLFOShapeReading, value));
}

void CModSourceLFO::restartFromStart() {
    value = 0.0f;
    retriggerCountdown = -1;
    oscillator->restartFromStart();
}

void CModSourceLFO::setPhase(float phase) {
    oscillator->setPhaseOffset(phase);
}

void CModSourceLFO::setSync(bool on) {
    sync = on;
    if (on) {
        setSyncRateIndex(syncRateIndex);
    } else {
        oscillator->setSyncDivision(0);
        oscillator->setRate(freeRate);
    }
}

void CModSourceLFO::setSampleRate(float hz) {
    oscillator->setSampleRate(hz);
}

void CModSourceLFO::setTempo(float bpm) {
    tempo = bpm;
    oscillator->setTempo(bpm);
}

// The scale shrinks by as much as the offset shifts, so a swing of -1..1 never leaves that range:
// an offset of 0.5 adds 0.25 and scales by 0.75, giving -0.5..1.
void CModSourceLFO::setOffset(float offset) {
    additiveOffset = offset * 0.5f;
    offsetScale = 1.0f - std::fabs(offset * 0.5f);
}
