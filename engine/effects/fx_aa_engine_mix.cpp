// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_aa_engine_mix.h"

#include <algorithm>

// Mix 0.25 gives dry 1 and wet 0.5 times wetScale; 0.75 gives dry 0.5 and wet wetScale.
void sendEngineMix(IAAR_ReFx& engine, float mix, float wetScale) {
    engine.setParameter(IAAR_ReFx::kDry, std::clamp(2.0f * (1.0f - mix), 0.0f, 1.0f));
    engine.setParameter(IAAR_ReFx::kWet, wetScale * std::clamp(2.0f * mix, 0.0f, 1.0f));
}
