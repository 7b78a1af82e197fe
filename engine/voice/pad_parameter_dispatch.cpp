// SPDX-License-Identifier: GPL-3.0-or-later
// The routing table behind CVoiceHandler::applyParameter: one handler per kind of target, and the
// loop-window and chord arithmetic they share. The voice handler's own side of it is in
// voice_handler_parameters.cpp.
#include "engine/voice/pad_parameter_dispatch.h"

#include "content/samples/sample.h"
#include "engine/parameters/pad_value_readings.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/stage_time_chains.h"
#include "engine/voice/voice_handler.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Change = PadParameterChange;
using Handler = CPadParameterDispatch::Handler;
using D = CPadParameterDispatch;

// Sends each pad parameter change to a handler through a table indexed by parameter id. The table
// starts with plain forwarding to the voices everywhere, then gives ids their own handlers, which
// update the voice handler's state, its modulation feed, the pad, the trance gate or the chord
// data. Some of these forward the change as well. A second table, derived from the first at load
// time, tells how the preview takes each parameter. The loop-marker and chord arithmetic at the
// end is free of voice state, working only on its arguments.
constexpr float kUserGainSmoothing = 0.01f;
constexpr float kImmediate = 1.0f;

// Anything but idA counts as layer 1, so a handler using this must be routed only for the two ids
// of its pair.
int layerOf(int id, int idA) {
    return id == idA ? 0 : 1;
}

} // namespace

// The handlers, one per kind of target. They are members of the dispatch so that they reach
// the voice handler's state.
struct PadDispatchHandlers {
    // Passes both the effective and the plain value on.
    static void forward(CVoiceHandler& h, const Change& c) { h.forwardParameter(c.id, c.effective, c.plain); }

    static void envelopeTime(CVoiceHandler& h, const Change& c) { h.applyEnvelopeTime(c.id, c.effective); }
    // The envelope index is 0 for amplitude, 1 for filter and 2 for whatever id is left, so only
    // the three sync ids may be routed here. The flag is stored before forwarding, so code run by
    // the forward already finds the new state.
    static void envelopeSync(CVoiceHandler& h, const Change& c) {
        const int envelope = c.id == PadParam::kAmpEnvSync ? 0 : (c.id == PadParam::kFilterEnvSync ? 1 : 2);
        h.m_envSync[envelope].store(ValueForm::switchOn(c.effective));
        forward(h, c);
    }
    // Mode 0 scales the pitch envelope source by the value. The voices get the change even when
    // there is no feed.
    static void pitchFlip(CVoiceHandler& h, const Change& c) {
        if (h.m_feed)
            h.m_feed->setEnvelopeShaping(IPadModulationFeed::kPitchEnvelopeSource, 0, c.effective);
        forward(h, c);
    }
    static void slotVolume(CVoiceHandler& h, const Change& c) {
        h.m_slotVolume = c.effective;
        // A change with an empty mask gets the small coefficient 0.01, and any other gets 1. It is
        // set first so that it is in place when the gain factors are updated.
        h.m_gain.setCoefficient(c.changeMask == 0 ? kUserGainSmoothing : kImmediate);
        h.updateGainFactors();
    }
    // The root note is set on the handler for the layer and is not forwarded.
    static void rootNote(CVoiceHandler& h, const Change& c) {
        h.setRootNote(layerOf(c.id, PadParam::kSampleARootNote), ValueForm::menuIndex(c.effective));
    }
    // The handler keeps its own copy of the offset in the layer's window, besides what the voices
    // receive.
    static void layerOffset(CVoiceHandler& h, const Change& c) {
        h.m_window[layerOf(c.id, PadParam::kSampleAOffset)].offset = c.effective;
        forward(h, c);
    }
    static void layerEnd(CVoiceHandler& h, const Change& c) {
        h.m_window[layerOf(c.id, PadParam::kSampleASEnd)].end = c.effective;
        forward(h, c);
    }
    // The loop markers take the plain value, not the effective one.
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
        // Only switching the link off does work here: the markers kept in the window are applied
        // again as separate positions. The link flag is already cleared by then, so the two
        // setters run with the layer unlinked.
        if (was && !w.link) {
            const int start = layer == 0 ? PadParam::kSampleALoopStart : PadParam::kSampleBLoopStart;
            h.setLoopStart(layer, start, w.loopStart);
            // Relies on the loop end's id following directly after the loop start's id.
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
    // The default case is the release curve, so only the eight shape ids that makeRoutes lists may
    // come here.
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
    // Time scale and sync share one update, so each stores its own field and then has the combined
    // result worked out again.
    static void modEnvTimeScale(CVoiceHandler& h, const Change& c) {
        h.m_modEnvTimeScale = c.effective;
        h.updateModEnvelopeTimeScale();
    }
    // Mode 1 folds toward one half, and the factor falls as the value rises: 0 gives 0.5 and 1
    // gives 0.
    static void modEnvFlip(CVoiceHandler& h, const Change& c) {
        if (h.m_feed)
            h.m_feed->setEnvelopeShaping(IPadModulationFeed::kModEnvelopeSource, 1, (1.0f - c.effective) * 0.5f);
    }
    // Any non-zero value turns the loop on. The handler keeps the flag beside the one it sets in
    // the envelope.
    static void modEnvLoop(CVoiceHandler& h, const Change& c) {
        h.m_modEnvLoop = c.effective != 0.0f;
        h.m_modEnvelope.setLoop(h.m_modEnvLoop);
    }
    static void modEnvSync(CVoiceHandler& h, const Change& c) {
        h.m_modEnvSync.store(ValueForm::switchOn(c.effective));
        h.updateModEnvelopeTimeScale();
    }
    // Only stored: a change of this setting does not restart the envelope by itself.
    static void modEnvRetrigger(CVoiceHandler& h, const Change& c) {
        h.m_modEnvRetrigger = ValueForm::menuIndex(c.effective);
    }

    // Needs all ids of the first LFO to lie below kLFO2Shape.
    static int lfoOf(int id) { return id >= PadParam::kLFO2Shape ? 1 : 0; }
    // The setting is kept even without a feed; the feed only gets it passed on.
    static void lfoShape(CVoiceHandler& h, const Change& c) {
        h.m_lfo[lfoOf(c.id)].shape = c.effective;
        if (h.m_feed)
            h.m_feed->setLfoShape(lfoOf(c.id), c.effective);
    }
    // Free rate, sync switch and sync index each end in updateLfoRate, because together they
    // decide the rate the sources run at.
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
        // Both readings are kept: the index from the plain value and the one from the effective
        // value.
        lfo.rawSyncIndex = ValueForm::menuIndex(c.plain);
        lfo.syncIndex = ValueForm::menuIndex(c.effective);
        h.updateLfoRate(lfoOf(c.id));
    }

    static void pitchBend(CVoiceHandler& h, const Change& c) {
        // The exchange sets the flag and tells whether it was set already. A change that arrives
        // while another is being applied is dropped, not queued. The mod wheel uses the same flag,
        // so the two also shut each other out.
        if (h.m_bendBusy.exchange(true))
            return;
        h.setPitchBend(c.effective);
        h.m_bendBusy.store(false);
    }
    static void modWheel(CVoiceHandler& h, const Change& c) {
        if (h.m_bendBusy.exchange(true))
            return;
        // Controller 1 is the modulation wheel in MIDI.
        h.setMidiController(1, c.effective);
        h.m_bendBusy.store(false);
    }
    // The kept number is the menu index plus kStopNoteBase, so menu entry 0 gives kStopNoteBase
    // itself; the voices receive the change unshifted.
    static void stopNote(CVoiceHandler& h, const Change& c) {
        // Kept here too: an idle voice takes its parameters up only when it next plays.
        h.m_stopNote = ValueForm::menuIndex(c.effective) + CVoiceHandler::kStopNoteBase;
        forward(h, c);
    }
    // Only a time of exactly 0 turns the glide off.
    static void portamentoTime(CVoiceHandler& h, const Change& c) {
        h.m_glideOff = c.effective == 0.0f;
        forward(h, c);
    }
    // Only a new mode or arpeggiator state stops the notes: a host that sends the value again
    // (automation playback does, and so does every state load) cuts none.
    static void portamentoMode(CVoiceHandler& h, const Change& c) {
        const int mode = ValueForm::index(kPortamentoModeReading, c.effective);
        if (mode == h.m_portamentoMode)
            return;
        // The new mode is stored before the reset, so the voices restart under it, and a repeat of
        // the same value returns early above.
        h.m_portamentoMode = mode;
        h.resetVoices();
    }

    static void arpState(CVoiceHandler& h, const Change& c) {
        const bool on = ValueForm::isOn(kArpStateReading, c.effective);
        // The pad holds the arpeggiator state to compare with, so without a pad every change
        // resets the voices.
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
    // One parameter drives two shuffles: the arpeggiator's, if there is a pad, and the trance
    // gate's in either case.
    static void shuffle(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpShuffle(c.effective);
        h.m_tranceGate.setShuffle(c.effective);
    }
    static void arpMode(CVoiceHandler& h, const Change& c) {
        if (h.m_pad)
            h.m_pad->setArpMode(ValueForm::menuIndex(c.effective));
    }
    // The menu counts from 0 and the pad from 1, so entry 0 becomes 1.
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
            // Switching on asks for a resync, also when the gate was on already. Switching off
            // leaves a pending request as it is.
            if (ValueForm::switchOn(c.effective))
                h.m_tgResyncPending = true;
            break;
        case PadParam::kTGSpeed:
            g.setSpeed(ValueForm::menuIndex(c.effective));
            break;
        case PadParam::kTGMode:
            // Any reading other than 0 selects stereo.
            g.setMode(ValueForm::index(kTGModeReading, c.effective) != 0 ? CTranceGate::kModeStereo
                                                                         : CTranceGate::kModeMono);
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
        // Every gate id without a case of its own lands here and sets the fade, so a new id inside
        // the routed range needs its own case above.
        default:
            g.setFade(ValueForm::menuIndex(c.effective));
            break;
        }
    }

    // Chord settings go into the pad data the handler holds and are not forwarded to the voices.
    static void chord(CVoiceHandler& h, const Change& c) { D::applyChordParameter(h.m_padData, c.id, c.effective); }
};

namespace {

using H = PadDispatchHandlers;

// Later assignments replace earlier ones, so the general fill must stay first and the specific
// routes after it.
constexpr std::array<Handler, kPadParameterCount> makeRoutes() {
    std::array<Handler, kPadParameterCount> r{};
    // Filling every entry leaves no null handler, which lets route call through the table with
    // only a range check.
    for (auto& handler : r)
        handler = &H::forward;
    // Each stage time listed in the chains is routed from there, so a stage added to a chain gets
    // its handler without a change here.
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
    // Relies on the seven ids of an LFO being consecutive in this order: shape, rate, sync,
    // retrigger, phase, offset, sync rate.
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
    // Takes the whole id range including both ends, so an id inserted between them is treated as a
    // gate setting.
    for (int id = PadParam::kTGEnabled; id <= PadParam::kTGFadeIn; ++id)
        r[id] = &H::gate;
    for (int id = PadParam::kChorderEnabledAll; id <= PadParam::kChorderPanorama4; ++id)
        r[id] = &H::chord;
    return r;
}

// Built at compile time, so it is ready before any load-time initialisation, including that of the
// preview table that reads it.
constexpr std::array<Handler, kPadParameterCount> kRoutes = makeRoutes();

// The preview takes as the voices do what the routing forwards from a user change, and leaves
// what the voices only follow as they play (scratch, pitch flip).
// Made at load time: the sanitizer builds do not let the routes' function pointers be compared
// at compile time.
std::array<PreviewUse, kPadParameterCount> makePreviewUses() {
    std::array<PreviewUse, kPadParameterCount> u{};
    // Starting point: a parameter that is simply forwarded counts as one for the voices,
    // everything else as unused. The loops below then correct the ids whose handler does more than
    // forward.
    for (int id = 0; id < kPadParameterCount; ++id)
        u[id] = kRoutes[id] == &H::forward ? PreviewUse::kVoice : PreviewUse::kNone;
    // Stage times have their own handler but still matter to the preview's voices, except those of
    // the modulation envelope, which stay unused.
    for (const StageChain& chain : kStageChains)
        if (chain.syncEnvelope != kModEnvelopeChain)
            for (int i = 0; i < chain.count; ++i)
                u[chain.ids[i]] = PreviewUse::kVoice;
    // The handlers of these ids keep a copy and forward as well, so the comparison with forward
    // misses them.
    for (int id : {PadParam::kAmpEnvSync, PadParam::kFilterEnvSync, PadParam::kPitchEnvSync, PadParam::kSampleAOffset,
                   PadParam::kSampleBOffset, PadParam::kSampleASEnd, PadParam::kSampleBSEnd, PadParam::kKillNote,
                   PadParam::kPortamentoToME})
        u[id] = PreviewUse::kVoice;
    // Root notes and chord settings reach the preview through pad data and not through the voices.
    u[PadParam::kSampleARootNote] = u[PadParam::kSampleBRootNote] = PreviewUse::kPadData;
    for (int id = PadParam::kChorderEnabledAll; id <= PadParam::kChorderPanorama4; ++id)
        u[id] = PreviewUse::kPadData;
    for (int id : {PadParam::kSampleALoopStart, PadParam::kSampleALoopEnd, PadParam::kSampleBLoopStart,
                   PadParam::kSampleBLoopEnd})
        u[id] = PreviewUse::kLoopMarker;
    return u;
}

// Filled during load, so code that runs in another file's static initialisation may still find it
// zeroed.
const std::array<PreviewUse, kPadParameterCount> kPreviewUses = makePreviewUses();

} // namespace

// An id outside the table is ignored without notice.
void CPadParameterDispatch::route(CVoiceHandler& handler, const PadParameterChange& change) {
    if (change.id >= 0 && change.id < kPadParameterCount)
        kRoutes[change.id](handler, change);
}

// False for an id whose handler forwards and also does something else, such as the pitch flip, and
// for an id out of range.
bool CPadParameterDispatch::isForwardedOnly(int id) {
    return id >= 0 && id < kPadParameterCount && kRoutes[id] == &H::forward;
}

PreviewUse CPadParameterDispatch::previewUse(int id) {
    return id >= 0 && id < kPadParameterCount ? kPreviewUses[id] : PreviewUse::kNone;
}

// A positive m0 moves the marker by that share of the way to the upper bound, a negative one
// toward the lower, and m1 is added afterwards. With value 0.4, bounds 0.2 and 0.8, m0 = 0.5 and
// m1 = -0.1 it goes to 0.6 and then 0.5.
float CPadParameterDispatch::loopMarker(float value, float lower, float upper, float m0, float m1) {
    // std::clamp is undefined when its lower bound exceeds the upper, and the shares of the way
    // above and below also need the bounds in order.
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

// Moves the loop as a whole around a centre and keeps its length. Position 0.5 with a loop from
// 0.2 to 0.6, m0 = 0 and m1 = 0.2 gives centre 0.6 and a loop from 0.4 to 0.8.
void CPadParameterDispatch::linkedLoop(float position, float loopStart, float loopEnd, float m0, float m1, float* start,
                                       float* end) {
    float centre = std::clamp(position + m1 * 0.5f, 0.0f, 1.0f);
    // For m0 from -1 to 1 the centre stays within 0 to 1: 1 takes it to the end, -1 to the start,
    // and -0.5 halves it.
    centre += m0 > 0.0f ? m0 * (1.0f - centre) : m0 * centre;
    // A loop end before its start counts as length 0, so both results fall on the centre. Near an
    // edge the loop is cut, not shifted: centre 0.1 with length 0.4 gives 0 to 0.3.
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
    // The two global settings are dealt with above; what is left must lie in the per-voice block,
    // or the division below would give a wrong group or entry.
    if (id < PadParam::kChorderEnabled1 || id > PadParam::kChorderPanorama4)
        return;
    // The block holds one run of ids per setting, with one id per chord voice in each. With four
    // voices, the id 6 places after kChorderEnabled1 gives group 1 and entry 2, the offset of the
    // third voice.
    const int group = (id - PadParam::kChorderEnabled1) / PadVoiceData::kChordVoices;
    const int entry = (id - PadParam::kChorderEnabled1) % PadVoiceData::kChordVoices;
    PadChordVoice& voice = pad.chordVoices[entry];
    switch (group) {
    case 0:
        voice.on = ValueForm::switchOn(t);
        break;
    case 1:
        voice.offset = static_cast<float>(ValueForm::index(kChordOffsetReading, t));
        // Offset and detune both call for the voice's ratio to be worked out again, after the new
        // value is stored; switch, volume and pan do not.
        pad.updateChordRatio(entry);
        break;
    case 2:
        voice.detune = t;
        pad.updateChordRatio(entry);
        break;
    case 3:
        voice.volume = t;
        break;
    // The last group is the pan, since the range check above lets no id beyond kChorderPanorama4
    // through.
    default:
        voice.pan = ValueForm::pan(t);
        break;
    }
}
