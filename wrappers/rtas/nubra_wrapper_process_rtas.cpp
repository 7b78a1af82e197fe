// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/rtas/nubra_wrapper_process_rtas.h"

#include "framework/nubra/instance_factory.h"
#include "platform/rtas/rtas_group.h"
#include "wrappers/rtas/cplugincontrol_nubrapp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Runs the framework instance inside the real-time library: creation callbacks make the process,
// EffectInit sizes the instance and creates stems, MIDI node and transport, and render processes
// each block. Rendering maps the host's channels to stereo buses, hands over transport and MIDI,
// then processes the block in slices. The peaks it collects stay in m_peaks until readMeters takes
// and clears them. Control changes reach the instance through updateControlInAlgorithm.
constexpr float kInitialSampleRate = 44100.0f;
constexpr uint32_t kAllMidiChannels = 0xFFFF;
constexpr int32_t kWholeBlock = -1;
// 2 to the power of 31, which maps a peak of 0.5 to 1073741824.
constexpr double kMeterScale = 2147483648.0;

// A creation callback takes no arguments, so the descriptor index is built into a function of its
// own.
template <int32_t Index> CEffectProcess* createAt() {
    return new CNubraWrapperProcessRTAS(Index);
}

constexpr RtasCreationCallback kCallbacks[kNubraRtasCreatorCount] = {
    &createNubraWrapperProcessRTAS,
    &createAt<1>,
    &createAt<2>,
    &createAt<3>,
    &createAt<4>,
    &createAt<5>,
    &createAt<6>,
    &createAt<7>,
    &createAt<8>,
    &createAt<9>,
};

void silence(float** channels, int32_t count, int32_t frames) {
    if (channels == nullptr || frames <= 0)
        return;
    for (int32_t c = 0; c < count; ++c) {
        if (channels[c] != nullptr)
            std::memset(channels[c], 0, sizeof(float) * size_t(frames));
    }
}

} // namespace

CEffectProcess* createNubraWrapperProcessRTAS() {
    return new CNubraWrapperProcessRTAS(0);
}

// An index outside the table gets the first descriptor's callback, so the result is never null for
// lack of an entry.
RtasCreationCallback nubraRtasCreationCallback(int32_t descriptorIndex) {
    return descriptorIndex >= 0 && descriptorIndex < kNubraRtasCreatorCount ? kCallbacks[descriptorIndex]
                                                                            : kCallbacks[0];
}

CNubraWrapperProcessRTAS::CNubraWrapperProcessRTAS(int32_t descriptorIndex) : CNubraWrapperProcess(descriptorIndex) {
    // Reserved to the limit gatherMidiEvents keeps, so adding events on the audio thread does not
    // allocate.
    m_pendingEvents.reserve(kMaxEventsPerBlock);
}

CNubraWrapperProcessRTAS::~CNubraWrapperProcessRTAS() {
    // MIDI stops while node and transport still exist. Both are members of this class and are
    // destroyed before the base destructor runs, so the base's plain pointers are cleared first.
    ShutdownMIDI();
    m_midiNode = nullptr;
    m_transport = nullptr;
}

int32_t CNubraWrapperProcessRTAS::EffectInit() {
    if (m_instance != nullptr) {
        m_instance->setBlockSize(_FicGetMaximumRTASQuantum());
        // A starting value; UpdateSampleRate replaces it when the library reports a rate.
        m_instance->setSampleRate(kInitialSampleRate);
    }
    std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
    const PluginDescriptor* descriptor = nullptr;
    for (int32_t i = 0; list && i < list->count(); ++i) {
        if (list->get(i)->pluginId == m_pluginId)
            descriptor = list->get(i);
    }
    // Without a matching ID the first descriptor supplies kind, name and bus count.
    if (descriptor == nullptr && list && list->count() > 0)
        descriptor = list->get(0);
    // MIDI effects count here as well, though the group gives them no instrument category: both
    // kinds need the MIDI node.
    const bool instrument = descriptor != nullptr && (descriptor->kind == Nubra::kPluginKindMidiEffect ||
                                                      descriptor->kind == Nubra::kPluginKindInstrument);
    const int32_t stereoOutputs = descriptor ? descriptor->outputBuses : 1;
    const int32_t stemFormat = GetNumMainOutputChannels() != 1 ? kRtasStemStereo : kRtasStemMono;
    // Bus 0 is the main output, so extra stems start at k = 1. Three buses give "Out2" with number
    // 3 and "Out3" with number 5 after the plug-in name. The stems are mono if the main output is.
    for (int32_t k = 1; k < stereoOutputs; ++k) {
        char name[128];
        std::snprintf(name, sizeof name, "%s Out%i", descriptor && descriptor->name ? descriptor->name : "", k + 1);
        AddAuxOutputStem({1, 2 * k + 1, stemFormat, name});
    }
    // A failure leaves before node and transport are made; their pointers stay null, which
    // gatherMidiEvents and readTransport accept.
    if (const int32_t error = CEffectProcessMIDI::EffectInit(); error != kRtasNoError)
        return error;
    if (instrument) {
        const std::string typeName = GetEffectType() ? GetEffectType()->GetName() : std::string();
        m_ownedMidiNode = std::make_unique<CEffectMIDIRTASBufferedNode>(GetMIDIPart(), typeName.c_str());
        m_ownedMidiNode->SetChannelMask(kAllMidiChannels);
        m_midiNode = m_ownedMidiNode.get();
    }
    m_ownedTransport = std::make_unique<CEffectTransport>(GetMIDIPart());
    m_transport = m_ownedTransport.get();
    CEffectProcessRTAS::EffectInit();
    return kRtasNoError;
}

void CNubraWrapperProcessRTAS::render(float** inputs, float** outputs, int32_t frames) {
    const int32_t mainOutputs = GetNumMainOutputChannels();
    const int32_t stems = GetNumAuxOutputStems();
    if (m_instance == nullptr) {
        // Nothing renders: the host must not play what its buffers held before.
        silence(outputs, mainOutputs == 1 ? 1 + stems : mainOutputs + 2 * stems, frames);
        return;
    }
    // The instance works on stereo pairs. These local arrays hold copies of the host's pointers,
    // so advancing them between slices leaves the host's own arrays untouched.
    float* inputPairs[2 * ProcessData::kMaxBuses] = {};
    float* outputPairs[2 * ProcessData::kMaxBuses] = {};
    const int32_t mainInputs = GetNumMainInputChannels();
    int32_t inputBuses = 0;
    if (inputs != nullptr && mainInputs == 1) {
        // Both sides of the pair read the single mono channel.
        inputPairs[0] = inputPairs[1] = inputs[0];
        inputBuses = 1;
    } else if (inputs != nullptr) {
        inputBuses = std::min(mainInputs / 2, ProcessData::kMaxBuses);
        for (int32_t i = 0; i < 2 * inputBuses; ++i)
            inputPairs[i] = inputs[i];
    }
    int32_t outputBuses = 0;
    if (outputs != nullptr && mainOutputs == 1) {
        // With a mono main output each stem is one channel, and both sides of its pair share it. A
        // stereo main output with two stems gives 2 / 2 + 2 = 3 buses on six channels.
        outputBuses = std::min(1 + stems, ProcessData::kMaxBuses);
        for (int32_t i = 0; i < outputBuses; ++i)
            outputPairs[2 * i] = outputPairs[2 * i + 1] = outputs[i];
    } else if (outputs != nullptr) {
        outputBuses = std::min(mainOutputs / 2 + stems, ProcessData::kMaxBuses);
        for (int32_t i = 0; i < 2 * outputBuses; ++i)
            outputPairs[i] = outputs[i];
    }
    ProcessData data(inputPairs, inputBuses, outputPairs, outputBuses, frames);
    readTransport(data);
    for (int32_t i = 0; i < inputBuses; ++i) {
        if (data.inputs[i].isSilent(frames))
            data.inputs[i].clear(frames);
    }
    gatherMidiEvents(m_pendingEvents);
    if (!m_pendingEvents.empty()) {
        m_instance->parseMidiEvents(m_pendingEvents);
        // gatherMidiEvents appends and counts what is already in the list, so leftovers would play
        // again and use up the limit.
        m_pendingEvents.clear();
    }
    int32_t slice = m_instance->getProcessSliceSize();
    // A slice size of 0 (or any other non-positive one) would never finish the block.
    if (slice == kWholeBlock || slice <= 0 || frames < 2 * slice)
        slice = frames;
    // With slices of 64, a block of 150 frames runs as 64, 64 and 22. A block of 100 is shorter
    // than two slices and runs whole.
    for (int32_t remaining = frames; remaining > 0;) {
        const int32_t n = std::min(remaining, slice);
        data.frameCount = n;
        m_instance->process(data);
        data.advanceInputs(n);
        data.advanceOutputs(n);
        data.samplesToBeat -= n;
        data.samplePosition += n;
        remaining -= n;
    }
    const int32_t metered = std::min(mainOutputs, kMaxMeteredChannels);
    for (int32_t j = 0; outputs != nullptr && j < metered; ++j) {
        const float* channel = outputs[j];
        if (channel == nullptr)
            continue;
        // Continues from the stored peak, so a reading covers all blocks since the last one,
        // however many there were. Aux stems are not metered.
        float peak = m_peaks[size_t(j)];
        for (int32_t s = 0; s < frames; ++s)
            peak = std::max(peak, std::fabs(channel[s]));
        m_peaks[size_t(j)] = peak;
    }
}

// Reports the larger of the new peak and the decaying held one, then clears the peak. A level of
// 0.5 gives 1073741824, exactly 1.0 gives the largest int32_t, and anything above 1.0 gives -1 and
// sets the clip indicator. Either output array may be null.
int32_t CNubraWrapperProcessRTAS::readMeters(int32_t* values, int8_t* clips) {
    const int32_t channels = std::min(GetNumMainOutputChannels(), kMaxMeteredChannels);
    for (int32_t i = 0; i < channels; ++i) {
        const float m = std::max(m_held[size_t(i)], m_peaks[size_t(i)]);
        m_held[size_t(i)] = m * kMeterDecay;
        const bool clipped = std::fabs(m) > 1.0f;
        if (clips)
            clips[i] = clipped ? 1 : 0;
        if (clipped)
            SetClipIndicator(true);
        if (values) {
            // Full scale itself is the largest meter value: 2^31 is outside the value range.
            const double scaled = double(m) * kMeterScale;
            values[i] =
                clipped ? -1
                        : (scaled >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                                 : int32_t(scaled));
        }
        m_peaks[size_t(i)] = 0.0f;
    }
    return channels;
}

int32_t CNubraWrapperProcessRTAS::reportLatency(int16_t* samples) {
    if (samples) {
        // Limited to what 16 bits can hold: a latency of 40000 is reported as 32767.
        // reportLatencyLong gives the full number.
        const int32_t latency = m_instance ? m_instance->getLatency() : 0;
        *samples = int16_t(std::clamp<int32_t>(latency, 0, std::numeric_limits<int16_t>::max()));
    }
    return 0;
}

int32_t CNubraWrapperProcessRTAS::reportLatencyLong(int32_t* samples) {
    if (samples)
        *samples = m_instance ? m_instance->getLatency() : 0;
    return 0;
}

// Passes a control's new value on to its parameter. For the wrapper's own bypass it also switches
// the instance, which has no bypass parameter to do so.
void CNubraWrapperProcessRTAS::updateControlInAlgorithm(int32_t control) {
    auto* adapter = dynamic_cast<CPluginControl_NubraPP*>(GetControl(control));
    if (adapter == nullptr)
        return;
    const RtasControlEntry* entry = entryForControl(control);
    // A control in the wrapper's own gesture carries the instance's value: not fed back.
    if (entry == nullptr || !entry->touched)
        adapter->applyToProperty(this);
    if (control == m_bypassControlIndex && m_ownBypass) {
        // The library's own rule (a positive value bypasses): control value 0 is normalised 0.5,
        // which the property alone would read as on while the host shows the bypass off.
        const bool bypass = adapter->GetValue() > 0;
        m_bypassProperty.setValueExcept(this, bypass ? 1.0f : 0.0f);
        m_bypassed = bypass;
        if (m_instance)
            m_instance->setBypass(bypass);
    }
}
