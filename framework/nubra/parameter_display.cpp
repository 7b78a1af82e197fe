// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_display.h"

#include "framework/core/decimal_text.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Nubra {

namespace {

// Converts parameter values to text and back, by unit code. Formatting writes through a bounded
// writer, which lets custom converters write into the same buffer and then takes their length
// over. A property's own converters come before the built-in units in both directions. Reading
// accepts the forms that the built-in formatter shows for notes, ratios, silence and percentages,
// so a displayed text can be typed back in. The free functions at the end combine names, values
// and units from these pieces.
constexpr const char* kNoteDisplayNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
// The semitone above C of each note letter from A on.
constexpr int kLetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};
// An octave of more digits is no octave anyone types; it also keeps the sum far from overflow.
constexpr int kMaxOctaveDigits = 4;
// Used both for showing and for reading a note, so the two stay each other's inverse.
constexpr int kLowestOctave = -2;
constexpr float kDecibelFloor = -99.0f;
constexpr float kRatioInfinity = 10.0f;
// What a gain below the floor shows, and so reads back as: no sound.
constexpr const char* kSilenceText = "-oo";

// A bounded writer over the caller's buffer; it always leaves the text terminated.
class TextWriter {
public:
    // A null buffer counts as size 0, which turns every later write into a no-op.
    TextWriter(char* buffer, int32_t size) : m_buffer(buffer), m_size(buffer == nullptr ? 0 : size) {
        if (m_size > 0) {
            m_buffer[0] = 0;
        }
    }
    // Passed as an argument, not as the format, so a percent sign in a name or unit is printed as
    // it stands.
    void append(const char* text) { print("%s", text); }
    // The attribute lets the compiler check the arguments; the object itself counts as argument 1,
    // so the format is number 2.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // One character and the terminator must still fit, otherwise the text stays as it is.
        if (m_length + 1 >= m_size) {
            return;
        }
        va_list arguments;
        va_start(arguments, format);
        const int written =
            std::vsnprintf(m_buffer + m_length, static_cast<size_t>(m_size - m_length), format, arguments);
        va_end(arguments);
        if (written > 0) {
            // vsnprintf returns the length it wanted, not what fitted. In a buffer of 8 with 5
            // used, a text of 10 would give 15; the clamp makes it 7, the place of the terminator.
            m_length = std::min(m_size - 1, m_length + written);
        }
    }
    char* position() const { return m_buffer + m_length; }
    // Counts the terminator's byte, so a full buffer still reports 1; only an empty or null buffer
    // reports 0.
    int32_t room() const { return m_size > m_length ? m_size - m_length : 0; }
    int32_t length() const { return m_length; }
    // After an outside function wrote at position().
    void adopt() {
        if (room() <= 0) {
            return;
        }
        // The scan stops one byte before the end, so the terminator written next stays inside the
        // buffer even if the outside function left none.
        m_length += static_cast<int32_t>(strnlen(position(), static_cast<size_t>(room() - 1)));
        m_buffer[m_length] = 0;
    }

private:
    char* m_buffer;
    int32_t m_size;
    int32_t m_length = 0;
};

// v / d × factor, or 0 where d is 0: a degenerate range shows 0, not an infinity.
float scaledRatio(float v, float d, float factor) {
    return d == 0.0f ? 0.0f : v / d * factor;
}

void writeBuiltIn(TextWriter& out, int32_t unitCode, float v, float min, float max, bool shortForm,
                  ValueForm::Reading reading) {
    switch (unitCode) {
    case kUnitPercentOfRange:
        if (v >= 0.0f) {
            const double x = scaledRatio(v, max, 100.0f);
            // Only a range that reaches below zero gets a plus sign: 1 in -4..4 shows +25.00,
            // while 1 in 0..4 shows 25.00.
            if (min < 0.0f) {
                shortForm ? out.print("+%.0f", x) : out.print("+%.2f", x);
            } else {
                shortForm ? out.print("%.0f", x) : out.print("%.2f", x);
            }
        } else {
            // Value and minimum are both negative here, so the ratio is positive and the format
            // supplies the minus sign: -1 in -4..4 shows -25.00.
            const double x = scaledRatio(v, min, 100.0f);
            shortForm ? out.print("-%.0f", x) : out.print("-%.2f", x);
        }
        return;
    case kUnitDecibelGain: {
        // A gain of 1 gives 0 dB and shows +0.00; a gain of 0 gives minus infinity, which falls
        // below the floor and shows as silence.
        const float g = 20.0f * std::log10(v);
        if (g >= 0.0f) {
            shortForm ? out.print("+%2.0f", static_cast<double>(g)) : out.print("+%2.2f", static_cast<double>(g));
        } else if (!(g >= kDecibelFloor)) { // also a negative gain, whose logarithm is not a number
            out.append(kSilenceText);
        } else {
            shortForm ? out.print("%2.0f", static_cast<double>(g)) : out.print("%2.2f", static_cast<double>(g));
        }
        return;
    }
    case kUnitBipolarPercent:
        if (v > 0.0f) {
            const double x = scaledRatio(v, max, 100.0f);
            shortForm ? out.print("+%2.0f%%", x) : out.print("+%2.2f%%", x);
        } else {
            // The negative factor restores the sign lost in dividing two negatives: -0.5 with a
            // minimum of -2 is 0.25, shown as -25.00%.
            const double x = scaledRatio(v, min, -100.0f);
            shortForm ? out.print("%.0f%%", x) : out.print("%2.2f%%", x);
        }
        return;
    case kUnitSemitones:
        if (min >= -1.0f && max <= 1.0f) {
            // A fine tune within one semitone: its whole semitones say nothing, so cents alone.
            const int cents = int(std::lround(v * 100.0f));
            cents > 0 ? out.print("+%i cent", cents) : out.print("%i cent", cents);
        } else if (v > 0.0f) {
            // Whole semitones first, then the rest as cents: 2.5 shows +2 +50 cent.
            const float i = std::floor(v);
            out.print("+%i +%i cent", truncateToInt(i), truncateToInt((v - i) * 100.0f));
        } else {
            // Rounding towards zero keeps both parts on the same side: -2.5 shows -2 -50 cent,
            // where floor would give -3 and +50.
            const float i = std::ceil(v);
            out.print("%i %i cent", truncateToInt(i), truncateToInt((v - i) * 100.0f));
        }
        return;
    case kUnitOnOff:
        out.append(ValueForm::isOn(reading, v) ? "On" : "Off");
        return;
    case kUnitPan:
        if (v > 0.0f) {
            out.print("Right %2.0f", static_cast<double>(scaledRatio(v, max, 100.0f)));
        } else if (v == 0.0f) {
            out.append("Center");
        } else {
            // The left end is measured against the maximum as well.
            out.print("Left %2.0f", static_cast<double>(scaledRatio(v, max, -100.0f)));
        }
        return;
    case kUnitNote: {
        char name[16];
        getMidiNoteName(ValueForm::index(reading, v), name, sizeof(name));
        out.append(name);
        return;
    }
    case kUnitInteger:
        out.print("%i", ValueForm::index(reading, v));
        return;
    case kUnitRatio:
        // Ratios from 10 upwards all read as infinity, so a larger value cannot be told from the
        // text.
        if (v < kRatioInfinity) {
            out.print(" 1 : %.2f", static_cast<double>(v));
        } else {
            out.append(" 1 : inf");
        }
        return;
    default:
        shortForm ? out.print("%.0f", static_cast<double>(v)) : out.print("%.1f", static_cast<double>(v));
        return;
    }
}

const char* skipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    return text;
}

// A note name (a letter, a '#' or a 'b', the octave) or a bare note number; nothing may follow.
bool readNoteText(const char* text, float& value) {
    const char* c = skipBlanks(text);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Without a note letter in front, the text must be a plain number, with nothing but blanks
    // after it. That number is passed on as typed, without the nudge a note name gets.
    if (letter < 'A' || letter > 'G') {
        std::size_t used = 0;
        const double number = Core::leadingDecimal(c, &used);
        if (used == 0 || *skipBlanks(c + used) != 0) {
            return false;
        }
        value = static_cast<float>(number);
        return true;
    }
    int semitone = kLetterSemitones[letter - 'A'];
    ++c;
    if (*c == '#') {
        ++semitone;
        ++c;
    } else if (*c == 'b') {
        --semitone;
        ++c;
    }
    // Natural notes are displayed with a blank before the octave, as in C 3, so blanks are allowed
    // here.
    c = skipBlanks(c);
    const bool below = *c == '-';
    if (*c == '-' || *c == '+') {
        ++c;
    }
    int digits = 0;
    long octave = 0;
    for (; std::isdigit(static_cast<unsigned char>(*c)) && digits < kMaxOctaveDigits; ++c, ++digits) {
        octave = octave * 10 + (*c - '0');
    }
    // The octave is required. A fifth digit ends the loop unread and is refused here as trailing
    // text, and value keeps what it held.
    if (digits == 0 || *skipBlanks(c) != 0) {
        return false;
    }
    // Octaves count from -2: A#3 gives (3 + 2) * 12 + 10 = 70, and C -2 gives 0. The sum is not
    // clamped, so Cb-2 falls to -1 before the nudge.
    const long octaveFromLowest = (below ? -octave : octave) - kLowestOctave;
    value = static_cast<float>(octaveFromLowest * 12 + semitone) + ValueForm::kMenuNudge;
    return true;
}

float parseRatio(const char* text, float minimum, float maximum) {
    // The displayed form has a blank after the colon: " 1 : 4.00" gives 4 and " 1 : inf" gives the
    // maximum. A typed 1:4 or a bare 4 is handled further down.
    if (const char* rest = std::strstr(text, ": ")) {
        rest += 2;
        // Must come before the test for inf, which would match this text too and return the wrong
        // end of the range.
        if (std::strstr(rest, "-inf") != nullptr) {
            return minimum;
        }
        if (std::strstr(rest, "inf") != nullptr) {
            return maximum;
        }
        return static_cast<float>(Core::leadingDecimal(rest));
    }
    if (const char* rest = std::strchr(text, ':')) {
        return static_cast<float>(Core::leadingDecimal(rest + 1));
    }
    return static_cast<float>(Core::leadingDecimal(text));
}

} // namespace

// Serves callers that have a unit and a range but no property; neither a name nor a unit is added.
void formatBuiltInValue(int32_t unitCode, float value, float minimum, float maximum, bool shortForm,
                        ValueForm::Reading reading, char* buffer, int32_t size) {
    TextWriter out(buffer, size);
    writeBuiltIn(out, unitCode, value, minimum, maximum, shortForm, reading);
}

namespace {

float readUnitText(int32_t unitCode, const char* text, float minimum, float maximum) {
    // '.' and ',' both mark the decimals, whatever the process's locale.
    const float x = static_cast<float>(Core::leadingDecimal(text));
    switch (unitCode) {
    case kUnitPercentOfRange:
    case kUnitPan:
        return x / 100.0f;
    case kUnitBipolarPercent:
        // Its text is the percent of the end on its side ("-26.00%" of a -2..2 curve is -0.52); a
        // bare number stays the value itself.
        if (std::strchr(text, '%') == nullptr) {
            return x;
        }
        // Each side is scaled by its own end: 50% with a maximum of 4 is 2.
        return x > 0.0f ? x / 100.0f * maximum : -x / 100.0f * minimum;
    case kUnitDecibelGain:
        // Silence has no finite decibel number, so its text is recognised before the power below;
        // leading blanks are allowed.
        if (std::strncmp(text + std::strspn(text, " \t"), kSilenceText, std::strlen(kSilenceText)) == 0) {
            return 0.0f;
        }
        // The inverse of 20 * log10: 20 dB gives 10, and 0 dB gives 1.
        return std::pow(10.0f, x * 0.05f);
    case kUnitText:
        return 0.0f;
    case kUnitRatio:
        return parseRatio(text, minimum, maximum);
    case kUnitSemitones:
        // A fine tune shows cents alone, and reads them back so.
        return minimum >= -1.0f && maximum <= 1.0f && std::strstr(text, "cent") != nullptr ? x / 100.0f : x;
    default:
        return x;
    }
}

} // namespace

// Only a null text or an unreadable note fails, and value is then left alone; other units always
// report success.
bool readParameterText(int32_t unitCode, const char* text, float minimum, float maximum, float& value) {
    if (text == nullptr) {
        return false;
    }
    if (unitCode == kUnitNote) {
        return readNoteText(text, value);
    }
    value = readUnitText(unitCode, text, minimum, maximum);
    return true;
}

void ParameterProperty::formatValue(float value, char* buffer, int32_t size, int flags) const {
    TextWriter out(buffer, size);
    // Leaves before any converter is called, so none of them is handed a buffer without room.
    if (out.room() == 0) {
        return;
    }
    if (flags & kFormatWithName) {
        out.append(getName());
        out.append(": ");
    }
    const bool appendUnit = (flags & kFormatAppendUnit) != 0;
    // The first converter present wins, in the order plain function, extended function, formatter
    // object, built-in units. The first three are told whether a unit is wanted and must add it
    // themselves; only the built-in path appends it below.
    if (m_valueToText != nullptr) {
        m_valueToText(value, out.position(), out.room(), appendUnit);
        out.adopt();
        return;
    }
    if (m_valueToTextEx != nullptr) {
        m_valueToTextEx(this, value, out.position(), out.room(), appendUnit, getFormatUserData());
        out.adopt();
        return;
    }
    if (m_formatter != nullptr) {
        m_formatter->formatValue(getValue(), out.position(), out.room(), appendUnit);
        out.adopt();
        return;
    }
    writeBuiltIn(out, getUnitCode(), value, getMin(), getMax(), (flags & kFormatShort) != 0, m_reading);
    if (appendUnit) {
        out.append(getUnit());
    }
}

void ParameterProperty::setValueFromText(const char* text) {
    if (text == nullptr) {
        return;
    }
    const int32_t code = getUnitCode();
    if (code == kUnitText) {
        char* target = static_cast<char*>(getFormatUserData());
        if (target != nullptr && m_userDataSize > 0) {
            // Longer text is cut to leave one byte for the terminator: a size of 16 keeps at most
            // 15 bytes.
            const size_t n = strnlen(text, static_cast<size_t>(m_userDataSize - 1));
            std::memcpy(target, text, n);
            target[n] = 0;
        }
    }
    float value = 0.0f;
    // A text unit comes through here as well, and the built-in reader gives it 0. When the text
    // cannot be read, the parameter keeps its value.
    if (readValueFromText(text, value)) {
        setValue(value);
    }
}

bool ParameterProperty::readValueFromText(const char* text, float& value) const {
    // A custom reader replaces the built-in one completely: if it refuses the text, there is no
    // second attempt. Null is refused before it is called.
    if (m_textToValue != nullptr) {
        return text != nullptr && m_textToValue(text, value);
    }
    return readParameterText(getUnitCode(), text, getMin(), getMax(), value);
}

void formatParameterValue(const ParameterProperty* property, char* buffer, int32_t size, bool omitName, bool withUnit,
                          bool fullPrecision) {
    // The buffer is not even terminated for a null property, so the caller must have initialised
    // it.
    if (property == nullptr) {
        return;
    }
    const int flags =
        (omitName ? 0 : kFormatWithName) | (withUnit ? kFormatAppendUnit : 0) | (fullPrecision ? 0 : kFormatShort);
    property->formatValue(property->getValue(), buffer, size, flags);
}

void formatParameterNameAndValue(const ParameterProperty* first, const ParameterProperty* second, char* buffer,
                                 int32_t size) {
    TextWriter out(buffer, size);
    constexpr int kNameValueUnit = kFormatWithName | kFormatAppendUnit;
    if (first != nullptr) {
        // The property formats into the remaining room with a writer of its own, so the outer
        // length is stale until adopt.
        first->formatValue(first->getValue(), out.position(), out.room(), kNameValueUnit);
        out.adopt();
    }
    if (second != nullptr) {
        // The separator needs both sides. With a single property its text stands alone, and with
        // none the buffer holds an empty text.
        if (first != nullptr) {
            out.append(" / ");
        }
        if (out.room() > 0) {
            second->formatValue(second->getValue(), out.position(), out.room(), kNameValueUnit);
            out.adopt();
        }
    }
}

void formatValueWithParameterUnit(char* buffer, int32_t size, float value, const ParameterProperty* property) {
    if (property == nullptr) {
        return;
    }
    constexpr float kRangeWidening = 10.0f;
    // Only the unit code and the range are copied, so text functions set on the given property
    // take no part here. The range is set before the value.
    ParameterProperty temporary;
    temporary.setUnitCode(property->getUnitCode());
    temporary.setMax(kRangeWidening * property->getMax());
    temporary.setMin(property->getMin());
    temporary.setValue(value);
    formatParameterValue(&temporary, buffer, size, true, true, true);
}

int32_t getMidiNoteName(int32_t note, char* buffer, int32_t size) {
    // Notes outside 0 to 127 show as the nearest end, so the remainder below can never be a
    // negative index.
    const int32_t k = note < 0 ? 0 : (note > 127 ? 127 : note);
    TextWriter out(buffer, size);
    // Octaves count from -2: note 0 is C -2, note 60 C 3.
    out.print("%s%i", kNoteDisplayNames[k % 12], k / 12 + kLowestOctave);
    // The length of what fitted, without the terminator; 0 for a null buffer.
    return out.length();
}

} // namespace Nubra
