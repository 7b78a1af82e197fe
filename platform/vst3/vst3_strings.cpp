// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst3/vst3_strings.h"

#include <cstring>

namespace Steinberg {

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
        destination[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
    }
    for (; i < capacity; ++i) {
        destination[i] = 0;
    }
}

void narrowText(char* destination, std::size_t capacity, const TChar* text) {
    if (capacity == 0) {
        return;
    }
    std::size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < capacity; ++i) {
        destination[i] = static_cast<char>(text[i] & 0xFF);
    }
    destination[i] = 0;
}

} // namespace Steinberg
