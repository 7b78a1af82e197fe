// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst3/vst3_strings.h"

#include <cstring>

namespace Steinberg {

// Moves text between 8-bit strings and the 16-bit fields shared with the host. Writing into a
// field cuts the text at capacity - 1 and treats null as empty. Reading back joins surrogate pairs
// and encodes each character as UTF-8. Beyond ASCII the two directions are not inverses: byte 0xE9
// widens to U+00E9, which narrows to 0xC3 0xA9.
void copyText(char* destination, std::size_t capacity, const char* text) {
    if (capacity == 0) {
        return;
    }
    std::memset(destination, 0, capacity);
    if (text != nullptr) {
        std::strncpy(destination, text, capacity - 1);
    }
}

void widenText(TChar* destination, std::size_t capacity, const char* text) {
    if (capacity == 0) {
        return;
    }
    std::size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < capacity; ++i) {
        // Without the unsigned step a signed char 0xE9 would be sign-extended to 0xFFE9.
        destination[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
    }
    // The loop above stops at capacity - 1 at the latest, so at least one zero is written here as
    // the terminator.
    for (; i < capacity; ++i) {
        destination[i] = 0;
    }
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The UTF-8 form of one character; returns its length (1 to 4).
std::size_t encodeUtf8(char32_t c, char (&out)[4]) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

} // namespace

void narrowText(char* destination, std::size_t capacity, const TChar* text) {
    if (capacity == 0) {
        return;
    }
    std::size_t length = 0;
    for (std::size_t i = 0; text != nullptr && text[i] != 0; ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        // Reading text[i + 1] stays within the string: text[i] is not zero, so the next unit is at
        // worst the terminator, which is no low surrogate.
        if (isHighSurrogate(c) && isLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
            // For example 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = kReplacement;
        }
        char bytes[4];
        const std::size_t n = encodeUtf8(c, bytes);
        // A character that does not fit whole is left out with all after it.
        if (length + n + 1 > capacity) {
            break;
        }
        std::memcpy(destination + length, bytes, n);
        length += n;
    }
    destination[length] = 0;
}

} // namespace Steinberg
