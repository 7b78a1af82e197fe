// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's sample preview: the interface thread queues a sample, the audio thread mixes
// it into one output bus, looping, with a smoothed gain, a 100 ms fade at its end and a ten-block
// cross-fade when a queued sample replaces the playing one. Owned by the instrument.
//
// The audio thread never drops a sample's last reference (that would free seconds of audio in a
// block): a sample it is done with goes into a hand-back ring, and the next start, the editor's
// idle or the player's end drops it.
#pragma once

#include "framework/core/locks.h"
#include "framework/core/spsc_ring.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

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
    // Every start empties the ring before it queues its sample, so at most three wait there: the
    // playing one, the queued one the audio thread may take and end, and one more start's sample.
    static constexpr std::size_t kHandBackCapacity = 8;

    CPreviewPlayer();
    // Drops both samples and every one still waiting in the hand-back ring.
    ~CPreviewPlayer();
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // User-interface or preview worker thread. Drops what the audio thread handed back, then
    // queues the sample (a reference of its own is taken); a length above 0 replaces the play
    // length in output frames. A sample without frames ends at once.
    void startPreview(ISample* sample, int32_t length, bool flag, int32_t previewId, float instrumentRate);
    // Interface thread: the next block stops the playing preview.
    void stopPreview() { m_stopRequest.store(true, std::memory_order_release); }
    // Any thread but the audio thread: drops the references of the samples the audio thread is
    // done with. The editor's idle calls it, so an ended preview does not stay in memory.
    void releaseFinished();
    void restartPreview();
    // 0..1 mapped to the target gain (0, 0.25 at one half, 1).
    void setPreviewVolume(float volume);
    float getPreviewVolume() const { return m_targetGain.load(std::memory_order_relaxed); }
    // Any thread: the gain jumps to its target (the instrument's reset); a block mixing meanwhile
    // takes the jump at its next start.
    void snapGain() {
        m_gain.store(getPreviewVolume(), std::memory_order_relaxed);
        m_snapGain.store(true, std::memory_order_release);
    }

    // audio thread. Adds the preview into the two channels for frames frames and reports to the
    // listener (may be null). Never blocks and frees nothing: while the queue is being written
    // the queued sample waits for the next block, and an ended sample is handed back.
    void mix(float* left, float* right, int32_t frames, IPreviewListener* listener);

    bool isPlaying() const { return m_current.sample != nullptr; }
    const PreviewSlot& current() const { return m_current; }
    float gain() const { return m_gain.load(std::memory_order_relaxed); }
    float fadeLevel() const { return m_fadeLevel; }

private:
    static void releaseSlot(PreviewSlot& slot);
    // audio thread: the slot's reference goes into the hand-back ring; the slot is emptied.
    void handBack(PreviewSlot& slot);
    // audio thread
    void takePending();

    PreviewSlot m_current;
    PreviewSlot m_pending;
    // The editor sets the target and a reset snaps the gain on their own threads; the audio
    // thread glides a copy of the gain through a block and stores it back at its end.
    std::atomic<float> m_gain{1.0f};
    std::atomic<float> m_targetGain{1.0f};
    std::atomic<bool> m_snapGain{false};
    float m_fadeStep = 0.0f;
    float m_fadeLevel = 0.0f;
    std::atomic<bool> m_stopRequest{false};
    // Guards m_pending between the queueing thread and the audio thread's try.
    LockHandle m_pendingLock = nullptr;
    // Written by the audio thread only; read under m_handBackReader, as a start on the worker
    // and the editor's idle may empty it at the same time.
    Core::CSpscRing<ISample*, kHandBackCapacity> m_handBack;
    std::mutex m_handBackReader;
};
