// SPDX-License-Identifier: GPL-3.0-or-later
// Moves a pad parameter's ID text to another pad ("kPad3SampleAOffset" for pad index 11 reads
// "kPad12SampleAOffset"), as the pad customs list does when it reads its rows for a pad.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPadIdBufferSize = 128;

// Writes the ID with the number after its first "kPad" replaced by padIndex + 1; an ID without
// "kPad" is copied. The result is cut to size - 1 characters and always terminated.
void replacePadNumberInId(char* destination, const char* parameterId, int32_t padIndex,
                          std::size_t size = kPadIdBufferSize);
