// SPDX-License-Identifier: GPL-3.0-or-later
// The pad-level modulation sources a voice handler owns and feeds: the four LFO sources, the
// four envelope sources and the tables the pad's modulation registration fills. Owned by value
// by the voice handler, which adds the LFOs to its matrix.
#pragma once

#include "engine/modulation/pad_mod_registration.h"
#include "engine/modulation/pad_source_envelope.h"
#include "engine/modulation/pad_source_lfo.h"
#include "engine/voice/pad_modulation_feed.h"

#include <array>

class CPadModulationSources final : public IPadModulationFeed {
public:
    // LFO sources in the matrix's order: LFO 1, LFO 2, then their offset forms.
    static constexpr int kLfoSources = 4;

    CPadModulationSources();

    // audio thread
    void setKeyTrack(float value) override;
    void stepIncrementalSources() override;
    void retriggerLfo(int lfo, int blockOffset) override;
    void setVelocity(float value) override;
    void setRandomDraw(int r) override;
    void negateAlternating() override;
    void followVoiceEnvelopes(IEnvelope* amp, IEnvelope* filter, IEnvelope* pitch, CReference* owner) override;
    void resetModEnvelopeSource() override;
    void setPitchBend(float value) override;
    void setController(int controller, float value) override;

    void setLfoShape(int lfo, float shape) override;
    void setLfoPhase(int lfo, float phase) override;
    void setLfoOffset(int lfo, float offset) override;
    void setLfoRate(int lfo, bool sync, int syncIndex, float rate) override;
    void setLfoTempo(float bpm) override;
    void setLfoSampleRate(float rate) override;
    void setEnvelopeShaping(EnvelopeSource source, int mode, float factor) override;

    // No block running: every LFO restarts as a new one would, every envelope source resets.
    void restartFromStart();

    CModSourceLFO& getLfoSource(int i) { return lfos[static_cast<size_t>(i & 3)]; }
    CModSourceEnvelope& getEnvelopeSource(PadEnvelopeSource which) { return envelopes[static_cast<size_t>(which) & 3]; }
    PadModulationTables& getTables() { return tables; }

private:
    // The two sources of one LFO.
    CModSourceLFO& primary(int lfo) { return lfos[lfo == 1 ? 1 : 0]; }
    CModSourceLFO& offsetForm(int lfo) { return lfos[lfo == 1 ? 3 : 2]; }

    std::array<CModSourceLFO, kLfoSources> lfos;
    std::array<CModSourceEnvelope, kPadEnvelopeSourceCount> envelopes;
    PadModulationTables tables;
};
