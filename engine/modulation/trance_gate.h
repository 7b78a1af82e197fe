// SPDX-License-Identifier: GPL-3.0-or-later
// The per-pad trance gate: two lanes of up to 32 playing steps that multiply the pad's stereo
// signal by a tempo-synchronised gain. Each pad's voice handler embeds one (the effect chain runs
// it at its gate position); the trance-gate page keeps a private one to draw the gain curve.
#pragma once

#include "framework/core/locks.h"
#include "framework/core/shared_value.h"
#include "framework/nubra/audio_buses.h"

#include <array>
#include <atomic>
#include <cstdint>

// One step of a lane.
struct TranceGateStep {
    uint8_t on = 1;
    float level = 1.0f;
    float secondLevel = 1.0f; // stored and carried, not played
    int32_t link = 0;         // non-zero: held open into the following step
    float linkLevel = 1.0f;   // gain while the step is part of a linked run
};

// Both lanes of a gate pattern; lane 0 plays on the left channel, lane 1 on the right.
struct TranceGatePattern {
    static constexpr int kStepCapacity = 128;
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;

    std::array<std::array<TranceGateStep, kStepCapacity>, 2> lanes{};

    void reset();
    // Copies the left lane over the right (Mono mode).
    void copyLeftToRight() { lanes[kRight] = lanes[kLeft]; }
};

class CTranceGate {
public:
    static constexpr int kMinLength = 2;
    static constexpr int kMaxLength = 32;
    static constexpr int kModeMono = 0;
    static constexpr int kModeStereo = 1;

    // audioLock: the instrument's audio lock, taken whenever a new pattern is handed to the
    // playing gate; null for a private gate that only one thread touches.
    explicit CTranceGate(LockHandle* audioLock = nullptr);

    // audio thread: gates n samples of both channels in place.
    void process(float* left, float* right, int n);
    // audio thread: the same on a bus, never past its capacity.
    void process(AudioStereoBus& bus, int n);
    // audio thread: restarts at step 0 after offset samples (only when enabled).
    void retrigger(int offset);
    // audio thread: jumps to the step and phase of a position in samples and runs from there.
    void syncToPosition(double position);
    // audio thread: stops; keeps the gains of the current position, then rewinds to step 0.
    void computeLevel();
    // Audio lock held, no block running: back to where a new gate starts (stopped at step 0,
    // no delay, fade or shuffle under way); pattern and settings stay.
    void resetPlayback();

    bool isActive() const { return running || restartCountdown > 0; }
    struct StepPosition {
        bool sounding;
        int step;
        float phase;
    };
    // audio thread (or a private gate's owner): where the gate is now.
    StepPosition getCurrentStep() const;
    // Any thread: where the last processed stretch left the gate, for displays; the audio
    // thread publishes it, so a reader never meets a step half-advanced.
    StepPosition getShownStep() const;
    double getStepLength() const { return stepLength; }

    // --- Pattern (interface thread unless noted) ---
    // The edit copy. Writers change steps here and then call applyPattern; the gate keeps
    // playing its own copy until then, so it never reads a half-written step.
    TranceGatePattern& editPattern() { return staging; }
    const TranceGatePattern& getEditPattern() const { return staging; }
    // audio thread: the pattern that plays.
    const TranceGatePattern& getPattern() const { return playing; }
    // Resets every step of the edit copy and hands it over.
    void resetPattern();
    // In Mono mode copies the edit copy's left lane over its right; then hands the edit copy to
    // the playing gate under the audio lock.
    void applyPattern();
    // Replaces the edit copy by pattern and hands it over (preset and state loads).
    void setPattern(const TranceGatePattern& pattern);

    // --- Settings (parameter changes) ---
    void updateTiming();
    void setTempo(float bpm);
    // A rate of 0 or below is ignored: every timing value divides by it.
    void setSampleRate(float hz);
    void setEnabled(bool on);
    void setSpeed(int index); // clamped to 0..23
    void setDelay(int index); // clamped to 0..8
    void setFade(int index);  // clamped to 0..16
    void setContour(float value);
    void setStereoWidth(float value) { stereoWidth = value; }
    void setGate(float value);    // clamped to 0..1
    void setShuffle(float value); // clamped to 0..1
    void setMix(float value) { mix = value; }
    void setDecay(float value) { decay = value; }
    void setLength(int steps); // clamped to 2..32
    void setMode(int value) { mode = value == kModeStereo ? kModeStereo : kModeMono; }

    bool isEnabled() const { return enabled; }
    float getTempo() const { return tempo; }
    float getSampleRate() const { return sampleRate; }
    float getMix() const { return mix; }
    float getContour() const { return contour; }
    float getStereoWidth() const { return stereoWidth; }
    float getGate() const { return gate; }
    float getDecay() const { return decay; }
    float getShuffle() const { return shuffle; }
    int getSpeed() const { return speedIndex; }
    int getDelay() const { return delayIndex; }
    int getFade() const { return fadeIndex; }
    int getLength() const { return length; }
    int getMode() const { return mode; }
    float getLeftOutput() const { return leftOutput; }
    float getRightOutput() const { return rightOutput; }
    float getContourCoefficient() const { return contourCoefficient; }

private:
    // audio thread: hands where the gate is now to getShownStep.
    void publishShownStep();
    // audio thread
    float stepGain(int lane, int step, double phase, float shuffleDelay) const;
    void restart();
    void advanceStep();
    void publishPattern();

    LockHandle* audioLock;
    TranceGatePattern playing;
    TranceGatePattern staging;

    Core::CSharedValue<bool> enabled{false};
    Core::CSharedValue<float> sampleRate{44100.0f};
    Core::CSharedValue<float> tempo{120.0f};
    Core::CSharedValue<float> mix{1.0f};
    Core::CSharedValue<float> contour{0.0f};
    Core::CSharedValue<float> stereoWidth{1.0f};
    float openFraction = 1.0f;
    Core::CSharedValue<float> gate{1.0f};
    Core::CSharedValue<float> decay{0.0f};
    Core::CSharedValue<float> shuffle{0.0f};
    float shuffleOffset = 0.0f;
    Core::CSharedValue<int> delayIndex{0};
    Core::CSharedValue<int> fadeIndex{0};
    Core::CSharedValue<int> length{kMaxLength};
    Core::CSharedValue<int> mode{kModeMono};
    Core::CSharedValue<int> speedIndex{1};

    // The settings above are shown by the editor while the audio thread applies them.
    bool running = false;
    int restartCountdown = -1;
    int currentStep = 0;
    double phase = 0.0;
    // getShownStep's value: the phase's float bits, the step and the sounding flag above them.
    Core::CSharedValue<uint64_t> shownStep{0};
    int delayCountdown = -1;
    int delayLength = 0;
    int fadeInCounter = 0;
    int fadeInLength = 0;
    int fadeOutCounter = -1;
    int fadeOutLength = 0;
    double stepLength = 1.0;
    double increment = 1.0;
    double edgeFraction = 0.0;
    float contourCoefficient = 1.0f;
    float reciprocalOpenFraction = 1.0f;
    float leftShuffleDelay = 0.0f;
    float rightShuffleDelay = 0.0f;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
    float leftOutput = 0.0f;
    float rightOutput = 0.0f;
    float rateRatio = 1.0f;
};
