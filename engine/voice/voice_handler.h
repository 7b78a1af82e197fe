// SPDX-License-Identifier: GPL-3.0-or-later
// The voice engine of one pad: a fixed pool of sample voices with the voice limit, stealing,
// portamento and legato, the pad's two sample layers, its matrix, modulation envelope, trance
// gate and effect chain, rendered once per block into the pad's output bus.
// Owned by value by its CSamplerPad; every caller outside the audio thread takes the audio lock.
#pragma once

#include "dsp/voice/smoothed_stereo_gain.h"
#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "engine/modulation/mod_random.h"
#include "engine/modulation/pad_mod_registration.h"
#include "engine/modulation/trance_gate.h"
#include "engine/parameters/pad_parameter_property_hooks.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/adsr_module.h"
#include "engine/voice/arpeggiator_interface.h"
#include "engine/voice/idle_voice_values.h"
#include "engine/voice/pad_modulation_feed.h"
#include "engine/voice/pad_modulation_sources.h"
#include "engine/voice/pad_voice_data.h"
#include "engine/voice/parameter_inbox.h"
#include "engine/voice/sample_voice.h"
#include "engine/voice/tambra_mode.h"
#include "engine/voice/voice_list.h"
#include "framework/core/locks.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"

#include "engine/voice/published_envelope_state.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CSamplerPad;
class ISample;
namespace Nubra {
class NubraCallback;
class ParameterProperty;
} // namespace Nubra

class CVoiceHandler : public IArpeggiatorInterface, public IPadModulationHost, public ITambraModeHost {
public:
    static constexpr int kMaxVoiceLimit = 16;
    static constexpr int kMinVoiceLimit = 1;
    static constexpr int kMaxPoolVoices = kMaxVoiceLimit + 1;
    static constexpr int kListCapacity = 128;
    static constexpr int kLayers = 2;
    static constexpr int kParameters = kPadParameterCount;
    static constexpr int kDrumKey = 60;
    static constexpr int kStopNoteBase = kStopNoteFirstNote;
    static constexpr float kDefaultSampleRate = 44100.0f;
    // Until a host gives a tempo, synced envelope times are the values as set.
    static constexpr float kDefaultTempo = ValueForm::kTempoSyncReference;
    static constexpr int kDefaultBlockSize = 512;
    // A voice pool factory, for owners that need their own voice kind.
    using VoiceFactory = CSampleVoice* (*)(PadVoiceData* padData, void* context);

    CVoiceHandler(CSamplerPad* pad, int padIndex, LockHandle* lock);
    ~CVoiceHandler() override;
    CVoiceHandler(const CVoiceHandler&) = delete;
    CVoiceHandler& operator=(const CVoiceHandler&) = delete;

    // --- Construction and teardown (interface thread) ---
    // count + 1 voices, count clamped to 1..16; the voice limit becomes count.
    void buildVoicePool(int count, VoiceFactory factory = nullptr, void* context = nullptr);
    void shutdown();
    CFXManager* getFXManager() { return &m_fxManager; }
    // Where note starts, controllers and LFO settings go: the handler's own sources, or (for
    // tests) another feed; null restores the own sources.
    void setModulationFeed(IPadModulationFeed* feed) {
        m_feed = feed ? feed : &m_sources;
        m_bendFed = false;
    }
    // Binds a pad parameter id to its property and reads its range; applyBoundParameters then
    // applies its value.
    void bindParameter(int id, Nubra::ParameterProperty* property);
    // Any thread: takes the audio lock. Applies the current value of every bound parameter at
    // once, so the pad sounds as its parameters say before any of them changes.
    void applyBoundParameters();
    Nubra::ParameterProperty* getParameter(int id) const;

    // --- Notes (audio thread, audio lock held) ---
    void noteOn(int note, float velocity, int blockOffset) override;
    void noteOff(int note, int blockOffset) override;
    void padNoteOn(int note, float velocity, int blockOffset);
    void padNoteOff(int note, int blockOffset);
    void drumNoteOn(float velocity, int blockOffset);
    void stopSoundingVoices(int blockOffset);
    int getStopNote() const;
    void onFirstHeldNote(int blockOffset);
    // Any thread with withLock; the audio thread may pass false.
    void killAllNotes(bool withLock);
    // Any thread: takes the audio lock.
    void resetVoices();
    void resetEffects();
    // Any thread while no block runs (a host's reset): takes the audio lock. Ends every voice,
    // clears every effect and work buffer, and starts every running phase, smoothed value,
    // random sequence and clock where a new pad starts them; settings, samples and parameters
    // stay.
    void resetToStart();
    // Any thread: takes the audio lock. Clamped to 1..16, whatever the source.
    void setVoiceLimit(int limit);
    int getVoiceLimit() const { return m_voiceLimit; }

    // --- Block and settings ---
    // audio thread, audio lock held: renders frames samples and adds them into outputBus.
    void process(AudioStereoBus& outputBus, const ProcessData* processData, int frames);
    // audio thread: takes up the parameter changes handed over from other threads.
    void applyPendingParameters();
    int getPendingTriggerOffset() const { return m_pendingModEnvStart; }
    void setSampleRate(float rate);
    void setBlockSize(int frames);
    void setTempo(float bpm);
    // audio thread: the host renders offline; the chain's effects hear it with every block.
    void setOfflineRendering(bool on) { m_offlineRendering.store(on, std::memory_order_relaxed); }
    // audio thread: whether an editor shows the read-outs (on until told otherwise). While off,
    // the peaks are not kept and the voices' read-outs are published only when a voice starts or
    // ends, so that what a display opened later finds is never older than the pad's last change
    // of voices; the next block after they are shown again publishes them afresh.
    void setReadoutsShown(bool on) { m_readoutsShown = on; }
    // Any thread: the tempo the pad last took.
    float getTempo() const { return m_tempo; }
    float getSampleRate() const { return m_sampleRate; }
    // ITambraModeHost: what the sibling-instrument mode needs of the handler.
    void lockAudio() override { Core::enterCriticalSection(m_lock); }
    void unlockAudio() override { Core::leaveCriticalSection(m_lock); }
    float getSampleRate() override { return m_sampleRate; }
    CModHandler& modHandler() override { return m_modHandler; }
    void putFrozenRender(ISample* sample) override;
    void releaseAllLayers() override;
    // The sibling-instrument mode, and what makes its hosted instance (the instrument's bridge;
    // without one the mode holds no instance).
    CTambraMode& getTambraMode() { return m_tambra; }
    void setTambraInstanceFactory(TambraInstanceFactory factory) { m_tambraFactory = std::move(factory); }
    // audio thread
    void setPitchBend(float value);
    void setMidiController(int controller, float value);
    // Any thread: these take the audio lock.
    void setAntiAliasMode(int mode);
    void setLoopEntryMode(int mode);
    void setIgnoreSampleLoops(bool on) { m_ignoreSampleLoops = on; }
    void setMuted(bool on) { m_muted.store(on); }
    bool isMuted() const { return m_muted.load(); }
    void setHostCallback(Nubra::NubraCallback* callback);
    // A load bracket: the voices are reset at its start and take every loaded value at its end,
    // under the audio lock. Brackets nest (a pad's own state inside the instrument's); only the
    // outermost one does the work, so a pad's values are applied once per load.
    void beginStateLoad();
    void endStateLoad();
    bool isLoading() const { return m_loading.load(); }
    // A trance-gate (1) or arpeggiator (2) preset was loaded: tells the pad's owner.
    void notifyPresetChange(int32_t code, void* data);

    // --- Samples (any thread: take the audio lock) ---
    void setSample(int layer, ISample* sample);
    void applyLayerSample(int layer, ISample* sample);
    void releaseLayerSample(int layer);
    ISample* getSample(int layer) const;
    void auditionSample(int layer);
    // Ends a running audition; the sample stays referenced until the next audition or sample
    // change, since the block may still be reading it.
    void stopAudition();
    bool isAuditioning() const { return m_auditionActive.load(); }
    void setLayerMissing(int layer, const char* path);
    bool isLayerMissing(int layer) const { return m_layers[validLayer(layer)].missing; }
    // The path a layer's stored sample was not found at; empty while the layer is not missing one.
    std::string getMissingPath(int layer) const;
    // Why the missing sample did not load (the store's or its reader's reason); empty while the
    // layer is not missing one or the reason is not known.
    void setMissingReason(int layer, const std::string& reason);
    std::string getMissingReason(int layer) const;
    // Puts a found file's sample into a layer that still misses missingPath, keeping the layer's
    // stored markers; false, and nothing changed, when it no longer misses that path.
    bool replaceMissingSample(int layer, const std::string& missingPath, ISample* sample);

    // --- Editor getters (from the most recently started voice) ---
    CADSRModule* getAmpEnvelope();
    CADSRModule* getFilterEnvelope();
    CADSRModule* getPitchEnvelope();
    CADSRModule* getScratchEnvelope();
    CADSRModule* getModEnvelope() { return &m_modEnvelope; }
    // The running stage of an envelope as the editor shows it, published by the audio thread at
    // the end of every block: 0 amplitude, 1 filter, 2 pitch (of the most recent voice), 3 the
    // pad's modulation envelope, 4 scratch (of the most recent voice); null for another kind.
    const Tovik::Tovik_EnvelopeDisplay_StateCallback* getShownEnvelopeState(int kind) const;
    // IPadModulationHost: what the pad's modulation registration reaches.
    CModHandler& getModHandler() override { return m_modHandler; }
    float* getModulationPair(int32_t index) override;
    CTranceGate& getTranceGate() override { return m_tranceGate; }
    CModSourceEnvelope& getEnvelopeSource(PadEnvelopeSource which) override {
        return m_sources.getEnvelopeSource(which);
    }
    IModTarget* getArpSpeedTarget() override;
    PadModulationTables& getModulationTables() override { return m_sources.getTables(); }
    // What the displays show of the most recent voice: published by the audio thread at the end
    // of every block while they are shown (and at every start or end of a voice while not), and
    // read here from any thread (nothing of the voices themselves is touched).
    float getLayerPlayPosition(int layer) const;
    void getLayerLoopRange(int layer, int* start, int* end) const;
    float getLayerProgress(int layer) const;
    float getModulatedPitchFactor(int layer) const;
    void takePeakLevels(float* left, float* right);

    // --- Read-outs for the pad, tests and displays ---
    int getActiveVoiceCount() const { return m_activeCount; }
    int getPoolSize() const { return m_poolSize; }
    CSampleVoice* getActiveVoice(int i) const;
    CSampleVoice* getPoolVoice(int i) const { return i >= 0 && i < m_poolSize ? m_pool[i] : nullptr; }
    CSampleVoice* getMostRecentVoice() const { return m_mostRecent >= 0 ? m_pool[m_mostRecent] : nullptr; }
    CSampleVoice* getLegatoVoice() const { return m_legatoVoice >= 0 ? m_pool[m_legatoVoice] : nullptr; }
    // True once the handler gave the voice its quick stop (until its next start).
    bool isVoiceStopping(const CSampleVoice* voice) const;
    bool isVoiceReleased(const CSampleVoice* voice) const;
    int getLastNote() const { return m_lastNote; }
    int getPortamentoMode() const { return m_portamentoMode; }
    VoiceList& getVoiceList() { return m_voiceList; }
    PadVoiceData& getPadVoiceData() { return m_padData; }
    const CSmoothedStereoGain& getGainStage() const { return m_gain; }
    float getVolumeFactor() const { return m_volumeFactor; }
    float getPanValue() const { return m_panValue; }
    float getPitchBendTarget() const { return m_pitchBendTarget; }
    float getSmoothedPitchBend() const { return m_pitchBendSmoothed; }
    int getPadIndex() const { return m_padIndex; }
    // The "Tambra Mode" switch of the sibling-instrument mode.
    Nubra::ParameterProperty& getTambraModeParameter() { return m_tambra.getModeParameter(); }

    // --- Pad parameter dispatch (voice_handler_parameters.cpp) ---
    // Any thread. changeMask 0: a user or host change, handed to the audio thread; bit 0 / bit 1:
    // modulation input 0 / 1 changed (audio thread, applied at once).
    void applyParameter(int32_t id, Nubra::ParameterProperty* property, int32_t changeMask) override;
    // audio thread: the modulation inputs of an id (channel 0 or 1); outside ids read 0.
    float getModulation(int id, int channel) const;
    void setModulation(int id, int channel, float value);
    float getLastRawValue(int id) const;
    // Audio thread or audio lock held: the plain value the dispatch last routed for an id (0 for
    // one never routed and for outside ids).
    float getAppliedValue(int id) const { return id >= 0 && id < kParameters ? m_params[id].plain : 0.0f; }
    // The effective value of an id under its modulation pair (u plain, n normalised).
    float effectiveValue(int id, float plain, float normalized) const;

    void forwardParameter(int id, float value, float plainValue);
    void setRootNote(int layer, int note);
    void updateModEnvelopeTimeScale();
    void updateLfoRate(int lfo);
    void setLoopStart(int layer, int id, float value);
    void setLoopEnd(int layer, int id, float value);
    void setLoopLinkPosition(int layer, float position);
    void applyEnvelopeTime(int id, float value);
    float constrainMarkerValue(int id, float value) const;

    // Dispatch state read by tests and displays.
    struct LfoSettings {
        float freeRate = 1.0f;
        bool sync = false;
        int rawSyncIndex = 0;
        int syncIndex = 0;
        int retriggerMode = 0; // 0 free, 1 first note of a phrase, 2 every note
        float shape = 0.0f, phase = 0.0f, offset = 0.0f;
    };
    struct LayerWindow {
        float offset = 0.0f, end = 1.0f;        // effective
        float loopStart = 0.0f, loopEnd = 1.0f; // plain, as set
        float linkPosition = 0.5f;
        bool link = false;
    };
    const LfoSettings& getLfo(int lfo) const { return m_lfo[lfo == 1 ? 1 : 0]; }
    const LayerWindow& getLayerWindow(int layer) const { return m_window[validLayer(layer)]; }
    bool getEnvelopeSync(int envelope) const { return m_envSync[envelope < 0 || envelope > 2 ? 0 : envelope].load(); }
    bool isScratchOn() const { return m_scratchOn; }
    bool isGlideOff() const { return m_glideOff; }
    bool isTranceGateRestartPending() const { return m_tgResyncPending; }
    // Any thread: the gate resynchronises to the pad's note clock at the next block (after a
    // state or preset load).
    void requestTranceGateResync() { m_tgResyncPending = true; }
    int getModEnvRetriggerMode() const { return m_modEnvRetrigger; }
    float getModEnvTimeScale() const { return m_modEnvTimeScale; }
    bool getModEnvSync() const { return m_modEnvSync.load(); }
    bool getModEnvLoop() const { return m_modEnvLoop; }

private:
    // The layer scale a sample marker's text reads (offset, end, loop start and end), else null.
    CSamplePositionScale* positionScaleOf(int id);
    friend struct PadDispatchHandlers;

    struct VoiceState {
        // The handler's sample clock at the voice's start: the smallest is the oldest voice.
        int64_t startedAt = 0;
        // Samples until a stolen voice's quick stop, at the sample of the note that took its
        // place; -1 when none is due.
        int stopCountdown = -1;
        bool stopping = false;
        bool released = false;
        // The bend the voice last got; a new one costs a pitch computation per layer.
        float bend = 0.0f;
        bool bendGiven = false;
    };
    struct LayerRecord {
        std::string path;
        std::string reason;
        bool missing = false;
    };
    struct ParameterSlot {
        Nubra::ParameterProperty* property = nullptr;
        float minimum = 0.0f, maximum = 1.0f, skew = 0.0f;
        // The audio thread's copy of the last plain and normalised value applied.
        float plain = 0.0f, normalized = 0.0f;
        float modulation[2] = {0.0f, 0.0f};
        std::atomic<float> lastRaw{0.0f};
    };

    static int validLayer(int layer) { return layer == 1 ? 1 : 0; }

    // Notes (voice_handler_notes.cpp).
    void prepareNoteModulation(int note, int offset);
    bool scratchNoteOn(int note, float velocity, int offset);
    int allocateVoice(int offset);
    void startPoly(int note, int startNote, float velocity, int offset, bool notify, bool setLastNote);
    void startGlide(int note, float velocity, int offset);
    void startLegato(int note, float velocity, int offset);
    void afterVoiceStart(int index, float velocity);
    void glideVoice(int index, int fromNote, int toNote, int offset);
    void quickStop(int index);
    void quickStopAt(int index, int offset);
    void startedVoice(int index, int offset);
    void releaseVoice(int index, int offset);
    void resetVoicesUnlocked();
    // Hands the idle voices the modulated values held for them: one voice before it starts,
    // every voice before anything else reaches the whole pool.
    void deliverIdleValues(int index);
    void deliverIdleValues();
    // Each pool voice's random sequence from its pad's and its own index, as a new pool has it.
    void seedVoices();
    void resetAllVoicesToFree();
    int indexOf(const CSampleVoice* voice) const;
    int heldNoteCount() const;
    void clearHeldNotes();

    // Block (voice_handler.cpp).
    void processChunk(AudioStereoBus& out, const ProcessData* processData, int frames);
    // first: the mix is still cleared, and the voice renders straight into it.
    void renderVoice(int index, int frames, bool first);
    bool padSounds() const;
    void renderAudition(int frames);
    void retireFinishedVoices();
    void updateGainFactors();
    void releaseAudition();

    // Loop window helpers (voice_handler_parameters.cpp).
    float loopMarkerValue(int id, float value, float lower, float upper) const;
    void passLoopPoint(int id, float value, float plainValue);
    // Any thread: a changed loop start, end or link moves the layer's linked-position parameter.
    void followLoopCentre(int id);

    CSamplerPad* m_pad;
    int m_padIndex;
    LockHandle* m_lock;
    Nubra::NubraCallback* m_hostCallback = nullptr;
    float m_sampleRate = kDefaultSampleRate;
    // Written by the audio thread, read by the editor's preview.
    RelaxedValue<float> m_tempo = kDefaultTempo;
    std::atomic<bool> m_offlineRendering{false};

    // Voice pool.
    CSampleVoice* m_pool[kMaxPoolVoices] = {};
    VoiceState m_voiceState[kMaxPoolVoices];
    // Samples rendered since construction: note offsets count from it.
    int64_t m_clock = 0;
    int m_poolSize = 0;
    int m_active[kListCapacity] = {};
    // Read by the pad tiles' timers on the interface thread while blocks and loads write them.
    RelaxedValue<int> m_activeCount = 0;
    int m_free[kListCapacity] = {};
    int m_freeCount = 0;
    int m_mostRecent = -1;
    RelaxedValue<int> m_voiceLimit = kMaxVoiceLimit;

    // Note bookkeeping.
    VoiceList m_voiceList;
    int m_lastNote = -1;
    int m_legatoVoice = -1;
    int m_portamentoMode = 0;
    bool m_glideOff = true;
    bool m_legatoPhrase = false;
    bool m_firstNote = true;
    std::atomic<bool> m_muted{false};
    bool m_scratchOn = false;
    int m_stopNote = kStopNoteBase;
    CModRandomGenerator m_random;

    LayerRecord m_layers[kLayers];
    // Each layer's frame count and rate, which its markers' texts read on any thread.
    CSamplePositionScale m_positionScale[kLayers];
    ParameterSlot m_params[kParameters];
    CParameterInbox m_inbox;
    // While a modulation change is routed, forwarded values reach only the sounding voices at
    // once; the idle ones are held here for them.
    bool m_forwardingModulation = false;
    CIdleVoiceValues m_idleValues;
    static_assert(kMaxPoolVoices <= CIdleVoiceValues::kVoices);
    std::atomic<bool> m_propagating{false};
    std::atomic<bool> m_bendBusy{false};

    // Modulation.
    IPadModulationFeed* m_feed;
    LfoSettings m_lfo[IPadModulationFeed::kLfos];
    int m_modEnvRetrigger = 1;
    float m_modEnvTimeScale = 1.0f;
    // Read by the stage-time linking on the changing thread.
    std::atomic<bool> m_modEnvSync{false};
    bool m_modEnvLoop = false;
    int m_pendingModEnvStart = -1;
    std::atomic<bool> m_envSync[3] = {false, false, false};
    static constexpr bool kLinkAllStageTimes = true;
    LayerWindow m_window[kLayers];

    float m_pitchBendTarget = 0.0f, m_pitchBendSmoothed = 0.0f;
    // The smoothed bend the feed was last handed: a bend at rest is handed over once. A new feed
    // or a new registration of its sources (applyBoundParameters follows one) takes it again.
    float m_fedBend = 0.0f;
    bool m_bendFed = false;
    float m_volumeFactor = 1.0f, m_panValue = 0.0f;
    float m_slotVolume = 1.0f;
    float m_alternating = 0.0f;

    AudioStereoBus m_mix, m_work;
    CSmoothedStereoGain m_gain;
    float m_peakLeft = 0.0f, m_peakRight = 0.0f;
    bool m_readoutsShown = true;
    // The active voice count and most recent voice the read-outs were last published for.
    int m_publishedActive = -1, m_publishedRecent = -1;
    PadVoiceData m_padData;

    // The most recent voice's layer read-outs as of the last block (see getLayerPlayPosition).
    struct ShownLayer {
        std::atomic<float> position{0.0f};
        std::atomic<int> loopStart{-1}, loopEnd{-1};
        std::atomic<float> pitchFactor{1.0f};
    };
    ShownLayer m_shown[kLayers];
    static constexpr int kShownEnvelopes = 5;
    CPublishedEnvelopeState m_shownEnvelopes[kShownEnvelopes];
    void publishShownLayers();

    ISample* m_auditionSample = nullptr;
    double m_auditionPosition = 0.0, m_auditionIncrement = 1.0;
    std::atomic<bool> m_auditionActive{false};

    std::atomic<bool> m_loading{false};
    std::atomic<int> m_loadDepth{0};
    bool m_ignoreSampleLoops = false;
    std::atomic<bool> m_tgResyncPending{false};

    // Members by value. The sources outlive the matrix that points at them.
    CPadModulationSources m_sources;
    CModHandler m_modHandler;
    CADSRModule m_modEnvelope;
    CTranceGate m_tranceGate;
    CFXManager m_fxManager;
    TambraInstanceFactory m_tambraFactory;
    // Destroyed before the matrix whose targets it removes.
    CTambraMode m_tambra;
};
