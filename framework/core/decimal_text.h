// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal numbers as text in one form whatever the process's locale: a host may set a locale whose
// decimal mark is a comma, and printf and strtod then follow it. Numbers are written with '.'
// always; they are read with '.' or ',' as the mark, so that what a person types in either form
// and what an older version stored under such a locale ("1,50") read as meant. Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace Core {

// The value in fixed notation with the given digits after a '.' (0..17), as "%.*f" prints it in
// the C locale: decimalText(1.5, 2) is "1.50". A value that is not finite gives "0".
std::string decimalText(double value, int decimals);

// The decimal number a text starts with: blanks, a sign, digits with '.' or ',' as the decimal
// mark, and an exponent ("12,5", " -0.25", "1e3"); no hexadecimal, infinity or NaN forms and no
// digit grouping. 0 when the text starts with none (also for a null text); past the largest double
// it is an infinity, as strtod gives. used, when given, receives the characters read (0 for none).
double leadingDecimal(const char* text, std::size_t* used = nullptr);

} // namespace Core
