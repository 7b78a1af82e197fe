// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/typed_parameter_text.h"

#include "framework/core/decimal_text.h"
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace Nubra {

namespace {

// Whole values searched for a shown text: every menu, switch and note row, and time rows whose
// "Off" sits on a whole value, without formatting thousands of texts per call.
constexpr double kMaxShownWholeValues = 1024.0;
constexpr int32_t kShownTextSize = 128;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text between its leading and trailing blanks.
struct TextSpan {
    const char* begin;
    size_t length;
};

TextSpan trimmed(const char* text) {
    while (isBlank(*text)) {
        ++text;
    }
    size_t length = std::strlen(text);
    while (length > 0 && isBlank(text[length - 1])) {
        --length;
    }
    return {text, length};
}

// Hosts hand back what they were shown, give or take blanks and letter case.
bool sameText(const char* shown, TextSpan typed) {
    const TextSpan a = trimmed(shown);
    if (a.length != typed.length) {
        return false;
    }
    for (size_t i = 0; i < a.length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a.begin[i])) !=
            std::tolower(static_cast<unsigned char>(typed.begin[i]))) {
            return false;
        }
    }
    return true;
}

bool showsNow(const ParameterProperty& property, TextSpan typed) {
    char shown[kShownTextSize];
    for (const int flags : {kFormatAppendUnit, 0}) {
        property.formatValue(property.getValue(), shown, kShownTextSize, flags);
        if (sameText(shown, typed)) {
            return true;
        }
    }
    return false;
}

bool findShownWholeValue(const ParameterProperty& property, TextSpan typed, float& value) {
    const float low = std::min(property.getMin(), property.getMax());
    const float high = std::max(property.getMin(), property.getMax());
    const double first = std::ceil(static_cast<double>(low));
    const double last = std::floor(static_cast<double>(high));
    if (!(last - first < kMaxShownWholeValues)) {
        return false;
    }
    char shown[kShownTextSize];
    for (double whole = first; whole <= last; ++whole) {
        for (const int flags : {kFormatAppendUnit, 0}) {
            property.formatValue(static_cast<float>(whole), shown, kShownTextSize, flags);
            if (sameText(shown, typed)) {
                value = static_cast<float>(whole);
                return true;
            }
        }
    }
    return false;
}

// Where the decimal number at the start of text (after blanks) ends, read as every typed number
// is; null when it starts with none.
const char* afterNumber(const char* text) {
    std::size_t used = 0;
    Core::leadingDecimal(text, &used);
    return used > 0 ? text + used : nullptr;
}

// A number with nothing after it but a unit ("67.59ms", "12 %"). A row that writes texts of its
// own takes no more of a typed text: its texts ("36.98ms / 36.99%", "1/16") are nothing its unit
// code's reading knows, and would be read as another value.
bool isBareNumber(const char* text) {
    const char* rest = afterNumber(text);
    if (rest == nullptr) {
        return false;
    }
    for (; *rest != 0; ++rest) {
        if (!isBlank(*rest) && *rest != '%' && !std::isalpha(static_cast<unsigned char>(*rest))) {
            return false;
        }
    }
    return true;
}

// What a typed text does to the property.
enum class Typed { kRefused, kShownNow, kShownWholeValue, kRead };

Typed classify(const ParameterProperty& property, const char* text, float& value) {
    if (text == nullptr) {
        return Typed::kRefused;
    }
    const TextSpan typed = trimmed(text);
    if (typed.length == 0) {
        return Typed::kRefused;
    }
    if (showsNow(property, typed)) {
        value = property.getValue();
        return Typed::kShownNow;
    }
    if (findShownWholeValue(property, typed, value)) {
        return Typed::kShownWholeValue;
    }
    if (property.readsOwnTexts()) {
        // A row that reads its own texts knows which of them hold a value.
        if (!property.readValueFromText(text, value)) {
            return Typed::kRefused;
        }
    } else if (!holdsTypedValue(property.getUnitCode(), text) || (property.hasCustomFormat() && !isBareNumber(text)) ||
               !property.readValueFromText(text, value)) {
        return Typed::kRefused;
    }
    value = clampToRange(value, property.getMin(), property.getMax());
    return Typed::kRead;
}

} // namespace

bool holdsTypedValue(int32_t unitCode, const char* text) {
    if (text == nullptr || unitCode == kUnitText) {
        return false;
    }
    float value = 0.0f;
    if (unitCode == kUnitNote) {
        return readParameterText(unitCode, text, 0.0f, 0.0f, value);
    }
    while (isBlank(*text)) {
        ++text;
    }
    return afterNumber(text) != nullptr;
}

bool readTypedText(const ParameterProperty& property, const char* text, float& value) {
    float read = 0.0f;
    if (classify(property, text, read) == Typed::kRefused) {
        return false;
    }
    value = read;
    return true;
}

bool takeTypedText(ParameterProperty& property, const char* text) {
    float value = 0.0f;
    switch (classify(property, text, value)) {
    case Typed::kRefused:
        return false;
    case Typed::kShownNow:
        // The text the property shows already changes nothing, as the editor's entry leaves a
        // field whose text was not edited.
        return true;
    case Typed::kShownWholeValue:
        property.setValue(value);
        return true;
    case Typed::kRead:
        // The property's own reading, as the editor's text entry sets it.
        property.setValueFromText(text);
        return true;
    }
    return false;
}

} // namespace Nubra
