// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Bounded UTF-8 decoding for the canvas's text. Reads only the bytes of the view it is given;
// every malformed sequence (stray continuation byte, bad lead byte, over-long form, surrogate,
// value above U+10FFFF, a sequence cut short) yields one U+FFFD for its longest valid prefix.

#include <cstddef>
#include <string_view>

class CUtf8Decoder {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    explicit CUtf8Decoder(std::string_view text) : m_text(text) {}

    // The next code point into cp; false at the end of the text or at a zero byte.
    bool next(char32_t& cp);

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};
