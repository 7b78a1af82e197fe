// SPDX-License-Identifier: GPL-3.0-or-later
// The character references of attribute values: the writer replaces every byte that would end a
// value, a tag or a line (apostrophe, quote, '<', '>', '&', TAB, CR, LF) and the parser turns the
// references back into those bytes, so any value survives a write and a read unchanged.
#pragma once

#include <string>
#include <string_view>

namespace audioQuorin {

std::string escapeValue(std::string_view value);
// Decodes the five named references and decimal or hexadecimal character references (as UTF-8);
// anything else, a lone '&' included, stays as it is.
std::string decodeValue(std::string_view value);

} // namespace audioQuorin
