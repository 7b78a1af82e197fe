// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace Core {

namespace {

constexpr int kMostDecimals = 17;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* p) {
    while (isDigit(*p))
        ++p;
    return p;
}

// The C locale, made once and never changed: strtod_l reads in it whatever the process's locale
// is. Null where it cannot be made; the reader then falls back to from_chars.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string decimalText(double value, int decimals) {
    if (!std::isfinite(value))
        return "0";
    // The longest finite double in fixed notation: 309 digits, a sign, a point and the decimals.
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                            std::clamp(decimals, 0, kMostDecimals));
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

double leadingDecimal(const char* text, std::size_t* used) {
    if (used != nullptr)
        *used = 0;
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* whole = p;
    p = skipDigits(p);
    const char* mark = nullptr;
    if (*p == '.' || *p == ',') {
        mark = p;
        p = skipDigits(p + 1);
    }
    // A mark alone is no number.
    if (p == whole || (mark == whole && p == mark + 1))
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (isDigit(*exponent))
            p = skipDigits(exponent);
    }
    // Only what was scanned reaches the converter, with its mark as the C locale writes it.
    std::string number(start, p);
    if (mark != nullptr)
        number[static_cast<std::size_t>(mark - start)] = '.';
    double value = 0.0;
    if (const locale_t locale = cLocale()) {
        value = strtod_l(number.c_str(), nullptr, locale);
    } else {
        const char* first = number.c_str() + (number[0] == '+' ? 1 : 0);
        std::from_chars(first, number.c_str() + number.size(), value);
    }
    if (used != nullptr)
        *used = static_cast<std::size_t>(p - text);
    return value;
}

} // namespace Core
