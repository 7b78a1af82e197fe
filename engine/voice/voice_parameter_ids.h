// SPDX-License-Identifier: GPL-3.0-or-later
// The ids a pad's voices take: the pad parameter rows, then two slots of the voice's own past
// them for the cursors' anti-alias and loop-entry modes, which no row reaches. The parameter
// inboxes and the idle voices' values hold room for exactly this id space.
#pragma once

#include "engine/parameters/pad_parameter_table.h"

inline constexpr int kVoiceAntiAliasModeId = 250;
inline constexpr int kVoiceLoopEntryModeId = 251;
// Room for every id up to the last slot, in whole words of 64 change marks.
inline constexpr int kVoiceParameterIdCapacity = (kVoiceLoopEntryModeId / 64 + 1) * 64;

static_assert(kPadParameterCount <= kVoiceAntiAliasModeId, "the voice's own slots lie past the pad rows");
static_assert(kVoiceAntiAliasModeId < kVoiceLoopEntryModeId && kVoiceLoopEntryModeId < kVoiceParameterIdCapacity,
              "every id a voice takes has its place");
