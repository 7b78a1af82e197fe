// SPDX-License-Identifier: GPL-3.0-or-later
// How each pad parameter id becomes the voice's values, envelopes, cursors and filter.
#include "content/samples/sample.h"
#include "engine/voice/sample_voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

enum EnvelopeIndex { kAmp = 0, kFilter = 1, kPitch = 2, kScratch = 3 };

using Setter = void (CADSRModule::*)(float);

struct EnvelopeParameter {
    int id;
    int envelope;
    Setter setter;
    // Levels that arrive as -1..1 and are stored as (1 + x) / 2.
    bool bipolarLevel;
};

// clang-format off
constexpr EnvelopeParameter kEnvelopeParameters[] = {
    {0, kAmp, &CADSRModule::setAttackTime, false},
    {1, kAmp, &CADSRModule::setAttackLevel, false},
    {2, kAmp, &CADSRModule::setAttackCurve, false},
    {3, kAmp, &CADSRModule::setDecayTime, false},
    {4, kAmp, &CADSRModule::setDecayLevel, false},
    {5, kAmp, &CADSRModule::setDecayCurve, false},
    {6, kAmp, &CADSRModule::setSustainTime, false},
    {7, kAmp, &CADSRModule::setSustainLevel, false},
    {8, kAmp, &CADSRModule::setSustainCurve, false},
    {9, kAmp, &CADSRModule::setReleaseTime, false},
    {10, kAmp, &CADSRModule::setReleaseCurve, false},
    {16, kFilter, &CADSRModule::setAttackTime, false},
    {17, kFilter, &CADSRModule::setAttackLevel, false},
    {18, kFilter, &CADSRModule::setAttackCurve, false},
    {19, kFilter, &CADSRModule::setDecayTime, false},
    {20, kFilter, &CADSRModule::setDecayLevel, false},
    {21, kFilter, &CADSRModule::setDecayCurve, false},
    {22, kFilter, &CADSRModule::setSustainTime, false},
    {23, kFilter, &CADSRModule::setSustainLevel, false},
    {24, kFilter, &CADSRModule::setSustainCurve, false},
    {25, kFilter, &CADSRModule::setReleaseTime, false},
    {26, kFilter, &CADSRModule::setReleaseLevel, false},
    {27, kFilter, &CADSRModule::setReleaseCurve, false},
    {32, kPitch, &CADSRModule::setAttackLevel, true},
    {33, kPitch, &CADSRModule::setDecayCurve, false},
    {34, kPitch, &CADSRModule::setDecayTime, false},
    {35, kPitch, &CADSRModule::setDecayLevel, true},
    {36, kPitch, &CADSRModule::setSustainCurve, false},
    {37, kPitch, &CADSRModule::setSustainTime, false},
    {38, kPitch, &CADSRModule::setSustainLevel, true},
    {39, kPitch, &CADSRModule::setReleaseCurve, false},
    {40, kPitch, &CADSRModule::setReleaseTime, false},
    {41, kPitch, &CADSRModule::setReleaseLevel, true},
    {181, kScratch, &CADSRModule::setStartLevel, true},
    {182, kScratch, &CADSRModule::setAttackCurve, false},
    {183, kScratch, &CADSRModule::setAttackTime, false},
    {184, kScratch, &CADSRModule::setAttackLevel, true},
    {185, kScratch, &CADSRModule::setDecayCurve, false},
    {186, kScratch, &CADSRModule::setDecayTime, false},
    {187, kScratch, &CADSRModule::setDecayLevel, true},
    {188, kScratch, &CADSRModule::setSustainCurve, false},
    {189, kScratch, &CADSRModule::setSustainTime, false},
    {190, kScratch, &CADSRModule::setSustainLevel, true},
    {191, kScratch, &CADSRModule::setReleaseCurve, false},
    {192, kScratch, &CADSRModule::setReleaseTime, false},
    {193, kScratch, &CADSRModule::setReleaseLevel, true},
};
// clang-format on

// The row of kEnvelopeParameters for each id (-1 for none): a change reaches its setter without
// a search of the table, which the cut-off modulation would pay on every block.
constexpr int kEnvelopeLookupSize = 256;
constexpr std::array<int8_t, kEnvelopeLookupSize> makeEnvelopeLookup() {
    std::array<int8_t, kEnvelopeLookupSize> rows{};
    for (auto& r : rows)
        r = -1;
    for (size_t i = 0; i < std::size(kEnvelopeParameters); ++i)
        rows[kEnvelopeParameters[i].id] = static_cast<int8_t>(i);
    return rows;
}
constexpr auto kEnvelopeLookup = makeEnvelopeLookup();

// Per-envelope ids of the amplitude, filter and pitch envelopes.
constexpr int kTimeScaleIds[3] = {11, 28, 42};
constexpr int kTempoSyncIds[3] = {14, 30, 47};
constexpr int kModeIds[3] = {12, 31, 43};
constexpr int kEnabledIds[3] = {13, 29, 46};

// The pan keytrack amount by table index.
constexpr float kPanKeytrack[9] = {-1.0f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Tempo-synced envelope times are the values at this tempo.
constexpr float kSyncTempo = 128.0f;
constexpr float kRetriggerOffMs = 500.0f;
constexpr int kFilterTypeCount = 12;

// Layer B's ids follow layer A's at these distances.
constexpr int kLayerAFirst = 58, kLayerALast = 80, kLayerBDistance = 24;
constexpr int kScratchAFirst = 114, kScratchALast = 117, kScratchBDistance = 4;

int menuIndex(float x) {
    return static_cast<int>(x + 0.02f);
}

bool isOn(float x) {
    return x > 0.5f;
}

} // namespace

void CSampleVoice::setEnvelopeTimeScale(int e) {
    CADSRModule* envs[3] = {&m_ampEnv, &m_filterEnv, &m_pitchEnv};
    envs[e]->setTimeScale(m_timeScale[e], m_tempoSync[e] ? kSyncTempo / m_tempo : 1.0f);
}

bool CSampleVoice::applyEnvelopeParameter(int id, float x) {
    CADSRModule* envs[4] = {&m_ampEnv, &m_filterEnv, &m_pitchEnv, &m_scratchEnv};
    const int row = id >= 0 && id < kEnvelopeLookupSize ? kEnvelopeLookup[id] : -1;
    if (row >= 0) {
        const EnvelopeParameter& p = kEnvelopeParameters[row];
        (envs[p.envelope]->*p.setter)(p.bipolarLevel ? (1.0f + x) * 0.5f : x);
        return true;
    }
    for (int e = 0; e < 3; ++e) {
        if (id == kTimeScaleIds[e]) {
            m_timeScale[e] = x;
            setEnvelopeTimeScale(e);
            return true;
        }
        if (id == kTempoSyncIds[e]) {
            m_tempoSync[e] = isOn(x);
            setEnvelopeTimeScale(e);
            return true;
        }
        if (id == kModeIds[e]) {
            const int m = menuIndex(x);
            if (m >= 0 && m <= 2) {
                envs[e]->setHold(m == 1);
                envs[e]->noteOffResponse = m != 2;
            }
            return true;
        }
        if (id == kEnabledIds[e]) {
            m_envEnabled[e] = isOn(x);
            return true;
        }
    }
    return false;
}

void CSampleVoice::applyLayerRegion(Layer& layer) {
    const int frames = layer.frames;
    layer.offsetFrames = static_cast<int>(layer.offset * frames);
    layer.endFrame = static_cast<int>(frames * layer.end);
    CPlayCursor& cursor = m_cursors[layer.index];
    cursor.setRegionEnd(layer.endFrame);
    cursor.setStartOffset(0, layer.offsetFrames);
    if (m_pad && m_pad->chordModeOn)
        for (int slot = 1; slot < CPlayCursor::kSlots; ++slot)
            cursor.setStartOffset(slot, layer.offsetFrames);
}

void CSampleVoice::updateMicrofade(Layer& layer) {
    const double oneMs = m_sampleRate * 0.001;
    const int span = std::max(0, static_cast<int>(layer.loopEndTarget - layer.loopStartTarget));
    layer.microfadeLength = std::min(span, static_cast<int>(oneMs * layer.microfade));
    m_cursors[layer.index].setMicrofadeLength(layer.microfadeLength);
}

void CSampleVoice::applyLoopStart(Layer& layer, float x, float y) {
    const double oneMs = m_sampleRate * 0.001;
    const int frames = layer.frames;
    layer.loopStart = std::min(1.0f, x);
    double s = static_cast<double>(layer.loopStart) * frames;
    layer.setLoopStart = y;
    layer.setLoopStartFrames = static_cast<double>(y) * frames;
    if (!m_loading) {
        // The loop start stays a millisecond before the loop end.
        const double m = std::max(layer.loopEndTarget, layer.setLoopEndFrames);
        if (s > m - oneMs)
            s = m - oneMs;
    }
    layer.loopStartTarget = std::max(0.0, s);
    updateMicrofade(layer);
    if (!layer.loopOn || !isActive()) {
        layer.loopStartCurrent = layer.loopStartTarget;
        m_cursors[layer.index].setLoopStart(static_cast<int>(layer.loopStartCurrent));
    }
}

void CSampleVoice::applyLoopEnd(Layer& layer, float x, float y) {
    const double oneMs = m_sampleRate * 0.001;
    const int frames = layer.frames;
    layer.loopEnd = x;
    double e = static_cast<double>(x) * frames;
    layer.setLoopEnd = y;
    layer.setLoopEndFrames = static_cast<double>(y) * frames;
    if (!m_loading) {
        const double m = std::min(layer.setLoopStartFrames, layer.loopStartTarget);
        if (e < m + oneMs)
            e = m + oneMs;
    }
    layer.loopEndTarget = std::max(0.0, e);
    updateMicrofade(layer);
    if (!layer.loopOn || !isActive()) {
        layer.loopEndCurrent = layer.loopEndTarget;
        m_cursors[layer.index].setLoopEnd(static_cast<int>(layer.loopEndCurrent));
    }
}

void CSampleVoice::updateScratchFrames(Layer& layer) {
    const float frames = static_cast<float>(layer.frames);
    layer.scratchStartFrames = layer.scratchStart * (frames + layer.preDelayFrames);
    layer.scratchMinimumFrames = static_cast<int>(layer.scratchMinimum * layer.scratchStartFrames);
    layer.scratchMaximumFrames =
        static_cast<int>((frames - layer.scratchStartFrames + layer.preDelayFrames) * layer.scratchMaximum);
}

void CSampleVoice::reapplyLayerParameters(Layer& layer) {
    applyLayerRegion(layer);
    applyLoopStart(layer, layer.loopStart, layer.setLoopStart);
    applyLoopEnd(layer, layer.loopEnd, layer.setLoopEnd);
    updateScratchFrames(layer);
}

void CSampleVoice::setScratchMode(bool on) {
    if (on && !m_scratchOn) {
        m_scratchEnv.stop();
        m_scratchOn = true;
        jumpToScratchTarget();
        return;
    }
    if (!on && m_scratchOn) {
        m_scratchOn = false;
        computePitch(m_layers[1]);
        computePitch(m_layers[0]);
    }
}

bool CSampleVoice::applyLayerParameter(int id, float x, float y) {
    int local = id;
    int index = 0;
    if (id >= kLayerAFirst + kLayerBDistance && id <= kLayerALast + kLayerBDistance) {
        local = id - kLayerBDistance;
        index = 1;
    } else if (id < kLayerAFirst || id > kLayerALast) {
        return false;
    }
    Layer& layer = m_layers[index];
    CPlayCursor& cursor = m_cursors[index];
    switch (local) {
    case 58: // root note: the pad data holds it
    case 59:
    case 60:
    case 61:
        if (local == 59)
            layer.fineTune = x;
        else if (local == 60)
            layer.transpose = x;
        else if (local == 61)
            layer.pitchModifier = x;
        computePitch(layer);
        break;
    case 62:
        layer.panTarget = (1.0f + x) * 0.5f;
        break;
    case 63:
        layer.offset = std::max(0.0f, x);
        applyLayerRegion(layer);
        break;
    case 64:
        layer.end = std::max(0.0f, x);
        applyLayerRegion(layer);
        break;
    case 65:
        layer.lofi = x;
        m_rateReducers[index].setRate(0.7f * (1.0f - x) + 0.3f);
        m_rateReducers[index].setDepth(1.0f - x);
        break;
    case 66:
        layer.lowPassCoefficient = x * x;
        break;
    case 67:
        layer.highPassCoefficient = x * x;
        break;
    case 68:
        layer.spike = 2.0f * x;
        break;
    case 69:
        layer.dbGain = std::pow(10.0f, 0.05f * x);
        computeGainTarget(layer);
        break;
    case 70:
        layer.loopOn = isOn(x);
        cursor.setLoopEnabled(layer.loopOn);
        break;
    case 71:
        layer.loopMode = static_cast<int>(std::floor(x + 0.02f));
        cursor.setLoopMode(layer.loopMode);
        break;
    case 72:
        applyLoopStart(layer, x, y);
        break;
    case 73:
        applyLoopEnd(layer, x, y);
        break;
    case 74:
        layer.microfadeOn = x > 0.0f;
        layer.microfade = x;
        applyLoopStart(layer, layer.loopStart, layer.setLoopStart);
        applyLoopEnd(layer, layer.loopEnd, layer.setLoopEnd);
        updateMicrofade(layer);
        break;
    case 75:
        cursor.setCrossfadeFraction(x);
        break;
    case 76:
        cursor.setCrossfadeCurve(x);
        break;
    case 78:
        layer.reverse = isOn(x);
        cursor.setReverse(layer.reverse);
        break;
    case 79:
        layer.randomAmount = x;
        break;
    case 80:
        cursor.setStartDelay(static_cast<int>(x * m_sampleRate * 0.001f));
        break;
    default:
        break; // 77: the pad's
    }
    return true;
}

void CSampleVoice::applyParameter(int id, float x, float y) {
    if (applyEnvelopeParameter(id, x) || applyLayerParameter(id, x, y))
        return;
    if (id >= kScratchAFirst && id <= kScratchALast + kScratchBDistance) {
        const int index = id > kScratchALast ? 1 : 0;
        Layer& layer = m_layers[index];
        switch (id - index * kScratchBDistance) {
        case 114:
            layer.scratchStart = x;
            break;
        case 115:
            layer.preDelay = x;
            layer.preDelayFrames =
                layer.sample ? static_cast<float>(static_cast<int>(layer.sample->getSampleRate() * x * 0.001f)) : 0.0f;
            break;
        case 116:
            layer.scratchMinimum = x;
            break;
        case 117:
            layer.scratchMaximum = x;
            break;
        default:
            break;
        }
        updateScratchFrames(layer);
        return;
    }
    switch (id) {
    case kAntiAliasModeId:
        m_antiAliasMode = static_cast<int>(x);
        for (auto& cursor : m_cursors)
            cursor.setAntiAliasMode(m_antiAliasMode);
        break;
    case kLoopEntryModeId:
        for (auto& cursor : m_cursors)
            cursor.setLoopEntryMode(static_cast<int>(x));
        break;
    case 15:
        m_ampPosition = isOn(x) ? 1 : 0;
        break;
    case 180:
        m_scratchEnvOn = isOn(x);
        break;
    case 44: {
        const float v = 0.6f * x;
        m_pitchSteps = 21.0f * v / (20.0f * v + 1.0f);
        break;
    }
    case 45:
    case 48:
        if (id == 45)
            m_pitchRange = x;
        else
            m_pitchFlip = x;
        m_pitchDepth = static_cast<float>(
            PadVoiceData::noteFrequency(60.0 + m_pitchRange * m_pitchFlip) / PadVoiceData::noteFrequency(60.0) - 1.0);
        break;
    case 50:
        m_panTarget = (1.0f + x) * 0.5f;
        break;
    case 51:
        m_cutoffTarget = x;
        break;
    case 52:
        m_resonanceTarget = x;
        break;
    case 53:
        m_drive = x;
        break;
    case 54:
        m_driveModel = static_cast<int>(x + 0.5f);
        break;
    case 55:
        m_filterEnvAmount = x / 100.0f;
        break;
    case 56:
        // The type indexes the filter's tables: keep it within them.
        m_filterType = std::clamp(menuIndex(x), 0, kFilterTypeCount - 1);
        m_filter.setType(m_filterType);
        break;
    case 57:
        m_layers[0].crossfadeFactor = x > 0.0f ? 1.0f - x : 1.0f;
        m_layers[1].crossfadeFactor = x < 0.0f ? 1.0f + x : 1.0f;
        computeGainTarget(m_layers[0]);
        computeGainTarget(m_layers[1]);
        break;
    case 106:
        m_retriggerSpeed = x;
        updateRetriggerPeriod();
        break;
    case 107:
        m_retriggerEnv[0] = isOn(x);
        break;
    case 108:
        m_retriggerEnv[1] = isOn(x);
        break;
    case 109:
        m_retriggerEnv[2] = isOn(x);
        break;
    case 110:
        m_retriggerKeytrack = x;
        computePitch(m_layers[0]);
        break;
    case 111: {
        const int fade = static_cast<int>(x * m_sampleRate * 0.001f);
        m_retriggerFade = fade == 0 ? 1 : fade;
        break;
    }
    case 112:
        setScratchMode(isOn(x));
        break;
    case 113:
        m_scratchPosition = x;
        break;
    case 153:
        m_layers[0].velocitySensitivity = x;
        break;
    case 154:
        m_layers[1].velocitySensitivity = x;
        break;
    case 155:
        m_filterVelocity = x;
        break;
    case 156:
        m_filterEnvVelocity = x;
        break;
    case 157:
        m_velocityCurve = x;
        break;
    case 158:
    case 159:
        m_layers[id - 158].keytrack = x;
        computePitch(m_layers[id - 158]);
        break;
    case 160:
    case 161:
        (id == 160 ? m_bendRangeUp : m_bendRangeDown) = x;
        computePitch(m_layers[1]);
        computePitch(m_layers[0]);
        break;
    case 163:
        m_stopNote = menuIndex(x);
        break;
    case 164:
        m_panorama = x;
        break;
    case 165:
        m_panKeytrackAmount = kPanKeytrack[std::clamp(static_cast<int>(x), 0, 8)];
        break;
    case 168:
        m_glideTime = x;
        m_glideLength = std::max(1, static_cast<int>(x * m_sampleRate));
        break;
    case 169:
        m_glideCurve = x;
        break;
    default:
        break; // the ids that act on the pad
    }
}
