// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's only way to the instrument: its pads, parameters, preview player, mute and solo,
// pad data and instance-wide options. CJTV_Sampler implements it; the operations keep their fixed
// slot order, an empty slot included.
#pragma once

#include "framework/nubra/parameter_property.h"

#include <cstdint>

class CADSRModule;
class CFXManager;
class CGuiModNamePP;
class CJTV_Sampler;
class CMidiCCAssignmentList;
class CMidiCCLinkTable;
class CModHandler;
class CSamplerPad;
class CSampleStore;
class CSettingsGroupStore;
class CTambraWrapper;
class ISample;

namespace Tovik {
class Tovik_EnvelopeDisplay_StateCallback;
}

class IEditorDataInterface {
public:
    virtual CSamplerPad* getPad(int32_t pad) = 0;
    virtual int32_t getPadExpansionId(int32_t pad) = 0;
    // layer 0 A, 1 B
    virtual ISample* getPadSample(int32_t pad, int32_t layer) = 0;
    // Creation index padParameterId(pad, row); null out of range.
    virtual Nubra::ParameterProperty* getPadParameter(int32_t index) = 0;
    virtual Nubra::ParameterProperty* findParameterById(int32_t pad, const char* idText) = 0;
    // Empty: the editor draws the pads through voices of its own. The operations after it keep
    // their places.
    virtual void reservedVoice() {}
    virtual CADSRModule* getAmpEnvelope(int32_t pad) = 0;
    virtual CADSRModule* getFilterEnvelope(int32_t pad) = 0;
    virtual CADSRModule* getPitchEnvelope(int32_t pad) = 0;
    virtual CADSRModule* getModEnvelope(int32_t pad) = 0;
    virtual CADSRModule* getScratchEnvelope(int32_t pad) = 0;
    virtual CFXManager* getFXManager(int32_t pad) = 0;
    virtual CSampleStore* getSampleStore() = 0;
    virtual void startPreview(ISample* sample, int32_t length, bool flag, int32_t previewId) = 0;
    virtual void restartPreview() = 0;
    virtual void stopPreview() = 0;
    // Target gain 1 - 3 (1 - v) / (1 + 2 (1 - v)).
    virtual void setPreviewVolume(float volume) = 0;
    virtual float getPreviewVolume() = 0;
    virtual void takePadPeakLevels(int32_t pad, float* left, float* right) = 0;
    // The content location followed by "/Presets/"; valid until the next call.
    virtual const char* getPresetsFolder() = 0;
    virtual void reserved() {}
    virtual CModHandler* getModHandler(int32_t pad) = 0;
    virtual float getLayerPlayPosition(int32_t pad, int32_t layer) = 0;
    virtual void getLayerLoopRange(int32_t pad, int32_t layer, int* start, int* end) = 0;
    virtual float getLayerProgress(int32_t pad, int32_t layer) = 0;
    virtual float getModulatedPitchFactor(int32_t pad, int32_t layer) = 0;
    virtual float getTempo() = 0;
    virtual void setPadMute(int32_t pad, bool muted) = 0;
    virtual bool isPadMuted(int32_t pad) = 0;
    virtual void setPadSolo(int32_t pad, bool soloed) = 0;
    virtual bool isPadSoloed(int32_t pad) = 0;
    virtual void clearMuteSolo() = 0;
    virtual Nubra::ParameterProperty* getPadMuteProperty(int32_t pad) = 0;
    virtual Nubra::ParameterProperty* getPadSoloProperty(int32_t pad) = 0;
    virtual void savePadData(int32_t pad, CSettingsGroupStore& store) = 0;
    virtual void loadPadData(int32_t pad, CSettingsGroupStore& store) = 0;
    virtual bool loadSinglePad(const char* path, int32_t pad) = 0;
    // The store's group "PAD_DATA".
    virtual void saveFXChain(int32_t pad, CSettingsGroupStore& store) = 0;
    virtual void loadFXChain(int32_t pad, CSettingsGroupStore& store) = 0;
    virtual Nubra::ParameterProperty* getPadTambraModeProperty(int32_t pad) = 0;
    virtual CTambraWrapper* getPadTambraInstance(int32_t pad) = 0;
    virtual bool isPadTambraMode(int32_t pad) = 0;
    virtual void setPadOutput(int32_t pad, int32_t bus) = 0;
    virtual int32_t getPadOutput(int32_t pad) = 0;
    virtual void setPadMidiChannel(int32_t pad, int32_t channel) = 0;
    // 0 in drum-kit mode.
    virtual int32_t getPadMidiChannel(int32_t pad) = 0;
    virtual int32_t getPadMidiMode(int32_t pad) = 0;
    // Clamped to 0..15.
    virtual void setPreviewPad(int32_t pad) = 0;
    virtual CGuiModNamePP* getPadGuiModifierName(int32_t pad, int32_t index) = 0;
    // Only while the editor window is open.
    virtual void notifyEditor(const void* sender, const char* text) = 0;
    // The smaller of the sounding voices and the voice limit.
    virtual int32_t getPadVoiceCount(int32_t pad) = 0;
    // 0 linear, 1..3 windowed sinc; stored as the preference "AAMODE".
    virtual void setAntiAliasMode(int32_t mode) = 0;
    virtual int32_t getAntiAliasMode() = 0;
    virtual void initAllPads() = 0;
    virtual void initPad(int32_t pad) = 0;
    virtual CJTV_Sampler* getInstrument() = 0;
    // Stops all notes.
    virtual void setMidiNoteOffset(int32_t offset) = 0;
    virtual int32_t getMidiNoteOffset() = 0;
    virtual CMidiCCAssignmentList* getMidiCCAssignmentList() = 0;
    virtual CMidiCCLinkTable* getMidiCCLinkTable() = 0;
    // VST2 1, VST3 2, RTAS 3, AU 4, AAX 5, framework 6.
    virtual int32_t getWrapperKind() = 0;
    virtual void setBankMode(int32_t on) = 0;
    virtual int32_t isBankMode() = 0;
    // 0 "JUMP", 1 "PITCH".
    virtual void setLoopFollowMode(int32_t mode) = 0;
    virtual int32_t getLoopFollowMode() = 0;
    virtual float getSampleRate() = 0;
    virtual int32_t getBlockSize() = 0;
    virtual bool getIgnoreSampleLoops() = 0;
    virtual void setIgnoreSampleLoops(bool ignore) = 0;
    // What the envelope display marks: the kind's (0 amplitude .. 4 scratch, as the pad's voice
    // handler numbers them) running stage as the audio thread last published it; safe to read
    // from the interface thread, whichever voice plays. Null for another pad or kind.
    virtual const Tovik::Tovik_EnvelopeDisplay_StateCallback* getEnvelopeDisplayState(int32_t pad, int32_t kind) = 0;

protected:
    ~IEditorDataInterface() = default;
};
