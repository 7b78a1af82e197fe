// SPDX-License-Identifier: GPL-3.0-or-later
// What the envelope, pattern and chord preset steps need of the pages that own those presets:
// the envelope preset chunk of a pad's envelope, and a pad's trance-gate or arpeggiator state as
// a flat settings blob (its chorder settings as one chord record), written, read back and loaded
// from a preset file. The editor pages implement it and the undo session hands it to the undo
// steps; without it those steps are not recorded. Interface thread.
#pragma once

#include <cstdint>
#include <vector>

namespace Tovik {

class IUndoPresetStates {
public:
    enum PatternKind : int32_t { kTranceGate = 0, kArpeggiator = 1, kChorder = 2 };

    // envelope 0 amplitude, 1 filter, 2 pitch.
    virtual std::vector<uint8_t> writeEnvelopePreset(int32_t pad, int32_t envelope) = 0;
    virtual void readEnvelopePreset(int32_t pad, int32_t envelope, const uint8_t* data, int32_t size) = 0;
    virtual std::vector<uint8_t> writePatternState(int32_t pad, PatternKind kind) = 0;
    virtual void readPatternState(int32_t pad, PatternKind kind, const uint8_t* data, int32_t size) = 0;
    virtual void loadPatternPreset(int32_t pad, PatternKind kind, const char* path) = 0;

protected:
    ~IUndoPresetStates() = default;
};

} // namespace Tovik
