// SPDX-License-Identifier: GPL-3.0-or-later
// The note interface of a pad's voice handler: what the pattern arpeggiator and the pad play
// notes through. Implemented by CVoiceHandler; callers hold the instrument's audio lock.
#pragma once

// audio thread: both operations.
class IArpeggiatorInterface {
public:
    // velocity in 0..1, blockOffset the sample offset within the current block.
    virtual void noteOn(int note, float velocity, int blockOffset) = 0;
    virtual void noteOff(int note, int blockOffset) = 0;

protected:
    ~IArpeggiatorInterface() = default;
};
