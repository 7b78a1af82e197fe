// SPDX-License-Identifier: GPL-3.0-or-later
// Id texts of stored matrix rows: a state saved on one pad names that pad's sources and
// targets ("kPad" and the 1-based pad number), so loading it into another pad rewrites the
// number; a few target ids of older versions are replaced by their current ids.
#pragma once

#include <cstddef>

// Longest id text a stored row keeps, including its terminating NUL.
inline constexpr size_t kModIdBufferSize = 128;

// Writes id into out (kModIdBufferSize characters) with the pad number after its first "kPad"
// replaced by padIndex + 1. The digits present after "kPad" are replaced, however many there
// are; an id without "kPad" or without digits after it is copied unchanged. Longer results
// are cut.
void rewritePadId(const char* id, int padIndex, char* out);

// The current id of a target that older versions stored under another id, or id itself.
const char* replaceLegacyTargetId(const char* id);
