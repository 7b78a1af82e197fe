// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each row's key facts, in row order: ID suffix after "kPad%i", name, short-name format,
// minimum, maximum, initial, default, skew, unit code, published to the host (y/n).
const char* const kRowFacts[] = {
    "VCOAttackTime|VCA Attack Time|kPad%iVCAAttackTime|0|3000|0|0|10|0|y",
    "VCOAttackLevel|VCA Attack Level|kPad%iVCAAttackLevel|0|1|1|0|0|1|y",
    "VCOAttackCurve|VCA Attack Curve|kPad%iVCAAttackCurve|-2|2|0|0|0|6|y",
    "VCODecayTime|VCA Decay Time|kPad%iVCADecayTime|0|4000|88|200|0|0|y",
    "VCODecayLevel|VCA Decay Level|kPad%iVCADecayLevel|0|1|0.9|1|0|1|y",
    "VCODecayCurve|VCA Decay Curve|kPad%iVCADecayCurve|-2|2|-3.1|0|0|6|y",
    "VCOSustainTime|VCA Sustain Time|kPad%iVCASustainTime|0|4000|517|100|0|0|y",
    "VCOSustainLevel|VCA Sustain Level|kPad%iVCASustainLevel|0|1|0.9|1|0|1|y",
    "VCOSustainCurve|VCA Sustain Curve|kPad%iVCASustainCurve|-2|2|0|0|0|6|y",
    "VCOReleaseTime|VCA Release Time|kPad%iVCAReleaseTime|0|4000|75|100|0|0|y",
    "VCOReleaseCurve|VCA Release Curve|kPad%iVCAReleaseCurve|-2|2|-1.7|0|0|6|y",
    "VCOTimeScale|VCA Env Timescale|kPad%iVCATimescale|-4|4|0|0|0|1|y",
    "VCOUseHold|VCA Envlope Mode|kPad%iVCAEnvMode|0|2|1|1|0|13|y",
    "AmpEnvEnabled|VCA Envelope Enabled|kPad%iVCAEnvEnabled|0|1|1|1|0|8|y",
    "AmpEnvSync|VCA Envelope Tempo Sync|kPad%iVCAEnvSync|0|1|0|0|0|8|y",
    "VCOPosition|VCA Position|kPad%iVCAPosition|0|1|1|1|0|8|y",
    "VCFAttackTime|VCF Attack Time|kPad%iVCFAttackTime|0|4000|0|0|0|0|y",
    "VCFAttackLevel|VCF Attack Level|kPad%iVCFAttackLevel|0|1|1|0|0|1|y",
    "VCFAttackCurve|VCF Attack Curve|kPad%iVCFAttackCurve|-20|20|0|0|0|6|y",
    "VCFDecayTime|VCF Decay Time|kPad%iVCFDecayTime|0|4000|50|200|0|0|y",
    "VCFDecayLevel|VCF Decay Level|kPad%iVCFDecayLevel|0|1|1|0|0|1|y",
    "VCFDecayCurve|VCF Decay Curve|kPad%iVCFDecayCurve|-20|20|0|0|0|6|y",
    "VCFSustainTime|VCF Sustain Time|kPad%iVCFSustainTime|0|4000|100|100|0|0|y",
    "VCFSustainLevel|VCF Sustain Level|kPad%iVCFSustainLevel|0|1|1|0|0|1|y",
    "VCFSustainCurve|VCF Sustain Curve|kPad%iVCFSustainCurve|-20|20|0|0|0|6|y",
    "VCFReleaseTime|VCF Release Time|kPad%iVCFReleaseTime|0|4000|10|100|0|0|y",
    "VCFReleaseLevel|VCF Release Level|kPad%iVCFReleaseLevel|0|1|0|0|0|1|y",
    "VCFReleaseCurve|VCF Release Curve|kPad%iVCFReleaseCurve|-20|20|0|0|0|6|y",
    "VCFTimeScale|VCF Env TimeScale|kPad%iVCFTimeScale|-4|4|0|0|0|1|y",
    "FilterEnvEnabled|VCF Envelope Enabled|kPad%iVCFEnvEnabled|0|1|1|1|0|8|y",
    "FilterEnvSync|VCF Envelope Tempo Sync|kPad%iVCFEnvSync|0|1|0|0|0|8|y",
    "VCFUseHold|VCF Envelope Mode|kPad%iVCFEnvMode|0|2|1|1|0|13|y",
    "PitchStartLevel|Pitch Start Level|kPad%iPitchStartLevel|-1|1|0|0|0|1|y",
    "PitchStartCurve|Pitch Start Curve|kPad%iPitchStartCurve|-20|20|0|0|0|6|y",
    "PitchPointTime|Pitch Point Time|kPad%iPitchPointTime|10|8000|100|100|0|0|y",
    "PitchPointLevel|Pitch Point Level|kPad%iPitchPointLevel|-1|1|0|0|0|1|y",
    "PitchPointCurve|Pitch Point Curve|kPad%iPitchPointCurve|-20|20|0|0|0|6|y",
    "PitchPoint2Time|Pitch Point2 Time|Pad%iPitchPoint2Time|10|8000|100|100|0|0|y",
    "PitchPoint2Level|Pitch Point2 Level|Pad%iPitchPoint2Level|-1|1|0|0|0|1|y",
    "PitchPoint2Curve|Pitch Point2 Curve|Pad%iPitchPoint2Curve|-20|20|0|0|0|6|y",
    "PitchReleaseTime|Pitch Release Time|kPad%iPitchRelTime|10|8000|100|100|0|0|y",
    "PitchReleaseLevel|Pitch Release Level|kPad%iPitchRelLevel|-1|1|0|0|0|1|y",
    "PitchTimeScale|Pitch Env TimeScale|kPad%iPitchTimeScale|-4|4|0|0|0|1|y",
    "PitchUseHold|Pitch Envelope Mode|kPad%iPitchEnvMode|0|2|1|1|0|13|y",
    "PitchSteps|Pitch Steps|kPad%iPitchSteps|0|1|0|0|0|1|y",
    "PitchRange|Pitch Range|kPad%iPitchRange|0|24|2|2|0|13|y",
    "PitchEnvEnabled|Pitch Envelope Enabled|kPad%iPitchEnvEnabled|0|1|1|1|0|8|y",
    "PitchEnvSync|Pitch Envelope Tempo Sync|kPad%iPitchEnvSync|0|1|0|0|0|8|y",
    "PitchFlip|Pitch Flip|kPad%iPitchFlip|-1|1|1|1|0|1|y",
    "MasterVolume|Slot Volume|kPad%iSlotVolume|0|2|1|1|4.7|3|y",
    "MasterPan|Slot Pan|kPad%iSlotPan|-1|1|0|0|0|9|y",
    "FilterFreq|Filter Cutoff|kPad%iFilterFreq|0|1|1|1|0|1|y",
    "FilterReso|Filter Resonance|kPad%iFilterReso|0|1|0|0|0|1|y",
    "FilterDrive|Filter Drive|kPad%iFilterDrive|0|1|0|0|0|1|y",
    "FilterDriveModel|Filter Drive Model|kPad%iFilterDrvMdl|0|1|0|0|0|13|y",
    "FilterEnv|Filter Envelope|kPad%iFilterEnv|-100|100|0|0|0|2|y",
    "FilterType|Filter Type|kPad%iFilterType|0|11|0|0|0|13|y",
    "SampleCrossFade|SampleCrossFade|kPad%iSampleCrossFade|-1|1|0|0|0|1|y",
    "SampleARootNote|Root Note A|kPad%iSampleARootNote|0|110|60|60|0|12|y",
    "SampleAFineTune|Fine Tune A|kPad%iSampleAFineTune|-1|1|0|0|0|7|y",
    "SampleATranspose|Transpose A|kPad%iSampleATransp.|-24|24|0|0|0|13|y",
    "SampleAPitch|Pitch Modifier A|kPad%iSampleAPitch|-48|48|0|0|0|13|y",
    "SampleAPan|Pan A|kPad%iSampleAPan|-1|1|0|0|0|9|y",
    "SampleAOffset|Offset A|kPad%iSampleAOffset|0|1|0|0|0|1|y",
    "SampleAS.End|Sample End A|kPad%iSampleAS.End|0|1|1|1|0|1|y",
    "SampleALoFi|LoFi A|kPad%iSampleALoFi|0|1|0|0|0|1|y",
    "SampleALPF|LPF A|kPad%iSampleALPF|0|1|1|1|0|1|y",
    "SampleAHPF|HPF A|kPad%iSampleAHPF|0|1|0|0|0|1|y",
    "SampleASpike|Spike A|kPad%iSampleASpike|0|1|0|0|0|1|y",
    "SampleAGain|Gain A|kPad%iSampleAGain|-12|12|0|0|0|4|y",
    "SampleALoopEnable|Loop A on/off|kPad%iSampleALoop|0|1|0|0|0|8|y",
    "SampleALoopMode|Loop A Mode|kPad%iSampleALMode|0|3|0|0|0|13|y",
    "SampleALoopStart|Loop A Start|kPad%iSampleALStrt|0|1|0|0|0|15|y",
    "SampleALoopEnd|Loop A End|kPad%iSampleALEnd|0|1|1|1|0|15|y",
    "SampleALoopMCFade|Loop A Microfade|kPad%iSampleAFADE|0|10|2|2|0|0|n",
    "SampleALoopXFade|Loop A XFade Time|kPad%iSampleAX-FADE|0.1|1|0.5|0.5|0|1|n",
    "SampleALoopXFadeCRV|Loop A XFade Curve|kPad%iSampleAX-FCRV|0|10|2|2|0|6|n",
    "SampleALoopLink|Link A Looppoint|kPad%iSampleALLink|0|1|0|0|0|8|n",
    "SampleAReverse|Reverse A|kPad%iSampleARevrs.|0|1|0|0|0|8|y",
    "SampleARandomOffst|Rnd.Offst A|kPad%iSampleARndOfst|0|1|0|0|0|1|y",
    "SampleASampleDelay|Loop A Sample Delay|kPad%iSampleADelay|0|50|0|0|2|0|y",
    "SampleALoopLinkPos|Loop A Linked Postion|kPad%iSampleALPos|0|1|0|0|0|15|y",
    "SampleBRootNote|Root Note B|kPad%iSampleBRootNote|0|110|60|60|0|12|y",
    "SampleBFineTune|Fine Tune B|kPad%iSampleBFineTune|-1|1|0|0|0|7|y",
    "SampleBTranspose|Transpose B|kPad%iSampleBTransp.|-24|24|0|0|0|13|y",
    "SampleBPitch|Pitch Modifier B|kPad%iSampleBPitch|-48|48|0|0|0|13|y",
    "SampleBPan|Pan B|kPad%iSampleBPan|-1|1|0|0|0|9|y",
    "SampleBOffset|Offset B|kPad%iSampleBOffset|0|1|0|0|0|1|y",
    "SampleBS.End|Sample End|kPad%iSampleBS.End|0|1|1|1|0|1|y",
    "SampleBLoFi|LoFi B|kPad%iSampleBLoFi|0|1|0|0|0|1|y",
    "SampleBLPF|LPF B|kPad%iSampleBLPF|0|1|1|1|0|1|y",
    "SampleBHPF|HPF B|kPad%iSampleBHPF|0|1|0|0|0|1|y",
    "SampleBSpike|Spike B|kPad%iSampleBSpike|0|1|0|0|0|1|y",
    "SampleBGain|Gain B|kPad%iSampleBGain|-12|12|0|0|0|4|y",
    "SampleBLoopEnable|Loop B on/off|kPad%iSampleBLoop|0|1|0|0|0|8|y",
    "SampleBLoopMode|Loop B Mode|kPad%iSampleBLMode|0|3|0|0|0|13|y",
    "SampleBLoopStart|Loop B Start|kPad%iSampleBLStrt|0|1|0|0|0|15|y",
    "SampleBLoopEnd|Loop B End|kPad%iSampleBLEnd|0|1|1|1|0|15|y",
    "SampleBLoopMCFade|Loop B Microfade|kPad%iSampleBFADE|0|10|2|2|0|0|n",
    "SampleBLoopXFade|Loop B XFade Time|kPad%iSampleBX-FADE|0.1|1|0.5|0.5|0|1|n",
    "SampleBLoopXFadeCRV|Loop B XFade Curve|kPad%iSampleBX-FCRV|0|10|2|2|0|6|n",
    "SampleBLoopLink|Link B Looppoint|kPad%iSampleBLLink|0|1|0|0|0|8|n",
    "SampleBReverse|Reverse B|kPad%iSampleBRevrs.|0|1|0|0|0|8|y",
    "SampleBRandomOffst|Rnd.Offst B|kPad%iSampleBRndOfst|0|1|0|0|0|1|y",
    "SampleBSampleDelay|Loop B Sample Delay|kPad%iSampleBDelay|0|50|0|0|2|0|y",
    "SampleBLoopLinkPos|Loop B Linked Postion|kPad%iSampleBLPos|0|1|0|0|0|15|y",
    "RetriggerSpeed|Retrigger|kPad%iRetrigger|501|0.5|501|501|-10|0|y",
    "RetriggerVCO|Retrigger VCO Envelope|kPad%iRetriggerVCO|0|1|0|0|0|8|y",
    "RetriggerVCF|Retrigger Filter Envelope|kPad%iRetriggerVCF|0|1|0|0|0|8|y",
    "RetriggerPitch|Retrigger Pitch Envelope|kPad%iRetriggerPTCH|0|1|0|0|0|8|y",
    "RetriggerKeyTrack|Retrigger Keytrack|kPad%iRetrggrkTrk|-1|1|1|1|0|1|y",
    "RetriggerFadeTime|Retrigger Fade Time|kPad%iRetrggrFade|0|10|0|0|0|0|y",
    "ScratchEnable|Scratch Enable|Pad%iScratchEnable|0|1|0|0|0|8|y",
    "ScratchPos|Scratch Pos|Pad%iScratchPos|-1|1|0|0|0|1|y",
    "SampleAScrtchStrt|Scratch A Start|Pad%iSmplAScrtchStrt|0|1|0.2|0.5|0|1|y",
    "SampleAScrtchPDLY|Scratch A Pre Delay|Pad%iSmplAScrtchPDLY|0|200|40|100|0|0|y",
    "SampleAScrtchMin|Scratch A Min|Pad%iSmplASctchMin|0|1|0.5|0|0|1|y",
    "SampleAScrtchMax|Scratch A Max|Pad%iSmplASctchMax|0|1|0.5|0|0|1|y",
    "SampleBScrtchStrt|Scratch B Start|Pad%iSmplBScrtchStrt|0|1|0.2|0.5|0|1|y",
    "SampleBScrtchPDLY|Scratch B Pre Delay|Pad%iSmplBScrtchPDLY|0|200|40|100|0|0|y",
    "SampleBScrtchMin|Scratch B Min|Pad%iSmplBSctchMin|0|1|0.5|0|0|1|y",
    "SampleBScrtchMax|Scratch B Max|Pad%iSmplBSctchMax|0|1|0.5|0|0|1|y",
    "ModEnvAttackTime|ModEnv Attack Time|kPad%iModAttackTime|0|8000|0|0|0|0|y",
    "ModEnvAttackLevel|ModEnv Attack Level|kPad%iModAttackLevel|0|1|1|0|0|1|y",
    "ModEnvAttackCurve|ModEnv Attack Curve|kPad%iModAttackCurve|-20|20|0|0|0|6|y",
    "ModEnvDecayTime|ModEnv Decay Time|kPad%iModDecayTime|0|8000|50|200|0|0|y",
    "ModEnvDecayLevel|ModEnv Decay Level|kPad%iModDecayLevel|0|1|1|0|0|1|y",
    "ModEnvDecayCurve|ModEnv Decay Curve|kPad%iModDecayCurve|-20|20|0|0|0|6|y",
    "ModEnvSustainTime|ModEnv Sustain Time|kPad%iModSustainTime|0|8000|100|100|0|0|y",
    "ModEnvSustainLevel|ModEnv Sustain Level|kPad%iModSustainLevel|0|1|1|0|0|1|y",
    "ModEnvSustainCurve|ModEnv Sustain Curve|kPad%iModSustainCurve|-20|20|0|0|0|6|y",
    "ModEnvReleaseTime|ModEnv Release Time|kPad%iModReleaseTime|0|8000|10|100|0|0|y",
    "ModEnvReleaseLevel|ModEnv Release Level|kPad%iModReleaseLevel|0|1|1|0|0|1|y",
    "ModEnvReleaseCurve|ModEnv Release Curve|kPad%iModReleaseCurve|-20|20|0|0|0|6|y",
    "ModEnvTimeScale|ModEnv Timescale|kPad%iModEnvTimescale|-4|4|0|0|0|1|y",
    "ModEnvFlip|ModEnv Flip|kPad%iModEnvFlip|-1|1|1|1|0|1|y",
    "ModEnvLoop|ModEnv Loop|kPad%iModEnvLoop|0|1|0|0|0|8|y",
    "ModEnvSync|ModEnv Envelope Tempo Sync|kPad%iModEnvSync|0|1|0|0|0|8|y",
    "ModEnvRetrigger|ModEnv Retrigger|kPad%iModEnvRtrggr|0|2|1|1|0|13|y",
    "LFO1Shape|LFO1 Shape|Pad%iLFO1.Shape|0|6|0|0|0|13|y",
    "LFO1Rate|LFO1 Rate|Pad%iLFO1.Rate|0.001|100|0.15|0.15|30|5|y",
    "LFO1Sync|LFO1 Sync|Pad%iLFO1.Sync|0|1|1|1|0|8|y",
    "LFO1Retrigger|LFO1 Retrigger|Pad%iLFO1.Retrigger|0|2|0|1|0|13|y",
    "LFO1Phase|LFO1 Phase|Pad%iLFO1.Shift|0|1|0|0|0|1|y",
    "LFO1DCOffset|LFO1 Offset|Pad%iLFO1.Offset|-1|1|0|0|0|1|y",
    "LFO1SyncRate|LFO1 Rate sync.|Pad%iLFO1.SyncRate|1|25|1|1|0|13|y",
    "LFO2Shape|LFO2 Shape|Pad%iLFO2.Shape|0|6|0|0|0|13|y",
    "LFO2Rate|LFO2 Rate|Pad%iLFO2.Rate|0.001|100|0.15|0.15|30|5|y",
    "LFO2Sync|LFO2 Sync|Pad%iLFO2.Sync|0|1|1|1|0|8|y",
    "LFO2Retrigger|LFO2 Retrigger|Pad%iLFO2.Retrigger|0|2|0|1|0|13|y",
    "LFO2Phase|LFO2 Phase|Pad%iLFO2.Shift|0|1|0|0|0|1|y",
    "LFO2DCOffset|LFO2 Offset|Pad%iLFO2.Offset|-1|1|0|0|0|1|y",
    "LFO2SyncRate|LFO2 Rate sync.|Pad%iLFO2.SyncRate|1|25|1|1|0|13|y",
    "SampleAVelocity|Sample A Velocity|Pad%iSmplAVelo|0|1|1|1|0|1|y",
    "SampleBVelocity|Sample B Velocity|Pad%iSmplBVelo.|0|1|1|1|0|1|y",
    "VCFVelocity|VCF Velocity|Pad%iVCFVelo.|0|1|0|0|0|1|y",
    "VCFEnvVelocity|VCF Env. Velocity|Pad%iEnvVelo|0|1|0|0|0|1|y",
    "Velocity Curve|Velocity Curve|Pad%iVeloCurve|-10|10|0|0|0|6|y",
    "KeyTrackSampleA|KeyTrack Sample A|Pad%iKTrackSA|-1|1|1|1|0|1|y",
    "KeyTrackSampleB|KeyTrack Sample B|Pad%iKTrackSB|-1|1|1|1|0|1|y",
    "PBRangeUp|PitchBend Rng. Up|Pad%iPBRangeUp|0|24|2|2|0|13|y",
    "PBRangeDown|PitchBend Rng. Dwn|Pad%iPBRangDwn|0|24|2|2|0|13|y",
    "MidiChannel|Midi Channel|Pad%iMidiChannl|1|16|1|1|0|13|y",
    "KillNote|Drum KitMode Stop Note|Pad%iStopNote|0|49|49|49|0|12|y",
    "Panorama|Panorama|Pad%iPanorama|-1|1|0|0|0|1|y",
    "PanKeytrack|Pan Keytrack|Pad%iPanKeytrack|0|8|4|4|0|13|y",
    "PitchBend|PitchBend|Pad%iPitchBend|-1|1|0|0|0|1|n",
    "ModWheel|ModWheel|Pad%iModWheel|0|1|0|0|0|1|n",
    "PortamentoToME|Portamento Time|Pad%iPortamento|0|1|0.2|0.2|0|1|y",
    "PortamentoCRV|Portamento Curve|Pad%iPortamentoCrv|0|10|0|0|0|1|y",
    "PortamentoMode|Portamento Mode|Pad%iPortamentoMode|0|3|0|0|0|13|y",
    "ArpState|Arp. State|Pad%iArpState|0|1|0|0|0|8|n",
    "ArpSpeed|Arp. Speed|Pad%iArpSpeed|0|26|4|4|0|13|n",
    "ArpGate|Arp. Gate|Pad%iArpGate|0|1|1|1|0|1|y",
    "ArpShuffle|Arp./TG Shuffle|Pad%iArpShuffle|0|1|0|0|0|1|y",
    "ArpMode|Arp. Mode|Pad%iArpMode|0|6|0|0|0|13|y",
    "ArpOctaves|Arp. Octaves|Pad%iArpOctaves|0|3|0|0|0|13|y",
    "GuiMod1|GUI Modifier 1|kPad%iGuiMod1|0|1|0|0|0|1|y",
    "GuiMod2|GUI Modifier 2|kPad%iGuiMod2|0|1|0|0|0|1|y",
    "GuiMod3|GUI Modifier 3|kPad%iGuiMod3|0|1|0|0|0|1|y",
    "ScratchEnvOnOff|Scratch Env Enabled|Pad%iScrtchEnvOnOff|0|1|0|0|0|8|n",
    "ScratchStartLevel|Scratch Start Level|kPad%iScrtchStrtLevel|-1|1|0|0|0|1|y",
    "ScratchStartCurve|Scratch Start Curve|kPad%iScrtchStrtCurve|-20|20|0|0|0|6|y",
    "ScratchPointTime|Scratch Point Time|kPad%iScrtchPintTime|10|8000|100|100|0|0|y",
    "ScratchPointLevel|Scratch Point Level|kPad%iScrtchPintLevel|-1|1|0|0|0|1|y",
    "ScratchPointCurve|Scratch Point Curve|kPad%iScrtchPintCurve|-20|20|0|0|0|6|y",
    "ScratchPoint2Time|Scratch Point2 Time|Pad%iScratchPnt2Time|10|8000|100|100|0|0|y",
    "ScratchPoint2Level|Scratch Point2 Level|Pad%iScrtchPnt2Level|-1|1|0|0|0|1|y",
    "ScratchPoint2Curve|Scratch Point2 Curve|Pad%iScrtchPnt2Curve|-20|20|0|0|0|6|y",
    "ScratchPoint3Time|Scratch Point3 Time|Pad%iScratchPnt3Time|10|8000|100|100|0|0|y",
    "ScratchPoint3Level|Scratch Point3 Level|Pad%iScrtchPnt3Level|-1|1|0|0|0|1|y",
    "ScratchPoint3Curve|Scratch Point3 Curve|Pad%iScrtchPnt3Curve|-20|20|0|0|0|6|y",
    "ScratchReleaseTime|Scratch Release Time|kPad%iScratchRelTime|10|8000|100|100|0|0|y",
    "ScratchReleaseLevel|Scratch Release Level|kPad%iScrtchRelLevel|-1|1|0|0|0|1|y",
    "TGEnabled|TG On/Off|Pad%iTGEnbld|0|1|0|0|0|8|y",
    "TGSpeed|TG Speed|Pad%iTGSpeed|0|23|2|2|0|13|y",
    "TGMode|TG Mode|Pad%iTGMode|0|1|0|0|0|13|y",
    "TGLength|TG Length|Pad%iTGLength|2|32|16|16|0|13|y",
    "TGMix|TG Mix|Pad%iTGMix|0|1|1|1|0|1|y",
    "TGContour|TG Contour|Pad%iTGContour|0|1|0.99|0.99|0|1|y",
    "TGWidth|TG Stereo Width|Pad%iTGWidth|0|1|1|1|0|1|y",
    "TGGate|TG Gate|Pad%iTGGate|0|1|1|1|0|1|y",
    "TGDecay|TG Decay|Pad%iTGDecay|0|1|0|0|0|1|y",
    "TGDelay|TG Delay|Pad%iTGDelay|0|8|0|0|0|13|y",
    "TGFadeIn|TG Fade In/Out|Pad%iTGFadeIn|0|16|0|0|0|13|y",
    "ArpLength|Arp. Length|Pad%iArpLength|2|32|16|16|0|13|y",
    "ChorderEnabledAll|Chorder On/Off|Pad%iChrdEnbld|0|1|0|0|0|8|y",
    "ChorderGlobalVolume|Chorder Main Volume|Pad%iChorderMVol|0.003981071|1|1|1|0.0625|3|y",
    "ChorderEnabled1|Chorder Voice 1 On/Off|Pad%iChrdVce1Enabld|0|1|0|0|0|8|y",
    "ChorderEnabled2|Chorder Voice 2 On/Off|Pad%iChrdVce2Enabld|0|1|0|0|0|8|y",
    "ChorderEnabled3|Chorder Voice 3 On/Off|Pad%iChrdVce3Enabld|0|1|0|0|0|8|y",
    "ChorderEnabled4|Chorder Voice 4 On/Off|Pad%iChrdVce4Enabld|0|1|0|0|0|8|y",
    "ChorderOffset1|Chorder Offset 1|Pad%iChorderOfst1|-24|24|0|0|0|13|y",
    "ChorderOffset2|Chorder Offset 2|Pad%iChorderOfst2|-24|24|0|0|0|13|y",
    "ChorderOffset3|Chorder Offset 3|Pad%iChorderOfst3|-24|24|0|0|0|13|y",
    "ChorderOffset4|Chorder Offset 4|Pad%iChorderOfst4|-24|24|0|0|0|13|y",
    "ChorderDetune1|Chorder Detune 1|Pad%iChorderDetune1|-1|1|0|0|0|7|y",
    "ChorderDetune2|Chorder Detune 2|Pad%iChorderDetune2|-1|1|0|0|0|7|y",
    "ChorderDetune3|Chorder Detune 3|Pad%iChorderDetune3|-1|1|0|0|0|7|y",
    "ChorderDetune4|Chorder Detune 4|Pad%iChorderDetune4|-1|1|0|0|0|7|y",
    "ChorderVolume1|Chorder Volume 1|Pad%iChorderVolume1|0.063095726|1.9952624|1|1|0.0625|3|y",
    "ChorderVolume2|Chorder Volume 2|Pad%iChorderVolume2|0.063095726|1.9952624|1|1|0.0625|3|y",
    "ChorderVolume3|Chorder Volume 3|Pad%iChorderVolume3|0.063095726|1.9952624|1|1|0.0625|3|y",
    "ChorderVolume4|Chorder Volume 4|Pad%iChorderVolume4|0.063095726|1.9952624|1|1|0.0625|3|y",
    "ChorderPanorama1|Chorder Panning 1|Pad%iChorderPanning1|-1|1|0|0|0|9|y",
    "ChorderPanorama2|Chorder Panning 2|Pad%iChorderPanning2|-1|1|0|0|0|9|y",
    "ChorderPanorama3|Chorder Panning 3|Pad%iChorderPanning3|-1|1|0|0|0|9|y",
    "ChorderPanorama4|Chorder Panning 4|Pad%iChorderPanning4|-1|1|0|0|0|9|y",
};

// Holds one line of kRowFacts after parsing. parseFacts fills it by position with a braced return,
// so the members must stay in the order of the ten fields in a line. The three strings are
// declared together, then the five floats, the unit code and the published flag, which is also the
// column order of the text.
struct RowFacts {
    std::string idSuffix, name, shortNameFormat;
    float minimum, maximum, initial, defaultValue, skew;
    int unitCode;
    bool automatable;
};

// Splits one fact line at the '|' characters and converts each piece to its type. The first line,
// for example, gives the suffix "VCOAttackTime", minimum 0, maximum 3000, initial and default 0,
// skew 10, unit code 0 and automatable true, since its last field is "y".
RowFacts parseFacts(const char* line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    // An empty field between two bars is kept as an empty string, so later columns don't shift. A
    // bar at the very end of a line would add no further field, because getline finds nothing left
    // to read.
    for (std::string field; std::getline(stream, field, '|');)
        fields.push_back(field);
    // This has to be an EXPECT, because the fatal ASSERT macros return without a value and so
    // can't be used in a function that returns RowFacts. Streaming the line itself shows which row
    // is malformed.
    EXPECT_EQ(fields.size(), 10u) << line;
    // Since the check above doesn't stop the function, the list is brought to exactly ten entries
    // so that fields[0] to fields[9] exist. Missing columns become empty strings, which then read
    // as 0 for the numbers and false for the published flag.
    fields.resize(10);
    // strtof turns the text directly into a float, the type the table values are compared in. Text
    // such as "-3.1" therefore ends up as the same value as the literal -3.1f, and the tests can
    // compare for equality without a tolerance. Text that holds no number gives 0.
    auto number = [](const std::string& text) { return std::strtof(text.c_str(), nullptr); };
    // The order here is the column order described above kRowFacts. Swapping two numeric columns
    // would still compile, because all five are floats, and would only show up as mismatches in
    // the row test.
    return {fields[0],         fields[1],         fields[2],
            number(fields[3]), number(fields[4]), number(fields[5]),
            number(fields[6]), number(fields[7]), std::atoi(fields[8].c_str()),
            fields[9] == "y"};
}

// Builds the expected short name without calling the formatter under test, so the two results are
// independent. It replaces the first "%i" only: "kPad%iSlotPan" with 16 becomes "kPad16SlotPan". A
// format that has no "%i" comes back unchanged.
std::string withPadNumber(const std::string& format, int padNumber) {
    const auto at = format.find("%i");
    if (at == std::string::npos)
        return format;
    // The + 2 skips the two characters of "%i". Everything before and after them is copied as it
    // stands, including dots and spaces in the format.
    return format.substr(0, at) + std::to_string(padNumber) + format.substr(at + 2);
}

} // namespace

// Walks the table and kRowFacts in step and compares every column, then has the texts made for two
// pads and compares those too. A deliberate change to a table value needs the same change in the
// fact line at the same position, because rows are matched by position and not by name.
TEST(PadParameterTable, EveryRowMatchesItsFactsForTheFirstAndLastPad) {
    // This must be fatal. The loop below indexes kRowFacts with every row up to
    // kPadParameterCount, so with too few lines it would read past the end of the array. The list
    // has 228 lines, which fixes the count at 228.
    ASSERT_EQ(std::size(kRowFacts), static_cast<std::size_t>(kPadParameterCount)) << "every row has its line here";
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        // Adds the row number to every failure reported inside this pass of the loop, including
        // one raised in parseFacts, so the checks below need no message of their own.
        SCOPED_TRACE("row " + std::to_string(row));
        const RowFacts facts = parseFacts(kRowFacts[row]);
        const PadParameterRow& entry = padParameterTable[static_cast<std::size_t>(row)];
        // The stored index has to equal the position in the array, because the tests reach a row
        // by subscript in some places and by its index field in others. A row inserted in the
        // middle without renumbering fails here.
        EXPECT_EQ(entry.index, row);
        // These are exact float comparisons, with no tolerance. A bound such as 0.063095726 in the
        // facts must round to the very float stored in the table, so a value retyped with too few
        // digits is noticed.
        EXPECT_EQ(entry.minimum, facts.minimum);
        EXPECT_EQ(entry.maximum, facts.maximum);
        EXPECT_EQ(entry.initialValue, facts.initial);
        EXPECT_EQ(entry.defaultValue, facts.defaultValue);
        EXPECT_EQ(entry.skew, facts.skew);
        EXPECT_EQ(entry.unitCode, facts.unitCode);
        EXPECT_EQ(entry.automatable, facts.automatable);
        // One pad number has a single digit and the other has two, so the text after the number is
        // checked at two different offsets.
        for (const int padNumber : {1, 16}) {
            PadParameterTexts texts;
            // The formatter takes a pad index counted from 0, while the texts show a pad number
            // counted from 1, hence the subtraction: index 15 yields texts with "16" in them. If
            // the call is refused there is nothing to compare, so the test stops.
            ASSERT_TRUE(formatPadParameterTexts(row, padNumber - 1, texts));
            // The right side is a std::string, so this compares characters and not pointers.
            // Because the whole id is expected, a text cut short by the formatter would fail as
            // well as a wrong one.
            EXPECT_EQ(texts.id, "kPad" + std::to_string(padNumber) + facts.idSuffix);
            EXPECT_EQ(texts.name, facts.name);
            // The short name has its own format in the table and can't be derived from the id.
            // Some begin with "kPad%i" and others with "Pad%i", and a few shorten the wording,
            // such as "kPad%iRetrggrFade" for RetriggerFadeTime.
            EXPECT_EQ(texts.shortName, withPadNumber(facts.shortNameFormat, padNumber));
        }
    }
}

// The family sizes count the rows up to the chord rows, as they have always been; a row added
// after them has its facts above. Every row not published to the host is named, whichever it is.
TEST(PadParameterTable, FamiliesHaveTheirKnownSizes) {
    // A code that hasn't been met yet starts at 0 when the map is first indexed with it, so only
    // codes that really occur get an entry.
    std::map<int32_t, int> unitCodes;
    int kPadShortNames = 0, differingDefaults = 0, published = 0;
    std::set<int32_t> hidden;
    for (const PadParameterRow& entry : padParameterTable) {
        // This stands before the early continue below, so rows after the chord rows are also
        // collected. Moving it down would let a new unpublished row go unnoticed.
        if (!entry.automatable)
            hidden.insert(entry.index);
        // rfind with start position 0 can match only at the very beginning, which makes it a test
        // for a prefix. Every id must pass it, which is why kRowFacts can leave the prefix out and
        // store the suffix alone.
        EXPECT_EQ(std::string(entry.idFormat).rfind("kPad%i", 0), 0u) << entry.index;
        // Rows past the last chord row are left out of the four tallies that follow, so appending
        // a row doesn't change the expected numbers below.
        if (entry.index > PadParam::kChorderPanorama4)
            continue;
        ++unitCodes[entry.unitCode];
        // The comparison gives a bool that counts as 0 or 1, and the next two lines add up in the
        // same way. The decay time at row 3, with 88 as initial value and 200 as default, adds one
        // to differingDefaults.
        kPadShortNames += std::string(entry.shortNameFormat).rfind("kPad%i", 0) == 0;
        differingDefaults += entry.initialValue != entry.defaultValue;
        published += entry.automatable;
    }
    // The counts add up to 228, one for each row from 0 to 227. The maps are compared whole, so a
    // row given a code that isn't listed, such as 10, fails just as a wrong count does. Changing
    // the unit of one existing row alters two of these numbers.
    const std::map<int32_t, int> expectedUnits = {{0, 27}, {1, 80}, {2, 1}, {3, 6},  {4, 2},   {5, 2}, {6, 22},
                                                  {7, 6},  {8, 29}, {9, 7}, {12, 3}, {13, 37}, {15, 6}};
    EXPECT_EQ(unitCodes, expectedUnits);
    EXPECT_EQ(kPadShortNames, 136);
    EXPECT_EQ(differingDefaults, 29);
    // The 215 published rows and the 13 hidden ones named below make up the same 228 rows. Hiding
    // or publishing one of them means changing both this number and the set.
    EXPECT_EQ(published, 215);
    using namespace PadParam;
    // Sets are compared whole, so a row missing from the list fails as much as one too many. The
    // order in which the names are written has no effect.
    EXPECT_EQ(hidden, (std::set<int32_t>{kSampleALoopMCFade, kSampleALoopXFade, kSampleALoopXFadeCRV, kSampleALoopLink,
                                         kSampleBLoopMCFade, kSampleBLoopXFade, kSampleBLoopXFadeCRV, kSampleBLoopLink,
                                         kPitchBend, kModWheel, kArpState, kArpSpeed, kScratchEnvOnOff}));
}

// Checks that the second copy of a block of rows agrees with the first, so that an edit made to
// one side alone is caught. Initial values and short names aren't compared between the twins; the
// row test checks them against each row's own facts.
TEST(PadParameterTable, LayerBAndLfoTwoRepeatTheirTwins) {
    // Takes its text by value, so the table's name is left alone, and changes every occurrence of
    // the letter. That works because the layer A names have a capital A only as the layer letter:
    // "Link A Looppoint" becomes "Link B Looppoint".
    auto swapLetter = [](std::string text, char from, char to) {
        for (char& c : text)
            if (c == from)
                c = to;
        return text;
    };
    // Describes a block of rows by its first and last row, both included, and the distance from
    // each row to its twin. The two strings are the part of the id that differs between the
    // copies.
    struct Family {
        int32_t first, last, offset;
        const char* from;
        const char* to;
    };
    // Each second block follows directly after the first, so the offset equals the block length:
    // 81 - 58 + 1 = 24 and 145 - 139 + 1 = 7. Row 58, the root note of A, is thus paired with row
    // 82, the root note of B. A row added inside a block would change these numbers.
    const Family families[] = {{58, 81, 24, "SampleA", "SampleB"}, {139, 145, 7, "LFO1", "LFO2"}};
    for (const Family& family : families) {
        for (int32_t row = family.first; row <= family.last; ++row) {
            const PadParameterRow& a = padParameterTable[static_cast<std::size_t>(row)];
            const PadParameterRow& b = padParameterTable[static_cast<std::size_t>(row + family.offset)];
            std::string id = a.idFormat;
            // Turns "kPad%iSampleAPan" into "kPad%iSampleBPan" by replacing just the differing
            // part. If an id in the range didn't contain that part, find would return npos and
            // replace would throw std::out_of_range, which the test framework reports as a
            // failure.
            id.replace(id.find(family.from), std::string(family.from).size(), family.to);
            EXPECT_EQ(id, b.idFormat);
            // The offset of 24 serves here to recognise the sample layers. The LFO names differ by
            // a digit, so swapping A for B doesn't apply to them. The sample end row is excepted
            // because its twin has no layer letter in its name.
            if (family.offset == 24 && row != PadParam::kSampleASEnd) {
                EXPECT_EQ(swapLetter(a.name, 'A', 'B'), b.name) << row;
            }
            EXPECT_EQ(a.minimum, b.minimum) << row;
            EXPECT_EQ(a.maximum, b.maximum) << row;
            EXPECT_EQ(a.defaultValue, b.defaultValue) << row;
            EXPECT_EQ(a.skew, b.skew) << row;
            EXPECT_EQ(a.unitCode, b.unitCode) << row;
            EXPECT_EQ(a.automatable, b.automatable) << row;
            // Twins must also turn their values into text through the same hook, so a hook given
            // to a row of layer A or LFO1 has to be given to its partner as well.
            EXPECT_EQ(a.textHook, b.textHook) << row;
        }
    }
    // Pins the one name that the loop passes over, so the exception stays limited to exactly this
    // wording.
    EXPECT_STREQ(padParameterTable[PadParam::kSampleBSEnd].name, "Sample End");
}

// Checks the hook of every row in both directions: a listed row must have its hook, and an
// unlisted row must have kBuiltIn. Giving a row a hook therefore requires an entry here.
TEST(PadParameterTable, TextHooksSitOnTheirRows) {
    // The hook doesn't follow from the unit code. Rows 72 and 81 both have unit code 15, yet only
    // 72 is listed with kSamplePosition. Sample rows come in pairs 24 apart, such as 63 and 87 or
    // 71 and 95, and LFO rows in pairs 7 apart, such as 139 and 146.
    const std::map<int32_t, PadTextHook> hooks = {
        {12, PadTextHook::kEnvelopeMode},    {31, PadTextHook::kEnvelopeMode},
        {43, PadTextHook::kEnvelopeMode},    {56, PadTextHook::kFilterType},
        {63, PadTextHook::kSamplePosition},  {72, PadTextHook::kSamplePosition},
        {73, PadTextHook::kSamplePosition},  {87, PadTextHook::kSamplePosition},
        {96, PadTextHook::kSamplePosition},  {97, PadTextHook::kSamplePosition},
        {71, PadTextHook::kLoopMode},        {95, PadTextHook::kLoopMode},
        {106, PadTextHook::kRetriggerTime},  {138, PadTextHook::kModEnvRetrigger},
        {139, PadTextHook::kLFOShape},       {146, PadTextHook::kLFOShape},
        {140, PadTextHook::kLFORate},        {147, PadTextHook::kLFORate},
        {142, PadTextHook::kEmpty},          {149, PadTextHook::kEmpty},
        {145, PadTextHook::kLFOSyncRate},    {152, PadTextHook::kLFOSyncRate},
        {157, PadTextHook::kVelocityCurve},  {163, PadTextHook::kStopNote},
        {164, PadTextHook::kPanorama},       {165, PadTextHook::kPanKeytrack},
        {170, PadTextHook::kPortamentoMode}, {172, PadTextHook::kArpSpeed},
        {175, PadTextHook::kArpMode},        {195, PadTextHook::kTGSpeed},
        {196, PadTextHook::kTGMode},         {203, PadTextHook::kTGDelay},
        {204, PadTextHook::kTGFade},         {PadParam::kFilterEnv, PadTextHook::kFilterEnvelope}};
    for (const PadParameterRow& entry : padParameterTable) {
        const auto found = hooks.find(entry.index);
        // Looking the row up with find leaves the map unchanged, and the end iterator stands for a
        // row without an entry. The index is printed because the hook values alone wouldn't tell
        // which row differs.
        EXPECT_EQ(entry.textHook, found == hooks.end() ? PadTextHook::kBuiltIn : found->second) << entry.index;
    }
}

// Holds on to values that look like mistakes but are expected as they are, so a tidy-up of the
// table fails here instead of passing quietly.
TEST(PadParameterTable, KeepsTheStoredQuirks) {
    const PadParameterRow& retrigger = padParameterTable[PadParam::kRetriggerSpeed];
    // The range runs backwards, from 501 down to 0.5. Code that uses a row's bounds can't assume
    // that the minimum is the smaller one; std::clamp, for instance, has undefined behaviour when
    // its low bound is above its high bound.
    EXPECT_GT(retrigger.minimum, retrigger.maximum);
    // The value lies outside the row's own range of -2 to 2, so an initial value can't be taken to
    // be within the bounds. The f suffix matters: compared with the double -3.1, the stored float
    // would not be equal.
    EXPECT_EQ(padParameterTable[PadParam::kVCODecayCurve].initialValue, -3.1f);
    PadParameterTexts texts;
    ASSERT_TRUE(formatPadParameterTexts(PadParam::kVelocityCurve, 2, texts));
    // The suffix really contains a space, unlike the other ids. Pad index 2 gives pad number 3 in
    // the text.
    EXPECT_STREQ(texts.id, "kPad3Velocity Curve");
    // Row numbers order the host list, whose indices saved sessions hold: rows are never renumbered.
    EXPECT_EQ(PadParam::kRetriggerSpeed, 106);
    // Besides fixing the row number, this marks the end of the rows counted in the family test,
    // which uses the same constant as its limit.
    EXPECT_EQ(PadParam::kChorderPanorama4, 227);
}

// Covers the values just outside each valid range: -1 and the count itself, for rows and for pads.
TEST(PadParameterTable, RejectsRowsAndPadsFromOutside) {
    EXPECT_EQ(findPadParameterRow(-1), nullptr);
    EXPECT_EQ(findPadParameterRow(kPadParameterCount), nullptr);
    // Compares addresses, so the lookup has to return the entry in the table itself and not a copy
    // of it.
    EXPECT_EQ(findPadParameterRow(5), &padParameterTable[5]);
    PadParameterTexts texts;
    // The first element spells out std::pair so that the element type can be deduced and the
    // others can be plain braces. In each case one of the two arguments is valid and the other is
    // not, so both checks in the formatter are exercised separately.
    for (const auto& [row, pad] : {std::pair{-1, 0}, {kPadParameterCount, 0}, {0, -1}, {0, kMaxPadCount}}) {
        EXPECT_FALSE(formatPadParameterTexts(row, pad, texts));
        // After a refused call the id and the short name must read as empty strings, so a caller
        // that ignores the result finds no half-made text in them.
        EXPECT_STREQ(texts.id, "");
        EXPECT_STREQ(texts.shortName, "");
    }
}

// Each pad holds one block of ids, one per row, the blocks side by side from 0.
TEST(PadParameterTable, IdsSplitIntoPadAndRow) {
    // Counts straight on through both loops and is not reset for a new pad, so it holds pad *
    // kPadParameterCount + row. With 228 rows, pad 1 starts at id 228, and pad 3 with row 63 has
    // id 3 * 228 + 63 = 747.
    int32_t next = 0;
    for (int32_t pad = 0; pad < kMaxPadCount; ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row, ++next) {
            const int32_t id = padParameterId(pad, row);
            // Fatal checks are used in this loop because one wrong block size would shift all
            // later ids, and the test would otherwise report a failure for each of them.
            ASSERT_EQ(id, next) << "pad " << pad << " row " << row;
            ASSERT_EQ(padParameterRowOfId(id), row);
            ASSERT_EQ(padIndexOfId(id), pad);
            ASSERT_TRUE(isPadParameterId(id, kMaxPadCount));
            // The second argument is a number of pads, not a pad index. An id of pad p is accepted
            // from a count of p + 1 upwards and refused at p, so these two lines test both sides
            // of the limit. For pad 0 the refusing count is 0, which accepts no id of that pad.
            ASSERT_TRUE(isPadParameterId(id, pad + 1));
            ASSERT_FALSE(isPadParameterId(id, pad));
        }
    }
    EXPECT_EQ(padParameterRowOfId(padParameterId(3, PadParam::kSampleAOffset)), PadParam::kSampleAOffset);
    EXPECT_EQ(padIndexOfId(padParameterId(3, PadParam::kSampleAOffset)), 3);
    // This is the first id after the last block, one more than the highest id seen in the loop.
    EXPECT_FALSE(isPadParameterId(padParameterId(kMaxPadCount, 0), kMaxPadCount));
    // Id 228 is valid in itself but belongs to the second pad, so it is refused when only one pad
    // exists.
    EXPECT_FALSE(isPadParameterId(padParameterId(1, 0), 1));
    // Negative ids need a check of their own. Integer division in C++ rounds towards zero, so -1 /
    // 228 is 0, and a test that looked only at the resulting pad index would accept it as pad 0.
    EXPECT_FALSE(isPadParameterId(-1, kMaxPadCount));
}
