// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/text_limits.h"

namespace Tovik {

namespace {
// Counts and cuts UTF-8 text by the bytes that are not continuations (10xxxxxx), without
// validating the sequences.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::size_t utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if (!isContinuation(c))
            ++count;
    return count;
}

std::string truncateUtf8(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i]))
            continue;
        // Cutting where the next character starts keeps the last one whole: "aéb" cut to 2
        // characters keeps 3 bytes.
        if (characters == maxCharacters)
            return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

} // namespace Tovik
