// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_table.h"

#include "dsp/voice/sample_voice_filter.h"
#include "framework/nubra/parameter_math.h"

#include <cstdio>

namespace {

using namespace Nubra;

// One row per line, wider than the usual width so the columns read down:
// ID format, name, short-name format, minimum, maximum, initial, default, host, skew, unit, row, text hook.
// clang-format off
constexpr std::array<PadParameterRow, kPadParameterCount> kRows = {{
    {"kPad%iVCOAttackTime", "VCA Attack Time", "kPad%iVCAAttackTime", 0.0f, 3000.0f, 0.0f, 0.0f, true, 10.0f, kUnitMilliseconds, PadParam::kVCOAttackTime, PadTextHook::kBuiltIn},
    {"kPad%iVCOAttackLevel", "VCA Attack Level", "kPad%iVCAAttackLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCOAttackLevel, PadTextHook::kBuiltIn},
    {"kPad%iVCOAttackCurve", "VCA Attack Curve", "kPad%iVCAAttackCurve", -2.0f, 2.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCOAttackCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCODecayTime", "VCA Decay Time", "kPad%iVCADecayTime", 0.0f, 4000.0f, 88.0f, 200.0f, true, 0.0f, kUnitMilliseconds, PadParam::kVCODecayTime, PadTextHook::kBuiltIn},
    {"kPad%iVCODecayLevel", "VCA Decay Level", "kPad%iVCADecayLevel", 0.0f, 1.0f, 0.9f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCODecayLevel, PadTextHook::kBuiltIn},
    {"kPad%iVCODecayCurve", "VCA Decay Curve", "kPad%iVCADecayCurve", -2.0f, 2.0f, -3.1f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCODecayCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCOSustainTime", "VCA Sustain Time", "kPad%iVCASustainTime", 0.0f, 4000.0f, 517.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kVCOSustainTime, PadTextHook::kBuiltIn},
    {"kPad%iVCOSustainLevel", "VCA Sustain Level", "kPad%iVCASustainLevel", 0.0f, 1.0f, 0.9f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCOSustainLevel, PadTextHook::kBuiltIn},
    {"kPad%iVCOSustainCurve", "VCA Sustain Curve", "kPad%iVCASustainCurve", -2.0f, 2.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCOSustainCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCOReleaseTime", "VCA Release Time", "kPad%iVCAReleaseTime", 0.0f, 4000.0f, 75.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kVCOReleaseTime, PadTextHook::kBuiltIn},
    {"kPad%iVCOReleaseCurve", "VCA Release Curve", "kPad%iVCAReleaseCurve", -2.0f, 2.0f, -1.7f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCOReleaseCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCOTimeScale", "VCA Env Timescale", "kPad%iVCATimescale", -4.0f, 4.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCOTimeScale, PadTextHook::kBuiltIn},
    {"kPad%iVCOUseHold", "VCA Envlope Mode", "kPad%iVCAEnvMode", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kVCOUseHold, PadTextHook::kEnvelopeMode},
    {"kPad%iAmpEnvEnabled", "VCA Envelope Enabled", "kPad%iVCAEnvEnabled", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitOnOff, PadParam::kAmpEnvEnabled, PadTextHook::kBuiltIn},
    {"kPad%iAmpEnvSync", "VCA Envelope Tempo Sync", "kPad%iVCAEnvSync", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kAmpEnvSync, PadTextHook::kBuiltIn},
    {"kPad%iVCOPosition", "VCA Position", "kPad%iVCAPosition", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitOnOff, PadParam::kVCOPosition, PadTextHook::kBuiltIn},
    {"kPad%iVCFAttackTime", "VCF Attack Time", "kPad%iVCFAttackTime", 0.0f, 4000.0f, 0.0f, 0.0f, true, 0.0f, kUnitMilliseconds, PadParam::kVCFAttackTime, PadTextHook::kBuiltIn},
    {"kPad%iVCFAttackLevel", "VCF Attack Level", "kPad%iVCFAttackLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCFAttackLevel, PadTextHook::kBuiltIn},
    {"kPad%iVCFAttackCurve", "VCF Attack Curve", "kPad%iVCFAttackCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCFAttackCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCFDecayTime", "VCF Decay Time", "kPad%iVCFDecayTime", 0.0f, 4000.0f, 50.0f, 200.0f, true, 0.0f, kUnitMilliseconds, PadParam::kVCFDecayTime, PadTextHook::kBuiltIn},
    {"kPad%iVCFDecayLevel", "VCF Decay Level", "kPad%iVCFDecayLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCFDecayLevel, PadTextHook::kBuiltIn},
    {"kPad%iVCFDecayCurve", "VCF Decay Curve", "kPad%iVCFDecayCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCFDecayCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCFSustainTime", "VCF Sustain Time", "kPad%iVCFSustainTime", 0.0f, 4000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kVCFSustainTime, PadTextHook::kBuiltIn},
    {"kPad%iVCFSustainLevel", "VCF Sustain Level", "kPad%iVCFSustainLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCFSustainLevel, PadTextHook::kBuiltIn},
    {"kPad%iVCFSustainCurve", "VCF Sustain Curve", "kPad%iVCFSustainCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCFSustainCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCFReleaseTime", "VCF Release Time", "kPad%iVCFReleaseTime", 0.0f, 4000.0f, 10.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kVCFReleaseTime, PadTextHook::kBuiltIn},
    {"kPad%iVCFReleaseLevel", "VCF Release Level", "kPad%iVCFReleaseLevel", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCFReleaseLevel, PadTextHook::kBuiltIn},
    {"kPad%iVCFReleaseCurve", "VCF Release Curve", "kPad%iVCFReleaseCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVCFReleaseCurve, PadTextHook::kBuiltIn},
    {"kPad%iVCFTimeScale", "VCF Env TimeScale", "kPad%iVCFTimeScale", -4.0f, 4.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCFTimeScale, PadTextHook::kBuiltIn},
    {"kPad%iFilterEnvEnabled", "VCF Envelope Enabled", "kPad%iVCFEnvEnabled", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitOnOff, PadParam::kFilterEnvEnabled, PadTextHook::kBuiltIn},
    {"kPad%iFilterEnvSync", "VCF Envelope Tempo Sync", "kPad%iVCFEnvSync", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kFilterEnvSync, PadTextHook::kBuiltIn},
    {"kPad%iVCFUseHold", "VCF Envelope Mode", "kPad%iVCFEnvMode", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kVCFUseHold, PadTextHook::kEnvelopeMode},
    {"kPad%iPitchStartLevel", "Pitch Start Level", "kPad%iPitchStartLevel", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPitchStartLevel, PadTextHook::kBuiltIn},
    {"kPad%iPitchStartCurve", "Pitch Start Curve", "kPad%iPitchStartCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kPitchStartCurve, PadTextHook::kBuiltIn},
    {"kPad%iPitchPointTime", "Pitch Point Time", "kPad%iPitchPointTime", 10.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kPitchPointTime, PadTextHook::kBuiltIn},
    {"kPad%iPitchPointLevel", "Pitch Point Level", "kPad%iPitchPointLevel", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPitchPointLevel, PadTextHook::kBuiltIn},
    {"kPad%iPitchPointCurve", "Pitch Point Curve", "kPad%iPitchPointCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kPitchPointCurve, PadTextHook::kBuiltIn},
    {"kPad%iPitchPoint2Time", "Pitch Point2 Time", "Pad%iPitchPoint2Time", 10.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kPitchPoint2Time, PadTextHook::kBuiltIn},
    {"kPad%iPitchPoint2Level", "Pitch Point2 Level", "Pad%iPitchPoint2Level", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPitchPoint2Level, PadTextHook::kBuiltIn},
    {"kPad%iPitchPoint2Curve", "Pitch Point2 Curve", "Pad%iPitchPoint2Curve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kPitchPoint2Curve, PadTextHook::kBuiltIn},
    {"kPad%iPitchReleaseTime", "Pitch Release Time", "kPad%iPitchRelTime", 10.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kPitchReleaseTime, PadTextHook::kBuiltIn},
    {"kPad%iPitchReleaseLevel", "Pitch Release Level", "kPad%iPitchRelLevel", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPitchReleaseLevel, PadTextHook::kBuiltIn},
    {"kPad%iPitchTimeScale", "Pitch Env TimeScale", "kPad%iPitchTimeScale", -4.0f, 4.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPitchTimeScale, PadTextHook::kBuiltIn},
    {"kPad%iPitchUseHold", "Pitch Envelope Mode", "kPad%iPitchEnvMode", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kPitchUseHold, PadTextHook::kEnvelopeMode},
    {"kPad%iPitchSteps", "Pitch Steps", "kPad%iPitchSteps", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPitchSteps, PadTextHook::kBuiltIn},
    {"kPad%iPitchRange", "Pitch Range", "kPad%iPitchRange", 0.0f, 24.0f, 2.0f, 2.0f, true, 0.0f, kUnitInteger, PadParam::kPitchRange, PadTextHook::kBuiltIn},
    {"kPad%iPitchEnvEnabled", "Pitch Envelope Enabled", "kPad%iPitchEnvEnabled", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitOnOff, PadParam::kPitchEnvEnabled, PadTextHook::kBuiltIn},
    {"kPad%iPitchEnvSync", "Pitch Envelope Tempo Sync", "kPad%iPitchEnvSync", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kPitchEnvSync, PadTextHook::kBuiltIn},
    {"kPad%iPitchFlip", "Pitch Flip", "kPad%iPitchFlip", -1.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPitchFlip, PadTextHook::kBuiltIn},
    {"kPad%iMasterVolume", "Slot Volume", "kPad%iSlotVolume", 0.0f, 2.0f, 1.0f, 1.0f, true, 4.7f, kUnitDecibelGain, PadParam::kMasterVolume, PadTextHook::kBuiltIn},
    {"kPad%iMasterPan", "Slot Pan", "kPad%iSlotPan", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPan, PadParam::kMasterPan, PadTextHook::kBuiltIn},
    {"kPad%iFilterFreq", "Filter Cutoff", "kPad%iFilterFreq", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kFilterFreq, PadTextHook::kBuiltIn},
    {"kPad%iFilterReso", "Filter Resonance", "kPad%iFilterReso", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kFilterReso, PadTextHook::kBuiltIn},
    {"kPad%iFilterDrive", "Filter Drive", "kPad%iFilterDrive", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kFilterDrive, PadTextHook::kBuiltIn},
    {"kPad%iFilterDriveModel", "Filter Drive Model", "kPad%iFilterDrvMdl", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kFilterDriveModel, PadTextHook::kBuiltIn},
    {"kPad%iFilterEnv", "Filter Envelope", "kPad%iFilterEnv", -100.0f, 100.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercent, PadParam::kFilterEnv, PadTextHook::kFilterEnvelope},
    {"kPad%iFilterType", "Filter Type", "kPad%iFilterType", 0.0f, 11.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kFilterType, PadTextHook::kFilterType},
    {"kPad%iSampleCrossFade", "SampleCrossFade", "kPad%iSampleCrossFade", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleCrossFade, PadTextHook::kBuiltIn},
    {"kPad%iSampleARootNote", "Root Note A", "kPad%iSampleARootNote", 0.0f, 110.0f, 60.0f, 60.0f, true, 0.0f, kUnitNote, PadParam::kSampleARootNote, PadTextHook::kBuiltIn},
    {"kPad%iSampleAFineTune", "Fine Tune A", "kPad%iSampleAFineTune", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitSemitones, PadParam::kSampleAFineTune, PadTextHook::kBuiltIn},
    {"kPad%iSampleATranspose", "Transpose A", "kPad%iSampleATransp.", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kSampleATranspose, PadTextHook::kBuiltIn},
    {"kPad%iSampleAPitch", "Pitch Modifier A", "kPad%iSampleAPitch", -48.0f, 48.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kSampleAPitch, PadTextHook::kBuiltIn},
    {"kPad%iSampleAPan", "Pan A", "kPad%iSampleAPan", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPan, PadParam::kSampleAPan, PadTextHook::kBuiltIn},
    {"kPad%iSampleAOffset", "Offset A", "kPad%iSampleAOffset", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleAOffset, PadTextHook::kSamplePosition},
    {"kPad%iSampleAS.End", "Sample End A", "kPad%iSampleAS.End", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleASEnd, PadTextHook::kBuiltIn},
    {"kPad%iSampleALoFi", "LoFi A", "kPad%iSampleALoFi", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleALoFi, PadTextHook::kBuiltIn},
    {"kPad%iSampleALPF", "LPF A", "kPad%iSampleALPF", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleALPF, PadTextHook::kBuiltIn},
    {"kPad%iSampleAHPF", "HPF A", "kPad%iSampleAHPF", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleAHPF, PadTextHook::kBuiltIn},
    {"kPad%iSampleASpike", "Spike A", "kPad%iSampleASpike", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleASpike, PadTextHook::kBuiltIn},
    {"kPad%iSampleAGain", "Gain A", "kPad%iSampleAGain", -12.0f, 12.0f, 0.0f, 0.0f, true, 0.0f, kUnitDecibel, PadParam::kSampleAGain, PadTextHook::kBuiltIn},
    {"kPad%iSampleALoopEnable", "Loop A on/off", "kPad%iSampleALoop", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kSampleALoopEnable, PadTextHook::kBuiltIn},
    {"kPad%iSampleALoopMode", "Loop A Mode", "kPad%iSampleALMode", 0.0f, 3.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kSampleALoopMode, PadTextHook::kLoopMode},
    {"kPad%iSampleALoopStart", "Loop A Start", "kPad%iSampleALStrt", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPosition, PadParam::kSampleALoopStart, PadTextHook::kSamplePosition},
    {"kPad%iSampleALoopEnd", "Loop A End", "kPad%iSampleALEnd", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPosition, PadParam::kSampleALoopEnd, PadTextHook::kSamplePosition},
    {"kPad%iSampleALoopMCFade", "Loop A Microfade", "kPad%iSampleAFADE", 0.0f, 10.0f, 2.0f, 2.0f, false, 0.0f, kUnitMilliseconds, PadParam::kSampleALoopMCFade, PadTextHook::kBuiltIn},
    {"kPad%iSampleALoopXFade", "Loop A XFade Time", "kPad%iSampleAX-FADE", 0.1f, 1.0f, 0.5f, 0.5f, false, 0.0f, kUnitPercentOfRange, PadParam::kSampleALoopXFade, PadTextHook::kBuiltIn},
    {"kPad%iSampleALoopXFadeCRV", "Loop A XFade Curve", "kPad%iSampleAX-FCRV", 0.0f, 10.0f, 2.0f, 2.0f, false, 0.0f, kUnitBipolarPercent, PadParam::kSampleALoopXFadeCRV, PadTextHook::kBuiltIn},
    {"kPad%iSampleALoopLink", "Link A Looppoint", "kPad%iSampleALLink", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff, PadParam::kSampleALoopLink, PadTextHook::kBuiltIn},
    {"kPad%iSampleAReverse", "Reverse A", "kPad%iSampleARevrs.", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kSampleAReverse, PadTextHook::kBuiltIn},
    {"kPad%iSampleARandomOffst", "Rnd.Offst A", "kPad%iSampleARndOfst", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleARandomOffst, PadTextHook::kBuiltIn},
    {"kPad%iSampleASampleDelay", "Loop A Sample Delay", "kPad%iSampleADelay", 0.0f, 50.0f, 0.0f, 0.0f, true, 2.0f, kUnitMilliseconds, PadParam::kSampleASampleDelay, PadTextHook::kBuiltIn},
    {"kPad%iSampleALoopLinkPos", "Loop A Linked Postion", "kPad%iSampleALPos", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPosition, PadParam::kSampleALoopLinkPos, PadTextHook::kBuiltIn},
    {"kPad%iSampleBRootNote", "Root Note B", "kPad%iSampleBRootNote", 0.0f, 110.0f, 60.0f, 60.0f, true, 0.0f, kUnitNote, PadParam::kSampleBRootNote, PadTextHook::kBuiltIn},
    {"kPad%iSampleBFineTune", "Fine Tune B", "kPad%iSampleBFineTune", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitSemitones, PadParam::kSampleBFineTune, PadTextHook::kBuiltIn},
    {"kPad%iSampleBTranspose", "Transpose B", "kPad%iSampleBTransp.", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kSampleBTranspose, PadTextHook::kBuiltIn},
    {"kPad%iSampleBPitch", "Pitch Modifier B", "kPad%iSampleBPitch", -48.0f, 48.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kSampleBPitch, PadTextHook::kBuiltIn},
    {"kPad%iSampleBPan", "Pan B", "kPad%iSampleBPan", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPan, PadParam::kSampleBPan, PadTextHook::kBuiltIn},
    {"kPad%iSampleBOffset", "Offset B", "kPad%iSampleBOffset", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBOffset, PadTextHook::kSamplePosition},
    {"kPad%iSampleBS.End", "Sample End", "kPad%iSampleBS.End", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBSEnd, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLoFi", "LoFi B", "kPad%iSampleBLoFi", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBLoFi, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLPF", "LPF B", "kPad%iSampleBLPF", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBLPF, PadTextHook::kBuiltIn},
    {"kPad%iSampleBHPF", "HPF B", "kPad%iSampleBHPF", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBHPF, PadTextHook::kBuiltIn},
    {"kPad%iSampleBSpike", "Spike B", "kPad%iSampleBSpike", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBSpike, PadTextHook::kBuiltIn},
    {"kPad%iSampleBGain", "Gain B", "kPad%iSampleBGain", -12.0f, 12.0f, 0.0f, 0.0f, true, 0.0f, kUnitDecibel, PadParam::kSampleBGain, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLoopEnable", "Loop B on/off", "kPad%iSampleBLoop", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kSampleBLoopEnable, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLoopMode", "Loop B Mode", "kPad%iSampleBLMode", 0.0f, 3.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kSampleBLoopMode, PadTextHook::kLoopMode},
    {"kPad%iSampleBLoopStart", "Loop B Start", "kPad%iSampleBLStrt", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPosition, PadParam::kSampleBLoopStart, PadTextHook::kSamplePosition},
    {"kPad%iSampleBLoopEnd", "Loop B End", "kPad%iSampleBLEnd", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPosition, PadParam::kSampleBLoopEnd, PadTextHook::kSamplePosition},
    {"kPad%iSampleBLoopMCFade", "Loop B Microfade", "kPad%iSampleBFADE", 0.0f, 10.0f, 2.0f, 2.0f, false, 0.0f, kUnitMilliseconds, PadParam::kSampleBLoopMCFade, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLoopXFade", "Loop B XFade Time", "kPad%iSampleBX-FADE", 0.1f, 1.0f, 0.5f, 0.5f, false, 0.0f, kUnitPercentOfRange, PadParam::kSampleBLoopXFade, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLoopXFadeCRV", "Loop B XFade Curve", "kPad%iSampleBX-FCRV", 0.0f, 10.0f, 2.0f, 2.0f, false, 0.0f, kUnitBipolarPercent, PadParam::kSampleBLoopXFadeCRV, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLoopLink", "Link B Looppoint", "kPad%iSampleBLLink", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff, PadParam::kSampleBLoopLink, PadTextHook::kBuiltIn},
    {"kPad%iSampleBReverse", "Reverse B", "kPad%iSampleBRevrs.", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kSampleBReverse, PadTextHook::kBuiltIn},
    {"kPad%iSampleBRandomOffst", "Rnd.Offst B", "kPad%iSampleBRndOfst", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBRandomOffst, PadTextHook::kBuiltIn},
    {"kPad%iSampleBSampleDelay", "Loop B Sample Delay", "kPad%iSampleBDelay", 0.0f, 50.0f, 0.0f, 0.0f, true, 2.0f, kUnitMilliseconds, PadParam::kSampleBSampleDelay, PadTextHook::kBuiltIn},
    {"kPad%iSampleBLoopLinkPos", "Loop B Linked Postion", "kPad%iSampleBLPos", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPosition, PadParam::kSampleBLoopLinkPos, PadTextHook::kBuiltIn},
    {"kPad%iRetriggerSpeed", "Retrigger", "kPad%iRetrigger", 501.0f, 0.5f, 501.0f, 501.0f, true, -10.0f, kUnitMilliseconds, PadParam::kRetriggerSpeed, PadTextHook::kRetriggerTime},
    {"kPad%iRetriggerVCO", "Retrigger VCO Envelope", "kPad%iRetriggerVCO", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kRetriggerVCO, PadTextHook::kBuiltIn},
    {"kPad%iRetriggerVCF", "Retrigger Filter Envelope", "kPad%iRetriggerVCF", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kRetriggerVCF, PadTextHook::kBuiltIn},
    {"kPad%iRetriggerPitch", "Retrigger Pitch Envelope", "kPad%iRetriggerPTCH", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kRetriggerPitch, PadTextHook::kBuiltIn},
    {"kPad%iRetriggerKeyTrack", "Retrigger Keytrack", "kPad%iRetrggrkTrk", -1.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kRetriggerKeyTrack, PadTextHook::kBuiltIn},
    {"kPad%iRetriggerFadeTime", "Retrigger Fade Time", "kPad%iRetrggrFade", 0.0f, 10.0f, 0.0f, 0.0f, true, 0.0f, kUnitMilliseconds, PadParam::kRetriggerFadeTime, PadTextHook::kBuiltIn},
    {"kPad%iScratchEnable", "Scratch Enable", "Pad%iScratchEnable", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kScratchEnable, PadTextHook::kBuiltIn},
    {"kPad%iScratchPos", "Scratch Pos", "Pad%iScratchPos", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kScratchPos, PadTextHook::kBuiltIn},
    {"kPad%iSampleAScrtchStrt", "Scratch A Start", "Pad%iSmplAScrtchStrt", 0.0f, 1.0f, 0.2f, 0.5f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleAScrtchStrt, PadTextHook::kBuiltIn},
    {"kPad%iSampleAScrtchPDLY", "Scratch A Pre Delay", "Pad%iSmplAScrtchPDLY", 0.0f, 200.0f, 40.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kSampleAScrtchPDLY, PadTextHook::kBuiltIn},
    {"kPad%iSampleAScrtchMin", "Scratch A Min", "Pad%iSmplASctchMin", 0.0f, 1.0f, 0.5f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleAScrtchMin, PadTextHook::kBuiltIn},
    {"kPad%iSampleAScrtchMax", "Scratch A Max", "Pad%iSmplASctchMax", 0.0f, 1.0f, 0.5f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleAScrtchMax, PadTextHook::kBuiltIn},
    {"kPad%iSampleBScrtchStrt", "Scratch B Start", "Pad%iSmplBScrtchStrt", 0.0f, 1.0f, 0.2f, 0.5f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBScrtchStrt, PadTextHook::kBuiltIn},
    {"kPad%iSampleBScrtchPDLY", "Scratch B Pre Delay", "Pad%iSmplBScrtchPDLY", 0.0f, 200.0f, 40.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kSampleBScrtchPDLY, PadTextHook::kBuiltIn},
    {"kPad%iSampleBScrtchMin", "Scratch B Min", "Pad%iSmplBSctchMin", 0.0f, 1.0f, 0.5f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBScrtchMin, PadTextHook::kBuiltIn},
    {"kPad%iSampleBScrtchMax", "Scratch B Max", "Pad%iSmplBSctchMax", 0.0f, 1.0f, 0.5f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBScrtchMax, PadTextHook::kBuiltIn},
    {"kPad%iModEnvAttackTime", "ModEnv Attack Time", "kPad%iModAttackTime", 0.0f, 8000.0f, 0.0f, 0.0f, true, 0.0f, kUnitMilliseconds, PadParam::kModEnvAttackTime, PadTextHook::kBuiltIn},
    {"kPad%iModEnvAttackLevel", "ModEnv Attack Level", "kPad%iModAttackLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kModEnvAttackLevel, PadTextHook::kBuiltIn},
    {"kPad%iModEnvAttackCurve", "ModEnv Attack Curve", "kPad%iModAttackCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kModEnvAttackCurve, PadTextHook::kBuiltIn},
    {"kPad%iModEnvDecayTime", "ModEnv Decay Time", "kPad%iModDecayTime", 0.0f, 8000.0f, 50.0f, 200.0f, true, 0.0f, kUnitMilliseconds, PadParam::kModEnvDecayTime, PadTextHook::kBuiltIn},
    {"kPad%iModEnvDecayLevel", "ModEnv Decay Level", "kPad%iModDecayLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kModEnvDecayLevel, PadTextHook::kBuiltIn},
    {"kPad%iModEnvDecayCurve", "ModEnv Decay Curve", "kPad%iModDecayCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kModEnvDecayCurve, PadTextHook::kBuiltIn},
    {"kPad%iModEnvSustainTime", "ModEnv Sustain Time", "kPad%iModSustainTime", 0.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kModEnvSustainTime, PadTextHook::kBuiltIn},
    {"kPad%iModEnvSustainLevel", "ModEnv Sustain Level", "kPad%iModSustainLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kModEnvSustainLevel, PadTextHook::kBuiltIn},
    {"kPad%iModEnvSustainCurve", "ModEnv Sustain Curve", "kPad%iModSustainCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kModEnvSustainCurve, PadTextHook::kBuiltIn},
    {"kPad%iModEnvReleaseTime", "ModEnv Release Time", "kPad%iModReleaseTime", 0.0f, 8000.0f, 10.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kModEnvReleaseTime, PadTextHook::kBuiltIn},
    {"kPad%iModEnvReleaseLevel", "ModEnv Release Level", "kPad%iModReleaseLevel", 0.0f, 1.0f, 1.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kModEnvReleaseLevel, PadTextHook::kBuiltIn},
    {"kPad%iModEnvReleaseCurve", "ModEnv Release Curve", "kPad%iModReleaseCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kModEnvReleaseCurve, PadTextHook::kBuiltIn},
    {"kPad%iModEnvTimeScale", "ModEnv Timescale", "kPad%iModEnvTimescale", -4.0f, 4.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kModEnvTimeScale, PadTextHook::kBuiltIn},
    {"kPad%iModEnvFlip", "ModEnv Flip", "kPad%iModEnvFlip", -1.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kModEnvFlip, PadTextHook::kBuiltIn},
    {"kPad%iModEnvLoop", "ModEnv Loop", "kPad%iModEnvLoop", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kModEnvLoop, PadTextHook::kBuiltIn},
    {"kPad%iModEnvSync", "ModEnv Envelope Tempo Sync", "kPad%iModEnvSync", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kModEnvSync, PadTextHook::kBuiltIn},
    {"kPad%iModEnvRetrigger", "ModEnv Retrigger", "kPad%iModEnvRtrggr", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kModEnvRetrigger, PadTextHook::kModEnvRetrigger},
    {"kPad%iLFO1Shape", "LFO1 Shape", "Pad%iLFO1.Shape", 0.0f, 6.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kLFO1Shape, PadTextHook::kLFOShape},
    {"kPad%iLFO1Rate", "LFO1 Rate", "Pad%iLFO1.Rate", 0.001f, 100.0f, 0.15f, 0.15f, true, 30.0f, kUnitHertz, PadParam::kLFO1Rate, PadTextHook::kLFORate},
    {"kPad%iLFO1Sync", "LFO1 Sync", "Pad%iLFO1.Sync", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitOnOff, PadParam::kLFO1Sync, PadTextHook::kBuiltIn},
    {"kPad%iLFO1Retrigger", "LFO1 Retrigger", "Pad%iLFO1.Retrigger", 0.0f, 2.0f, 0.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kLFO1Retrigger, PadTextHook::kEmpty},
    {"kPad%iLFO1Phase", "LFO1 Phase", "Pad%iLFO1.Shift", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kLFO1Phase, PadTextHook::kBuiltIn},
    {"kPad%iLFO1DCOffset", "LFO1 Offset", "Pad%iLFO1.Offset", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kLFO1DCOffset, PadTextHook::kBuiltIn},
    {"kPad%iLFO1SyncRate", "LFO1 Rate sync.", "Pad%iLFO1.SyncRate", 1.0f, 25.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kLFO1SyncRate, PadTextHook::kLFOSyncRate},
    {"kPad%iLFO2Shape", "LFO2 Shape", "Pad%iLFO2.Shape", 0.0f, 6.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kLFO2Shape, PadTextHook::kLFOShape},
    {"kPad%iLFO2Rate", "LFO2 Rate", "Pad%iLFO2.Rate", 0.001f, 100.0f, 0.15f, 0.15f, true, 30.0f, kUnitHertz, PadParam::kLFO2Rate, PadTextHook::kLFORate},
    {"kPad%iLFO2Sync", "LFO2 Sync", "Pad%iLFO2.Sync", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitOnOff, PadParam::kLFO2Sync, PadTextHook::kBuiltIn},
    {"kPad%iLFO2Retrigger", "LFO2 Retrigger", "Pad%iLFO2.Retrigger", 0.0f, 2.0f, 0.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kLFO2Retrigger, PadTextHook::kEmpty},
    {"kPad%iLFO2Phase", "LFO2 Phase", "Pad%iLFO2.Shift", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kLFO2Phase, PadTextHook::kBuiltIn},
    {"kPad%iLFO2DCOffset", "LFO2 Offset", "Pad%iLFO2.Offset", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kLFO2DCOffset, PadTextHook::kBuiltIn},
    {"kPad%iLFO2SyncRate", "LFO2 Rate sync.", "Pad%iLFO2.SyncRate", 1.0f, 25.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kLFO2SyncRate, PadTextHook::kLFOSyncRate},
    {"kPad%iSampleAVelocity", "Sample A Velocity", "Pad%iSmplAVelo", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleAVelocity, PadTextHook::kBuiltIn},
    {"kPad%iSampleBVelocity", "Sample B Velocity", "Pad%iSmplBVelo.", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kSampleBVelocity, PadTextHook::kBuiltIn},
    {"kPad%iVCFVelocity", "VCF Velocity", "Pad%iVCFVelo.", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCFVelocity, PadTextHook::kBuiltIn},
    {"kPad%iVCFEnvVelocity", "VCF Env. Velocity", "Pad%iEnvVelo", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kVCFEnvVelocity, PadTextHook::kBuiltIn},
    {"kPad%iVelocity Curve", "Velocity Curve", "Pad%iVeloCurve", -10.0f, 10.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kVelocityCurve, PadTextHook::kVelocityCurve},
    {"kPad%iKeyTrackSampleA", "KeyTrack Sample A", "Pad%iKTrackSA", -1.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kKeyTrackSampleA, PadTextHook::kBuiltIn},
    {"kPad%iKeyTrackSampleB", "KeyTrack Sample B", "Pad%iKTrackSB", -1.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kKeyTrackSampleB, PadTextHook::kBuiltIn},
    {"kPad%iPBRangeUp", "PitchBend Rng. Up", "Pad%iPBRangeUp", 0.0f, 24.0f, 2.0f, 2.0f, true, 0.0f, kUnitInteger, PadParam::kPBRangeUp, PadTextHook::kBuiltIn},
    {"kPad%iPBRangeDown", "PitchBend Rng. Dwn", "Pad%iPBRangDwn", 0.0f, 24.0f, 2.0f, 2.0f, true, 0.0f, kUnitInteger, PadParam::kPBRangeDown, PadTextHook::kBuiltIn},
    {"kPad%iMidiChannel", "Midi Channel", "Pad%iMidiChannl", 1.0f, 16.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger, PadParam::kMidiChannel, PadTextHook::kBuiltIn},
    {"kPad%iKillNote", "Drum KitMode Stop Note", "Pad%iStopNote", 0.0f, 49.0f, 49.0f, 49.0f, true, 0.0f, kUnitNote, PadParam::kKillNote, PadTextHook::kStopNote},
    {"kPad%iPanorama", "Panorama", "Pad%iPanorama", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPanorama, PadTextHook::kPanorama},
    {"kPad%iPanKeytrack", "Pan Keytrack", "Pad%iPanKeytrack", 0.0f, 8.0f, 4.0f, 4.0f, true, 0.0f, kUnitInteger, PadParam::kPanKeytrack, PadTextHook::kPanKeytrack},
    {"kPad%iPitchBend", "PitchBend", "Pad%iPitchBend", -1.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitPercentOfRange, PadParam::kPitchBend, PadTextHook::kBuiltIn},
    {"kPad%iModWheel", "ModWheel", "Pad%iModWheel", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitPercentOfRange, PadParam::kModWheel, PadTextHook::kBuiltIn},
    {"kPad%iPortamentoToME", "Portamento Time", "Pad%iPortamento", 0.0f, 1.0f, 0.2f, 0.2f, true, 0.0f, kUnitPercentOfRange, PadParam::kPortamentoToME, PadTextHook::kBuiltIn},
    {"kPad%iPortamentoCRV", "Portamento Curve", "Pad%iPortamentoCrv", 0.0f, 10.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kPortamentoCRV, PadTextHook::kBuiltIn},
    {"kPad%iPortamentoMode", "Portamento Mode", "Pad%iPortamentoMode", 0.0f, 3.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kPortamentoMode, PadTextHook::kPortamentoMode},
    {"kPad%iArpState", "Arp. State", "Pad%iArpState", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff, PadParam::kArpState, PadTextHook::kBuiltIn},
    {"kPad%iArpSpeed", "Arp. Speed", "Pad%iArpSpeed", 0.0f, 26.0f, 4.0f, 4.0f, false, 0.0f, kUnitInteger, PadParam::kArpSpeed, PadTextHook::kArpSpeed},
    {"kPad%iArpGate", "Arp. Gate", "Pad%iArpGate", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kArpGate, PadTextHook::kBuiltIn},
    {"kPad%iArpShuffle", "Arp./TG Shuffle", "Pad%iArpShuffle", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kArpShuffle, PadTextHook::kBuiltIn},
    {"kPad%iArpMode", "Arp. Mode", "Pad%iArpMode", 0.0f, 6.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kArpMode, PadTextHook::kArpMode},
    {"kPad%iArpOctaves", "Arp. Octaves", "Pad%iArpOctaves", 0.0f, 3.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kArpOctaves, PadTextHook::kBuiltIn},
    {"kPad%iGuiMod1", "GUI Modifier 1", "kPad%iGuiMod1", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kGuiMod1, PadTextHook::kBuiltIn},
    {"kPad%iGuiMod2", "GUI Modifier 2", "kPad%iGuiMod2", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kGuiMod2, PadTextHook::kBuiltIn},
    {"kPad%iGuiMod3", "GUI Modifier 3", "kPad%iGuiMod3", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kGuiMod3, PadTextHook::kBuiltIn},
    {"kPad%iScratchEnvOnOff", "Scratch Env Enabled", "Pad%iScrtchEnvOnOff", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff, PadParam::kScratchEnvOnOff, PadTextHook::kBuiltIn},
    {"kPad%iScratchStartLevel", "Scratch Start Level", "kPad%iScrtchStrtLevel", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kScratchStartLevel, PadTextHook::kBuiltIn},
    {"kPad%iScratchStartCurve", "Scratch Start Curve", "kPad%iScrtchStrtCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kScratchStartCurve, PadTextHook::kBuiltIn},
    {"kPad%iScratchPointTime", "Scratch Point Time", "kPad%iScrtchPintTime", 10.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kScratchPointTime, PadTextHook::kBuiltIn},
    {"kPad%iScratchPointLevel", "Scratch Point Level", "kPad%iScrtchPintLevel", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kScratchPointLevel, PadTextHook::kBuiltIn},
    {"kPad%iScratchPointCurve", "Scratch Point Curve", "kPad%iScrtchPintCurve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kScratchPointCurve, PadTextHook::kBuiltIn},
    {"kPad%iScratchPoint2Time", "Scratch Point2 Time", "Pad%iScratchPnt2Time", 10.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kScratchPoint2Time, PadTextHook::kBuiltIn},
    {"kPad%iScratchPoint2Level", "Scratch Point2 Level", "Pad%iScrtchPnt2Level", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kScratchPoint2Level, PadTextHook::kBuiltIn},
    {"kPad%iScratchPoint2Curve", "Scratch Point2 Curve", "Pad%iScrtchPnt2Curve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kScratchPoint2Curve, PadTextHook::kBuiltIn},
    {"kPad%iScratchPoint3Time", "Scratch Point3 Time", "Pad%iScratchPnt3Time", 10.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kScratchPoint3Time, PadTextHook::kBuiltIn},
    {"kPad%iScratchPoint3Level", "Scratch Point3 Level", "Pad%iScrtchPnt3Level", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kScratchPoint3Level, PadTextHook::kBuiltIn},
    {"kPad%iScratchPoint3Curve", "Scratch Point3 Curve", "Pad%iScrtchPnt3Curve", -20.0f, 20.0f, 0.0f, 0.0f, true, 0.0f, kUnitBipolarPercent, PadParam::kScratchPoint3Curve, PadTextHook::kBuiltIn},
    {"kPad%iScratchReleaseTime", "Scratch Release Time", "kPad%iScratchRelTime", 10.0f, 8000.0f, 100.0f, 100.0f, true, 0.0f, kUnitMilliseconds, PadParam::kScratchReleaseTime, PadTextHook::kBuiltIn},
    {"kPad%iScratchReleaseLevel", "Scratch Release Level", "kPad%iScrtchRelLevel", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kScratchReleaseLevel, PadTextHook::kBuiltIn},
    {"kPad%iTGEnabled", "TG On/Off", "Pad%iTGEnbld", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kTGEnabled, PadTextHook::kBuiltIn},
    {"kPad%iTGSpeed", "TG Speed", "Pad%iTGSpeed", 0.0f, 23.0f, 2.0f, 2.0f, true, 0.0f, kUnitInteger, PadParam::kTGSpeed, PadTextHook::kTGSpeed},
    {"kPad%iTGMode", "TG Mode", "Pad%iTGMode", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kTGMode, PadTextHook::kTGMode},
    {"kPad%iTGLength", "TG Length", "Pad%iTGLength", 2.0f, 32.0f, 16.0f, 16.0f, true, 0.0f, kUnitInteger, PadParam::kTGLength, PadTextHook::kBuiltIn},
    {"kPad%iTGMix", "TG Mix", "Pad%iTGMix", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kTGMix, PadTextHook::kBuiltIn},
    {"kPad%iTGContour", "TG Contour", "Pad%iTGContour", 0.0f, 1.0f, 0.99f, 0.99f, true, 0.0f, kUnitPercentOfRange, PadParam::kTGContour, PadTextHook::kBuiltIn},
    {"kPad%iTGWidth", "TG Stereo Width", "Pad%iTGWidth", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kTGWidth, PadTextHook::kBuiltIn},
    {"kPad%iTGGate", "TG Gate", "Pad%iTGGate", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kTGGate, PadTextHook::kBuiltIn},
    {"kPad%iTGDecay", "TG Decay", "Pad%iTGDecay", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange, PadParam::kTGDecay, PadTextHook::kBuiltIn},
    {"kPad%iTGDelay", "TG Delay", "Pad%iTGDelay", 0.0f, 8.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kTGDelay, PadTextHook::kTGDelay},
    {"kPad%iTGFadeIn", "TG Fade In/Out", "Pad%iTGFadeIn", 0.0f, 16.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kTGFadeIn, PadTextHook::kTGFade},
    {"kPad%iArpLength", "Arp. Length", "Pad%iArpLength", 2.0f, 32.0f, 16.0f, 16.0f, true, 0.0f, kUnitInteger, PadParam::kArpLength, PadTextHook::kBuiltIn},
    {"kPad%iChorderEnabledAll", "Chorder On/Off", "Pad%iChrdEnbld", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kChorderEnabledAll, PadTextHook::kBuiltIn},
    {"kPad%iChorderGlobalVolume", "Chorder Main Volume", "Pad%iChorderMVol", 0.003981071f, 1.0f, 1.0f, 1.0f, true, 0.0625f, kUnitDecibelGain, PadParam::kChorderGlobalVolume, PadTextHook::kBuiltIn},
    {"kPad%iChorderEnabled1", "Chorder Voice 1 On/Off", "Pad%iChrdVce1Enabld", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kChorderEnabled1, PadTextHook::kBuiltIn},
    {"kPad%iChorderEnabled2", "Chorder Voice 2 On/Off", "Pad%iChrdVce2Enabld", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kChorderEnabled2, PadTextHook::kBuiltIn},
    {"kPad%iChorderEnabled3", "Chorder Voice 3 On/Off", "Pad%iChrdVce3Enabld", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kChorderEnabled3, PadTextHook::kBuiltIn},
    {"kPad%iChorderEnabled4", "Chorder Voice 4 On/Off", "Pad%iChrdVce4Enabld", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff, PadParam::kChorderEnabled4, PadTextHook::kBuiltIn},
    {"kPad%iChorderOffset1", "Chorder Offset 1", "Pad%iChorderOfst1", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kChorderOffset1, PadTextHook::kBuiltIn},
    {"kPad%iChorderOffset2", "Chorder Offset 2", "Pad%iChorderOfst2", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kChorderOffset2, PadTextHook::kBuiltIn},
    {"kPad%iChorderOffset3", "Chorder Offset 3", "Pad%iChorderOfst3", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kChorderOffset3, PadTextHook::kBuiltIn},
    {"kPad%iChorderOffset4", "Chorder Offset 4", "Pad%iChorderOfst4", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger, PadParam::kChorderOffset4, PadTextHook::kBuiltIn},
    {"kPad%iChorderDetune1", "Chorder Detune 1", "Pad%iChorderDetune1", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitSemitones, PadParam::kChorderDetune1, PadTextHook::kBuiltIn},
    {"kPad%iChorderDetune2", "Chorder Detune 2", "Pad%iChorderDetune2", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitSemitones, PadParam::kChorderDetune2, PadTextHook::kBuiltIn},
    {"kPad%iChorderDetune3", "Chorder Detune 3", "Pad%iChorderDetune3", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitSemitones, PadParam::kChorderDetune3, PadTextHook::kBuiltIn},
    {"kPad%iChorderDetune4", "Chorder Detune 4", "Pad%iChorderDetune4", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitSemitones, PadParam::kChorderDetune4, PadTextHook::kBuiltIn},
    {"kPad%iChorderVolume1", "Chorder Volume 1", "Pad%iChorderVolume1", 0.063095726f, 1.9952624f, 1.0f, 1.0f, true, 0.0625f, kUnitDecibelGain, PadParam::kChorderVolume1, PadTextHook::kBuiltIn},
    {"kPad%iChorderVolume2", "Chorder Volume 2", "Pad%iChorderVolume2", 0.063095726f, 1.9952624f, 1.0f, 1.0f, true, 0.0625f, kUnitDecibelGain, PadParam::kChorderVolume2, PadTextHook::kBuiltIn},
    {"kPad%iChorderVolume3", "Chorder Volume 3", "Pad%iChorderVolume3", 0.063095726f, 1.9952624f, 1.0f, 1.0f, true, 0.0625f, kUnitDecibelGain, PadParam::kChorderVolume3, PadTextHook::kBuiltIn},
    {"kPad%iChorderVolume4", "Chorder Volume 4", "Pad%iChorderVolume4", 0.063095726f, 1.9952624f, 1.0f, 1.0f, true, 0.0625f, kUnitDecibelGain, PadParam::kChorderVolume4, PadTextHook::kBuiltIn},
    {"kPad%iChorderPanorama1", "Chorder Panning 1", "Pad%iChorderPanning1", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPan, PadParam::kChorderPanorama1, PadTextHook::kBuiltIn},
    {"kPad%iChorderPanorama2", "Chorder Panning 2", "Pad%iChorderPanning2", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPan, PadParam::kChorderPanorama2, PadTextHook::kBuiltIn},
    {"kPad%iChorderPanorama3", "Chorder Panning 3", "Pad%iChorderPanning3", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPan, PadParam::kChorderPanorama3, PadTextHook::kBuiltIn},
    {"kPad%iChorderPanorama4", "Chorder Panning 4", "Pad%iChorderPanning4", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPan, PadParam::kChorderPanorama4, PadTextHook::kBuiltIn},
}};
// clang-format on

constexpr bool indexesMatchPositions() {
    // The loop runs while the compiler evaluates the static_assert below, so it adds nothing at
    // run time. It needs kRows to be constexpr. An initializer list longer than kPadParameterCount
    // does not reach this loop, because std::array already refuses the extra rows.
    for (int32_t i = 0; i < kPadParameterCount; ++i) {
        // The stored index is compared with the slot the row landed in. Suppose the
        // kVCOAttackLevel row were taken out of slot 1: kVCOAttackCurve, whose index is 2, would
        // slide into that slot, and 2 != 1 would end the loop with false. Two swapped rows are
        // caught the same way, at the first of the two. The other columns are not looked at, so a
        // wrong range or unit passes this test.
        if (kRows[static_cast<std::size_t>(i)].index != i)
            return false;
    }
    // Reached only when every slot from 0 to kPadParameterCount - 1 holds the row with that same
    // index. From then on a PadParam constant can be used directly as a subscript, without
    // searching the table.
    return true;
}
// The lookups below use the row number as the array subscript and don't read the index column
// again, so this check is what makes kRows[PadParam::kFilterType] the filter type's row. To add a
// parameter, give its PadParam constant, its place in the table and kPadParameterCount matching
// values, or the build stops here. Moving an existing row together with its constant still
// compiles, but it changes the number handed to padParameterId, and so what the parameter's code
// is computed from.
static_assert(indexesMatchPositions(), "every row's index is its position");

// A menu row spans its choices from index 0.
constexpr bool spansChoices(int32_t row, int32_t count) {
    // Using the row number as subscript is right because of the position check just above. The
    // function has no range test of its own: in a constant expression, a subscript outside the
    // array is a compile error rather than a bad read. The reference avoids copying a whole row to
    // look at two of its columns.
    const PadParameterRow& r = kRows[static_cast<std::size_t>(row)];
    // Choices are numbered from 0, so the largest value is one less than their count: with 12
    // choices the row must run from 0.0f to 11.0f. Exact float comparison is fine here, since
    // small whole numbers have exact float values. A menu that starts at 1, such as kLFO1SyncRate
    // with 1 to 25, does not fit this pattern and would give false whatever the count.
    return r.minimum == 0.0f && r.maximum == static_cast<float>(count - 1);
}
// Ties the table to the voice filter: the row's maximum is 11.0f, so this compiles only while
// kTypeCount is 12. Adding a filter type without raising the maximum to 12.0f would leave the new
// type outside the parameter's range, and the build stops instead. Only the filter type row is
// checked this way here. For the other menus, such as the loop modes with 0 to 3, the maximum has
// to be kept in step by hand.
static_assert(spansChoices(PadParam::kFilterType, CSampleVoiceFilter::kTypeCount), "one choice per filter type");

// The formats hold exactly one %i, so the pad number is the only argument.
void formatWithPadNumber(char* buffer, std::size_t size, const char* format, int32_t padNumber) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format comes from the table at run time, so the compiler can't check it against its
    // argument. That is why the warning is switched off around this one call, and why the table
    // must keep to the one-%i rule. A second conversion would read an argument that was never
    // passed, and a plain percent sign would have to be written as %%. snprintf writes at most
    // size bytes including the terminating zero. Its result is not used, so a text that is too
    // long is cut without notice.
    std::snprintf(buffer, size, format, padNumber);
#pragma GCC diagnostic pop
}

} // namespace

// The table that the functions below read. It is a separate object from kRows because the
// static_asserts need a constexpr array, while this one is an ordinary const object. What was
// checked on kRows holds here too, since this is an unchanged copy that can't be written
// afterwards. The initializer is a constant, so no other static object's constructor has to run
// first.
const std::array<PadParameterRow, kPadParameterCount> padParameterTable = kRows;

// Checked access to one row: a valid row number gives a pointer into padParameterTable, and any
// other number gives null, so callers must test the result before reading through it. The pointer
// refers to static storage. It stays valid for the whole run, must not be freed, and is the same
// for every pad, because the rows themselves hold no pad number.
const PadParameterRow* findPadParameterRow(int32_t row) {
    // The test has to come before the cast. A negative row such as -1 would turn into a huge
    // std::size_t, and operator[] does no bounds check of its own. The conditional operator
    // evaluates the subscript only when isPadParameterRow has accepted the row, so that function
    // must accept nothing outside 0 to kPadParameterCount - 1.
    return isPadParameterRow(row) ? &padParameterTable[static_cast<std::size_t>(row)] : nullptr;
}

// Builds the three texts of one parameter on one pad from the row's formats. Row kVCOAttackTime
// with padIndex 0 gives the id "kPad1VCOAttackTime", the name "VCA Attack Time" and the short name
// "kPad1VCAAttackTime". The id and the short name are expanded as formats, while the name is
// passed through "%s" as plain data, so a percent sign would only have a special meaning in the
// first two. An unknown row or pad gives false and three empty texts.
bool formatPadParameterTexts(int32_t row, int32_t padIndex, PadParameterTexts& texts) {
    // The texts are emptied before anything is checked, so a caller gets valid empty strings even
    // when the row or pad is refused, and never what an earlier call left behind. Only the first
    // byte of each buffer is set. The bytes after the terminating zero keep whatever they held, so
    // the buffers should be read as strings and not compared or copied as whole blocks.
    texts.id[0] = texts.name[0] = texts.shortName[0] = '\0';
    // The row is checked by the lookup itself, which returns null for a bad number. Keeping the
    // pointer also saves a second lookup when the formats are read below.
    const PadParameterRow* entry = findPadParameterRow(row);
    // padIndex counts from 0, so the last accepted value is kMaxPadCount - 1, and kMaxPadCount
    // itself is refused. Both the row and the pad are settled here, before the first text is
    // written, so a refusal can't leave one text filled and the others empty. The null test must
    // stay ahead of every use of entry.
    if (!entry || padIndex < 0 || padIndex >= kMaxPadCount)
        return false;
    // The texts count pads from 1 while the code counts from 0: padIndex 0 is written as 1, and
    // the last pad as kMaxPadCount. Because of the limit just checked, the addition can't
    // overflow. Only the texts use this number. makePadParameterEntry passes the zero-based
    // padIndex to padParameterId, and the two must not be mixed up.
    const int32_t padNumber = padIndex + 1;
    // sizeof gives the buffer's size only because texts.id is an array inside the struct. If it
    // became a pointer, this would still compile but pass the size of the pointer. The %i takes
    // two characters in the format, so a pad number of up to two digits never makes the text
    // longer than its format: "kPad%iVCOAttackTime" has 19 characters, and its text has 18 for pad
    // 1 and 19 for pad 10.
    formatWithPadNumber(texts.id, sizeof texts.id, entry->idFormat, padNumber);
    // Names hold no pad number; every pad's property of a row carries the same one.
    std::snprintf(texts.name, sizeof texts.name, "%s", entry->name);
    // The short name has a format of its own because it can't be derived from the id. The rows
    // whose id says VCO say VCA here, several start with "Pad" instead of "kPad", and others
    // shorten words: the id "kPad3PitchReleaseTime" goes with the short name "kPad3PitchRelTime".
    // When a row's id format changes, the short name therefore doesn't follow by itself.
    formatWithPadNumber(texts.shortName, sizeof texts.shortName, entry->shortNameFormat, padNumber);
    // True means that the row and the pad were valid and all three texts were written. It says
    // nothing about their length, since a text cut to its buffer also ends up here.
    // makePadParameterEntry relies on the first part when it reads the table without checking the
    // row again.
    return true;
}

// Turns one row of the table into the entry for one pad, so that a single row serves all pads: the
// texts and the code depend on padIndex, while range, values, skew and unit are the same for each
// pad. It returns false for a row or pad that formatPadParameterTexts refuses, and then leaves
// entry as it was. The row's text hook is not among the values passed on, so a caller that needs
// it has to take it from the row.
bool makePadParameterEntry(int32_t row, int32_t padIndex, ParameterTableEntry& entry) {
    // The buffers need no values of their own at this point, because the call that follows either
    // fills each one or makes it an empty string before it returns.
    PadParameterTexts texts;
    // This is the only check of row and padIndex in the function, and it comes before the first
    // write to entry. A refused pair therefore can't leave an entry that mixes new values with
    // those of an earlier call. Anything added to the function that reads the table or writes to
    // entry belongs after it.
    if (!formatPadParameterTexts(row, padIndex, texts))
        return false;
    // Reads the table directly and without a null test: formatPadParameterTexts returned true,
    // which it does only after findPadParameterRow accepted this same row. Moved above that call,
    // this line could index outside the array. The row is taken by reference, so nothing is copied
    // until the assignments below.
    const PadParameterRow& source = padParameterTable[static_cast<std::size_t>(row)];
    // The id carries the pad number and so differs from pad to pad: for row kFilterFreq it is
    // "kPad1FilterFreq" with padIndex 0 and "kPad2FilterFreq" with padIndex 1.
    entry.idText = texts.id;
    // The name can't serve as a key, since the entries that one row gives for two pads have equal
    // names: kFilterFreq is "Filter Cutoff" on each of them. Telling pads apart takes the id, the
    // short name or the code.
    entry.name = texts.name;
    // Like the id, this text holds the one-based pad number, so it tells the pads apart where the
    // name does not.
    entry.shortName = texts.shortName;
    // The minimum is the value at the lower end of the control and not always the smaller number.
    // Row kRetriggerSpeed runs from 501.0f down to 0.5f, so its minimum is above its maximum. Code
    // that works with an entry's range must allow for this: std::clamp, for one, requires the low
    // bound not to exceed the high one. The two ends are passed on in the table's order and must
    // not be sorted.
    entry.minimum = source.minimum;
    // The maximum belongs to the range and is not one past its end. For a menu it is the index of
    // the last choice, so kFilterType has 11.0f for twelve choices, and an on/off row has 1.0f.
    entry.maximum = source.maximum;
    // The starting value and the default are separate columns and often differ: kVCODecayTime
    // starts at 88.0f and has a default of 200.0f, and kSampleAScrtchStrt starts at 0.2f with a
    // default of 0.5f. Taking one for the other would go unnoticed in rows where they agree, such
    // as kFilterFreq with 1.0f for both.
    entry.value = source.initialValue;
    // Comes from its own column and says nothing about the value the entry starts with:
    // kLFO1Retrigger has a default of 1.0f here although its starting value is 0.0f.
    entry.defaultValue = source.defaultValue;
    // Set by hand for each row, since it follows from no other column. It is false for kPitchBend,
    // kModWheel, kArpState and kArpSpeed, for instance, yet true for kArpGate, so related
    // parameters can differ.
    entry.automatable = source.automatable;
    // Most rows have 0.0f here. The others differ widely: 30.0f for the LFO rates, 0.0625f for the
    // chorder volumes, and -10.0f for kRetriggerSpeed, the one negative value, which belongs to
    // the row whose range runs downwards. The number is passed on as it stands, so anyone changing
    // a row's range should look at its skew as well.
    entry.skew = source.skew;
    // The unit can't be worked out from the range, because rows from 0.0f to 1.0f occur with
    // different units: kFilterReso is a percentage of its range, kLFO1Sync is on/off and
    // kSampleALoopStart is a position. It is also separate from the row's text hook:
    // kSampleAOffset and kSampleALoopStart share the kSamplePosition hook but have different
    // units.
    entry.unitCode = source.unitCode;
    // The arguments go in the opposite order to this function's own parameters: the pad first,
    // then the row. Both are int32_t, so the compiler would not notice a swap, and the entry would
    // get the code of another pad and parameter. The pad is the zero-based padIndex here, not the
    // number that appears in the texts.
    entry.fourCharCode = padParameterId(padIndex, row);
    // At this point each field assigned above has its value for this row and pad. The function
    // writes no other field of entry, so a caller that reuses one entry for several rows keeps
    // whatever else it had set in it.
    return true;
}
