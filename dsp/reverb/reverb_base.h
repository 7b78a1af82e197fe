// SPDX-License-Identifier: GPL-3.0-or-later
// The interface through which the room and reverb effects drive their algorithmic reverb engine.
// A bus is an array of two float channel pointers (left, right); a missing right input channel is
// replaced by the left one.
#pragma once

class CReverbBase {
public:
    virtual ~CReverbBase() = default;

    // audio thread: adds the reverb of count samples to the output (replace: clears it first).
    virtual void process(float* const* input, float* const* output, int count, bool replace) = 0;
    // audio thread
    virtual void clearOutput(float* const* ignored, float* const* output, int count) = 0;
    virtual void setDecay(float seconds) = 0;
    virtual void setDryLevel(float gain) = 0;
    virtual void setWetLevel(float gain) = 0;
    virtual void setRoomType(int type) = 0;
    virtual void noOperation() = 0;
    virtual void setDamping(float hz) = 0;
    virtual void setSize(float x) = 0;
    virtual void resetSpread() = 0;
    virtual void setBuildUp(float x) = 0;
    virtual void resetDiffusion() = 0;
    virtual void resetDensity() = 0;
    virtual void setDiffuserLength(float ignored, float ms) = 0;
    virtual void setPreDelay(float ms) = 0;
    virtual void setWidth(float x) = 0;
    virtual void setModulation(float x) = 0;
    virtual void setFilterFrequencies(float lowCutHz, float highCutHz) = 0;
    virtual void getFilterFrequencies(float* lowCutHz, float* highCutHz) = 0;
    virtual void setFilterEnables(bool lowCutOn, bool highCutOn) = 0;
    virtual void getFilterEnables(bool* lowCutOn, bool* highCutOn) = 0;
    virtual void setInternalRate(int mode) = 0;
    virtual void setSampleRate(float hostRate) = 0;
    virtual void setMaxBlockSize(int samples) = 0;
    virtual float getSampleRate() = 0;
    virtual int getMaxBlockSize() = 0;
    virtual int getInternalRateMode() = 0;
    virtual void reset() = 0;
    virtual int query() = 0;
    virtual float getDecay() = 0;
    virtual float getDamping() = 0;
    virtual float getDryLevel() = 0;
    virtual float getWetLevel() = 0;
    virtual int getRoomType() = 0;
    virtual float getSize() = 0;
    virtual float getPreDelay() = 0;
    virtual float getModulation() = 0;
    virtual bool isValid() = 0;
};
