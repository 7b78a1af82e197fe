// SPDX-License-Identifier: GPL-3.0-or-later
// A text a host hands over for a parameter, taken as the value the editor's text entry would set:
// the text the property shows now leaves it as it is; a text it shows for one of its whole values
// (a menu entry, On or Off, a note, an end of its range) picks that value; any other text holding
// a number goes through the property's own reading (ParameterProperty::setValueFromText), which
// clamps to the range; for a property that writes texts of its own only a number with nothing
// after it but a unit. Blanks around a text and letter case do not count. Free functions over the
// caller's property; they keep nothing.
#pragma once

#include <cstdint>

namespace Nubra {

class ParameterProperty;

// Whether text starts (after blanks) with what the reading of unitCode can take as a value: a
// decimal number, or for notes also a note name. A text parameter's text is never a value.
bool holdsTypedValue(int32_t unitCode, const char* text);

// Sets the property from text as above; false, the property as it was, for a text that holds no
// value (null, blank, words the property never shows).
bool takeTypedText(ParameterProperty& property, const char* text);

} // namespace Nubra
