// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_reverb_frame.h"

#include "dsp/voice/stereo_signal_helpers.h"

#include <algorithm>

// Runs every block in a fixed order: the beginBlock hook, pending settings, a pending reset, and
// then either the bypass or the loop over pieces.
CFXReverbFrame::CFXReverbFrame(const std::vector<ParameterTableEntry>& table)
    : CTableInsertFX(table, EditDelivery::kAtOnce) {}

void CFXReverbFrame::storeMix(float v) {
    // The two gains overlap instead of crossing: v = 0.2 gives dry 1 and wet 0.4, v = 0.5 gives 1
    // and 1, v = 0.75 gives dry 0.5 and wet 1.
    dry.store(std::clamp(2.0f * (1.0f - v), 0.0f, 1.0f), std::memory_order_relaxed);
    wetLevel.store(std::clamp(2.0f * v, 0.0f, 1.0f), std::memory_order_relaxed);
}

void CFXReverbFrame::sendToneAndMix() {
    core.setDamp(dampSetting.load(std::memory_order_relaxed));
    core.setInputFilter(colorSetting.load(std::memory_order_relaxed));
    core.setDry(dry.load(std::memory_order_relaxed));
    core.setWet(wetLevel.load(std::memory_order_relaxed));
}

void CFXReverbFrame::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport,
                             int32_t frames) {
    beginBlock(transport);
    applyPending();
    // Taken ahead of the bypass check, so a reset asked for during bypass is not left waiting.
    if (resetPending.exchange(false, std::memory_order_acquire)) {
        clearSignal();
    }
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    // Blocks longer than the buses were sized for run in pieces.
    const int32_t most = getBlockSize();
    for (int32_t offset = 0; offset < frames; offset += most) {
        processChunk(input, output, offset, std::min(most, frames - offset));
    }
}
