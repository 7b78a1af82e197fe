// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/jtv_sampler.h"

#include "content/packs/shared_data_manager.h"
#include "content/samples/sample.h"
#include "framework/core/files.h"
#include "framework/core/registry.h"
#include "framework/nubra/flush_denormals_scope.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/default_sample.h"
#include "instrument/sampler/host_limits.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "instrument/sibling/nubra_insert_fx.h"
#include "instrument/sibling/shared_tambra_bridge.h"
#include "instrument/sibling/tambra_wrapper.h"
#include "instrument/state/sampler_state.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {

int32_t editionPadCount() {
    return Nubra::currentEdition() == Nubra::Edition::singleOutput ? CJTV_Sampler::kSingleOutputPads : kMaxPadCount;
}

// The content folder with forward slashes and one trailing separator.
std::string contentFolder() {
    std::string folder = getContentLocation(false);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

void addDataManagerInstance(const char* folder) {
    // Every instance made while no manager exists tries again.
    if (g_dataManager.load() == nullptr) {
        g_dataManager.store(createDataManager(folder));
    }
    ++g_dataManagerUsers;
}

void removeDataManagerInstance() {
    --g_dataManagerUsers;
    if (g_dataManagerUsers <= 0) {
        g_dataManager.store(nullptr);
        g_dataManagerUsers = 0;
    }
}

bool isUsableTempo(float tempo) {
    // The arpeggiators and gates divide by it.
    return std::isfinite(tempo) && tempo > 0.0f;
}

// The block's fixed floating-point mode with denormals flushed on top, and, when it is free, the
// audio lock: the audio thread never waits for it. Flushing makes every subnormal result of the
// voices and effects zero at no cost per sample, whatever mode the host's thread is in.
class CBlockGuard {
public:
    CBlockGuard(CFloatModeStack& modes, LockHandle* lock) : m_modes(modes), m_lock(lock) {
        m_modes.push(CFloatModeStack::kBlockProcessingMode);
        m_flush.emplace();
    }
    ~CBlockGuard() {
        m_flush.reset();
        m_modes.pop();
    }
    CBlockGuard(const CBlockGuard&) = delete;
    CBlockGuard& operator=(const CBlockGuard&) = delete;

    bool holdsAudioLock() const { return m_lock.held(); }

private:
    CFloatModeStack& m_modes;
    std::optional<CFlushDenormalsScope> m_flush;
    Core::CScopedTryLock m_lock;
};

} // namespace

void TransportState::copyFrom(const ProcessData& data) {
    samplePosition = data.samplePosition;
    quarterNotePosition = data.quarterNotePosition;
    barStart = data.barStart;
    tempo = data.tempo;
    samplesToBeat = data.samplesToBeat;
    transportChanged = data.transportChanged;
    playing = data.playing;
    cycleActive = data.cycleActive;
    recording = data.recording;
    automationWriting = data.automationWriting;
    automationReading = data.automationReading;
    timeSigNumerator = data.timeSigNumerator;
    timeSigDenominator = data.timeSigDenominator;
}

CJTV_Sampler::CJTV_Sampler(Nubra::NubraCallback* callback)
    : NubraOS(callback), m_padCount(editionPadCount()),
      m_feedsAnalyser(Nubra::currentEdition() == Nubra::Edition::singleOutput),
      m_parameters(m_propertyManager, m_padCount), m_controllerTable(this), m_assignmentList(&m_controllerTable),
      m_router(m_routedPads, 0, m_parameters, &m_controllerTable) {
    Core::createAudioLock(&m_audioLock);
    // Before the pads build their chains: slots may host sibling effects.
    registerNubraInsertFX();

    addDataManagerInstance(contentFolder().c_str());
    m_noContentWarning = g_dataManager.load() == nullptr;
    loadLibMouseStyle();
    loadLibFolderOpenJump();
    setNumOutputBuses(m_padCount);
    std::fill(std::begin(m_padExpansionId), std::end(m_padExpansionId), kNoPackExpansionId);
    m_transport = TransportState{};
    m_transport.tempo = kInitialTempo;

    createPads();
    m_assignmentList.setParameterLookup(this);
    createParameters();
    setUpPads();
    m_state = std::make_unique<CSamplerState>(*this);
    setStateUnit(&m_state->stateUnit());
    addTambraBridgeUser();
    // Before the start-up preset, whose editor settings go to it.
    createEditor();
    loadStartupMaterial();
    applyAntiAliasPreference();
    m_parameters.setBankName(CInstrumentParameters::kInitialBankName);
}

CJTV_Sampler::~CJTV_Sampler() {
    // First: the editor reaches the pads and parameters until it is gone.
    deleteEditor();
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr) {
            m_pads[pad]->shutdown();
            delete m_pads[pad];
            m_pads[pad] = nullptr;
            m_routedPads[pad] = nullptr;
        }
    }
    removeTambraBridgeUser();
    removeDataManagerInstance();
    Core::deleteCriticalSection(&m_audioLock);
}

void CJTV_Sampler::createEditor() {
    InstrumentEditorCreator creator = getInstrumentEditorCreator();
    m_instrumentEditor = creator != nullptr ? creator(*this) : nullptr;
    if (m_instrumentEditor == nullptr)
        return;
    setEditor(m_instrumentEditor->getHostEditor());
    m_state->setStateEditor(m_instrumentEditor->getStateEditor());
    setMessageSink(m_instrumentEditor->getMessageSink());
    m_router.setListener(m_instrumentEditor);
}

void CJTV_Sampler::deleteEditor() {
    if (m_instrumentEditor == nullptr)
        return;
    m_instrumentEditor->clearPadCustoms();
    m_router.setListener(nullptr);
    setMessageSink(nullptr);
    m_state->setStateEditor(nullptr);
    if (getEditor() == m_instrumentEditor->getHostEditor())
        setEditor(nullptr);
    delete std::exchange(m_instrumentEditor, nullptr);
}

void CJTV_Sampler::createPads() {
    InstrumentPadFactory factory = getInstrumentPadFactory();
    if (factory == nullptr) {
        factory = makeSamplerPadSlot;
    }
    bool complete = true;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        PadContext context;
        context.index = pad;
        context.audioLock = &m_audioLock;
        context.propertyManager = &m_propertyManager;
        context.automationSlots = m_parameters.automationSlots();
        context.automationSlotCount = CInstrumentParameters::kAutomationSlotCount;
        context.hostCallback = getCallback();
        context.samplerCallback = this;
        context.sampleStore = &m_sampleStore;
        context.effectParameterHolder = &m_assignmentList;
        m_pads[pad] = factory(context);
        m_routedPads[pad] = m_pads[pad];
        complete = complete && m_pads[pad] != nullptr;
    }
    // The routing walks every pad, so it sees them only when all exist.
    m_router.setPads(m_routedPads, complete ? m_padCount : 0);
}

void CJTV_Sampler::createParameters() {
    m_parameters.create(this, this);
}

void CJTV_Sampler::setUpPads() {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        m_parameters.getPadMuteSolo(pad)->clearFlags();
        IInstrumentPad* p = m_pads[pad];
        if (p == nullptr) {
            continue;
        }
        p->bindParameters();
        p->setMidiChannel(pad);
        p->setBusIndex(0);
        p->setDrumNote(kFirstDrumNote + kDrumNoteSteps[pad]);
    }
}

void CJTV_Sampler::loadStartupMaterial() {
    // The single-output edition always starts with the default sample.
    if (m_padCount == kMaxPadCount) {
        const char* preset = getStartupPreset();
        if (preset != nullptr && preset[0] != 0 && fileExists(preset)) {
            char* data = nullptr;
            std::int64_t size = 0;
            if (readWholeFile(preset, &data, &size) && size > 0 && size <= INT32_MAX) {
                setState(data, static_cast<int32_t>(size));
            }
            delete[] data;
            return;
        }
    }
    IInstrumentPad* first = m_pads[0];
    if (first == nullptr) {
        return;
    }
    first->setTambraMode(false);
    if (ISample* sample = loadDefaultSample()) {
        // Part of the new instance rather than a user's load: the layer's markers and loop stay
        // on their parameters' defaults, as the initial pad preset has them.
        m_state->setPadLoading(0, true);
        first->setSample(IInstrumentPad::kLayerA, sample);
        m_state->setPadLoading(0, false);
        sample->release();
    }
}

IInstrumentPad* CJTV_Sampler::getPad(int32_t pad) const {
    return pad >= 0 && pad < m_padCount ? m_pads[pad] : nullptr;
}

void CJTV_Sampler::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr) {
        return;
    }
    int32_t pad = 0;
    int32_t row = 0;
    if (CInstrumentParameters::decodePadParameterId(property->fourCharCode, m_padCount, pad, row)) {
        if (IInstrumentPad* p = getPad(pad)) {
            p->applyParameter(row, property);
        }
    }
}

int32_t CJTV_Sampler::getProgramName(char* text) {
    if (text != nullptr) {
        text[0] = 0;
    }
    return 1;
}

int32_t CJTV_Sampler::getProgramNameIndexed(int32_t /*index*/, char* text) {
    // One unnamed program whatever the index asked for.
    return getProgramName(text);
}

Nubra::ParameterProperty* CJTV_Sampler::findParameter(const char* idText) {
    return m_parameters.findParameter(idText);
}

Nubra::ParameterProperty* CJTV_Sampler::getAutomationSlot(int32_t slot) {
    return m_parameters.getAutomationSlot(slot);
}

Nubra::ParameterProperty* CJTV_Sampler::getParameter(int32_t hostIndex) {
    return m_parameters.getParameter(hostIndex);
}

int32_t CJTV_Sampler::getParameterIndex(Nubra::ParameterProperty* property) {
    return m_parameters.getParameterIndex(property);
}

int32_t CJTV_Sampler::getNumParameters() {
    return m_parameters.getNumParameters();
}

// audio thread
void CJTV_Sampler::process(ProcessData& data) {
    CBlockGuard guard(m_floatModes, &m_audioLock);
    const int32_t frames = data.frameCount;
    const int32_t usedBuses = std::clamp<int32_t>(data.outputCount, 0, ProcessData::kMaxBuses);
    if (!guard.holdsAudioLock()) {
        // Another thread is swapping something in: silence now rather than a late block. The
        // transport, tempo and waiting MIDI are taken up by the next slice that gets the lock.
        m_busyLockBlocks.fetch_add(1, std::memory_order_relaxed);
        for (int32_t bus = 0; bus < usedBuses && frames > 0; ++bus) {
            data.outputs[bus].clear(frames);
        }
        return;
    }
    takeUpReset();
    routeDeferredMidi();
    takeUpLoadedTempo();
    takeUpOfflineRendering();
    takeUpReadoutsWatched();

    // Unequal also when either tempo is not a number. Only a usable tempo reaches the pads.
    const bool tempoChanged = !(data.tempo == m_transport.tempo);
    if (tempoChanged && isUsableTempo(data.tempo)) {
        setPadTempo(data.tempo);
        if (m_instrumentEditor != nullptr) {
            m_instrumentEditor->notifyBPMChanged();
        }
    }
    m_transport.copyFrom(data);
    m_lastTempo.store(m_transport.tempo, std::memory_order_relaxed);

    if (frames <= 0) {
        return;
    }
    if (m_instrumentEditor != nullptr) {
        m_instrumentEditor->timerTick(frames, m_sampleRate);
    }
    for (int32_t bus = 0; bus < usedBuses; ++bus) {
        data.outputs[bus].clear(frames);
    }
    if (m_bypassed.load(std::memory_order_relaxed)) {
        return;
    }
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        IInstrumentPad* p = m_pads[pad];
        if (p == nullptr || m_parameters.isPadMuted(pad)) {
            continue;
        }
        // A bus the block does not carry is not rendered into.
        const int32_t bus = p->getBusIndex();
        if (bus >= 0 && bus < usedBuses) {
            p->process(data.outputs[bus], data, frames);
        }
    }
    // The single pad's analyser sees the pad alone, without the browser's preview.
    if (m_feedsAnalyser && m_instrumentEditor != nullptr && usedBuses > 0 && data.outputs[0].capacityFrames >= frames) {
        m_instrumentEditor->feedAnalyser(data.outputs[0].left, data.outputs[0].right, frames);
    }
    const IInstrumentPad* previewPad = getPad(m_previewPad.load(std::memory_order_relaxed));
    const int32_t previewBus = previewPad != nullptr ? previewPad->getBusIndex() : 0;
    if (previewBus >= 0 && previewBus < usedBuses && data.outputs[previewBus].capacityFrames >= frames) {
        m_preview.mix(data.outputs[previewBus].left, data.outputs[previewBus].right, frames, m_instrumentEditor);
    }
}

// audio thread
void CJTV_Sampler::takeUpReadoutsWatched() {
    const bool shown = m_instrumentEditor == nullptr || m_instrumentEditor->watchesReadouts();
    if (shown == m_padsShowReadouts) {
        return;
    }
    m_padsShowReadouts = shown;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr) {
            m_pads[pad]->setReadoutsShown(shown);
        }
    }
}

// audio thread
void CJTV_Sampler::takeUpOfflineRendering() {
    const bool offline = isOfflineRendering();
    if (offline == m_padsOffline) {
        return;
    }
    m_padsOffline = offline;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr) {
            m_pads[pad]->setOfflineRendering(offline);
        }
    }
}

void CJTV_Sampler::setSampleRate(float sampleRate) {
    // A rate that cannot play (none at all, NaN, a few hertz, gigahertz) would size every pad's
    // buffers and the process slice by it; the last good rate stays instead.
    if (!HostLimits::isPlayableRate(sampleRate)) {
        return;
    }
    NubraOS::setSampleRate(sampleRate);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr) {
            m_pads[pad]->setSampleRate(sampleRate);
        }
    }
    if (CTambraWrapper* bridge = getSharedTambraBridge()) {
        bridge->setSampleRate(sampleRate);
    }
}

void CJTV_Sampler::setBlockSize(int32_t blockSize) {
    NubraOS::setBlockSize(blockSize);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr) {
            m_pads[pad]->setBlockSize(blockSize);
        }
    }
}

// audio thread
void CJTV_Sampler::midiEvent(const MidiEventRecord& event) {
    // The pads take notes under the audio lock, like blocks, so that a sample swap or state load
    // on another thread never meets a note half-way. While another thread holds it the event
    // waits its turn behind those that came before it.
    Core::CScopedTryLock hold(&m_audioLock);
    if (!hold.held()) {
        m_deferredMidi.push(event);
        return;
    }
    takeUpReset();
    routeDeferredMidi();
    MidiEventRecord routed = event;
    m_router.route(routed);
}

// audio thread, audio lock held
void CJTV_Sampler::routeDeferredMidi() {
    if (!m_deferredMidi.empty()) {
        m_deferredMidi.drain([this](MidiEventRecord& event) { m_router.route(event); });
    }
}

// audio thread, audio lock held
void CJTV_Sampler::takeUpLoadedTempo() {
    const float loaded = m_loadedTempo.exchange(0.0f, std::memory_order_relaxed);
    if (loaded > 0.0f) {
        setPadTempo(loaded);
        // Taken as the last block's, so that a host block at another tempo still reaches the pads.
        m_transport.tempo = loaded;
    }
}

// audio thread, audio lock held
void CJTV_Sampler::setPadTempo(float tempo) {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr) {
            m_pads[pad]->setTempo(tempo);
        }
    }
}

void CJTV_Sampler::reset() {
    // Hosts call this between deactivation and activation, but some bypass from the audio thread,
    // so it never waits: while another thread holds the audio lock (a state load), the next block
    // that gets it does the reset before it plays. MIDI that waited for the lock is dropped by
    // the audio thread, which alone writes that queue.
    m_resetPending.store(true, std::memory_order_release);
    {
        Core::CScopedTryLock hold(&m_audioLock);
        if (hold.held() && m_resetPending.exchange(false, std::memory_order_acq_rel)) {
            m_dropDeferredMidi.store(true, std::memory_order_release);
            resetPadsToStart();
        }
    }
    m_preview.snapGain();
}

// audio lock held
void CJTV_Sampler::resetPadsToStart() {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr) {
            m_pads[pad]->resetToStart();
        }
    }
}

// audio thread, audio lock held
void CJTV_Sampler::takeUpReset() {
    if (m_resetPending.exchange(false, std::memory_order_acq_rel)) {
        m_dropDeferredMidi.store(true, std::memory_order_release);
        resetPadsToStart();
    }
    if (m_dropDeferredMidi.exchange(false, std::memory_order_acq_rel)) {
        m_deferredMidi.clear();
    }
}

void CJTV_Sampler::setBypass(bool bypass) {
    NubraOS::setBypass(bypass);
    m_bypassed.store(bypass, std::memory_order_relaxed);
}

int32_t CJTV_Sampler::getProcessSliceSize() {
    return std::max(1, static_cast<int32_t>(static_cast<double>(m_sampleRate) * kSliceSeconds));
}

int32_t CJTV_Sampler::assignToPad(int32_t pad, float value) {
    for (int32_t each = 0; each < m_padCount; ++each) {
        if (m_pads[each] != nullptr) {
            m_pads[each]->setHostValue(each == pad ? value : 0.0f);
        }
    }
    return 0;
}

void CJTV_Sampler::applyTempo(float tempo) {
    // Only a usable tempo, as from a block. The pads' gates, LFOs and envelopes are the audio
    // thread's to retime: it takes the tempo up at the start of its next block. A state saved
    // before then gives it back.
    if (!isUsableTempo(tempo)) {
        return;
    }
    m_lastTempo.store(tempo, std::memory_order_relaxed);
    m_loadedTempo.store(tempo, std::memory_order_relaxed);
}

void CJTV_Sampler::constrainMarkerValue(int32_t padIndex, int32_t row, float& value) {
    if (IInstrumentPad* p = getPad(padIndex)) {
        p->constrainMarkerValue(row, value);
    }
}

Nubra::ParameterProperty* CJTV_Sampler::findParameter(int32_t padIndex, const char* parameterId) {
    // Also reached while the parameters are made, before the state side exists.
    if (m_state == nullptr) {
        return m_parameters.findParameter(parameterId);
    }
    return ::findParameterById(*m_state, padIndex, parameterId);
}

const char* CJTV_Sampler::getGuiModifierName(int32_t pad, int32_t modifier) {
    IInstrumentPad* p = getPad(pad);
    return p != nullptr ? p->getGuiModifierName(modifier) : nullptr;
}

// audio thread
bool CJTV_Sampler::isAnyPadInDrumKitMode() {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_pads[pad] != nullptr && m_pads[pad]->getMidiMode() == 1) {
            return true;
        }
    }
    return false;
}

void CJTV_Sampler::notifyPresetChange(int32_t code, void* data) {
    // Only an open editor shows the loaded patterns; a closed one reads them when it opens.
    if (m_instrumentEditor != nullptr && m_instrumentEditor->watchesReadouts())
        m_instrumentEditor->onArpTGChanged(code, data);
}

void CJTV_Sampler::setShuffleOnAllPads(float value) {
    if (m_shuffleBusy) {
        return;
    }
    m_shuffleBusy = true;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (Nubra::ParameterProperty* shuffle = m_parameters.getPadParameter(pad, PadParam::kArpShuffle)) {
            shuffle->setValue(value);
        }
    }
    m_shuffleBusy = false;
}

void CJTV_Sampler::applyAntiAliasPreference() {
    std::string text;
    readRegistryString(preferencesKeyPath(), kAntiAliasPreference, text, nullptr);
    int32_t mode = 0;
    for (int32_t each = 1; each < 3; ++each) {
        if (text == kAntiAliasModeNames[each]) {
            mode = each;
        }
    }
    setAntiAliasMode(mode);
}

int32_t CJTV_Sampler::getState(const void** data) {
    return m_state->getState(data);
}

void CJTV_Sampler::setState(const void* data, int32_t size) {
    m_state->setState(data, size);
}

std::vector<uint8_t> CJTV_Sampler::copyBankFile() {
    Nubra::CStateCopy copy;
    m_state->saveBank(copy);
    return std::move(copy.bytes);
}

void CJTV_Sampler::setPadMuted(int32_t pad, bool muted) {
    if (PadMuteSolo* state = m_parameters.getPadMuteSolo(pad)) {
        state->muted = muted;
    }
    // A muted pad is not rendered: a note it took now would be held and sound once unmuted.
    if (pad >= 0 && pad < m_padCount && m_pads[pad] != nullptr) {
        m_pads[pad]->setMuted(muted);
    }
}

void registerCorvaneInstrument() {
    Nubra::registerInstanceCreator(
        [](Nubra::NubraCallback* callback) -> Nubra::NubraOS* { return new CJTV_Sampler(callback); });
}
