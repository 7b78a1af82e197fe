// SPDX-License-Identifier: GPL-3.0-or-later
// The two interfaces every modulation source and target implements. A matrix holds plain
// pointers to sources (their creator owns them) and counted references to targets.
#pragma once

#include "content/samples/reference.h"

// A modulation source: a value in [-1, 1] that moves forward with the samples of a block.
// audio thread: advance, getValue and reset run inside the audio lock.
class IModSource {
public:
    virtual ~IModSource() = default;
    // Moves the source on by numSamples and returns its value after them.
    virtual float advance(int numSamples) = 0;
    // The value the last advance produced (or the owner last stored).
    virtual float getValue() = 0;
    virtual void reset() {}
    // Stored states name a source by this text; it stays valid for the object's lifetime.
    virtual const char* getId() { return "NOID"; }
    virtual const char* getName() { return "---"; }
    // The target channel (0 or 1) this source's contribution lands on.
    virtual int getChannel() { return 0; }
};

// A modulation target with two channels of accumulated modulation per block; apply pushes
// them into whatever the target changes. Reference counted: each compiled matrix holds one
// reference per entry of its target list.
// audio thread: get, set, add and apply run inside the audio lock.
class IModTarget : public CReference {
public:
    virtual const char* getName() = 0;
    virtual const char* getId() = 0;
    virtual float get(int channel) = 0;
    virtual void set(float value, int channel) = 0;
    virtual void add(float value, int channel) = 0;
    virtual void apply() = 0;
};
