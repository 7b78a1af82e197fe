// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/trance_gate.h"

#include "engine/modulation/trance_gate_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Length of the slide at the end of an open step.
constexpr double kEdgeMilliseconds = 5.0;
// Added to the smoothed levels on each sample, so that a level falling towards zero settles at a
// tiny normal number instead of sinking into slow denormal arithmetic.
constexpr double kDenormalOffset = 1e-19;
constexpr float kReferenceRate = 44100.0f;
// The shuffle offset in steps at full shuffle; halved at "1/16" so both speeds shift by the
// same 0.375 of a sixteenth.
constexpr float kShuffleSpan = 0.75f;

} // namespace

// Fills all 128 steps of both lanes, not just the playing length, with open, unlinked steps at
// full level.
void TranceGatePattern::reset() {
    for (auto& lane : lanes)
        lane.fill(TranceGateStep{});
}

CTranceGate::CTranceGate(LockHandle* audioLock) : audioLock(audioLock) {
    playing.reset();
    staging.reset();
    // Timing comes before the level because stepGain uses the edgeFraction computed there.
    updateTiming();
    computeLevel();
}

// --- Pattern -------------------------------------------------------------------------------

void CTranceGate::publishPattern() {
    // Both the pointer and the handle it points to may be null; the copy is then made without a
    // lock. Otherwise the whole pattern is copied under the lock, so code holding the same lock
    // sees the old pattern or the new one, never a mixture.
    if (audioLock != nullptr && *audioLock != nullptr) {
        Core::CScopedLock guard(audioLock);
        playing = staging;
    } else {
        playing = staging;
    }
}

void CTranceGate::resetPattern() {
    staging.reset();
    publishPattern();
}

void CTranceGate::applyPattern() {
    // The copy is made in staging, so in Mono mode edits to the right lane are lost here.
    // setPattern skips this step and keeps both lanes as given.
    if (mode == kModeMono)
        staging.copyLeftToRight();
    publishPattern();
}

void CTranceGate::setPattern(const TranceGatePattern& pattern) {
    staging = pattern;
    publishPattern();
}

// --- Settings ------------------------------------------------------------------------------

void CTranceGate::updateTiming() {
    // A tempo of 0 would divide by zero, so it counts as 1 bpm. A bar is four beats in samples:
    // 120 bpm at 44100 Hz gives 60 / 120 x 4 x 44100 = 88200.
    const double bpm = tempo == 0.0f ? 1.0 : static_cast<double>(tempo);
    const double rate = sampleRate;
    const double bar = 60.0 / bpm * 4.0 * rate;
    stepLength = getTGSpeedFactor(speedIndex) * bar;
    // The speed factor is a share of the bar, so 1/16 would give 5512.5 samples per step. A length
    // of 0 is replaced to keep the two divisions below finite.
    if (stepLength == 0.0)
        stepLength = 1.0;
    increment = 1.0 / stepLength;
    // The 5 ms slide as a share of the step: 220.5 samples out of 5512.5 are 0.04.
    edgeFraction = rate * 0.001 * kEdgeMilliseconds / stepLength;

    const double wholeBar = std::trunc(bar);
    delayLength = static_cast<int>(getTGDelayFactor(delayIndex) * wholeBar);

    // Any fade in progress stops when the timing changes.
    fadeInCounter = -1;
    // With a fade-out selected, this value counts as a finished fade: process() leaves the signal
    // neutral until restart() or syncToPosition() loads the counter again.
    fadeOutCounter = -1;
    // The sign of the factor picks the direction, positive for a fade-in and negative for a
    // fade-out, so at most one of the two lengths is above zero.
    const int fade = static_cast<int>(wholeBar * getTGFadeFactor(fadeIndex));
    if (fade > 0) {
        fadeInLength = fade;
        fadeOutLength = 0;
    } else {
        fadeInLength = 0;
        fadeOutLength = -fade;
    }
}

void CTranceGate::setTempo(float bpm) {
    tempo = bpm;
    updateTiming();
}

void CTranceGate::setSampleRate(float hz) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(hz > 0.0f))
        return;
    sampleRate = hz;
    rateRatio = kReferenceRate / hz;
    updateTiming();
    // The smoothing coefficient contains rateRatio, so it has to be worked out again for the new
    // rate.
    setContour(contour);
}

void CTranceGate::setEnabled(bool on) {
    enabled = on;
    running = false;
    // The first processed sample uses up this count and the second runs restart(), so the restart
    // itself happens inside process(). Until then isActive() already answers true.
    if (on)
        restartCountdown = 1;
}

void CTranceGate::setSpeed(int index) {
    speedIndex = std::clamp(index, 0, kTGSpeedCount - 1);
    updateTiming();
}

void CTranceGate::setDelay(int index) {
    delayIndex = std::clamp(index, 0, kTGDelayCount - 1);
    updateTiming();
}

void CTranceGate::setFade(int index) {
    fadeIndex = std::clamp(index, 0, kTGFadeCount - 1);
    updateTiming();
}

// Turns the contour into a one-pole coefficient. At 44100 Hz, 1 gives 1.0 (the level follows at
// once), 0.99 gives h = 0.9 and about 0.656, and 0 gives 0.0005. The rate ratio keeps the
// smoothing time similar at other rates, and the cap at 1 stops low rates from overshooting the
// target.
void CTranceGate::setContour(float value) {
    contour = value;
    const double a = 1.0 - static_cast<double>(value);
    const float h = static_cast<float>(1.0 - 11.0 * a / (10.0 * a + 1.0));
    const float h4 = h * h * h * h;
    contourCoefficient =
        static_cast<float>(std::min(1.0, (static_cast<double>(h4) * 0.9995 + 0.0005) * static_cast<double>(rateRatio)));
}

void CTranceGate::setGate(float value) {
    gate = std::clamp(value, 0.0f, 1.0f);
    // The open part of a step runs from half of it (gate 0) to all of it (gate 1); gate 0.5 gives
    // 0.75. It cannot reach zero, so the reciprocal is finite.
    openFraction = static_cast<float>(1.0 - (1.0 - static_cast<double>(gate)) * 0.5);
    reciprocalOpenFraction = 1.0f / openFraction;
}

void CTranceGate::setShuffle(float value) {
    shuffle = std::clamp(value, 0.0f, 1.0f);
    // The playing step keeps its delay; the new offset is picked up when advanceStep() next enters
    // a shuffled step.
    shuffleOffset = kShuffleSpan * shuffle;
}

void CTranceGate::setLength(int steps) {
    length = std::clamp(steps, kMinLength, kMaxLength);
    // Keeps the step inside the shortened pattern at once: step 20 with a new length of 16 becomes
    // step 4.
    if (currentStep >= length)
        currentStep %= length;
}

// --- Run state -----------------------------------------------------------------------------

CTranceGate::StepPosition CTranceGate::getCurrentStep() const {
    return {running && delayCountdown < 0, currentStep, static_cast<float>(phase)};
}

CTranceGate::StepPosition CTranceGate::getShownStep() const {
    // A single load fetches all three values, so they belong to the same moment.
    const uint64_t packed = shownStep.load();
    const uint32_t phaseBits = static_cast<uint32_t>(packed);
    float shownPhase;
    std::memcpy(&shownPhase, &phaseBits, sizeof shownPhase);
    return {(packed >> 63) != 0, static_cast<int>((packed >> 32) & 0x7fffffffu), shownPhase};
}

void CTranceGate::publishShownStep() {
    const StepPosition now = getCurrentStep();
    uint32_t phaseBits;
    std::memcpy(&phaseBits, &now.phase, sizeof phaseBits);
    // Bit 63 is the sounding flag, bits 32 to 62 the step and the low 32 bits the phase. Step 5
    // sounding at phase 0.5 packs to 0x800000053F000000.
    const uint64_t packed = (now.sounding ? uint64_t{1} << 63 : 0) |
                            (static_cast<uint64_t>(static_cast<uint32_t>(now.step) & 0x7fffffffu) << 32) | phaseBits;
    shownStep.store(packed);
}

// A new call replaces a countdown still pending. With offset k, process() counts down on k samples
// and restarts on the next one; 0 restarts on the very next sample.
void CTranceGate::retrigger(int offset) {
    restartCountdown = enabled ? offset : -1;
}

void CTranceGate::syncToPosition(double position) {
    const double steps = position / stepLength;
    // Position 100000 with steps of 5512.5 samples is 18.14 steps, which in a 16-step pattern is
    // step 2 at phase 0.14. A negative remainder is moved up by one length, so -1 becomes 15.
    double r = std::fmod(steps, static_cast<double>(length));
    if (r < 0.0)
        r += length;
    // Catches NaN, and a tiny negative remainder that rounds up to exactly length when length is
    // added; either would give a step outside the pattern.
    if (!(r >= 0.0 && r < length))
        r = 0.0;
    currentStep = static_cast<int>(r);
    phase = r - currentStep;
    leftShuffleDelay = 0.0f;
    rightShuffleDelay = 0.0f;
    // The smoothed levels are set directly, so the gate does not glide in from its former
    // position.
    leftLevel = stepGain(TranceGatePattern::kLeft, currentStep, phase, 0.0f);
    rightLevel = mode == kModeStereo ? stepGain(TranceGatePattern::kRight, currentStep, phase, 0.0f) : leftLevel;
    running = true;
    delayCountdown = 0;
    fadeInCounter = 0;
    fadeOutCounter = fadeOutLength;
    restartCountdown = -1;
}

void CTranceGate::computeLevel() {
    // The gains are taken before phase and step are rewound below; the other way round they would
    // describe step 0 instead of the place where the gate stopped.
    running = false;
    leftLevel = stepGain(TranceGatePattern::kLeft, currentStep, phase, leftShuffleDelay);
    rightLevel =
        mode == kModeStereo ? stepGain(TranceGatePattern::kRight, currentStep, phase, rightShuffleDelay) : leftLevel;
    leftOutput = leftLevel;
    rightOutput = rightLevel;
    phase = 0.0;
    currentStep = 0;
    restartCountdown = -1;
}

void CTranceGate::resetPlayback() {
    delayCountdown = -1;
    fadeInCounter = 0;
    fadeOutCounter = -1;
    leftShuffleDelay = rightShuffleDelay = 0.0f;
    computeLevel();
}

// audio thread
float CTranceGate::stepGain(int laneIndex, int i, double p, float s) const {
    // Gives the gain of one lane before smoothing, width and fades. Here p is the phase within
    // step i and s the shuffle delay, both in fractions of a step.
    const auto& lane = playing.lanes[laneIndex];
    const int n = length;
    const TranceGateStep& cur = lane[i];
    const TranceGateStep& next = lane[(i + 1) % n];
    // Step 0 has no predecessor and looks at itself, so a link on the pattern's last step does not
    // count as leading into it.
    const TranceGateStep& pred = i > 0 ? lane[(i - 1) % n] : lane[0];
    const bool predLinked = pred.link != 0;

    if (!cur.on || static_cast<double>(s) > p)
        return 0.0f;
    // Rescales the phase so that x reaches 1 where the open part ends. With gate 0 and no shuffle,
    // p = 0.25 gives 0.5 and p = 0.5 gives 1. The shuffle delay is at most 0.75, so 1 - s stays
    // above zero.
    const double x = std::max(0.0, p - s) * reciprocalOpenFraction / (1.0 - s);

    float gain;
    // A step linked to an open one skips the test for x > 1, so the gate time does not cut the
    // link. The closing step of a run still plays at linkLevel, through predLinked.
    if (cur.link != 0 && next.on) {
        gain = cur.linkLevel;
    } else {
        if (x > 1.0)
            return 0.0f;
        gain = predLinked ? cur.linkLevel : cur.level;
    }
    // A linked step holds its level into the next; only the pattern's last step closes.
    if (cur.link != 0 && i < n - 1)
        return gain;

    if (decay > 0.0f) {
        // Full gain until x = 1 - decay, then a squared fall: with decay 0.5, x = 0.75 gives w =
        // 0.5 and a quarter of the gain. The clamp is needed because a linked last step can arrive
        // here with x above 1.
        const float w = std::clamp((1.0f - static_cast<float>(x)) / decay, 0.0f, 1.0f);
        return gain * w * w;
    }
    const double m = 1.0 - edgeFraction;
    // The end of the open part slides to the target in a straight line: with edgeFraction 0.04, x
    // = 0.98 is halfway. At full gate with an open next step, the slide goes to that step's level
    // rather than to silence.
    if (x >= m) {
        const float target = (openFraction == 1.0f && next.on) ? next.level : 0.0f;
        const double w = std::clamp(1.0 - (x - m) / (1.0 - m), 0.0, 1.0);
        gain = static_cast<float>(gain - (gain - target) * (1.0 - w));
    }
    return gain;
}

// audio thread
void CTranceGate::restart() {
    // Back to idle; left at 0, the countdown would restart the gate on every sample.
    restartCountdown = -1;
    currentStep = 0;
    phase = 0.0;
    leftShuffleDelay = 0.0f;
    rightShuffleDelay = 0.0f;
    leftLevel = stepGain(TranceGatePattern::kLeft, 0, 0.0, 0.0f);
    rightLevel = mode == kModeStereo ? stepGain(TranceGatePattern::kRight, 0, 0.0, 0.0f) : leftLevel;
    running = true;
    fadeInCounter = fadeInLength;
    fadeOutCounter = fadeOutLength;
    // process() decrements this in the same pass, so a delay of N lets exactly N samples through
    // ungated, and 0 gates from the current sample on.
    delayCountdown = delayLength;
}

// audio thread
void CTranceGate::advanceStep() {
    const int left = currentStep;
    // Only the whole part is removed. The overshoot carries into the next step, so steps of
    // fractional length such as 5512.5 samples do not drift.
    phase -= std::floor(phase);
    currentStep = (currentStep + 1) % length;
    leftShuffleDelay = 0.0f;
    rightShuffleDelay = 0.0f;
    if (isTGShuffleStep(currentStep, speedIndex) == 0)
        return;
    // A step reached through a link keeps sounding from its start.
    const TranceGateStep& leftLeft = playing.lanes[TranceGatePattern::kLeft][left];
    const TranceGateStep& rightLeft = playing.lanes[TranceGatePattern::kRight][left];
    if (!(leftLeft.link != 0 && leftLeft.on))
        leftShuffleDelay = shuffleOffset;
    if (!(rightLeft.link != 0 && rightLeft.on))
        rightShuffleDelay = shuffleOffset;
    if (speedIndex == kTGSpeed16th) {
        leftShuffleDelay *= 0.5f;
        rightShuffleDelay *= 0.5f;
    }
}

// audio thread
void CTranceGate::process(float* left, float* right, int n) {
    if (left == nullptr || right == nullptr)
        return;
    const float width = stereoWidth;
    for (int k = 0; k < n; ++k) {
        // This runs before the delay and running checks, so a stopped gate can start and a restart
        // takes effect on this very sample.
        if (restartCountdown > 0)
            --restartCountdown;
        else if (restartCountdown == 0)
            restart();

        if (delayCountdown >= 0)
            --delayCountdown;
        // While stopped or delayed the samples pass unchanged and the phase stands still, so the
        // pattern begins at step 0 once the delay is over.
        if (delayCountdown >= 0 || !running)
            continue;

        const float l = stepGain(TranceGatePattern::kLeft, currentStep, phase, leftShuffleDelay);
        const float r =
            mode == kModeStereo ? stepGain(TranceGatePattern::kRight, currentStep, phase, rightShuffleDelay) : l;
        // Width below 1 lifts the quieter side towards the louder one: gains 1.0 and 0.2 at width
        // 0.5 become 1.0 and 0.6, and at width 0 both sides are equal.
        const float louder = std::max(l, r);
        const float targetL = l + (louder - l) * (1.0f - width);
        const float targetR = r + (louder - r) * (1.0f - width);

        const double coefficient = contourCoefficient;
        leftLevel = static_cast<float>(leftLevel + kDenormalOffset + (targetL - leftLevel) * coefficient);
        rightLevel = static_cast<float>(rightLevel + kDenormalOffset + (targetR - rightLevel) * coefficient);

        float gL = leftLevel;
        float gR = rightLevel;
        if (fadeInCounter > 0) {
            --fadeInCounter;
            // Depth grows from near 0 to 1, so the signal starts ungated and the gate gradually
            // bites. The fade-out below runs the same formula with depth falling to 0.
            const float depth = 1.0f - static_cast<float>(fadeInCounter) / static_cast<float>(fadeInLength);
            gL = (gL - 1.0f) * depth + 1.0f;
            gR = (gR - 1.0f) * depth + 1.0f;
        }
        if (fadeOutCounter > 0) {
            --fadeOutCounter;
            const float depth = static_cast<float>(fadeOutCounter) / static_cast<float>(fadeOutLength);
            gL = (gL - 1.0f) * depth + 1.0f;
            gR = (gR - 1.0f) * depth + 1.0f;
        }
        // A finished fade-out leaves the gate neutral until the next restart.
        if (fadeOutLength > 0 && fadeOutCounter <= 0) {
            gL = 1.0f;
            gR = 1.0f;
        }

        // Stored before the mix is applied, so the output getters report the gate's own gain.
        leftOutput = gL;
        rightOutput = gR;
        // The mix scales the distance from unity: a gain of 0.2 at mix 0.5 multiplies by 0.6, and
        // mix 0 leaves the sample as it is.
        left[k] *= 1.0f + (gL - 1.0f) * mix;
        right[k] *= 1.0f + (gR - 1.0f) * mix;

        phase += increment;
        if (phase >= 1.0)
            advanceStep();
    }
    // Published once per call, also when the gate is stopped, so displays follow the end of each
    // block.
    publishShownStep();
}

// audio thread
void CTranceGate::process(AudioStereoBus& bus, int n) {
    process(bus.left, bus.right, std::min(n, static_cast<int>(bus.capacityFrames)));
}
