// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/string_helpers.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Formats, compares and edits byte strings in place or into new ones. All printf-style functions
// end in appendFormatV; the variadic ones only open and close the argument list around it. The two
// removal functions share one filter that rebuilds the text from the bytes a predicate keeps. No
// state is kept between calls.
const char* orEmpty(const char* text) {
    return text ? text : "";
}

// The predicate gets unsigned bytes because plain char may be signed, and 0xE4 would then arrive
// as -28 and match no constant above 127.
template <typename Keep> void keepOnly(std::string& text, Keep keep) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (keep(static_cast<unsigned char>(c))) {
            kept.push_back(c);
        }
    }
    text.swap(kept);
}

} // namespace

void appendFormatV(std::string& text, const char* format, va_list arguments) {
    if (format == nullptr) {
        return;
    }
    char buffer[512];
    va_list again;
    // The first vsnprintf uses up the argument list, so a second pass needs a copy taken
    // beforehand.
    va_copy(again, arguments);
    const int needed = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    // The count leaves out the closing NUL: 511 characters still fit the buffer, 512 take the
    // second pass. A negative count is a formatting error and appends nothing.
    if (needed > 0 && std::size_t(needed) < sizeof buffer) {
        text.append(buffer, std::size_t(needed));
    } else if (needed > 0) {
        // Too long for the quick buffer: format again straight into the string.
        const std::size_t start = text.size();
        // The extra byte takes the NUL that vsnprintf writes; the last resize cuts it off again.
        // Growing may move the string's storage, so no argument may point into text.
        text.resize(start + std::size_t(needed) + 1);
        std::vsnprintf(text.data() + start, std::size_t(needed) + 1, format, again);
        text.resize(start + std::size_t(needed));
    }
    va_end(again);
}

std::string formatStringV(const char* format, va_list arguments) {
    std::string result;
    appendFormatV(result, format, arguments);
    return result;
}

std::string formatString(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string result = formatStringV(format, arguments);
    va_end(arguments);
    return result;
}

void appendFormat(std::string& text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    appendFormatV(text, format, arguments);
    va_end(arguments);
}

void appendInt(std::string& text, std::int32_t value) {
    appendFormat(text, "%i", value);
}

// The place must hold no live string, since its old contents are not destroyed; the owner must
// call the destructor later.
void initString(std::string* place) {
    new (place) std::string();
}

void initStringCopy(std::string* place, const std::string& source) {
    new (place) std::string(source.c_str());
}

bool stringEquals(const std::string& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str()) == 0;
}

bool stringEqualsText(const std::string& a, const char* text) {
    return std::strcmp(a.c_str(), orEmpty(text)) == 0;
}

bool stringDiffersFromText(const std::string& a, const char* text) {
    return !stringEqualsText(a, text);
}

void stringToLower(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
}

bool stringEndsWith(const std::string& text, char c) {
    return !text.empty() && text.back() == c;
}

void removeChar(std::string& text, char c) {
    keepOnly(text, [c](unsigned char b) { return b != static_cast<unsigned char>(c); });
}

// Upper-case vowels stay: "Apfel" becomes "Apfl".
void removeVowels(std::string& text) {
    static constexpr unsigned char kVowels[] = {'a', 'e', 'i', 'o', 'u', 0xE4, 0xFC, 0xF6};
    keepOnly(text, [](unsigned char b) {
        for (unsigned char v : kVowels) {
            if (b == v) {
                return false;
            }
        }
        return true;
    });
}

void initStringList(std::vector<std::string>* place) {
    new (place) std::vector<std::string>();
}

// A null text still adds an entry, an empty one.
void stringListAddFormat(std::vector<std::string>& list, const char* text) {
    list.emplace_back(orEmpty(text));
}
