// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/xml/xml_escape.h"

#include <cstdint>

namespace audioQuorin {

namespace {

// Escapes attribute values for writing and decodes them again, with one table serving both
// directions. escapeValue looks every byte up in it; decodeValue tries parseNumericReference and
// appendUtf8 at each '&', then the table's named entries, and copies the '&' when neither fits.
// Decoding is a single pass that never rereads its output, so "&amp;lt;" becomes "&lt;" and stays
// that.
struct NamedReference {
    char byte;
    std::string_view reference;
};

// TAB, CR and LF need references because an XML parser turns the raw bytes into spaces inside an
// attribute value. decodeValue reads the second character of each entry, so no reference may be
// shorter than two.
constexpr NamedReference kReferences[] = {
    {'&', "&amp;"}, {'\'', "&apos;"}, {'"', "&quot;"}, {'<', "&lt;"},
    {'>', "&gt;"},  {'\t', "&#9;"},   {'\r', "&#13;"}, {'\n', "&#10;"},
};

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// Expects a code of at most kMaxCodePoint. 0xE9 takes the two-byte branch and gives C3 A9; 0x20AC
// takes the three-byte one and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point of "&#...;" at the start of text and the reference's length; 0 when it is none.
std::size_t parseNumericReference(std::string_view text, std::uint32_t& code) {
    // The shortest reference, such as "&#9;", has four characters, so text[2] can be read below.
    if (text.size() < 4 || text[0] != '&' || text[1] != '#') {
        return 0;
    }
    std::size_t pos = 2;
    std::uint32_t base = 10;
    if (text[pos] == 'x' || text[pos] == 'X') {
        base = 16;
        ++pos;
    }
    const std::size_t digitsStart = pos;
    code = 0;
    for (; pos < text.size() && text[pos] != ';'; ++pos) {
        const char c = text[pos];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return 0;
        }
        code = code * base + digit;
        // Checked after every digit, so code stays small enough that the next multiplication by 16
        // cannot overflow 32 bits, however many digits follow.
        if (code > kMaxCodePoint) {
            return 0;
        }
    }
    // Refuses "&#x;" without digits, a reference without its ';' and code point 0; the caller then
    // keeps the text as written.
    if (pos == digitsStart || pos >= text.size() || code == 0) {
        return 0;
    }
    // pos stands on the ';', so "&#13;" ends at 4 and gives length 5.
    return pos + 1;
}

} // namespace

std::string escapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        std::string_view replacement;
        for (const NamedReference& ref : kReferences) {
            if (ref.byte == c) {
                replacement = ref.reference;
                break;
            }
        }
        // An empty replacement means that the byte is not in the table.
        if (replacement.empty()) {
            out += c;
        } else {
            out += replacement;
        }
    }
    return out;
}

std::string decodeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    std::size_t pos = 0;
    while (pos < value.size()) {
        if (value[pos] != '&') {
            out += value[pos++];
            continue;
        }
        const std::string_view rest = value.substr(pos);
        std::uint32_t code = 0;
        if (const std::size_t length = parseNumericReference(rest, code)) {
            appendUtf8(out, code);
            pos += length;
            continue;
        }
        bool matched = false;
        for (const NamedReference& ref : kReferences) {
            // The numeric entries are skipped here, as parseNumericReference has already taken
            // them in any spelling.
            if (ref.reference[1] != '#' && rest.starts_with(ref.reference)) {
                out += ref.byte;
                pos += ref.reference.size();
                matched = true;
                break;
            }
        }
        // Only the '&' is copied; the characters after it go through the loop as plain text, so an
        // unknown name comes out whole.
        if (!matched) {
            out += value[pos++];
        }
    }
    return out;
}

} // namespace audioQuorin
