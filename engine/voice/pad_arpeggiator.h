// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a pattern arpeggiator that a sampler pad drives, and the listener through which
// the arpeggiator plays back into the pad. The pad owns the arpeggiator it is given; the
// arpeggiator is built with the pad's listener and the instrument's audio lock.
#pragma once

// What the arpeggiator plays into; the pad's trigger implements it.
// audio thread: every operation.
class IPadArpeggiatorListener {
public:
    virtual void noteOn(int note, float velocity, int blockOffset) = 0;
    virtual void noteOff(int note, int blockOffset) = 0;
    // The arpeggiator's flag that the voice handler's legato note-off reads.
    virtual void setFlag(bool flag) = 0;

protected:
    ~IPadArpeggiatorListener() = default;
};

class IPadArpeggiator {
public:
    virtual ~IPadArpeggiator() = default;

    // audio thread
    virtual void noteOn(int note, float velocity, int blockOffset) = 0;
    virtual void noteOff(int note, int blockOffset) = 0;
    virtual void process(int frames) = 0;
    virtual void restart(double position) = 0;
    virtual void resetPlayState() = 0;

    virtual float getTempo() const = 0;
    virtual void setTempo(float bpm) = 0;
    virtual void setSampleRate(float rate) = 0;
    // Recomputes the step rate from tempo, sample rate and speed.
    virtual void updateRate() = 0;

    virtual void setSpeed(int index) = 0;       // 0..26
    virtual void setGate(float value) = 0;      // 0..1
    virtual void setShuffle(float value) = 0;   // 0..1
    virtual void setOctaves(int count) = 0;     // octaves + 1
    virtual void setLength(int steps) = 0;      // 2..32
    virtual void setMode(int mode) = 0;         // 0..6
};
