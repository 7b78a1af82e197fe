// SPDX-License-Identifier: GPL-3.0-or-later
// The pad-level modulation sources as the voice handler feeds them: key track, velocity, the
// one-shots, the step sources, pitch bend and controllers, the two LFO pairs and the envelope
// sources. CPadModulationSources, owned by the handler, implements it over the real sources; the
// handler calls it only on the audio thread or under the audio lock.
#pragma once

class CReference;
class IEnvelope;

class IPadModulationFeed {
public:
    static constexpr int kLfos = 2;
    enum EnvelopeSource { kPitchEnvelopeSource = 0, kModEnvelopeSource = 1 };

    virtual ~IPadModulationFeed() = default;

    // Note-on (audio thread).
    virtual void setKeyTrack(float value) = 0;
    virtual void stepIncrementalSources() = 0;
    virtual void retriggerLfo(int lfo, int blockOffset) = 0;
    virtual void setVelocity(float value) = 0;
    // r: the next draw of the pad's generator (0..32767).
    virtual void setRandomDraw(int r) = 0;
    virtual void negateAlternating() = 0;
    // owner: the voice the envelopes live in.
    virtual void followVoiceEnvelopes(IEnvelope* amp, IEnvelope* filter, IEnvelope* pitch, CReference* owner) = 0;
    // Block (audio thread).
    virtual void resetModEnvelopeSource() = 0;
    virtual void setPitchBend(float value) = 0;
    virtual void setController(int controller, float value) = 0;

    // Settings.
    virtual void setLfoShape(int lfo, float shape) = 0;
    virtual void setLfoPhase(int lfo, float phase) = 0;
    virtual void setLfoOffset(int lfo, float offset) = 0;
    // Both sources of the LFO: synced to the index, or free at rate Hz.
    virtual void setLfoRate(int lfo, bool sync, int syncIndex, float rate) = 0;
    virtual void setLfoTempo(float bpm) = 0;
    virtual void setLfoSampleRate(float rate) = 0;
    // Mode and factor of an envelope source (mode 0 scales, mode 1 folds toward one half).
    virtual void setEnvelopeShaping(EnvelopeSource source, int mode, float factor) = 0;
};
