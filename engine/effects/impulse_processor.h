// SPDX-License-Identifier: GPL-3.0-or-later
// The signal engine of the convolution effect, at 44.1 kHz on stereo blocks: input gain,
// pre-delay, the convolution of the shaped impulse, low-pass and high-pass, impulse gain, mid and
// high boost, width and mono level, dry/wet mix and output gain. The first 16384 frames of the
// impulse run with no latency (a direct convolver over the first 2048 frames in small partitions,
// then a background one in partitions of 1024 whose latency is those 2048 frames); the rest runs
// on a background tail convolver whose latency is the 16384. It keeps the impulse as loaded and
// shapes it by pitch and envelope into the one convolved. Owned by the effect.
#pragma once

#include "dsp/convolution/partitioned_convolver.h"
#include "dsp/delay/delay_lines.h"
#include "dsp/filters/rbj_biquad.h"
#include "engine/effects/impulse_renderer.h"
#include "engine/effects/impulse_state_record.h"
#include "framework/core/locks.h"
#include "framework/nubra/channel_buffer.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CImpulseProcessor {
public:
    static constexpr int32_t kNumParameters = 19;
    // The convolution stages in impulse order: FFT size and first impulse frame. A background
    // stage is late by its FFT size, which is where its part of the impulse starts, so the stages
    // add up to the whole convolution with no latency. The first stage runs direct; its small
    // partitions keep cheap both the time-domain share of the current block (a partition's taps
    // per frame) and the sum made at each period start.
    struct Stage {
        int32_t fftSize;
        int32_t firstFrame;
    };
    static constexpr int32_t kNumStages = 3;
    static constexpr Stage kStages[kNumStages] = {{256, 0}, {2048, 2048}, {16384, 16384}};
    static constexpr int32_t kHeadFFTSize = kStages[0].fftSize;
    static constexpr int32_t kTailConstant = kStages[kNumStages - 1].fftSize;
    // Frames before the tail convolver's part: its latency, two of its partitions.
    static constexpr int32_t kHeadLength = kStages[kNumStages - 1].firstFrame;
    static_assert(kStages[0].firstFrame == 0 && kStages[1].firstFrame == kStages[1].fftSize &&
                      kStages[2].firstFrame == kStages[2].fftSize,
                  "a background stage starts where its latency ends");
    // The direct stage holds at most 16 partitions.
    static_assert(kStages[1].firstFrame <= 16 * (kStages[0].fftSize / 2));
    static constexpr int32_t kPathCapacity = 1024;
    static constexpr int32_t kNameCapacity = 256;
    static constexpr float kSampleRate = 44100.0f;
    static constexpr int32_t kFallbackFrames = 512;

    enum Parameter : int32_t {
        kInputGain = 0,
        kOutputGain,
        kDryWet,
        kPreDelay,
        kStereoWidth,
        kImpulsePitch,
        kLowPass,
        kHighPass,
        kEnvStartLevel,
        kEnvAttackTime,
        kEnvAttackCurve,
        kEnvAttackLevel,
        kEnvReleaseTime,
        kEnvReleaseCurve,
        kEnvReleaseLevel,
        kImpulseGain,
        kMonoLevel,
        kMidBoost,
        kHighBoost,
    };

    CImpulseProcessor();
    ~CImpulseProcessor();
    CImpulseProcessor(const CImpulseProcessor&) = delete;
    CImpulseProcessor& operator=(const CImpulseProcessor&) = delete;

    // Interface thread; single float stores, read by the next block.
    void setParameter(int32_t index, float value);
    float getParameterValue(int32_t index) const;

    // audio thread: n frames; inputs and outputs may be the same buffers.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n);

    // Interface thread: shapes the stored impulse by pitch and envelope and installs it.
    void renderImpulse();
    // Interface thread: copies frames frames of both channels (44.1 kHz) as the stored
    // impulse and renders it; false when the copy cannot be allocated (nothing changes then).
    bool setImpulse(const float* const channels[2], int32_t frames);
    // Reads a .wav, .aif, .aiff or .aifc file and makes it the impulse; true when it did. A file
    // that cannot be read changes nothing; getLoadFailure() then says why (null after a load).
    bool loadImpulseFile(const char* path);
    const char* getLoadFailure() const { return loadFailure; }
    // The compressed impulse record of the current impulse and parameter values; null and 0 when
    // it cannot be made. The data stays valid until the next build.
    void buildRecord(const uint8_t** data, int32_t* size);
    // Reads a compressed impulse record; one that cannot be read counts as empty.
    void loadRecord(const void* data, int32_t size);

    // Either thread (the effect's reset), without waiting: the glides jump to their targets, and
    // the buffers, the delay line and the convolvers' history are silenced before the next block.
    void resetState();
    void clearBuffers();
    // Set-up, outside processing: the largest block process is given.
    void setBlockSize(int32_t frames);
    void setSampleRate(float rate) { sampleRate = rate; }
    void setThreaded(bool on);
    // Any thread: the host renders offline; the tail then makes every period's result in time for
    // its block instead of leaving it to the worker (see CPartitionedConvolver).
    void setOfflineRendering(bool on) { offline.store(on, std::memory_order_relaxed); }

    // The stored impulse as loaded (before shaping) and its length.
    const float* const* getImpulse(int32_t* length) const;
    int32_t getImpulseLength() const { return impulseLength; }
    const char* getImpulseName() const { return impulseName; }
    const char* getImpulsePath() const { return impulsePath; }
    bool hasError() const { return error; }
    float getPitchFactor() const { return envelope.pitchFactor; }
    float getAttackTime() const { return envelope.attackTime; }
    // The installed (shaped) impulse: partitions of a stage and whether the tail runs.
    int32_t getStagePartitionCount(int32_t stage) const;
    bool isTailActive() const { return stageActive[kNumStages - 1]; }
    bool isThreaded() const { return threaded; }
    // The pre-delay the chain is heading for, in frames at its rate.
    int32_t getPreDelayFrames() const;
    // Tests and benchmarks, between blocks: blocks until the tail's worker has finished its job.
    void waitForPendingWork() { stages[kNumStages - 1]->waitForPendingWork(); }

private:
    friend struct CImpulseProcessorTestAccess;

    struct Smoothed {
        float current;
        float target;
    };

    void clearNow();
    void chain(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n);
    void preDelay(int32_t n);
    void filters(int32_t n);
    void boosts(int32_t n);
    // audio thread: channel c's frames through both boost bands while both are flat.
    void passFlatBands(int32_t c, float* x, int32_t n);
    void widthAndMono(int32_t n);
    void dryWet(int32_t n);
    // Replaces the stored impulse (taking ownership of the two arrays) and renders it.
    void replaceImpulse(float* left, float* right, int32_t frames);
    void freeImpulse();
    void setPathAndName(const char* path);
    // The failure path of a file load: a short silent impulse, no name, both convolvers empty.
    void installFallback();
    std::unique_ptr<CPartitionedConvolver> makeStage(int32_t stage) const;

    float sampleRate = kSampleRate;
    ImpulseEnvelope envelope;
    float* impulse[2] = {nullptr, nullptr};
    int32_t impulseLength = 0;
    Nubra::CNChannelBuffer inputBuffer;
    Nubra::CNChannelBuffer preDelayBuffer;
    Nubra::CNChannelBuffer wetBuffer;
    int32_t bufferFrames = 0;
    std::atomic<float> parameterValues[kNumParameters] = {};
    std::atomic<float> inputGainTarget{1.0f}, outputGainTarget{1.0f}, mixTarget{0.2f}, widthTarget{1.0f},
        monoTarget{1.0f}, lowPassTarget{1.0f}, highPassTarget{0.0f}, impulseGainTarget{1.0f}, preDelayTime{50.0f},
        midBoost{0.0f}, highBoost{0.0f};
    std::atomic<int32_t> midFilterType{CRbjBiquad::kLowShelf};
    float inputGain = 1.0f, outputGain = 1.0f, mix = 0.2f, width = 1.0f, mono = 1.0f;
    float lowPass = 1.0f, highPass = 0.0f, impulseGain = 1.0f;
    float preDelaySamples = 4096.0f;
    float lowState[2] = {}, highState[2] = {};
    CStereoFractionalDelay delayLine{44101};
    float pitch = 0.0f;
    CImpulseStateRecord record;
    char impulseName[kNameCapacity] = "no file";
    char impulsePath[kPathCapacity] = "no file";
    // Stage 0 is the head, the last one the tail; a stage is active while it holds a part of
    // the current impulse.
    std::unique_ptr<CPartitionedConvolver> stages[kNumStages];
    bool stageActive[kNumStages] = {};
    bool threaded = true;
    std::atomic<bool> offline{false};
    LockHandle lock = nullptr;
    CRbjBiquad midFilter;
    CRbjBiquad highFilter;
    std::atomic<bool> error{false};
    // The reason of the last failed file load (interface thread).
    const char* loadFailure = nullptr;
    std::atomic<bool> clearRequested{false};
};
