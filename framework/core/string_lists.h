// SPDX-License-Identifier: GPL-3.0-or-later
// Small text utilities of the browsers, the content library, the wrappers and the editor: sorting
// a string list in one of four orders, natural comparison (numbers by value, letters without
// case), the prefix comparison, text duplication, replacement and shortening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Modes of sortStringList.
inline constexpr std::int32_t kSortPlainAscending = 1;
inline constexpr std::int32_t kSortNaturalAscending = 2;
inline constexpr std::int32_t kSortNaturalDescending = 3;
inline constexpr std::int32_t kSortPlainDescending = 0; // any other mode as well

// Sorts the whole list with the predicate of the mode; equal elements keep no defined order.
void sortStringList(std::vector<std::string>& list, std::int32_t mode);

// Strict weak orderings over whole texts. The plain pair compares bytes as signed values (bytes of
// 0x80 and above sort before the 7-bit characters) and puts a text before its longer extensions.
bool lessPlain(const std::string& a, const std::string& b);
bool greaterPlain(const std::string& a, const std::string& b);
bool lessNatural(const std::string& a, const std::string& b);
bool greaterNatural(const std::string& a, const std::string& b);

// -1, 0 or 1. Texts split into runs of digits and of other characters; digit runs compare by value
// (leading zeros ignored), other runs byte by byte after lower-casing; 'file9' < 'file10',
// 'Track01' == 'track1'.
std::int32_t naturalCompare(const std::string& a, const std::string& b);

// 0 when b begins with a (also for an empty a or a null b); else the difference of the first
// differing bytes, read as signed, a's minus b's. Not an ordering: use lessPlain to sort.
std::int32_t compareTextPrefix(const char* a, const char* b);

// A copy made with new[] (release with freeDuplicatedText); null for null.
char* duplicateText(const char* text);
void freeDuplicatedText(char* text);

// Replaces every occurrence of search, left to right; replaced text is not searched again, so the
// call ends even when search occurs in replacement. An empty search changes nothing.
void replaceAll(std::string& text, const std::string& search, const std::string& replacement);

// Shortens the text towards length by removing blanks and the vowels a e i o u (and the Latin-1
// bytes 0xE4, 0xFC, 0xF6) in one pass; 'Filter Cutoff' to 8 gives 'FltrCtff'. It may stay longer.
void shortenToLength(std::string& text, std::int32_t length);
