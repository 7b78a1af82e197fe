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
    // A notice; "@MISSING_SAMPLE" texts are the owner's own, the others go to its editor.
    virtual void notify(int32_t index, const char* text) = 0;
    // The pad's content identifier ("EXP_ID").
    virtual void setPadExpId(int32_t padIndex, int32_t value) = 0;
    virtual int32_t getPadExpId(int32_t padIndex) = 0;
    // A preset was loaded into a pad: 1 trance gate, 2 arpeggiator (SamplerNotice).
    virtual void notifyPresetChange(int32_t code, int32_t padIndex) = 0;
    // Sets pad parameter "Arp./TG Shuffle" on every pad of the owner.
    virtual void setShuffleOnAllPads(float value) = 0;
};

namespace SamplerNotice {
inline constexpr int32_t kTranceGatePreset = 1;
inline constexpr int32_t kArpeggiatorPreset = 2;
} // namespace SamplerNotice
