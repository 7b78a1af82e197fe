// SPDX-License-Identifier: GPL-3.0-or-later
// Copying texts into the fixed VST3 text fields: 8-bit texts into char arrays and, each byte
// widened to one 16-bit character, into String128 fields. Always terminated, the rest zeroed.
#pragma once

#include "platform/vst3/vst3_types.h"

#include <cstddef>

namespace Steinberg {

void copyText(char* destination, std::size_t capacity, const char* text);
template <std::size_t N> void copyText(char (&destination)[N], const char* text) {
    copyText(destination, N, text);
}

// Each byte of text becomes one character (Latin-1 widening).
void widenText(TChar* destination, std::size_t capacity, const char* text);
inline void widenText(Vst::String128 destination, const char* text) {
    widenText(destination, 128, text);
}

// A host's UTF-16 text as UTF-8, for reading it back (at most capacity - 1 bytes, only whole
// characters); a lone surrogate reads as U+FFFD. A character beyond ASCII is never a digit, a
// sign or a decimal mark, so no number is read out of one.
void narrowText(char* destination, std::size_t capacity, const TChar* text);

} // namespace Steinberg
