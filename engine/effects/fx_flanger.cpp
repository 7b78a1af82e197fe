// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_flanger.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using namespace Nubra;

// Added to both delay line writes, so a feedback loop dying away settles at a tiny constant
// instead of sinking into denormal floats, which are slow to compute on many processors.
constexpr float kDenormalGuard = 1e-19f;
// Added to the Time parameter to give the centre of the sweep: the range of 0.01 to 50 ms becomes
// 10.01 to 60 ms, and the default of 2.5 becomes 12.5 ms.
constexpr double kBaseTimeOffsetMs = 10.0;
constexpr float kTwoPi = 6.28318530717958647692f;

// clang-format off
constexpr FXParameterRow kFlangerRows[] = {
    {"#FX#kPad%iFX%iFlangerTime", "FX%i Flanger Time", "kPad%iFX%iFlgr Time", 0.01f, 50.0f, 2.5f, 2.5f, true, 10.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iFlangerFeedback", "FX%i Flanger Feedback", "kPad%iFX%iFlgr Fbk", -0.95f, 0.95f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iFlangerLFOSpeed!", "FX%i Flanger LFO Speed", "kPad%iFX%iLFO Speed", 0.0001f, 10.0f, 0.2f, 0.2f, true, 10.0f, kUnitHertz},
    {"#FX#kPad%iFX%iFlangerLFODepth!", "FX%i Flanger LFO Depth", "kPad%iFX%iLFO Depth", 0.0f, 0.96f, 0.96f, 0.96f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iFlangerSpread!", "FX%i Flanger Stereo Sprd", "kPad%iFX%iStereoSprd", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iFlangerMIX!", "FX%i Flanger Mix", "kPad%iFX%iFlgr MIX", 0.0f, 1.0f, 0.5f, 0.5f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iFlangerPhaseFB", "FX%i Flanger PhaseFeedback", "kPad%iFX%iPhase FB", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iFlangerPhaseOutput", "FX%i Flanger Phase Output", "kPad%iFX%iPhase Outp", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iFlangerGain", "FX%i Flanger Phase Output", "kPad%iFX%iOutput", 0.0f, 2.0f, 1.0f, 1.0f, false, 0.0f, kUnitDecibelGain},
    {"#FX#kPad%iFX%iFlangerSync", "FX%i Flanger Sync", "kPad%iFX%iSync", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iFlangerPhase", "FX%i Flanger Phase", "kPad%iFX%iPhase", -180.0f, 180.0f, 0.0f, 0.0f, true, 0.0f, kUnitPosition},
    {"#FX#kPad%iFX%iFlangerLFOSpeedSnc", "FX%i Flanger LFO Speed Synced", "kPad%iFX%iLFO SpdScd", 0.0f, 29.0f, 4.0f, 4.0f, true, 1.0f, kUnitInteger},
};

// Old id, new id (both printed with pad number and slot); the first match wins.
constexpr const char* kRenamedIds[][2] = {
    {"#FX#kPad%iFX%iFlangerTime", "#FX#kPad%iFX%iFlangerTime"},
    {"#FX#kPad%iFX%iFlangerFeedback", "#FX#kPad%iFX%iFlangerFeedback"},
    {"#FX#kPad%iFX%iFlangerSpread", "#FX#kPad%iFX%iFlangerMIX!"},
    {"#FX#kPad%iFX%iFlangerMIX", "#FX#kPad%iFX%iFlangerLFOSpeed!"},
    {"#FX#kPad%iFX%iFlangerLFOSpeed", "#FX#kPad%iFX%iFlangerLFODepth!"},
    {"#FX#kPad%iFX%iFlangerLFODepth", "#FX#kPad%iFX%iFlangerSpread!"},
    {"#FX#kPad%iFX%iFlangerPhaseFB", "#FX#kPad%iFX%iFlangerPhaseFB"},
    {"#FX#kPad%iFX%iFlangerPhaseOutput", "#FX#kPad%iFX%iFlangerPhaseOutput"},
    {"#FX#kPad%iFX%iFlangerGain", "#FX#kPad%iFX%iFlangerGain"},
    {"#FX#kPad%iFX%iFlangerSync", "#FX#kPad%iFX%iFlangerSync"},
    {"#FX#kPad%iFX%iFlangerPhase", "#FX#kPad%iFX%iFlangerPhase"},
    {"#FX#kPad%iFX%iFlangerLFOSpeedSnc", "#FX#kPad%iFX%iFlangerLFOSpeedSnc"},
};
// clang-format on
static_assert(std::size(kFlangerRows) == CFXFlanger::kNumParameters);

// The phase switches are on for any value but 0; their texts and buttons read them so.
constexpr ValueForm::Reading kPhaseSwitchReading = ValueForm::Reading::kSwitchNonZero;

// Built at the first call and kept for the rest of the run, so the reference handed to the base
// class stays valid and all flangers share one table.
const std::vector<ParameterTableEntry>& flangerTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kFlangerRows);
    return table;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The format must hold exactly two %i, pad number first and slot second. A longer result is cut at
// kMaxResultLength characters, the same limit convert puts on its own result.
std::string printId(const char* format, int32_t pad, int32_t slot) {
    char text[CFXFlanger::CFlangerFXPPIDConverter::kMaxResultLength + 1];
    std::snprintf(text, sizeof(text), format, pad, slot);
    return text;
}
#pragma GCC diagnostic pop

// Keeps a swept delay inside the range the delay line declares; the centre, the left and the right
// delay each pass through here.
float clampDelay(float d) {
    return std::clamp(d, DSP::DELAY::cwaveguide::kShortestDelay, DSP::DELAY::cwaveguide::kLongestDelay);
}

} // namespace

// Rebuilds the id for this pad and slot, then looks it up among the old names. With pad index 0
// and slot 2, "#FX#kPad%iFX%iFlangerMIX" becomes "#FX#kPad1FX2FlangerMIX" and then
// "#FX#kPad1FX2FlangerLFOSpeed!". Null counts as empty, text that does not start with '#' comes
// back unchanged, and an id without a second "FX" gives an empty string.
std::string CFXFlanger::CFlangerFXPPIDConverter::convert(const char* storedIdText) {
    std::string working = storedIdText != nullptr ? storedIdText : "";
    if (working.empty() || working[0] != '#') {
        return working;
    }
    // Ids may be stored with their placeholders unprinted; a digit in their place lets the scan
    // below skip them like a printed number.
    for (std::size_t at = working.find("%i"); at != std::string::npos; at = working.find("%i")) {
        working.replace(at, 2, "0");
    }
    // The search starts behind the "FX" of the leading "#FX#", so it finds the one in front of the
    // slot number.
    const std::size_t fx = working.find("FX", 3);
    if (fx == std::string::npos) {
        return {};
    }
    // Steps over a slot number of any length, leaving rest at the start of the parameter's own
    // name.
    std::size_t rest = fx + 2;
    while (rest < working.size() && working[rest] >= '0' && working[rest] <= '9') {
        ++rest;
    }
    // The pad index counts from 0 but is printed from 1; the slot is printed as it is.
    std::string result = "#FX#kPad" + std::to_string(padIndex + 1) + "FX" + std::to_string(slotIndex);
    result.append(working, rest, std::string::npos);
    // Whole ids are compared, so the trailing '!' tells the layouts apart: "FlangerLFOSpeed" is
    // renamed to the depth, while "FlangerLFOSpeed!" and "FlangerLFOSpeedSnc" keep their names.
    // Dropping a '!' from the table would send current chunks to the wrong parameters.
    for (const auto& renamed : kRenamedIds) {
        if (result == printId(renamed[0], padIndex + 1, slotIndex)) {
            result = printId(renamed[1], padIndex + 1, slotIndex);
            break;
        }
    }
    if (result.size() > kMaxResultLength) {
        result.resize(kMaxResultLength);
    }
    return result;
}

// The base class gets the row numbers of the parameters it shares with other synced effects, so
// they must follow any change in the order of the Parameter enum.
CFXFlanger::CFXFlanger()
    : CFXSyncedLfoEffect(
          flangerTable(),
          {.speed = kSpeed, .spread = kSpread, .sync = kSync, .phase = kPhase, .speedSynced = kSpeedSynced}) {
    lfo.setWaveform(CModulationOscillator::kSine);
    buildParameters();
    getParameter(kPhaseFeedback)->setValueReading(kPhaseSwitchReading);
    getParameter(kPhaseOutput)->setValueReading(kPhaseSwitchReading);
    if (Nubra::ParameterProperty* p = getParameter(kPhase)) {
        p->setValueToText(&formatDegrees);
    }
    setPadAndSlot(0, 0);
    attachSyncDivisionText();
}

// Goes through lfoControl instead of touching the oscillator, which process alone restarts and
// ticks; the request takes effect at the next block.
void CFXFlanger::restartFreeLfos() {
    lfoControl.requestRestart();
    lfoControl.setPhaseOffset(0.0);
}

// The LFO rate is sent again after the new sample rate. The delay needs no such step, since
// process works it out from the sample rate in each block.
void CFXFlanger::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    lfoControl.setSampleRate(rate);
    lfoControl.setRate(currentRate());
}

// Only raises a flag, as the audio thread may be inside the delay lines; process takes the flag
// and does the clearing.
void CFXFlanger::reset() {
    clearPending.store(true, std::memory_order_release);
}

// All parameters go to their defaults before the chunk is read, so one that an older chunk lacks
// does not keep its previous value, and null or empty data gives the default flanger. The final
// reset keeps the old sound from ringing on in the new state. The converter takes the slot first,
// then the pad.
void CFXFlanger::setState(const void* data, int32_t size) {
    resetSyncAndPhase();
    properties.suspendNotifications();
    properties.resetAllToDefault();
    CFlangerFXPPIDConverter converter(slotIndex, padIndex);
    if (data != nullptr && size > 0) {
        properties.readChunkWithConverter(data, size, &converter);
    }
    properties.resumeNotifications();
    reset();
}

// The rate parameters are offered to the base class first; the rest end up in atomics that process
// loads once per block, so an edit is heard from the next block on.
void CFXFlanger::applyParameter(int32_t index, float v) {
    if (applyRateParameter(index, v)) {
        return;
    }
    switch (index) {
    case kTime:
        baseTimeMs.store(double(v) + kBaseTimeOffsetMs, std::memory_order_relaxed);
        break;
    case kFeedback:
        feedback.store(v, std::memory_order_relaxed);
        break;
    case kDepth:
        depth.store(v, std::memory_order_relaxed);
        break;
    // The phase offset is sent again with each spread change, and a spread under 0.01, where both
    // channels sweep almost alike, also asks for an LFO restart.
    case kSpread: {
        spread.store(v, std::memory_order_relaxed);
        spreadAngle.store(kTwoPi * 0.5f * v, std::memory_order_relaxed);
        if (v < 0.01f) {
            lfoControl.requestRestart();
        }
        float angle = phase.load(std::memory_order_relaxed);
        if (angle < 0.0f) {
            angle += kTwoPi;
        }
        lfoControl.setPhaseOffset(angle / kTwoPi);
        break;
    }
    case kMix:
        mix.store(v, std::memory_order_relaxed);
        break;
    case kPhaseFeedback:
        phaseFeedback.store(ValueForm::isOn(kPhaseSwitchReading, v), std::memory_order_relaxed);
        break;
    case kPhaseOutput:
        phaseOutput.store(ValueForm::isOn(kPhaseSwitchReading, v), std::memory_order_relaxed);
        break;
    case kGain:
        gain.store(v, std::memory_order_relaxed);
        break;
    // Degrees become radians, and then a fraction of a turn from 0 to 1. Within one degree of 0
    // the LFO is also restarted.
    case kPhase: {
        float radians = v * kTwoPi / 360.0f;
        phase.store(radians, std::memory_order_relaxed);
        if (v > -1.0f && v < 1.0f) {
            lfoControl.requestRestart();
        }
        // Negative angles move up one turn: -90 degrees becomes 270, an offset of 0.75. Both -180
        // and 180 give 0.5.
        if (radians < 0.0f) {
            radians += kTwoPi;
        }
        lfoControl.setPhaseOffset(radians / kTwoPi);
        break;
    }
    default:
        break;
    }
}

// The tempo is followed first, so a rate it sets through setLfoRates reaches the oscillator in
// this same block. Clears and LFO changes are taken before the bypass test and so do not wait for
// the effect to be switched on again.
void CFXFlanger::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) {
    followTempo(transport);
    if (clearPending.exchange(false, std::memory_order_acquire)) {
        lfo.restart();
        left.clear();
        right.clear();
    }
    lfoControl.apply(lfo);
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    const float wetMix = mix.load(std::memory_order_relaxed);
    // Dry and wet cross over with both at full level in the middle: a mix of 0.25 gives dry 1 and
    // wet 0.5, 0.5 gives 1 and 1, and 0.75 gives 0.5 and 1.
    const float g = std::clamp(2.0f * (1.0f - wetMix), 0.0f, 1.0f);
    const float h0 = std::clamp(2.0f * wetMix, 0.0f, 1.0f);
    const float h = phaseOutput.load(std::memory_order_relaxed) ? -h0 : h0;
    const float fb = feedback.load(std::memory_order_relaxed);
    const float fbRight = phaseFeedback.load(std::memory_order_relaxed) ? -fb : fb;
    const float sweep = depth.load(std::memory_order_relaxed);
    const float s = spread.load(std::memory_order_relaxed);
    const float out = gain.load(std::memory_order_relaxed);
    // The centre delay in samples: 12.5 ms at 44.1 kHz is 551.25.
    const float w =
        clampDelay(static_cast<float>(getSampleRate() * 0.001 * baseTimeMs.load(std::memory_order_relaxed)));
    int32_t silent = silentCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < frames; ++i) {
        const float xl = input.left[i];
        const float xr = input.right[i];
        const float o = static_cast<float>(lfo.tick()) * sweep;
        // The sweep is relative to the centre: at the full depth of 0.96, a centre of 551.25
        // samples moves between about 22 and 1080.
        const float dl = clampDelay(w + w * o);
        // Read before write, because the value written holds this output times the feedback. The
        // feedback range of -0.95 to 0.95 keeps the loop gain below one.
        const float yl = left.read(dl);
        left.write(xl + fb * yl + kDenormalGuard);
        output.left[i] = out * (g * xl + h * yl);
        // At spread 0 the right delay equals the left, at 1 it is the mirror around the centre,
        // and at 0.5 the two sweeps cancel and it stands still at w.
        const float dr = clampDelay(s * (w - w * o) + (1.0f - s) * dl);
        const float yr = right.read(dr);
        right.write(xr + fbRight * yr + kDenormalGuard);
        output.right[i] = out * (g * xr + h * yr);
        // Silence is judged on what the lines give out, not on the input, so a sound still
        // travelling through them restarts the count when it emerges. The count stops at INT32_MAX
        // instead of overflowing.
        if (std::fabs(yl) > kSilenceLimit || std::fabs(yr) > kSilenceLimit) {
            silent = 0;
        } else if (silent < INT32_MAX) {
            ++silent;
        }
    }
    silentCount.store(silent, std::memory_order_relaxed);
}
