// SPDX-License-Identifier: GPL-3.0-or-later
// One sounding note of a pad: layers A and B read through their play cursors, shaped by four
// envelopes (amplitude, filter, pitch, scratch), per-layer and per-voice processing, with
// retrigger, legato glide, scratch mode and chord copies. Owned (by reference) by the pad's
// voice handler, which starts, releases, renders and feeds it.
#pragma once

#include "content/samples/reference.h"
#include "dsp/voice/rate_reduction.h"
#include "dsp/voice/sample_voice_filter.h"
#include "engine/effects/fx_distortion.h"
#include "engine/voice/adsr_module.h"
#include "engine/voice/pad_voice_data.h"
#include "engine/voice/parameter_inbox.h"
#include "engine/voice/play_cursor.h"
#include "engine/voice/simple_fader.h"
#include "engine/voice/voice_parameter_ids.h"
#include "engine/voice/voice_random.h"
#include "framework/core/locks.h"
#include "framework/nubra/audio_buses.h"

#include <cstdint>

class ISample;

class CSampleVoice : public CReference {
public:
    static constexpr int kLayers = 2;
    static constexpr int kFadeLength = 20;

    explicit CSampleVoice(PadVoiceData* padData);
    ~CSampleVoice() override;

    // The stereo buffer the chord copies of a layer are rendered into, and its size in frames.
    virtual float** getChordBuffer();
    virtual int getChordBufferFrames();

    void setLock(LockHandle lock);
    // Not on the audio thread: reallocates the work bus.
    void setSampleRate(float rate);
    // audio thread. A tempo that is not positive is ignored (the last one holds).
    void setTempo(float bpm);
    void setAlternationSource(const float* value) { m_alternation = value; }
    // Under the audio lock: the course the amplitude envelope's values are copied from while the
    // envelope is on it (the pad's, shared by its voices); none computes them all.
    void setAmpCourse(CEnvelopeCourse* course) { m_ampCourse = course; }
    void setRandomSeed(uint32_t seed) { m_random.seed(seed); }

    // Any thread: the change is handed to the audio thread and takes effect at the voice's
    // next render, start or reset (applyPendingParameters).
    virtual void setParameter(int id, float value, float setValue);
    // audio thread: takes up the changes handed over by setParameter.
    void applyPendingParameters();
    // audio thread: the change at once, after those handed over before it (as the next render
    // would have taken them all, in their order), without the hand-over's cost.
    virtual void applyParameterNow(int id, float value, float setValue);

    // audio thread from here on.
    void setPitchBend(float bend);
    void updatePitch(int layer);

    // Under the instrument's audio lock.
    void setLayerSample(int layer, ISample* sample);
    void releaseLayerSample(int layer);
    void updateLayerSampleInfo(int layer);
    ISample* getLayerSample(int layer) const;

    void start(int note, float velocity, int offset);
    // Note-off; the reference count's release stays reachable beside it.
    void release(int offset);
    using CReference::release;
    void stop();
    void reset();
    // Renders frames samples into out, which the caller has cleared; a request larger than the
    // work bus (or the chord buffer while chord mode is on) is rendered in parts, and nothing
    // is written past the bus's capacity.
    void render(AudioStereoBus& out, int frames);
    // Asked of every sounding voice after each slice: kept where the caller reads it.
    bool isActive() const {
        return m_pendingStart >= 0 || m_fadeCounter > 0 || m_playing || m_releaseCountdown > 0 ||
               m_retriggerCountdown >= 0;
    }

    CADSRModule& getAmpEnvelope() { return m_ampEnv; }
    CADSRModule& getFilterEnvelope() { return m_filterEnv; }
    CADSRModule& getPitchEnvelope() { return m_pitchEnv; }
    CADSRModule& getScratchEnvelope() { return m_scratchEnv; }
    const CADSRModule& getAmpEnvelope() const { return m_ampEnv; }
    const CADSRModule& getFilterEnvelope() const { return m_filterEnv; }
    const CADSRModule& getPitchEnvelope() const { return m_pitchEnv; }
    const CADSRModule& getScratchEnvelope() const { return m_scratchEnv; }
    IEnvelope* getAmpEnvelopeValue() { return &m_ampEnv; }
    IEnvelope* getFilterEnvelopeValue() { return &m_filterEnv; }
    IEnvelope* getPitchEnvelopeValue() { return &m_pitchEnv; }

    void resetEnvelopes();
    // Under the instrument's audio lock: the changes handed over in between are taken up as
    // stored values (the loop-point order rule is suspended for them).
    void beginParameterLoad();
    void endParameterLoad();
    float getLayerPosition(int layer) const;
    void getLoopPoints(int layer, int* start, int* end) const;
    float getStartFraction(int layer) const;
    int getScratchSampleCount(int layer) const;
    bool isLayerPastEnd(int layer) const;
    float getModulatedPitchFactor(int layer) const;
    int getStopNote() const { return m_stopNote; }
    int getPadNote(int layer) const;
    void setLegato(bool on);
    void setGlideSourceNote(int note) { m_glideSourceNote = note; }
    void startGlide(int note, int delay);
    void setScratchTrigger(int samples) { m_scratchTriggerCounter = samples; }
    // Any thread, like setParameter.
    void setAntiAliasMode(int mode);
    void setLoopEntryMode(int mode);

    // The offline render of the preview voice.
    void prepareOfflineRender(LockHandle lock);
    void renderOffline(AudioStereoBus& out, int frames);
    int getAmpEnvelopeSamples() const;
    // Frames of the layer's play region (start to end); 0 without a sample.
    int getLayerLength(int layer) const;
    int getFilterType() const { return m_filterType; }

    // Read-outs for tests and displays.
    int getNote() const { return m_note; }
    bool isPlaying() const { return m_playing; }
    int getRetriggerPeriod() const { return m_retriggerPeriod; }
    double getLayerRate(int layer) const { return m_layers[validLayer(layer)].rate; }
    float getLayerPitchRatio(int layer) const { return m_layers[validLayer(layer)].pitchRatio; }
    const CPlayCursor& getCursor(int layer) const { return m_cursors[validLayer(layer)]; }
    float getPanOffset() const { return m_panOffset; }
    float getLayerGainTarget(int layer) const { return m_layers[validLayer(layer)].gainTarget; }
    float getPitchDepth() const { return m_pitchDepth; }
    bool isScratchOn() const { return m_scratchOn; }
    int getRetriggerFade() const { return m_retriggerFade; }
    float getPanKeytrackAmount() const { return m_panKeytrackAmount; }

    static constexpr int kAudioBlockDefault = 176;

protected:
    struct Layer {
        int index = 0;
        int frames = 0;
        ISample* sample = nullptr;
        double position = 0.0;
        double rate = 1.0;
        float sampleRateRatio = 1.0f;
        uint8_t channels = 0;
        float gainCurrent = 1.0f, gainTarget = 1.0f;
        float dbGain = 1.0f, crossfadeFactor = 1.0f;
        float panCurrent = 0.5f, panTarget = 0.5f;
        int offsetFrames = 0;
        float offset = 0.0f;
        float randomAmount = 0.0f;
        double randomOffset = 0.0;
        int startFrame = 0;
        int endFrame = 0;
        float end = 1.0f;
        float pitchRatio = 1.0f;
        float fineTune = 0.0f, transpose = 0.0f, pitchModifier = 0.0f, keytrack = 1.0f;
        float scratchReadPosition = 0.0f;
        int scratchSampleCount = 0;
        float loopStart = 0.0f, loopEnd = 1.0f;
        double loopStartCurrent = 0.0, loopEndCurrent = 0.0;
        double loopStartTarget = 0.0, loopEndTarget = 0.0;
        double setLoopStartFrames = 0.0, setLoopEndFrames = 0.0;
        float setLoopStart = 0.0f, setLoopEnd = 1.0f;
        bool loopOn = false;
        int loopMode = 0;
        bool microfadeOn = false;
        float microfade = 0.0f;
        int microfadeLength = 0;
        float spike = 0.0f;
        int spikeCounter = -1;
        bool reverse = false;
        float scratchStart = 0.0f, scratchStartFrames = 0.0f;
        float scratchMinimum = 1.0f, scratchMaximum = 1.0f;
        int scratchMinimumFrames = 0, scratchMaximumFrames = 0;
        float scratchSlew = 0.0f;
        float preDelay = 0.0f, preDelayFrames = 0.0f;
        float scratchDc[2] = {0.0f, 0.0f};
        float lofi = 0.0f;
        float velocitySensitivity = 0.0f, velocityGain = 1.0f;
        float lowPass[2] = {0.0f, 0.0f};
        float highPass[2] = {0.0f, 0.0f};
        float lowPassCoefficient = 1.0f, highPassCoefficient = 0.0f;
    };

    static int validLayer(int layer) { return layer == 1 ? 1 : 0; }

    // Inbox slots past the pad parameters for the two cursor modes.
    static constexpr int kAntiAliasModeId = kVoiceAntiAliasModeId;
    static constexpr int kLoopEntryModeId = kVoiceLoopEntryModeId;

    // audio thread: the whole of one parameter change. False for an id the voice has no use
    // for (it acts on the pad, or nowhere), so that a test can name a forwarded row nothing takes.
    bool applyParameter(int id, float x, float y);

private:
    struct PendingGlide {
        int distance = 0;
        float offset = 0.0f;
        int sourceNote = 0;
        int targetNote = 0;
        int delay = -1;
    };

    // Parameter groups (sample_voice_parameters.cpp).
    bool applyEnvelopeParameter(int id, float x);
    bool applyLayerParameter(int id, float x, float y);
    void applyLayerRegion(Layer& layer);
    void applyLoopStart(Layer& layer, float x, float y);
    void applyLoopEnd(Layer& layer, float x, float y);
    void updateMicrofade(Layer& layer);
    void updateScratchFrames(Layer& layer);
    void setEnvelopeTimeScale(int envelope);
    void setScratchMode(bool on);
    void reapplyLayerParameters(Layer& layer);

    // Rendering (sample_voice.cpp).
    void renderBlock(float* left, float* right, int n);
    void renderSubBlock(float* left, float* right, int length, int blockPosition);
    void renderLayer(Layer& layer, float* left, float* right, int length, double pitchFactor);
    bool mixesWholeFramesDirectly(const Layer& layer) const;
    void renderLayerScratch(Layer& layer, float* wl, float* wr, int length);
    void renderChordCopies(Layer& layer, float* wl, float* wr, int length, double rate);
    void mixLayer(Layer& layer, const float* wl, const float* wr, float* left, float* right, int length, float panLeft,
                  float panRight);
    void applyAmpEnvelope(float* left, float* right, int length, float gainLeft, float gainRight);
    void applyEndFade(float* left, float* right, int n);
    bool voiceEnds() const;
    void scratchControl(int n);
    float scratchTarget() const;
    void jumpToScratchTarget();
    double pitchEnvelopeFactor(float envelopeValue) const;
    void panGains(float& left, float& right);

    void computePitch(Layer& layer);
    void updateRetriggerPeriod();
    void retriggerEvent();
    void restartLayers();
    int drawStartFrame(const Layer& layer);
    void computePanKeytrackOffset();
    void computeGainTarget(Layer& layer) { layer.gainTarget = layer.dbGain * layer.crossfadeFactor; }
    int rootNote(int layer) const;
    double rootFrequency(int layer) const;
    int maxChunk();

    PadVoiceData* m_pad;
    CParameterInbox m_inbox;
    CVoiceRandom m_random;
    LockHandle m_lock = nullptr;

    float m_sampleRate = 44100.0f;
    float m_tempo = 120.0f;
    int m_antiAliasMode = 0;
    AudioStereoBus m_work;
    int m_pendingStart = -1;
    int m_releaseCountdown = -1;
    int m_note = 60;
    int m_startNote = 60;
    float m_velocity = 0.0f;
    int m_fadeCounter = -1;
    int m_fadeOffset = 0;
    bool m_playing = false;
    int m_samplesRendered = 0;
    float m_panKeytrackAmount = 0.0f;
    float m_panKeytrackOffset = 0.0f;
    float m_bendRangeUp = 12.0f, m_bendRangeDown = 12.0f;
    float m_pitchBend = 0.0f;

    CADSRModule m_ampEnv, m_filterEnv, m_pitchEnv, m_scratchEnv;
    bool m_tempoSync[3] = {false, false, false};
    float m_timeScale[3] = {0.0f, 0.0f, 0.0f};
    int m_ampPosition = 1;
    bool m_envEnabled[3] = {true, true, true};

    float m_cutoffCurrent = 1.0f, m_cutoffTarget = 1.0f, m_cutoffSent = -1.0f;
    float m_resonanceCurrent = 0.0f, m_resonanceTarget = 0.0f, m_resonanceSent = -1.0f;
    float m_filterEnvAmount = 0.0f;
    float m_panCurrent = 0.5f, m_panTarget = 0.5f;
    CSampleVoiceFilter m_filter;
    int m_filterType = CSampleVoiceFilter::kLowPass24;
    int m_spikeLength = 100;
    bool m_loading = false;

    Layer m_layers[kLayers];
    CPlayCursor m_cursors[kLayers];

    bool m_scratchOn = false;
    float m_scratchTargetValue = 0.0f, m_scratchSmoothed = 0.0f, m_scratchPosition = 0.0f;
    int m_scratchTriggerCounter = -1;
    bool m_scratchEnvOn = false;
    DSP::FX::CRateReduction m_rateReducers[kLayers];
    DSP::Fader::CSimpleFader m_faders[kLayers];
    // Kept for its sample rate and reset; its construction guarantees the shaping table that
    // the voice's own drive stages read. Never processed.
    CFXDistortion m_distortion;
    const float* m_shapeTable;

    int m_driveModel = 0;
    float m_drive = 0.0f;
    float m_dcState[2] = {0.0f, 0.0f};
    float m_dcCoefficient;
    float m_scratchDcCoefficient;
    float m_filterVelocity = 0.0f, m_filterEnvVelocity = 0.0f;
    float m_cutoffVelocityFactor = 1.0f, m_envVelocityFactor = 1.0f;
    float m_velocityCurve = 0.0f;
    float m_panorama = 0.0f, m_panOffset = 0.0f;
    const float* m_alternation = nullptr;
    CEnvelopeCourse* m_ampCourse = nullptr;
    int m_stopNote = 0;
    float m_glideCurve = 0.0f, m_glideTime = 0.0f;
    bool m_legato = false;
    int m_glideLength = 1;
    int m_glideDistance = 0;
    float m_glideOffset = 0.0f;
    int m_glideCounter = 0;
    bool m_gliding = false;
    int m_glideSourceNote = 60;
    PendingGlide m_pendingGlide;
    float m_pitchRange = 2.0f, m_pitchSteps = 0.0f, m_pitchDepth = 0.0f, m_pitchFlip = 1.0f;
    bool m_released = false;
    float m_retriggerSpeed = 501.0f;
    int m_retriggerPeriod = -1, m_retriggerNewPeriod = -1, m_retriggerCountdown = -1;
    int m_retriggerFade = 220;
    bool m_retriggerEnv[3] = {false, false, false};
    float m_retriggerRatio = 1.0f;
    float m_retriggerKeytrack = 0.0f;
    bool m_retriggerActive = false;
    bool m_firstBlock = false;
};
