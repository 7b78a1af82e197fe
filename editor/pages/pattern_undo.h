// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the pattern editors hand a finished mouse gesture to the undo history: one step per
// gesture, holding the pad's pattern from before the press and after the release. The editor's
// undo history implements it and the page installs it on both editors. Interface thread.

#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/trance_gate.h"

#include <array>
#include <cstdint>

namespace Tovik {

using ArpPattern = std::array<ArpStep, CPatternArp::kStepCount>;

inline constexpr const char* kArpPatternEditStep = "Arp. pattern edit";
inline constexpr const char* kTGPatternEditStep = "TG pattern edit";

class IPatternUndoRecorder {
public:
    virtual void recordArpPattern(int32_t pad, const ArpPattern& before, const ArpPattern& after,
                                  const char* stepName) = 0;
    virtual void recordTGPattern(int32_t pad, const TranceGatePattern& before, const TranceGatePattern& after,
                                 const char* stepName) = 0;

protected:
    ~IPatternUndoRecorder() = default;
};

} // namespace Tovik
