// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/utf8_decoder.h"

namespace {

struct LeadRule {
    unsigned char first, last; // lead byte range
    int continuations;
    unsigned char secondLow, secondHigh; // allowed range of the first continuation byte
};

// Well-formed sequences; the second-byte ranges exclude over-long forms, surrogates and
// values above U+10FFFF.
constexpr LeadRule kRules[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF}, {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

} // namespace

bool CUtf8Decoder::next(char32_t& cp) {
    if (m_pos >= m_text.size())
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(m_text[i]); };
    const unsigned char lead = byte(m_pos);
    if (lead == 0)
        return false;
    if (lead < 0x80) {
        cp = lead;
        ++m_pos;
        return true;
    }
    const LeadRule* rule = nullptr;
    for (const auto& r : kRules)
        if (lead >= r.first && lead <= r.last)
            rule = &r;
    ++m_pos;
    cp = kReplacement;
    if (!rule)
        return true;
    char32_t value = lead & (0x3F >> rule->continuations);
    for (int i = 0; i < rule->continuations; ++i) {
        if (m_pos >= m_text.size())
            return true;
        const unsigned char c = byte(m_pos);
        const unsigned char low = i == 0 ? rule->secondLow : 0x80;
        const unsigned char high = i == 0 ? rule->secondHigh : 0xBF;
        if (c < low || c > high)
            return true; // the offending byte starts the next character
        value = (value << 6) | (c & 0x3F);
        ++m_pos;
    }
    cp = value;
    return true;
}
