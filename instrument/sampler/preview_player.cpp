// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/preview_player.h"

#include "content/samples/sample.h"

#include <algorithm>

// The lock guards m_pending, the slot through which startPreview passes a request to mix.
CPreviewPlayer::CPreviewPlayer() {
    Core::createCriticalSection(&m_pendingLock);
}

// mix must no longer be running, since m_current is released here without the lock. The ring is
// emptied too, because the samples in it still hold a reference.
CPreviewPlayer::~CPreviewPlayer() {
    releaseFinished();
    releaseSlot(m_current);
    releaseSlot(m_pending);
    Core::deleteCriticalSection(&m_pendingLock);
}

// Clearing the slot after the release makes a second call harmless. release may free the sample,
// so the audio thread uses handBack instead.
void CPreviewPlayer::releaseSlot(PreviewSlot& slot) {
    if (slot.sample != nullptr) {
        slot.sample->release();
    }
    slot = PreviewSlot{};
}

void CPreviewPlayer::releaseFinished() {
    // The mutex lets only one thread at a time take samples from the ring.
    std::lock_guard<std::mutex> reader(m_handBackReader);
    ISample* sample = nullptr;
    while (m_handBack.pop(sample)) {
        sample->release();
    }
}

// audio thread
void CPreviewPlayer::handBack(PreviewSlot& slot) {
    // The slot's reference moves into the ring and is not dropped here; releaseFinished drops it
    // later, outside the audio thread.
    if (slot.sample != nullptr) {
        // Never full: see kHandBackCapacity.
        m_handBack.push(slot.sample);
    }
    slot = PreviewSlot{};
}

// Builds a complete slot first and then swaps it into m_pending, where mix picks it up. A null
// sample only empties the ring and leaves the running preview alone.
void CPreviewPlayer::startPreview(ISample* sample, int32_t length, bool flag, int32_t previewId, float instrumentRate) {
    // Emptying the ring before every start is what keeps it within kHandBackCapacity.
    releaseFinished();
    if (sample == nullptr) {
        return;
    }
    // This reference belongs to the slot and must be taken before the slot is published, since mix
    // may then use it at once.
    sample->addRef();
    PreviewSlot slot;
    slot.sample = sample;
    slot.previewId = previewId;
    slot.ignoredFlag = flag ? 1 : 0;
    slot.length = sample->getFrameCount();
    const float rate = instrumentRate > 0.0f ? instrumentRate : 44100.0f;
    // The step is the number of sample frames per output frame: a 48000 Hz sample at a 96000 Hz
    // instrument rate gives 0.5. A sample without a rate plays at step 1.
    slot.step = sample->getSampleRate() > 0.0f ? sample->getSampleRate() / static_cast<double>(rate) : 1.0;
    if (slot.length > 0) {
        // The remaining time counts output frames: 24000 sample frames at step 0.5 last 48000. A
        // positive length replaces this; if it is longer than the sample, mix wraps round and
        // repeats it.
        slot.remaining = static_cast<int32_t>(slot.length / slot.step);
        if (length > 0) {
            slot.remaining = length;
        }
    }
    // The fade-out occupies the end of the playing time: with 48000 frames to play and a fade of
    // 480, the delay is 47520.
    slot.fadeLength = static_cast<int32_t>(rate * kFadeOutSeconds);
    slot.fadeDelay = slot.remaining - slot.fadeLength;
    slot.fadeRemaining = slot.fadeLength;
    slot.total = slot.remaining;

    PreviewSlot replaced;
    {
        Core::CScopedLock hold(&m_pendingLock);
        // Only the newest request waits; an earlier one that has not started is replaced and
        // released.
        replaced = m_pending;
        m_pending = slot;
    }
    // Outside the lock: freeing the replaced sample must not keep the audio thread's try failing.
    releaseSlot(replaced);
}

void CPreviewPlayer::restartPreview() {
    m_current.position = 0.0;
}

void CPreviewPlayer::setPreviewVolume(float volume) {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    // The curve keeps both ends and lowers the middle: 0 gives 0, 0.5 gives 0.25 and 1 gives 1.
    // mix glides towards this target.
    m_targetGain.store(1.0f - 3.0f * (1.0f - v) / (1.0f + 2.0f * (1.0f - v)), std::memory_order_relaxed);
}

// audio thread
void CPreviewPlayer::takePending() {
    // The caller must hold m_pendingLock and have emptied m_current, or its reference would be
    // lost. The reference moves over without being counted again.
    m_current = m_pending;
    m_pending = PreviewSlot{};
    m_fadeLevel = 1.0f;
    m_fadeStep = 0.0f;
}

// audio thread
void CPreviewPlayer::mix(float* left, float* right, int32_t frames, IPreviewListener* listener) {
    // The queue is only tried: a request being written now starts in the next block.
    const bool queueHeld = Core::tryEnterCriticalSection(&m_pendingLock);
    const bool pendingWaits = queueHeld && m_pending.sample != nullptr;
    if (m_current.sample == nullptr && !pendingWaits) {
        if (queueHeld) {
            Core::leaveCriticalSection(&m_pendingLock);
        }
        return;
    }
    // The exchange reads and clears the request in one step, so one request stops one preview. The
    // id is copied first because handBack wipes the slot.
    if (m_stopRequest.exchange(false, std::memory_order_acq_rel)) {
        const int32_t previewId = m_current.previewId;
        handBack(m_current);
        if (queueHeld) {
            Core::leaveCriticalSection(&m_pendingLock);
        }
        if (listener != nullptr) {
            listener->updatePreviewPosition(false, 0.0f, previewId);
        }
        return;
    }
    if (pendingWaits && m_current.sample == nullptr) {
        takePending();
    }
    ISample* sample = m_current.sample;
    if (sample == nullptr || left == nullptr || right == nullptr || frames <= 0) {
        if (queueHeld) {
            Core::leaveCriticalSection(&m_pendingLock);
        }
        return;
    }
    // Asked again because takePending may just have emptied m_pending, which makes pendingWaits
    // out of date.
    const bool replacing = queueHeld && m_pending.sample != nullptr;

    // The slot's reference keeps the sample for the whole block: only this thread lets it go.
    float** data = sample->getData();
    const int32_t length = m_current.length;
    const float* sourceLeft = data != nullptr ? data[0] : nullptr;
    // A mono sample feeds its one channel to both sides.
    const float* sourceRight = data != nullptr ? (sample->getChannels() > 1 ? data[1] : data[0]) : nullptr;

    // The step is set only while the level is still full, so a cross-fade under way keeps its
    // slope. It spreads the fade over kCrossFadeBlocks blocks of this size.
    if (replacing && m_fadeLevel == 1.0f) {
        m_fadeStep = 1.0f / (static_cast<float>(frames) * kCrossFadeBlocks);
    }
    const float target = m_targetGain.load(std::memory_order_relaxed);
    // A snap request jumps to the target once; otherwise the gain goes on from the previous
    // block's value.
    float gain = m_snapGain.exchange(false, std::memory_order_acq_rel) ? target : m_gain.load(std::memory_order_relaxed);
    for (int32_t frame = 0; frame < frames; ++frame) {
        gain = gain + kDenormalGuard + (target - gain) * kGainSmoothing;
        // A sample without frames or data has nothing to interpolate: it ends here.
        if (m_current.remaining <= 0 || length <= 0 || sourceLeft == nullptr || sourceRight == nullptr) {
            // The rest of the block gets nothing from this preview.
            handBack(m_current);
            break;
        }
        auto index = static_cast<int64_t>(m_current.position);
        const double fraction = m_current.position - static_cast<double>(index);
        // Wrapping keeps the fraction: with 1000 frames, position 1000.25 becomes 0.25.
        if (index >= length) {
            index %= length;
            m_current.position = static_cast<double>(index) + fraction;
        }
        float factor = 1.0f;
        m_current.fadeDelay -= 1;
        if (m_current.fadeDelay <= 0) {
            // The factor starts at 1 and falls in equal steps, one per output frame.
            factor = m_current.fadeLength > 0
                         ? static_cast<float>(m_current.fadeRemaining) / static_cast<float>(m_current.fadeLength)
                         : 0.0f;
            if (m_current.fadeRemaining > 0) {
                m_current.fadeRemaining -= 1;
            }
        }
        // Interpolation needs the next frame, so the last one adds nothing. The output is added to
        // the buffers, so what they already hold is kept.
        if (index < length - 1) {
            const auto i = static_cast<size_t>(index);
            const auto f = static_cast<float>(fraction);
            left[frame] += (sourceLeft[i] + (sourceLeft[i + 1] - sourceLeft[i]) * f) * gain * factor * m_fadeLevel;
            right[frame] +=
                (sourceRight[i] + (sourceRight[i + 1] - sourceRight[i]) * f) * factor * gain * m_fadeLevel;
        }
        // Never below silence: a rounding remainder must not turn the fading preview over.
        m_fadeLevel = std::max(0.0f, m_fadeLevel - m_fadeStep);
        m_current.position += m_current.step;
        m_current.remaining -= 1;
    }
    m_gain.store(gain, std::memory_order_relaxed);
    // Summing the step block by block leaves a rounding remainder; under half a step is done.
    const bool fadedOut = m_fadeStep > 0.0f && m_fadeLevel <= m_fadeStep * 0.5f;
    // The swap needs the lock and happens once the old preview has faded out or run out of frames.
    // The new one is heard from the next block.
    if (queueHeld && m_pending.sample != nullptr && (m_fadeLevel <= 0.0f || fadedOut || m_current.remaining <= 0)) {
        handBack(m_current);
        takePending();
    }
    const bool playing = m_current.sample != nullptr;
    // Progress is the share already played: 250 of 1000 frames left gives 0.75. It is read after a
    // swap, so it then describes the new preview.
    const float progress = m_current.total > 0
                               ? 1.0f - static_cast<float>(m_current.remaining) / static_cast<float>(m_current.total)
                               : 0.0f;
    const int32_t previewId = m_current.previewId;
    // The lock is given up before the listener is called, so a slow listener cannot hold up
    // startPreview.
    if (queueHeld) {
        Core::leaveCriticalSection(&m_pendingLock);
    }
    if (listener != nullptr) {
        listener->updatePreviewPosition(playing, progress, previewId);
    }
}
