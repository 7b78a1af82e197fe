// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/pad_voice_data.h"

#include <cmath>

namespace {

// Until the voice handler sizes it for its rate: 2 ms at 44.1 kHz.
constexpr int kInitialChordFrames = 88;

} // namespace

PadVoiceData::PadVoiceData() {
    chordBuffer.allocate(kInitialChordFrames, 2);
    // The frequencies follow the root notes, so no pitch ever divides by a zero frequency.
    setRootNote(0, 0);
    setRootNote(1, 0);
}

double PadVoiceData::noteFrequency(double note) {
    return 13.75 * std::pow(2.0, (note - 9.0) / 12.0);
}

void PadVoiceData::setRootNote(int layer, int32_t note) {
    if (layer == 0) {
        rootNoteA = note;
        rootFrequencyA = noteFrequency(note);
    } else {
        rootNoteB = note;
        rootFrequencyB = noteFrequency(note);
    }
}

void PadVoiceData::updateChordRatio(int entry) {
    if (entry < 0 || entry >= kChordVoices)
        return;
    PadChordVoice& voice = chordVoices[entry];
    const double detune = voice.detune >= 0.0f ? 1.0 + voice.detune / 12.0 : 1.0 + voice.detune / 24.0;
    voice.pitchRatio = static_cast<float>(std::pow(2.0, voice.offset / 12.0) * detune);
}
