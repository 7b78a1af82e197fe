// SPDX-License-Identifier: GPL-3.0-or-later
// The records in which audio and transport reach a plug-in instance: a stereo bus that either
// refers to outside buffers for one block or owns two of its own, and the block record that a
// wrapper fills per process call. Both layouts are shared with sibling libraries.
#pragma once

#include <cstdint>

// One stereo bus: two channel pointers and their capacity.
// audio thread: every operation except allocate and an owning copyFrom that grows.
struct AudioStereoBus {
    enum Ownership : int32_t { kEmpty = -1, kRefers = 0, kOwns = 1 };

    float* left = nullptr;
    float* right = nullptr;
    int32_t capacityFrames = 0;
    int32_t capacityBytes = 0;
    int32_t ownership = kEmpty;
    int32_t reserved = 0;

    AudioStereoBus() = default;
    ~AudioStereoBus();
    AudioStereoBus(const AudioStereoBus&) = delete;
    AudioStereoBus& operator=(const AudioStereoBus&) = delete;
    AudioStereoBus(AudioStereoBus&& other) noexcept;
    AudioStereoBus& operator=(AudioStereoBus&& other) noexcept;

    // Refers to the given channels for frames samples; owned buffers are freed first.
    void attach(float* leftChannel, float* rightChannel, int32_t frames);
    // Owns two zero-filled buffers of frames samples; owned buffers are freed first.
    void allocate(int32_t frames);
    // Copies frames samples of each channel into the destination, never past either capacity.
    void copyTo(AudioStereoBus& destination, int32_t frames) const;
    // Copies frames samples from the source. An owning bus grows to fit; a bus that does not own
    // its buffers throws kCopyFromTooSmall (a plain character string) when frames exceed it.
    void copyFrom(const AudioStereoBus& source, int32_t frames);
    // Zeroes frames samples of both channels (0: the whole capacity).
    void clear(int32_t frames = 0);
    // A referring bus moves both pointers forward; any other bus stays as it is.
    void advance(int32_t frames);
    // True when no sample among the first frames has a square above kSilenceThreshold.
    bool isSilent(int32_t frames) const;

    // Frees owned buffers; the bus is empty afterwards.
    void release();

    static constexpr const char* kCopyFromTooSmall = "AudioStereoBus::copyFrom( float**, long): DST < SRC\n";
    static constexpr float kSilenceThreshold = 1e-11f;
};

static_assert(sizeof(void*) != 8 || sizeof(AudioStereoBus) == 32, "bus layout is shared with sibling libraries");
static_assert(sizeof(void*) != 4 || sizeof(AudioStereoBus) == 24, "bus layout is shared with sibling libraries");

// The block record of one process call: 24 stereo buses each way, their counts, the block length
// and the host's transport. Wrappers build it on the stack over the host's channel pointers.
struct ProcessData {
    static constexpr int kMaxBuses = 24;

    AudioStereoBus inputs[kMaxBuses];
    AudioStereoBus outputs[kMaxBuses];
    int32_t inputCount = 0;
    int32_t outputCount = 0;
    int32_t frameCount = 0;
    double samplePosition = 0.0;
    double quarterNotePosition = 0.0;
    double barStart = 0.0;
    float tempo = 0.0f;
    int32_t samplesToBeat = 0;
    bool transportChanged = false;
    bool playing = false;
    bool cycleActive = false;
    bool recording = false;
    bool automationWriting = false;
    bool automationReading = false;
    int32_t timeSigNumerator = 0;
    int32_t timeSigDenominator = 0;

    ProcessData() { initEmpty(); }
    // Attaches the first min(count, 24) buses each way to the pointer pairs of the flat arrays
    // (bus i takes pointers 2i and 2i + 1); the stored counts are clamped to 0..24 likewise.
    ProcessData(float* const* inputChannels, int32_t inputBusCount, float* const* outputChannels,
                int32_t outputBusCount, int32_t frames);
    ProcessData(const ProcessData&) = delete;
    ProcessData& operator=(const ProcessData&) = delete;

    // Every bus empty (owned buffers freed), counts and transport zero.
    void initEmpty();
    // audio thread
    void advanceInputs(int32_t frames);
    // audio thread
    void advanceOutputs(int32_t frames);
};

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
static_assert(sizeof(ProcessData) == 1600, "process record layout is shared with sibling libraries");
#elif defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(ProcessData) == 1216, "process record layout is shared with sibling libraries");
#endif

// Samples from the block start to the next beat; tempi below 10 count as 10. At the exact start
// of a beat the result is a whole beat; a rate too low for one sample per beat gives 0.
int32_t samplesToNextBeat(double tempo, double quarterNotePosition, double sampleRate);
