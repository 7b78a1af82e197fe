// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_phaser.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Nubra;

// Parameter edits and audio processing meet in atomics: applyParameter converts a value and marks
// the settings dirty, and applyPending moves them into both channels at the start of the next
// block. Clears, LFO restarts and gain jumps travel as requests in the same way. process then runs
// the channel pair sample by sample, blends wet with dry, applies the gliding gain and counts
// quiet wet samples in silentCount, which reset also writes.
constexpr float kDenormalGuard = 1e-19f;
constexpr float kGainGlide = 0.005f;
constexpr float kPi = 3.14159265358979323846f;

// clang-format off
constexpr FXParameterRow kPhaserRows[] = {
    {"#FX#kPad%iFX%iPhaserSpeed", "FX%i Phaser Time", "kPad%iFX%iPhaserTime", 0.01f, 10.0f, 0.2f, 0.2f, true, 10.0f, kUnitHertz},
    {"#FX#kPad%iFX%iPhaserDepth", "FX%i Phaser Depth", "kPad%iFX%iPhaserDepth", 0.0f, 1.0f, 3.0f, 2.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iPhaserStages", "FX%i Phaser Stages", "kPad%iFX%iPhaserMStg", 1.0f, 12.0f, 4.0f, 4.0f, true, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iPhaserSpread", "FX%i Phaser Spread", "kPad%iFX%iPhaserSprd", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iPhaserFeedback", "FX%i Phaser Feedback", "kPad%iFX%iPhaserFB", -1.0f, 1.0f, 0.25f, 0.25f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iPhaserMix", "FX%i Phaser Mix", "kPad%iFX%iPhaserMIX", 0.0f, 1.0f, 0.5f, 0.5f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iPhaserMin", "FX%i Phaser Low", "kPad%iFX%iPhaserLow", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iPhaserMax", "FX%i Phaser High", "kPad%iFX%iPhaserHigh", 0.0f, 1.0f, 0.9f, 0.9f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iPhaserGain", "FX%i Phaser Gain", "kPad%iFX%iPhaserGn", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, kUnitDecibelGain},
    {"#FX#kPad%iFX%iPhaserOffset", "FX%i Phaser Offset", "kPad%iFX%iPhaserOfst", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iPhaserSync", "FX%i Phaser Sync", "kPad%iFX%iPhaserSync", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iPhaserPhase", "FX%i Phaser Phase", "kPad%iFX%iPhaserPhase", -180.0f, 180.0f, 0.0f, 0.0f, true, 0.0f, kUnitPosition},
    {"#FX#kPad%iFX%iPhaserSpeedSnc", "FX%i Phaser Time Synced", "kPad%iFX%iPhaserTimeS", 0.0f, 29.0f, 4.0f, 4.0f, true, 1.0f, kUnitInteger},
};
// clang-format on
static_assert(std::size(kPhaserRows) == CFXPhaser::kNumParameters);

// The stage count is played with its fraction dropped; its text and knob read it so.
constexpr ValueForm::Reading kStagesReading = ValueForm::Reading::kTruncated;

// Built on the first call and then shared by every phaser instance.
const std::vector<ParameterTableEntry>& phaserTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kPhaserRows);
    return table;
}

} // namespace

CFXPhaser::CFXPhaser()
    : CFXSyncedLfoEffect(
          phaserTable(),
          {.speed = kSpeed, .spread = kSpread, .sync = kSync, .phase = kPhase, .speedSynced = kSpeedSynced}) {
    buildParameters();
    getParameter(kStages)->setValueReading(kStagesReading);
    setPadAndSlot(0, 0);
    attachSyncDivisionText();
}

void CFXPhaser::setLfoRates(double hz) {
    lfoControl[0].setRate(hz);
    lfoControl[1].setRate(hz);
}

void CFXPhaser::restartFreeLfos() {
    requestClear();
    for (CPendingLfo& control : lfoControl) {
        control.setPhaseOffset(0.0);
        control.requestRestart();
    }
}

// Turns the angles into fractions of a cycle, adding a full turn to negative ones. A phase of -90
// degrees with spread 0.25 gives -pi/2 and -pi/4, stored as offsets 0.75 and 0.875.
void CFXPhaser::setPhaseOffsets() {
    const float twoPi = 2.0f * kPi;
    const float first = phase.load(std::memory_order_relaxed);
    float angles[2] = {first, first + spreadAngle.load(std::memory_order_relaxed)};
    for (int32_t c = 0; c < 2; ++c) {
        if (angles[c] < 0.0f) {
            angles[c] += twoPi;
        }
        lfoControl[c].setPhaseOffset(angles[c] / twoPi);
        // An angle of exactly zero also restarts that LFO; with phase and spread both at 0, both
        // channels restart together.
        if (angles[c] == 0.0f) {
            lfoControl[c].requestRestart();
        }
    }
}

// Only raises a flag, so other threads never touch the channel state; applyPending does the
// clearing on the audio thread.
void CFXPhaser::requestClear() {
    clearPending.store(true, std::memory_order_release);
}

void CFXPhaser::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    for (CPendingLfo& control : lfoControl) {
        control.setSampleRate(rate);
    }
    updateLfoRates();
    requestClear();
    tailLength.store(kTailSamples, std::memory_order_relaxed);
}

void CFXPhaser::reset() {
    requestClear();
    // Makes the next block start at the target gain instead of gliding to it.
    gainJump.store(true, std::memory_order_release);
    // The silent count jumps to the tail length, as if that many quiet samples had already passed.
    silentCount.store(tailLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void CFXPhaser::setState(const void* data, int32_t size) {
    // Must come before the load; afterwards it would act on the values just loaded.
    resetSyncAndPhase();
    CInsertFX::setState(data, size);
}

void CFXPhaser::applyParameter(int32_t index, float v) {
    // Rate parameters are taken by the base class first; the switch sees only what it declines.
    if (applyRateParameter(index, v)) {
        settingsDirty.store(true, std::memory_order_release);
        return;
    }
    switch (index) {
    case kDepth:
        depth.store(0.99f * v, std::memory_order_relaxed);
        break;
    case kStages:
        // Two sections per stage, with the fraction dropped first: 4.7 becomes 4 stages and 8
        // sections.
        sections.store(2 * ValueForm::index(kStagesReading, v), std::memory_order_relaxed);
        break;
    case kSpread:
        spreadAngle.store(kPi * v, std::memory_order_relaxed);
        if (v < 0.01f) {
            requestClear();
        }
        setPhaseOffsets();
        break;
    case kFeedback:
        // Scaled so that full feedback stays below unity in either direction, at most 0.98.
        feedback.store(0.98f * v, std::memory_order_relaxed);
        break;
    case kMix:
        mix.store(v, std::memory_order_relaxed);
        break;
    case kLow:
        low.store(v, std::memory_order_relaxed);
        break;
    case kHigh:
        high.store(v, std::memory_order_relaxed);
        break;
    case kGain:
        targetGain.store(v, std::memory_order_relaxed);
        break;
    case kOffset: {
        // An offset of 0.5 gives g 0.45, so 0.225 is added and the scale falls to 0.55; at -1 they
        // are -0.45 and 0.1. The scale never reaches zero within the parameter's range.
        const float g = 0.9f * v;
        offsetAdd.store(0.5f * g, std::memory_order_relaxed);
        offsetScale.store(1.0f - std::fabs(g), std::memory_order_relaxed);
        break;
    }
    case kPhase:
        getParameter(index)->setValueToText(&formatDegrees);
        phase.store(v * kPi / 180.0f, std::memory_order_relaxed);
        if (v > -1.0f && v < 1.0f) {
            requestClear();
        }
        setPhaseOffsets();
        break;
    default:
        // An unknown index changes nothing, so the dirty flag stays as it was.
        return;
    }
    settingsDirty.store(true, std::memory_order_release);
}

void CFXPhaser::applyPending() {
    // The flag is taken before the values are read. An edit that lands during the copy raises it
    // again, and the next block picks up the rest.
    if (settingsDirty.exchange(false, std::memory_order_acquire)) {
        for (CPhaserChannel& c : channels) {
            c.setFeedback(feedback.load(std::memory_order_relaxed));
            c.setDepth(depth.load(std::memory_order_relaxed));
            c.setSections(sections.load(std::memory_order_relaxed));
            c.setBounds(low.load(std::memory_order_relaxed), high.load(std::memory_order_relaxed));
            c.setOffset(offsetAdd.load(std::memory_order_relaxed), offsetScale.load(std::memory_order_relaxed));
        }
    }
    if (clearPending.exchange(false, std::memory_order_acquire)) {
        for (CPhaserChannel& c : channels) {
            c.clear();
        }
    }
    for (int32_t c = 0; c < 2; ++c) {
        lfoControl[c].apply(channels[c].lfo());
    }
    if (gainJump.exchange(false, std::memory_order_acquire)) {
        gain = targetGain.load(std::memory_order_relaxed);
    }
}

void CFXPhaser::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) {
    followTempo(transport);
    // Runs before the bypass test, so a bypassed phaser still takes edits, clears and LFO changes.
    applyPending();
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    const float wetMix = mix.load(std::memory_order_relaxed);
    const float target = targetGain.load(std::memory_order_relaxed);
    int32_t silent = silentCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < frames; ++i) {
        // Closes 0.5 percent of the remaining distance per sample, about half of a step in 138
        // samples. The tiny constant keeps a gain falling toward zero out of the denormal range.
        gain = gain + kDenormalGuard + (target - gain) * kGainGlide;
        // Both inputs are read before either output is written, so input and output may share
        // buffers.
        const float xl = input.left[i];
        const float xr = input.right[i];
        float wl = 0.0f;
        float wr = 0.0f;
        CPhaserChannel::processPair(channels[0], channels[1], xl, xr, &wl, &wr);
        // A mix of 0 leaves the dry sample and 1 the wet one; the gain scales the blend, so it
        // affects the dry signal too.
        output.left[i] = (xl + (wl - xl) * wetMix) * gain;
        output.right[i] = (xr + (wr - xr) * wetMix) * gain;
        // Tests the wet signal before mix and gain, so a ringing phaser counts as sounding even
        // when turned down. The counter stops at INT32_MAX instead of overflowing.
        if (std::fabs(wl) > kSilenceLimit || std::fabs(wr) > kSilenceLimit) {
            silent = 0;
        } else if (silent < INT32_MAX) {
            ++silent;
        }
    }
    silentCount.store(silent, std::memory_order_relaxed);
}
