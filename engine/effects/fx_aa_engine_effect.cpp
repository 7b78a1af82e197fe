// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_aa_engine_effect.h"

#include "dsp/voice/stereo_signal_helpers.h"

// Owns one reverb engine, possibly null, from construction to destruction. Rate, block size and
// clear requests reach it through withEngine, while runEngine renders the audio.
CAAEngineEffect::CAAEngineEffect(const std::vector<ParameterTableEntry>& table, IAAR_ReFx* engine)
    : CTableInsertFX(table, EditDelivery::kAtOnce), engine(engine) {}

CAAEngineEffect::~CAAEngineEffect() {
    destroyReFx(engine);
}

void CAAEngineEffect::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    withEngine([rate](IAAR_ReFx& e) { e.setSampleRate(rate); });
}

void CAAEngineEffect::setBlockSize(int32_t frames) {
    withEngine([frames](IAAR_ReFx& e) { e.setBlockSize(frames); });
}

void CAAEngineEffect::reset() {
    // Both calls sit in one lambda, so a single lock hold covers them and no block is rendered
    // between suspend and resume.
    withEngine([](IAAR_ReFx& e) {
        e.suspend();
        e.resume();
    });
}

void CAAEngineEffect::runEngine(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) {
    if (engine == nullptr) {
        passThrough(input, output, frames);
        return;
    }
    engine->processReplacing(input, output, frames);
}
