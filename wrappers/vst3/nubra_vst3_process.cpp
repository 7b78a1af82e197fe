// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time side of the VST3 instance: activation, processing set-up, the block loop (parameter
// queues, events, buses, transport, sub-blocks), the state stream, terminate, and the callback
// through which the instance reaches the host.
#include "wrappers/vst3/nubra_vst3.h"
#include "wrappers/vst3/nubra_vst3_editor_view.h"

#include "framework/nubra/host_call_scope.h"
#include "instrument/sampler/host_limits.h"
#include "wrappers/vst3/nubra_vst3_parameter.h"
#include "wrappers/vst3/vst3_midi_events.h"
#include "wrappers/vst3/vst3_state_stream.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr float kTempoWithoutContext = 1.0f;
constexpr double kSecondsPerMinute = 60.0;

} // namespace

tresult Nubra_VST3::setActive(TBool state) {
    if (m_instance != nullptr) {
        if (state != 0) {
            m_instance->resume();
            m_instance->reset();
        } else {
            // Nothing of the playing so far may sound once the host activates again.
            m_instance->suspend();
            m_instance->reset();
        }
    }
    // Processing ends with the activation, also for a host that does not say so.
    if (state == 0) {
        m_processing = false;
    }
    return kResultOk;
}

tresult Nubra_VST3::setupProcessing(ProcessSetup& setup) {
    // A set-up the instance cannot play is refused whole: the host hears so, and the last good
    // set-up stays (rate, block, mode and all). So is one sent while the host processes.
    if (m_processing || !HostLimits::isPlayableRate(setup.sampleRate) ||
        !HostLimits::isPlayableBlock(setup.maxSamplesPerBlock) ||
        canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) {
        return kResultFalse;
    }
    // The new buffers are made aside; the old ones go once the lock is left, never under a block
    // that plays through them.
    AudioStereoBus scratch;
    AudioStereoBus silent;
    const bool newBlock = setup.maxSamplesPerBlock != m_processSetup.maxSamplesPerBlock;
    if (newBlock) {
        scratch.allocate(setup.maxSamplesPerBlock);
        silent.allocate(setup.maxSamplesPerBlock);
    }
    // A host may send it while blocks play (against the rule): it is taken between two blocks.
    Core::CScopedLock hold(&m_processLock);
    if (m_instance != nullptr && setup.sampleRate != m_processSetup.sampleRate) {
        m_instance->setSampleRate(static_cast<float>(setup.sampleRate));
    }
    if (newBlock) {
        std::swap(m_scratchBus, scratch);
        std::swap(m_silentInput, silent);
        if (m_instance != nullptr) {
            m_instance->setBlockSize(setup.maxSamplesPerBlock);
        }
    }
    m_processMode = setup.processMode;
    if (m_instance != nullptr) {
        m_instance->setOfflineRendering(m_processMode == kOffline);
    }
    return SingleComponentEffect::setupProcessing(setup);
}

tresult Nubra_VST3::terminate() {
    // The editor goes with the instance: a view the host still holds shows nothing from here on.
    for (Nubra_VST3_EditorView* view : m_editorViews)
        view->detachEditor();
    if (m_instance != nullptr) {
        const int32_t count = m_instance->getNumParameters();
        for (int32_t k = 0; k < count; ++k) {
            if (Nubra::ParameterProperty* property = m_instance->getParameter(k)) {
                property->removeListener(this);
            }
        }
    }
    m_units.clear();
    m_programProperty.removeListener(this);
    // The adapters leave their properties before the instance deletes them.
    parameters.removeAll();
    m_bypassProperty = nullptr;
    m_scheduledChanges.clear();
    delete m_instance;
    m_instance = nullptr;
    m_initialized = false;
    return SingleComponentEffect::terminate();
}

tresult Nubra_VST3::getState(IBStream* state) {
    if (state == nullptr || m_instance == nullptr) {
        return kResultFalse;
    }
    // The program and the bypass are read with the chunk, under the instance's state lock, and the
    // stream is written before it is let go: a save on another host thread, or a load, comes
    // before or after this one, never inside it.
    struct StreamWriter final : Nubra::IStateSink {
        StreamWriter(Nubra_VST3& wrapper, IBStream& stream) : wrapper(wrapper), stream(stream) {}
        void takeState(const void* chunk, int32_t size) override {
            result = Nubra::writeVst3State(stream, wrapper.m_instance->getProgram(), wrapper.isBypassOn(), chunk, size);
        }
        Nubra_VST3& wrapper;
        IBStream& stream;
        tresult result = kResultFalse;
    } writer(*this, *state);
    m_instance->saveState(writer);
    return writer.result;
}

tresult Nubra_VST3::setState(IBStream* state) {
    const Nubra::CHostCallScope hostCall(this);
    if (state == nullptr) {
        return kResultFalse;
    }
    if (m_instance == nullptr) {
        return kResultFalse;
    }
    Nubra::Vst3StateChunk stored;
    const tresult result = Nubra::readVst3State(*state, stored);
    if (result != kResultOk) {
        return result;
    }
    // A state refused in part is refused whole.
    if (!Nubra::isProgramOf(m_descriptor, stored.program)) {
        return kResultFalse;
    }
    // The wrapper's records go in under the same hold of the state lock as the chunk, so a save
    // never pairs the new chunk with the old program or bypass, nor the other way round; a chunk
    // the instance refuses takes them with it, and the state changes nothing.
    struct WrapperRecords final : Nubra::IStateLoadPart {
        WrapperRecords(Nubra_VST3& wrapper, const Nubra::Vst3StateChunk& stored) : wrapper(wrapper), stored(stored) {}
        void applyWithLoad() override {
            wrapper.m_instance->setProgram(stored.program);
            // The program-change parameter is the host's view of the program: it follows the load.
            wrapper.m_programProperty.setValue(static_cast<float>(stored.program));
            // A state saved without the record leaves the bypass as it is, as such states always did.
            if (stored.hasBypass) {
                wrapper.restoreBypass(stored.bypass);
            }
        }
        Nubra_VST3& wrapper;
        const Nubra::Vst3StateChunk& stored;
    } records(*this, stored);
    const bool taken = m_instance->loadState(stored.chunk.data(), static_cast<int32_t>(stored.chunk.size()), &records);
    return taken ? kResultOk : kResultFalse;
}

bool Nubra_VST3::isBypassOn() const {
    const Parameter* bypass = parameters.getParameter(m_bypassParameterId);
    return bypass != nullptr && bypass->getNormalized() >= 0.5;
}

void Nubra_VST3::restoreBypass(bool bypassed) {
    // An instance's own bypass is one of its parameters, which its chunk has restored already.
    if (m_bypassProperty != nullptr) {
        return;
    }
    setFallbackBypass(bypassed);
    if (Parameter* bypass = parameters.getParameter(kFallbackBypassId)) {
        bypass->setNormalized(bypassed ? 1.0 : 0.0);
    }
}

tresult Nubra_VST3::process(Vst::ProcessData& data) {
    if (m_instance == nullptr) {
        return kNotInitialized;
    }
    // The block's parameter changes and events reach the instance whatever becomes of its audio,
    // so that no note-off is lost: they touch none of the buffers a processing set-up changes, and
    // the instance takes events under its own lock or keeps them for its next block. Every event
    // of the block reaches the instance before any of its audio.
    readParameterChanges(data.inputParameterChanges);
    readEvents(data.inputEvents);
    if (!m_midiEvents.empty()) {
        m_instance->parseMidiEvents(m_midiEvents);
        m_midiEvents.clear();
    }
    // A block meeting a processing set-up plays silence rather than wait for it.
    Core::CScopedTryLock hold(&m_processLock);
    const bool playable = hold.held() && data.numSamples >= 0 && data.numSamples <= m_processSetup.maxSamplesPerBlock &&
                          data.numSamples <= m_scratchBus.capacityFrames &&
                          data.numSamples <= m_silentInput.capacityFrames;
    if (!playable || data.numOutputs <= 0 || data.outputs == nullptr) {
        // Without audio the changes land at once.
        m_scheduledChanges.applyAll();
        m_scheduledChanges.clear();
        // A block that cannot play is heard as silence, never as what the host's buffers held.
        writeSilence(data);
        return hold.held() && !playable ? kResultFalse : kResultOk;
    }

    float* inputs[2 * ::ProcessData::kMaxBuses];
    float* outputs[2 * ::ProcessData::kMaxBuses];
    attachBuses(data, inputs, outputs);
    // An instrument renders also when the host connects no input: the silent input stands in.
    const bool inputsMissing = data.numInputs <= 0 || data.inputs == nullptr;
    const int32_t inputBuses = inputsMissing ? m_descriptor.inputBuses : data.numInputs;
    ::ProcessData block(inputs, inputBuses, outputs, data.numOutputs, data.numSamples);
    fillTransport(data.processContext, block);
    renderSlices(data.processContext, block, data.numSamples);
    m_scheduledChanges.clear();
    return kResultOk;
}

void Nubra_VST3::writeSilence(Vst::ProcessData& data) {
    if (data.outputs == nullptr || data.numSamples <= 0) {
        return;
    }
    for (int32 b = 0; b < data.numOutputs; ++b) {
        AudioBusBuffers& bus = data.outputs[b];
        for (int32 c = 0; bus.channelBuffers32 != nullptr && c < bus.numChannels; ++c) {
            if (bus.channelBuffers32[c] != nullptr) {
                std::fill_n(bus.channelBuffers32[c], data.numSamples, 0.0f);
            }
        }
        bus.silenceFlags = bus.numChannels > 0 && bus.numChannels < 64 ? (uint64(1) << bus.numChannels) - 1 : 0;
    }
}

void Nubra_VST3::readParameterChanges(IParameterChanges* changes) {
    if (changes == nullptr) {
        return;
    }
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr) {
            continue;
        }
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue given = 0.0;
        ParamValue value = 0.0;
        // One value per parameter and block: the queue's last point, refused when it is not a number.
        if (points <= 0 || queue->getPoint(points - 1, offset, given) != kResultOk ||
            !HostLimits::takeNormalized(given, value)) {
            continue;
        }
        const ParamID id = queue->getParameterId();
        if (isControllerId(id)) {
            appendControllerEvent(id, offset, value);
        } else if (id == kFallbackBypassId && m_bypassProperty == nullptr) {
            setFallbackBypass(value >= 0.5);
            if (Parameter* bypass = parameters.getParameter(id)) {
                bypass->setNormalized(value);
            }
        } else if (auto* parameter = dynamic_cast<NubraVST3Parameter*>(parameters.getParameter(id))) {
            if (parameter->isEditing() || parameter->isProgramChange()) {
                continue;
            }
            const auto normalized = static_cast<float>(value);
            if (parameter->getProperty()->getValueNormalized() != normalized) {
                m_scheduledChanges.schedule(parameter->getProperty(), normalized, offset);
                parameter->storeHostValue(value);
            }
        }
    }
}

void Nubra_VST3::setFallbackBypass(bool bypassed) {
    // The instance's own bypass stops its sound; suspend and resume alone would not.
    if (bypassed != m_instance->isBypassed()) {
        m_instance->setBypass(bypassed);
    }
}

void Nubra_VST3::appendControllerEvent(ParamID id, int32_t sampleOffset, double value) {
    const auto slot = static_cast<int32_t>(id - kFirstControllerId);
    appendEvent(Nubra::makeControllerEventRecord(slot / kControllersPerChannel, slot % kControllersPerChannel, value,
                                                 sampleOffset));
}

void Nubra_VST3::appendEvent(const MidiEventRecord& record) {
    // A full list goes to the instance at once, so no event (a note-off least of all) is lost and
    // the list never grows; the instance takes events as they come, before any of the block's audio.
    if (m_midiEvents.size() >= m_midiEvents.capacity()) {
        m_instance->parseMidiEvents(m_midiEvents);
        m_midiEvents.clear();
    }
    m_midiEvents.push_back(record);
}

void Nubra_VST3::readEvents(IEventList* events) {
    if (events == nullptr) {
        return;
    }
    const int32 count = events->getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event event{};
        MidiEventRecord record;
        if (events->getEvent(i, event) == kResultOk && Nubra::makeMidiEventRecord(event, record)) {
            appendEvent(record);
        }
    }
}

void Nubra_VST3::attachBuses(const Vst::ProcessData& data, float** inputs, float** outputs) {
    const int32_t frames = data.numSamples;
    for (int32_t i = 0; i < ::ProcessData::kMaxBuses; ++i) {
        inputs[2 * i] = m_silentInput.left;
        inputs[2 * i + 1] = m_silentInput.right;
        outputs[2 * i] = m_scratchBus.left;
        outputs[2 * i + 1] = m_scratchBus.right;
    }
    // The silent input must stay silent whatever an instance did with it last block.
    m_silentInput.clear(frames);
    const int32_t inputBuses = data.inputs != nullptr ? std::min(data.numInputs, ::ProcessData::kMaxBuses) : 0;
    for (int32_t i = 0; i < inputBuses; ++i) {
        const AudioBusBuffers& bus = data.inputs[i];
        if (bus.channelBuffers32 == nullptr || bus.numChannels <= 0) {
            continue;
        }
        // A mono input plays on both sides, read from the host's one channel; a channel the host
        // gives no buffer for is silent. The scratch bus takes only outputs: whatever an instance
        // wrote there never comes back as input.
        float* left = bus.channelBuffers32[0];
        float* right = bus.numChannels >= 2 ? bus.channelBuffers32[1] : left;
        inputs[2 * i] = left != nullptr ? left : m_silentInput.left;
        inputs[2 * i + 1] = right != nullptr ? right : m_silentInput.right;
    }
    const int32_t outputBuses = std::min(data.numOutputs, ::ProcessData::kMaxBuses);
    for (int32_t i = 0; i < outputBuses; ++i) {
        const AudioBusBuffers& bus = data.outputs[i];
        if (bus.channelBuffers32 == nullptr || bus.numChannels <= 0) {
            continue;
        }
        // A channel the bus does not have renders into the scratch bus, whose content is dropped.
        outputs[2 * i] = bus.channelBuffers32[0] != nullptr ? bus.channelBuffers32[0] : m_scratchBus.left;
        outputs[2 * i + 1] =
            bus.numChannels >= 2 && bus.channelBuffers32[1] != nullptr ? bus.channelBuffers32[1] : m_scratchBus.right;
    }
}

void Nubra_VST3::fillTransport(const ProcessContext* context, ::ProcessData& block) {
    const double sampleRate = m_processSetup.sampleRate;
    if (context != nullptr) {
        block.samplePosition = static_cast<double>(context->projectTimeSamples);
        block.quarterNotePosition = context->projectTimeMusic;
        block.barStart = context->barPositionMusic;
        block.tempo = static_cast<float>(context->tempo);
        block.playing = (context->state & ProcessContext::kPlaying) != 0;
        block.cycleActive = (context->state & ProcessContext::kCycleActive) != 0;
        block.recording = (context->state & ProcessContext::kRecording) != 0;
    } else {
        block.samplePosition = 0.0;
        block.quarterNotePosition = 0.0;
        block.barStart = 0.0;
        block.tempo = kTempoWithoutContext;
        block.playing = block.cycleActive = block.recording = false;
    }
    block.samplesToBeat = samplesToNextBeat(block.tempo, block.quarterNotePosition, sampleRate);
    block.transportChanged = true;
    block.automationWriting = true;
    block.automationReading = true;
    m_tempo = block.tempo;
}

void Nubra_VST3::renderSlices(const ProcessContext* context, ::ProcessData& block, int32_t frames) {
    const int32_t chunk = m_instance->getProcessSliceSize();
    const int32_t sliceLength = chunk <= 0 || frames < 2 * chunk ? frames : chunk;
    const double rate =
        context != nullptr && context->sampleRate > 0.0 ? context->sampleRate : m_processSetup.sampleRate;
    const double musicStep = rate > 0.0 ? block.tempo / (kSecondsPerMinute * rate) : 0.0;

    m_scheduledChanges.prepare(frames);
    if (frames == 0) {
        // A block without samples still carries its parameter changes.
        m_scheduledChanges.applyAll();
        return;
    }
    int32_t remaining = frames;
    while (remaining > 0) {
        int32_t n = std::min(remaining, sliceLength);
        m_scheduledChanges.applyDue(n);
        block.frameCount = n;
        m_instance->process(block);
        block.advanceInputs(n);
        block.advanceOutputs(n);
        block.samplesToBeat -= n;
        block.samplePosition += n;
        block.quarterNotePosition += n * musicStep;
        remaining -= n;
    }
}

bool Nubra_VST3::getHostVendorString(char* text) {
    if (text != nullptr) {
        text[0] = 0;
    }
    return false;
}

bool Nubra_VST3::getHostProductString(char* text) {
    if (text != nullptr) {
        text[0] = 0;
    }
    return false;
}

int32 Nubra_VST3::updateDisplay() {
    if (isInsideHostCall()) {
        m_hostNotices.askProgramListChange();
        return 1;
    }
    Nubra::CVst3HostNotices::tellProgramListChange(getComponentHandler(), static_cast<ProgramListID>(kProgramChangeId));
    return 1;
}

int32 Nubra_VST3::ioChanged() {
    restartHost(kIoChanged | kLatencyChanged | kParamTitlesChanged);
    return 1;
}

void Nubra_VST3::restartHost(int32 flags) {
    if (isInsideHostCall()) {
        m_hostNotices.askRestart(flags);
    } else if (getComponentHandler() != nullptr) {
        getComponentHandler()->restartComponent(flags);
    }
}

int32 Nubra_VST3::setLatency(int32 samples) {
    m_latency = samples;
    return 1;
}

int32 Nubra_VST3::beginEdit(int32 hostIndex) {
    auto* parameter = dynamic_cast<NubraVST3Parameter*>(parameters.getParameter(static_cast<ParamID>(hostIndex)));
    if (parameter == nullptr) {
        return 0;
    }
    parameter->setEditing(true);
    // An edit made inside the host's own call (a load) is the host's: it re-reads the values.
    if (isInsideHostCall()) {
        return 0;
    }
    return SingleComponentEffect::beginEdit(static_cast<ParamID>(hostIndex)) == kResultOk ? 1 : 0;
}

int32 Nubra_VST3::endEdit(int32 hostIndex) {
    auto* parameter = dynamic_cast<NubraVST3Parameter*>(parameters.getParameter(static_cast<ParamID>(hostIndex)));
    if (parameter == nullptr) {
        return 0;
    }
    parameter->setEditing(false);
    if (isInsideHostCall()) {
        return 0;
    }
    return SingleComponentEffect::endEdit(static_cast<ParamID>(hostIndex)) == kResultOk ? 1 : 0;
}

void Nubra_VST3::performEdit(int32 hostIndex, float given) {
    ParamValue normalized = 0.0;
    if (!HostLimits::takeNormalized(given, normalized)) {
        return;
    }
    if (isInsideHostCall()) {
        m_hostNotices.askRestart(kParamValuesChanged);
    } else {
        SingleComponentEffect::performEdit(static_cast<ParamID>(hostIndex), normalized);
    }
}

void Nubra_VST3::updateHost() {
    restartHost(kParamValuesChanged | kParamTitlesChanged);
}
