// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/sample_voice.h"

#include "content/samples/sample.h"
#include "dsp/core/float4.h"
#include "engine/effects/distortion_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Added on each smoothing step so that a state decaying towards zero never sinks into denormal
// floats. At ordinary levels float rounding swallows it; with target 0 and step 0.01 the state
// comes to rest near 1e-19 / 0.01 = 1e-17 instead of 0.
constexpr double kDenormalGuard = 1e-19;
constexpr double kScratchDenormalGuard = 1e-24;
// One-pole steps of the smoothed controls.
constexpr double kGainSmoothing = 0.01;
// Pan takes one such step per sub-block, whereas the layer gain takes one per sample while it is
// still moving. The time pan needs therefore depends on how renderBlock splits the chunk.
constexpr double kPanSmoothing = 0.01;
constexpr double kCutoffSmoothing = 0.09;
constexpr double kResonanceSmoothing = 0.01;
// Applied once per rendered chunk, in scratchControl, not per sample.
constexpr double kScratchSmoothing = 0.07;
// Drive stages act above this amount; after the filter at 90 % of it.
constexpr float kDriveThreshold = 0.01f;
constexpr float kPostFilterDrive = 0.9f;
// Retrigger DC blocker corner: 10 / (rate / 2).
constexpr float kDcCorner = 10.0f;
// The note start spike lasts 35 ms, the scratch fade-in 25 ms.
constexpr float kSpikeSeconds = 0.035f;
constexpr float kScratchFadeSeconds = 0.025f;
// The work bus holds 4 ms.
constexpr float kWorkBusSeconds = 0.004f;
// Scratch positions slew towards their aim over this many samples.
constexpr float kScratchSlewSamples = 1000.0f;
// A retrigger time above this switches retriggering off; exactly 500 ms still retriggers.
constexpr float kRetriggerOffMs = 500.0f;
constexpr int kUnitFilter = 0;
// Amplitude envelope values are computed this many at a time.
constexpr int kEnvelopeRun = 64;
// Sub-blocks up to this length (4 ms at 128 kHz) take their amplitude values up front.
constexpr int kEarlyEnvelopeFrames = 512;

inline float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// out[i] += gain * (d[i] + (d[i + 1] - d[i]) * 0), the cursor's whole-frame read and the mix's
// scaled add in one pass; returns the last frame read.
float addWholeFrames(float* out, const float* d, float gain, int count) {
    // Both loops read one frame beyond the run: the last step touches d[count]. The caller must
    // have count + 1 readable frames at d.
    const DSP::Float4 zero = DSP::splat4(0.0f), g = DSP::splat4(gain);
    int n = 0;
    for (; n + 4 <= count; n += 4) {
        const DSP::Float4 a = DSP::load4(d + n);
        DSP::store4(out + n, DSP::load4(out + n) + g * (a + (DSP::load4(d + n + 1) - a) * zero));
    }
    for (; n < count; ++n)
        out[n] += gain * (d[n] + (d[n + 1] - d[n]) * 0.0f);
    // Needs count of at least 1, or this reads before d. renderBlock hands out sub-blocks of one
    // sample or more.
    const int last = count - 1;
    return d[last] + (d[last + 1] - d[last]) * 0.0f;
}

// One step covers the fraction k of the remaining distance: from 0 to 1 with k = 0.01 gives 0.01,
// then 0.0199. With k = 1 the result is the target and with k = 0 it stays at current, which is
// what makes the layer filters' open settings pass the signal.
inline float smooth(float current, float target, double k) {
    return static_cast<float>(current + kDenormalGuard + (static_cast<double>(target) - current) * k);
}

} // namespace

CSampleVoice::CSampleVoice(PadVoiceData* padData) : m_pad(padData), m_shapeTable(DistortionTable::table()) {
    // The index picks a layer's root note, cursor, rate reducer and fader, so it must equal the
    // layer's place in the array.
    m_layers[1].index = 1;
    m_work.allocate(kAudioBlockDefault);
    m_dcCoefficient = m_scratchDcCoefficient = kDcCorner / (0.5f * m_sampleRate);
    m_ampEnv.setCurveType(1);
    m_pitchEnv.setAttackTime(0.0f);
    // The pitch envelope's rest value is 0.5, because pitchEnvelopeFactor subtracts 0.5 before it
    // scales. Sustain and release at 0.5 therefore leave the pitch unshifted.
    m_pitchEnv.setAttackCurve(0.0f);
    m_pitchEnv.setReleaseCurve(0.0f);
    m_pitchEnv.setSustainLevel(0.5f);
    m_pitchEnv.setReleaseLevel(0.5f);
    m_pitchEnv.setReleaseTime(1.0f);
    // The scratch envelope is left out of this loop: release() and the note-off step act on these
    // three envelopes alone.
    for (CADSRModule* env : {&m_ampEnv, &m_filterEnv, &m_pitchEnv}) {
        env->noteOffResponse = true;
        env->setHold(false);
    }
    for (CADSRModule* env : {&m_ampEnv, &m_filterEnv, &m_pitchEnv, &m_scratchEnv})
        env->stop();
    // The voice filter takes cut-off and resonance from the voice, not from its own base values.
    m_filter.setType(m_filterType);
    m_filter.setParameter(CSampleVoiceFilter::kCutoff, 0.0f);
    m_filter.setParameter(CSampleVoiceFilter::kResonance, 0.0f);
    m_filter.setParameter(CSampleVoiceFilter::kDrive, 0.0f);
    // Per-sample decrement of a fader running from 1 to 0: at 44100 Hz, 25 ms is 1102 steps. The
    // lower bound of 1 keeps the division valid at very low rates.
    const double faderStep = 1.0 / std::max(1, static_cast<int>(kScratchFadeSeconds * m_sampleRate));
    for (auto& fader : m_faders)
        fader.step = faderStep;
    // Depth is the frequency ratio between note 60 moved by the range and note 60 itself, less 1,
    // so a range of 0 gives depth 0. The flip factor sets the direction.
    m_pitchDepth = static_cast<float>(
        PadVoiceData::noteFrequency(60.0 + m_pitchRange * m_pitchFlip) / PadVoiceData::noteFrequency(60.0) - 1.0);
    // Layer 0 goes last because its pass also refreshes the retrigger ratio and period, which can
    // fire retriggerEvent at once; layer 1's rate is then already current.
    computePitch(m_layers[1]);
    computePitch(m_layers[0]);
    reset();
}

// Gives back the reference that setLayerSample took for each layer.
CSampleVoice::~CSampleVoice() {
    for (int l = 0; l < kLayers; ++l) {
        if (m_layers[l].sample)
            m_layers[l].sample->release();
        m_layers[l].sample = nullptr;
        m_cursors[l].clear();
    }
}

// Null without a pad or a buffer; renderChordCopies then leaves the main signal as it is.
float** CSampleVoice::getChordBuffer() {
    return m_pad ? m_pad->chordBuffer.channels() : nullptr;
}

int CSampleVoice::getChordBufferFrames() {
    return m_pad ? m_pad->chordBufferFrames() : 0;
}

// The cursors receive the address of m_lock, not the caller's handle, so they follow this member
// and the voice must stay at its address while they use it. An empty handle gives them null,
// meaning no lock.
void CSampleVoice::setLock(LockHandle lock) {
    m_lock = lock;
    for (auto& cursor : m_cursors)
        cursor.setLock(m_lock ? &m_lock : nullptr);
}

void CSampleVoice::setSampleRate(float rate) {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates;
    // the previous rate then stays in force.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    m_sampleRate = rate;
    m_distortion.setSampleRate(rate);
    for (CADSRModule* env : {&m_ampEnv, &m_filterEnv, &m_pitchEnv})
        env->setSampleRate(static_cast<int>(rate));
    m_filter.setSampleRate(rate);
    for (auto& reducer : m_rateReducers)
        reducer.setSampleRate(rate);
    m_spikeLength = std::max(1, static_cast<int>(kSpikeSeconds * rate));
    m_dcCoefficient = m_scratchDcCoefficient = kDcCorner / (0.5f * rate);
    const double faderStep = 1.0 / std::max(1, static_cast<int>(kScratchFadeSeconds * rate));
    for (auto& fader : m_faders)
        fader.step = faderStep;
    updateRetriggerPeriod();
    // The ratio converts sample frames to output samples: a 48000 Hz sample in a 24000 Hz voice
    // advances 2 frames per output sample at its root pitch. In scratch mode the playback rate is
    // left alone, as computePitch does too.
    for (Layer& layer : m_layers) {
        if (layer.sample)
            layer.sampleRateRatio = layer.sample->getSampleRate() / rate;
        if (!m_scratchOn)
            layer.rate = layer.pitchRatio * layer.sampleRateRatio;
    }
    // The size of this bus also limits the chunk that render works in: 4 ms at 44100 Hz is 176
    // frames.
    m_work.allocate(std::max(1, static_cast<int>(kWorkBusSeconds * rate)));
}

void CSampleVoice::setTempo(float bpm) {
    if (!(bpm > 0.0f) || !std::isfinite(bpm))
        return;
    m_tempo = bpm;
    updateRetriggerPeriod();
    // Only tempo-synced envelopes depend on the tempo, so the others keep their time scale.
    for (int e = 0; e < 3; ++e)
        if (m_tempoSync[e])
            setEnvelopeTimeScale(e);
}

void CSampleVoice::setParameter(int id, float value, float setValue) {
    // The change waits in the inbox until the next applyPendingParameters, which render calls
    // first. A getter called in between still sees the old value.
    m_inbox.post(id, value, setValue);
}

void CSampleVoice::applyPendingParameters() {
    m_inbox.drain([this](int id, float x, float y) { applyParameter(id, x, y); });
}

void CSampleVoice::applyParameterNow(int id, float value, float setValue) {
    // Draining the queue first keeps the order of changes: an older queued value for the same id
    // would otherwise be applied later and overwrite this one.
    applyPendingParameters();
    applyParameter(id, value, setValue);
}

int CSampleVoice::rootNote(int layer) const {
    if (!m_pad)
        return 60;
    return layer == 0 ? m_pad->rootNoteA : m_pad->rootNoteB;
}

double CSampleVoice::rootFrequency(int layer) const {
    // A stored frequency that is not positive counts as unset and the root note's own frequency
    // takes its place. That also keeps the divisor in computePitch above zero.
    const double f = !m_pad ? 0.0 : layer == 0 ? m_pad->rootFrequencyA.get() : m_pad->rootFrequencyB.get();
    return f > 0.0 ? f : PadVoiceData::noteFrequency(rootNote(layer));
}

// Turns note, glide, bend, transposition and key tracking into the layer's frequency ratio to its
// root, then into sample frames per output sample. It must run again after a change to one of
// these inputs.
void CSampleVoice::computePitch(Layer& layer) {
    // In scratch mode the position comes from scratchControl, so there is no rate to compute. The
    // retrigger ratio and period are not refreshed either.
    if (m_scratchOn)
        return;
    const float bend = m_pitchBend * (m_pitchBend > 0.0f ? m_bendRangeUp : m_bendRangeDown);
    const float bent = static_cast<float>(m_note) - m_glideOffset + bend;
    const float root = static_cast<float>(rootNote(layer.index));
    // Key tracking scales the distance from the root. With root 60 and a bent note of 67, tracking
    // 1 gives 67, 0.5 gives 63.5 and 0 gives 60, before transposition is added.
    float n = layer.transpose + layer.pitchModifier + root - (root - bent) * layer.keytrack;
    n = std::clamp(n, 1.0f, 127.0f);
    // Fine tune is a linear factor with a different slope on each side of zero: 0.5 gives about
    // 1.042 and -0.5 about 0.979.
    const float fine = layer.fineTune >= 0.0f ? 1.0f + layer.fineTune / 12.0f : 1.0f + layer.fineTune / 24.0f;
    layer.pitchRatio = static_cast<float>(PadVoiceData::noteFrequency(n) / rootFrequency(layer.index) * fine);
    layer.rate = static_cast<double>(layer.pitchRatio) * layer.sampleRateRatio;
    // The retrigger speed follows layer 0 alone, through its own key-tracking amount.
    if (layer.index == 0) {
        const float t = std::clamp(bent, 1.0f, 127.0f);
        m_retriggerRatio =
            static_cast<float>(PadVoiceData::noteFrequency(root - (root - t) * m_retriggerKeytrack) / rootFrequency(0));
        updateRetriggerPeriod();
    }
}

void CSampleVoice::updateRetriggerPeriod() {
    // -1 in the three counters means off. The value also tells the next call that retriggering was
    // off before.
    if (m_retriggerSpeed > kRetriggerOffMs) {
        m_retriggerPeriod = m_retriggerNewPeriod = m_retriggerCountdown = -1;
        m_retriggerActive = false;
        return;
    }
    m_retriggerActive = true;
    const int base = static_cast<int>(m_retriggerSpeed * m_sampleRate * 0.001f);
    // A higher pitch shortens the period: 100 ms at 44100 Hz is 4410 samples, and a ratio of 2
    // makes it 2205.
    const int newPeriod = m_retriggerRatio > 0.0f ? static_cast<int>(base / m_retriggerRatio) : base;
    const int previous = m_retriggerNewPeriod;
    // The new length normally waits here until retriggerEvent takes it over, so a running period
    // is not cut or stretched midway.
    m_retriggerNewPeriod = newPeriod;
    // Before the note has rendered a sample no period is running, so the new length applies at
    // once.
    if (m_samplesRendered == 0)
        m_retriggerPeriod = m_retriggerCountdown = newPeriod;
    // Switching on from the off state retriggers immediately. The old value was saved above
    // because m_retriggerNewPeriod has been overwritten by now.
    if (previous == -1) {
        m_retriggerPeriod = newPeriod;
        if (m_retriggerPeriod > 0)
            retriggerEvent();
    }
}

// Restarts the sound within a running note: the selected envelopes, the smoothed controls and the
// sample positions. Called from the end of a sub-block and from updateRetriggerPeriod, so a
// parameter or pitch change can reach it too.
void CSampleVoice::retriggerEvent() {
    if (m_retriggerPeriod <= 0) {
        m_retriggerCountdown = -1;
        return;
    }
    if (m_released && m_retriggerEnv[0]) {
        // After note-off the release plays out instead.
        m_retriggerCountdown = -1;
        return;
    }
    if (!m_released && m_retriggerEnv[0]) {
        // stop comes before trigger so that the envelope starts over from its beginning; the other
        // envelopes are restarted the same way.
        m_ampEnv.stop();
        m_ampEnv.trigger();
    }
    if (m_retriggerEnv[1]) {
        m_filterEnv.stop();
        m_filterEnv.trigger();
        // Differs from the next cut-off unless that is itself -1, so renderSubBlock sends the
        // filter its settings again.
        m_cutoffSent = -1.0f;
    }
    if (m_retriggerEnv[2]) {
        m_pitchEnv.stop();
        m_pitchEnv.trigger();
    }
    // Smoothed values jump to their targets, since a restarted sound should not begin by gliding
    // from the previous one's settings.
    for (Layer& layer : m_layers) {
        layer.gainCurrent = layer.gainTarget;
        layer.panCurrent = layer.panTarget;
        layer.loopStartCurrent = layer.loopStartTarget;
        layer.loopEndCurrent = layer.loopEndTarget;
        layer.position = layer.scratchStartFrames;
        layer.scratchDc[0] = layer.scratchDc[1] = 0.0f;
        layer.scratchSampleCount = 0;
    }
    m_panCurrent = m_panTarget;
    // Cancels an end fade that may be running, so the restarted sound is not faded out.
    m_fadeCounter = -1;
    restartLayers();
    // renderBlock looks at this at the top of the next chunk, where 0 means start at its first
    // sample; that marks the voice as playing and re-arms the scratch trigger.
    m_pendingStart = 0;
    // Here a period length set during the last period takes effect.
    m_retriggerPeriod = m_retriggerCountdown = m_retriggerNewPeriod;
}

int CSampleVoice::drawStartFrame(const Layer& layer) {
    const int frames = layer.frames;
    const int loopEnd = static_cast<int>(layer.loopEndCurrent);
    // With a loop that ends at or after the offset, random starts stay before the loop end, so
    // playback can still enter the loop.
    const int end = (layer.loopOn && layer.offsetFrames <= loopEnd) ? loopEnd : frames;
    // For 1000 frames, offset 0, no loop and amount 0.5 the span is 495, so the start falls on a
    // frame from 0 to 494.
    const int span = static_cast<int>((end * 0.99 - layer.offsetFrames) * layer.randomAmount);
    double randomOffset = 0.0;
    // No random number is drawn when there is nothing to vary, so the sequence does not advance
    // for such a layer.
    if (span >= 1)
        randomOffset = span * (static_cast<double>(m_random.next() % CVoiceRandom::kMax) / CVoiceRandom::kMax);
    int start = static_cast<int>(layer.offsetFrames + randomOffset);
    start = std::min(start, frames);
    // Keeps the start on an existing frame, the last one at most; an empty layer gives 0.
    start = std::clamp(start, 0, std::max(0, frames - 1));
    return start;
}

void CSampleVoice::restartLayers() {
    if (m_scratchOn) {
        // The smoothed position jumps to its target, and each layer is placed there directly. With
        // 1000 frames, start 200 and both limits at 1, a value of 0.5 gives frame 600 and -0.5
        // gives frame 100.
        m_scratchSmoothed = m_scratchTargetValue;
        const float s = m_scratchSmoothed;
        for (Layer& layer : m_layers) {
            const float start = layer.scratchStartFrames;
            layer.position = s > 0.0f ? start + s * layer.scratchMaximum * (layer.frames - start)
                                      : start + s * start * layer.scratchMinimum;
            layer.scratchReadPosition = static_cast<float>(layer.position);
        }
        // The cursors are not touched, because scratch mode reads the sample data in
        // renderLayerScratch instead.
        return;
    }
    for (int l = 0; l < kLayers; ++l) {
        Layer& layer = m_layers[l];
        if (layer.frames <= 0)
            continue;
        const int start = drawStartFrame(layer);
        layer.startFrame = start;
        layer.position = layer.scratchReadPosition = static_cast<float>(start);
        // Slot 0 is the main voice; slot k + 1 belongs to chord voice k. In chord mode each slot
        // draws its own random start, so the copies need not begin together.
        m_cursors[l].setStartOffset(0, start);
        if (m_pad && m_pad->chordModeOn)
            for (int slot = 1; slot < CPlayCursor::kSlots; ++slot)
                m_cursors[l].setStartOffset(slot, drawStartFrame(layer));
    }
    // Comes last so that the offsets set above are in place when the cursors restart.
    for (auto& cursor : m_cursors)
        cursor.restart();
}

void CSampleVoice::computePanKeytrackOffset() {
    if (m_panKeytrackAmount == 0.0f) {
        m_panKeytrackOffset = 0.0f;
        return;
    }
    const float range = m_pitchBend > 0.0f ? m_bendRangeUp : m_bendRangeDown;
    // Distance from note 60, with glide and bend included. The reach is 60 semitones up and 48
    // down: at amount 1, note 72 gives 0.5 * 12 / 60 = 0.1 and note 12 gives -0.5.
    const float d = static_cast<float>(m_note) - m_glideOffset + m_pitchBend * range - 60.0f;
    m_panKeytrackOffset =
        m_panKeytrackAmount * 0.5f * (d > 0.0f ? std::min(d, 60.0f) / 60.0f : std::max(d, -48.0f) / 48.0f);
}

// In scratch mode the two pitch passes do nothing, but the stored bend still moves the position
// through scratchTarget.
void CSampleVoice::setPitchBend(float bend) {
    m_pitchBend = bend;
    computePitch(m_layers[1]);
    computePitch(m_layers[0]);
}

void CSampleVoice::updatePitch(int layer) {
    computePitch(m_layers[validLayer(layer)]);
}

void CSampleVoice::setLayerSample(int index, ISample* sample) {
    // Queued changes go in first, so that the parameters reapplied for the new sample are already
    // up to date.
    applyPendingParameters();
    Layer& layer = m_layers[validLayer(index)];
    CPlayCursor& cursor = m_cursors[validLayer(index)];
    // The new reference is taken before the old one is released; setting the same sample again
    // could otherwise destroy it in between.
    if (sample)
        sample->addRef();
    if (layer.sample)
        layer.sample->release();
    layer.sample = sample;
    layer.frames = 0;
    layer.channels = 0;
    cursor.clear();
    cursor.setSampleData(nullptr, nullptr, 0);
    if (sample) {
        float** data = sample->getData();
        const int frames = std::max(0, sample->getFrameCount());
        // A mono sample feeds both cursor channels from its left data. Without left data the frame
        // count becomes 0, which makes the renderer skip the layer.
        if (data && data[0]) {
            cursor.setSampleData(data[0], data[1] ? data[1] : data[0], frames);
            // The region end is the index of the last frame, not a count.
            cursor.setRegionEnd(frames - 1);
        }
        m_loading = true;
        layer.frames = data && data[0] ? frames : 0;
        layer.sampleRateRatio = sample->getSampleRate() / m_sampleRate;
        layer.channels = static_cast<uint8_t>(sample->getChannels());
        reapplyLayerParameters(layer);
        m_loading = false;
    }
    // Milliseconds to whole frames at the sample's own rate, not the voice's.
    layer.preDelayFrames =
        sample ? static_cast<float>(static_cast<int>(layer.preDelay * sample->getSampleRate() * 0.001f)) : 0.0f;
    updateScratchFrames(layer);
    computePitch(layer);
}

// Unlike setLayerSample with null, this leaves queued parameters waiting and does not recompute
// the pitch or the pre-delay.
void CSampleVoice::releaseLayerSample(int index) {
    Layer& layer = m_layers[validLayer(index)];
    if (layer.sample)
        layer.sample->release();
    layer.sample = nullptr;
    layer.frames = 0;
    layer.channels = 0;
    m_cursors[validLayer(index)].clear();
    m_cursors[validLayer(index)].setSampleData(nullptr, nullptr, 0);
}

// Takes over the length, rate and channel count of a sample the layer already holds, without
// touching its reference count. An empty layer is left alone.
void CSampleVoice::updateLayerSampleInfo(int index) {
    applyPendingParameters();
    Layer& layer = m_layers[validLayer(index)];
    if (!layer.sample)
        return;
    float** data = layer.sample->getData();
    layer.frames = data && data[0] ? std::max(0, layer.sample->getFrameCount()) : 0;
    layer.sampleRateRatio = layer.sample->getSampleRate() / m_sampleRate;
    layer.channels = static_cast<uint8_t>(layer.sample->getChannels());
    reapplyLayerParameters(layer);
    computePitch(layer);
}

// The pointer is borrowed: no reference is added, so a caller that keeps it must take its own.
ISample* CSampleVoice::getLayerSample(int layer) const {
    return m_layers[validLayer(layer)].sample;
}

void CSampleVoice::start(int note, float velocity, int offset) {
    applyPendingParameters();
    // Under legato the running note goes on and startGlide moves it to the new pitch.
    if (m_legato)
        return;
    // Samples to wait before the note sounds, counted from the next rendered block; negative
    // offsets start at once.
    m_pendingStart = std::max(0, offset);
    m_released = false;
    m_glideOffset = 0.0f;
    m_glideDistance = 0;
    m_samplesRendered = 0;
    for (CADSRModule* env : {&m_ampEnv, &m_filterEnv, &m_pitchEnv}) {
        env->stop();
        env->trigger();
    }
    m_cutoffSent = -1.0f;
    if (m_scratchOn) {
        m_scratchEnv.stop();
        m_scratchEnv.trigger();
    }
    for (int l = 0; l < kLayers; ++l) {
        Layer& layer = m_layers[l];
        layer.position = layer.scratchStartFrames;
        layer.gainCurrent = layer.gainTarget;
        layer.panCurrent = layer.panTarget;
        layer.scratchDc[0] = layer.scratchDc[1] = 0.0f;
        m_rateReducers[l].reset();
        layer.loopStartCurrent = layer.loopStartTarget;
        layer.loopEndCurrent = layer.loopEndTarget;
        layer.scratchSampleCount = 0;
    }
    m_panCurrent = m_panTarget;
    m_retriggerCountdown = m_retriggerPeriod;
    m_fadeCounter = -1;
    m_note = m_startNote = note;
    restartLayers();
    for (Layer& layer : m_layers) {
        // The start spike is re-armed here but not in retriggerEvent, so retriggers within a note
        // do not repeat it.
        layer.spikeCounter = m_spikeLength;
        computePitch(layer);
    }
    m_velocity = velocity;
    // Each sensitivity blends between a fixed 1 and the shaped velocity: with sensitivity 0.5 and
    // shaped velocity 0.4 the gain is 0.5 + 0.2 = 0.7.
    const float v = shapeRational(velocity, m_velocityCurve);
    for (Layer& layer : m_layers)
        layer.velocityGain = 1.0f - layer.velocitySensitivity + layer.velocitySensitivity * v;
    m_cutoffVelocityFactor = 1.0f - m_filterVelocity + m_filterVelocity * v;
    m_envVelocityFactor = 1.0f - m_filterEnvVelocity + m_filterEnvVelocity * v;
    // A positive panorama follows the shared alternation value: 0 gives the full offset to the
    // left and 1 the full offset to the right. A zero or negative one draws a random offset within
    // its width.
    const float w = m_alternation ? *m_alternation : 0.0f;
    if (m_panorama > 0.0f)
        m_panOffset = (2.0f * w - 1.0f) * m_panorama;
    else
        m_panOffset = m_panorama * (2.0f * static_cast<float>(m_random.next() % 255) / 255.0f - 1.0f);
    computePanKeytrackOffset();
    // Computed again because in scratch mode computePitch returned before refreshing the period.
    if (m_retriggerSpeed > kRetriggerOffMs) {
        m_retriggerPeriod = m_retriggerCountdown = -1;
    } else {
        const int base = static_cast<int>(m_retriggerSpeed * m_sampleRate * 0.001f);
        m_retriggerPeriod = m_retriggerCountdown =
            m_retriggerRatio > 0.0f ? static_cast<int>(base / m_retriggerRatio) : base;
    }
    // A fader at 1 means silence in scratch mode, whose gain is 1 minus the fader.
    for (auto& fader : m_faders)
        fader.value = 1.0;
    if (m_scratchOn)
        m_scratchTargetValue = m_scratchSmoothed = 0.0f;
    // Makes renderBlock restart the layers once more when the start is reached, so a random start
    // frame is drawn afresh there.
    m_firstBlock = true;
}

void CSampleVoice::release(int offset) {
    // A start that is still pending stays: the note starts at its offset and is released at the
    // note-off's sample, counted from the same block.
    m_released = true;
    // 0 still means a note-off is due; -1 means none. The envelopes enter their release only when
    // renderSubBlock has counted this down.
    m_releaseCountdown = std::max(0, offset);
}

void CSampleVoice::stop() {
    m_released = true;
    // Drops a start and a note-off that are still waiting, so neither can act during the fade.
    m_pendingStart = -1;
    m_releaseCountdown = -1;
    // A voice that has not sounded yet has nothing to fade: fading it would play the first
    // samples of a note that never started.
    m_fadeCounter = m_playing ? kFadeLength : -1;
    if (!m_playing)
        m_retriggerCountdown = -1;
}

// Returns the voice to its idle state with smoothed controls at their targets. Under legato the
// filter, the glide and the rate reducers carry on, and an envelope restarts only if its retrigger
// flag is set.
void CSampleVoice::reset() {
    applyPendingParameters();
    m_distortion.reset();
    if (!m_legato) {
        m_filter.reset();
    }
    m_releaseCountdown = m_fadeCounter = -1;
    m_fadeOffset = 0;
    m_playing = false;
    m_cutoffCurrent = m_cutoffTarget;
    m_resonanceCurrent = m_resonanceTarget;
    if (!m_legato) {
        m_glideOffset = 0.0f;
        m_glideDistance = 0;
        m_glideCounter = 0;
        m_samplesRendered = 0;
    }
    if (!m_legato || m_retriggerEnv[0]) {
        m_ampEnv.stop();
        m_ampEnv.trigger();
    }
    if (!m_legato || m_retriggerEnv[1]) {
        m_filterEnv.stop();
        m_filterEnv.trigger();
        m_cutoffSent = -1.0f;
    }
    if (!m_legato || m_retriggerEnv[2]) {
        m_pitchEnv.stop();
        m_pitchEnv.trigger();
    }
    if (!m_legato && m_scratchOn) {
        m_scratchEnv.stop();
        m_scratchEnv.trigger();
    }
    for (int l = 0; l < kLayers; ++l) {
        Layer& layer = m_layers[l];
        layer.position = layer.scratchStartFrames;
        layer.gainCurrent = layer.gainTarget;
        layer.panCurrent = layer.panTarget;
        layer.loopStartCurrent = layer.loopStartTarget;
        layer.loopEndCurrent = layer.loopEndTarget;
        layer.scratchDc[0] = layer.scratchDc[1] = 0.0f;
        layer.lowPass[0] = layer.lowPass[1] = layer.highPass[0] = layer.highPass[1] = 0.0f;
        layer.scratchSampleCount = 0;
        if (!m_legato)
            m_rateReducers[l].reset();
    }
    m_dcState[0] = m_dcState[1] = 0.0f;
    m_panCurrent = m_panTarget;
    m_retriggerCountdown = m_retriggerPeriod;
    m_released = false;
}

void CSampleVoice::beginParameterLoad() {
    // The queue is drained at both ends of the bracket: changes posted before the load are applied
    // with the flag off, those posted during it with the flag on.
    applyPendingParameters();
    m_loading = true;
}

void CSampleVoice::endParameterLoad() {
    applyPendingParameters();
    m_loading = false;
}

// Stops these envelopes without triggering them again, unlike reset.
void CSampleVoice::resetEnvelopes() {
    m_ampEnv.stop();
    m_filterEnv.stop();
    m_pitchEnv.stop();
}

void CSampleVoice::setLegato(bool on) {
    m_legato = on;
    if (!on) {
        m_glideOffset = 0.0f;
        m_pendingGlide = PendingGlide{};
    }
}

void CSampleVoice::startGlide(int note, int delay) {
    if (!m_legato)
        return;
    m_pendingGlide.delay = delay;
    // The fraction of the running glide still left when the new one takes over: 300 samples done
    // plus a delay of 100, out of 1000, leaves 0.6.
    const float m = std::clamp(1.0f - static_cast<float>(delay + m_glideCounter) / m_glideLength, 0.0f, 1.0f);
    // Adds what is left of the running glide to the new interval, so the pitch goes on from where
    // it is. With source note 64, new note 67, old distance 4 and a shaped remainder of 0.5, the
    // distance is 3 + 2 = 5, and 67 - 5 = 62 is the pitch of 64 less 2.
    m_pendingGlide.distance =
        static_cast<int>(note - m_glideSourceNote + m_glideDistance * shapeRational(m, m_glideCurve));
    m_pendingGlide.offset = static_cast<float>(m_pendingGlide.distance);
    m_pendingGlide.sourceNote = m_glideSourceNote;
    m_pendingGlide.targetNote = note;
    m_startNote = note;
}

// Both modes may come from the interface thread: they travel with the parameter changes.
void CSampleVoice::setAntiAliasMode(int mode) {
    m_inbox.post(kAntiAliasModeId, static_cast<float>(mode), 0.0f);
}

void CSampleVoice::setLoopEntryMode(int mode) {
    m_inbox.post(kLoopEntryModeId, static_cast<float>(mode), 0.0f);
}

// Reports the position in sample frames, and 0 while the voice is not playing or for a layer other
// than 0 and 1.
float CSampleVoice::getLayerPosition(int layer) const {
    if (layer != 0 && layer != 1)
        return 0.0f;
    return m_playing ? static_cast<float>(m_layers[layer].position) : 0.0f;
}

// Gives the targets in whole frames. Either pointer may be null, and for an invalid layer both
// outputs keep their old values.
void CSampleVoice::getLoopPoints(int layer, int* start, int* end) const {
    if (layer != 0 && layer != 1)
        return;
    if (start)
        *start = static_cast<int>(m_layers[layer].loopStartTarget);
    if (end)
        *end = static_cast<int>(m_layers[layer].loopEndTarget);
}

float CSampleVoice::getStartFraction(int layer) const {
    if (layer != 0 && layer != 1)
        return 0.0f;
    const Layer& l = m_layers[layer];
    return l.frames > 0 ? static_cast<float>(l.startFrame) / static_cast<float>(l.frames) : 0.0f;
}

int CSampleVoice::getScratchSampleCount(int layer) const {
    return m_layers[validLayer(layer)].scratchSampleCount;
}

bool CSampleVoice::isLayerPastEnd(int layer) const {
    const Layer& l = m_layers[validLayer(layer)];
    // A layer without a sample counts as past its end; a position exactly at the frame count does
    // not.
    return !l.sample || l.position > l.frames;
}

double CSampleVoice::pitchEnvelopeFactor(float envelopeValue) const {
    // The envelope's middle, 0.5, means no shift, and so does a disabled envelope.
    float u = m_envEnabled[2] ? envelopeValue - 0.5f : 0.0f;
    if (m_pitchSteps != 0.0f) {
        // Coarser steps come from a smaller f. With f = 4 the value 0.3 becomes 0.25 and -0.3
        // becomes -0.5, since floor rounds downwards.
        const float f = (1.0f - m_pitchSteps) * 255.0f;
        u = f > 0.0f ? std::floor(u * f) / f : (u > 0.5f ? 1.0f : 0.0f);
    }
    const double x = static_cast<double>(m_pitchDepth) * 2.0 * u;
    // The lower half is the reciprocal of the upper, so equal swings give equal musical intervals:
    // with depth 1, envelope value 1 gives a factor of 2 and value 0 gives 0.5.
    return 2.0f * u >= 0.0f ? 1.0 + x : 1.0 / (1.0 - x);
}

float CSampleVoice::getModulatedPitchFactor(int layer) const {
    return static_cast<float>(pitchEnvelopeFactor(m_pitchEnv.getValue()) * m_layers[validLayer(layer)].pitchRatio);
}

int CSampleVoice::getPadNote(int layer) const {
    return rootNote(validLayer(layer));
}

void CSampleVoice::prepareOfflineRender(LockHandle lock) {
    setLock(lock);
    applyPendingParameters();
    for (CADSRModule* env : {&m_ampEnv, &m_filterEnv, &m_pitchEnv}) {
        env->setHold(false);
        // With the note-off response switched off, the envelopes behave differently from those of
        // a live voice, so a prepared voice should not go back to live playing as it is.
        env->noteOffResponse = false;
    }
    // The mode travels through the inbox, so the second drain is what puts it into force before
    // the first render.
    setAntiAliasMode(0);
    applyPendingParameters();
}

void CSampleVoice::renderOffline(AudioStereoBus& out, int frames) {
    render(out, frames);
}

int CSampleVoice::getLayerLength(int layer) const {
    // Measured in sample frames from the last drawn start, not in output samples, so pitch does
    // not change it.
    const Layer& l = m_layers[validLayer(layer)];
    return l.sample != nullptr ? std::max(0, l.endFrame - l.startFrame) : 0;
}

int CSampleVoice::getAmpEnvelopeSamples() const {
    return static_cast<int>(m_ampEnv.getTotalTimeMs() * 44.1f);
}

// ---- Rendering --------------------------------------------------------------------------------

int CSampleVoice::maxChunk() {
    int limit = m_work.capacityFrames;
    // Chunks are kept within the chord buffer because renderChordCopies drops the chord when a
    // sub-block does not fit. Without a buffer the limit is the work bus alone.
    if (m_pad && m_pad->chordModeOn && getChordBuffer() && getChordBufferFrames() > 0)
        limit = std::min(limit, getChordBufferFrames());
    return limit;
}

// Layers are added to out, and the filter, amplitude and end fade then work on it in place. The
// caller must pass a cleared bus for this voice alone, since sound already there would be filtered
// and faded as well. Frames beyond the bus capacity are not rendered.
void CSampleVoice::render(AudioStereoBus& out, int frames) {
    applyPendingParameters();
    if (!out.left || !out.right)
        return;
    frames = std::min(frames, out.capacityFrames);
    float* left = out.left;
    float* right = out.right;
    const int chunk = maxChunk();
    if (chunk <= 0)
        return;
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        renderBlock(left, right, n);
        left += n;
        right += n;
        frames -= n;
    }
}

void CSampleVoice::renderBlock(float* left, float* right, int n) {
    computePanKeytrackOffset();
    // A fading voice is on its way out, so neither a waiting start nor a retrigger may revive it.
    if (m_fadeCounter >= 0) {
        m_pendingStart = -1;
        m_retriggerCountdown = -1;
    }
    // With retriggering on, a voice that is not playing comes in when the current period runs out.
    if (!m_playing && m_pendingStart < 0 && m_retriggerCountdown > 0)
        m_pendingStart = m_retriggerCountdown;

    int first = 0;
    if (m_pendingStart >= 0) {
        const int d = m_pendingStart;
        if (d < n) {
            m_playing = true;
            if (m_firstBlock) {
                // Done here and not only in start(), because parameters may have changed between
                // the note-on and its first sample.
                restartLayers();
                m_cutoffCurrent = m_cutoffTarget;
                m_firstBlock = false;
            }
            // Both counts run from the chunk's start, but rendering begins at d: a start at 100
            // and a note-off at 300 leave 200. A note-off before the start becomes 0, so the note
            // is released right after its first sample.
            if (m_releaseCountdown >= 0)
                m_releaseCountdown = std::max(0, m_releaseCountdown - d);
            m_pendingStart = -1;
            m_scratchTriggerCounter = 0;
            first = d;
        } else {
            // A start exactly n samples away becomes 0 and falls on the first sample of the next
            // chunk.
            m_pendingStart -= n;
            // Stops at 0 and not at -1, so a note-off that falls before the start is kept for it.
            if (m_releaseCountdown >= 0)
                m_releaseCountdown = m_releaseCountdown <= n ? 0 : m_releaseCountdown - n;
            // Nothing sounds before the start is reached.
            return;
        }
    }
    if (m_scratchOn && m_playing)
        scratchControl(n);
    // An idle voice returns without writing to the output.
    if (!(m_playing || m_fadeCounter >= 0 || m_releaseCountdown >= 0))
        return;

    int position = first;
    // The chunk is cut so that timed events fall on sub-block boundaries, since renderSubBlock
    // handles them only at its beginning or end.
    while (position < n) {
        int length = n - position;
        // The sub-block ends exactly where the retrigger is due.
        if (m_retriggerCountdown > 0)
            length = std::min(length, m_retriggerCountdown);
        // Stops one sample short of the glide's start; the next sub-block uses up the last count
        // before its layers render, so the new pitch applies from its first sample. A delay of 100
        // gives 99 samples and then the glide.
        if (m_glideTime > 0.0f && m_pendingGlide.delay > 1)
            length = std::min(length, m_pendingGlide.delay - 1);
        // Near the note-off the voice advances one sample at a time, so the release begins on its
        // exact sample. Further away, a whole sub-block cannot overshoot the count.
        if (m_releaseCountdown >= 0 && m_releaseCountdown < 2 * length)
            length = 1;
        renderSubBlock(left + position, right + position, length, position);
        position += length;
    }
    // Runs after the sub-blocks because the fade's starting point may have been set by one of
    // them.
    applyEndFade(left, right, n);
    m_samplesRendered += n - first;
}

// Moves the pan smoother one step on, so it must run once per sub-block; the three places that
// call it exclude one another. At p = 0.5 both gains are 1, at 0.75 left is 0.5 and right 1, and
// at 0 right is silent.
void CSampleVoice::panGains(float& left, float& right) {
    m_panCurrent = smooth(m_panCurrent, m_panTarget, kPanSmoothing);
    const float p = m_panCurrent + m_panOffset + m_panKeytrackOffset;
    left = clamp01(2.0f * (1.0f - p));
    right = clamp01(2.0f * p);
}

void CSampleVoice::renderSubBlock(float* left, float* right, int length, int blockPosition) {
    // The amplitude envelope's values for step 9, taken first: nothing before step 9 touches
    // that envelope, and its serial phase steps then run beside the other envelopes' and the
    // filter's instead of after them.
    float ampValues[kEarlyEnvelopeFrames];
    const bool ampEarly = m_ampPosition == 1 && m_envEnabled[0] && length <= kEarlyEnvelopeFrames;
    // m_ampCourse may supply the values; when it is absent or declines, the envelope renders them
    // itself.
    if (ampEarly && !(m_ampCourse && m_ampCourse->render(m_ampEnv, ampValues, length)))
        m_ampEnv.render(ampValues, length);

    // 1. Pitch envelope.
    const double pitchFactor = pitchEnvelopeFactor(m_envEnabled[2] ? m_pitchEnv.advance(length) : 0.5f);

    // 2. Glide.
    if (m_glideTime > 0.0f) {
        if (m_pendingGlide.delay >= 0) {
            m_pendingGlide.delay -= length;
            if (m_pendingGlide.delay <= 0) {
                // The target note and the offset change together: the note jumps to its goal while
                // the offset takes the same distance off again, so the pitch moves only as the
                // offset shrinks.
                m_glideDistance = m_pendingGlide.distance;
                m_glideOffset = static_cast<float>(m_glideDistance);
                m_note = m_pendingGlide.targetNote;
                m_glideCounter = 0;
                m_gliding = true;
                m_pendingGlide.delay = -1;
            }
        }
        if (m_gliding) {
            m_glideCounter += length;
            if (m_glideCounter >= m_glideLength) {
                m_glideCounter = m_glideLength;
                m_gliding = false;
            }
            const float m = std::clamp(1.0f - static_cast<float>(m_glideCounter) / m_glideLength, 0.0f, 1.0f);
            m_glideOffset = shapeRational(m, m_glideCurve) * m_glideDistance;
            // The offset has changed, so both layers need a new rate before they are read below.
            computePitch(m_layers[1]);
            computePitch(m_layers[0]);
        }
    }

    // 3. Layers.
    for (Layer& layer : m_layers)
        if (layer.sample && layer.frames > 0)
            renderLayer(layer, left, right, length, pitchFactor);

    // 4. Amplitude before the filter (always applied in this position).
    if (m_ampPosition == 0) {
        // panGains is evaluated here instead of in step 6 or 9, so the pan is applied once
        // whichever side of the filter the amplitude sits on.
        float gl, gr;
        panGains(gl, gr);
        applyAmpEnvelope(left, right, length, gl, gr);
    }

    // 5. Drive before the filter.
    if (m_drive > kDriveThreshold) {
        for (int i = 0; i < length; ++i) {
            // Blends the dry and the shaped signal: a drive of 0.5 gives the mean of the two.
            left[i] += (DistortionTable::shape(m_shapeTable, left[i]) - left[i]) * m_drive;
            right[i] += (DistortionTable::shape(m_shapeTable, right[i]) - right[i]) * m_drive;
        }
    }

    // 6. Filter.
    m_cutoffCurrent = smooth(m_cutoffCurrent, m_cutoffTarget, kCutoffSmoothing);
    // A disabled filter envelope counts as fully open, so the envelope amount then acts as a
    // constant shift of the cut-off.
    const float e = m_envEnabled[1] ? m_filterEnv.advance(length) : 1.0f;
    const float cutoff =
        std::clamp(m_cutoffCurrent * m_cutoffVelocityFactor + e * m_envVelocityFactor * m_filterEnvAmount, -1.0f, 1.0f);
    m_resonanceCurrent = smooth(m_resonanceCurrent, m_resonanceTarget, kResonanceSmoothing);
    // The filter is updated only when a value has moved; once the smoothing has settled, the
    // repeated results compare equal and the update is skipped.
    if (cutoff != m_cutoffSent || m_resonanceCurrent != m_resonanceSent) {
        m_cutoffSent = cutoff;
        m_resonanceSent = m_resonanceCurrent;
        m_filter.setParameter(CSampleVoiceFilter::kCutoff, cutoff);
        m_filter.setParameter(CSampleVoiceFilter::kResonance, m_resonanceCurrent);
        m_filter.applyModulation(kUnitFilter);
    }
    float* channels[2] = {left, right};
    // With nothing between the filter and the amplitude after it (steps 7 and 8 idle), the
    // filter takes the amplitude on as its samples leave it.
    const bool driveAfter = m_driveModel == 0 && m_drive > kDriveThreshold;
    // Drive and the DC blocker must see the signal before the amplitude, so either of them moves
    // the amplitude back to step 9.
    const bool ampInFilter = m_ampPosition == 1 && ampEarly && !driveAfter && !m_retriggerActive;
    CSampleVoiceFilter::OutputGain amp{ampValues, 1.0f, 1.0f};
    if (ampInFilter)
        panGains(amp.left, amp.right);
    m_filter.process(channels, length, kUnitFilter, ampInFilter ? &amp : nullptr);

    // 7. Drive after the filter.
    if (driveAfter) {
        const float amount = kPostFilterDrive * m_drive;
        for (int i = 0; i < length; ++i) {
            left[i] += (DistortionTable::shape(m_shapeTable, left[i]) - left[i]) * amount;
            right[i] += (DistortionTable::shape(m_shapeTable, right[i]) - right[i]) * amount;
        }
    }

    // 8. DC blocker while retriggering.
    if (m_retriggerActive) {
        for (int i = 0; i < length; ++i) {
            // The state follows the slow average of the signal; subtracting it removes the offset
            // that restarts in mid-wave can leave.
            m_dcState[0] = smooth(m_dcState[0], left[i], m_dcCoefficient);
            left[i] -= m_dcState[0];
            m_dcState[1] = smooth(m_dcState[1], right[i], m_dcCoefficient);
            right[i] -= m_dcState[1];
        }
    }

    // 9. Amplitude after the filter.
    if (m_ampPosition == 1 && !ampInFilter) {
        float gl, gr;
        panGains(gl, gr);
        // Three cases: values already taken at the top, a sub-block too long for that buffer, and
        // a disabled envelope, where only the pan gains apply.
        if (ampEarly) {
            DSP::multiplyByScaled(left, ampValues, gl, length);
            DSP::multiplyByScaled(right, ampValues, gr, length);
        } else if (m_envEnabled[0]) {
            applyAmpEnvelope(left, right, length, gl, gr);
        } else {
            for (int i = 0; i < length; ++i) {
                left[i] *= gl;
                right[i] *= gr;
            }
        }
    }

    // 10. Note-off at its sample.
    if (m_releaseCountdown >= 0) {
        // Counted after the audio of this sub-block, so the release is heard from the next one on.
        // The scratch envelope is not released.
        m_releaseCountdown -= length;
        if (m_releaseCountdown <= 0) {
            m_releaseCountdown = -1;
            m_ampEnv.release();
            m_filterEnv.release();
            m_pitchEnv.release();
        }
    }

    // 11. End test.
    if (!m_scratchOn && m_fadeCounter < 0 && voiceEnds()) {
        m_fadeCounter = kFadeLength;
        // The fade starts after this sub-block, which is already complete. The chunk's remaining
        // sub-blocks still render and give the fade material to work on.
        m_fadeOffset = blockPosition + length;
        m_retriggerCountdown = -1;
        // Returning here keeps a retrigger due at this same sample from bringing the ended voice
        // back.
        return;
    }

    // 12. Retrigger.
    if (m_retriggerCountdown >= 0) {
        m_retriggerCountdown -= length;
        if (m_retriggerCountdown <= 0)
            retriggerEvent();
    }
}

void CSampleVoice::applyAmpEnvelope(float* left, float* right, int length, float gainLeft, float gainRight) {
    // The envelope is rendered once per run and applied to both channels, so it advances by length
    // samples and not by twice that.
    float values[kEnvelopeRun];
    for (int done = 0; done < length; done += kEnvelopeRun) {
        const int n = std::min(kEnvelopeRun, length - done);
        m_ampEnv.render(values, n);
        DSP::multiplyByScaled(left + done, values, gainLeft, n);
        DSP::multiplyByScaled(right + done, values, gainRight, n);
    }
}

bool CSampleVoice::voiceEnds() const {
    bool finished[kLayers], looping[kLayers];
    for (int l = 0; l < kLayers; ++l) {
        const bool hasSample = m_layers[l].sample && m_layers[l].frames > 0;
        // An empty layer counts as finished, so a pad with one sample ends when that sample does.
        // Only slot 0, the main voice, is asked; chord copies do not keep the voice alive.
        finished[l] = !hasSample || m_cursors[l].isFinished(0);
        looping[l] = hasSample && m_layers[l].loopOn;
    }
    // While a retrigger period is set the layers will start again, so reaching their end does not
    // end the voice.
    const bool allFinished = m_retriggerPeriod <= 0 && finished[0] && finished[1];
    if (m_envEnabled[0])
        return allFinished || m_ampEnv.isFinished();
    // Without an amplitude envelope a held note stays alive, even after its samples have run out.
    if (!m_released)
        return false;
    // A loop does not run out by itself, so once the key is up a looping layer is enough to end
    // the voice, provided the other one is finished or looping too.
    const bool settled = (finished[0] || looping[0]) && (finished[1] || looping[1]) && (looping[0] || looping[1]);
    return allFinished || settled || m_retriggerActive;
}

void CSampleVoice::applyEndFade(float* left, float* right, int n) {
    if (m_fadeCounter >= 0) {
        for (int i = m_fadeOffset; i < n; ++i) {
            if (m_fadeCounter >= 0) {
                // A straight line from 1 down to 0. The counter is kept between chunks, so the
                // fade may span several of them.
                const float g = static_cast<float>(m_fadeCounter) / kFadeLength;
                left[i] *= g;
                right[i] *= g;
                if (m_fadeCounter <= 0) {
                    // The voice becomes idle on the sample where the gain reaches 0.
                    m_playing = false;
                    m_retriggerCountdown = -1;
                }
                --m_fadeCounter;
            } else {
                // Sound rendered in this chunk after the end of the fade is cleared.
                left[i] = 0.0f;
                right[i] = 0.0f;
            }
        }
    }
    // A fade that goes on in the next chunk continues from its first sample.
    m_fadeOffset = 0;
}

// Decides whether renderLayer may skip the work bus. A processing stage added there between
// reading and mixing needs its own test here, or the direct path would leave it out.
bool CSampleVoice::mixesWholeFramesDirectly(const Layer& layer) const {
    // Nothing between the reading and the mix touches the frames, and the mix is a scaled add.
    const bool spike = layer.spikeCounter >= 0 && layer.spike > 0.0f;
    const bool retriggerFade = m_retriggerPeriod >= 0 && m_retriggerFade > 1;
    const bool chords = m_pad && m_pad->chordModeOn;
    const bool gainSettled = smooth(layer.gainCurrent, layer.gainTarget, kGainSmoothing) == layer.gainCurrent;
    return !spike && !retriggerFade && !chords && layer.lofi <= 0.0f && gainSettled &&
           layer.lowPassCoefficient == 1.0f && layer.highPassCoefficient == 0.0f;
}

void CSampleVoice::renderLayer(Layer& layer, float* left, float* right, int length, double pitchFactor) {
    // Both layers use the same work bus one after the other, so its content is valid only until
    // the next layer renders.
    float* wl = m_work.left;
    float* wr = m_work.right;
    const int l = layer.index;
    if (!m_scratchOn) {
        layer.loopStartCurrent = layer.loopStartTarget;
        layer.loopEndCurrent = layer.loopEndTarget;
        m_cursors[l].setLoopStart(static_cast<int>(layer.loopStartCurrent));
        m_cursors[l].setLoopEnd(static_cast<int>(layer.loopEndCurrent));
        // Sample frames to advance per output sample, with the pitch envelope applied on top of
        // the layer's own rate.
        const double rate = layer.rate * pitchFactor;
        const float* fromRight = nullptr;
        const float* fromLeft =
            mixesWholeFramesDirectly(layer) ? m_cursors[l].takeWholeFrames(0, rate, length, &fromRight) : nullptr;
        if (fromLeft) {
            // The frames go from the sample into the mix in one pass, as the read and the
            // scaled add would take them.
            layer.position = m_cursors[l].getPosition(0);
            layer.panCurrent = smooth(layer.panCurrent, layer.panTarget, kPanSmoothing);
            const float g = layer.gainCurrent * layer.velocityGain;
            // The filter states keep the last frame, so a low-pass that closes later starts from
            // the current signal and does not click.
            layer.lowPass[0] = addWholeFrames(left, fromLeft, clamp01(2.0f * (1.0f - layer.panCurrent)) * g, length);
            layer.lowPass[1] = addWholeFrames(right, fromRight, clamp01(2.0f * layer.panCurrent) * g, length);
            m_cursors[l].prefetchNext(0, rate, length);
            return;
        }
        m_cursors[l].render(0, wl, wr, rate, length);
        m_cursors[l].prefetchNext(0, rate, length);
        // The copies are added to the main voice in the work bus and so share the layer's later
        // stages, such as lofi, spike and gain.
        if (m_pad && m_pad->chordModeOn)
            renderChordCopies(layer, wl, wr, length, rate);
        layer.position = m_cursors[l].getPosition(0);
    } else {
        renderLayerScratch(layer, wl, wr, length);
    }

    if (layer.lofi > 0.0f) {
        AudioStereoBus view;
        view.attach(wl, wr, length);
        m_rateReducers[l].process(view, length);
    }

    if (!m_scratchOn && layer.spikeCounter >= 0 && layer.spike > 0.0f) {
        const float spikeLength = static_cast<float>(m_spikeLength);
        for (int i = 0; i < length && layer.spikeCounter >= 0; ++i) {
            --layer.spikeCounter;
            // d runs from near 0 to 1 over the spike. With spike 1 the factor begins near 2, is
            // about 1.14 halfway and ends at 1, so most of the boost is gone early.
            const float d = 1.0f - static_cast<float>(layer.spikeCounter) / spikeLength;
            const float factor = 1.0f + (1.0f - 6.0f * d / (5.0f * d + 1.0f)) * layer.spike;
            wl[i] *= factor;
            wr[i] *= factor;
        }
    }

    if (!m_scratchOn && m_retriggerPeriod >= 0 && m_retriggerFade > 1) {
        // At most half a period, so that the fade-out before a retrigger and the fade-in after it
        // cannot overlap.
        const int fade = std::min(m_retriggerFade, static_cast<int>(m_retriggerPeriod * 0.5));
        if (fade >= 1) {
            for (int j = 0; j < length; ++j) {
                const int toNext = m_retriggerCountdown - j;
                // Distance to the nearer retrigger: the coming one if it is within the fade,
                // otherwise the last one. With period 1000 and fade 100, a countdown of 40 gives a
                // gain of 0.4, and 50 samples after a retrigger it is 0.5.
                const int g = toNext < fade ? toNext : m_retriggerPeriod - m_retriggerCountdown + j;
                if (g < fade) {
                    const float gain = static_cast<float>(std::max(g, 0)) / fade;
                    wl[j] *= gain;
                    wr[j] *= gain;
                }
            }
        }
    }

    layer.panCurrent = smooth(layer.panCurrent, layer.panTarget, kPanSmoothing);
    const float panLeft = clamp01(2.0f * (1.0f - layer.panCurrent));
    const float panRight = clamp01(2.0f * layer.panCurrent);
    mixLayer(layer, wl, wr, left, right, length, panLeft, panRight);
}

void CSampleVoice::mixLayer(Layer& layer, const float* wl, const float* wr, float* left, float* right, int length,
                            float panLeft, float panRight) {
    const float lpc = layer.lowPassCoefficient, hpc = layer.highPassCoefficient;
    // A gain at its target stays there (the smoothing step returns it unchanged), and the
    // one-poles at their open settings pass the signal: the common case is a plain scaled add.
    const bool gainSettled = smooth(layer.gainCurrent, layer.gainTarget, kGainSmoothing) == layer.gainCurrent;
    const bool filtersOpen = lpc == 1.0f && hpc == 0.0f;
    if (gainSettled && filtersOpen) {
        const float g = layer.gainCurrent * layer.velocityGain;
        DSP::addScaled(left, wl, panLeft * g, length);
        DSP::addScaled(right, wr, panRight * g, length);
        if (length > 0) {
            // The same hand-over as in the direct path: the low-pass state holds the last input,
            // ready for the slower loop below.
            layer.lowPass[0] = wl[length - 1];
            layer.lowPass[1] = wr[length - 1];
        }
        return;
    }
    for (int i = 0; i < length; ++i) {
        layer.gainCurrent = smooth(layer.gainCurrent, layer.gainTarget, kGainSmoothing);
        const float g = layer.gainCurrent * layer.velocityGain;
        // The low-pass follows the input, and the second one-pole follows the low-pass; their
        // difference below is the high-passed result. The gain moves on once per sample, shared by
        // both channels.
        layer.lowPass[0] = smooth(layer.lowPass[0], wl[i], lpc);
        layer.highPass[0] = smooth(layer.highPass[0], layer.lowPass[0], hpc);
        layer.lowPass[1] = smooth(layer.lowPass[1], wr[i], lpc);
        layer.highPass[1] = smooth(layer.highPass[1], layer.lowPass[1], hpc);
        left[i] += panLeft * g * (layer.lowPass[0] - layer.highPass[0]);
        right[i] += panRight * g * (layer.lowPass[1] - layer.highPass[1]);
    }
}

void CSampleVoice::renderChordCopies(Layer& layer, float* wl, float* wr, int length, double rate) {
    float** chord = getChordBuffer();
    // Leaves before the main signal is scaled, so without a usable buffer the layer plays at its
    // full level.
    if (!chord || !chord[0] || !chord[1] || getChordBufferFrames() < length)
        return;
    const float main = m_pad->chordMainVolume;
    for (int i = 0; i < length; ++i) {
        wl[i] *= main;
        wr[i] *= main;
    }
    for (int k = 0; k < PadVoiceData::kChordVoices; ++k) {
        const PadChordVoice& cv = m_pad->chordVoices[k];
        if (!cv.on)
            continue;
        // Rendered even when its volume turns out to be 0, so the copy's position keeps moving and
        // it comes back in step when turned up. A copy that is switched off stands still.
        m_cursors[layer.index].render(k + 1, chord[0], chord[1], rate * cv.pitchRatio, length);
        // The main volume scales the copies as well as the main voice.
        const float d = main * cv.volume;
        if (d <= 0.0f)
            continue;
        const float gl = clamp01((1.0f - cv.pan) * 2.0f * d);
        const float gr = clamp01(2.0f * d * cv.pan);
        for (int i = 0; i < length; ++i) {
            wl[i] += chord[0][i] * gl;
            wr[i] += chord[1][i] * gr;
        }
    }
}

void CSampleVoice::renderLayerScratch(Layer& layer, float* wl, float* wr, int length) {
    float** data = layer.sample->getData();
    // Valid because the caller skips layers with zero frames, and the frame count is 0 when there
    // is no left data.
    const float* channel[2] = {data[0], data[1] ? data[1] : data[0]};
    const int frames = layer.frames;
    const double start = layer.scratchStartFrames;
    // The pre-delay lies in front of the sample as silence, so the reachable range is longer by
    // that much.
    const double top = frames + layer.preDelayFrames;
    // Positions outside the window are silent. With start 200, top 1000, minimum 0.25 and maximum
    // 0.5 the window runs from 150 to 600.
    const double windowLow = start - layer.scratchMinimum * start;
    const double windowHigh = start + (top - start) * layer.scratchMaximum;
    DSP::Fader::CSimpleFader& fader = m_faders[layer.index];
    float* out[2] = {wl, wr};
    for (int s = 0; s < length; ++s) {
        const double pos = layer.position;
        float v[2] = {0.0f, 0.0f};
        if (pos >= windowLow && pos <= windowHigh && pos >= 0.0 && pos < top) {
            const double i = pos - layer.preDelayFrames;
            // Stops before the last frame because the interpolation also reads frame k + 1.
            if (i >= 0.0 && i < frames - 1) {
                const int k = static_cast<int>(i);
                const float f = static_cast<float>(i - k);
                // Reverse mirrors the index: with 100 frames, k = 0 reads frames 99 and 98, and
                // the largest k, 98, reads 1 and 0.
                const int a = layer.reverse ? frames - k - 1 : k;
                const int b = layer.reverse ? frames - k - 2 : k + 1;
                for (int c = 0; c < 2; ++c)
                    v[c] = channel[c][a] + (channel[c][b] - channel[c][a]) * f;
            }
            for (int c = 0; c < 2; ++c) {
                v[c] *= layer.gainCurrent;
                layer.scratchDc[c] =
                    static_cast<float>(layer.scratchDc[c] + kDenormalGuard +
                                       (static_cast<double>(v[c]) - layer.scratchDc[c]) * m_scratchDcCoefficient);
                v[c] -= layer.scratchDc[c];
            }
        }
        ++layer.scratchSampleCount;
        // The slew is constant within a chunk, and its size is the playback speed heard. The clamp
        // holds the position inside the range when the aim lies beyond it.
        layer.position = std::clamp(layer.position + layer.scratchSlew, 0.0, std::max(0.0, top - 1.0));
        layer.scratchReadPosition = static_cast<float>(layer.position);
        fader.stepDown();
        const float fadeIn = static_cast<float>(1.0 - fader.getValue());
        out[0][s] = v[0] * fadeIn;
        out[1][s] = v[1] * fadeIn;
    }
}

float CSampleVoice::scratchTarget() const {
    // The envelope's 0 to 1 becomes -1 to 1. A rising envelope or an upward bend moves the target
    // back: value 0.75, no bend and position 0.2 give -0.3.
    const float t = m_scratchEnvOn ? 2.0f * m_scratchEnv.getValue() - 1.0f : 0.0f;
    return std::clamp(-m_pitchBend - t + m_scratchPosition, -1.0f, 1.0f);
}

void CSampleVoice::jumpToScratchTarget() {
    m_scratchTargetValue = m_scratchSmoothed = scratchTarget();
    const float s = m_scratchSmoothed;
    for (Layer& layer : m_layers) {
        const float frames = s > 0.0f ? s * layer.scratchMaximumFrames : s * layer.scratchMinimumFrames;
        // Cut to a whole frame, and set directly without slewing, so a new trigger does not sweep
        // through the sample to reach its place.
        layer.position = static_cast<double>(static_cast<int64_t>(layer.scratchStartFrames + frames));
        layer.scratchReadPosition = static_cast<float>(layer.position);
    }
}

void CSampleVoice::scratchControl(int n) {
    bool triggered = false;
    if (m_scratchTriggerCounter >= 0) {
        m_scratchTriggerCounter -= n;
        // The trigger falls in this chunk when the count has just passed zero. The envelope then
        // advances by the samples after it: a count of 30 in a chunk of 64 leaves -34 and advances
        // by 34.
        if (m_scratchTriggerCounter >= -n && m_scratchTriggerCounter <= 0) {
            m_scratchEnv.stop();
            m_scratchEnv.trigger();
            m_scratchEnv.advance(-m_scratchTriggerCounter);
            jumpToScratchTarget();
            triggered = true;
            m_scratchTriggerCounter = -1;
        }
    }
    // Skipped after a trigger, which has already moved the envelope through this chunk.
    if (!triggered && m_scratchEnvOn)
        m_scratchEnv.advance(n);
    m_scratchTargetValue = scratchTarget();
    m_scratchSmoothed =
        static_cast<float>(m_scratchSmoothed + kScratchDenormalGuard +
                           (static_cast<double>(m_scratchTargetValue) - m_scratchSmoothed) * kScratchSmoothing);
    for (Layer& layer : m_layers) {
        const float s = m_scratchSmoothed;
        const float aim =
            layer.scratchStartFrames + s * (s > 0.0f ? layer.scratchMaximumFrames : layer.scratchMinimumFrames);
        // Recomputed for each chunk, so the position nears its aim ever more slowly: 500 frames
        // away gives 0.5 frames per sample, and a chunk of 64 covers 32 of them.
        layer.scratchSlew = (aim - layer.scratchReadPosition) / kScratchSlewSamples;
    }
}
