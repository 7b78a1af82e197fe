// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter values as text and typed text as values, by unit code. Every writer takes the size
// of the caller's buffer (terminator included) and never writes past it; a text that does not
// fit is cut.
#pragma once

#include "framework/nubra/parameter_value_forms.h"

#include <cstdint>

namespace Nubra {

class ParameterProperty;

// The built-in text of a value for a unit code (no name, no unit); an integer and a switch are
// read by the reading (the older framework's integer form is ValueForm::Reading::kTruncated).
void formatBuiltInValue(int32_t unitCode, float value, float minimum, float maximum, bool shortForm,
                        ValueForm::Reading reading, char* buffer, int32_t size);

// The value a typed text stands for under a unit code, before clamping; false, value untouched,
// for a text the unit cannot read: null, and for notes anything but a note name ("C 3", "c#3",
// "Db3", "C-1", the octave after the name) or a bare note number ("60"). Code 11 gives 0 (the
// caller keeps the text itself).
bool readParameterText(int32_t unitCode, const char* text, float minimum, float maximum, float& value);

// The property's current value; nothing at all without a property.
void formatParameterValue(const ParameterProperty* property, char* buffer, int32_t size, bool omitName, bool withUnit,
                          bool fullPrecision);
// "name: value unit" of each present property, joined by " / ".
void formatParameterNameAndValue(const ParameterProperty* first, const ParameterProperty* second, char* buffer,
                                 int32_t size);
// A free value in another property's unit, over its minimum to ten times its maximum.
void formatValueWithParameterUnit(char* buffer, int32_t size, float value, const ParameterProperty* property);
// "C -2" .. "G 8"; the note is clamped to 0..127. Returns the characters written.
int32_t getMidiNoteName(int32_t note, char* buffer, int32_t size);

} // namespace Nubra
