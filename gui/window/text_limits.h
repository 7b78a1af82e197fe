// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts cut to a number of characters without splitting one: the window layer's fixed text
// lengths (edit texts, menu entries) end on a whole UTF-8 sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace Tovik {

// The number of characters (code points) in UTF-8 text.
std::size_t utf8CharacterCount(std::string_view text);
// The first maxCharacters characters of the text.
std::string truncateUtf8(std::string_view text, std::size_t maxCharacters);

} // namespace Tovik
