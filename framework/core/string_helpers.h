// SPDX-License-Identifier: GPL-3.0-or-later
// Free helpers over the standard byte string and string list that the whole system shares:
// printf-style formatting (formatString, the most used text function of all), comparison,
// lower-casing and shortening. Texts are bytes; comparisons are byte for byte.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#define CORVANE_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))

// A new string holding the formatted text (C printf conventions). Texts of any length are
// formatted whole; nothing is cut.
std::string formatString(const char* format, ...) CORVANE_PRINTF_FORMAT(1, 2);
std::string formatStringV(const char* format, va_list arguments);
// Appends the formatted text.
void appendFormat(std::string& text, const char* format, ...) CORVANE_PRINTF_FORMAT(2, 3);
void appendFormatV(std::string& text, const char* format, va_list arguments);
// Appends the integer as "%i".
void appendInt(std::string& text, std::int32_t value);

// Construct a string in raw storage (for owners that manage the lifetime themselves).
void initString(std::string* place);
// The source's text up to its first NUL.
void initStringCopy(std::string* place, const std::string& source);

// Compare texts up to their first NUL; a null text compares as the empty text.
bool stringEquals(const std::string& a, const std::string& b);
bool stringEqualsText(const std::string& a, const char* text);
bool stringDiffersFromText(const std::string& a, const char* text);

// Lowers 'A'..'Z' in place; every other byte stays.
void stringToLower(std::string& text);
// False for an empty string, whatever the character.
bool stringEndsWith(const std::string& text, char c);
void removeChar(std::string& text, char c);
// Removes the lower-case vowels a e i o u and the Latin-1 bytes 0xE4, 0xFC, 0xF6.
void removeVowels(std::string& text);

void initStringList(std::vector<std::string>* place);
// Appends the text literally: a per-cent sign in it has no special meaning.
void stringListAddFormat(std::vector<std::string>& list, const char* text);
