// SPDX-License-Identifier: GPL-3.0-or-later
// The ring of the last input-block spectra of one channel of a partitioned convolver, newest
// first: slot `age` holds the spectrum pushed that many pushes ago. Every slot starts on a 64-byte
// boundary, so a transform can write into it directly. A slot also knows whether it holds silence
// (all zeros), so that sums can pass it by. Owned by the convolver.
#pragma once

#include <cstdint>

class CCircFFTBuffer {
public:
    CCircFFTBuffer() = default;
    virtual ~CCircFFTBuffer();
    CCircFFTBuffer(const CCircFFTBuffer&) = delete;
    CCircFFTBuffer& operator=(const CCircFFTBuffer&) = delete;

    // slots spectra of size floats, zeroed; false (no slots) when the allocation fails, which
    // includes asking for nothing.
    bool allocate(int32_t slots, int32_t size);
    // audio thread: copies size floats into the next slot, which becomes the newest; silent says
    // they are all zeros. A spectrum made in nextSlot() is not copied.
    void push(const float* spectrum, bool silent = false);
    // audio thread: the slot the next push makes the newest (the oldest one now), for a transform
    // to write into while the sums still read the others; null without slots.
    float* nextSlot() const {
        return count <= 0 ? nullptr : data + static_cast<int64_t>((newest + 1) % count) * stride;
    }
    // audio thread: makes the next slot the newest and returns it, for the caller to fill with
    // what is not silence; null without slots.
    float* pushSlot();
    // audio thread: makes the next slot the newest, holding silence.
    void pushSilence();
    // audio thread: whether the spectrum pushed age pushes ago is silence; true without slots.
    // Inline, as every sum asks it of each of its blocks.
    bool isSilent(int32_t age) const { return count <= 0 || age < 0 || silence[slotOf(age)]; }
    // audio thread: the spectrum pushed age pushes ago (0 the newest); null without slots.
    float* get(int32_t age) const {
        return count <= 0 || size <= 0 || age < 0 ? nullptr : data + static_cast<int64_t>(slotOf(age)) * stride;
    }
    // audio thread: f(age, spectrum) for every age from `from` up to `to` whose spectrum is not
    // silence, newest first, stepping through the slots instead of looking each age up. An empty
    // range reads nothing of the ring, so the worker may ask one of a ring the audio thread moves.
    template <typename F> void forEachSounding(int32_t from, int32_t to, F&& f) const {
        if (from >= to || count <= 0 || from < 0) {
            return;
        }
        int32_t slot = slotOf(from);
        for (int32_t age = from; age < to; ++age) {
            if (!silence[slot]) {
                f(age, data + static_cast<int64_t>(slot) * stride);
            }
            slot = slot == 0 ? count - 1 : slot - 1;
        }
    }
    // audio thread: age 0 pushes and returns the newest; any other age only looks it up.
    float* pushOrGet(const float* spectrum, int32_t age);
    // audio thread: every slot silent.
    void clear();
    void release();

    int32_t slotCount() const { return count; }
    int32_t spectrumSize() const { return size; }

private:
    int32_t slotOf(int32_t age) const {
        // Ages beyond the ring come round again; the common ones need no division.
        const int32_t back = age < count ? age : age % count;
        return newest >= back ? newest - back : newest + count - back;
    }

    float* data = nullptr;
    // One per slot: the slot holds zeros only.
    bool* silence = nullptr;
    int32_t size = 0;
    // Floats from one slot to the next: size rounded up to whole 64-byte lines.
    int32_t stride = 0;
    int32_t newest = 0;
    int32_t count = 0;
};
