// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst2/vst2_slices.h"

#include <algorithm>

namespace {

constexpr int32_t kWholeBlock = -1;
constexpr double kSecondsPerMinute = 60.0;

} // namespace

void setTransportFromTimeInfo(ProcessData& data, const VstTimeInfo& info, double sampleRate) {
    data.samplePosition = info.samplePos;
    data.quarterNotePosition = info.ppqPos;
    data.barStart = info.barStartPos;
    data.tempo = static_cast<float>(info.tempo);
    data.samplesToBeat = samplesToNextBeat(info.tempo, info.ppqPos, sampleRate);
    data.transportChanged = (info.flags & kVstTransportChanged) != 0;
    data.playing = (info.flags & kVstTransportPlaying) != 0;
    data.cycleActive = (info.flags & kVstTransportCycleActive) != 0;
    data.recording = (info.flags & kVstTransportRecording) != 0;
    data.automationWriting = (info.flags & kVstAutomationWriting) != 0;
    data.automationReading = (info.flags & kVstAutomationReading) != 0;
    data.timeSigNumerator = 0;
    data.timeSigDenominator = 0;
}

namespace {

// At 120 BPM and 48000 Hz a quarter note lasts 60 / 120 * 48000 = 24000 samples, so the result is
// 1 / 24000. A tempo or rate of zero or below gives 0: the musical position then stands still
// instead of being divided by zero.
double quarterNotesPerSample(const ProcessData& data, double sampleRate) {
    const double samplesPerQuarter =
        sampleRate > 0.0 && data.tempo > 0.0f ? kSecondsPerMinute / static_cast<double>(data.tempo) * sampleRate : 0.0;
    return samplesPerQuarter > 0.0 ? 1.0 / samplesPerQuarter : 0.0;
}

void moveTransport(ProcessData& data, int32_t frames, double quartersPerSample) {
    data.samplePosition += frames;
    data.quarterNotePosition += frames * quartersPerSample;
    data.samplesToBeat -= frames;
}

} // namespace

void advanceTransport(ProcessData& data, int32_t frames, double sampleRate) {
    moveTransport(data, frames, quarterNotesPerSample(data, sampleRate));
}

int32_t processInSlices(Nubra::NubraOS& instance, ProcessData& data, int32_t frames, int32_t sliceSize,
                        double sampleRate) {
    if (frames <= 0) {
        return 0;
    }
    // The whole-block value has to be picked out before std::min: -1 would win against any frame
    // count, and the clamp on the next line would turn it into slices of one sample.
    int32_t slice = sliceSize == kWholeBlock ? frames : std::min(sliceSize, frames);
    slice = std::max(slice, 1);
    // Taken once for the whole run, so every slice moves the position at the same rate.
    const double quartersPerSample = quarterNotesPerSample(data, sampleRate);
    int32_t calls = 0;
    for (int32_t remaining = frames; remaining > 0;) {
        // The last slice takes what is left: 100 frames in slices of 32 run as 32, 32, 32 and 4,
        // which makes four calls.
        const int32_t count = std::min(remaining, slice);
        data.frameCount = count;
        instance.process(data);
        // Buses and transport move on after the last slice too, so data ends up standing behind
        // the frames played and a caller can go on from there. frameCount keeps the size of the
        // last slice.
        data.advanceInputs(count);
        data.advanceOutputs(count);
        moveTransport(data, count, quartersPerSample);
        remaining -= count;
        ++calls;
    }
    return calls;
}
