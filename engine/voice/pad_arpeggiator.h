// SPDX-License-Identifier: GPL-3.0-or-later
// The part of an arpeggiator that a sampler pad drives: the pattern arpeggiator in the
// instrument (CPadPatternArp), a scripted one in the tests. The pad owns the one it runs; it
// plays back into the pad through the pad's IPatternArpeggiatorListener.
#pragma once

class IPadArpeggiator {
public:
    virtual ~IPadArpeggiator() = default;

    // audio thread
    virtual void noteOn(int note, float velocity, int blockOffset) = 0;
    virtual void noteOff(int note, int blockOffset) = 0;
    virtual void process(int frames) = 0;
    virtual void restart(double position) = 0;
    virtual void resetPlayState() = 0;
    // No block running (a host's reset): the play state, and whatever else runs, as a new
    // arpeggiator starts; the settings and pattern stay.
    virtual void resetToStart() { resetPlayState(); }

    virtual float getTempo() const = 0;
    virtual void setTempo(float bpm) = 0;
    virtual void setSampleRate(float rate) = 0;
    // Recomputes the step rate from tempo, sample rate and speed.
    virtual void updateRate() = 0;

    virtual void setSpeed(int index) = 0;     // 0..26
    virtual void setGate(float value) = 0;    // 0..1
    virtual void setShuffle(float value) = 0; // 0..1
    virtual void setOctaves(int count) = 0;   // octaves + 1
    virtual void setLength(int steps) = 0;    // 2..32
    virtual void setMode(int mode) = 0;       // 0..6
};
