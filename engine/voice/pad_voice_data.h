// SPDX-License-Identifier: GPL-3.0-or-later
// What a pad's voice handler shares with all its voices: the layers' root notes, the chord
// settings and the chord buffer the voices render their chord copies into. Written by the voice
// handler, read by its voices on the audio thread.
#pragma once

#include "framework/nubra/channel_buffer.h"

#include <cstdint>

struct PadChordVoice {
    bool on = false;
    float offset = 0.0f; // semitones
    float detune = 0.0f; // -1..1
    float volume = 0.0f;
    float pitchRatio = 1.0f;
    float pan = 0.5f; // 0..1
};

struct PadVoiceData {
    static constexpr int kChordVoices = 4;

    PadVoiceData();

    // Sets a layer's root note and its frequency.
    void setRootNote(int layer, int32_t note);
    // The frequency of a note: 13.75 * 2^((note - 9) / 12) Hz.
    static double noteFrequency(double note);
    // Frames the chord buffer holds (0 before it is allocated).
    int chordBufferFrames() const { return static_cast<int>(chordBuffer.frameCount()); }

    int32_t rootNoteA = 0;
    double rootFrequencyA = 0.0;
    int32_t rootNoteB = 0;
    double rootFrequencyB = 0.0;
    float chordMainVolume = 0.0f;
    bool chordModeOn = false;
    Nubra::CNChannelBuffer chordBuffer;
    PadChordVoice chordVoices[kChordVoices];
};
