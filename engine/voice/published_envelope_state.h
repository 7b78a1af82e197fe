// SPDX-License-Identifier: GPL-3.0-or-later
// An envelope's running stage and progress as the audio thread last published them, read by
// the editor's envelope display from its own thread. Stage and progress travel as one atomic
// word, so a reader never sees the progress of one stage with the index of another.
#pragma once

#include "engine/voice/envelope.h"

#include <atomic>
#include <cstdint>
#include <cstring>

class CPublishedEnvelopeState : public Tovik::Tovik_EnvelopeDisplay_StateCallback {
public:
    static constexpr int32_t kFinishedStage = 5;

    // audio thread
    void publish(float phase, int32_t stage) {
        uint32_t bits = 0;
        std::memcpy(&bits, &phase, sizeof(bits));
        m_word.store((uint64_t(uint32_t(stage)) << 32) | bits, std::memory_order_relaxed);
    }
    void getState(float& phase, int32_t& stage) const override {
        const uint64_t word = m_word.load(std::memory_order_relaxed);
        const uint32_t bits = uint32_t(word);
        std::memcpy(&phase, &bits, sizeof(phase));
        stage = int32_t(uint32_t(word >> 32));
    }

private:
    std::atomic<uint64_t> m_word{uint64_t(uint32_t(kFinishedStage)) << 32};
};
