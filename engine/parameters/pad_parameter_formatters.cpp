// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_formatters.h"

#include "dsp/voice/sample_voice_filter.h"
#include "engine/parameters/pad_value_readings.h"
#include "engine/parameters/tempo_sync_names.h"
#include "framework/nubra/parameter_display.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace {

using ValueForm::Reading;

// What a choice hook shows outside its list. It picks its entry by the form the engine plays the
// value by.
enum class Outside { clamp, empty, indexError };

// Describes one choice parameter for writeChoice: the reading turns the float into an index, the
// names give its text, and outside decides what an index beyond count shows. The names are
// borrowed, so they must outlive the list; the tables below are constants and do.
struct ChoiceList {
    const char* const* names;
    int32_t count;
    Reading reading;
    Outside outside;
};

// In these tables the position is the parameter's index, so moving an entry changes the text shown
// for existing values.
constexpr const char* kEnvelopeModes[] = {"Sustain Off", "Sustain On", "OneShot"};
constexpr const char* kFilterTypes[] = {"LP 6dB", "LP 12dB", "LP 24dB", "HP 6db",    "HP 12dB",    "HP 24dB",
                                        "BP 6db", "BP 12dB", "BP 24db", "Notch 6dB", "Notch 12db", "Notch 24dB"};
// Stops the build when a filter type is added without a name. It checks the count, not the order.
static_assert(std::size(kFilterTypes) == static_cast<std::size_t>(CSampleVoiceFilter::kTypeCount),
              "one name per filter type");
constexpr const char* kLoopModes[] = {"Forward", "Reverse", "PingPong", "XFade"};
constexpr const char* kModEnvRetriggers[] = {"First Note", "All Notes", "First Note"};
constexpr const char* kLFOShapes[] = {"Sine", "Tri", "Saw", "Dbl Sine", "AbsDblSine", "RandomSqr", "Random Tri"};
// Not interchangeable with kLFOShapes: two ramps stand in place of "Saw", so later shapes sit one
// higher. "Dbl Sine" is 3 there and 4 here.
constexpr const char* kModMasterShapes[] = {"Sine",     "Tri",        "Ramp Down", "Ramp Up",
                                            "Dbl Sine", "AbsDblSine", "RandomSqr", "Random Tri"};
// Entry i stands for (i - 4) x 25%, so 4 is "Off" and 6 is "50%".
constexpr const char* kPanKeytracks[] = {"-100%", "-75%", "-50%", "-25%", "Off", "25%", "50%", "75%", "100%"};
constexpr const char* kPortamentoModes[] = {"Off", "Poly", "Legato", "Legato"};

// Takes the array by reference so that N is deduced from the table and the count can't drift from
// it.
template <std::size_t N> constexpr ChoiceList choices(const char* const (&names)[N], Reading reading, Outside outside) {
    return {names, static_cast<int32_t>(N), reading, outside};
}

// Shared by formatStopNote and readStopNote, so the text that is shown can be typed back.
constexpr const char* kStopNoteOffText = "Off";

// The source goes through "%s" because some names, such as "-100%", hold a percent sign that would
// be misread in a format string.
void writeText(char* text, int32_t size, const char* source) {
    if (text != nullptr && size > 0)
        std::snprintf(text, static_cast<std::size_t>(size), "%s", source);
}

void writeChoice(const ChoiceList& list, float value, char* text, int32_t size) {
    int32_t index = ValueForm::index(list.reading, value);
    if (index < 0 || index >= list.count) {
        if (list.outside == Outside::empty) {
            writeText(text, size, "");
            return;
        }
        if (list.outside == Outside::indexError) {
            writeText(text, size, "index error");
            return;
        }
        // Reached just for Outside::clamp. With the three envelope modes, index 5 becomes 2,
        // "OneShot", and -1 becomes 0, "Sustain Off".
        index = index < 0 ? 0 : list.count - 1;
    }
    writeText(text, size, list.names[index]);
}

} // namespace

void formatEnvelopeMode(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kEnvelopeModes, kEnvelopeModeReading, Outside::clamp), value, text, size);
}

void formatFilterType(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kFilterTypes, kFilterTypeReading, Outside::empty), value, text, size);
}

void formatLoopMode(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kLoopModes, kLoopModeReading, Outside::empty), value, text, size);
}

void formatModEnvRetrigger(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kModEnvRetriggers, Reading::kMenuIndex, Outside::indexError), value, text, size);
}

void formatLFOShape(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kLFOShapes, kLFOShapeReading, Outside::empty), value, text, size);
}

void formatModMasterShape(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kModMasterShapes, Reading::kMenuIndex, Outside::empty), value, text, size);
}

void formatPanKeytrack(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kPanKeytracks, kPanKeytrackReading, Outside::empty), value, text, size);
}

void formatPortamentoMode(float value, char* text, int32_t size, bool) {
    writeChoice(choices(kPortamentoModes, kPortamentoModeReading, Outside::empty), value, text, size);
}

void formatLFOSyncRate(float value, char* text, int32_t size, bool) {
    writeText(text, size, formatLFOSyncRateName(ValueForm::index(Reading::kMenuIndex, value)));
}

void formatEmpty(float, char* text, int32_t size, bool) {
    writeText(text, size, "");
}

void formatRetriggerTime(float value, char* text, int32_t size, bool) {
    const double ms = value;
    // Tested before the 500 ms branch, which would otherwise take this window too: 15.25 reads
    // "near C", 15.5 reads "15.50ms". A NaN fails both tests and reads "Off".
    if (ms >= 15.2 && ms <= 15.3) {
        writeText(text, size, "near C");
    } else if (ms <= 500.0) {
        if (text != nullptr && size > 0)
            std::snprintf(text, static_cast<std::size_t>(size), "%.2fms", ms);
    } else {
        writeText(text, size, "Off");
    }
}

void formatStopNote(float value, char* text, int32_t size, bool) {
    const int32_t index = ValueForm::index(Reading::kMenuIndex, value);
    // Both tests are needed. The negated comparison also catches NaN, and the index test catches
    // values just under the limit that the reading lifts onto it: 48.99 + 0.02 gives index 49,
    // which is "Off".
    if (!(value < static_cast<float>(kStopNoteOff)) || index >= kStopNoteOff) {
        writeText(text, size, kStopNoteOffText);
        return;
    }
    int32_t note = kStopNoteFirstNote + index;
    // The framework's note names take any note below 1 as 0.
    if (note < 1)
        note = 0;
    if (text != nullptr && size > 0)
        Nubra::getMidiNoteName(note, text, size);
}

// The text must not be null. On failure the output value is left untouched, so a caller can keep
// its old one.
bool readStopNote(const char* text, float& value) {
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    std::size_t length = std::strlen(begin);
    while (length > 0 && (begin[length - 1] == ' ' || begin[length - 1] == '\t'))
        --length;
    // Comparing the lengths first keeps longer words that start with "Off" from matching. Case is
    // ignored, and the blanks trimmed above don't count.
    if (length == std::strlen(kStopNoteOffText) && strncasecmp(begin, kStopNoteOffText, length) == 0) {
        value = static_cast<float>(kStopNoteOff);
        return true;
    }
    // Read as every note is typed; the row lists only the notes it shows.
    float note = 0.0f;
    // Gets the original text, since the trimming serves just the "Off" comparison. The result
    // lands in a local so that a rejected note can't reach the caller's value.
    if (!Nubra::readParameterText(Nubra::kUnitNote, text, 0.0f, 0.0f, note))
        return false;
    // Undoes the offset of formatStopNote: note 60 becomes 60 - 36 = 24. Notes 36 to 84 pass; 85
    // would give 49, the index that means "Off", and is refused. The negated comparison rejects
    // NaN as well as negative notes.
    const int32_t index = ValueForm::steppedIndex(note) - kStopNoteFirstNote;
    if (!(note >= 0.0f) || index < 0 || index >= kStopNoteOff)
        return false;
    value = static_cast<float>(index);
    return true;
}

void formatFilterEnvelope(float value, char* text, int32_t size, bool withUnit) {
    if (text == nullptr || size <= 0)
        return;
    // The value already is a percentage and isn't scaled: 12.5 gives "12.50%", or "12.50" without
    // the unit.
    std::snprintf(text, static_cast<std::size_t>(size), withUnit ? "%.2f%%" : "%.2f", static_cast<double>(value));
}

void formatPanorama(float value, char* text, int32_t size, bool) {
    if (text == nullptr || size <= 0)
        return;
    const auto room = static_cast<std::size_t>(size);
    // The letter replaces the sign, so the negative side is negated: -0.25 reads "R25%" and 0.25
    // reads "A25%". Just an exact 0, or a NaN, reads "Off"; 0.001 reads "A0%".
    if (value < 0.0f)
        std::snprintf(text, room, "R%.0f%%", static_cast<double>(-value * 100.0f));
    else if (value > 0.0f)
        std::snprintf(text, room, "A%.0f%%", static_cast<double>(value * 100.0f));
    else
        writeText(text, size, "Off");
}

// Normalises the value to a in 0..1, bends it with the skew and cuts it into steps. Both curves
// keep the ends at 0 and 1; a positive skew lifts the middle, a negative one lowers it, and 0
// leaves a unchanged. For value 5 in 0..10 with 10 steps, skew 1 gives n = 0.667 and step 7, and
// skew -1 gives n = 0.333 and step 4. The maximum itself gives steps + 1, here 11.
int32_t skewedStepIndex(float value, float minimum, float maximum, float skew, int32_t steps) {
    if (maximum == minimum)
        return 1;
    const float a = (value - minimum) / (maximum - minimum);
    const float s = skew;
    const float n =
        s > 0.0f ? (1.0f + s) * a / (1.0f + s * a) : 1.0f - (1.0f - s) * (1.0f - a) / (1.0f - s * (1.0f - a));
    const double step = std::trunc(static_cast<double>(n) * steps);
    // Written so that NaN fails too. It keeps the cast to int32_t within range, where it would
    // otherwise be undefined.
    if (!(step > -1e6 && step < 1e6))
        return 1;
    return static_cast<int32_t>(step) + 1;
}
