// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_mb_distortion.h"

#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Nubra::kUnitDecibel;
using Nubra::kUnitHertz;
using Nubra::kUnitOnOff;
using Nubra::kUnitPercentOfRange;

// clang-format off
constexpr FXParameterRow kMBDistortionRows[] = {
    {"#FX#kPad%iFX%iFreqB0B1", "FX%i Split Freq. B1-B2", "FreqB1B2", 40.0f, 7500.0f, 2000.0f, 2000.0f, true, 0.0f, kUnitHertz},
    {"#FX#kPad%iFX%iFreqB1B2", "FX%i Split Freq. B2-B3", "FreqB2B3", 8000.0f, 18000.0f, 10000.0f, 10000.0f, true, 0.0f, kUnitHertz},
    {"#FX#kPad%iFX%iDistLevelB0", "FX%i Level Band 1", "Level B1", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDistPostGainB0", "FX%i Gain Band 1", "Gain B1", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitDecibel},
    {"#FX#kPad%iFX%iDistLevelB1", "FX%i Level Band 2", "Level B2", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDistPostGainB1", "FX%i Gain Band 2", "Gain B2", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitDecibel},
    {"#FX#kPad%iFX%iDistLevelB2", "FX%i Level Band 3", "Level B3", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDistPostGainB2", "FX%i Gain Band 3", "Gain B3", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitDecibel},
    {"#FX#kPad%iFX%iDistMix", "FX%i Mix", "Mix", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iMuteB0", "FX%i Mute Band 1", "Mute Band 1", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iMuteB1", "FX%i Mute Band 2", "Mute Band 2", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iMuteB2", "FX%i Mute Band 3", "Mute Band 3", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iSoloB0", "FX%i Solo Band 1", "Solo Band 1", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iSoloB1", "FX%i Solo Band 2", "Solo Band 2", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iSoloB2", "FX%i Solo Band 3", "Solo Band 3", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
};
// clang-format on
static_assert(std::size(kMBDistortionRows) == CFXMBDistortion::kNumParameters);

// Share of the remaining distance a smoothed value covers in one sample. At 0.007 a jump is about
// 63% done after some 143 samples, so the time in seconds shrinks as the sample rate rises.
constexpr double kGlide = 0.007;
// Keeps a value that glides towards zero out of the denormal range, where arithmetic is slow on
// many processors.
constexpr double kDenormalGuard = 1e-19;
// A split glides (and is redesigned every sample) until it is this close in squared Hz.
constexpr double kSettledSquare = 0.5;

// Built on the first call and shared by the instances; a function-local static lives until the
// program ends, so the reference stays valid for them.
const std::vector<ParameterTableEntry>& mbDistortionTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kMBDistortionRows);
    return table;
}

// Covers a fixed share of the distance: from 0 towards 1 the first step gives 0.007, the second
// about 0.014. There is no snap onto the target, unlike the split glide in process().
float glide(float current, float target) {
    return static_cast<float>(current + (static_cast<double>(target) - current) * kGlide + kDenormalGuard);
}

// Holds for indices 9 to 14. The test is a single range, so the solos must follow the mutes
// directly in the enum.
bool isSwitch(int32_t index) {
    return index >= CFXMBDistortion::kMute1 && index < CFXMBDistortion::kSolo1 + CFXMBDistortion::kNumBands;
}

} // namespace

// Level 0 gives amount 0 and dry weight 1, so shape() returns its input unchanged. Level 0.5 gives
// f = 0.5, amount 1 - 1.5 / 2 = 0.25 and hardness 47.5. Level 1 gives amount 1, hardness 160 and
// compensation 1 - 0.72 * 6.5 / 6.5 = 0.28, which lowers the output as the curve gets steeper.
CFXMBDistortion::BandShape CFXMBDistortion::shapeFor(float level) {
    const float f = 1.0f - level;
    BandShape b;
    b.amount = 1.0f - 3.0f * f / (2.0f * f + 1.0f);
    b.hardness = 150.0f * b.amount + 10.0f;
    b.compensation = 1.0f - (0.72f - 0.15f * f) * 6.5f * b.amount / (1.0f + 5.5f * b.amount);
    b.dryWeight = 1.0f - b.amount;
    return b;
}

// An odd curve that lifts quiet input and flattens loud input. At level 1 an input of 0.1 comes
// out near 0.265 and an input of 1 at 0.28. Hardness from shapeFor() is at least 10 for levels in
// 0..1, so the denominator does not fall below 1.
float CFXMBDistortion::shape(const BandShape& b, float x) {
    const float ax = std::fabs(x);
    return b.dryWeight * x +
           b.amount * b.compensation * (b.hardness + ax) * x / (x * x + 1.0f + (b.hardness - 1.0f) * ax);
}

CFXMBDistortion::CFXMBDistortion() : CTableInsertFX(mbDistortionTable()) {
    linearModulation = true;
    splitter.setSampleRate(getSampleRate());
    splitter.setSlope(CMBBandSplitter::kHighSplit, kSlope);
    splitter.setSlope(CMBBandSplitter::kLowSplit, kSlope);
    splitter.clear();
    buildParameters();
    for (int32_t k = 0; k < kNumBands; ++k) {
        getParameter(kMute1 + k)->setValueReading(kBandSwitchReading);
        getParameter(kSolo1 + k)->setValueReading(kBandSwitchReading);
    }
    // From here the order matters: the preset load ends the constraint's suspension, and pending
    // values have to reach the targets before resetSignal() copies them into the running values.
    // The interlock waits for ready, so the set-up cannot trigger it.
    setPadAndSlot(0, 0);
    loadDefaultPreset();
    ready = true;
    applyConstraint(kLowSplit);
    applyPendingChanges();
    // Start at the set frequencies rather than sweeping up from 0 Hz on the first note.
    resetSignal();
}

void CFXMBDistortion::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    splitter.setSampleRate(rate);
}

void CFXMBDistortion::readSwitches() {
    for (int32_t k = 0; k < kNumBands; ++k) {
        mute[k] = getParameter(kMute1 + k)->getValueBool();
        solo[k] = getParameter(kSolo1 + k)->getValueBool();
    }
}

// Runs a load with both splits free to take values from 40 to 18000 Hz. With the narrowed ranges
// left in place, a stored pair could be clamped against the previous pair, depending on which
// split arrives first. The interlock is held off too, because it would rewrite the other switches
// after one stored switch arrives.
template <typename Load> void CFXMBDistortion::loadSuspended(Load load) {
    Nubra::ParameterProperty* low = getParameter(kLowSplit);
    Nubra::ParameterProperty* high = getParameter(kHighSplit);
    for (Nubra::ParameterProperty* p : {low, high}) {
        p->setMin(kSplitLowest);
        p->setMax(kSplitHighest);
    }
    constraintSuspended = true;
    loading = true;
    load();
    loading = false;
    constraintSuspended = false;
    // The interlock did not follow the load, so its own copy of the switches is taken from the
    // properties before the next user edit relies on it.
    readSwitches();
    constraining = true;
    // The low split wins when a stored pair is too close: 5000 and 6000 Hz give the high split a
    // minimum of 7000. The low split's maximum is worked out afterwards, from the high value as it
    // then stands.
    high->setMin(kSplitRatio * low->getValue());
    low->setMax(high->getValue() / kSplitRatio);
    parameterChanged(low);
    parameterChanged(high);
    constraining = false;
}

void CFXMBDistortion::loadDefaultPreset() {
    loadSuspended([this] { CInsertFX::loadDefaultPreset(); });
}

void CFXMBDistortion::setState(const void* data, int32_t size) {
    loadSuspended([&] { CInsertFX::setState(data, size); });
}

void CFXMBDistortion::parameterEdited(int32_t index, Nubra::ParameterProperty* property) {
    if (index == kLowSplit || index == kHighSplit) {
        // Changing a range can clamp the other split and lead back here; constraining stops that
        // second pass.
        if (!constraintSuspended && !constraining) {
            applyConstraint(index);
        }
    } else if (isSwitch(index) && ready && !inInterlock && !loading) {
        runInterlock(index, property->getValueBool());
    }
}

// Moves the limit of the split that was not edited. A low split set to 3000 Hz gives the high
// split a minimum of 4200 Hz; a high split set to 8400 Hz gives the low split a maximum of 6000
// Hz.
void CFXMBDistortion::applyConstraint(int32_t changed) {
    Nubra::ParameterProperty* low = getParameter(kLowSplit);
    Nubra::ParameterProperty* high = getParameter(kHighSplit);
    if (low == nullptr || high == nullptr) {
        return;
    }
    constraining = true;
    if (changed == kLowSplit) {
        high->setMin(kSplitRatio * low->getValue());
    } else {
        low->setMax(high->getValue() / kSplitRatio);
    }
    // A range change that clamped nothing told no listener; the recorded range must follow.
    parameterChanged(changed == kLowSplit ? high : low);
    constraining = false;
}

// Works out the new pattern in mute and solo, then writes it to the six switches. From a clear
// pattern, solo on band 1 mutes bands 2 and 3; solo on band 2 then unmutes that band and adds it;
// solo on band 3 makes all three soloed, which clears the solos and leaves nothing muted.
void CFXMBDistortion::runInterlock(int32_t index, bool on) {
    const bool isMute = index < kSolo1;
    const int32_t k = isMute ? index - kMute1 : index - kSolo1;
    // Counted before solo[k] changes, so when a solo is switched off the count still includes that
    // band.
    const int32_t soloed = static_cast<int32_t>(std::count(std::begin(solo), std::end(solo), true));
    if (isMute) {
        mute[k] = on;
        // Unmuting a band while a solo is active makes it join the soloed bands.
        solo[k] = !on && soloed > 0;
    } else if (on) {
        if (soloed == 0) {
            for (int32_t b = 0; b < kNumBands; ++b) {
                mute[b] = b != k;
                solo[b] = false;
            }
        }
        solo[k] = true;
        // Switching off the last solo releases every mute, including those set by hand.
        mute[k] = false;
    } else if (soloed < 2) {
        std::fill(std::begin(mute), std::end(mute), false);
        std::fill(std::begin(solo), std::end(solo), false);
    } else {
        mute[k] = true;
        solo[k] = false;
    }
    if (std::all_of(std::begin(solo), std::end(solo), [](bool s) { return s; })) {
        std::fill(std::begin(solo), std::end(solo), false);
    }
    // The setValue() calls below can come back through parameterEdited(); the flag keeps them from
    // starting another interlock on a half-written pattern.
    inInterlock = true;
    for (int32_t b = 0; b < kNumBands; ++b) {
        getParameter(kMute1 + b)->setValue(mute[b] ? 1.0f : 0.0f);
        getParameter(kSolo1 + b)->setValue(solo[b] ? 1.0f : 0.0f);
    }
    inInterlock = false;
}

// Solo indices match no branch: a solo is heard through the mutes that runInterlock() sets.
void CFXMBDistortion::applyParameter(int32_t index, float v) {
    if (index == kLowSplit) {
        lowSplitTarget = v;
    } else if (index == kHighSplit) {
        highSplitTarget = v;
    } else if (index >= kLevel1 && index < kMix) {
        // Levels and gains alternate from index 2, so index 5 gives band (5 - 2) / 2 = 1 with
        // remainder 1, the gain of the second band.
        const int32_t band = (index - kLevel1) / 2;
        if ((index - kLevel1) % 2 == 0) {
            bands[band] = shapeFor(std::clamp(v, 0.0f, 1.0f));
        } else {
            // Decibels to a linear factor: 6 dB gives about 2, -24 dB about 0.063.
            gainTarget[band] = std::pow(10.0f, 0.05f * v);
        }
    } else if (index == kMix) {
        mixTarget = v;
    } else if (index >= kMute1 && index < kSolo1) {
        // A muted band leaves the wet sum; the gains follow the mute switches as they stand.
        bandGain[index - kMute1] = ValueForm::index(kBandSwitchReading, v) != 0 ? 0.0f : 1.0f;
    }
}

void CFXMBDistortion::resetSignal() {
    // Starts the count of quiet frames at the full tail length, so a reset does not begin a new
    // tail.
    silentCount.store(tailLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
    splitter.clear();
    lowSplit = lowSplitTarget;
    highSplit = highSplitTarget;
    splitter.setFrequency(CMBBandSplitter::kLowSplit, lowSplit);
    splitter.setFrequency(CMBBandSplitter::kHighSplit, highSplit);
    mix = mixTarget;
    std::copy(std::begin(gainTarget), std::end(gainTarget), std::begin(gain));
}

void CFXMBDistortion::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // Runs before the bypass test, so edits made during bypass still reach the targets.
    applyPendingChanges();
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    const float* in[2] = {input.left, input.right};
    float* out[2] = {output.left, output.right};
    int32_t count = silentCount.load(std::memory_order_relaxed);
    // A split still away from its target moves and is redesigned at every sample.
    auto glideSplit = [this](double& current, double target, int32_t split) {
        // An exact comparison works because the glide below ends by assigning the target itself. A
        // settled split then costs no filter redesign.
        if (current == target) {
            return;
        }
        current += (target - current) * kGlide + kDenormalGuard;
        const double d = target - current;
        // Snaps within about 0.7 Hz. A move from 2000 to 2010 Hz starts with a step of 0.07 Hz and
        // settles after roughly 380 samples.
        if (d * d <= kSettledSquare) {
            current = target;
        }
        splitter.setFrequency(split, current);
    };
    for (int32_t i = 0; i < frames; ++i) {
        glideSplit(lowSplit, lowSplitTarget, CMBBandSplitter::kLowSplit);
        glideSplit(highSplit, highSplitTarget, CMBBandSplitter::kHighSplit);
        for (int32_t b = 0; b < kNumBands; ++b) {
            gain[b] = glide(gain[b], gainTarget[b]);
        }
        mix = glide(mix, mixTarget);
        bool loud = false;
        for (int32_t c = 0; c < 2; ++c) {
            float band[kNumBands];
            float dry = 0.0f;
            splitter.process(c, in[c][i], band, dry);
            float wet = 0.0f;
            for (int32_t b = 0; b < kNumBands; ++b) {
                // The mute acts ahead of the shaper, and shape() turns 0 into 0. The clip comes
                // before the band's gain, so a band at +24 dB can still leave here at almost 16
                // times full scale.
                const float y = std::clamp(shape(bands[b], band[b] * bandGain[b]), -1.0f, 1.0f);
                wet += y * gain[b];
            }
            const float o = dry + (wet - dry) * mix;
            out[c][i] = o;
            loud = loud || std::fabs(o) > kSilenceLimit;
        }
        // One loud channel is enough to restart the count; it stops at INT32_MAX because signed
        // overflow is undefined.
        count = loud ? 0 : (count < INT32_MAX ? count + 1 : count);
    }
    silentCount.store(count, std::memory_order_relaxed);
    // A non-finite input must not stay in the filters for good.
    if (!std::isfinite(out[0][frames - 1]) || !std::isfinite(out[1][frames - 1])) {
        splitter.clear();
    }
}
