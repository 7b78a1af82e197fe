// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, the block render, samples, settings and the editor's getters of the voice
// handler; the note handling lives in voice_handler_notes.cpp, the parameters in
// voice_handler_parameters.cpp and the routing table behind them in pad_parameter_dispatch.cpp.
#include "engine/voice/voice_handler.h"

#include "engine/modulation/mod_builtins.h"
#include "engine/modulation/pattern_arp_speed_target.h"

#include "content/samples/sample.h"
#include "dsp/voice/sinc_interpolation.h"
#include "dsp/voice/stereo_signal_helpers.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/parameter_property.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The share of the remaining distance the bend covers in one chunk: from 0 towards a target of 1
// it goes 0.1, 0.19, 0.271. The step is counted in chunks and not in samples, so a larger block
// size makes the glide slower in time.
constexpr double kBendSmoothing = 0.1;
// Added at each bend step so that a bend falling to 0 settles near 1e-18, where a tenth of the
// rest equals the guard, instead of decaying into denormal floats, which are slow to compute with.
// Beside an ordinary bend value it is rounded away.
constexpr double kDenormalGuard = 1e-19;
// At 44100 Hz this gives 88 frames, since the product 88.2 is cut to an integer.
constexpr float kChordBufferSeconds = 0.002f;
// The amplitude envelope course the voices share covers their first second.
constexpr float kEnvelopeCourseSeconds = 1.0f;
constexpr int kAuditionHalfWidth = 4;

// Scratch defaults a new sample gives its layer.
constexpr float kScratchPreDelayFraction = 0.05f;
constexpr float kScratchMinimum = 0.85f;
constexpr float kScratchStart = 0.2f;
constexpr float kScratchMaximum = 0.8f;

// The ids of one layer's sample-linked and sample-reset parameters.
struct LayerIds {
    int offset, end, loopOn, loopMode, loopStart, loopEnd, microfade, scratchStart, scratchPreDelay, scratchMin,
        scratchMax;
};
// Row 0 is layer A, row 1 layer B. The entries follow the member order of LayerIds; as they are
// all plain ints, two swapped ids would compile and quietly drive the wrong parameter.
constexpr LayerIds kLayerIds[2] = {
    {PadParam::kSampleAOffset, PadParam::kSampleASEnd, PadParam::kSampleALoopEnable, PadParam::kSampleALoopMode,
     PadParam::kSampleALoopStart, PadParam::kSampleALoopEnd, PadParam::kSampleALoopMCFade, PadParam::kSampleAScrtchStrt,
     PadParam::kSampleAScrtchPDLY, PadParam::kSampleAScrtchMin, PadParam::kSampleAScrtchMax},
    {PadParam::kSampleBOffset, PadParam::kSampleBSEnd, PadParam::kSampleBLoopEnable, PadParam::kSampleBLoopMode,
     PadParam::kSampleBLoopStart, PadParam::kSampleBLoopEnd, PadParam::kSampleBLoopMCFade, PadParam::kSampleBScrtchStrt,
     PadParam::kSampleBScrtchPDLY, PadParam::kSampleBScrtchMin, PadParam::kSampleBScrtchMax},
};

// The same float, sign of a zero included.
bool sameBits(float a, float b) {
    // The bits are copied out because == would call 0 and -0 equal, and a NaN different from
    // itself; with ==, a NaN bend would be handed to the feed again in each chunk.
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

CSampleVoice* makeDefaultVoice(PadVoiceData* padData, void*) {
    return new CSampleVoice(padData);
}

} // namespace

// Members are built in the order the header declares them, so the matrix and the gate exist before
// the effect chain and the mode receive references to them. The lambda looks up m_tambraFactory
// when it is called, which lets the factory be set after construction. No voice exists until
// buildVoicePool runs.
CVoiceHandler::CVoiceHandler(CSamplerPad* pad, int padIndex, LockHandle* lock)
    : m_pad(pad), m_padIndex(padIndex), m_lock(lock), m_modHandler(padIndex, lock ? *lock : nullptr),
      m_tranceGate(lock), m_fxManager(padIndex, &m_modHandler, &m_tranceGate, lock),
      m_tambra(*this,
               [this]() -> std::unique_ptr<ITambraInstance> { return m_tambraFactory ? m_tambraFactory() : nullptr; }) {
    m_feed = &m_sources;
    for (int i = 0; i < CPadModulationSources::kLfoSources; ++i)
        m_modHandler.addSource(&m_sources.getLfoSource(i), "LFO");
    m_sources.getEnvelopeSource(PadEnvelopeSource::kModulation).setEnvelope(&m_modEnvelope);
    m_sources.setLfoSampleRate(m_sampleRate);
    m_sources.setLfoTempo(m_tempo.get());
    m_fxManager.registerEqualizerTargets(&m_modHandler);
    m_fxManager.setSampleRate(m_sampleRate);
    // Twice the default block, 1024 frames, for the chain and for both buses alike. process cuts
    // its chunks to the bus capacity, so the chain's size has to match the buses'.
    m_fxManager.setBlockSize(2 * kDefaultBlockSize);
    m_mix.allocate(2 * kDefaultBlockSize);
    m_work.allocate(2 * kDefaultBlockSize);
    m_padData.chordBuffer.allocate(static_cast<int>(m_sampleRate * kChordBufferSeconds), 2);
    m_padData.ampCourse.allocate(static_cast<int>(m_sampleRate * kEnvelopeCourseSeconds));
    m_modEnvelope.setSampleRate(static_cast<int>(m_sampleRate));
    m_tranceGate.setSampleRate(m_sampleRate);
    m_tranceGate.setTempo(m_tempo.get());
}

// shutdown runs first because its layer release still goes through the pool voices, which are
// released only afterwards.
CVoiceHandler::~CVoiceHandler() {
    shutdown();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->release();
    m_poolSize = 0;
}

// Makes the new voices without the lock, so that blocks can go on with the old pool while memory
// is allocated, then exchanges the pools under it. The pool has one voice more than the limit: a
// count of 16 makes 17, which is kMaxPoolVoices.
void CVoiceHandler::buildVoicePool(int count, VoiceFactory factory, void* context) {
    count = std::clamp(count, kMinVoiceLimit, kMaxVoiceLimit);
    if (!factory)
        factory = makeDefaultVoice;
    // Holds the new voices until the exchange: if the factory throws, they are freed here and the
    // old pool is still whole.
    std::unique_ptr<CSampleVoice> fresh[kMaxPoolVoices];
    for (int i = 0; i <= count; ++i) {
        fresh[i].reset(factory(&m_padData, context));
        fresh[i]->setSampleRate(m_sampleRate);
        fresh[i]->setAlternationSource(&m_alternating);
        fresh[i]->setAmpCourse(&m_padData.ampCourse);
        if (m_lock)
            fresh[i]->setLock(*m_lock);
    }
    Core::CScopedLock guard(m_lock);
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->release();
    // The held values were meant for the voices just released; left in place, they would reach the
    // new ones at the same indices.
    m_idleValues.clear();
    m_poolSize = count + 1;
    for (int i = 0; i < m_poolSize; ++i) {
        // This release belongs to unique_ptr and only hands the pointer over to the pool; the one
        // in the loop above is the voice's own and gives the voice up.
        m_pool[i] = fresh[i].release();
        m_voiceState[i] = VoiceState{};
    }
    m_voiceList.clear();
    m_legatoVoice = -1;
    resetAllVoicesToFree();
    seedVoices();
    m_voiceLimit = count;
    // Voice 0 counts as the most recent before any note has played, so the envelope getters find a
    // voice as soon as a pool exists.
    m_mostRecent = 0;
}

// The order matters: the sibling-instrument mode is switched off while the matrix still holds its
// targets, and the matrix lets go before the envelopes behind its sources are cleared. The
// modulation envelope is not in that list, being a member of the handler and not part of a voice.
void CVoiceHandler::shutdown() {
    m_fxManager.removeAllEffects();
    if (m_tambra.isOn())
        m_tambra.switchMode(false);
    m_modHandler.releaseAll();
    for (auto which : {PadEnvelopeSource::kAmplitude, PadEnvelopeSource::kFilter, PadEnvelopeSource::kPitch})
        m_sources.getEnvelopeSource(which).clearEnvelope();
    for (int layer = 0; layer < kLayers; ++layer)
        releaseLayerSample(layer);
    releaseAudition();
    for (auto& slot : m_params)
        slot.modulation[0] = slot.modulation[1] = 0.0f;
    // The sample links; the other rows' user data (a GUI modifier's name, an LFO rate's Sync
    // switch) belongs to whoever made the property.
    for (const LayerIds& ids : kLayerIds)
        for (int id : {ids.offset, ids.end, ids.loopStart, ids.loopEnd})
            if (m_params[id].property && m_params[id].property->getFormatUserData() == positionScaleOf(id))
                m_params[id].property->setFormatUserData(nullptr);
}

// bindParameter and shutdown both ask here, so shutdown takes back exactly the links that binding
// made and leaves other user data alone.
CSamplePositionScale* CVoiceHandler::positionScaleOf(int id) {
    for (int layer = 0; layer < kLayers; ++layer) {
        const LayerIds& ids = kLayerIds[layer];
        if (id == ids.offset || id == ids.end || id == ids.loopStart || id == ids.loopEnd)
            return &m_positionScale[layer];
    }
    return nullptr;
}

// A null property unbinds the id. The slot then keeps the range it last read, so users of a slot
// have to test its property first.
void CVoiceHandler::bindParameter(int id, Nubra::ParameterProperty* property) {
    if (id < 0 || id >= kParameters)
        return;
    ParameterSlot& slot = m_params[id];
    slot.property = property;
    if (!property)
        return;
    slot.minimum = property->getMin();
    slot.maximum = property->getMax();
    slot.skew = property->getSkew();
    // The applied value stays the dispatch's: it is set when the value is routed.
    slot.lastRaw.store(property->getValue());
    // A marker's text reads its layer's frame count and rate from here, never the sample.
    if (CSamplePositionScale* scale = positionScaleOf(id))
        property->setFormatUserData(scale);
}

// An outside index gets a shared dummy pair, so the caller can write through the pointer without a
// test. Its content means nothing, as all handlers share it.
float* CVoiceHandler::getModulationPair(int32_t index) {
    static float unused[2];
    return index >= 0 && index < kParameters ? m_params[index].modulation : unused;
}

// Without a pad, an arpeggiator or its target, the caller gets the do-nothing target instead of
// null and can register it like a real one.
IModTarget* CVoiceHandler::getArpSpeedTarget() {
    CPatternArp* arp = m_pad ? m_pad->getPatternArp() : nullptr;
    IModTarget* target = arp ? arp->getSpeedTarget() : nullptr;
    return target ? target : CNoTarget::instance();
}

Nubra::ParameterProperty* CVoiceHandler::getParameter(int id) const {
    return id >= 0 && id < kParameters ? m_params[id].property : nullptr;
}

// --- Block ---

bool CVoiceHandler::padSounds() const {
    // Voices are only one reason to render: an active gate, effects that still need processing,
    // the sibling-instrument mode or an audition keep the pad running after its last voice has
    // ended.
    return m_tranceGate.isActive() || m_fxManager.needsProcessing() || m_activeCount > 0 || m_tambra.isOn() ||
           m_auditionActive;
}

void CVoiceHandler::process(AudioStereoBus& outputBus, const ProcessData* processData, int frames) {
    // audio thread
    applyPendingParameters();
    // Parameter changes are taken up before this test, so they are handled during a load too. The
    // block itself then adds nothing to the output, and the note clock stands still.
    if (m_loading.load() || frames <= 0)
        return;
    const int capacity = std::min(m_mix.capacityFrames, m_work.capacityFrames);
    if (capacity <= 0)
        return;
    // With a capacity of 1024, a request for 2500 frames is rendered as 1024, 1024 and 452. Each
    // part takes its own bend step and matrix pass, and the clock moves on after it, so a part
    // sees the clock at its own first frame.
    int done = 0;
    if (frames <= capacity) {
        // The usual block: no part to make.
        processChunk(outputBus, processData, frames);
        m_clock += frames;
        done = frames;
    }
    // A request past the buses' capacity is rendered in parts, never past them.
    while (done < frames) {
        const int n = std::min(capacity, frames - done);
        AudioStereoBus part;
        part.attach(outputBus.left + done, outputBus.right + done, n);
        processChunk(part, processData, n);
        m_clock += n;
        done += n;
    }
    // Done once per request, after its last part. With the read-outs hidden, a change in the voice
    // count or in the most recent voice still publishes them.
    if (m_readoutsShown || m_activeCount != m_publishedActive || m_mostRecent != m_publishedRecent)
        publishShownLayers();
}

void CVoiceHandler::processChunk(AudioStereoBus& out, const ProcessData* processData, int n) {
    // audio thread
    const bool sounds = padSounds();
    // Runs before the test for silence, so the bend also moves on while nothing sounds. The sum is
    // made in double and rounded to float at the end, which lets a resting bend repeat bit for bit
    // and pass the comparison below.
    m_pitchBendSmoothed =
        static_cast<float>(m_pitchBendSmoothed + kDenormalGuard +
                           (static_cast<double>(m_pitchBendTarget) - m_pitchBendSmoothed) * kBendSmoothing);
    if (m_feed && (!m_bendFed || !sameBits(m_fedBend, m_pitchBendSmoothed))) {
        m_feed->setPitchBend(m_pitchBendSmoothed);
        m_fedBend = m_pitchBendSmoothed;
        m_bendFed = true;
    }
    // The countdown is in frames and -1 means none is due. An offset of 700 with chunks of 512
    // becomes 188 after the first chunk and fires at the start of the second, so the envelope
    // starts on a chunk boundary, not on the exact frame. The matrix pass of 0 frames follows the
    // source's reset without advancing time.
    if (m_pendingModEnvStart >= 0 && m_pendingModEnvStart <= n) {
        m_modEnvelope.trigger();
        if (m_feed)
            m_feed->resetModEnvelopeSource();
        m_modHandler.process(0);
        m_pendingModEnvStart = -1;
    }
    if (m_pendingModEnvStart >= 0)
        m_pendingModEnvStart -= n;
    if (sounds)
        m_modHandler.process(n);
    // The flag is lowered before the gate is moved, so a request that arrives meanwhile stays
    // pending for the next chunk. This too comes before the return for a silent pad; with no pad
    // the position is 0.
    if (m_tgResyncPending) {
        m_tgResyncPending = false;
        m_tranceGate.syncToPosition(m_pad ? m_pad->getPadPosition() : 0.0);
    }
    if (!sounds)
        return;

    m_mix.clear(n);
    // While the hosted instance renders it replaces the voices: they are not rendered, and at the
    // end of the chunk not retired either, so the active list stays as it is.
    const bool hosted = m_tambra.isRendering();
    if (hosted)
        m_tambra.render(m_mix, n);
    for (int i = 0; i < m_activeCount && !hosted; ++i)
        renderVoice(m_active[i], n, i == 0);
    // Slot volume, controller 7 and controller 10 act on the voices or the hosted instance here,
    // ahead of the effect chain.
    m_gain.process(m_mix, n);

    // With the gate enabled but no note held and no voice active, only its level is computed, and
    // the chain keeps the on or off state it was last given, since setGateOn is not called in that
    // case.
    if (!m_tranceGate.isEnabled()) {
        m_fxManager.setGateOn(false);
    } else if (heldNoteCount() == 0 && m_activeCount == 0) {
        m_tranceGate.computeLevel();
    } else {
        m_fxManager.setGateOn(true);
    }
    // Added after the gain stage, so a preview ignores the pad's volume and pan but still passes
    // through the effect chain.
    if (m_auditionActive)
        renderAudition(n);
    // The chain writes every frame of the work bus.
    FXTransport transport =
        processData ? FXTransport::fromProcessData(*processData) : FXTransport{0.0, 0.0, m_tempo.get()};
    transport.offline = m_offlineRendering.load(std::memory_order_relaxed);
    m_fxManager.process(m_mix, m_work, transport, n);
    mixStereoWithPeaks(out, m_work, n, m_readoutsShown ? &m_peakLeft : nullptr,
                       m_readoutsShown ? &m_peakRight : nullptr);
    // Comes after the mix is out, so a voice that ended within this chunk has its last samples
    // heard before it is freed.
    if (!hosted)
        retireFinishedVoices();
}

void CVoiceHandler::renderVoice(int index, int n, bool first) {
    // audio thread
    CSampleVoice* voice = m_pool[index];
    VoiceState& state = m_voiceState[index];
    // The voice adds into a cleared bus (n never exceeds the bus, see process): the first voice
    // into the cleared mix itself, the others into the work bus, which is then added.
    AudioStereoBus& bus = first ? m_mix : m_work;
    if (!first) {
        std::memset(m_work.left, 0, sizeof(float) * static_cast<size_t>(n));
        std::memset(m_work.right, 0, sizeof(float) * static_cast<size_t>(n));
    }
    // The flag is needed beside the value: a fresh state holds bend 0, which would match a centred
    // bend and leave the voice with whatever it had before.
    if (!state.bendGiven || state.bend != m_pitchBendSmoothed) {
        voice->setPitchBend(m_pitchBendSmoothed);
        state.bend = m_pitchBendSmoothed;
        state.bendGiven = true;
    }
    // A countdown of 300 with chunks of 128 goes to 172, then 44; the third chunk plays 44 frames,
    // stops the voice and renders the other 84 as its fade. A countdown equal to n becomes 0, and
    // the stop falls on the first frame of the next chunk.
    if (state.stopCountdown >= n) {
        state.stopCountdown -= n;
        voice->render(bus, n);
    } else if (state.stopCountdown >= 0) {
        // A stolen voice: it plays up to its successor's sample, then fades from there.
        const int before = state.stopCountdown;
        AudioStereoBus part;
        if (before > 0) {
            part.attach(bus.left, bus.right, before);
            voice->render(part, before);
        }
        voice->stop();
        state.stopCountdown = -1;
        part.attach(bus.left + before, bus.right + before, n - before);
        voice->render(part, n - before);
    } else {
        voice->render(bus, n);
    }
    if (!first) {
        addSamples(m_mix.left, m_work.left, n);
        addSamples(m_mix.right, m_work.right, n);
    }
}

void CVoiceHandler::renderAudition(int n) {
    // audio thread
    ISample* sample = m_auditionSample;
    float** data = sample ? sample->getData() : nullptr;
    const int frames = sample ? sample->getFrameCount() : 0;
    if (!data || !data[0]) {
        m_auditionActive = false;
        return;
    }
    const float* left = data[0];
    // A mono sample feeds both sides from its one channel.
    const float* right = data[1] ? data[1] : data[0];
    for (int i = 0; i < n; ++i) {
        // Tested before each frame, since the position may pass the end in mid-chunk; an empty
        // sample ends the audition at its first frame.
        if (m_auditionPosition >= frames) {
            // The sample's reference is dropped by the next audition or sample change, never
            // here: it may be the last one, and freeing a sample has no place in a block.
            m_auditionActive = false;
            return;
        }
        float l = 0.0f, r = 0.0f;
        interpolateSincStereo(m_auditionPosition, left, right, &l, &r, static_cast<float>(m_auditionIncrement),
                              kAuditionHalfWidth);
        m_mix.left[i] += l;
        m_mix.right[i] += r;
        m_auditionPosition += m_auditionIncrement;
    }
}

// Gives back the reference that auditionSample took. The flag goes down first, and clearing the
// pointer makes a second call harmless.
void CVoiceHandler::releaseAudition() {
    // Not on the audio thread: this may drop the sample's last reference.
    m_auditionActive = false;
    if (m_auditionSample) {
        m_auditionSample->release();
        m_auditionSample = nullptr;
    }
}

// A finished voice's place is filled with the last entry, and i stays put so that the moved entry
// is tested as well: from 3, 5, 7 with 3 finished, the list becomes 7, 5. The active list is
// therefore not in starting order. If the most recent voice ends, the last entry takes that role;
// with none left it keeps it, so the editor's getters still find a voice.
void CVoiceHandler::retireFinishedVoices() {
    // audio thread
    for (int i = 0; i < m_activeCount;) {
        const int index = m_active[i];
        CSampleVoice* voice = m_pool[index];
        if (voice->isActive()) {
            ++i;
            continue;
        }
        voice->resetEnvelopes();
        m_voiceList.remove(voice);
        if (m_legatoVoice == index)
            m_legatoVoice = -1;
        m_activeCount = m_activeCount - 1;
        m_active[i] = m_active[m_activeCount];
        m_free[m_freeCount++] = index;
        if (m_mostRecent == index)
            m_mostRecent = m_activeCount > 0 ? m_active[m_activeCount - 1] : index;
    }
}

// --- Settings ---

void CVoiceHandler::setSampleRate(float rate) {
    // Written as a negation so that a NaN is refused along with zero and negative rates.
    if (!(rate > 0.0f))
        return;
    // The voices reallocate their work buses: never under a running block.
    Core::CScopedLock guard(m_lock);
    m_sampleRate = rate;
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setSampleRate(rate);
    m_fxManager.setSampleRate(rate);
    m_modEnvelope.setSampleRate(static_cast<int>(rate));
    if (m_feed)
        m_feed->setLfoSampleRate(rate);
    m_tranceGate.setSampleRate(rate);
    // Both buffers are sized in seconds and so follow the rate: 96 and 48000 frames at 48000 Hz.
    m_padData.chordBuffer.allocate(static_cast<int>(rate * kChordBufferSeconds), 2);
    m_padData.ampCourse.allocate(static_cast<int>(rate * kEnvelopeCourseSeconds));
}

void CVoiceHandler::setBlockSize(int frames) {
    if (frames <= 0)
        return;
    // The new buses are allocated before the lock is taken and the old ones go out of scope after
    // it is released, so a block waits only for the two swaps.
    AudioStereoBus mix, work;
    mix.allocate(2 * frames);
    work.allocate(2 * frames);
    {
        Core::CScopedLock guard(m_lock);
        std::swap(m_mix, mix);
        std::swap(m_work, work);
    }
    m_fxManager.setBlockSize(2 * frames);
}

void CVoiceHandler::setTempo(float bpm) {
    if (!(bpm > 0.0f))
        return;
    m_tempo = bpm;
    if (m_feed) {
        m_feed->setLfoTempo(bpm);
        for (int lfo = 0; lfo < IPadModulationFeed::kLfos; ++lfo)
            updateLfoRate(lfo);
    }
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setTempo(bpm);
    m_tranceGate.setTempo(bpm);
    // Without sync the time scale does not follow the tempo and is left alone.
    if (m_modEnvSync)
        updateModEnvelopeTimeScale();
}

void CVoiceHandler::setPitchBend(float value) {
    // audio thread
    m_pitchBendTarget = value;
    // With nothing sounding the bend jumps to its target, so the next note starts at the right
    // pitch instead of gliding there.
    if (m_activeCount == 0)
        m_pitchBendSmoothed = value;
    Nubra::ParameterProperty* property = m_params[PadParam::kPitchBend].property;
    // A call that arrives while the flag is up, for instance from a listener of this very
    // property, leaves the property alone and so cannot loop. The bend target is already stored by
    // then. The mod wheel shares the flag.
    if (property && !m_bendBusy.exchange(true)) {
        property->setValue(value);
        m_bendBusy.store(false);
    }
}

// The feed gets each controller, whatever its number; 1 (mod wheel), 7 (volume) and 10 (pan) are
// then also taken up by the pad itself.
void CVoiceHandler::setMidiController(int controller, float value) {
    // audio thread
    if (m_feed)
        m_feed->setController(controller, value);
    if (controller == 1) {
        Nubra::ParameterProperty* property = m_params[PadParam::kModWheel].property;
        if (property && !m_bendBusy.exchange(true)) {
            property->setValue(value);
            m_bendBusy.store(false);
        }
    } else if (controller == 7) {
        m_volumeFactor = value;
        updateGainFactors();
    } else if (controller == 10) {
        // Maps 0, 0.5 and 1 to -1, 0 and 1.
        m_panValue = 2.0f * value - 1.0f;
        updateGainFactors();
    }
}

void CVoiceHandler::updateGainFactors() {
    // The slot volume scaled by controller 7; controller 10 turns down the far side.
    m_gain.setGainTarget(m_slotVolume * m_volumeFactor);
    // A pan of 0.5 gives the factors 0.5 and 1, and the centre gives 1 and 1, so panning only
    // lowers one side and does not raise the other.
    const float pan = std::clamp(m_panValue, -1.0f, 1.0f);
    m_gain.setFactorTargets(pan > 0.0f ? 1.0f - pan : 1.0f, pan < 0.0f ? 1.0f + pan : 1.0f);
}

void CVoiceHandler::setAntiAliasMode(int mode) {
    Core::CScopedLock guard(m_lock);
    // Values held back for idle voices are older than this change. Delivering them first lets
    // those voices receive both in the order the sounding ones did.
    deliverIdleValues();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setAntiAliasMode(mode);
}

void CVoiceHandler::setLoopEntryMode(int mode) {
    Core::CScopedLock guard(m_lock);
    deliverIdleValues();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setLoopEntryMode(mode);
}

void CVoiceHandler::setHostCallback(Nubra::NubraCallback* callback) {
    m_hostCallback = callback;
    m_fxManager.setHostCallback(callback);
}

void CVoiceHandler::beginStateLoad() {
    // fetch_add returns the depth before the call, so only the outermost bracket goes on. Two
    // nested loads count 1, 2, 1, 0.
    if (m_loadDepth.fetch_add(1) > 0)
        return;
    resetVoices();
    m_modHandler.setBypass(true);
    m_loading.store(true);
    {
        // The blocks hold values for the idle voices; none runs the matrix from here on.
        Core::CScopedLock guard(m_lock);
        deliverIdleValues();
    }
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->beginParameterLoad();
}

void CVoiceHandler::endStateLoad() {
    if (m_loadDepth.load() > 1) {
        m_loadDepth.fetch_sub(1);
        return;
    }
    // Also an end without its start, as before brackets nested.
    m_loadDepth.store(0);
    // applyBoundParameters takes this lock again, so it has to be one that a thread may hold more
    // than once.
    Core::CScopedLock guard(m_lock);
    // The loaded values reach the sound within the load, while the voices still take them as
    // stored: the next note or block plays them, a state saved now holds what they made of the
    // gate and the arpeggiator, and none of their voice resets is left for a later block.
    applyBoundParameters();
    m_loading.store(false);
    deliverIdleValues();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->endParameterLoad();
    for (auto& slot : m_params) {
        if (!slot.property)
            continue;
        // The slots copy the loaded values, so the next modulation change starts from them and not
        // from those before the load.
        slot.plain = slot.property->getValue();
        slot.normalized = slot.property->getValueNormalized();
        slot.lastRaw.store(slot.plain);
    }
    // The chain's effects start on the loaded settings with nothing gliding in, as after a
    // host's reset.
    m_fxManager.resetAllEffects();
    m_modHandler.setBypass(false);
}

void CVoiceHandler::notifyPresetChange(int32_t code, void* data) {
    if (ISamplerCallback* callback = m_pad ? m_pad->getSamplerCallback() : nullptr)
        callback->notifyPresetChange(code, data);
}

// --- Samples ---

void CVoiceHandler::setSample(int layer, ISample* sample) {
    Nubra::checkInterfaceEdit("a pad's sample replaced");
    layer = validLayer(layer);
    Core::CScopedLock guard(m_lock);
    if (!m_auditionActive)
        releaseAudition(); // a finished audition's sample
    // A null sample leaves the layer's sound as it is but still clears its missing record.
    if (sample)
        applyLayerSample(layer, sample);
    m_layers[layer].missing = false;
    m_layers[layer].path.clear();
    m_layers[layer].reason.clear();
}

void CVoiceHandler::setLayerMissing(int layer, const char* path) {
    Core::CScopedLock guard(m_lock);
    m_layers[validLayer(layer)].missing = true;
    m_layers[validLayer(layer)].path = path ? path : "";
    // Clears an older reason, so setMissingReason has to be called after this, not before.
    m_layers[validLayer(layer)].reason.clear();
}

std::string CVoiceHandler::getMissingPath(int layer) const {
    Core::CScopedLock guard(m_lock);
    const LayerRecord& record = m_layers[validLayer(layer)];
    // Returned as a copy made under the lock, because the record may change as soon as it is
    // released.
    return record.missing ? record.path : std::string();
}

void CVoiceHandler::setMissingReason(int layer, const std::string& reason) {
    Core::CScopedLock guard(m_lock);
    m_layers[validLayer(layer)].reason = reason;
}

std::string CVoiceHandler::getMissingReason(int layer) const {
    Core::CScopedLock guard(m_lock);
    const LayerRecord& record = m_layers[validLayer(layer)];
    return record.missing ? record.reason : std::string();
}

bool CVoiceHandler::replaceMissingSample(int layer, const std::string& missingPath, ISample* sample) {
    layer = validLayer(layer);
    Core::CScopedLock guard(m_lock);
    LayerRecord& record = m_layers[layer];
    // The path is compared because the layer may have received another sample, or miss another
    // file, since the search began; a late find must not overwrite that.
    if (sample == nullptr || !record.missing || missingPath.empty() || record.path != missingPath)
        return false;
    // As in a state load: the sample takes the place of the one the state named, so the stored
    // offsets and loop points stay.
    const bool wasLoading = m_loading.exchange(true);
    applyLayerSample(layer, sample);
    m_loading.store(wasLoading);
    record.missing = false;
    record.path.clear();
    record.reason.clear();
    return true;
}

// Gives the sample to the whole pool, then resets the layer's markers, loop and scratch settings
// to suit it, and last lets the voices read the result. During a load, or with a null sample, the
// parameters keep their values.
void CVoiceHandler::applyLayerSample(int layer, ISample* sample) {
    layer = validLayer(layer);
    Core::CScopedLock guard(m_lock);
    deliverIdleValues();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setLayerSample(layer, sample);
    m_positionScale[layer].set(sample);
    const LayerIds& ids = kLayerIds[layer];
    if (!m_loading.load() && sample) {
        auto set = [this](int id, float value) {
            if (Nubra::ParameterProperty* p = m_params[id].property) {
                p->setValue(value);
                applyParameter(id, p, 0);
            }
        };
        set(ids.offset, 0.0f);
        set(ids.end, 1.0f);
        // Loop points are stored as fractions of the length: a loop from 11025 to 33075 in 44100
        // frames sets 0.25 and 0.75. With sample loops ignored, the values stay and only their
        // listeners are told, so that texts can follow the new length.
        const SampleLoop loop = sample->getLoop();
        const int frames = sample->getFrameCount();
        if (m_ignoreSampleLoops) {
            for (int id : {ids.loopOn, ids.loopMode, ids.loopStart, ids.loopEnd, ids.microfade})
                if (Nubra::ParameterProperty* p = m_params[id].property)
                    p->notifyListeners(nullptr);
        } else if (loop.enabled && frames > 0) {
            set(ids.microfade, 0.0f);
            set(ids.loopOn, 1.0f);
            set(ids.loopMode, 0.0f);
            set(ids.loopEnd, static_cast<float>(loop.end) / frames);
            set(ids.loopStart, static_cast<float>(loop.start) / frames);
        } else {
            set(ids.loopOn, 0.0f);
            set(ids.loopEnd, 1.0f);
            set(ids.loopStart, 0.0f);
        }
        // The pre-delay is a twentieth of the sample in milliseconds: 88200 frames at 44100 Hz
        // give 4410 frames, or 100 ms. A sample without a valid rate leaves it unchanged, which
        // avoids a division by zero.
        const float rate = sample->getSampleRate();
        if (rate > 0.0f)
            set(ids.scratchPreDelay,
                static_cast<float>(static_cast<int>(frames * kScratchPreDelayFraction)) / rate * 1000.0f);
        set(ids.scratchMin, kScratchMinimum);
        set(ids.scratchStart, kScratchStart);
        set(ids.scratchMax, kScratchMaximum);
    }
    // The settings made above may have left values held for idle voices; they have to arrive
    // before the voices update their sample information.
    deliverIdleValues();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->updateLayerSampleInfo(layer);
    resetVoicesUnlocked();
}

void CVoiceHandler::releaseLayerSample(int layer) {
    // Called from the editor: the audio lock keeps the release off a block that renders the layer.
    layer = validLayer(layer);
    Core::CScopedLock guard(m_lock);
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->releaseLayerSample(layer);
    m_positionScale[layer].set(nullptr);
}

// Voice 0 answers for the pool, as each layer sample is given to all voices. No reference is added
// for the caller.
ISample* CVoiceHandler::getSample(int layer) const {
    return m_poolSize > 0 ? m_pool[0]->getLayerSample(layer) : nullptr;
}

void CVoiceHandler::auditionSample(int layer) {
    Core::CScopedLock guard(m_lock);
    releaseAudition();
    ISample* sample = getSample(layer);
    if (!sample || !(sample->getSampleRate() > 0.0f))
        return;
    // The audition's own reference keeps the sample alive if the layer gets another one while it
    // plays.
    sample->addRef();
    m_auditionSample = sample;
    // Sample frames per output frame: 0.5 for a 22050 Hz sample at 44100 Hz output, which plays it
    // at its original pitch.
    m_auditionIncrement = static_cast<double>(sample->getSampleRate()) / m_sampleRate;
    m_auditionPosition = 0.0;
    m_auditionActive = true;
}

void CVoiceHandler::stopAudition() {
    Core::CScopedLock guard(m_lock);
    m_auditionActive = false;
}

void CVoiceHandler::putFrozenRender(ISample* sample) {
    // audio lock held
    deliverIdleValues();
    // Unlike applyLayerSample this touches no parameter, so markers and loop settings stay as they
    // were.
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setLayerSample(0, sample);
    m_layers[0].missing = false;
    m_layers[0].path.clear();
}

void CVoiceHandler::releaseAllLayers() {
    // audio lock held
    for (int layer = 0; layer < kLayers; ++layer)
        releaseLayerSample(layer);
}

// --- Getters ---

CSampleVoice* CVoiceHandler::getActiveVoice(int i) const {
    return i >= 0 && i < m_activeCount ? m_pool[m_active[i]] : nullptr;
}

bool CVoiceHandler::isVoiceStopping(const CSampleVoice* voice) const {
    const int index = indexOf(voice);
    return index >= 0 && m_voiceState[index].stopping;
}

bool CVoiceHandler::isVoiceReleased(const CSampleVoice* voice) const {
    const int index = indexOf(voice);
    return index >= 0 && m_voiceState[index].released;
}

// Null only while no pool has been built; otherwise the voice may have finished long ago.
CADSRModule* CVoiceHandler::getAmpEnvelope() {
    CSampleVoice* v = getMostRecentVoice();
    return v ? &v->getAmpEnvelope() : nullptr;
}

CADSRModule* CVoiceHandler::getFilterEnvelope() {
    CSampleVoice* v = getMostRecentVoice();
    return v ? &v->getFilterEnvelope() : nullptr;
}

CADSRModule* CVoiceHandler::getPitchEnvelope() {
    CSampleVoice* v = getMostRecentVoice();
    return v ? &v->getPitchEnvelope() : nullptr;
}

CADSRModule* CVoiceHandler::getScratchEnvelope() {
    CSampleVoice* v = getMostRecentVoice();
    return v ? &v->getScratchEnvelope() : nullptr;
}

void CVoiceHandler::publishShownLayers() {
    // audio thread
    m_publishedActive = m_activeCount;
    m_publishedRecent = m_mostRecent;
    const CSampleVoice* v = getMostRecentVoice();
    const bool active = v != nullptr && v->isActive();
    for (int layer = 0; layer < kLayers; ++layer) {
        ShownLayer& shown = m_shown[layer];
        // -1 marks no loop and is also what an inactive voice publishes.
        int start = -1, end = -1;
        if (active)
            v->getLoopPoints(layer, &start, &end);
        shown.position.store(active ? v->getLayerPosition(layer) : 0.0f, std::memory_order_relaxed);
        shown.loopStart.store(start, std::memory_order_relaxed);
        shown.loopEnd.store(end, std::memory_order_relaxed);
        shown.pitchFactor.store(active ? v->getModulatedPitchFactor(layer) : 1.0f, std::memory_order_relaxed);
    }
    // The order is the kind number that getShownEnvelopeState takes; entry 3 is the pad's own
    // envelope and runs without a voice. A null entry is published as finished.
    const CADSRModule* envelopes[kShownEnvelopes] = {
        v ? &v->getAmpEnvelope() : nullptr, v ? &v->getFilterEnvelope() : nullptr, v ? &v->getPitchEnvelope() : nullptr,
        &m_modEnvelope, v ? &v->getScratchEnvelope() : nullptr};
    for (int kind = 0; kind < kShownEnvelopes; ++kind) {
        float phase = 0.0f;
        int32_t stage = CPublishedEnvelopeState::kFinishedStage;
        if (envelopes[kind])
            envelopes[kind]->getState(phase, stage);
        m_shownEnvelopes[kind].publish(phase, stage);
    }
}

const Tovik::Tovik_EnvelopeDisplay_StateCallback* CVoiceHandler::getShownEnvelopeState(int kind) const {
    return kind >= 0 && kind < kShownEnvelopes ? &m_shownEnvelopes[kind] : nullptr;
}

float CVoiceHandler::getLayerPlayPosition(int layer) const {
    return layer >= 0 && layer < kLayers ? m_shown[layer].position.load(std::memory_order_relaxed) : 0.0f;
}

void CVoiceHandler::getLayerLoopRange(int layer, int* start, int* end) const {
    const bool valid = layer >= 0 && layer < kLayers;
    if (start)
        *start = valid ? m_shown[layer].loopStart.load(std::memory_order_relaxed) : -1;
    if (end)
        *end = valid ? m_shown[layer].loopEnd.load(std::memory_order_relaxed) : -1;
}

// A position of 1500 in a loop from 1000 to 3000 gives 0.25. Before the loop is reached the result
// is negative, as it is not clamped. An absent or empty loop gives 0, which also covers a start
// and an end read from different blocks.
float CVoiceHandler::getLayerProgress(int layer) const {
    int start = -1, end = -1;
    getLayerLoopRange(layer, &start, &end);
    const int length = end - start;
    return start >= 0 && length > 0 ? (getLayerPlayPosition(layer) - start) / static_cast<float>(length) : 0.0f;
}

float CVoiceHandler::getModulatedPitchFactor(int layer) const {
    return layer >= 0 && layer < kLayers ? m_shown[layer].pitchFactor.load(std::memory_order_relaxed) : 1.0f;
}

void CVoiceHandler::takePeakLevels(float* left, float* right) {
    if (left)
        *left = m_peakLeft;
    if (right)
        *right = m_peakRight;
    // Both peaks restart at 0, even if only one was asked for, so each call reports what came
    // since the last.
    m_peakLeft = m_peakRight = 0.0f;
}
