// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers written and read in one form whatever the process's locale: each table is checked under
// the C locale and again under a German one, whose printf and strtod take ',' for the mark.
#include "framework/core/decimal_text.h"

#include "tests/support/locale_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks decimalText and leadingDecimal against tables of exact results. Both table functions run
// unchanged in two tests, one for each locale, so a row added here is tried under both.
void checkWriting() {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.5, 2, "1.50"},
        {0.66, 2, "0.66"},
        {0.755, 1, "0.8"},
        {-0.25, 2, "-0.25"},
        {2.0, 0, "2"},
        {1e6, 1, "1000000.0"},
        {0.125, 17, "0.12500000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "0"},
        {std::numeric_limits<double>::infinity(), 2, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Core::decimalText(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

// Checks the value and how many characters were used, leading blanks included: " -0,25%" uses 6
// and leaves the per-cent sign.
void checkReading() {
    struct Case {
        const char* text;
        double value;
        std::size_t used;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The first mark is the decimal one and a second ends the number, so "1,234.5" reads as 1.234
    // with 5 characters used. An exponent without digits is left unread, one too large gives
    // infinity, and the words "inf" and "nan" count as no number.
    const Case cases[] = {
        {"12,5", 12.5, 4},     {"12.5", 12.5, 4}, {" -0,25%", -0.25, 6}, {"+7", 7.0, 2},    {"1,5e2", 150.0, 5},
        {"1e3 ms", 1000.0, 3}, {".5", 0.5, 2},    {",5", 0.5, 2},        {"12.", 12.0, 3},  {"1.2.3", 1.2, 3},
        {"1,234.5", 1.234, 5}, {"1e", 1.0, 1},    {"1e+", 1.0, 1},       {"1e999", inf, 5}, {"-1e999", -inf, 6},
        {"1e-999", 0.0, 6},    {"0x10", 0.0, 1},  {"inf", 0.0, 0},       {"nan", 0.0, 0},   {",", 0.0, 0},
        {"-", 0.0, 0},         {"", 0.0, 0},      {"abc", 0.0, 0},       {"\t3", 3.0, 2},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a count that was never written shows up.
        std::size_t used = 99;
        EXPECT_EQ(Core::leadingDecimal(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    std::size_t used = 99;
    EXPECT_EQ(Core::leadingDecimal(nullptr, &used), 0.0);
    EXPECT_EQ(used, 0u);
}

TEST(DecimalText, WritesAPointAndReadsEitherMarkUnderTheCLocale) {
    checkWriting();
    checkReading();
}

TEST(DecimalText, WritesAPointAndReadsEitherMarkUnderAGermanLocale) {
    // Named so that it lives to the end of the test; an unnamed temporary would be gone before the
    // checks ran.
    const testing_support::CGermanLocaleScope german;
    if (!german.active())
        GTEST_SKIP() << testing_support::kNoGermanLocale;
    checkWriting();
    checkReading();
}

} // namespace
