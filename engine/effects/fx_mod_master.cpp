// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_mod_master.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "engine/effects/fx_synced_value_text.h"
#include "engine/parameters/pad_parameter_formatters.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Nubra;

constexpr float kDenormalGuard = 1e-19f;
// Per-sample share for the pan fade: about 63% is done after some 9100 samples, roughly 0.2 s at
// 44.1 kHz.
constexpr float kPanGlide = 0.00011f;
constexpr float kTopFrequency = 16000.0f;
constexpr float kTopPanRate = 100.0f;
constexpr float kLowestRate = 0.01f;
// Lies just above kLowestRate, the rate that a frequency of zero yields, so applyTargets() can
// recognise a pan that should stand still. With the cubic curve this covers frequency settings up
// to about 0.01.
constexpr float kPanStoppedRate = 0.0101f;

// clang-format off
constexpr FXParameterRow kModMasterRows[] = {
    {"#FX#kPad%iFX%iRingModFreq", "FX%i RingMod Freq.", "kPad%iFX%iRingModFRQ", 0.0f, 1.0f, 0.1f, 0.1f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRingModStrth", "FX%i RingMod Strngth", "kPad%iFX%iRingModStr", 0.0f, 1.0f, 0.5f, 0.5f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRingModLFOStrth", "FX%i RingMod LFO->Rate", "kPad%iFX%iRingMLFORate", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRingLFOAmntStr", "FX%i RingMod LFO->Strgth", "kPad%iFX%iRingMLFOStr", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRingModMode", "FX%i RingMod Mode", "kPad%iFX%iRingModMode", 0.0f, 3.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iRingModLShape", "FX%i RingMod LFO Shape", "kPad%iFX%iRingLFOShp", 0.0f, 5.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iRingModLPhase", "FX%i RingMod LFO Phase", "kPad%iFX%iRingLFOPhs", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRingModLRate", "FX%i RingMod LFO Rate", "kPad%iFX%iRingLFORte", 0.0f, 100.0f, 3.0f, 3.0f, true, 50.0f, kUnitHertz},
    {"#FX#kPad%iFX%iRingModLSync", "FX%i RingMod LFO Sync", "kPad%iFX%iRingLFOSnc", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iRingModLRtgr", "FX%i RingMod LFO Rtgr", "kPad%iFX%iRingLFORtg", 0.0f, 2.0f, 0.0f, 0.0f, false, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iRingModMix", "FX%i RingMod Mix", "kPad%iFX%iRingModMix", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRingModLOffset", "FX%i Mod LFO Offset", "kPad%iFX%iLFOOfst", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kModMasterRows) == CFXModMaster::kNumParameters);

// Three runs of the same eight lengths: plain, T and D. The order is the step numbering that the
// rate knob selects, so moving an entry renames a step without changing its timing.
constexpr const char* kSyncStepNames[24] = {
    "4/1",  "3/1",  "2/1",  "1/1",   "1/2",  "1/4",  "1/8",  "1/16", "4/1T", "3/1T", "2/1T", "1/1T",
    "1/2T", "1/4T", "1/8T", "1/16T", "4/1D", "3/1D", "2/1D", "1/1D", "1/2D", "1/4D", "1/8D", "1/16D",
};

// Waveform of each LFO shape; "Ramp Up" is the falling ramp negated.
constexpr int kShapeWaveforms[6] = {CModulationOscillator::kSine,       CModulationOscillator::kTriangle,
                                    CModulationOscillator::kFallingSaw, CModulationOscillator::kFallingSaw,
                                    CModulationOscillator::kDoubleSine, CModulationOscillator::kFoldedSine};

// How the effect reads its mode and retrigger menus; their properties' texts and menus read them so.
constexpr ValueForm::Reading kModeReading = ValueForm::Reading::kTruncated;
constexpr ValueForm::Reading kRetriggerReading = ValueForm::Reading::kHalvesDown;

const std::vector<ParameterTableEntry>& modMasterTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kModMasterRows);
    return table;
}

// Range and skew repeat the kLfoRate row of the table and have to change with it. Both the
// displayed name and the division given to the LFO come from this function, which keeps the two in
// agreement.
int32_t rateStep(float rate) {
    return skewedStepIndex(rate, 0.0f, 100.0f, 50.0f, CFXModMaster::kSyncSteps);
}

} // namespace

// Steps count from 1, so step 14 reads entry 13, "1/4T". Step 0 and steps above 24 have no name
// and return null.
const char* CFXModMaster::syncStepName(int32_t step) {
    return step >= 1 && step <= 24 ? kSyncStepNames[step - 1] : nullptr;
}

// The user data is the sync switch's property, attached in the constructor; its state decides
// whether the rate is shown in Hz or as a step name.
void CFXModMaster::formatModLfoRate(const Nubra::ParameterProperty*, float value, char* text, int32_t size,
                                    bool appendUnit, void* userData) {
    formatSyncedValue(
        static_cast<const Nubra::ParameterProperty*>(userData), value, "Hz",
        [](float rate) { return syncStepName(rateStep(rate)); }, text, size, appendUnit);
}

CFXModMaster::CFXModMaster()
    : CTableInsertFX(modMasterTable(), EditDelivery::kAtOnce), ring(std::make_unique<DSP::FX::CFXRingMod>()),
      vibratoCore(std::make_unique<DSP::FX::CVibrato>()) {
    // Starting values for the cores; applyPending() and applyTargets() replace the ones that the
    // parameters control.
    ring->setSampleRate(44100.0f);
    ring->setParameter(DSP::FX::CFXRingMod::kFrequency, 2000.0f);
    ring->setParameter(DSP::FX::CFXRingMod::kAmount, 1.0f);
    panLfo.setWaveform(CModulationOscillator::kSine);
    lfo.setWaveform(CModulationOscillator::kSine);
    vibratoCore->setParameter(DSP::FX::CVibrato::kDepth, 1.0f);
    vibratoCore->reset();
    buildParameters();
    getParameter(kMode)->setValueReading(kModeReading);
    getParameter(kLfoRetrigger)->setValueReading(kRetriggerReading);
    if (Nubra::ParameterProperty* p = getParameter(kLfoShape)) {
        p->setValueToText(&formatModMasterShape);
    }
    if (Nubra::ParameterProperty* p = getParameter(kLfoRate)) {
        p->setValueToTextEx(&CFXModMaster::formatModLfoRate);
        // Needs buildParameters() to have run, since it hands over the sync property itself.
        p->setFormatUserData(getParameter(kLfoSync));
    }
    setPadAndSlot(0, 0);
    applyPending();
}

// Raises a flag instead of touching the oscillators: applyPending() compares the rate at the start
// of the next block and passes it on there.
void CFXModMaster::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    lfoDirty.store(true, std::memory_order_release);
}

void CFXModMaster::reset() {
    // The notes held so far are gone with the reset; the signal state is cleared by the next
    // block, which may already hold new notes.
    heldNotes = 0;
    // Drops a retrigger that was still waiting for its sample.
    retriggerCountdown = -1;
    resetPending.store(true, std::memory_order_release);
}

// Counts held notes and schedules the LFO restart. Mode 1 restarts on the first note of a held
// group, mode 2 on each note-on, mode 0 not at all. With two qualifying notes ahead of one block,
// the later call's offset replaces the earlier one.
void CFXModMaster::noteEvent(int32_t noteOn, int32_t, float, int32_t sampleOffset) {
    if (noteOn == 0) {
        // A note-off without a matching note-on, for instance after reset() cleared the count,
        // must not push it below zero, or the next first note would not be seen as the first.
        heldNotes = std::max(0, heldNotes - 1);
        return;
    }
    ++heldNotes;
    const int32_t retrigger = retriggerMode.load(std::memory_order_relaxed);
    if ((retrigger == 1 && heldNotes == 1) || retrigger == 2) {
        // A negative offset becomes 0, because -1 is the mark for no retrigger.
        retriggerCountdown = std::max(0, sampleOffset);
    }
}

// Stores values in atomics for process() to pick up and leaves the oscillators alone. Where a flag
// belongs to a value, the value is stored first and the flag raised with release, so the acquiring
// exchange in applyPending() also sees the value.
void CFXModMaster::applyParameter(int32_t index, float v) {
    switch (index) {
    case kFrequency:
        frequency.store(v, std::memory_order_relaxed);
        break;
    case kStrength:
        strength.store(v, std::memory_order_relaxed);
        break;
    case kLfoToRate:
        lfoToFrequency.store(v, std::memory_order_relaxed);
        break;
    case kLfoToStrength:
        lfoToStrength.store(v, std::memory_order_relaxed);
        break;
    case kMode:
        mode.store(std::clamp(ValueForm::index(kModeReading, v), 0, 3), std::memory_order_relaxed);
        vibratoRestartPending.store(true, std::memory_order_release);
        break;
    case kLfoShape:
        // The clamp also protects the lookup in kShapeWaveforms, which has six entries.
        shape.store(std::clamp(ValueForm::menuIndex(v), 0, 5), std::memory_order_relaxed);
        lfoDirty.store(true, std::memory_order_release);
        break;
    case kLfoPhase:
        lfoPhase.store(v, std::memory_order_relaxed);
        lfoDirty.store(true, std::memory_order_release);
        break;
    case kLfoRate:
        lfoRate.store(v, std::memory_order_relaxed);
        lfoDirty.store(true, std::memory_order_release);
        break;
    case kLfoSync:
        sync.store(ValueForm::switchOn(v), std::memory_order_relaxed);
        lfoDirty.store(true, std::memory_order_release);
        // The rate's text changes meaning: its listeners (the editor among them) redraw.
        if (Nubra::ParameterProperty* rate = getParameter(kLfoRate); rate != nullptr && rate->notificationsEnabled()) {
            rate->notifyListeners(nullptr);
        }
        break;
    case kLfoRetrigger:
        retriggerMode.store(std::clamp(ValueForm::index(kRetriggerReading, v), 0, 2), std::memory_order_relaxed);
        break;
    case kMix:
        mix.store(v, std::memory_order_relaxed);
        break;
    case kLfoOffset: {
        // The further the offset is from centre, the smaller the swing. At v = 1, w is 0.9, the
        // offset 0.45 and the scale 0.1, so LFO ticks of -1 and 1 become 0.315 and 0.495 after the
        // 0.9 factor in process(). At v = 0 the same ticks give -0.9 and 0.9.
        const float w = 0.9f * v;
        lfoOffset.store(0.5f * w, std::memory_order_relaxed);
        lfoScale.store(1.0f - std::fabs(w), std::memory_order_relaxed);
        break;
    }
    default:
        break;
    }
}

void CFXModMaster::applyPending() {
    // The flag is cleared before the values are read. An edit that lands during the reads raises
    // it again and is taken up by the next block instead of being lost.
    if (lfoDirty.exchange(false, std::memory_order_acquire)) {
        const float sr = getSampleRate();
        // An edit of shape, phase or rate also comes through here; the comparison spares the
        // oscillators a needless sample-rate change.
        if (sr != appliedSampleRate) {
            appliedSampleRate = sr;
            ring->setSampleRate(sr);
            lfo.setSampleRate(sr);
            panLfo.setSampleRate(sr);
        }
        lfo.setWaveform(kShapeWaveforms[shape.load(std::memory_order_relaxed)]);
        const double phase = lfoPhase.load(std::memory_order_relaxed);
        if (phase != lfo.getPhaseOffset()) {
            lfo.setPhaseOffset(phase);
        }
        const float rate = lfoRate.load(std::memory_order_relaxed);
        if (sync.load(std::memory_order_relaxed)) {
            lfo.setSyncDivision(static_cast<unsigned>(rateStep(rate)));
        } else {
            // Division 0 lets the LFO run freely at the rate in Hz.
            lfo.setSyncDivision(0);
            lfo.setRate(rate);
        }
    }
    if (vibratoRestartPending.exchange(false, std::memory_order_acquire)) {
        vibratoCore->restartOscillators();
    }
    if (resetPending.exchange(false, std::memory_order_acquire)) {
        lfo.restartFromStart();
        panLfo.restartFromStart();
        lfoValue = 0.0f;
        // The glides settle once this block's targets are known.
        settlePending = true;
    }
}

// Turns the LFO value of this block into settings for the active mode, once per block. The LFO is
// mapped to a positive share, so it raises frequency and strength above their knobs and not below.
// With frequency 0.1, LFO amount 0.4 and LFO value 0 the sum is 0.1 + 0.5 * 0.4 = 0.3.
void CFXModMaster::applyTargets() {
    const double l = 0.5 * double(lfoValue) + 0.5;
    double f = std::clamp(double(frequency.load(std::memory_order_relaxed)) +
                              l * double(lfoToFrequency.load(std::memory_order_relaxed)),
                          0.0, 1.0);
    // The cube gives the low end more knob travel: 0.3 becomes 0.027, which is about 432 Hz for
    // the ring modulator and 2.71 Hz for the pan. Clamping first keeps the result within 0..1.
    f = f * f * f;
    const auto s = static_cast<float>(std::clamp(double(strength.load(std::memory_order_relaxed)) +
                                                     l * double(lfoToStrength.load(std::memory_order_relaxed)),
                                                 0.0, 1.0));
    const auto frequencyTerm = static_cast<float>(f);
    switch (mode.load(std::memory_order_relaxed)) {
    case kRingModulation:
        ring->setParameter(DSP::FX::CFXRingMod::kFrequency, kTopFrequency * frequencyTerm + kLowestRate);
        ring->setParameter(DSP::FX::CFXRingMod::kAmount, s);
        break;
    case kAutoPan: {
        const float r = kTopPanRate * frequencyTerm + kLowestRate;
        // A standing pan fades to the centre through panSmoothed in process() rather than stopping
        // off to one side.
        panTarget = r <= kPanStoppedRate ? 0.0f : 1.0f;
        panLfo.setRate(r);
        panDepth = s;
        break;
    }
    // Serves both vibrato modes; they differ only in the processing call.
    default:
        vibratoCore->setParameter(DSP::FX::CVibrato::kRate, kTopFrequency * frequencyTerm + kLowestRate);
        vibratoCore->setParameter(DSP::FX::CVibrato::kDepth, s);
        break;
    }
}

void CFXModMaster::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport,
                           int32_t frames) {
    // Comes ahead of the bypass test, so flags raised during bypass are still handled; the LFO
    // itself does not advance while bypassed.
    applyPending();
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    // The LFO runs through the block first; the block uses the value of its last sample.
    const int32_t restartAt = retriggerCountdown;
    const float scale = lfoScale.load(std::memory_order_relaxed);
    const float offset = lfoOffset.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < frames; ++i) {
        if (retriggerCountdown == 0) {
            lfo.restart();
        }
        // -1 means no retrigger waiting; the count stops there.
        if (retriggerCountdown >= 0) {
            --retriggerCountdown;
        }
        lfoValue = static_cast<float>((lfo.tick() * scale + offset) * 0.9);
    }
    if (shape.load(std::memory_order_relaxed) == kRampUpShape) {
        lfoValue = -lfoValue;
    }
    // Set after the LFO has run, so a tempo change takes effect on its ticks from the next block.
    lfo.setTempo(transport.tempo);
    applyTargets();
    // Has to follow applyTargets(), so that the cores are reset with this block's settings in
    // place and the pan starts at its target without a fade.
    if (settlePending) {
        settlePending = false;
        ring->reset();
        vibratoCore->reset();
        panSmoothed = panTarget;
    }

    // Read once, so an edit during the block cannot switch the loop to another mode halfway.
    const int32_t activeMode = mode.load(std::memory_order_relaxed);
    const float wet = mix.load(std::memory_order_relaxed);
    int32_t silent = silentCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < frames; ++i) {
        // Both channels are read before either output is written, so input and output may share
        // their buffers.
        const float xl = input.left[i];
        const float xr = input.right[i];
        float yl = xl;
        float yr = xr;
        const bool restartHere = i == restartAt;
        switch (activeMode) {
        case kRingModulation:
            if (restartHere) {
                ring->resetCarrier();
            }
            ring->processSampleStereo(&xl, &xr, &yl, &yr);
            break;
        case kAutoPan: {
            if (restartHere) {
                panLfo.restart();
            }
            panSmoothed = panSmoothed + kDenormalGuard + (panTarget - panSmoothed) * kPanGlide;
            // With a at 0, w stays 0.5 and both gains are 1, so the signal passes unchanged.
            const float a = panSmoothed * panDepth;
            const float w = 0.5f * static_cast<float>(panLfo.tick()) * a + 0.5f;
            // Panning lowers the far side and does not boost the near one: at w = 0.75 the left
            // gain is 0.5 and the right one, 1.5 before the clamp, is 1.
            yl = std::clamp(2.0f * (1.0f - w), 0.0f, 1.0f) * xl;
            yr = std::clamp(2.0f * w, 0.0f, 1.0f) * xr;
            break;
        }
        case kVibratoSingle:
            if (restartHere) {
                vibratoCore->restartOscillators();
            }
            vibratoCore->processSampleSingle(xl, xr, &yl, &yr);
            break;
        default:
            if (restartHere) {
                vibratoCore->restartOscillators();
            }
            vibratoCore->processSampleDual(xl, xr, &yl, &yr);
            break;
        }
        // Written as input plus a share of the difference, so a mix of 0 gives back the finite
        // input exactly.
        const float ol = xl + (yl - xl) * wet;
        const float orr = xr + (yr - xr) * wet;
        output.left[i] = ol;
        output.right[i] = orr;
        // Counts the frames since either output channel was last above the limit, measured after
        // the mix. The count stops at INT32_MAX instead of overflowing.
        if (std::fabs(ol) > kSilenceLimit || std::fabs(orr) > kSilenceLimit) {
            silent = 0;
        } else if (silent < INT32_MAX) {
            ++silent;
        }
    }
    silentCount.store(silent, std::memory_order_relaxed);
}
