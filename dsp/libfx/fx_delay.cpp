// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/libfx/fx_delay.h"

#include "dsp/delay/multimode_delay.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>

namespace libFX {

namespace {

// Wraps a multimode delay and a dry/wet cross-fade as one effect core. Parameter values are scaled
// and handed to m_delay or m_crossFade, while delay time, sync choice, spread and tempo are
// combined before the delay time is set. process hands blocks to processBlock, directly or through
// a dry copy when input and output share memory. There the delay writes the wet signal, which is
// limited and then mixed with the dry one.
constexpr float kVibratoRate = 5.0f;
constexpr float kResonanceQ = 1.0f;
constexpr float kVibratoDepthScale = 0.12f;
constexpr float kResonanceScale = 6.0f;
constexpr float kRateReductionUp = 0.6f;
constexpr float kRateReductionDown = 0.12f;
constexpr float kSpreadScale = 0.5f;

// Note values as multiples of a quarter note, and the plain, dotted and triplet groups.
constexpr float kNoteMultiples[6] = {0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
// Indexed by type / 6, while type % 6 picks the note value.
constexpr float kGroupFactors[3] = {1.0f, 1.5f, 0.6666667f};
constexpr float kUnknownNoteMs = 100.0f;
// The slowest tempo a synced time follows: a host's tempo of 0, below it or not a number plays as
// this, so that no note length outgrows what a delay line can count.
constexpr float kSlowestTempo = 1.0f;

} // namespace

libFXDelay::libFXDelay() : m_delay(std::make_unique<DSP::DELAY::CMultimodeDelay>()) {
    m_delay->setVibratoRate(kVibratoRate);
    m_delay->setResonanceQ(kResonanceQ);
    for (auto& d : m_dry)
        d.assign(static_cast<std::size_t>(m_blockSize), 0.0f);
}

libFXDelay::~libFXDelay() = default;

// Type 8 at 120 BPM: the quarter is 500 ms, 8 % 6 picks 0.5 and 8 / 6 picks 1.5, giving 375 ms. A
// negative index cast to unsigned is far above 17 and gets the fixed fallback.
float libFXDelay::syncNoteLengthMs(std::uint32_t type, float bpm) {
    const float quarter = 60000.0f / (bpm >= kSlowestTempo ? bpm : kSlowestTempo);
    if (type >= 18)
        return kUnknownNoteMs;
    return quarter * kNoteMultiples[type % 6] * kGroupFactors[type / 6];
}

void libFXDelay::applySyncedTime() {
    const float note = syncNoteLengthMs(static_cast<std::uint32_t>(m_syncIndex), m_tempo);
    // Type 1 is a quarter of a beat. At 120 BPM, 44100 Hz and no spread that is 125 ms, passed on
    // as 5512 samples after truncation.
    const float patternMs = syncNoteLengthMs(1, m_tempo) + m_spread * note;
    m_delay->setRatioMode(m_syncIndex, static_cast<int>(patternMs * m_sampleRate * 0.001f));
    // Spread lengthens the time: 375 ms with m_spread at 0.5 becomes 562.5 ms.
    m_delay->setDelayTime(note * (1.0f + m_spread));
}

void libFXDelay::applyDelayTime() {
    if (m_synced)
        applySyncedTime();
    else
        m_delay->setDelayTime(m_delayTime * (1.0f + m_spread));
}

void libFXDelay::setParameter(int index, float value) {
    switch (index) {
    case kDelayTime:
        m_delayTime = value;
        // Whichever of delay time and sync index was set last decides the timing; the other value
        // is kept but not used.
        m_synced = 0;
        applyDelayTime();
        break;
    case kSyncIndex:
        m_syncIndex = ValueForm::menuIndex(value);
        m_synced = 1;
        applySyncedTime();
        break;
    case kFeedback:
        m_feedback = value;
        m_delay->setFeedback(value);
        break;
    case kRoutingMode:
        m_routingMode = ValueForm::menuIndex(value);
        m_delay->setMode(m_routingMode);
        // Clears the lines so that echoes recorded under the old routing do not play through the
        // new one. This also settles the cross-fade.
        reset();
        break;
    case kHighCut:
        m_highCut = value;
        m_delay->setHighCut(value);
        break;
    case kLowCut:
        m_lowCut = value;
        m_delay->setLowCut(value);
        break;
    case kMix:
        m_mix = value;
        m_crossFade.setTarget(value);
        break;
    case kVibratoDepth:
        m_vibratoDepth = value * kVibratoDepthScale;
        m_delay->setVibratoDepth(m_vibratoDepth);
        break;
    case kResonance:
        m_resonance = value * kResonanceScale;
        m_delay->setResonance(m_resonance);
        break;
    case kRateReduction:
        // The two directions have different ranges: 0.5 becomes 0.3 but -0.5 becomes -0.06.
        m_rateReduction = value * (value >= 0.0f ? kRateReductionUp : kRateReductionDown);
        m_delay->setRateReduction(m_rateReduction);
        break;
    case kDelayOff: {
        const std::uint8_t off = ValueForm::switchOn(value) ? 1 : 0;
        // Only the change from on to off clears the lines; repeating the same value does not clear
        // them again.
        if (off && !m_delayOff)
            m_delay->clear();
        m_delayOff = off;
        break;
    }
    case kSpread:
        m_spread = value * kSpreadScale;
        // Spread enters both the free and the synced time, so whichever is active is computed
        // again.
        applyDelayTime();
        break;
    default:
        break;
    }
}

void libFXDelay::setTempo(float bpm) {
    m_tempo = bpm;
    // A free delay time is in milliseconds and does not depend on the tempo.
    if (m_synced)
        applySyncedTime();
}

void libFXDelay::setSampleRate(float rate) {
    m_sampleRate = rate;
    m_delay->setSampleRate(rate);
}

void libFXDelay::setBlockSize(int n) {
    m_blockSize = n;
    m_delay->setBlockSize(n);
    // At least one sample, because process advances by this size and would never finish with 0.
    for (auto& d : m_dry)
        d.assign(static_cast<std::size_t>(std::max(1, n)), 0.0f);
}

void libFXDelay::reset() {
    m_silenceCounter = 0;
    m_delay->clear();
    // The mix jumps to its target, so no glide from earlier settings is heard after a reset.
    m_crossFade.settle();
}

void libFXDelay::resumeTail() {
    m_silenceCounter = 0;
    m_delay->resumeTail();
}

void libFXDelay::setLock(LockHandle* lock) {
    m_delay->setLock(lock);
}

void libFXDelay::process(const AudioStereoBus& in, const AudioStereoBus& out, int count) {
    if (count <= 0 || in.left == nullptr || in.right == nullptr || out.left == nullptr || out.right == nullptr)
        return;
    // The crossed comparisons catch swapped channels, where writing one output would destroy the
    // other input.
    const bool inPlace = in.left == out.left || in.right == out.right || in.left == out.right || in.right == out.left;
    if (!inPlace) {
        processBlock(in, out, count);
        return;
    }
    // In place the delay would overwrite the dry signal the cross-fade needs: keep a copy.
    const int piece = static_cast<int>(m_dry[0].size());
    // Blocks longer than the copy are cut up: 1200 samples with a 512-sample copy run as 512, 512
    // and 176.
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, piece);
        std::copy(in.left + done, in.left + done + n, m_dry[0].data());
        std::copy(in.right + done, in.right + done + n, m_dry[1].data());
        AudioStereoBus dry, wet;
        dry.attach(m_dry[0].data(), m_dry[1].data(), n);
        wet.attach(out.left + done, out.right + done, n);
        processBlock(dry, wet, n);
        done += n;
    }
}

void libFXDelay::processBlock(const AudioStereoBus& in, const AudioStereoBus& out, int count) {
    // Both cases start by copying the input, but bypass stops there and leaves it untouched, while
    // a switched-off delay goes on through the limit and the mix.
    if (isBypassed() || m_delayOff) {
        std::copy(in.left, in.left + count, out.left);
        std::copy(in.right, in.right + count, out.right);
        if (isBypassed())
            return;
        // The lines were cleared when the reset went on and are not written meanwhile.
        m_delay->countSilentBlock(count);
    } else {
        m_delay->process(in, out, count);
    }
    for (int i = 0; i < count; ++i) {
        // Limits the wet signal only; the dry part is added afterwards at its own level.
        out.left[i] = std::clamp(out.left[i], -kOutputLimit, kOutputLimit);
        out.right[i] = std::clamp(out.right[i], -kOutputLimit, kOutputLimit);
    }
    // Must come last, since it overwrites the wet signal in out and still needs the unchanged dry
    // signal in in.
    m_crossFade.process(in.left, in.right, out.left, out.right, count);
}

} // namespace libFX
