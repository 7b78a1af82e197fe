// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one sample layer for one voice: five independent play positions (the voice's own and
// its four chord copies) over the same data, region and loop. Embedded by value in the voice;
// the sample data is borrowed from the layer's sample.
#pragma once

#include "engine/voice/interpolation_kernels.h"
#include "framework/core/locks.h"

#include <cstdint>

class CPlayCursor {
public:
    static constexpr int kSlots = 5;
    // Zeroed frames the sample data carries before its first and after its last frame.
    static constexpr int kGuardFrames = 256;
    enum LoopMode : int32_t { kForward = 0, kReverse = 1, kPingPong = 2, kXFade = 3 };

    CPlayCursor();

    void setLock(LockHandle* lock) { m_lock = lock; }
    // Takes the lock: the data and the kernels change together.
    void setSampleData(const float* left, const float* right, int32_t frameCount);
    void clear();
    void restart();

    void setRegionEnd(int32_t frame) { m_regionEnd = frame; }
    void setStartOffset(int slot, int32_t frame);
    void setStartDelay(int32_t frames) { m_startDelay = frames; }
    void setCrossfadeCurve(float curve) { m_crossfadeCurve = curve; }
    void setMicrofadeLength(int32_t frames) { m_microfadeLength = frames; }
    void setReverse(bool on) { m_reverse = on; }
    void setLoopEntryMode(int32_t mode) { m_loopEntryMode = mode; }
    void setLoopEnabled(bool on);
    // A voice sets its loop points every slice: the same point again changes nothing.
    void setLoopStart(int32_t frame) {
        if (frame != m_loopStart) {
            m_loopStart = frame;
            updateLoopLength();
        }
    }
    void setLoopEnd(int32_t frame) {
        if (frame != m_loopEnd) {
            m_loopEnd = frame;
            updateLoopLength();
        }
    }
    void setCrossfadeFraction(float fraction);
    // Takes the lock: the directions are re-aimed.
    void setLoopMode(int32_t mode);
    void setAntiAliasMode(int32_t mode);

    // audio thread: count frames of one slot, overwriting both buffers.
    void render(int slot, float* outLeft, float* outRight, double rate, int count);
    // audio thread: when render would read the next count frames of the slot as whole frames of
    // the sample (rate 1, forward, outside any loop and delay, inside the region), moves the
    // slot on past them as render would and returns where they start in the left channel
    // (*right in the right); null, with nothing moved, otherwise. Render reads frame n as
    // d[n] + (d[n + 1] - d[n]) * 0.
    const float* takeWholeFrames(int slot, double rate, int count, const float** right);

    // audio thread: asks the processor for the frames the slot's next count frames at rate will
    // read, from where it stands in the way it goes. A voice reads a few lines of its sample per
    // slice, too few for the processor to fetch ahead by itself. Only a hint: nothing is read.
    void prefetchNext(int slot, double rate, int count) const;

    bool isFinished(int slot) const;
    double getPosition(int slot) const { return m_position[slot]; }
    int32_t getLoopCount(int slot) const { return m_loopCount[slot]; }
    bool isInLoop(int slot) const { return m_inLoop[slot]; }
    int32_t getHalfWidth() const { return m_halfWidth; }
    int32_t getCrossfadeLength() const { return m_crossfadeLength; }
    bool hasData() const { return m_left != nullptr && m_right != nullptr; }

private:
    struct Loop;
    void updateLoopLength();
    bool loopActive() const;
    bool readsLinear(double rate) const;
    bool wholeFramesFit(double p, double rate, int count) const;
    void renderLoopOff(int slot, float* outLeft, float* outRight, double rate, int count);
    void renderLinearLoopOff(int slot, float* outLeft, float* outRight, double rate, int count);
    void renderLoopOn(int slot, float* outLeft, float* outRight, double rate, int count);
    double stepForward(int slot, double p, double& r, const Loop& loop);
    double stepReverse(int slot, double p, double& r, const Loop& loop, bool pingPong);
    float microfadeGain(int slot, double p, const Loop& loop);
    double safeReadPosition(double q) const;
    const SincTable* prepareTable(SincTable& storage, double rate) const;
    void installKernels();

    const float* m_left = nullptr;
    const float* m_right = nullptr;
    double m_position[kSlots];
    int32_t m_startOffset[kSlots];
    float m_direction[kSlots];
    bool m_inLoop[kSlots];
    int32_t m_loopCount[kSlots];
    bool m_finished[kSlots];
    // Per slot, so that chord copies wait out the same start delay as the main reading.
    int32_t m_delayRemaining[kSlots];
    int32_t m_regionEnd = 0;
    int32_t m_frameCount = 0;
    bool m_loopEnabled = false;
    int32_t m_loopStart = 0;
    int32_t m_loopEnd = 0;
    int32_t m_loopLength = 0;
    int32_t m_loopMode = kForward;
    int32_t m_crossfadeLength = 0;
    float m_crossfadeFraction = 0.0f;
    float m_crossfadeCurve = 0.0f;
    int32_t m_microfadeLength = 0;
    int32_t m_startDelay = 0;
    bool m_reverse = false;
    int32_t m_loopEntryMode = 1;
    int32_t m_halfWidth = 1;
    int32_t m_antiAliasMode = 0;
    KernelSet m_kernels;
    LockHandle* m_lock = nullptr;
};
