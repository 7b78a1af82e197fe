// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's sample preview: the user-interface thread queues a sample, the audio thread mixes
// it into one output bus, looping, with a smoothed gain, a 100 ms fade at its end and a ten-block
// cross-fade when a queued sample replaces the playing one. Owned by the instrument.
#pragma once

#include "framework/core/locks.h"

#include <atomic>
#include <cstdint>

class ISample;

// One preview record: the sample (one reference held) and where it plays.
struct PreviewSlot {
    ISample* sample = nullptr;
    int32_t previewId = 0;
    int32_t length = 0;
    int32_t remaining = 0;
    uint8_t ignoredFlag = 0;
    double position = 0.0;
    double step = 0.0;
    int32_t fadeDelay = 0;
    int32_t fadeLength = 0;
    int32_t fadeRemaining = 0;
    int32_t total = 0;
};

// Told, on the audio thread, where the preview stands.
class IPreviewListener {
public:
    virtual void updatePreviewPosition(bool playing, float position, int32_t previewId) = 0;

protected:
    ~IPreviewListener() = default;
};

class CPreviewPlayer {
public:
    static constexpr float kGainSmoothing = 0.005f;
    static constexpr float kDenormalGuard = 1e-19f;
    static constexpr int32_t kCrossFadeBlocks = 10;
    static constexpr float kFadeOutSeconds = 0.1f;

    CPreviewPlayer();
    // Drops both samples.
    ~CPreviewPlayer();
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // User-interface thread. Queues the sample (a reference of its own is taken); a length above
    // 0 replaces the play length in output frames. A sample without frames ends at once.
    void startPreview(ISample* sample, int32_t length, bool flag, int32_t previewId, float instrumentRate);
    // User-interface thread: the next block stops the playing preview.
    void stopPreview() { m_stopRequest.store(true, std::memory_order_release); }
    void restartPreview();
    // 0..1 mapped to the target gain (0, 0.25 at one half, 1).
    void setPreviewVolume(float volume);
    float getPreviewVolume() const { return m_targetGain; }
    // The gain jumps to its target (the instrument's reset).
    void snapGain() { m_gain = m_targetGain; }

    // audio thread. Adds the preview into the two channels for frames frames and reports to the
    // listener (may be null). Never blocks: while the queue is being written the queued sample
    // waits for the next block.
    void mix(float* left, float* right, int32_t frames, IPreviewListener* listener);

    bool isPlaying() const { return m_current.sample != nullptr; }
    const PreviewSlot& current() const { return m_current; }
    float gain() const { return m_gain; }
    float fadeLevel() const { return m_fadeLevel; }

private:
    static void releaseSlot(PreviewSlot& slot);
    void takePending();

    PreviewSlot m_current;
    PreviewSlot m_pending;
    float m_gain = 1.0f;
    float m_targetGain = 1.0f;
    float m_fadeStep = 0.0f;
    float m_fadeLevel = 0.0f;
    std::atomic<bool> m_stopRequest{false};
    // Guards m_pending between the queueing thread and the audio thread's try.
    LockHandle m_pendingLock = nullptr;
};
