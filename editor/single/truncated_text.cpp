// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/truncated_text.h"

#include "framework/nubra/parameter_property.h"

#include <cctype>
#include <cstring>

namespace Tovik {
namespace {

// The order is the order of removal: blanks go first and "u" last. Capitals are not listed, so
// this pass keeps them.
constexpr const char kVowelPass[] = " aeiou";

} // namespace

std::string CTruncatedText::shorten(std::string s, int32_t maxLength) {
    int64_t excess = int64_t(s.size()) - maxLength;
    if (excess <= 0)
        return s;
    // Blanks and lower-case vowels, one at a time, always the first kind that still occurs.
    bool removed = true;
    // "Mute the pad" at maxLength 8 has 4 to lose: both blanks, then the "a", then the first "e",
    // which leaves "Mutthepd".
    while (excess > 0 && removed) {
        removed = false;
        for (const char* ch = kVowelPass; *ch; ++ch) {
            const std::size_t at = s.find(*ch);
            if (at != std::string::npos) {
                s.erase(at, 1);
                --excess;
                removed = true;
                break;
            }
        }
    }
    if (excess <= 0)
        return s;
    // Letters at evenly spaced positions.
    const std::size_t step = s.size() / std::size_t(excess + 1);
    std::size_t at = step;
    while (at < s.size()) {
        // The cast is needed because isalpha is undefined for negative char values, which bytes
        // above 127 can be.
        if (std::isalpha(static_cast<unsigned char>(s[at]))) {
            s.erase(at, 1);
            if (--excess == 0)
                break;
            at = step + 1;
        } else {
            at += step + 1;
        }
    }
    return s;
}

// Null counts as empty text; the base class receives only the shortened form.
void CTruncatedText::setText(const char* text) {
    const std::string shortened = shorten(text ? text : "", getMaxLength());
    Tovik_TextEdit::setText(shortened.c_str());
}

// For a text parameter the characters come from the property's format user data; null there leaves
// the old text standing.
void CTruncatedText::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr || property != m_property)
        return;
    m_value = property->getValueNormalized();
    if (isTextParameter()) {
        if (const auto* text = static_cast<const char*>(property->getFormatUserData()))
            setText(text);
    }
    setDirty(true);
}

bool CTruncatedText::isTypeOf(const char* className) const {
    return className && (std::strcmp(className, "CTruncatedText") == 0 || Tovik_TextEdit::isTypeOf(className));
}

} // namespace Tovik
