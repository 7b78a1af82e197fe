// SPDX-License-Identifier: GPL-3.0-or-later
// How a pad and its voice handler report to their owner (the instrument, or the browser's
// preview renderer). The owner implements it; a pad may have none, and then reports nothing.
#pragma once

#include <cstdint>

class ISamplerCallback {
public:
    virtual ~ISamplerCallback() = default;
    // audio thread: true while any pad of the owner is in MIDI mode 1 (drum kit on channel 0).
    virtual bool isAnyPadInDrumKitMode() = 0;
    // A pad's message for the editor ("@MISSING_SAMPLE ...", "kPresetLoadDone", ...).
    virtual void reportMessage(const void* sender, const char* text) = 0;
    // The expansion id a pad's state records for the content its samples came from.
    virtual void setPadExpansionId(int32_t pad, int32_t id) = 0;
    virtual int32_t getPadExpansionId(int32_t pad) = 0;
    // A preset was loaded: 1 trance gate, 2 arpeggiator (SamplerNotice); data is the pad's.
    virtual void notifyPresetChange(int32_t code, void* data) = 0;
    // Sets pad parameter "Arp./TG Shuffle" on every pad of the owner.
    virtual void setShuffleOnAllPads(float value) = 0;
    // Non-zero while the owner loads a bank rather than a single pad.
    virtual int32_t isBankMode() = 0;
};

namespace SamplerNotice {
inline constexpr int32_t kTranceGatePreset = 1;
inline constexpr int32_t kArpeggiatorPreset = 2;
} // namespace SamplerNotice
