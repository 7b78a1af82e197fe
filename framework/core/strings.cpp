// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/strings.h"

#include "platform/ipp/ipp_vector.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Decodes text one code point at a time, sizes it and writes it in the other encoding, beside a
// fixed-capacity string, name quoting and small lookup and buffer helpers. The length functions
// and the converters run the same decoders and the same size functions, so a buffer measured by
// the first is filled exactly by the second. The converters put the terminator after the units
// they were allowed, so their callers pass one unit less than the buffer holds. Texts allocated
// here come from malloc and go back through freeConvertedText.
constexpr char32_t kReplacement = 0xFFFD;

// One code point from s[i..n), advancing i. Ill-formed input yields U+FFFD and consumes only the
// maximal ill-formed prefix, so a following valid byte starts the next character.
char32_t decodeUtf8(const unsigned char* s, std::size_t n, std::size_t& i) {
    // Callers must ensure i < n. The lead byte is consumed even when it is bad, which is what lets
    // the calling loops end.
    const unsigned char lead = s[i++];
    if (lead < 0x80) {
        return lead;
    }
    int trail = 0;
    // Range allowed for the next trail byte. Some leads narrow it for the first trail byte only;
    // the loop widens it again afterwards.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0; // no overlong forms
        } else if (lead == 0xED) {
            high = 0x9F; // no encoded surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        value = lead & 0x07;
        if (lead == 0xF0) {
            // A second byte below 0x90 would encode a value under U+10000, which has a shorter
            // form.
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F; // nothing above U+10FFFF
        }
    } else {
        return kReplacement; // stray continuation byte, overlong lead or a byte never used
    }
    for (int k = 0; k < trail; ++k) {
        // The offending byte is not consumed: E2 82 41 gives U+FFFD, and 41 is then decoded as
        // 'A'.
        if (i >= n || s[i] < low || s[i] > high) {
            return kReplacement;
        }
        // Each trail byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (s[i++] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

// One code point from a UTF-16 text, advancing i; unpaired surrogates yield U+FFFD.
char32_t decodeUtf16(const char16_t* s, std::size_t n, std::size_t& i) {
    const char16_t unit = s[i++];
    if (unit < 0xD800 || unit > 0xDFFF) {
        return unit;
    }
    // When no low surrogate follows, only the first unit is consumed and the next one is decoded
    // on its own.
    if (unit <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        const char16_t trail = s[i++];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(trail) - 0xDC00);
    }
    return kReplacement;
}

std::size_t unitsOf(char32_t c) {
    return c > 0xFFFF ? 2 : 1;
}

std::size_t bytesOf(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::size_t putUtf16(char32_t c, char16_t* out) {
    if (c > 0xFFFF) {
        // Leaves 20 bits, ten for each surrogate: 0x1F600 becomes 0xF600, split into 0x3D and
        // 0x200.
        c -= 0x10000;
        out[0] = char16_t(0xD800 + (c >> 10));
        out[1] = char16_t(0xDC00 + (c & 0x3FF));
        return 2;
    }
    out[0] = char16_t(c);
    return 1;
}

std::size_t putUtf8(char32_t c, char* out) {
    const std::size_t count = bytesOf(c);
    if (count == 1) {
        out[0] = char(c);
        return 1;
    }
    static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Fills from the last byte backwards, so what remains of c fits beside the lead mark: 0x20AC
    // writes AC, then 82, and leaves 0x2 for E2.
    for (std::size_t k = count - 1; k > 0; --k) {
        out[k] = char(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = char(kLeadMarks[count] | c);
    return count;
}

std::size_t textLength(const char16_t* text) {
    std::size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

std::string_view inputOf(const char* text, std::int32_t length) {
    if (text == nullptr) {
        return {};
    }
    if (length < 0) {
        return std::string_view(text);
    }
    // The search stays within length, so a text passed with its length needs no terminator; one
    // found earlier still ends the text.
    const void* nul = std::memchr(text, 0, std::size_t(length));
    return std::string_view(text, nul ? std::size_t(static_cast<const char*>(nul) - text) : std::size_t(length));
}

// Converts as much of input as fits into capacity units plus a terminator; returns units written.
std::size_t convertToWide(std::string_view input, char16_t* out, std::size_t capacity) {
    const auto* s = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t i = 0;
    std::size_t written = 0;
    while (i < input.size()) {
        const char32_t c = decodeUtf8(s, input.size(), i);
        // Checked before writing, so a surrogate pair is never split. With one unit left, U+1F600
        // ends the conversion, even if a shorter character follows.
        if (written + unitsOf(c) > capacity) {
            break;
        }
        written += putUtf16(c, out + written);
    }
    out[written] = 0;
    return written;
}

std::size_t convertToUtf8(std::u16string_view input, char* out, std::size_t capacity) {
    std::size_t i = 0;
    std::size_t written = 0;
    while (i < input.size()) {
        const char32_t c = decodeUtf16(input.data(), input.size(), i);
        if (written + bytesOf(c) > capacity) {
            break;
        }
        written += putUtf8(c, out + written);
    }
    out[written] = 0;
    return written;
}

} // namespace

namespace Core {

std::size_t wideLength(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    std::size_t units = 0;
    while (i < text.size()) {
        units += unitsOf(decodeUtf8(s, text.size(), i));
    }
    return units;
}

std::size_t utf8Length(std::u16string_view text) {
    std::size_t i = 0;
    std::size_t bytes = 0;
    while (i < text.size()) {
        bytes += bytesOf(decodeUtf16(text.data(), text.size(), i));
    }
    return bytes;
}

char16_t* utf8ToWide(const char* text, char16_t* output, std::size_t outputUnits, std::int32_t length) {
    const std::string_view input = inputOf(text, length);
    if (output == nullptr) {
        // Any size passed with a null output is ignored; the measured one leaves nothing to cut.
        outputUnits = wideLength(input) + 1;
        output = static_cast<char16_t*>(std::malloc(outputUnits * sizeof(char16_t)));
        if (output == nullptr) {
            return nullptr;
        }
    } else if (outputUnits == 0) {
        return output; // no room even for the terminator
    }
    // outputUnits is at least 1 here, so the subtraction cannot wrap around.
    convertToWide(input, output, outputUnits - 1);
    return output;
}

char16_t* utf8ToWide(const char* text) {
    return utf8ToWide(text, nullptr, 0, -1);
}

std::u16string toWide(std::string_view text) {
    std::u16string result(wideLength(text), u'\0');
    // The terminator lands on the string's own one at data()[size()], where writing a zero is
    // allowed.
    convertToWide(text, result.data(), result.size());
    return result;
}

std::string toUtf8(std::u16string_view text) {
    std::string result(utf8Length(text), '\0');
    convertToUtf8(text, result.data(), result.size());
    return result;
}

void CString::assign(const char* text) {
    if (m_buffer == nullptr || m_capacity <= 0) {
        return;
    }
    std::int32_t copied = 0;
    if (text != nullptr) {
        // The limit counts bytes, not code points.
        while (copied < m_capacity - 1 && text[copied] != 0) {
            m_buffer[copied] = text[copied];
            ++copied;
        }
    }
    // copied is at most m_capacity - 1, so at least one zero is written and the text is
    // terminated.
    std::memset(m_buffer + copied, 0, std::size_t(m_capacity - copied));
}

std::int32_t CString::compare(const char* text) const {
    // No room for characters means nothing to compare, so every text counts as equal.
    if (m_capacity <= 1) {
        return 0;
    }
    // text is the left operand, so 1 means it sorts after the held string. With capacity 4, 'abcd'
    // equals a held 'abc', because only three characters count.
    const int result = std::strncmp(text ? text : "", m_buffer, std::size_t(m_capacity - 1));
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

void CString::copyTo(char* destination) const {
    if (destination == nullptr || m_capacity <= 0) {
        return;
    }
    // The bound keeps the read inside the buffer even without a terminator, and leaves at least
    // one byte for the zero fill: capacity 8 with 'abc' copies 3 bytes and clears 5.
    const std::size_t length = strnlen(m_buffer, std::size_t(m_capacity - 1));
    std::memcpy(destination, m_buffer, length);
    std::memset(destination + length, 0, std::size_t(m_capacity) - length);
}

namespace {

struct NamedEscape {
    char character;
    const char* text;
};
constexpr NamedEscape kNamedEscapes[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\t', "\\t"}, {'\r', "\\r"}};

} // namespace

std::string quotedName(std::string_view name) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    // UTF-8 writes the C1 controls U+0080..U+009F as 0xC2 followed by 0x80..0x9F.
    constexpr unsigned char kC1Lead = 0xC2;
    constexpr unsigned char kC1First = 0x80;
    constexpr unsigned char kC1Last = 0x9F;
    std::string text = "\"";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const NamedEscape* named = nullptr;
        for (const NamedEscape& escape : kNamedEscapes) {
            named = escape.character == name[i] ? &escape : named;
        }
        // The 0 used past the end lies outside the C1 range, so a final 0xC2 is copied unchanged.
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        char escaped[12];
        // Tested before the control range, so a newline becomes \n and not \x0a.
        if (named != nullptr) {
            text += named->text;
        } else if (c < kFirstPrintable || c == kDelete) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        } else if (c == kC1Lead && next >= kC1First && next <= kC1Last) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", next);
            text += escaped;
            // Skips the second byte, which the escape already covers.
            ++i;
        } else {
            text += name[i];
        }
    }
    return text + "\"";
}

std::string toLowerCopy(const std::string& text) {
    std::string result(text);
    for (char& c : result) {
        // The cast matters: tolower is undefined for negative values other than EOF, which bytes
        // from 0x80 give where char is signed.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::int32_t indexOfString(const char* text, const char* const* table, std::int32_t count) {
    if (text == nullptr || table == nullptr) {
        return -1;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // Null entries are skipped but still count towards the index.
        if (table[i] != nullptr && std::strcmp(table[i], text) == 0) {
            return i;
        }
    }
    return -1;
}

void addBuffer(float* destination, const float* source, int count) {
    ipp::addInPlace(source, destination, count);
}

void scaleBuffer(const float* gain, float* buffer, int count) {
    // Without a gain the buffer stays as it is.
    if (gain != nullptr) {
        ipp::mulConstInPlace(*gain, buffer, count);
    }
}

} // namespace Core

char* wideToUtf8(const char16_t* text, char* output, std::size_t outputBytes) {
    const std::u16string_view input = text ? std::u16string_view(text, textLength(text)) : std::u16string_view();
    if (output == nullptr) {
        outputBytes = Core::utf8Length(input) + 1;
        output = static_cast<char*>(std::malloc(outputBytes + 2));
        if (output == nullptr) {
            return nullptr;
        }
    } else if (outputBytes == 0) {
        return output;
    }
    convertToUtf8(input, output, outputBytes - 1);
    return output;
}

char* wideToUtf8(const char16_t* text) {
    return wideToUtf8(text, nullptr, 0);
}

void freeConvertedText(void* text) {
    // Matches the malloc in both conversions; memory from new must not come here.
    std::free(text);
}
