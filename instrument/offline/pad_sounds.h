// SPDX-License-Identifier: GPL-3.0-or-later
// What a loaded instrument can play before a render starts: the pads that hold a sound, and the
// output buses those pads are sent to. Read by the offline host's reports and output checks.
#pragma once

#include <cstdint>
#include <vector>

class CJTV_Sampler;

// True when the pad plays something: a sample on either layer, or the sibling instrument.
bool padHoldsSound(CJTV_Sampler& instrument, int32_t pad);
// The buses (0-based, ascending, each once, below busCount) that a pad holding a sound is sent
// to; a muted pad counts, since a learned controller may bring it in during the render. No other
// bus can leave silence.
std::vector<int32_t> busesThatCanSound(CJTV_Sampler& instrument, int32_t busCount);
