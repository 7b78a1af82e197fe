// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/preferences/pad_id_renumbering.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Cuts the ID at the digits after its first "kPad" and prints prefix, new number and remainder
// into destination.
void replacePadNumberInId(char* destination, const char* parameterId, int32_t padIndex, std::size_t size) {
    if (destination == nullptr || size == 0)
        return;
    if (parameterId == nullptr) {
        destination[0] = '\0';
        return;
    }
    static constexpr char kPad[] = "kPad";
    const char* found = std::strstr(parameterId, kPad);
    if (found == nullptr) {
        std::snprintf(destination, size, "%s", parameterId);
        return;
    }
    // sizeof counts the terminator, hence the minus 1: number points just past the four letters.
    const char* number = found + sizeof kPad - 1;
    // Skip the old pad number's digits, whatever their count, so that nothing else is lost.
    const char* rest = number;
    while (std::isdigit(static_cast<unsigned char>(*rest)))
        ++rest;
    // Widened before adding 1, so the largest padIndex cannot overflow; index 11 prints 12.
    std::snprintf(destination, size, "%.*s%lld%s", static_cast<int>(number - parameterId), parameterId,
                  static_cast<long long>(padIndex) + 1, rest);
}
