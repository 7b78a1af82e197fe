// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch of the pad parameters: every id, changed as the user changes it, arrives
// where it acts; the effective value under the two modulation inputs; and the few routes with
// rules of their own (stage times, loop link, chord offsets, ids past the table).
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/pad_parameter_dispatch.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using namespace PadParam;

// The ids whose whole effect is in the voices, as the pad's routing lists them: first and last
// row of each run, both included.
constexpr std::pair<int, int> kForwardedRanges[] = {
    {kVCOAttackLevel, kVCOAttackCurve},
    {kVCODecayLevel, kVCODecayCurve},
    {kVCOSustainLevel, kVCOSustainCurve},
    {kVCOReleaseCurve, kAmpEnvEnabled},
    {kVCOPosition, kVCOPosition},
    {kVCFAttackLevel, kVCFAttackCurve},
    {kVCFDecayLevel, kVCFDecayCurve},
    {kVCFSustainLevel, kVCFSustainCurve},
    {kVCFReleaseLevel, kFilterEnvEnabled},
    {kVCFUseHold, kPitchStartCurve},
    {kPitchPointLevel, kPitchPointCurve},
    {kPitchPoint2Level, kPitchPoint2Curve},
    {kPitchReleaseLevel, kPitchEnvEnabled},
    {kMasterPan, kSampleCrossFade},
    {kSampleAFineTune, kSampleAPan},
    {kSampleALoFi, kSampleALoopMode},
    {kSampleALoopMCFade, kSampleALoopXFadeCRV},
    {kSampleAReverse, kSampleASampleDelay},
    {kSampleBFineTune, kSampleBPan},
    {kSampleBLoFi, kSampleBLoopMode},
    {kSampleBLoopMCFade, kSampleBLoopXFadeCRV},
    {kSampleBReverse, kSampleBSampleDelay},
    {kRetriggerSpeed, kRetriggerFadeTime},
    {kScratchPos, kSampleBScrtchMax},
    {kSampleAVelocity, kPanKeytrack},
    {kPortamentoCRV, kPortamentoCRV},
    {kGuiMod1, kScratchReleaseLevel},
};

// Both ends of a run count, so a run of one row, such as kVCOPosition, names the same id twice.
// The runs need no order, since the scan goes through them until one matches.
bool listedAsForwarded(int id) {
    for (const auto& [first, last] : kForwardedRanges)
        if (id >= first && id <= last)
            return true;
    return false;
}

// The rows the routing hands the voices although no voice takes them, each with why it still
// does. Every other row that reaches the voices has its case in the voice's parameter switch.
struct ForwardedWithoutVoiceCase {
    Row row;
    // Printed in the failure message when the entry no longer holds.
    const char* why;
};
// An entry here is a claim that gets tested: EveryRowThatReachesTheVoicesIsTakenByThem fails if a
// listed row stops reaching the voices or if the voice begins to take it.
constexpr ForwardedWithoutVoiceCase kForwardedWithoutVoiceCase[] = {
    {kMidiChannel, "the pad's channel is the pad's own setting (CSamplerPad::setMidiChannel)"},
    {kGuiMod1, "a modulation source only: the matrix reads the property itself"},
    {kGuiMod2, "a modulation source only: the matrix reads the property itself"},
    {kGuiMod3, "a modulation source only: the matrix reads the property itself"},
};

// Null means the row has no exemption. The text is a string literal from the table, so the caller
// has nothing to free.
const char* whyForwardedWithoutVoiceCase(int id) {
    for (const auto& [row, why] : kForwardedWithoutVoiceCase)
        if (row == id)
            return why;
    return nullptr;
}

using ValueForm::menuIndex;
using ValueForm::switchOn;

// What the modulation envelope does through all its stages, released three quarters in.
std::vector<float> modEnvelopeTrajectory(CADSRModule& e) {
    constexpr int kPoints = 80;
    // The 80 points cover one and a half times the envelope's total time at 44.1 samples per
    // millisecond. A total of 1000 ms gives 66150 / 80 = 826 samples a step. The lower bound of 1
    // keeps the envelope moving when the stages are very short.
    const int step = std::max(1, static_cast<int>(e.getTotalTimeMs() * 1.5f * 44.1f) / kPoints);
    std::vector<float> out;
    // Stopping first lets each run start from the same rest state, so two trajectories differ
    // because of the parameters and not because of where the last run ended.
    e.stop();
    e.trigger();
    for (int i = 0; i < kPoints; ++i) {
        // Point 60 lies at about 1.125 times the total time, which leaves 20 points to show the
        // release level and curve.
        if (i == kPoints * 3 / 4)
            e.release();
        out.push_back(e.advance(step));
    }
    e.stop();
    return out;
}

// Picks the ids whose effect is checked by comparing two trajectories. The stage times are left
// out because their probes read getTotalTimeMs instead.
bool isModEnvelopeShape(int id) {
    return id >= kModEnvAttackLevel && id <= kModEnvReleaseCurve && id != kModEnvDecayTime &&
           id != kModEnvSustainTime && id != kModEnvReleaseTime;
}

// Gives the tests a rig whose voices record what they are handed. Voice 0 stands for them: seen
// tells that an id arrived, values holds the effective value and setValues the value before
// modulation. A parameter set through the rig arrives after applyPendingParameters, while
// applyParameter hands one over directly.
class PadParameterDispatch : public ::testing::Test {
protected:
    PadParameterDispatch() : rig(true) {}
    CVoiceHandler& h() { return rig.handler(); }
    RecordingVoice& voice() { return *rig.voice(0); }
    // Modulation reaches the voices that sound; voice 0 is the first a note takes.
    void sound() { h().noteOn(60, 1.0f, 0); }
    // The seen flag matters because values keeps old entries: without clearing seen first, a value
    // left from an earlier step could pass for a new arrival. The comparison is exact, so it holds
    // for unmodulated values.
    bool forwarded(int id, float v) { return voice().seen[id] && voice().values[id] == v; }

    PadRig rig;
};

// Sets each row of the table once and checks where the value lands. The probes are built first,
// one predicate per id, then the loop sets, applies and checks the ids in order. Earlier ids keep
// their test values while later ones are checked, so a probe must not assume that the other
// parameters are at their defaults.
TEST_F(PadParameterDispatch, EveryIdReachesItsTarget) {
    CPatternArp* arp = rig.pad->getPatternArp();
    ASSERT_NE(arp, nullptr);
    CTranceGate* gate = &h().getTranceGate();
    PadVoiceData& data = h().getPadVoiceData();
    auto& feed = rig.feed;
    using Probe = std::function<bool(float v)>;
    std::map<int, Probe> probes;
    // Registers one probe for several ids. A second registration for the same id replaces the
    // first, so a row that lands in two places needs both checks in one predicate.
    auto add = [&](std::initializer_list<int> ids, const Probe& probe) {
        for (int id : ids)
            probes[id] = probe;
    };
    for (int id : {kVCOAttackTime, kVCODecayTime, kVCOSustainTime, kVCOReleaseTime, kVCFAttackTime, kVCFDecayTime,
                   kVCFSustainTime, kVCFReleaseTime, kPitchPointTime, kPitchPoint2Time, kPitchReleaseTime})
        add({id}, [this, id](float v) { return forwarded(id, v); });
    // The total adds up the stages, so a single stage can only be checked as a lower bound on it.
    add({kModEnvAttackTime, kModEnvDecayTime, kModEnvSustainTime, kModEnvReleaseTime},
        [this](float v) { return h().getModEnvelope()->getTotalTimeMs() >= v; });
    add({kAmpEnvSync}, [this](float v) { return h().getEnvelopeSync(0) == switchOn(v) && forwarded(kAmpEnvSync, v); });
    add({kFilterEnvSync},
        [this](float v) { return h().getEnvelopeSync(1) == switchOn(v) && forwarded(kFilterEnvSync, v); });
    add({kPitchEnvSync},
        [this](float v) { return h().getEnvelopeSync(2) == switchOn(v) && forwarded(kPitchEnvSync, v); });
    // The pitch flip goes out as mode 0 with the value itself as the factor, and the voices get it
    // too.
    add({kPitchFlip}, [&](float v) {
        return feed.shapingMode[IPadModulationFeed::kPitchEnvelopeSource] == 0 &&
               feed.shapingFactor[IPadModulationFeed::kPitchEnvelopeSource] == v && forwarded(kPitchFlip, v);
    });
    add({kMasterVolume}, [this](float v) { return h().getGainStage().getGainTarget() == v; });
    add({kSampleARootNote}, [&](float v) { return data.rootNoteA == menuIndex(v); });
    add({kSampleBRootNote}, [&](float v) { return data.rootNoteB == menuIndex(v); });
    add({kSampleAOffset},
        [this](float v) { return h().getLayerWindow(0).offset == v && forwarded(kSampleAOffset, v); });
    add({kSampleASEnd}, [this](float v) { return h().getLayerWindow(0).end == v && forwarded(kSampleASEnd, v); });
    add({kSampleBOffset},
        [this](float v) { return h().getLayerWindow(1).offset == v && forwarded(kSampleBOffset, v); });
    add({kSampleBSEnd}, [this](float v) { return h().getLayerWindow(1).end == v && forwarded(kSampleBSEnd, v); });
    // The loop points are compared as set values, not as the effective ones, which the loop link
    // can move away from them.
    for (int id : {kSampleALoopStart, kSampleALoopEnd, kSampleBLoopStart, kSampleBLoopEnd})
        add({id}, [this, id](float v) { return voice().seen[id] && voice().setValues[id] == v; });
    add({kSampleALoopLink}, [this](float v) { return h().getLayerWindow(0).link == switchOn(v); });
    add({kSampleBLoopLink}, [this](float v) { return h().getLayerWindow(1).link == switchOn(v); });
    add({kSampleALoopLinkPos}, [this](float v) { return h().getLayerWindow(0).linkPosition == v; });
    add({kSampleBLoopLinkPos}, [this](float v) { return h().getLayerWindow(1).linkPosition == v; });
    add({kScratchEnable}, [this](float v) { return h().isScratchOn() == switchOn(v) && forwarded(kScratchEnable, v); });
    add({kModEnvTimeScale}, [this](float v) { return h().getModEnvTimeScale() == v; });
    // Mode 1 takes a blend amount: a flip of 1 gives 0, 0 gives 0.5 and -1 gives 1.
    add({kModEnvFlip}, [&](float v) {
        return feed.shapingMode[IPadModulationFeed::kModEnvelopeSource] == 1 &&
               feed.shapingFactor[IPadModulationFeed::kModEnvelopeSource] == (1.0f - v) * 0.5f;
    });
    // Any value other than zero turns the loop on, which is a different test from the switchOn
    // used for the sync beside it.
    add({kModEnvLoop}, [this](float v) { return h().getModEnvLoop() == (v != 0.0f); });
    add({kModEnvSync}, [this](float v) { return h().getModEnvSync() == switchOn(v); });
    add({kModEnvRetrigger}, [this](float v) { return h().getModEnvRetriggerMode() == menuIndex(v); });
    for (int lfo = 0; lfo < 2; ++lfo) {
        // The seven rows of an LFO must stay consecutive, in the order shape, rate, sync,
        // retrigger mode, phase, offset, sync index, because the probes count up from the shape's
        // id.
        const int base = lfo == 0 ? kLFO1Shape : kLFO2Shape;
        add({base}, [&feed, lfo](float v) { return feed.lfoShape[lfo] == v; });
        add({base + 1}, [&feed, lfo](float v) { return feed.lfoRate[lfo] == v; });
        add({base + 2}, [&feed, lfo](float v) { return feed.lfoSync[lfo] == switchOn(v); });
        add({base + 3}, [this, lfo](float v) { return h().getLfo(lfo).retriggerMode == menuIndex(v); });
        add({base + 4}, [&feed, lfo](float v) { return feed.lfoPhase[lfo] == v; });
        add({base + 5}, [&feed, lfo](float v) { return feed.lfoOffset[lfo] == v; });
        // The sync index has two receivers, the handler's own LFO settings and the feed, and both
        // must agree.
        add({base + 6}, [this, &feed, lfo](float v) {
            return h().getLfo(lfo).syncIndex == menuIndex(v) && feed.lfoSyncIndex[lfo] == menuIndex(v);
        });
    }
    // Menu entry 0 stands for note 36, so entry 5 stops note 41. The voices still get the plain
    // menu value.
    add({kKillNote}, [this](float v) { return h().getStopNote() == menuIndex(v) + 36 && forwarded(kKillNote, v); });
    add({kPitchBend}, [this](float v) { return h().getPitchBendTarget() == v; });
    add({kModWheel}, [&](float v) { return feed.controller[1] == v; });
    add({kPortamentoToME},
        [this](float v) { return h().isGlideOff() == (v == 0.0f) && forwarded(kPortamentoToME, v); });
    // Adding a half before the cast rounds to the nearest mode, where a plain cast would cut 0.9
    // down to 0.
    add({kPortamentoMode}, [this](float v) { return h().getPortamentoMode() == static_cast<int>(v + 0.5f); });
    add({kArpState}, [this](float v) { return rig.pad->isArpOn() == (v != 0.0f); });
    add({kArpSpeed}, [arp](float v) { return arp->getSpeed() == menuIndex(v); });
    add({kArpGate}, [arp](float v) { return arp->getGate() == v; });
    // One shuffle parameter drives both the arpeggiator and the trance gate.
    add({kArpShuffle}, [arp, gate](float v) { return arp->getShuffle() == v && gate->getShuffle() == v; });
    add({kArpMode}, [arp](float v) { return arp->getMode() == menuIndex(v); });
    // The menu counts from 0 and the arpeggiator from one octave.
    add({kArpOctaves}, [arp](float v) { return arp->getOctaves() == menuIndex(v) + 1; });
    add({kArpLength}, [arp](float v) { return arp->getLength() == menuIndex(v); });
    add({kTGEnabled}, [gate](float v) { return gate->isEnabled() == switchOn(v); });
    add({kTGSpeed}, [gate](float v) { return gate->getSpeed() == menuIndex(v); });
    add({kTGMode}, [gate](float v) { return gate->getMode() == (switchOn(v) ? 1 : 0); });
    add({kTGLength}, [gate](float v) { return gate->getLength() == menuIndex(v); });
    add({kTGMix}, [gate](float v) { return gate->getMix() == v; });
    add({kTGContour}, [gate](float v) { return gate->getContour() == v; });
    add({kTGWidth}, [gate](float v) { return gate->getStereoWidth() == v; });
    add({kTGGate}, [gate](float v) { return gate->getGate() == v; });
    add({kTGDecay}, [gate](float v) { return gate->getDecay() == v; });
    add({kTGDelay}, [gate](float v) { return gate->getDelay() == menuIndex(v); });
    add({kTGFadeIn}, [gate](float v) { return gate->getFade() == menuIndex(v); });
    add({kChorderEnabledAll}, [&](float v) { return data.chordModeOn == switchOn(v); });
    add({kChorderGlobalVolume}, [&](float v) { return data.chordMainVolume == v; });
    // The chorder's rows are grouped by setting, with the four voices consecutive in each group,
    // so adding i selects the voice.
    for (int i = 0; i < 4; ++i) {
        add({kChorderEnabled1 + i}, [&data, i](float v) { return data.chordVoices[i].on == switchOn(v); });
        add({kChorderOffset1 + i}, [&data, i](float v) {
            const float semitones = static_cast<float>(static_cast<int>(v * 1.02f));
            const float d = data.chordVoices[i].detune;
            // Detune bends the ratio in a straight line with a different slope on each side: +12
            // gives a factor of 2 and -12 a factor of 0.5, an octave both ways.
            const float detune = d >= 0.0f ? 1.0f + d / 12.0f : 1.0f + d / 24.0f;
            // The ratio depends on offset and detune together, so the probe reads the current
            // detune instead of assuming zero. The tolerance absorbs the rounding of the power.
            return data.chordVoices[i].offset == semitones &&
                   std::fabs(data.chordVoices[i].pitchRatio - std::pow(2.0f, semitones / 12.0f) * detune) < 1e-4f;
        });
        add({kChorderDetune1 + i}, [&data, i](float v) { return data.chordVoices[i].detune == v; });
        add({kChorderVolume1 + i}, [&data, i](float v) { return data.chordVoices[i].volume == v; });
        // Pan is stored from 0 to 1: -1 becomes 0, the centre becomes 0.5 and 1 stays 1.
        add({kChorderPanorama1 + i}, [&data, i](float v) { return data.chordVoices[i].pan == (v + 1.0f) * 0.5f; });
    }
    // The loop below refills this before each shape change, and the probes hold it by reference,
    // so it has to outlive them.
    std::vector<float> before;
    // A level or curve has no single value to read back here, so it counts as arrived when the
    // envelope's course differs from the one recorded before the change.
    for (int id : {kModEnvAttackLevel, kModEnvAttackCurve, kModEnvDecayLevel, kModEnvDecayCurve, kModEnvSustainLevel,
                   kModEnvSustainCurve, kModEnvReleaseLevel, kModEnvReleaseCurve})
        add({id}, [this, &before](float) { return modEnvelopeTrajectory(*h().getModEnvelope()) != before; });

    for (int id = 0; id < kPadParameterCount; ++id) {
        SCOPED_TRACE(id);
        Nubra::ParameterProperty& p = rig.params[id];
        // The modulation envelope's levels apart, so that every segment's curve shows.
        const std::map<int, float> levels{{kModEnvAttackLevel, 0.9f},
                                          {kModEnvDecayLevel, 0.3f},
                                          {kModEnvSustainLevel, 0.6f},
                                          {kModEnvReleaseLevel, 0.1f}};
        const float v = levels.count(id) ? levels.at(id) : testValue(p);
        // The baseline must be recorded before the new value is set and applied, or both courses
        // would be the same.
        if (isModEnvelopeShape(id))
            before = modEnvelopeTrajectory(*h().getModEnvelope());
        // Cleared for each id, so that the flag can come only from this change.
        voice().seen.fill(false);
        rig.set(id, v);
        // The probes compare exactly, so a value that the property rounds or clamps has to stop
        // the test here instead of failing later as a routing error.
        ASSERT_EQ(p.getValue(), v);
        h().applyPendingParameters();
        EXPECT_EQ(h().getLastRawValue(id), v);
        if (listedAsForwarded(id)) {
            EXPECT_TRUE(forwarded(id, v)) << "forwarded id " << id;
        }
        auto probe = probes.find(id);
        if (!listedAsForwarded(id)) {
            // A row neither listed nor probed stops the test, so a new parameter cannot join the
            // table without a check of its target.
            ASSERT_NE(probe, probes.end())
                << "\"" << padParameterTable[id].name << "\" (id " << id
                << ") has no target check: a row the routing forwards joins kForwardedRanges, one with a "
                   "handler gets a check of where its value lands";
        }
        // An id may be listed and have a probe as well, and then both checks run.
        if (probe != probes.end()) {
            EXPECT_TRUE(probe->second(v)) << "id " << id << " value " << v;
        }
    }
}

TEST_F(PadParameterDispatch, TheRoutingTableForwardsExactlyTheListedIds) {
    for (int id = 0; id < kPadParameterCount; ++id) {
        if (id == kKillNote)
            continue; // also kept by the handler for the drum stop note
        // Compared in both directions, so a row missing from the list fails just like one that is
        // listed wrongly.
        EXPECT_EQ(CPadParameterDispatch::isForwardedOnly(id), listedAsForwarded(id))
            << "\"" << padParameterTable[id].name << "\" (id " << id << ") "
            << (listedAsForwarded(id) ? "is in kForwardedRanges but has a handler of its own"
                                      : "is forwarded by the routing but not in kForwardedRanges");
    }
}

TEST_F(PadParameterDispatch, EveryRowThatReachesTheVoicesIsTakenByThem) {
    // A voice of its own, asked only whether it takes each id.
    PadVoiceData probeData;
    RecordingVoice probe(&probeData);
    for (int id = 0; id < kPadParameterCount; ++id) {
        const PadParameterRow& row = padParameterTable[id];
        const float v = testValue(rig.params[id]);
        voice().seen.fill(false);
        rig.set(id, v);
        h().applyPendingParameters();
        const bool reaches = voice().seen[id];
        // Asked of the separate voice, so the question leaves the rig's recording voices alone.
        const bool taken = probe.takes(id, v);
        if (const char* why = whyForwardedWithoutVoiceCase(id)) {
            // An exempt row has to reach the voices and be refused by them. If either half
            // changes, the exemption is out of date.
            EXPECT_TRUE(reaches && !taken)
                << "\"" << row.name << "\" (" << row.idFormat << ") is named as forwarded without a voice case (" << why
                << "), but it " << (reaches ? "is taken by the voice" : "does not reach the voices")
                << ": take it off that list";
        } else if (reaches) {
            // Rows that do not reach the voices need no case there, so they pass without a check.
            EXPECT_TRUE(taken) << "\"" << row.name << "\" (" << row.idFormat
                               << ") reaches the voices, but no case of the voice's parameter switch takes it "
                                  "(sample_voice_parameters.cpp): give it one, or a handler of its own, or name "
                                  "it in kForwardedWithoutVoiceCase with the reason";
        }
    }
}

TEST_F(PadParameterDispatch, ModulationInputsShapeTheEffectiveValue) {
    struct Case {
        int id;
        float m0, m1;
        float normalizedExpected; // of the id's range; -1: equal to the plain value
    };
    // Filter Cutoff (0..1, no skew) set to 0.4 for every case.
    const Case cases[] = {
        {kFilterFreq, 0.0f, 0.0f, -1.0f}, {kFilterFreq, 1.0f, 0.0f, 1.0f},  {kFilterFreq, -1.0f, 0.0f, 0.0f},
        {kFilterFreq, 0.5f, 0.0f, 0.7f},  {kFilterFreq, -0.5f, 0.0f, 0.2f}, {kFilterFreq, 0.0f, 1.0f, 0.9f},
        {kFilterFreq, 0.0f, -1.0f, 0.0f}, {kFilterFreq, 1.0f, -1.0f, 1.0f},
    };
    rig.set(kFilterFreq, 0.4f);
    h().applyPendingParameters();
    // Modulation reaches sounding voices, so a note has to start before the cases run.
    sound();
    for (const Case& c : cases) {
        // Both inputs are written for every case, so nothing remains from the one before.
        h().setModulation(c.id, 0, c.m0);
        h().setModulation(c.id, 1, c.m1);
        h().applyParameter(c.id, &rig.params[c.id], 3);
        const float expected = c.normalizedExpected < 0.0f ? 0.4f : c.normalizedExpected;
        EXPECT_NEAR(voice().values[c.id], expected, 1e-5f) << c.m0 << " " << c.m1;
    }
}

// Here the inputs are plain sums in normalized terms, 0.2 + 0.3 + 0.3 = 0.8. The rule of the
// cut-off test would give 0.35 after input 1 and 0.545 after input 0.
TEST_F(PadParameterDispatch, BothInputsAddInFullForTheRetriggerSpeed) {
    Nubra::ParameterProperty& p = rig.params[kRetriggerSpeed];
    p.setNormalizedValue(0.2);
    h().applyPendingParameters();
    sound();
    h().setModulation(kRetriggerSpeed, 0, 0.3f);
    h().setModulation(kRetriggerSpeed, 1, 0.3f);
    h().applyParameter(kRetriggerSpeed, &p, 1);
    // The sum is made before the skew is applied, so the expected plain value comes from
    // converting 0.8 and not from adding plain amounts.
    const float expected = Nubra::normalizedToPlainSkewed(0.8f, p.getMin(), p.getMax(), p.getSkew());
    EXPECT_NEAR(voice().values[kRetriggerSpeed], expected, 1e-3f);
    // The value before modulation travels beside the effective one and stays what the user set.
    EXPECT_EQ(voice().setValues[kRetriggerSpeed], p.getValue());
}

// Going from normalized back to plain through a skew could shift a value slightly. With both
// inputs at zero the plain value has to come out as it went in, at the ends of the range too.
TEST_F(PadParameterDispatch, WithoutModulationEverySkewedValueArrivesUnchanged) {
    for (int id : {kVCOAttackTime, kMasterVolume, kRetriggerSpeed}) {
        Nubra::ParameterProperty& p = rig.params[id];
        for (double n : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            p.setNormalizedValue(n);
            h().applyPendingParameters();
            h().applyParameter(id, &p, 1);
            EXPECT_FLOAT_EQ(h().effectiveValue(id, p.getValue(), p.getValueNormalized()), p.getValue()) << id;
        }
    }
}

TEST_F(PadParameterDispatch, ChordOffsetsStretchByTwoPercent) {
    struct Case {
        float value;
        float semitones;
    };
    // The offset is multiplied by 1.02 and cut towards zero: 24.48 gives 24, -24.48 gives -24, and
    // 0.99 becomes 1.0098 and so a full semitone.
    for (const Case c : {Case{24.0f, 24.0f}, Case{-24.0f, -24.0f}, Case{0.99f, 1.0f}, Case{12.0f, 12.0f}}) {
        // Without detune the ratio is the pure power of two: 4 for 24 semitones and 0.25 for -24.
        rig.set(kChorderDetune1, 0.0f);
        rig.set(kChorderOffset1, c.value);
        h().applyPendingParameters();
        EXPECT_EQ(h().getPadVoiceData().chordVoices[0].offset, c.semitones) << c.value;
        EXPECT_NEAR(h().getPadVoiceData().chordVoices[0].pitchRatio, std::pow(2.0f, c.semitones / 12.0f), 1e-5f);
    }
}

TEST_F(PadParameterDispatch, IdsPastTheTableReachTheVoicesUnchanged) {
    Nubra::ParameterProperty extra;
    extra.setMin(0.0f);
    extra.setMax(10.0f);
    extra.setValue(7.5f);
    // Called directly with a property of its own, since the id has no row in the table and so no
    // entry among the rig's parameters.
    h().applyParameter(230, &extra, 0);
    EXPECT_TRUE(voice().seen[230]);
    EXPECT_EQ(voice().values[230], 7.5f);
    EXPECT_EQ(voice().setValues[230], 7.5f);
}

TEST_F(PadParameterDispatch, AUserStageTimeKeepsTheLaterPointsInPlace) {
    // Set from the first stage to the last, because a change to one stage takes time from those
    // after it. In the other order the attack and decay would alter values already set.
    rig.set(kVCOAttackTime, 0.0f);
    rig.set(kVCODecayTime, 300.0f);
    rig.set(kVCOSustainTime, 200.0f);
    rig.set(kVCOAttackTime, 100.0f);
    // The attack grew by 100 and the decay gave up 100, so the decay still ends at 300 ms and the
    // sustain stage at 500 ms.
    EXPECT_FLOAT_EQ(rig.params[kVCODecayTime].getValue(), 200.0f);
    EXPECT_FLOAT_EQ(rig.params[kVCOSustainTime].getValue(), 200.0f);
    // Past the next stage's minimum the rest moves on to the stage after it.
    rig.set(kVCOAttackTime, 400.0f);
    // The attack grows by 300 more. The decay gives its remaining 200 and the sustain stage the
    // last 100, so the end stays at 500 ms.
    EXPECT_FLOAT_EQ(rig.params[kVCODecayTime].getValue(), 0.0f);
    EXPECT_FLOAT_EQ(rig.params[kVCOSustainTime].getValue(), 100.0f);
    h().applyPendingParameters();
    EXPECT_EQ(voice().values[kVCODecayTime], 0.0f);
    EXPECT_EQ(voice().values[kVCOSustainTime], 100.0f);
    // A modulation change moves nothing else.
    sound();
    h().setModulation(kVCOAttackTime, 0, -1.0f);
    // Modulation takes the effective attack to 0, but the stored stages keep their times, since
    // making room for later points belongs to user changes alone.
    h().applyParameter(kVCOAttackTime, &rig.params[kVCOAttackTime], 1);
    EXPECT_EQ(voice().values[kVCOAttackTime], 0.0f);
    EXPECT_FLOAT_EQ(rig.params[kVCOSustainTime].getValue(), 100.0f);
}

TEST_F(PadParameterDispatch, TurningTheLoopLinkOffReappliesTheStoredLoopPoints) {
    rig.set(kSampleALoopStart, 0.2f);
    rig.set(kSampleALoopEnd, 0.6f);
    rig.set(kSampleALoopLink, 1.0f);
    // The link is applied before the position moves, so that the window is taken from the points
    // 0.2 and 0.6, which are 0.4 apart.
    h().applyPendingParameters();
    rig.set(kSampleALoopLinkPos, 0.7f);
    h().applyPendingParameters();
    EXPECT_NEAR(voice().values[kSampleALoopStart], 0.5f, 1e-5f); // the window, centred on 0.7
    EXPECT_NEAR(voice().values[kSampleALoopEnd], 0.9f, 1e-5f);
    // The linked move changed what the voices use but not the stored points, so switching off
    // brings 0.2 and 0.6 back.
    rig.set(kSampleALoopLink, 0.0f);
    h().applyPendingParameters();
    EXPECT_NEAR(voice().values[kSampleALoopStart], 0.2f, 1e-5f);
    EXPECT_NEAR(voice().values[kSampleALoopEnd], 0.6f, 1e-5f);
    // The position parameter returns to the centre of the restored loop, (0.2 + 0.6) / 2.
    EXPECT_NEAR(rig.params[kSampleALoopLinkPos].getValue(), 0.4f, 1e-5f);
}

TEST_F(PadParameterDispatch, PitchBendAndModWheelDoNotReenterTheirParameters) {
    h().setPitchBend(0.5f);
    EXPECT_FLOAT_EQ(rig.params[kPitchBend].getValue(), 0.5f);
    // Writing the bend also changed its parameter. Applying the pending changes afterwards must
    // leave the target where the direct call put it.
    h().applyPendingParameters();
    EXPECT_FLOAT_EQ(h().getPitchBendTarget(), 0.5f);
    h().setMidiController(1, 0.25f);
    EXPECT_FLOAT_EQ(rig.params[kModWheel].getValue(), 0.25f);
    h().applyPendingParameters();
    EXPECT_FLOAT_EQ(rig.feed.controller[1], 0.25f);
    // Controllers 7 and 10 are the MIDI volume and pan, and they set the handler's own factors.
    h().setMidiController(7, 0.5f);
    h().setMidiController(10, 1.0f);
    EXPECT_FLOAT_EQ(h().getVolumeFactor(), 0.5f);
    EXPECT_FLOAT_EQ(h().getPanValue(), 1.0f);
}

TEST_F(PadParameterDispatch, NestedLoadsHandTheLoadedValuesOverOnceAtTheOutermostEnd) {
    // The instrument's load around a pad's own: the voices take the values in one pass, at the
    // end of the outer one, not at the end of each.
    const float before = voice().values[kVCOAttackTime];
    h().beginStateLoad();
    h().beginStateLoad();
    rig.params[kVCOAttackTime].setValue(250.0f);
    // Ends only the inner load: the handler must go on loading and the voices must keep the old
    // attack time.
    h().endStateLoad();
    EXPECT_TRUE(h().isLoading());
    EXPECT_EQ(voice().values[kVCOAttackTime], before) << "the inner end applied the values";
    h().endStateLoad();
    EXPECT_FALSE(h().isLoading());
    EXPECT_EQ(voice().values[kVCOAttackTime], 250.0f);
}

} // namespace

namespace {

// Checks the limits with known neighbours: the sample window runs from 0.2 to 0.6 and the loop
// from 0.3 to 0.5.
TEST(PadMarkerConstraints, KeepAControllerMarkerOnItsSideOfItsPartner) {
    PadRig rig;
    rig.loadSample(44100, [](int) { return 0.1f; }); // 1 ms is 0.001 of this sample
    rig.set(PadParam::kSampleASEnd, 0.6f);
    rig.set(PadParam::kSampleAOffset, 0.2f);
    rig.set(PadParam::kSampleALoopEnd, 0.5f);
    rig.set(PadParam::kSampleALoopStart, 0.3f);
    struct Case {
        int id;
        float value, kept;
    };
    // A marker stops 0.001 short of its partner: a start of 0.8 is held at 0.6 - 0.001 = 0.599 and
    // an end of 0.1 at 0.2 + 0.001 = 0.201. The outer limits are 0 and 1, and an id that is no
    // marker passes unchanged.
    const Case cases[] = {
        {PadParam::kSampleAOffset, -0.2f, 0.0f},   {PadParam::kSampleAOffset, 0.4f, 0.4f},
        {PadParam::kSampleAOffset, 0.8f, 0.599f},  {PadParam::kSampleASEnd, 0.1f, 0.201f},
        {PadParam::kSampleASEnd, 1.5f, 1.0f},      {PadParam::kSampleALoopStart, 0.7f, 0.499f},
        {PadParam::kSampleALoopEnd, 0.3f, 0.301f}, {PadParam::kFilterFreq, 0.77f, 0.77f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(rig.handler().constrainMarkerValue(c.id, c.value), c.kept, 1e-5f) << c.id << " " << c.value;
    rig.handler().releaseLayerSample(0);
    // Without a sample the gap is the whole range: a start marker stays at the sample's start.
    EXPECT_EQ(rig.handler().constrainMarkerValue(PadParam::kSampleAOffset, 0.4f), 0.0f);
    // The end marker goes to the other extreme for the same reason, whatever value is asked for.
    EXPECT_EQ(rig.handler().constrainMarkerValue(PadParam::kSampleASEnd, 0.4f), 1.0f);
}

} // namespace
