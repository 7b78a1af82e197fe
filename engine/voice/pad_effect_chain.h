// SPDX-License-Identifier: GPL-3.0-or-later
// The pad's effect chain as its voice handler runs it: process with the trance gate at the
// chain's gate position, tail detection, resets, note events and the retrigger point. The
// handler owns the chain it is given; without one it runs CPadGateChain, the empty chain.
#pragma once

#include "framework/nubra/audio_buses.h"

class CTranceGate;
namespace Nubra {
class NubraCallback;
}

class IPadEffectChain {
public:
    virtual ~IPadEffectChain() = default;

    // audio thread: runs the chain from in into out for frames samples; the trance gate runs at
    // its chain position while the gate flag is set.
    virtual void process(AudioStereoBus& in, AudioStereoBus& out, const ProcessData* transport, int frames) = 0;
    // audio thread: true while the chain still produces output (a tail).
    virtual bool needsProcessing() const = 0;
    virtual void resetAllEffects() = 0;
    virtual void removeAllEffects() = 0;
    virtual void setSampleRate(float rate) = 0;
    virtual void setBlockSize(int frames) = 0;
    // audio thread
    virtual void notifyNote(bool on, int note, float velocity, int blockOffset) = 0;
    virtual void scheduleRetrigger(int blockOffset) = 0;
    virtual void setHeldNoteCount(int count) = 0;
    virtual void setGateFlag(bool on) = 0;
    virtual void setHostCallback(Nubra::NubraCallback* callback) = 0;
};

// The chain with no effect in any slot: the signal passes through, gated while the flag is set.
class CPadGateChain final : public IPadEffectChain {
public:
    explicit CPadGateChain(CTranceGate* gate) : m_gate(gate) {}

    void process(AudioStereoBus& in, AudioStereoBus& out, const ProcessData* transport, int frames) override;
    bool needsProcessing() const override { return false; }
    void resetAllEffects() override {}
    void removeAllEffects() override {}
    void setSampleRate(float) override {}
    void setBlockSize(int) override {}
    void notifyNote(bool, int, float, int) override {}
    void scheduleRetrigger(int) override {}
    void setHeldNoteCount(int count) override { m_heldNotes = count; }
    void setGateFlag(bool on) override { m_gateOn = on; }
    void setHostCallback(Nubra::NubraCallback*) override {}

    bool getGateFlag() const { return m_gateOn; }
    int getHeldNoteCount() const { return m_heldNotes; }

private:
    CTranceGate* m_gate;
    bool m_gateOn = false;
    int m_heldNotes = 0;
};
