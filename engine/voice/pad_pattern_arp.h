// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern arpeggiator in the shape the sampler pad drives it. Owned by the pad, which
// builds it with its trigger as the listener and the instrument's audio lock.
#pragma once

#include "engine/modulation/pattern_arp.h"
#include "engine/voice/pad_arpeggiator.h"

class CPadPatternArp final : public IPadArpeggiator {
public:
    CPadPatternArp(IPatternArpeggiatorListener* listener, LockHandle* lock) : m_arp(listener, lock) {}

    void noteOn(int note, float velocity, int blockOffset) override { m_arp.noteOn(note, velocity, blockOffset); }
    void noteOff(int note, int blockOffset) override { m_arp.noteOff(note, blockOffset); }
    void process(int frames) override { m_arp.process(frames); }
    void restart(double position) override { m_arp.restart(position); }
    void resetPlayState() override { m_arp.resetPlayState(); }
    void resetToStart() override { m_arp.resetToStart(); }
    float getTempo() const override { return m_arp.getTempo(); }
    void setTempo(float bpm) override { m_arp.setTempo(bpm); }
    void setSampleRate(float rate) override { m_arp.setSampleRate(rate); }
    void updateRate() override { m_arp.updateRate(); }
    void setSpeed(int index) override { m_arp.setSpeed(index); }
    void setGate(float value) override { m_arp.setGate(value); }
    void setShuffle(float value) override { m_arp.setShuffle(value); }
    void setOctaves(int count) override { m_arp.setOctaves(count); }
    void setLength(int steps) override { m_arp.setLength(steps); }
    void setMode(int mode) override { m_arp.setMode(mode); }

    CPatternArp& getPatternArp() { return m_arp; }

private:
    CPatternArp m_arp;
};
