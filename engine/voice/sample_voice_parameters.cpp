// SPDX-License-Identifier: GPL-3.0-or-later
// How each pad parameter id becomes the voice's values, envelopes, cursors and filter.
#include "content/samples/sample.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/parameters/pad_value_readings.h"
#include "engine/voice/sample_voice.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// The values index the envs arrays and the per-envelope id tables below, so their order must match
// both. The three-entry tables stop at kPitch; kScratch is valid only in the four-entry array of
// applyEnvelopeParameter.
enum EnvelopeIndex { kAmp = 0, kFilter = 1, kPitch = 2, kScratch = 3 };

using Setter = void (CADSRModule::*)(float);

// One routing row: a change of id calls setter on the chosen envelope. The parameter's name need
// not match the setter's stage. The pitch rows start at the attack level, with no row for an
// attack time, and the curve named after a point goes to the stage that follows it, so
// kPitchStartCurve sets the decay curve.
struct EnvelopeParameter {
    int id;
    // An EnvelopeIndex value, used unchecked as the index into envs.
    int envelope;
    Setter setter;
    // Levels that arrive as -1..1 and are stored as (1 + x) / 2.
    bool bipolarLevel;
};

// clang-format off
constexpr EnvelopeParameter kEnvelopeParameters[] = {
    {PadParam::kVCOAttackTime, kAmp, &CADSRModule::setAttackTime, false},
    {PadParam::kVCOAttackLevel, kAmp, &CADSRModule::setAttackLevel, false},
    {PadParam::kVCOAttackCurve, kAmp, &CADSRModule::setAttackCurve, false},
    {PadParam::kVCODecayTime, kAmp, &CADSRModule::setDecayTime, false},
    {PadParam::kVCODecayLevel, kAmp, &CADSRModule::setDecayLevel, false},
    {PadParam::kVCODecayCurve, kAmp, &CADSRModule::setDecayCurve, false},
    {PadParam::kVCOSustainTime, kAmp, &CADSRModule::setSustainTime, false},
    {PadParam::kVCOSustainLevel, kAmp, &CADSRModule::setSustainLevel, false},
    {PadParam::kVCOSustainCurve, kAmp, &CADSRModule::setSustainCurve, false},
    {PadParam::kVCOReleaseTime, kAmp, &CADSRModule::setReleaseTime, false},
    {PadParam::kVCOReleaseCurve, kAmp, &CADSRModule::setReleaseCurve, false},
    {PadParam::kVCFAttackTime, kFilter, &CADSRModule::setAttackTime, false},
    {PadParam::kVCFAttackLevel, kFilter, &CADSRModule::setAttackLevel, false},
    {PadParam::kVCFAttackCurve, kFilter, &CADSRModule::setAttackCurve, false},
    {PadParam::kVCFDecayTime, kFilter, &CADSRModule::setDecayTime, false},
    {PadParam::kVCFDecayLevel, kFilter, &CADSRModule::setDecayLevel, false},
    {PadParam::kVCFDecayCurve, kFilter, &CADSRModule::setDecayCurve, false},
    {PadParam::kVCFSustainTime, kFilter, &CADSRModule::setSustainTime, false},
    {PadParam::kVCFSustainLevel, kFilter, &CADSRModule::setSustainLevel, false},
    {PadParam::kVCFSustainCurve, kFilter, &CADSRModule::setSustainCurve, false},
    {PadParam::kVCFReleaseTime, kFilter, &CADSRModule::setReleaseTime, false},
    {PadParam::kVCFReleaseLevel, kFilter, &CADSRModule::setReleaseLevel, false},
    {PadParam::kVCFReleaseCurve, kFilter, &CADSRModule::setReleaseCurve, false},
    {PadParam::kPitchStartLevel, kPitch, &CADSRModule::setAttackLevel, true},
    {PadParam::kPitchStartCurve, kPitch, &CADSRModule::setDecayCurve, false},
    {PadParam::kPitchPointTime, kPitch, &CADSRModule::setDecayTime, false},
    {PadParam::kPitchPointLevel, kPitch, &CADSRModule::setDecayLevel, true},
    {PadParam::kPitchPointCurve, kPitch, &CADSRModule::setSustainCurve, false},
    {PadParam::kPitchPoint2Time, kPitch, &CADSRModule::setSustainTime, false},
    {PadParam::kPitchPoint2Level, kPitch, &CADSRModule::setSustainLevel, true},
    {PadParam::kPitchPoint2Curve, kPitch, &CADSRModule::setReleaseCurve, false},
    {PadParam::kPitchReleaseTime, kPitch, &CADSRModule::setReleaseTime, false},
    {PadParam::kPitchReleaseLevel, kPitch, &CADSRModule::setReleaseLevel, true},
    {PadParam::kScratchStartLevel, kScratch, &CADSRModule::setStartLevel, true},
    {PadParam::kScratchStartCurve, kScratch, &CADSRModule::setAttackCurve, false},
    {PadParam::kScratchPointTime, kScratch, &CADSRModule::setAttackTime, false},
    {PadParam::kScratchPointLevel, kScratch, &CADSRModule::setAttackLevel, true},
    {PadParam::kScratchPointCurve, kScratch, &CADSRModule::setDecayCurve, false},
    {PadParam::kScratchPoint2Time, kScratch, &CADSRModule::setDecayTime, false},
    {PadParam::kScratchPoint2Level, kScratch, &CADSRModule::setDecayLevel, true},
    {PadParam::kScratchPoint2Curve, kScratch, &CADSRModule::setSustainCurve, false},
    {PadParam::kScratchPoint3Time, kScratch, &CADSRModule::setSustainTime, false},
    {PadParam::kScratchPoint3Level, kScratch, &CADSRModule::setSustainLevel, true},
    {PadParam::kScratchPoint3Curve, kScratch, &CADSRModule::setReleaseCurve, false},
    {PadParam::kScratchReleaseTime, kScratch, &CADSRModule::setReleaseTime, false},
    {PadParam::kScratchReleaseLevel, kScratch, &CADSRModule::setReleaseLevel, true},
};
// clang-format on

// The row of kEnvelopeParameters for each id (-1 for none): a change reaches its setter without
// a search of the table, which the cut-off modulation would pay on every block.
constexpr int kEnvelopeLookupSize = kPadParameterCount;
// Inverts the table at compile time. Row numbers are kept in int8_t, so the table can't grow past
// 128 rows, and an id outside the pad parameters would index past the array and stop the build.
constexpr std::array<int8_t, kEnvelopeLookupSize> makeEnvelopeLookup() {
    std::array<int8_t, kEnvelopeLookupSize> rows{};
    // The array starts zeroed, and 0 is a valid row: without this fill, every id missing from the
    // table would act as the amplitude attack time.
    for (auto& r : rows)
        r = -1;
    // Should an id appear twice, the later row wins and the earlier one is never reached.
    for (size_t i = 0; i < std::size(kEnvelopeParameters); ++i)
        rows[kEnvelopeParameters[i].id] = static_cast<int8_t>(i);
    return rows;
}
constexpr auto kEnvelopeLookup = makeEnvelopeLookup();

// Per-envelope ids of the amplitude, filter and pitch envelopes.
constexpr int kTimeScaleIds[3] = {PadParam::kVCOTimeScale, PadParam::kVCFTimeScale, PadParam::kPitchTimeScale};
// Like the tables around it, read with the loop index of applyEnvelopeParameter: amplitude,
// filter, pitch.
constexpr int kTempoSyncIds[3] = {PadParam::kAmpEnvSync, PadParam::kFilterEnvSync, PadParam::kPitchEnvSync};
constexpr int kModeIds[3] = {PadParam::kVCOUseHold, PadParam::kVCFUseHold, PadParam::kPitchUseHold};
constexpr int kEnabledIds[3] = {PadParam::kAmpEnvEnabled, PadParam::kFilterEnvEnabled, PadParam::kPitchEnvEnabled};

// The pan keytrack amount by table index.
constexpr float kPanKeytrack[9] = {-1.0f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// The layer rows the voice takes (the loop link position is the pad's); layer B's follow at the
// table's layer distances.
constexpr int kLayerAFirst = PadParam::kSampleARootNote, kLayerALast = PadParam::kSampleASampleDelay;
// applyParameter tests these ids as one range running from layer A's first row to layer B's last,
// so the rows have to stay contiguous.
constexpr int kScratchAFirst = PadParam::kSampleAScrtchStrt, kScratchALast = PadParam::kSampleAScrtchMax;

using ValueForm::menuIndex;
using ValueForm::switchOn;

} // namespace

// Hands the envelope its stored scale together with a tempo ratio, which is 1 with sync off. The
// ratio is worked out at the time of the call, so a new tempo reaches a synced envelope only
// through another call. Doubling the tempo halves the ratio. The division relies on m_tempo
// staying positive, which setTempo's rule keeps. Takes indices 0 to 2 only.
void CSampleVoice::setEnvelopeTimeScale(int e) {
    CADSRModule* envs[3] = {&m_ampEnv, &m_filterEnv, &m_pitchEnv};
    envs[e]->setTimeScale(m_timeScale[e], m_tempoSync[e] ? ValueForm::kTempoSyncReference / m_tempo : 1.0f);
}

// Returns true when the id belongs to an envelope, even if its value is then ignored; false lets
// applyParameter try the other groups.
bool CSampleVoice::applyEnvelopeParameter(int id, float x) {
    CADSRModule* envs[4] = {&m_ampEnv, &m_filterEnv, &m_pitchEnv, &m_scratchEnv};
    // The range test has to come before the lookup, because the ids of the two cursor modes lie
    // past the pad parameters and so past this array.
    const int row = id >= 0 && id < kEnvelopeLookupSize ? kEnvelopeLookup[id] : -1;
    if (row >= 0) {
        // Calls through the member pointer of the row. A bipolar level is moved to 0..1 first: -1
        // becomes 0, 0 becomes 0.5 and 1 stays 1.
        const EnvelopeParameter& p = kEnvelopeParameters[row];
        (envs[p.envelope]->*p.setter)(p.bipolarLevel ? (1.0f + x) * 0.5f : x);
        return true;
    }
    // Scale, sync, mode and enable exist for the first three envelopes; the scratch envelope is
    // reached through table rows alone.
    for (int e = 0; e < 3; ++e) {
        if (id == kTimeScaleIds[e]) {
            m_timeScale[e] = x;
            setEnvelopeTimeScale(e);
            return true;
        }
        // The ratio depends on the sync flag, so the scale is sent again although its own value
        // hasn't changed.
        if (id == kTempoSyncIds[e]) {
            m_tempoSync[e] = switchOn(x);
            setEnvelopeTimeScale(e);
            return true;
        }
        if (id == kModeIds[e]) {
            // Mode 0 is no hold with a response to note-off, 1 is hold with a response, 2 is no
            // hold and no response. Another index leaves the envelope as it was, yet the id still
            // counts as taken.
            const int m = ValueForm::index(kEnvelopeModeReading, x);
            if (m >= 0 && m <= 2) {
                envs[e]->setHold(m == 1);
                envs[e]->noteOffResponse = m != 2;
            }
            return true;
        }
        if (id == kEnabledIds[e]) {
            m_envEnabled[e] = switchOn(x);
            return true;
        }
    }
    return false;
}

// Turns the stored start and end fractions into frames of the current sample and passes them to
// the cursor. Fractions are truncated: an offset of 0.25 in 1001 frames starts at frame 250. With
// no frames, both become 0.
void CSampleVoice::applyLayerRegion(Layer& layer) {
    const int frames = layer.frames;
    layer.offsetFrames = static_cast<int>(layer.offset * frames);
    layer.endFrame = static_cast<int>(frames * layer.end);
    CPlayCursor& cursor = m_cursors[layer.index];
    cursor.setRegionEnd(layer.endFrame);
    cursor.setStartOffset(0, layer.offsetFrames);
    // Slot 0 always gets the offset; the slots above it get it only while chord mode is on. The
    // null test comes first, as the voice may have no pad data.
    if (m_pad && m_pad->chordModeOn)
        for (int slot = 1; slot < CPlayCursor::kSlots; ++slot)
            cursor.setStartOffset(slot, layer.offsetFrames);
}

// Limits the microfade, given in milliseconds, to the length of the loop. At 44100 Hz, 5 ms is 220
// frames, but a loop of 100 frames cuts it to 100. It reads the loop targets, so it must run after
// they are stored.
void CSampleVoice::updateMicrofade(Layer& layer) {
    const double oneMs = m_sampleRate * 0.001;
    // The span can come out negative while a load has the order rule suspended; it then counts as
    // 0, which gives no microfade.
    const int span = std::max(0, static_cast<int>(layer.loopEndTarget - layer.loopStartTarget));
    layer.microfadeLength = std::min(span, static_cast<int>(oneMs * layer.microfade));
    m_cursors[layer.index].setMicrofadeLength(layer.microfadeLength);
}

// x places the loop start, while y, the set value, is kept beside it so that applyLoopEnd can
// measure against both. The result goes to loopStartTarget and reaches the cursor here only if the
// loop isn't sounding.
void CSampleVoice::applyLoopStart(Layer& layer, float x, float y) {
    const double oneMs = m_sampleRate * 0.001;
    const int frames = layer.frames;
    layer.loopStart = std::min(1.0f, x);
    double s = static_cast<double>(layer.loopStart) * frames;
    layer.setLoopStart = y;
    layer.setLoopStartFrames = static_cast<double>(y) * frames;
    // During a load the two loop points arrive one after the other, and a new start held against
    // the old end could be moved off its stored value.
    if (!m_loading) {
        // The loop start stays a millisecond before the loop end.
        const double m = std::max(layer.loopEndTarget, layer.setLoopEndFrames);
        // m is the larger of the two end positions, so the start is held back by the one that
        // leaves more room. With ends at 10000 and 12000 frames and 44100 Hz, the start can go up
        // to 11955.9.
        if (s > m - oneMs)
            s = m - oneMs;
    }
    // An end within the first millisecond would push the start below 0. The start then stays at 0
    // and the gap is shorter than a millisecond.
    layer.loopStartTarget = std::max(0.0, s);
    updateMicrofade(layer);
    // With the loop on in an active voice, only the target moves; the current value and the cursor
    // are left alone, so the loop point doesn't jump under the playing sound. Otherwise both are
    // set at once.
    if (!layer.loopOn || !isActive()) {
        layer.loopStartCurrent = layer.loopStartTarget;
        m_cursors[layer.index].setLoopStart(static_cast<int>(layer.loopStartCurrent));
    }
}

// The counterpart of applyLoopStart: x places the end, y is kept for the start's limit. Unlike the
// start, the fraction isn't capped at 1 here.
void CSampleVoice::applyLoopEnd(Layer& layer, float x, float y) {
    const double oneMs = m_sampleRate * 0.001;
    const int frames = layer.frames;
    layer.loopEnd = x;
    double e = static_cast<double>(x) * frames;
    layer.setLoopEnd = y;
    layer.setLoopEndFrames = static_cast<double>(y) * frames;
    // Skipped during a load for the same reason as in applyLoopStart: the start compared with may
    // still be the old one.
    if (!m_loading) {
        const double m = std::min(layer.setLoopStartFrames, layer.loopStartTarget);
        // m is the smaller of the two start positions, again the limit that leaves more room. With
        // starts at 5000 and 6000 frames and 44100 Hz, the end can't go below 5044.1.
        if (e < m + oneMs)
            e = m + oneMs;
    }
    layer.loopEndTarget = std::max(0.0, e);
    updateMicrofade(layer);
    // The same rule as for the start: a sounding loop gets a new target only, any other state
    // takes the value directly.
    if (!layer.loopOn || !isActive()) {
        layer.loopEndCurrent = layer.loopEndTarget;
        m_cursors[layer.index].setLoopEnd(static_cast<int>(layer.loopEndCurrent));
    }
}

// Works out the scratch start and how far the movement may reach below and above it, over the
// sample plus its pre-delay. With 1000 frames, a pre-delay of 100 and a start of 0.5, the start is
// 550; limits of 1 then allow 550 frames each way. preDelayFrames must be current before the call.
void CSampleVoice::updateScratchFrames(Layer& layer) {
    const float frames = static_cast<float>(layer.frames);
    layer.scratchStartFrames = layer.scratchStart * (frames + layer.preDelayFrames);
    layer.scratchMinimumFrames = static_cast<int>(layer.scratchMinimum * layer.scratchStartFrames);
    layer.scratchMaximumFrames =
        static_cast<int>((frames - layer.scratchStartFrames + layer.preDelayFrames) * layer.scratchMaximum);
}

// Derives the frame values again from the stored fractions, as is needed once layer.frames has
// changed. The fractions are passed back as they are, so repeated calls don't alter them.
void CSampleVoice::reapplyLayerParameters(Layer& layer) {
    applyLayerRegion(layer);
    applyLoopStart(layer, layer.loopStart, layer.setLoopStart);
    applyLoopEnd(layer, layer.loopEnd, layer.setLoopEnd);
    updateScratchFrames(layer);
}

// Acts on a change of state only, so repeating the current value neither stops the scratch
// envelope nor jumps the position.
void CSampleVoice::setScratchMode(bool on) {
    if (on && !m_scratchOn) {
        m_scratchEnv.stop();
        m_scratchOn = true;
        jumpToScratchTarget();
        return;
    }
    // Leaving scratch mode computes the pitch of both layers again; entering it doesn't.
    if (!on && m_scratchOn) {
        m_scratchOn = false;
        computePitch(m_layers[1]);
        computePitch(m_layers[0]);
    }
}

// Serves both layers with one switch: a layer B id is shifted down to its layer A counterpart, and
// index remembers which layer and cursor to use. y matters to the loop points alone.
bool CSampleVoice::applyLayerParameter(int id, float x, float y) {
    int local = id;
    int index = 0;
    if (id >= kLayerAFirst + kPadLayerBRowOffset && id <= kLayerALast + kPadLayerBRowOffset) {
        local = id - kPadLayerBRowOffset;
        index = 1;
    } else if (id < kLayerAFirst || id > kLayerALast) {
        return false;
    }
    Layer& layer = m_layers[index];
    CPlayCursor& cursor = m_cursors[index];
    switch (local) {
    // These four share one case because each enters the layer's pitch. The root note stores
    // nothing here and only triggers the new computation.
    case PadParam::kSampleARootNote: // the pad data holds the root note
    case PadParam::kSampleAFineTune:
    case PadParam::kSampleATranspose:
    case PadParam::kSampleAPitch:
        if (local == PadParam::kSampleAFineTune)
            layer.fineTune = x;
        else if (local == PadParam::kSampleATranspose)
            layer.transpose = x;
        else if (local == PadParam::kSampleAPitch)
            layer.pitchModifier = x;
        computePitch(layer);
        break;
    case PadParam::kSampleAPan:
        layer.panTarget = ValueForm::pan(x);
        break;
    case PadParam::kSampleAOffset:
        layer.offset = std::max(0.0f, x);
        applyLayerRegion(layer);
        break;
    case PadParam::kSampleASEnd:
        layer.end = std::max(0.0f, x);
        applyLayerRegion(layer);
        break;
    case PadParam::kSampleALoFi:
        // Rate and depth both fall as x rises: 0 gives a rate and depth of 1, 0.5 gives 0.65 and
        // 0.5, and 1 gives 0.3 and 0.
        layer.lofi = x;
        m_rateReducers[index].setRate(0.7f * (1.0f - x) + 0.3f);
        m_rateReducers[index].setDepth(1.0f - x);
        break;
    case PadParam::kSampleALPF:
        // Squaring gives finer steps at the low end: 0.5 becomes 0.25, while 0 and 1 stay put. The
        // high-pass below does the same.
        layer.lowPassCoefficient = x * x;
        break;
    case PadParam::kSampleAHPF:
        layer.highPassCoefficient = x * x;
        break;
    case PadParam::kSampleASpike:
        layer.spike = 2.0f * x;
        break;
    case PadParam::kSampleAGain:
        // Decibels to a linear factor: 0 gives 1, 20 gives 10, -20 gives 0.1. The gain target is a
        // product with the crossfade factor, so it has to be formed again after either one
        // changes.
        layer.dbGain = std::pow(10.0f, 0.05f * x);
        computeGainTarget(layer);
        break;
    case PadParam::kSampleALoopEnable:
        layer.loopOn = switchOn(x);
        cursor.setLoopEnabled(layer.loopOn);
        break;
    case PadParam::kSampleALoopMode:
        layer.loopMode = ValueForm::index(kLoopModeReading, x);
        cursor.setLoopMode(layer.loopMode);
        break;
    case PadParam::kSampleALoopStart:
        applyLoopStart(layer, x, y);
        break;
    case PadParam::kSampleALoopEnd:
        applyLoopEnd(layer, x, y);
        break;
    case PadParam::kSampleALoopMCFade:
        layer.microfadeOn = x > 0.0f;
        // Stored before the loop points are applied again, since both calls work out the microfade
        // length from it.
        layer.microfade = x;
        applyLoopStart(layer, layer.loopStart, layer.setLoopStart);
        applyLoopEnd(layer, layer.loopEnd, layer.setLoopEnd);
        updateMicrofade(layer);
        break;
    case PadParam::kSampleALoopXFade:
        cursor.setCrossfadeFraction(x);
        break;
    case PadParam::kSampleALoopXFadeCRV:
        cursor.setCrossfadeCurve(x);
        break;
    case PadParam::kSampleAReverse:
        layer.reverse = switchOn(x);
        cursor.setReverse(layer.reverse);
        break;
    case PadParam::kSampleARandomOffst:
        layer.randomAmount = x;
        break;
    case PadParam::kSampleASampleDelay:
        // Milliseconds to frames at the voice's rate: 10 ms at 44100 Hz is 441. The count is fixed
        // here, so a change of sample rate needs the parameter applied again.
        cursor.setStartDelay(static_cast<int>(x * m_sampleRate * 0.001f));
        break;
    default:
        return false; // the loop link: the pad's
    }
    return true;
}

// Offers the id to the envelopes, then the layer rows, then the scratch rows, then the switch. The
// first group to take it ends the search.
bool CSampleVoice::applyParameter(int id, float x, float y) {
    if (applyEnvelopeParameter(id, x) || applyLayerParameter(id, x, y))
        return true;
    // One range covers the scratch rows of both layers; anything past layer A's last row belongs
    // to layer B and is shifted back for the switch.
    if (id >= kScratchAFirst && id <= kScratchALast + kPadScratchLayerBRowOffset) {
        const int index = id > kScratchALast ? 1 : 0;
        Layer& layer = m_layers[index];
        switch (id - index * kPadScratchLayerBRowOffset) {
        case PadParam::kSampleAScrtchStrt:
            layer.scratchStart = x;
            break;
        case PadParam::kSampleAScrtchPDLY:
            layer.preDelay = x;
            // Counted at the sample's own rate, not the voice's: 10 ms of a 48000 Hz sample is 480
            // frames. Without a sample it is 0, while the milliseconds stay in preDelay.
            layer.preDelayFrames =
                layer.sample ? static_cast<float>(static_cast<int>(layer.sample->getSampleRate() * x * 0.001f)) : 0.0f;
            break;
        case PadParam::kSampleAScrtchMin:
            layer.scratchMinimum = x;
            break;
        case PadParam::kSampleAScrtchMax:
            layer.scratchMaximum = x;
            break;
        default:
            break;
        }
        // Runs after the switch because each of the four values feeds the scratch frames.
        updateScratchFrames(layer);
        return true;
    }
    switch (id) {
    case kAntiAliasModeId:
        m_antiAliasMode = ValueForm::truncatedIndex(x);
        for (auto& cursor : m_cursors)
            cursor.setAntiAliasMode(m_antiAliasMode);
        break;
    case kLoopEntryModeId:
        for (auto& cursor : m_cursors)
            cursor.setLoopEntryMode(ValueForm::truncatedIndex(x));
        break;
    case PadParam::kVCOPosition:
        m_ampPosition = switchOn(x) ? 1 : 0;
        break;
    case PadParam::kScratchEnvOnOff:
        m_scratchEnvOn = switchOn(x);
        break;
    case PadParam::kPitchSteps: {
        // Bends the control so that it rises steeply at first: 0 gives 0, 0.5 gives 0.9 and 1
        // gives about 0.97. The divisor stays at 1 or more for x from 0 up.
        const float v = 0.6f * x;
        m_pitchSteps = 21.0f * v / (20.0f * v + 1.0f);
        break;
    }
    case PadParam::kPitchRange:
    case PadParam::kPitchFlip:
        if (id == PadParam::kPitchRange)
            m_pitchRange = x;
        else
            m_pitchFlip = x;
        // Range and flip act as a product, so a change of either recomputes the depth. The depth
        // is a frequency ratio less 1: a target at twice the frequency of note 60 gives 1, one at
        // half gives -0.5, and a range of 0 gives 0.
        m_pitchDepth = static_cast<float>(
            PadVoiceData::noteFrequency(60.0 + m_pitchRange * m_pitchFlip) / PadVoiceData::noteFrequency(60.0) - 1.0);
        break;
    case PadParam::kMasterPan:
        m_panTarget = ValueForm::pan(x);
        break;
    case PadParam::kFilterFreq:
        m_cutoffTarget = x;
        break;
    case PadParam::kFilterReso:
        m_resonanceTarget = x;
        break;
    case PadParam::kFilterDrive:
        m_drive = x;
        break;
    case PadParam::kFilterDriveModel:
        m_driveModel = ValueForm::index(kDriveModelReading, x);
        break;
    case PadParam::kFilterEnv:
        m_filterEnvAmount = x / 100.0f;
        break;
    case PadParam::kFilterType:
        // The type indexes the filter's tables: keep it within them.
        m_filterType = std::clamp(ValueForm::index(kFilterTypeReading, x), 0, CSampleVoiceFilter::kTypeCount - 1);
        m_filter.setType(m_filterType);
        break;
    case PadParam::kSampleCrossFade:
        // Only one side is turned down at a time. At 0 both layers are at full level, at 0.5 layer
        // A drops to 0.5, and at -0.25 layer B drops to 0.75.
        m_layers[0].crossfadeFactor = x > 0.0f ? 1.0f - x : 1.0f;
        m_layers[1].crossfadeFactor = x < 0.0f ? 1.0f + x : 1.0f;
        computeGainTarget(m_layers[0]);
        computeGainTarget(m_layers[1]);
        break;
    case PadParam::kRetriggerSpeed:
        m_retriggerSpeed = x;
        updateRetriggerPeriod();
        break;
    case PadParam::kRetriggerVCO:
        m_retriggerEnv[0] = switchOn(x);
        break;
    case PadParam::kRetriggerVCF:
        m_retriggerEnv[1] = switchOn(x);
        break;
    case PadParam::kRetriggerPitch:
        m_retriggerEnv[2] = switchOn(x);
        break;
    case PadParam::kRetriggerKeyTrack:
        m_retriggerKeytrack = x;
        computePitch(m_layers[0]);
        break;
    case PadParam::kRetriggerFadeTime: {
        const int fade = static_cast<int>(x * m_sampleRate * 0.001f);
        // A fade that truncates to 0 frames is raised to 1, so a time of 0 never leaves a zero
        // length.
        m_retriggerFade = fade == 0 ? 1 : fade;
        break;
    }
    case PadParam::kScratchEnable:
        setScratchMode(switchOn(x));
        break;
    case PadParam::kScratchPos:
        m_scratchPosition = x;
        break;
    case PadParam::kSampleAVelocity:
        m_layers[0].velocitySensitivity = x;
        break;
    case PadParam::kSampleBVelocity:
        m_layers[1].velocitySensitivity = x;
        break;
    case PadParam::kVCFVelocity:
        m_filterVelocity = x;
        break;
    case PadParam::kVCFEnvVelocity:
        m_filterEnvVelocity = x;
        break;
    case PadParam::kVelocityCurve:
        m_velocityCurve = x;
        break;
    case PadParam::kKeyTrackSampleA:
    case PadParam::kKeyTrackSampleB:
        // The subtraction gives the layer index, which needs layer B's id to come directly after
        // layer A's.
        m_layers[id - PadParam::kKeyTrackSampleA].keytrack = x;
        computePitch(m_layers[id - PadParam::kKeyTrackSampleA]);
        break;
    case PadParam::kPBRangeUp:
    case PadParam::kPBRangeDown:
        (id == PadParam::kPBRangeUp ? m_bendRangeUp : m_bendRangeDown) = x;
        // Both layers share the bend ranges, so both pitches are computed again.
        computePitch(m_layers[1]);
        computePitch(m_layers[0]);
        break;
    case PadParam::kKillNote:
        m_stopNote = menuIndex(x);
        break;
    case PadParam::kPanorama:
        m_panorama = x;
        break;
    case PadParam::kPanKeytrack:
        // The clamp keeps the index within the nine table entries; index 4 is the middle one, with
        // no keytracking.
        m_panKeytrackAmount = kPanKeytrack[std::clamp(ValueForm::index(kPanKeytrackReading, x), 0, 8)];
        break;
    case PadParam::kPortamentoToME:
        m_glideTime = x;
        // This time is in seconds, unlike the millisecond values above: 0.5 at 44100 Hz is 22050
        // frames. The length is at least 1, even for a time of 0.
        m_glideLength = std::max(1, static_cast<int>(x * m_sampleRate));
        break;
    case PadParam::kPortamentoCRV:
        m_glideCurve = x;
        break;
    default:
        return false; // the ids that act on the pad
    }
    return true;
}
