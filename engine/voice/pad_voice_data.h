// SPDX-License-Identifier: GPL-3.0-or-later
// What a pad's voice handler shares with all its voices: the layers' root notes, the chord
// settings, the chord buffer the voices render their chord copies into and the course of their
// amplitude envelope. Written by the voice handler (also from the interface thread), read
// by its voices on the audio thread.
#pragma once

#include "engine/voice/envelope_course.h"
#include "framework/nubra/channel_buffer.h"

#include <atomic>
#include <cstdint>

// A plain value that one thread may write while another reads it: every access is a relaxed
// atomic one, so a reader sees either the old or the new value, never a torn one.
template <class T> class RelaxedValue {
public:
    RelaxedValue(T value = T()) : m_value(value) {}
    RelaxedValue(const RelaxedValue& other) : m_value(other.get()) {}
    RelaxedValue& operator=(const RelaxedValue& other) {
        set(other.get());
        return *this;
    }
    RelaxedValue& operator=(T value) {
        set(value);
        return *this;
    }
    operator T() const { return get(); }
    T get() const { return m_value.load(std::memory_order_relaxed); }
    void set(T value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};

struct PadChordVoice {
    RelaxedValue<bool> on = false;
    RelaxedValue<float> offset = 0.0f; // semitones
    RelaxedValue<float> detune = 0.0f; // -1..1
    RelaxedValue<float> volume = 0.0f;
    RelaxedValue<float> pitchRatio = 1.0f;
    RelaxedValue<float> pan = 0.5f; // 0..1
};

struct PadVoiceData {
    static constexpr int kChordVoices = 4;

    PadVoiceData();

    // Sets a layer's root note and its frequency.
    void setRootNote(int layer, int32_t note);
    // A chord voice's pitch ratio from its offset and detune.
    void updateChordRatio(int entry);
    // The frequency of a note: 13.75 * 2^((note - 9) / 12) Hz.
    static double noteFrequency(double note);
    // Frames the chord buffer holds (0 before it is allocated).
    int chordBufferFrames() const { return static_cast<int>(chordBuffer.frameCount()); }

    RelaxedValue<int32_t> rootNoteA = 0;
    RelaxedValue<double> rootFrequencyA = 0.0;
    RelaxedValue<int32_t> rootNoteB = 0;
    RelaxedValue<double> rootFrequencyB = 0.0;
    RelaxedValue<float> chordMainVolume = 0.0f;
    RelaxedValue<bool> chordModeOn = false;
    Nubra::CNChannelBuffer chordBuffer;
    PadChordVoice chordVoices[kChordVoices];
    // Audio thread only, once allocated (under the audio lock).
    CEnvelopeCourse ampCourse;
};
