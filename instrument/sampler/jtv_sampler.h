// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in instance every format wrapper drives: the pads on their output buses, the pad
// parameters and the host parameter list, automation slots, mute and solo, the browser preview,
// MIDI routing and learn, and the counted process-wide data manager and sibling bridge. The editor
// reaches all of it through IEditorDataInterface.
//
// Call order a wrapper follows: construction with its callback (the edition is the library's,
// Nubra::currentEdition); setSampleRate/setBlockSize; the host list (getNumParameters,
// getParameter, getParameterIndex); per block parseMidiEvents, then process in slices of
// getProcessSliceSize; setBypass at any time between blocks; reset between blocks, off the audio
// thread; destruction.
//
// The audio thread only ever tries the audio lock. A slice that finds it held by another thread
// (a state load or sample swap putting its prepared objects in) renders silence and is counted;
// the MIDI events that find it held wait in a fixed queue and are routed, in order, by the next
// call that takes it. Other threads hold it briefly: to swap in what they built outside it, or to
// hand a loaded pad its values once.
#pragma once

#include "content/store/sample_store.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_callback.h"
#include "framework/core/locks.h"
#include "framework/nubra/float_mode_stack.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/property_manager.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/editor_data/sampler_messages.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/midi_learn/midi_cc_link_table.h"
#include "instrument/midi_learn/midi_learn_interfaces.h"
#include "instrument/sampler/deferred_midi_queue.h"
#include "instrument/sampler/instrument_pad.h"
#include "instrument/sampler/instrument_parameters.h"
#include "instrument/sampler/midi_router.h"
#include "instrument/sampler/preview_player.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CSamplerState;
class CVoiceHandler;

// The transport fields of the last block.
struct TransportState {
    double samplePosition = 0.0;
    double quarterNotePosition = 0.0;
    double barStart = 0.0;
    float tempo = 0.0f;
    int32_t samplesToBeat = 0;
    bool transportChanged = false;
    bool playing = false;
    bool cycleActive = false;
    bool recording = false;
    bool automationWriting = false;
    bool automationReading = false;
    int32_t timeSigNumerator = 0;
    int32_t timeSigDenominator = 0;

    void copyFrom(const ProcessData& data);
};

// The editor data interface's getPad hands out the voice engine's pad; the instrument's own
// getPad hands its pad slots to its code, tools and tests. This base keeps the two apart.
class CEditorPadAccess : public IEditorDataInterface {
public:
    CSamplerPad* getPad(int32_t pad) final { return getEditorPad(pad); }

protected:
    ~CEditorPadAccess() = default;
    // Null for a pad from outside or one that is not the voice engine's.
    virtual CSamplerPad* getEditorPad(int32_t pad) = 0;
};

class CJTV_Sampler : public Nubra::NubraOS,
                     public IMidiLearnOwner,
                     public IMidiLearnParameterLookup,
                     public IGuiModifierNames,
                     public ISamplerCallback,
                     public CEditorPadAccess {
public:
    static constexpr float kInitialTempo = 128.0f;
    static constexpr int32_t kSingleOutputPads = 1;
    static constexpr int32_t kFirstDrumNote = 48;
    // White-key steps from the first drum note, one per pad.
    static constexpr int32_t kDrumNoteSteps[kMaxPadCount] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24, 26};
    static constexpr int32_t kNoPackExpansionId = 127834;
    static constexpr const char* kDefaultSampleResource = "presets/DefaultSaw.wav";
    static constexpr const char* kDefaultSampleName = "Init Saw";
    // One process slice: a millisecond of samples.
    static constexpr double kSliceSeconds = 0.001;
    static constexpr const char* kAntiAliasPreference = "AAMODE";
    static constexpr const char* kNoContentTitle = "Warning";
    static constexpr const char* kNoContentText = "No content files found.\nPlease import the basic.delivery (and "
                                                  "premium.delivery) via the system page->Import or Desktop button.";
    static constexpr const char* kAntiAliasModeNames[3] = {"OFF", "NORMAL", "HIGH"};

    explicit CJTV_Sampler(Nubra::NubraCallback* callback);
    ~CJTV_Sampler() override;

    // Nubra::NubraOS
    void parameterChanged(Nubra::ParameterProperty* property) override;
    int32_t getProgramName(char* text) override;
    int32_t getProgramNameIndexed(int32_t index, char* text) override;
    Nubra::ParameterProperty* findParameter(const char* idText) override;
    Nubra::ParameterProperty* getAutomationSlot(int32_t slot) override;
    Nubra::ParameterProperty* getAutomationProperty(int32_t slot) override { return getAutomationSlot(slot); }
    Nubra::ParameterProperty* getParameter(int32_t hostIndex) override;
    int32_t getParameterIndex(Nubra::ParameterProperty* property) override;
    int32_t getNumParameters() override;
    int32_t getNumHostParameters() override { return getNumParameters(); }
    // audio thread
    void process(ProcessData& data) override;
    // A rate outside HostLimits' range (or not a number) is refused: the last good one stays.
    void setSampleRate(float sampleRate) override;
    void setBlockSize(int32_t blockSize) override;
    // audio thread
    void midiEvent(const MidiEventRecord& event) override;
    // Not on the audio thread (a host deactivating and activating): takes the audio lock. Every
    // pad ends its voices, clears its effects and starts its running state as a new one would;
    // the state stays.
    void reset() override;
    void setBypass(bool bypass) override;
    bool isBypassed() override { return m_bypassed.load(std::memory_order_relaxed); }
    // At least one sample, so a host loop over slices always advances.
    int32_t getProcessSliceSize() override;
    // The state chunk (also a ".CorvaneBank" file's content); see CSamplerState.
    int32_t getState(const void** data) override;
    void setState(const void* data, int32_t size) override;
    // A ".CorvaneBank" file's bytes, owned by the caller, from one locked save in the bank's form;
    // the bank mode is never set for it, so a host's save at the same moment keeps the instance's.
    std::vector<uint8_t> copyBankFile();

    // Instrument-only operations.
    // Gives the value to that pad and 0 to every other; a pad from outside gives 0 to all.
    int32_t assignToPad(int32_t pad, float value);
    // Any thread (a state load). A usable tempo (finite, above 0) counts as the last block's at
    // once and reaches every pad at the start of the next block, on the audio thread, which
    // alone sets the pads' timing; others are ignored.
    void applyTempo(float tempo);
    // Any thread: the tempo of the last block, or the one a state load applied since.
    float getLastTempo() const { return m_lastTempo.load(std::memory_order_relaxed); }
    // Any thread: the process calls (slices of a host block) rendered silent because another
    // thread held the audio lock, and the MIDI events dropped because the queue of those waiting
    // for it was full. Diagnostics.
    uint32_t getBusyLockBlockCount() const { return m_busyLockBlocks.load(std::memory_order_relaxed); }
    uint32_t getDroppedMidiEventCount() const { return m_deferredMidi.droppedCount(); }

    // IMidiLearnOwner
    int32_t getPadCount() const override { return m_padCount; }
    void constrainMarkerValue(int32_t padIndex, int32_t row, float& value) override;
    // IMidiLearnParameterLookup: the pad parameter with that ID text.
    Nubra::ParameterProperty* findParameter(int32_t padIndex, const char* parameterId) override;
    // IGuiModifierNames
    const char* getGuiModifierName(int32_t pad, int32_t modifier) override;
    // ISamplerCallback
    // audio thread
    bool isAnyPadInDrumKitMode() override;
    void notifyPresetChange(int32_t code, void* data) override;
    void setShuffleOnAllPads(float value) override;

    // Null for a pad from outside or an instrument made without a pad factory. It hides the
    // editor data interface's getPad on purpose (see the base above).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    IInstrumentPad* getPad(int32_t pad) const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    Nubra::CPropertyManager& getPropertyManager() { return m_propertyManager; }
    CInstrumentParameters& getParameters() { return m_parameters; }
    Nubra::ParameterProperty* getBankNameProperty() { return &m_parameters.getBankNameProperty(); }
    const char* getBankName() const { return m_parameters.getBankName(); }
    void setBankName(const char* name) { m_parameters.setBankName(name); }
    CMidiCCLinkTable& getControllerTable() { return m_controllerTable; }
    CMidiCCAssignmentList& getAssignmentList() { return m_assignmentList; }
    CPreviewPlayer& getPreviewPlayer() { return m_preview; }
    int32_t getPreviewPad() const { return m_previewPad.load(std::memory_order_relaxed); }
    // The whole state side: chunk, banks, pad data and pad initialisation.
    CSamplerState& getSamplerState() { return *m_state; }
    // Mute flag of a pad; read by the audio thread without a lock. A pad from outside is ignored.
    void setPadMuted(int32_t pad, bool muted);
    // audio thread (or while no block runs)
    const TransportState& getTransport() const { return m_transport; }
    LockHandle* getAudioLock() { return &m_audioLock; }
    // Set when this instance found no content: the editor shows kNoContentText once it opens.
    bool isNoContentWarningPending() const { return m_noContentWarning; }
    void clearNoContentWarning() { m_noContentWarning = false; }
    // The editor's side for messages and notifications; null (no editor) drops them.
    void setMessageSink(ISamplerMessageSink* sink);
    // The editor made through the installed creator; null without one.
    IInstrumentEditor* getInstrumentEditor() const { return m_instrumentEditor; }
    // The content location followed by "/Settings/"; valid until the next call.
    const char* getSettingsFolder();
    // Puts the built-in "Init Saw" into that layer (0 A, 1 B) of the pad.
    void loadInitSawIntoPad(int32_t pad, int32_t layer);

    // What the pads' callback still lacks (ISamplerCallback grows these next); the pads' state
    // keeps its own expansion id and reports nothing until then.
    // A missing sample joins the editor's list, anything else goes to its frame.
    void reportMessage(const void* sender, const char* text) override;
    // A pad from outside is ignored.
    void setPadExpansionId(int32_t pad, int32_t id) override;

    // IEditorDataInterface (jtv_sampler_editor_data.cpp), in the interface's order.
    int32_t getPadExpansionId(int32_t pad) override;
    ISample* getPadSample(int32_t pad, int32_t layer) override;
    Nubra::ParameterProperty* getPadParameter(int32_t index) override;
    Nubra::ParameterProperty* findParameterById(int32_t pad, const char* idText) override;
    CADSRModule* getAmpEnvelope(int32_t pad) override;
    CADSRModule* getFilterEnvelope(int32_t pad) override;
    CADSRModule* getPitchEnvelope(int32_t pad) override;
    CADSRModule* getModEnvelope(int32_t pad) override;
    CADSRModule* getScratchEnvelope(int32_t pad) override;
    CFXManager* getFXManager(int32_t pad) override;
    // The sample loader the pads and the editor load through.
    CSampleStore* getSampleStore() override { return &m_sampleStore; }
    void startPreview(ISample* sample, int32_t length, bool flag, int32_t previewId) override;
    void restartPreview() override;
    void stopPreview() override;
    void setPreviewVolume(float volume) override;
    float getPreviewVolume() override;
    void takePadPeakLevels(int32_t pad, float* left, float* right) override;
    const char* getPresetsFolder() override;
    CModHandler* getModHandler(int32_t pad) override;
    float getLayerPlayPosition(int32_t pad, int32_t layer) override;
    void getLayerLoopRange(int32_t pad, int32_t layer, int* start, int* end) override;
    float getLayerProgress(int32_t pad, int32_t layer) override;
    float getModulatedPitchFactor(int32_t pad, int32_t layer) override;
    float getTempo() override { return getLastTempo(); }
    // The editor's mute and solo rules; pads outside the edition's are ignored.
    void setPadMute(int32_t pad, bool muted) override;
    bool isPadMuted(int32_t pad) override;
    void setPadSolo(int32_t pad, bool soloed) override;
    bool isPadSoloed(int32_t pad) override;
    void clearMuteSolo() override;
    Nubra::ParameterProperty* getPadMuteProperty(int32_t pad) override;
    Nubra::ParameterProperty* getPadSoloProperty(int32_t pad) override;
    void savePadData(int32_t pad, CSettingsGroupStore& store) override;
    void loadPadData(int32_t pad, CSettingsGroupStore& store) override;
    bool loadSinglePad(const char* path, int32_t pad) override;
    void saveFXChain(int32_t pad, CSettingsGroupStore& store) override;
    void loadFXChain(int32_t pad, CSettingsGroupStore& store) override;
    Nubra::ParameterProperty* getPadTambraModeProperty(int32_t pad) override;
    CTambraWrapper* getPadTambraInstance(int32_t pad) override;
    bool isPadTambraMode(int32_t pad) override;
    void setPadOutput(int32_t pad, int32_t bus) override;
    int32_t getPadOutput(int32_t pad) override;
    void setPadMidiChannel(int32_t pad, int32_t channel) override;
    int32_t getPadMidiChannel(int32_t pad) override;
    int32_t getPadMidiMode(int32_t pad) override;
    // The pad whose bus the preview plays on, clamped to the pads.
    void setPreviewPad(int32_t pad) override;
    CGuiModNamePP* getPadGuiModifierName(int32_t pad, int32_t index) override;
    void notifyEditor(const void* sender, const char* text) override;
    int32_t getPadVoiceCount(int32_t pad) override;
    // Stored, given to every pad and written as the preference "AAMODE" ("OFF", "NORMAL", "HIGH"),
    // clamped to 0..2.
    void setAntiAliasMode(int32_t mode) override;
    int32_t getAntiAliasMode() override;
    void initAllPads() override;
    void initPad(int32_t pad) override;
    CJTV_Sampler* getInstrument() override { return this; }
    // Every pad stops its notes and resets its voices; the routing takes the offset.
    void setMidiNoteOffset(int32_t offset) override;
    int32_t getMidiNoteOffset() override { return m_router.getNoteOffset(); }
    CMidiCCAssignmentList* getMidiCCAssignmentList() override { return &m_assignmentList; }
    CMidiCCLinkTable* getMidiCCLinkTable() override { return &m_controllerTable; }
    int32_t getWrapperKind() override;
    // While set, getState and setState read and write a bank file: the per-instance keys stay
    // out.
    void setBankMode(int32_t on) override;
    int32_t isBankMode() override;
    // 0 "JUMP", 1 "PITCH".
    void setLoopFollowMode(int32_t mode) override;
    int32_t getLoopFollowMode() override;
    float getSampleRate() override { return NubraOS::getSampleRate(); }
    int32_t getBlockSize() override { return NubraOS::getBlockSize(); }
    bool getIgnoreSampleLoops() override;
    const Tovik::Tovik_EnvelopeDisplay_StateCallback* getEnvelopeDisplayState(int32_t pad, int32_t kind) override;
    void setIgnoreSampleLoops(bool ignore) override;

    // Makes every property and the host list; once, from the constructor.
    void createParameters();

private:
    void createPads();
    void setUpPads();
    void createEditor();
    void deleteEditor();
    void loadStartupMaterial();
    void applyAntiAliasPreference();
    // CEditorPadAccess
    CSamplerPad* getEditorPad(int32_t pad) override;
    // The voice handler of a pad of the voice engine; null for any other.
    CVoiceHandler* voiceHandler(int32_t pad);
    // audio thread, audio lock held
    void routeDeferredMidi();
    void takeUpReset();
    void resetPadsToStart();
    void takeUpLoadedTempo();
    // Hands the host's offline flag to the pads when it has changed.
    void takeUpOfflineRendering();
    void takeUpReadoutsWatched();
    void setPadTempo(float tempo);

    // Written on the host's thread, read by every block.
    std::atomic<bool> m_bypassed{false};
    bool m_noContentWarning = false;
    CSampleStore m_sampleStore;
    // Setting the shuffle of every pad tells the pads again; one pass at a time.
    bool m_shuffleBusy = false;
    int32_t m_padCount;
    // The single-output edition's pad view analyses the pad's output.
    bool m_feedsAnalyser;
    IInstrumentPad* m_pads[kMaxPadCount] = {};
    IRoutedPad* m_routedPads[kMaxPadCount] = {};
    Nubra::CPropertyManager m_propertyManager;
    CInstrumentParameters m_parameters;
    CPreviewPlayer m_preview;
    TransportState m_transport;
    // audio thread: the offline flag the pads last took.
    bool m_padsOffline = false;
    // Whether the pads keep their read-outs: always without an editor (tests and the offline
    // host read them directly), else while the editor watches them.
    bool m_padsShowReadouts = true;
    // Chosen on the interface thread, read by the audio thread.
    std::atomic<int32_t> m_previewPad{0};
    int32_t m_padExpansionId[kMaxPadCount] = {};
    CMidiCCLinkTable m_controllerTable;
    CMidiCCAssignmentList m_assignmentList;
    CMidiRouter m_router;
    CFloatModeStack m_floatModes;
    // Lock order: the editor's state lock (held by loads and saves), then the interface delivery
    // lock, then this one, never the reverse (a view is told of a change made under it at the
    // next idle).
    LockHandle m_audioLock = nullptr;
    CDeferredMidiQueue m_deferredMidi;
    std::atomic<uint32_t> m_busyLockBlocks{0};
    // A reset that could not take the audio lock, and waiting MIDI the audio thread is to drop.
    std::atomic<bool> m_resetPending{false};
    std::atomic<bool> m_dropDeferredMidi{false};
    // A state load's tempo until a block takes it up; 0 for none.
    std::atomic<float> m_loadedTempo{0.0f};
    std::atomic<float> m_lastTempo{kInitialTempo};
    // Made once the pads and parameters exist, before the start-up preset loads through it.
    std::unique_ptr<CSamplerState> m_state;
    ISamplerMessageSink* m_messageSink = nullptr;
    // The options hand a new note offset back to the routing through setMidiNoteOffset.
    bool m_noteOffsetBusy = false;
    IInstrumentEditor* m_instrumentEditor = nullptr;
};

// Makes the library's instances CJTV_Sampler; the deliverable's entry point calls it once.
void registerCorvaneInstrument();
