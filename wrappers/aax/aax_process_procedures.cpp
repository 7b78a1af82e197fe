// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/aax/aax_process_procedures.h"

#include "wrappers/aax/aax_context_fields.h"
#include "wrappers/aax/nubra_aax_wrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Slice size that asks for the host's whole buffer in one call.
constexpr int32_t kWholeBlock = -1;
constexpr double kSecondsPerMinute = 60.0;

// The context is an array of untyped pointers, so the caller must name the type the field was
// declared with; nothing checks it.
template <typename T> T* field(AAX_SAlgorithmContext* context, int32_t index) {
    return static_cast<T*>(context->fields[index]);
}

// Quarter notes per sample at the tempo; 0 for a tempo or rate that gives no beat length.
double quarterNotesPerSample(double tempo, double sampleRate) {
    // At 120 BPM and 48000 Hz a quarter note lasts 60 / 120 * 48000 = 24000 samples, so the result
    // is 1/24000. A tempo of 0 divides to infinity, which the next line turns into 0.
    const double samplesPerQuarter = kSecondsPerMinute / tempo * sampleRate;
    return std::isfinite(samplesPerQuarter) && samplesPerQuarter > 0.0 ? 1.0 / samplesPerQuarter : 0.0;
}

// Refills the wrapper's event list for this call. The list is reused between calls, so it is
// cleared before any early return; otherwise old events could be played again. hasMidi() is asked
// before the node is used, as the field may hold placeholder bytes instead of a node.
void gatherMidi(Nubra_AAX_Wrapper& wrapper, AAX_IMIDINode* node) {
    std::vector<MidiEventRecord>& events = wrapper.blockEvents();
    events.clear();
    if (!wrapper.hasMidi() || node == nullptr)
        return;
    const AAX_CMidiStream* stream = node->GetNodeBuffer();
    if (stream == nullptr || stream->mBuffer == nullptr)
        return;
    // Events past the per-block maximum are dropped, which bounds the list's size during audio
    // processing.
    for (uint32_t i = 0; i < stream->mBufferSize && events.size() < Nubra_AAX_Wrapper::kMaxEventsPerBlock; ++i) {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        MidiEventRecord event;
        event.sampleOffset = int32_t(packet.mTimestamp);
        event.status = packet.mData[0];
        event.data1 = packet.mData[1];
        event.data2 = packet.mData[2];
        event.data3 = packet.mData[3];
        events.push_back(event);
    }
}

// Accepts a null channel array, null entries and an empty buffer, and leaves them alone.
void silence(float* const* channels, int32_t count, int32_t frames) {
    if (channels == nullptr || frames <= 0)
        return;
    for (int32_t c = 0; c < count; ++c) {
        if (channels[c] != nullptr)
            std::memset(channels[c], 0, sizeof(float) * size_t(frames));
    }
}

// Renders one plug-in instance for one host buffer: it finds the wrapper, collects MIDI, maps the
// host's channels to left/right pairs per bus, then runs the instance in slices while moving the
// transport forward. Without a wrapper it returns with the outputs untouched.
void processContext(AAX_SAlgorithmContext* context, uint32_t inputFormat, uint32_t outputFormat) {
    Nubra_AAX_Wrapper** wrapperField = field<Nubra_AAX_Wrapper*>(context, kFieldWrapper);
    Nubra_AAX_Wrapper* wrapper = wrapperField ? *wrapperField : nullptr;
    if (wrapper == nullptr)
        return;
    auto* transportNode = field<AAX_IMIDINode>(context, kFieldTransport);
    const AAX_ITransport* transport = transportNode ? transportNode->GetTransport() : nullptr;
    const int32_t* lengthField = field<int32_t>(context, kFieldBufferLength);
    const int32_t frames = lengthField ? *lengthField : 0;
    gatherMidi(*wrapper, field<AAX_IMIDINode>(context, kFieldMidiIn));

    float* const* inputs = field<float* const>(context, kFieldAudioIn);
    float* const* outputs = field<float* const>(context, kFieldAudioOut);
    const bool stereoOut = outputFormat == kAAXStemFormatStereo;
    // The buses the component declared: the main stem and its aux stems.
    const int32_t declaredBuses = std::clamp(wrapper->getDescriptor().outputBuses, 1, ProcessData::kMaxBuses);
    Nubra::NubraOS* instance = wrapper->getInstance();
    if (instance == nullptr) {
        // Nothing renders: the host must not play what its buffers held before.
        silence(outputs, stereoOut ? 2 * declaredBuses : declaredBuses, frames);
        return;
    }
    // Events reach the instance once, before the first slice, with offsets counted from the start
    // of the whole buffer and not of a slice.
    if (!wrapper->blockEvents().empty())
        instance->parseMidiEvents(wrapper->blockEvents());
    wrapper->blockEvents().clear();

    const float* rateField = field<float>(context, kFieldSampleRate);
    const double sampleRate = rateField ? double(*rateField) : double(instance->getSampleRate());

    // The component has one input stem; the side chain is one channel more among the inputs.
    const int32_t instanceInputs = std::clamp(instance->getNumInputBuses(), 0, 1);
    // An instance may report more buses than the component declared; the clamp keeps the channel
    // lookups below within the declared ones.
    const int32_t outputBuses = std::clamp(instance->getNumOutputBuses(), 0, declaredBuses);
    const int32_t* sideChainField = field<int32_t>(context, kFieldSideChain);
    const int32_t sideChain =
        wrapper->getDescriptor().sideChainInput && sideChainField != nullptr ? *sideChainField : 0;
    const bool stereoIn = inputFormat == kAAXStemFormatStereo;

    // Bus i uses entries 2i and 2i + 1 for left and right. Entries past the bus counts stay null.
    float* inputPairs[2 * ProcessData::kMaxBuses] = {};
    float* outputPairs[2 * ProcessData::kMaxBuses] = {};
    int32_t inputBuses = inputs != nullptr ? instanceInputs : 0;
    for (int32_t i = 0; i < inputBuses; ++i) {
        // A mono stem feeds the same channel to both sides of the pair.
        inputPairs[2 * i] = stereoIn ? inputs[2 * i] : inputs[i];
        inputPairs[2 * i + 1] = stereoIn ? inputs[2 * i + 1] : inputs[i];
    }
    // The side chain takes the next free bus: bus 1 after a main input, bus 0 when the instance
    // has none. Index 0 means no side chain, and its single channel serves both sides.
    if (inputs != nullptr && sideChain != 0 && inputBuses < ProcessData::kMaxBuses) {
        inputPairs[2 * inputBuses] = inputs[sideChain];
        inputPairs[2 * inputBuses + 1] = inputs[sideChain];
        ++inputBuses;
    }
    const int32_t busCount = outputs != nullptr ? outputBuses : 0;
    for (int32_t i = 0; i < busCount; ++i) {
        // With stereo output, bus 1 writes to host channels 2 and 3, the first aux stem.
        outputPairs[2 * i] = stereoOut ? outputs[2 * i] : outputs[i];
        outputPairs[2 * i + 1] = stereoOut ? outputs[2 * i + 1] : outputs[i];
    }

    ProcessData data(inputPairs, inputBuses, outputPairs, busCount, frames);
    readAAXTransport(data, transport, sampleRate);
    // Uses the tempo just stored by readAAXTransport, so this has to come after it.
    const double step = quarterNotesPerSample(data.tempo, sampleRate);
    const int32_t length = aaxSubBlockLength(instance->getProcessSliceSize(), frames);
    // A buffer of 512 frames with a slice length of 200 runs as 200, 200 and 112. The buffer
    // pointers and the transport values advance after each process call, so every slice sees its
    // own start position. An empty buffer processes nothing.
    for (int32_t remaining = frames; remaining > 0;) {
        const int32_t n = std::min(remaining, length);
        data.frameCount = n;
        instance->process(data);
        data.advanceInputs(n);
        data.advanceOutputs(n);
        data.samplesToBeat -= n;
        data.samplePosition += n;
        data.quarterNotePosition += n * step;
        remaining -= n;
    }
}

// The host passes a range of context pointers, one per instance, with an untyped end that is cast
// back to the element type to be compared. Null entries are skipped.
void processAll(AAX_SAlgorithmContext* const begin[], const void* end, uint32_t inputFormat, uint32_t outputFormat) {
    if (begin == nullptr)
        return;
    for (AAX_SAlgorithmContext* const* at = begin; at < static_cast<AAX_SAlgorithmContext* const*>(end); ++at) {
        if (*at != nullptr)
            processContext(*at, inputFormat, outputFormat);
    }
}

} // namespace

// The result is at least 1, so the slice loop always moves forward. A buffer shorter than the
// slice size is processed whole: 64 frames with a slice size of 200 give 64.
int32_t aaxSubBlockLength(int32_t sliceSize, int32_t frames) {
    if (sliceSize == kWholeBlock || sliceSize <= 0 || frames < sliceSize)
        return std::max(frames, 1);
    return sliceSize;
}

// Fills the transport part of the block data. The initial values are what a missing transport
// yields: default tempo, position 0, stopped and a 0/0 meter.
void readAAXTransport(ProcessData& data, const AAX_ITransport* transport, double sampleRate) {
    double tempo = Nubra::kDefaultHostTempo;
    int32_t numerator = 0;
    int32_t denominator = 0;
    bool playing = false;
    int64_t location = 0;
    if (transport != nullptr) {
        transport->GetCurrentTempo(&tempo);
        transport->GetCurrentMeter(&numerator, &denominator);
        transport->IsTransportPlaying(&playing);
        transport->GetCurrentNativeSampleLocation(&location);
    }
    // A location before the start of the timeline is held at 0.
    data.samplePosition = location > 0 ? double(location) : 0.0;
    // Derived from the sample position at the current tempo: sample 48000 at 120 BPM and 48000 Hz
    // is quarter note 2.0. It must be set before samplesToNextBeat reads it.
    data.quarterNotePosition = data.samplePosition * quarterNotesPerSample(tempo, sampleRate);
    data.barStart = 0.0;
    data.tempo = float(tempo);
    data.samplesToBeat = samplesToNextBeat(tempo, data.quarterNotePosition, sampleRate);
    data.transportChanged = false;
    data.playing = playing;
    data.cycleActive = false;
    data.recording = false;
    data.automationWriting = false;
    data.automationReading = false;
    data.timeSigNumerator = numerator;
    data.timeSigDenominator = denominator;
}

// The three entry points differ only in the formats they pass on, since the context itself does
// not tell processContext how many channels a stem has.
void processStereoToStereo(AAX_SAlgorithmContext* const instancesBegin[], const void* instancesEnd) {
    processAll(instancesBegin, instancesEnd, kAAXStemFormatStereo, kAAXStemFormatStereo);
}

void processMonoToStereo(AAX_SAlgorithmContext* const instancesBegin[], const void* instancesEnd) {
    processAll(instancesBegin, instancesEnd, kAAXStemFormatMono, kAAXStemFormatStereo);
}

void processMonoToMono(AAX_SAlgorithmContext* const instancesBegin[], const void* instancesEnd) {
    processAll(instancesBegin, instancesEnd, kAAXStemFormatMono, kAAXStemFormatMono);
}
