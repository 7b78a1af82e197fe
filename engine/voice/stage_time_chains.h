// SPDX-License-Identifier: GPL-3.0-or-later
// The envelopes' stage-time chains: a user change of one stage keeps the later points in place
// in time. Written once for the two that walk them: the routing, which sends their ids to the
// envelope times, and the voice handler, which moves the later stages.
#pragma once

#include "engine/parameters/pad_parameter_table.h"

inline constexpr int kModEnvelopeChain = 3;
struct StageChain {
    int ids[4];
    int count;
    int syncEnvelope; // 0..2 the voices' envelopes, kModEnvelopeChain the modulation envelope
};
inline constexpr StageChain kStageChains[] = {
    {{PadParam::kVCOAttackTime, PadParam::kVCODecayTime, PadParam::kVCOSustainTime, PadParam::kVCOReleaseTime}, 4, 0},
    {{PadParam::kVCFAttackTime, PadParam::kVCFDecayTime, PadParam::kVCFSustainTime, PadParam::kVCFReleaseTime}, 4, 1},
    {{PadParam::kPitchPointTime, PadParam::kPitchPoint2Time, PadParam::kPitchReleaseTime, 0}, 3, 2},
    {{PadParam::kModEnvAttackTime, PadParam::kModEnvDecayTime, PadParam::kModEnvSustainTime,
      PadParam::kModEnvReleaseTime},
     4,
     kModEnvelopeChain},
};

inline const StageChain* findStageChain(int id, int* position) {
    for (const StageChain& chain : kStageChains)
        for (int i = 0; i < chain.count; ++i)
            if (chain.ids[i] == id) {
                *position = i;
                return &chain;
            }
    return nullptr;
}
