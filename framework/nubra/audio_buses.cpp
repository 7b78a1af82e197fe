// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/audio_buses.h"

#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

// Manages pairs of channel pointers that a bus either owns or only refers to, and gathers input
// and output buses with transport values for one processing block. The ownership mark decides
// whether release frees the channels, whether copyFrom may enlarge them and whether advance may
// move them. The ProcessData constructor empties everything, then attaches its buses to the
// caller's channels without copying, so those buffers must outlive their use here. The assertions
// fix member offsets, so moving a checked member stops the build.
static_assert(offsetof(AudioStereoBus, capacityFrames) == 2 * sizeof(void*));
static_assert(offsetof(AudioStereoBus, ownership) == 2 * sizeof(void*) + 8);

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
static_assert(offsetof(ProcessData, outputs) == 768);
static_assert(offsetof(ProcessData, inputCount) == 1536);
static_assert(offsetof(ProcessData, frameCount) == 1544);
static_assert(offsetof(ProcessData, samplePosition) == 1552);
static_assert(offsetof(ProcessData, barStart) == 1568);
static_assert(offsetof(ProcessData, tempo) == 1576);
static_assert(offsetof(ProcessData, samplesToBeat) == 1580);
static_assert(offsetof(ProcessData, transportChanged) == 1584);
static_assert(offsetof(ProcessData, automationReading) == 1589);
static_assert(offsetof(ProcessData, timeSigNumerator) == 1592);
static_assert(offsetof(ProcessData, timeSigDenominator) == 1596);
#endif

AudioStereoBus::~AudioStereoBus() {
    release();
}

AudioStereoBus::AudioStereoBus(AudioStereoBus&& other) noexcept
    : left(other.left), right(other.right), capacityFrames(other.capacityFrames), capacityBytes(other.capacityBytes),
      ownership(other.ownership) {
    // The source lets go of the channels, so they are freed only once.
    other.left = other.right = nullptr;
    other.capacityFrames = other.capacityBytes = 0;
    other.ownership = kEmpty;
}

AudioStereoBus& AudioStereoBus::operator=(AudioStereoBus&& other) noexcept {
    // Without this test a self-move would free the channels and then take over the nulls left by
    // release.
    if (this != &other) {
        release();
        left = other.left;
        right = other.right;
        capacityFrames = other.capacityFrames;
        capacityBytes = other.capacityBytes;
        ownership = other.ownership;
        other.left = other.right = nullptr;
        other.capacityFrames = other.capacityBytes = 0;
        other.ownership = kEmpty;
    }
    return *this;
}

void AudioStereoBus::release() {
    // Channels that are only referred to belong to someone else. The reset below makes a second
    // release harmless.
    if (ownership == kOwns) {
        ipp::free(left);
        ipp::free(right);
    }
    left = right = nullptr;
    capacityFrames = capacityBytes = 0;
    ownership = kEmpty;
}

void AudioStereoBus::attach(float* leftChannel, float* rightChannel, int32_t frames) {
    // Frees owned channels first, so the new pointers must not be ones this bus owns.
    release();
    left = leftChannel;
    right = rightChannel;
    capacityFrames = frames;
    capacityBytes = frames * static_cast<int32_t>(sizeof(float));
    ownership = kRefers;
}

void AudioStereoBus::allocate(int32_t frames) {
    release();
    // A negative count is treated as zero; the bus still becomes an owner.
    frames = std::max(frames, 0);
    left = ipp::malloc32fZeroed(frames);
    right = ipp::malloc32fZeroed(frames);
    capacityFrames = frames;
    capacityBytes = frames * static_cast<int32_t>(sizeof(float));
    ownership = kOwns;
}

void AudioStereoBus::copyTo(AudioStereoBus& destination, int32_t frames) const {
    // The smallest of the three wins: 512 frames asked, with capacities of 256 and 128, copies
    // 128.
    const int32_t n = std::min({frames, capacityFrames, destination.capacityFrames});
    ipp::copy(left, destination.left, n);
    ipp::copy(right, destination.right, n);
}

void AudioStereoBus::copyFrom(const AudioStereoBus& source, int32_t frames) {
    if (frames > capacityFrames) {
        // Only an owning bus may grow, so an empty one throws here too.
        if (ownership != kOwns) {
            throw kCopyFromTooSmall;
        }
        // The old content is dropped, not carried over; the new channels start zeroed.
        allocate(frames);
    }
    // The source may be smaller than asked; what it lacks is left as it was.
    const int32_t n = std::min(frames, source.capacityFrames);
    ipp::copy(source.left, left, n);
    ipp::copy(source.right, right, n);
}

void AudioStereoBus::clear(int32_t frames) {
    // 0 stands for the whole capacity; larger requests are cut to it.
    const int32_t n = frames == 0 ? capacityFrames : std::min(frames, capacityFrames);
    ipp::zero(left, n);
    ipp::zero(right, n);
}

void AudioStereoBus::advance(int32_t frames) {
    // Owned pointers must stay at the start of their allocation, because release hands them to
    // ipp::free. capacityFrames is not reduced, so the caller has to keep track of the frames
    // left.
    if (ownership == kRefers) {
        left += frames;
        right += frames;
    }
}

bool AudioStereoBus::isSilent(int32_t frames) const {
    // A span beyond the capacity or a missing channel counts as not silent.
    if (frames > capacityFrames || left == nullptr || right == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < frames; ++i) {
        // Squaring drops the sign, so the threshold applies to squared samples; one louder sample
        // in either channel is enough.
        if (left[i] * left[i] > kSilenceThreshold || right[i] * right[i] > kSilenceThreshold) {
            return false;
        }
    }
    return true;
}

ProcessData::ProcessData(float* const* inputChannels, int32_t inputBusCount, float* const* outputChannels,
                         int32_t outputBusCount, int32_t frames) {
    initEmpty();
    inputCount = std::clamp(inputBusCount, 0, kMaxBuses);
    outputCount = std::clamp(outputBusCount, 0, kMaxBuses);
    frameCount = frames;
    // A null list leaves the buses empty, while the count keeps its clamped value.
    for (int32_t i = 0; inputChannels != nullptr && i < inputCount; ++i) {
        // The list holds left and right in turn: bus 1 takes entries 2 and 3, so it needs twice as
        // many entries as there are buses.
        inputs[i].attach(inputChannels[2 * i], inputChannels[2 * i + 1], frames);
    }
    for (int32_t i = 0; outputChannels != nullptr && i < outputCount; ++i) {
        outputs[i].attach(outputChannels[2 * i], outputChannels[2 * i + 1], frames);
    }
}

void ProcessData::initEmpty() {
    for (int i = 0; i < kMaxBuses; ++i) {
        inputs[i].release();
        outputs[i].release();
    }
    inputCount = outputCount = frameCount = 0;
    samplePosition = quarterNotePosition = barStart = 0.0;
    tempo = 0.0f;
    samplesToBeat = 0;
    transportChanged = playing = cycleActive = recording = automationWriting = automationReading = false;
    timeSigNumerator = timeSigDenominator = 0;
}

void ProcessData::advanceInputs(int32_t frames) {
    // Limits the count again, so the loop stays inside the array whatever inputCount holds by now.
    for (int32_t i = 0; i < std::min(inputCount, kMaxBuses); ++i) {
        inputs[i].advance(frames);
    }
}

void ProcessData::advanceOutputs(int32_t frames) {
    for (int32_t i = 0; i < std::min(outputCount, kMaxBuses); ++i) {
        outputs[i].advance(frames);
    }
}

int32_t samplesToNextBeat(double tempo, double quarterNotePosition, double sampleRate) {
    constexpr double kMinTempo = 10.0;
    // 120 at a rate of 48000 gives 24000 samples; a tempo of 0 counts as 10 and gives 288000.
    const double samplesPerBeat = std::floor(60.0 / std::max(tempo, kMinTempo) * sampleRate);
    // Fewer than one sample per beat (or a rate that is not a number) has no next beat.
    if (!(samplesPerBeat >= 1.0) || samplesPerBeat > static_cast<double>(INT32_MAX)) {
        return 0;
    }
    const double position = std::trunc(quarterNotePosition * samplesPerBeat);
    const double remainder = std::fmod(position, samplesPerBeat); // sign of position, like truncation
    // With 24000 samples per beat, position 2.25 is sample 54000, remainder 6000, result 18000.
    // Exactly on a beat the remainder is 0, and the result is a whole beat, not 0.
    const double result = samplesPerBeat - remainder;
    // Written as a negation so that a position that is not a number also ends here.
    if (!(result >= 0.0)) {
        return 0;
    }
    // A negative position gives a negative remainder, so the result can exceed one beat and needs
    // its own limit before the cast.
    return result > static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(result);
}
