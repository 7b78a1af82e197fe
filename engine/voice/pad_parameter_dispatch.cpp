// SPDX-License-Identifier: GPL-3.0-or-later
// CVoiceHandler::applyParameter and the routing table behind it, with the loop-window and
// envelope-time operations that the routing calls.
#include "engine/voice/pad_parameter_dispatch.h"

#include "content/samples/sample.h"
#include "engine/parameters/parameter_value_forms.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/shape_curves.h"
#include "engine/voice/voice_handler.h"
#include "framework/nubra/parameter_property.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Change = PadParameterChange;
using Handler = CPadParameterDispatch::Handler;
using D = CPadParameterDispatch;

constexpr float kUserGainSmoothing = 0.01f;
constexpr float kImmediate = 1.0f;
constexpr float kChordOffsetStretch = 1.02f;

// Stage-time chains: a user change of one stage keeps the later points in place in time.
constexpr int kModEnvelopeChain = 3;
struct StageChain {
    int ids[4];
    int count;
    int syncEnvelope; // 0..2 the voices' envelopes, kModEnvelopeChain the modulation envelope
};
constexpr StageChain kStageChains[] = {
    {{PadParam::kVCOAttackTime, PadParam::kVCODecayTime, PadParam::kVCOSustainTime, PadParam::kVCOReleaseTime}, 4, 0},
    {{PadParam::kVCFAttackTime, PadParam::kVCFDecayTime, PadParam::kVCFSustainTime, PadParam::kVCFReleaseTime}, 4, 1},
    {{PadParam::kPitchPointTime, PadParam::kPitchPoint2Time, PadParam::kPitchReleaseTime, 0}, 3, 2},
    {{PadParam::kModEnvAttackTime, PadParam::kModEnvDecayTime, PadParam::kModEnvSustainTime,
      PadParam::kModEnvReleaseTime},
     4,
     kModEnvelopeChain},
};

const StageChain* findStageChain(int id, int* position) {
    for (const StageChain& chain : kStageChains)
        for (int i = 0; i < chain.count; ++i)
            if (chain.ids[i] == id) {
                *position = i;
                return &chain;
            }
    return nullptr;
}

int layerOf(int id, int idA) {
    return id == idA ? 0 : 1;
}

} // namespace

// The handlers, one per kind of target. They are members of the dispatch so that they reach
// the voice handler's state.
struct PadDispatchHandlers {
    static void forward(CVoiceHandler& h, const Change& c) { h.forwardParameter(c.id, c.effective, c.plain); }

    static void envelopeTime(CVoiceHandler& h, const Change& c) { h.applyEnvelopeTime(c.id, c.effective); }
    static void envelopeSync(CVoiceHandler& h, const Change& c) {
        const int envelope = c.id == PadParam::kAmpEnvSync ? 0 : (c.id == PadParam::kFilterEnvSync ? 1 : 2);
        h.m_envSync[envelope].store(ValueForm::switchOn(c.effective));
        forward(h, c);
    }
    static void pitchFlip(CVoiceHandler& h, const Change& c) {
        if (h.m_feed)
            h.m_feed->setEnvelopeShaping(IPadModulationFeed::kPitchEnvelopeSource, 0, c.effective);
        forward(h, c);
    }
    static void slotVolume(CVoiceHandler& h, const Change& c) {
        h.m_slotVolume = c.effective;
        h.m_gain.setCoefficient(c.changeMask == 0 ? kUserGainSmoothing : kImmediate);
        h.updateGainFactors();
    }
    static void rootNote(CVoiceHandler& h, const Change& c) {
        h.setRootNote(layerOf(c.id, PadParam::kSampleARootNote), ValueForm::menuIndex(c.effective));
    }
    static void layerOffset(CVoiceHandler& h, const Change& c) {
        h.m_window[layerOf(c.id, PadParam::kSampleAOffset)].offset = c.effective;
        forward(h, c);
    }
    static void layerEnd(CVoiceHandler& h, const Change& c) {
        h.m_window[layerOf(c.id, PadParam::kSampleASEnd)].end = c.effective;
        forward(h, c);
    }
    static void loopStart(CVoiceHandler& h, const Change& c) {
        h.setLoopStart(layerOf(c.id, PadParam::kSampleALoopStart), c.id, c.plain);
    }
    static void loopEnd(CVoiceHandler& h, const Change& c) {
        h.setLoopEnd(layerOf(c.id, PadParam::kSampleALoopEnd), c.id, c.plain);
    }
    static void loopLink(CVoiceHandler& h, const Change& c) {
        const int layer = layerOf(c.id, PadParam::kSampleALoopLink);
        CVoiceHandler::LayerWindow& w = h.m_window[layer];
        const bool was = w.link;
        w.link = ValueForm::switchOn(c.effective);
        if (was && !w.link) {
            const int start = layer == 0 ? PadParam::kSampleALoopStart : PadParam::kSampleBLoopStart;
            h.setLoopStart(layer, start, w.loopStart);
            h.setLoopEnd(layer, start + 1, w.loopEnd);
        }
    }
    static void loopLinkPosition(CVoiceHandler& h, const Change& c) {
        h.setLoopLinkPosition(layerOf(c.id, PadParam::kSampleALoopLinkPos), c.plain);
    }
    static void scratch(CVoiceHandler& h, const Change& c) {
        h.m_scratchOn = ValueForm::switchOn(c.effective);
        forward(h, c);
    }
    static void modEnvShape(CVoiceHandler& h, const Change& c) {
        CADSRModule& e = h.m_modEnvelope;
        switch (c.id) {
        case PadParam::kModEnvAttackLevel:
            e.setAttackLevel(c.effective);
            break;
        case PadParam::kModEnvAttackCurve:
            e.setAttackCurve(c.effective);
            break;
        case PadParam::kModEnvDecayLevel:
            e.setDecayLevel(c.effective);
            break;
        case PadParam::kModEnvDecayCurve:
            e.setDecayCurve(c.effective);
            break;
        case PadParam::kModEnvSustainLevel:
            e.setSustainLevel(c.effective);
            break;
        case PadParam::kModEnvSustainCurve:
            e.setSustainCurve(c.effective);
            break;
        case PadParam::kModEnvReleaseLevel:
            e.setReleaseLevel(c.effective);
            break;
        default:
            e.setReleaseCurve(c.effective);
            break;
        }
    }
    static void modEnvTimeScale(CVoiceHandler& h, const Change& c) {
        h.m_modEnvTimeScale = c.effective;
        h.updateModEnvelopeTimeScale();
    }
    static void modEnvFlip(CVoiceHandler& h, const Change& c) {
        if (h.m_feed)
            h.m_feed->setEnvelopeShaping(IPadModulationFeed::kModEnvelopeSource, 1, (1.0f - c.effective) * 0.5f);
    }
    static void modEnvLoop(CVoiceHandler& h, const Change& c) {
        h.m_modEnvLoop = c.effective != 0.0f;
        h.m_modEnvelope.setLoop(h.m_modEnvLoop);
    }
    static void modEnvSync(CVoiceHandler& h, const Change& c) {
        h.m_modEnvSync.store(ValueForm::switchOn(c.effective));
        h.updateModEnvelopeTimeScale();
    }
    static void modEnvRetrigger(CVoiceHandler& h, const Change& c) {
        h.m_modEnvRetrigger = ValueForm::menuIndex(c.effective);
    }

    static int lfoOf(int id) { return id >= PadParam::kLFO2Shape ? 1 : 0; }
    static void lfoShape(CVoiceHandler& h, const Change& c) {
        h.m_lfo[lfoOf(c.id)].shape = c.effective;
        if (h.m_feed)
            h.m_feed->setLfoShape(lfoOf(c.id), c.effective);
    }
    static void lfoRate(CVoiceHandler& h, const Change& c) {
        h.m_lfo[lfoOf(c.id)].freeRate = c.effective;
        h.updateLfoRate(lfoOf(c.id));
    }
    static void lfoSync(CVoiceHandler& h, const Change& c) {
        h.m_lfo[lfoOf(c.id)].sync = ValueForm::switchOn(c.effective);
        h.updateLfoRate(lfoOf(c.id));
    }
    static void lfoRetrigger(CVoiceHandler& h, const Change& c) {
        h.m_lfo[lfoOf(c.id)].retriggerMode = ValueForm::menuIndex(c.effective);
    }
    static void lfoPhase(CVoiceHandler& h, const Change& c) {
        h.m_lfo[lfoOf(c.id)].phase = c.effective;
        if (h.m_feed)
            h.m_feed->setLfoPhase(lfoOf(c.id), c.effective);
    }
    static void lfoOffset(CVoiceHandler& h, const Change& c) {
        h.m_lfo[lfoOf(c.id)].offset = c.effective;
        if (h.m_feed)
            h.m_feed->setLfoOffset(lfoOf(c.id), c.effective);
    }
    static void lfoSyncRate(CVoiceHandler& h, const Change& c) {
        CVoiceHandler::LfoSettings& lfo = h.m_lfo[lfoOf(c.id)];
        lfo.rawSyncIndex = ValueForm::menuIndex(c.plain);
        lfo.syncIndex = ValueForm::menuIndex(c.effective);
        h.updateLfoRate(lfoOf(c.id));
    }

    static void pitchBend(CVoiceHandler& h, const Change& c) {
        if (h.m_bendBusy.exchange(true))
            return;
        h.setPitchBend(c.effective);
        h.m_bendBusy.store(false);
    }
    static void modWheel(CVoiceHandler& h, const Change& c) {
        if (h.m_bendBusy.exchange(true))
            return;
        h.setMidiController(1, c.effective);
        h.m_bendBusy.store(false);
    }
    static void stopNote(CVoiceHandler& h, const Change& c) {
        // Kept here too: an idle voice takes its parameters up only when it next plays.
        h.m_stopNote = ValueForm::menuIndex(c.effective) + CVoiceHandler::kStopNoteBase;
        forward(h, c);
    }
    static void portamentoTime(CVoiceHandler& h, const Change& c) {
        h.m_glideOff = c.effective == 0.0f;
        forward(h, c);
    }
    // Only a new mode or arpeggiator state stops the notes: a host that sends the value again
    // (automation playback does, and so does every state load) cuts none.
    static void portamentoMode(CVoiceHandler& h, const Change& c) {
        const int mode = static_cast<int>(c.effective + 0.5f);
        if (mode == h.m_portamentoMode)
            return;
        h.m_portamentoMode = mode;
        h.resetVoices();
    }

    static void arpState(CVoiceHandler& h, const Change& c) {
        const bool on = c.effective != 0.0f;
        if (h.m_pad) {
            if (h.m_pad->isArpOn() == on)
                return;
            h.m_pad->setArpOn(on);
            h.m_pad->stopAllNotes();
        }
        h.resetVoices();
    }
    static void arpSpeed(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpSpeed(ValueForm::menuIndex(c.effective));
    }
    static void arpGate(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpGate(c.effective);
    }
    static void shuffle(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpShuffle(c.effective);
        h.m_tranceGate.setShuffle(c.effective);
    }
    static void arpMode(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpMode(ValueForm::menuIndex(c.effective));
    }
    static void arpOctaves(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpOctaves(ValueForm::menuIndex(c.effective) + 1);
    }
    static void arpLength(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpLength(ValueForm::menuIndex(c.effective));
    }

    static void gate(CVoiceHandler& h, const Change& c) {
        CTranceGate& g = h.m_tranceGate;
        switch (c.id) {
        case PadParam::kTGEnabled:
            g.setEnabled(ValueForm::switchOn(c.effective));
            if (ValueForm::switchOn(c.effective))
                h.m_tgResyncPending = true;
            break;
        case PadParam::kTGSpeed:
            g.setSpeed(ValueForm::menuIndex(c.effective));
            break;
        case PadParam::kTGMode:
            g.setMode(ValueForm::switchOn(c.effective) ? CTranceGate::kModeStereo : CTranceGate::kModeMono);
            break;
        case PadParam::kTGLength:
            g.setLength(ValueForm::menuIndex(c.effective));
            break;
        case PadParam::kTGMix:
            g.setMix(c.effective);
            break;
        case PadParam::kTGContour:
            g.setContour(c.effective);
            break;
        case PadParam::kTGWidth:
            g.setStereoWidth(c.effective);
            break;
        case PadParam::kTGGate:
            g.setGate(c.effective);
            break;
        case PadParam::kTGDecay:
            g.setDecay(c.effective);
            break;
        case PadParam::kTGDelay:
            g.setDelay(ValueForm::menuIndex(c.effective));
            break;
        default:
            g.setFade(ValueForm::menuIndex(c.effective));
            break;
        }
    }

    static void chord(CVoiceHandler& h, const Change& c) { D::applyChordParameter(h.m_padData, c.id, c.effective); }
};

namespace {

using H = PadDispatchHandlers;

constexpr std::array<Handler, kPadParameterCount> makeRoutes() {
    std::array<Handler, kPadParameterCount> r{};
    for (auto& handler : r)
        handler = &H::forward;
    for (const StageChain& chain : kStageChains)
        for (int i = 0; i < chain.count; ++i)
            r[chain.ids[i]] = &H::envelopeTime;
    for (int id : {PadParam::kAmpEnvSync, PadParam::kFilterEnvSync, PadParam::kPitchEnvSync})
        r[id] = &H::envelopeSync;
    r[PadParam::kPitchFlip] = &H::pitchFlip;
    r[PadParam::kMasterVolume] = &H::slotVolume;
    r[PadParam::kSampleARootNote] = r[PadParam::kSampleBRootNote] = &H::rootNote;
    r[PadParam::kSampleAOffset] = r[PadParam::kSampleBOffset] = &H::layerOffset;
    r[PadParam::kSampleASEnd] = r[PadParam::kSampleBSEnd] = &H::layerEnd;
    r[PadParam::kSampleALoopStart] = r[PadParam::kSampleBLoopStart] = &H::loopStart;
    r[PadParam::kSampleALoopEnd] = r[PadParam::kSampleBLoopEnd] = &H::loopEnd;
    r[PadParam::kSampleALoopLink] = r[PadParam::kSampleBLoopLink] = &H::loopLink;
    r[PadParam::kSampleALoopLinkPos] = r[PadParam::kSampleBLoopLinkPos] = &H::loopLinkPosition;
    r[PadParam::kScratchEnable] = &H::scratch;
    for (int id : {PadParam::kModEnvAttackLevel, PadParam::kModEnvAttackCurve, PadParam::kModEnvDecayLevel,
                   PadParam::kModEnvDecayCurve, PadParam::kModEnvSustainLevel, PadParam::kModEnvSustainCurve,
                   PadParam::kModEnvReleaseLevel, PadParam::kModEnvReleaseCurve})
        r[id] = &H::modEnvShape;
    r[PadParam::kModEnvTimeScale] = &H::modEnvTimeScale;
    r[PadParam::kModEnvFlip] = &H::modEnvFlip;
    r[PadParam::kModEnvLoop] = &H::modEnvLoop;
    r[PadParam::kModEnvSync] = &H::modEnvSync;
    r[PadParam::kModEnvRetrigger] = &H::modEnvRetrigger;
    for (int base : {PadParam::kLFO1Shape, PadParam::kLFO2Shape}) {
        r[base] = &H::lfoShape;
        r[base + 1] = &H::lfoRate;
        r[base + 2] = &H::lfoSync;
        r[base + 3] = &H::lfoRetrigger;
        r[base + 4] = &H::lfoPhase;
        r[base + 5] = &H::lfoOffset;
        r[base + 6] = &H::lfoSyncRate;
    }
    r[PadParam::kPitchBend] = &H::pitchBend;
    r[PadParam::kModWheel] = &H::modWheel;
    r[PadParam::kKillNote] = &H::stopNote;
    r[PadParam::kPortamentoToME] = &H::portamentoTime;
    r[PadParam::kPortamentoMode] = &H::portamentoMode;
    r[PadParam::kArpState] = &H::arpState;
    r[PadParam::kArpSpeed] = &H::arpSpeed;
    r[PadParam::kArpGate] = &H::arpGate;
    r[PadParam::kArpShuffle] = &H::shuffle;
    r[PadParam::kArpMode] = &H::arpMode;
    r[PadParam::kArpOctaves] = &H::arpOctaves;
    r[PadParam::kArpLength] = &H::arpLength;
    for (int id = PadParam::kTGEnabled; id <= PadParam::kTGFadeIn; ++id)
        r[id] = &H::gate;
    for (int id = PadParam::kChorderEnabledAll; id <= PadParam::kChorderPanorama4; ++id)
        r[id] = &H::chord;
    return r;
}

constexpr std::array<Handler, kPadParameterCount> kRoutes = makeRoutes();

// The preview takes as the voices do what the routing forwards from a user change, and leaves
// what the voices only follow as they play (scratch, pitch flip).
// Made at load time: the sanitizer builds do not let the routes' function pointers be compared
// at compile time.
std::array<PreviewUse, kPadParameterCount> makePreviewUses() {
    std::array<PreviewUse, kPadParameterCount> u{};
    for (int id = 0; id < kPadParameterCount; ++id)
        u[id] = kRoutes[id] == &H::forward ? PreviewUse::kVoice : PreviewUse::kNone;
    for (const StageChain& chain : kStageChains)
        if (chain.syncEnvelope != kModEnvelopeChain)
            for (int i = 0; i < chain.count; ++i)
                u[chain.ids[i]] = PreviewUse::kVoice;
    for (int id : {PadParam::kAmpEnvSync, PadParam::kFilterEnvSync, PadParam::kPitchEnvSync, PadParam::kSampleAOffset,
                   PadParam::kSampleBOffset, PadParam::kSampleASEnd, PadParam::kSampleBSEnd, PadParam::kKillNote,
                   PadParam::kPortamentoToME})
        u[id] = PreviewUse::kVoice;
    u[PadParam::kSampleARootNote] = u[PadParam::kSampleBRootNote] = PreviewUse::kPadData;
    for (int id = PadParam::kChorderEnabledAll; id <= PadParam::kChorderPanorama4; ++id)
        u[id] = PreviewUse::kPadData;
    for (int id : {PadParam::kSampleALoopStart, PadParam::kSampleALoopEnd, PadParam::kSampleBLoopStart,
                   PadParam::kSampleBLoopEnd})
        u[id] = PreviewUse::kLoopMarker;
    return u;
}

const std::array<PreviewUse, kPadParameterCount> kPreviewUses = makePreviewUses();

} // namespace

void CPadParameterDispatch::route(CVoiceHandler& handler, const PadParameterChange& change) {
    if (change.id >= 0 && change.id < kPadParameterCount)
        kRoutes[change.id](handler, change);
}

bool CPadParameterDispatch::isForwardedOnly(int id) {
    return id >= 0 && id < kPadParameterCount && kRoutes[id] == &H::forward;
}

PreviewUse CPadParameterDispatch::previewUse(int id) {
    return id >= 0 && id < kPadParameterCount ? kPreviewUses[id] : PreviewUse::kNone;
}

float CPadParameterDispatch::loopMarker(float value, float lower, float upper, float m0, float m1) {
    if (lower > upper)
        std::swap(lower, upper);
    if (m0 > 0.0f)
        value += m0 * (upper - value);
    else if (m0 < 0.0f)
        value += m0 * (value - lower);
    if (m1 != 0.0f)
        value += m1;
    return std::clamp(value, lower, upper);
}

void CPadParameterDispatch::linkedLoop(float position, float loopStart, float loopEnd, float m0, float m1, float* start,
                                       float* end) {
    float centre = std::clamp(position + m1 * 0.5f, 0.0f, 1.0f);
    centre += m0 > 0.0f ? m0 * (1.0f - centre) : m0 * centre;
    const float length = std::max(0.0f, loopEnd - loopStart);
    *start = std::max(0.0f, centre - 0.5f * length);
    *end = std::min(1.0f, centre + 0.5f * length);
}

void CPadParameterDispatch::applyChordParameter(PadVoiceData& pad, int id, float t) {
    if (id == PadParam::kChorderEnabledAll) {
        pad.chordModeOn = ValueForm::switchOn(t);
        return;
    }
    if (id == PadParam::kChorderGlobalVolume) {
        pad.chordMainVolume = t;
        return;
    }
    if (id < PadParam::kChorderEnabled1 || id > PadParam::kChorderPanorama4)
        return;
    const int group = (id - PadParam::kChorderEnabled1) / PadVoiceData::kChordVoices;
    const int entry = (id - PadParam::kChorderEnabled1) % PadVoiceData::kChordVoices;
    PadChordVoice& voice = pad.chordVoices[entry];
    switch (group) {
    case 0:
        voice.on = ValueForm::switchOn(t);
        break;
    case 1:
        voice.offset = static_cast<float>(static_cast<int>(t * kChordOffsetStretch));
        pad.updateChordRatio(entry);
        break;
    case 2:
        voice.detune = t;
        pad.updateChordRatio(entry);
        break;
    case 3:
        voice.volume = t;
        break;
    default:
        voice.pan = ValueForm::pan(t);
        break;
    }
}

// --- The voice handler's side ---

float CVoiceHandler::effectiveValue(int id, float plain, float normalized) const {
    if (id < 0 || id >= kParameters)
        return plain;
    const ParameterSlot& slot = m_params[id];
    const float m0 = slot.modulation[0], m1 = slot.modulation[1];
    if (m0 == 0.0f && m1 == 0.0f)
        return plain;
    const float range = slot.maximum - slot.minimum;
    if (range == 0.0f)
        return plain;
    if (id == PadParam::kRetriggerSpeed) {
        const float w = std::clamp(normalized + m0 + m1, 0.0f, 1.0f);
        return slot.minimum + range * shapeRational(w, slot.skew);
    }
    const float w = std::clamp(normalized + 0.5f * m1, 0.0f, 1.0f);
    const float j = shapeRational(w, slot.skew);
    const float shifted = m0 > 0.0f ? j + (1.0f - j) * m0 : j + m0 * j;
    return slot.minimum + shifted * range;
}

void CVoiceHandler::applyParameter(int32_t id, Nubra::ParameterProperty* property, int32_t changeMask) {
    if (!property)
        return;
    if (id < 0 || id >= kParameters) {
        // Ids past the table reach the voices unchanged; they ignore what they do not know.
        const float u = property->getValue();
        forwardParameter(id, u, u);
        return;
    }
    ParameterSlot& slot = m_params[id];
    if (changeMask != 0) {
        // audio thread: a modulation change, applied within the block.
        const float t = effectiveValue(id, slot.plain, slot.normalized);
        m_forwardingModulation = true;
        CPadParameterDispatch::route(*this, {id, t, slot.plain, changeMask});
        m_forwardingModulation = false;
        slot.lastRaw.store(slot.plain);
        return;
    }
    // A user or host change, on its own thread: read the value here and hand it to the audio
    // thread, which applies it at the start of the pad's next block.
    const float u = property->getValue();
    const float n = property->getValueNormalized();
    const bool moved = u != slot.lastRaw.load();
    int position = 0;
    const StageChain* chain = findStageChain(id, &position);
    const bool synced = chain && (chain->syncEnvelope == kModEnvelopeChain ? m_modEnvSync.load()
                                                                           : m_envSync[chain->syncEnvelope].load());
    if (chain && !m_loading.load() && (synced || kLinkAllStageTimes) && !m_propagating.exchange(true)) {
        float delta = slot.lastRaw.load() - u;
        slot.lastRaw.store(u);
        for (int i = position + 1; i < chain->count && delta != 0.0f; ++i) {
            Nubra::ParameterProperty* next = m_params[chain->ids[i]].property;
            if (!next)
                break;
            const float sum = next->getValue() + delta;
            const bool last = i == chain->count - 1;
            if (sum < next->getMin() && !last) {
                delta = sum - next->getMin();
                next->setValue(next->getMin());
            } else {
                delta = 0.0f;
                next->setValue(std::max(sum, next->getMin()));
            }
            applyParameter(chain->ids[i], next, 0);
        }
        m_propagating.store(false);
    }
    slot.lastRaw.store(u);
    m_inbox.post(id, n, u);
    if (moved && !m_loading.load())
        followLoopCentre(id);
}

void CVoiceHandler::followLoopCentre(int id) {
    // While a layer's loop link is off its linked position shows the loop's centre. It follows
    // here, with the change that moves it and on that change's thread, so that the parameters
    // (and a state saved from them) hold it at once and a block never rewrites them; a loaded
    // state keeps what it stored.
    struct LoopIds {
        int start, end, link, position;
    };
    constexpr LoopIds kLoops[kLayers] = {
        {PadParam::kSampleALoopStart, PadParam::kSampleALoopEnd, PadParam::kSampleALoopLink,
         PadParam::kSampleALoopLinkPos},
        {PadParam::kSampleBLoopStart, PadParam::kSampleBLoopEnd, PadParam::kSampleBLoopLink,
         PadParam::kSampleBLoopLinkPos},
    };
    for (const LoopIds& loop : kLoops) {
        if (id != loop.start && id != loop.end && id != loop.link)
            continue;
        const Nubra::ParameterProperty* start = m_params[loop.start].property;
        const Nubra::ParameterProperty* end = m_params[loop.end].property;
        const Nubra::ParameterProperty* link = m_params[loop.link].property;
        Nubra::ParameterProperty* position = m_params[loop.position].property;
        if (!start || !end || !position || (link && ValueForm::switchOn(link->getValue())))
            return;
        const float centre = start->getValue() + (end->getValue() - start->getValue()) * 0.5f;
        if (position->getValue() != centre)
            position->setValue(centre);
        return;
    }
}

void CVoiceHandler::applyBoundParameters() {
    for (int id = 0; id < kParameters; ++id) {
        if (const Nubra::ParameterProperty* p = m_params[id].property)
            m_inbox.post(id, p->getValueNormalized(), p->getValue());
    }
    Core::CScopedLock guard(m_lock);
    m_bendFed = false;
    applyPendingParameters();
}

void CVoiceHandler::applyPendingParameters() {
    // audio thread
    m_inbox.drain([this](int id, float normalized, float plain) {
        if (id < 0 || id >= kParameters)
            return;
        ParameterSlot& slot = m_params[id];
        slot.plain = plain;
        slot.normalized = normalized;
        CPadParameterDispatch::route(*this, {id, effectiveValue(id, plain, normalized), plain, 0});
    });
}

float CVoiceHandler::getModulation(int id, int channel) const {
    return id >= 0 && id < kParameters ? m_params[id].modulation[channel == 1 ? 1 : 0] : 0.0f;
}

void CVoiceHandler::setModulation(int id, int channel, float value) {
    if (id >= 0 && id < kParameters)
        m_params[id].modulation[channel == 1 ? 1 : 0] = value;
}

float CVoiceHandler::getLastRawValue(int id) const {
    return id >= 0 && id < kParameters ? m_params[id].lastRaw.load() : 0.0f;
}

void CVoiceHandler::forwardParameter(int id, float value, float plainValue) {
    if (m_forwardingModulation) {
        // audio thread: the matrix moves its targets every block; an idle voice takes the
        // latest move when it next starts, a sounding one at once.
        uint32_t idle = (uint32_t(1) << m_poolSize) - 1;
        for (int i = 0; i < m_activeCount; ++i) {
            m_pool[m_active[i]]->applyParameterNow(id, value, plainValue);
            idle &= ~(uint32_t(1) << m_active[i]);
        }
        m_idleValues.hold(id, value, plainValue, idle);
        return;
    }
    // What an idle voice was owed comes before this change, as it was made before it.
    deliverIdleValues();
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setParameter(id, value, plainValue);
}

void CVoiceHandler::deliverIdleValues(int index) {
    if (index >= 0 && index < m_poolSize)
        m_idleValues.deliver(index, *m_pool[index]);
}

void CVoiceHandler::deliverIdleValues() {
    for (int i = 0; i < m_poolSize && !m_idleValues.empty(); ++i)
        m_idleValues.deliver(i, *m_pool[i]);
}

void CVoiceHandler::setRootNote(int layer, int note) {
    layer = validLayer(layer);
    m_padData.setRootNote(layer, note);
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->updatePitch(layer);
    for (int entry = 0; entry < PadVoiceData::kChordVoices; ++entry)
        m_padData.updateChordRatio(entry);
}

void CVoiceHandler::updateModEnvelopeTimeScale() {
    m_modEnvelope.setTimeScale(m_modEnvTimeScale, m_modEnvSync ? ValueForm::kTempoSyncReference / m_tempo.get() : 1.0f);
}

void CVoiceHandler::updateLfoRate(int lfo) {
    const LfoSettings& s = m_lfo[lfo == 1 ? 1 : 0];
    if (m_feed)
        m_feed->setLfoRate(lfo == 1 ? 1 : 0, s.sync, s.syncIndex, s.freeRate);
}

float CVoiceHandler::loopMarkerValue(int id, float value, float lower, float upper) const {
    return D::loopMarker(value, lower, upper, getModulation(id, 0), getModulation(id, 1));
}

void CVoiceHandler::passLoopPoint(int id, float value, float plainValue) {
    forwardParameter(id, value, plainValue);
}

void CVoiceHandler::setLoopStart(int layer, int id, float value) {
    layer = validLayer(layer);
    LayerWindow& w = m_window[layer];
    w.loopStart = value;
    if (w.link) {
        setLoopLinkPosition(layer, w.linkPosition);
    } else {
        passLoopPoint(id, loopMarkerValue(id, value, w.offset, w.loopEnd), value);
    }
}

void CVoiceHandler::setLoopEnd(int layer, int id, float value) {
    layer = validLayer(layer);
    LayerWindow& w = m_window[layer];
    w.loopEnd = value;
    if (w.link) {
        setLoopLinkPosition(layer, w.linkPosition);
    } else {
        passLoopPoint(id, loopMarkerValue(id, value, w.loopStart, w.end), value);
    }
}

void CVoiceHandler::setLoopLinkPosition(int layer, float position) {
    layer = validLayer(layer);
    LayerWindow& w = m_window[layer];
    w.linkPosition = position;
    if (!w.link)
        return;
    const int linkId = layer == 0 ? PadParam::kSampleALoopLinkPos : PadParam::kSampleBLoopLinkPos;
    const int startId = layer == 0 ? PadParam::kSampleALoopStart : PadParam::kSampleBLoopStart;
    float start = 0.0f, end = 0.0f;
    D::linkedLoop(position, w.loopStart, w.loopEnd, getModulation(linkId, 0), getModulation(linkId, 1), &start, &end);
    passLoopPoint(startId, start, start);
    passLoopPoint(startId + 1, end, end);
}

void CVoiceHandler::applyEnvelopeTime(int id, float value) {
    switch (id) {
    case PadParam::kModEnvAttackTime:
        m_modEnvelope.setAttackTime(value);
        return;
    case PadParam::kModEnvDecayTime:
        m_modEnvelope.setDecayTime(value);
        return;
    case PadParam::kModEnvSustainTime:
        m_modEnvelope.setSustainTime(value);
        return;
    case PadParam::kModEnvReleaseTime:
        m_modEnvelope.setReleaseTime(value);
        return;
    default:
        break;
    }
    forwardParameter(id, value, m_params[id].plain);
}

float CVoiceHandler::constrainMarkerValue(int id, float value) const {
    const bool layerA = id == PadParam::kSampleAOffset || id == PadParam::kSampleASEnd ||
                        id == PadParam::kSampleALoopStart || id == PadParam::kSampleALoopEnd;
    // The layer's scale, not its sample: a load may be swapping the sample meanwhile.
    const CSamplePositionScale::Scale scale = m_positionScale[layerA ? 0 : 1].get();
    const float gap = scale.frames > 0 ? scale.rate * 0.001f / static_cast<float>(scale.frames) : 1.0f;
    auto partner = [this](int partnerId) {
        const Nubra::ParameterProperty* p = m_params[partnerId].property;
        return p ? p->getValue() : 0.0f;
    };
    switch (id) {
    case PadParam::kSampleAOffset:
    case PadParam::kSampleBOffset:
    case PadParam::kSampleALoopStart:
    case PadParam::kSampleBLoopStart:
        // Never below the sample's start, also when the gap is the whole range (no sample).
        return value <= 0.0f ? 0.0f : std::max(0.0f, std::min(value, partner(id + 1) - gap));
    case PadParam::kSampleASEnd:
    case PadParam::kSampleBSEnd:
    case PadParam::kSampleALoopEnd:
    case PadParam::kSampleBLoopEnd: {
        // Never past the sample's end, also when the gap is the whole range (no sample).
        const float lower = std::min(1.0f, partner(id - 1) + gap);
        return value <= lower ? lower : std::min(value, 1.0f);
    }
    default:
        return value;
    }
}
