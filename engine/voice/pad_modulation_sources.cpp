// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/pad_modulation_sources.h"

#include "engine/modulation/pad_source_events.h"

// Passes values from the voice handler on to the pad's modulation sources. LFO settings go to both
// sources of an LFO, which sit two apart in the array, so the order built here must match primary
// and offsetForm. The envelope order must likewise match PadEnvelopeSource, which indexes that
// array. One-shot, bend and controller values go through the pointers in the tables, where a null
// entry is skipped.
CPadModulationSources::CPadModulationSources()
    : lfos{CModSourceLFO("kLFO1", "LFO% 1 ", 0), CModSourceLFO("kLFO2", "LFO% 2 ", 0),
           CModSourceLFO("kLFO1_ADD", "LFO-/+ 1 ", 1), CModSourceLFO("kLFO2_ADD", "LFO-/+ 2 ", 1)},
      envelopes{CModSourceEnvelope("kModEnv", "Mod. Envelope", true), CModSourceEnvelope("kAMPEnv", "Amp. Envelope"),
                CModSourceEnvelope("kFLTEnv", "Filter Envelope"), CModSourceEnvelope("kPITCHEnv", "Pitch Envelope")} {}

void CPadModulationSources::setKeyTrack(float value) {
    if (tables.keyTrack)
        tables.keyTrack->setValue(value);
}

void CPadModulationSources::stepIncrementalSources() {
    for (CModIncremtalX* source : tables.incrementalSources)
        if (source)
            source->step();
}

// Both forms get the same offset, so they restart together. An lfo other than 1 means the first
// LFO.
void CPadModulationSources::retriggerLfo(int lfo, int blockOffset) {
    primary(lfo).scheduleRetrigger(blockOffset);
    offsetForm(lfo).scheduleRetrigger(blockOffset);
}

void CPadModulationSources::setVelocity(float value) {
    if (tables.velocity)
        tables.velocity->setValue(value);
}

// Covers the LFOs and envelope sources held here; the sources reached through the tables keep
// their values.
void CPadModulationSources::restartFromStart() {
    for (CModSourceLFO& lfo : lfos)
        lfo.restartFromStart();
    for (CModSourceEnvelope& envelope : envelopes)
        envelope.reset();
}

void CPadModulationSources::setRandomDraw(int r) {
    if (tables.randomOneShot)
        tables.randomOneShot->setDraw(r);
}

void CPadModulationSources::negateAlternating() {
    if (tables.alternating)
        tables.alternating->flip();
}

// The modulation envelope source is not among these three, so a new voice leaves its envelope as
// it is.
void CPadModulationSources::followVoiceEnvelopes(IEnvelope* amp, IEnvelope* filter, IEnvelope* pitch,
                                                 CReference* owner) {
    getEnvelopeSource(PadEnvelopeSource::kAmplitude).setEnvelope(amp, owner);
    getEnvelopeSource(PadEnvelopeSource::kFilter).setEnvelope(filter, owner);
    getEnvelopeSource(PadEnvelopeSource::kPitch).setEnvelope(pitch, owner);
}

void CPadModulationSources::resetModEnvelopeSource() {
    getEnvelopeSource(PadEnvelopeSource::kModulation).reset();
}

void CPadModulationSources::setPitchBend(float value) {
    if (tables.pitchBend)
        tables.pitchBend->setTargetValue(value);
}

void CPadModulationSources::setController(int controller, float value) {
    // Entry 127 of the table is the pitch bend, which has its own path.
    if (controller < 0 || controller >= PadModulationTables::kPitchBendEntry)
        return;
    // The range check above comes before the conversion to size_t, which would turn a negative
    // number into a huge index. The cast is unchecked, so entries below the pitch bend must be
    // null or a CModSourceMidiCC.
    if (auto* source = static_cast<CModSourceMidiCC*>(tables.controllerSources[static_cast<size_t>(controller)]))
        source->setTargetValue(value);
}

void CPadModulationSources::setLfoShape(int lfo, float shape) {
    primary(lfo).setShape(shape);
    offsetForm(lfo).setShape(shape);
}

void CPadModulationSources::setLfoPhase(int lfo, float phase) {
    primary(lfo).setPhase(phase);
    offsetForm(lfo).setPhase(phase);
}

void CPadModulationSources::setLfoOffset(int lfo, float offset) {
    primary(lfo).setOffset(offset);
    offsetForm(lfo).setOffset(offset);
}

void CPadModulationSources::setLfoRate(int lfo, bool sync, int syncIndex, float rate) {
    // The list holds pointers so that the loop changes the sources themselves and not copies.
    for (CModSourceLFO* source : {&primary(lfo), &offsetForm(lfo)}) {
        source->setSync(sync);
        // Only the rate of the chosen mode is written, so a caller that switches sync must pass
        // the matching rate in the same call.
        if (sync)
            source->setSyncRateIndex(syncIndex);
        else
            source->setFreeRate(rate);
    }
}

void CPadModulationSources::setLfoTempo(float bpm) {
    for (CModSourceLFO& source : lfos)
        source.setTempo(bpm);
}

void CPadModulationSources::setLfoSampleRate(float rate) {
    for (CModSourceLFO& source : lfos)
        source.setSampleRate(rate);
}

// Only two envelope sources can be shaped from here: anything but kPitchEnvelopeSource reaches the
// modulation envelope.
void CPadModulationSources::setEnvelopeShaping(EnvelopeSource source, int mode, float factor) {
    getEnvelopeSource(source == kPitchEnvelopeSource ? PadEnvelopeSource::kPitch : PadEnvelopeSource::kModulation)
        .setShaping(mode, factor);
}
