// SPDX-License-Identifier: GPL-3.0-or-later
// A text a host hands over for a parameter, taken as the value the editor's text entry would set:
// the text the property shows now leaves it as it is; a text it shows for one of its whole values
// (a menu entry, On or Off, a note, an end of its range) picks that value; any other text holding
// a number goes through the property's own reading (ParameterProperty::setValueFromText), which
// clamps to the range; for a property that writes texts of its own only a number with nothing
// after it but a unit, unless it reads its own texts too (ParameterProperty::setTextToValue). Blanks around a text and
// letter case do not count. Free functions over the caller's property; they keep nothing.
#pragma once

#include <cstdint>

namespace Nubra {

class ParameterProperty;

// Whether text starts (after blanks) with what the reading of unitCode can take as a value: a
// decimal number; for notes a whole note name or note number. A text parameter's text is never a
// value.
bool holdsTypedValue(int32_t unitCode, const char* text);

// The plain value, within the range, that takeTypedText would leave the property at, found
// without changing the property or telling anyone: a host's conversion of a text. False for a
// text that takeTypedText refuses.
bool readTypedText(const ParameterProperty& property, const char* text, float& value);

// Sets the property from text as above; false, the property as it was, for a text that holds no
// value (null, blank, words the property never shows, a note text that names no note).
bool takeTypedText(ParameterProperty& property, const char* text);

} // namespace Nubra
