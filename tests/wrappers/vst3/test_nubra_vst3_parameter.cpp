// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/nubra_vst3_parameter.h"

#include "engine/parameters/sampler_parameter_classes.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "instrument/sampler/jtv_sampler.h"
#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Exercises the adapter that presents a property to a VST3 host as a parameter. The property is
// created first and passed as a raw pointer, so it has to outlive the adapter built on it.
// Conversions between text, plain and normalized values must leave the property untouched, while
// setNormalized writes to it unless an editor drag is under way. The early tests use small
// hand-made properties, a table then runs typed texts through many units, and the last two tests
// take their rows from a whole instrument, built under the singleOutput edition.
std::unique_ptr<Nubra::ParameterProperty> makeProperty(float minimum, float maximum, float skew, int32_t unitCode) {
    auto property = std::make_unique<Nubra::ParameterProperty>();
    property->setName("Cutoff");
    property->setShortName("Cut");
    property->setId("kCutoff");
    property->setUnitCode(unitCode);
    property->setMin(minimum);
    property->setMax(maximum);
    property->setSkew(skew);
    // The default sits a quarter up the range and the value at its bottom, so a test can tell
    // which of the two was read.
    property->setDefault(minimum + 0.25f * (maximum - minimum));
    property->setValue(minimum);
    return property;
}

// Texts of a row's own, as the sample positions write theirs.
void showQuarters(float value, char* text, int32_t size, bool) {
    // A value of 1 shows as "1.00ms / 25%". On a range of 0 to 4 the second number is thus the
    // position in percent.
    std::snprintf(text, static_cast<size_t>(size), "%.2fms / %.0f%%", static_cast<double>(value),
                  static_cast<double>(value * 25.0f));
}

// The property classes rows are made as.
enum class Made { framework, percentRow, ownTexts };

// Only the class and its formatter are chosen here; unit, range and value are left to the caller.
std::unique_ptr<Nubra::ParameterProperty> makeRow(Made made) {
    if (made == Made::percentRow) {
        return std::make_unique<CSamplerParam_percent>();
    }
    auto property = std::make_unique<Nubra::ParameterProperty>();
    if (made == Made::ownTexts) {
        property->setValueToText(&showQuarters);
    }
    return property;
}

// Builds the UTF-16 text that fromString takes. Each char becomes one unit with no decoding, which
// is right for ASCII only.
std::u16string widen(const char* text) {
    std::u16string result;
    for (; *text != 0; ++text) {
        result.push_back(static_cast<char16_t>(*text));
    }
    return result;
}

} // namespace

TEST(NubraVST3Parameter, DescribesThePropertyForTheHost) {
    auto property = makeProperty(20.0f, 20000.0f, 0.0f, 5);
    property->setAutomatable(false);
    // After the property come the parameter id, the program-change flag, the step count and the
    // bypass flag.
    NubraVST3Parameter plain(property.get(), 7, false, 0, false);
    const ParameterInfo& info = plain.getInfo();
    EXPECT_EQ(info.id, 7u);
    EXPECT_EQ(Vst3Test::narrow(info.title), "Cutoff");
    EXPECT_EQ(Vst3Test::narrow(info.shortTitle), "Cut");
    // The units field stays empty although the unit code is the one shown as Hz; the unit travels
    // inside the text that toString writes.
    EXPECT_EQ(Vst3Test::narrow(info.units), "");
    EXPECT_EQ(info.flags, 0);
    EXPECT_EQ(info.unitId, kRootUnitId);
    // With no skew the default is 20 + 0.25 * 19980 = 5015, which normalizes back to 0.25.
    EXPECT_NEAR(info.defaultNormalizedValue, 0.25, 1e-6);

    struct Case {
        bool programChange;
        bool bypass;
        int32 stepCount;
        int32 flags;
    };
    // A program change loses kCanAutomate even though its property allows automation, while a
    // bypass keeps it.
    const Case cases[] = {
        {false, false, 0, ParameterInfo::kCanAutomate},
        {false, true, 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass},
        {true, false, 1, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList},
    };
    for (const Case& c : cases) {
        auto automatable = makeProperty(0.0f, 1.0f, 0.0f, 1);
        NubraVST3Parameter parameter(automatable.get(), 1, c.programChange, c.stepCount, c.bypass);
        EXPECT_EQ(parameter.getInfo().flags, c.flags);
        EXPECT_EQ(parameter.getInfo().stepCount, c.stepCount);
        // Both kinds report a default of 0, not the 0.25 that the property's own default would
        // give.
        if (c.programChange || c.bypass) {
            EXPECT_EQ(parameter.getInfo().defaultNormalizedValue, 0.0);
        }
    }
    EXPECT_EQ(ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, 0x8008);
}

TEST(NubraVST3Parameter, ShowsTheMidpointOfALinearRangeWithItsUnit) {
    auto property = makeProperty(20.0f, 20000.0f, 0.0f, 5);
    NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
    String128 text{};
    parameter.toString(0.5, text);
    const std::string shown = Vst3Test::narrow(text);
    // The midpoint is 20 + 0.5 * 19980 = 10010. Searching for number and unit separately leaves
    // the spacing between them free.
    EXPECT_NE(shown.find("10010"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Hz"), std::string::npos) << shown;
    EXPECT_EQ(property->getValue(), 20.0f) << "formatting leaves the property alone";
}

TEST(NubraVST3Parameter, PlainAndNormalizedRoundTripForEverySkew) {
    for (const float skew : {-0.9f, -0.4f, 0.0f, 0.3f, 0.9f}) {
        auto property = makeProperty(-24.0f, 24.0f, skew, 4);
        NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
        for (const double x : {0.0, 0.1, 0.37, 0.5, 0.8, 1.0}) {
            // Goes from normalized to plain and back, so the two directions must be inverses for
            // negative, zero and positive skews alike.
            EXPECT_NEAR(parameter.toNormalized(parameter.toPlain(x)), x, 1e-5) << "skew " << skew << " x " << x;
        }
        // Skew bends the curve between the ends but must not move the ends themselves.
        EXPECT_NEAR(parameter.toPlain(0.0), -24.0, 1e-4);
        EXPECT_NEAR(parameter.toPlain(1.0), 24.0, 1e-4);
    }
    // A positive skew spends more of the knob on the low end.
    auto skewed = makeProperty(0.0f, 1.0f, 0.5f, 1);
    NubraVST3Parameter parameter(skewed.get(), 0, false, 0, false);
    EXPECT_LT(parameter.toPlain(0.5), 0.5);
}

TEST(NubraVST3Parameter, ParsesNumbersAndRefusesOtherText) {
    auto property = makeProperty(0.0f, 100.0f, 0.0f, 10);
    property->setValue(40.0f);
    NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
    // -1 lies outside the normalized range, so any write to the output by a refused text would
    // show.
    ParamValue normalized = -1.0;
    EXPECT_FALSE(parameter.fromString(widen("abc").c_str(), normalized));
    EXPECT_EQ(property->getValue(), 40.0f);
    EXPECT_EQ(normalized, -1.0);

    ASSERT_TRUE(parameter.fromString(widen("12.5").c_str(), normalized));
    // 12.5 on a range of 0 to 100 is 0.125, handed back through the output alone; the adapter
    // still reports the property's 40 as 0.4.
    EXPECT_NEAR(normalized, 0.125, 1e-6);
    EXPECT_EQ(property->getValue(), 40.0f) << "a conversion sets nothing";
    EXPECT_NEAR(parameter.getNormalized(), 0.4, 1e-6);
}

TEST(NubraVST3Parameter, FollowsThePropertyAndIgnoresTheHostDuringAnEditorDrag) {
    auto property = makeProperty(0.0f, 10.0f, 0.0f, 10);
    property->setValue(5.0f);
    NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
    EXPECT_NEAR(parameter.getNormalized(), 0.5, 1e-6) << "starts as the property";

    // A change made directly on the property must appear in the adapter without any call from the
    // host.
    property->setValue(2.0f);
    EXPECT_NEAR(parameter.getNormalized(), 0.2, 1e-6);

    EXPECT_TRUE(parameter.setNormalized(0.9));
    EXPECT_FLOAT_EQ(property->getValue(), 9.0f);

    // While editing is set, setNormalized still returns true but writes nothing, so the host sees
    // no error and the value stays at 9.
    parameter.setEditing(true);
    EXPECT_TRUE(parameter.setNormalized(0.1));
    EXPECT_FLOAT_EQ(property->getValue(), 9.0f) << "the editor's drag wins";
    parameter.setEditing(false);
    EXPECT_TRUE(parameter.setNormalized(0.1));
    EXPECT_FLOAT_EQ(property->getValue(), 1.0f);
}

TEST(NubraVST3Parameter, LeavesThePropertyWhenDestroyed) {
    auto property = makeProperty(0.0f, 1.0f, 0.0f, 1);
    // Counts are compared relative to this one, so listeners the property may already have do not
    // matter.
    const int32_t before = property->listenerCount();
    {
        // The constructor adds one listener and the destructor removes it. The property must not
        // keep a pointer to an adapter that has gone out of scope.
        NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
        EXPECT_EQ(property->listenerCount(), before + 1);
    }
    EXPECT_EQ(property->listenerCount(), before);
    property->setValue(0.7f); // would reach a destroyed adapter otherwise
}

TEST(NubraVST3Parameter, ReadsTypedTextAsTheEditorsEntryAndAnswersWhatItSet) {
    // One row of the table: the property to build, the text typed, whether it is accepted and the
    // result. The normalized field is ignored for refused texts.
    struct Case {
        int32_t unitCode;
        float minimum, maximum;
        Made made;
        const char* text;
        bool taken;
        double normalized;
    };
    // -6.02 dB is a gain of about 0.5, which on a linear range of 0 to 2 lies at about 0.25.
    const double halfGain = Nubra::plainToNormalizedSkewed(std::pow(10.0f, -6.02f / 20.0f), 0.0f, 2.0f, 0.0f);
    // Several rows reach 0.37 by different units. On a bipolar percent row -26 % gives (-26 + 100)
    // / 200; -26 cent is -0.26 semitones, and (-0.26 + 1) / 2 gives the same; 1480 ms is 0.37 of
    // 4000. The note "C 3" reads as number 60, hence 60 / 110.
    const Case cases[] = {
        {Nubra::kUnitPercentOfRange, 0, 1, Made::framework, "37.00%", true, 0.37},
        {Nubra::kUnitPercentOfRange, -4, 4, Made::percentRow, "-26.00%", true, 0.37},
        {Nubra::kUnitPercentOfRange, 0, 1, Made::percentRow, "37.00%", true, 0.37},
        {Nubra::kUnitBipolarPercent, -2, 2, Made::framework, "-26.00%", true, 0.37},
        {Nubra::kUnitBipolarPercent, -2, 2, Made::framework, "+50.00%", true, 0.75},
        {Nubra::kUnitDecibelGain, 0, 2, Made::framework, "-6.02dB", true, halfGain},
        {Nubra::kUnitDecibelGain, 0, 2, Made::framework, "-oodB", true, 0.0},
        {Nubra::kUnitSemitones, -1, 1, Made::framework, "-26 cent", true, 0.37},
        {Nubra::kUnitMilliseconds, 0, 4000, Made::framework, "1480.0ms", true, 0.37},
        // Every row starts at 60 % of its range, which a switch shows as "On": that text keeps it.
        {Nubra::kUnitOnOff, 0, 1, Made::framework, "On", true, 0.6},
        {Nubra::kUnitOnOff, 0, 1, Made::framework, " off ", true, 0.0},
        {Nubra::kUnitInteger, 0, 24, Made::framework, "6", true, 0.25},
        {Nubra::kUnitNote, 0, 110, Made::framework, "C 3", true, 60.0 / 110.0},
        {Nubra::kUnitPan, -1, 1, Made::framework, "Center", true, 0.5},
        // Past the range: clamped to its end.
        {Nubra::kUnitPercentOfRange, 0, 1, Made::framework, "250%", true, 1.0},
        {Nubra::kUnitPercentOfRange, 0, 1, Made::percentRow, "-5%", true, 0.0},
        {Nubra::kUnitMilliseconds, 0, 4000, Made::framework, "1e30", true, 1.0},
        {Nubra::kUnitDecibelGain, 0, 2, Made::framework, "+400dB", true, 1.0},
        // No value in the text: refused, the parameter as it was.
        {Nubra::kUnitPercentOfRange, 0, 1, Made::framework, "abc", false, 0.0},
        {Nubra::kUnitPercentOfRange, 0, 1, Made::percentRow, "", false, 0.0},
        {Nubra::kUnitMilliseconds, 0, 4000, Made::framework, "   ", false, 0.0},
        {Nubra::kUnitMilliseconds, 0, 4000, Made::framework, "ms", false, 0.0},
        {Nubra::kUnitMilliseconds, 0, 4000, Made::framework, "inf", false, 0.0},
        {Nubra::kUnitMilliseconds, 0, 4000, Made::framework, "nan", false, 0.0},
        {Nubra::kUnitMilliseconds, 0, 4000, Made::framework, "-", false, 0.0},
        {Nubra::kUnitPan, -1, 1, Made::framework, "Left 26", false, 0.0},
        {Nubra::kUnitText, 0, 1, Made::framework, "0.5", false, 0.0},
        // A row with texts of its own: those of its whole values, and a number with no more than a
        // unit after it; anything else of its own is no number the unit's reading knows.
        {Nubra::kUnitMilliseconds, 0, 4, Made::ownTexts, "1.00ms / 25%", true, 0.25},
        {Nubra::kUnitMilliseconds, 0, 4, Made::ownTexts, "2.5ms", true, 0.625},
        {Nubra::kUnitMilliseconds, 0, 4, Made::ownTexts, "2.50ms / 63%", false, 0.0},
    };
    for (const Case& c : cases) {
        // Names the row in any failure below, since the checks themselves print only values.
        SCOPED_TRACE(testing::Message() << "unit code " << c.unitCode << ", \"" << c.text << "\"");
        std::unique_ptr<Nubra::ParameterProperty> property = makeRow(c.made);
        property->setUnitCode(c.unitCode);
        property->setMin(c.minimum);
        property->setMax(c.maximum);
        // No accepted row but "On" expects 0.6, so a conversion that merely echoed the current
        // value would fail elsewhere in the table.
        const float before = c.minimum + 0.6f * (c.maximum - c.minimum);
        property->setValue(before);
        NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
        ParamValue normalized = -1.0;
        // A wrong verdict ends the test here, because the checks below depend on whether the
        // output was written.
        ASSERT_EQ(parameter.fromString(widen(c.text).c_str(), normalized), c.taken);
        if (c.taken) {
            EXPECT_NEAR(normalized, c.normalized, 1e-4);
        } else {
            // A refused text must leave the caller's variable as it was, not only return false.
            EXPECT_EQ(normalized, -1.0);
        }
        EXPECT_EQ(property->getValue(), before) << "a conversion sets nothing";
    }
}

// Every host parameter of the instrument, each through its own adapter: a host that types back the
// text it was shown gets a value that shows it again. A row with texts of its own is tried at each
// of its whole values (menu entries, switch positions, ends); a pan between its ends ("Left 26",
// which the editor's entry reads as the centre) is refused rather than taken wrongly.
TEST(NubraVST3Parameter, EveryInstrumentParameterReadsTheTextItShowsBack) {
    constexpr double kValues[] = {0.0, 0.1, 0.25, 0.37, 0.5, 0.75, 1.0};
    // Two texts may differ only in a rounding's sign ("-0.00dB" beside "+0.00dB").
    constexpr double kReadBackTolerance = 1e-3;
    // Caps the work on wide ranges: beyond 256 whole values only the lower part of the range is
    // tried.
    constexpr double kMostWholeValuesTried = 256;
    // The edition is set before the instrument is constructed, so the rows it builds belong to
    // that edition.
    Nubra::setEdition(Nubra::Edition::singleOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    const auto shows = [](const NubraVST3Parameter& parameter, ParamValue normalized) {
        String128 text{};
        parameter.toString(normalized, text);
        return Vst3Test::narrow(text);
    };
    for (int32_t k = 0; k < instrument->getNumParameters(); ++k) {
        Nubra::ParameterProperty* property = instrument->getParameter(k);
        ASSERT_NE(property, nullptr) << k;
        NubraVST3Parameter parameter(property, static_cast<ParamID>(k), false, 0, false);
        std::vector<double> values(std::begin(kValues), std::end(kValues));
        if (property->hasCustomFormat()) {
            values.clear();
            // Minimum and maximum may come in either order. Rounding inwards keeps the whole
            // values inside the range: 0.5 to 3.5 would give 1, 2 and 3.
            const double low = std::ceil(std::min(property->getMin(), property->getMax()));
            const double high = std::floor(std::max(property->getMin(), property->getMax()));
            for (double whole = low; whole <= high && whole - low < kMostWholeValuesTried; ++whole) {
                // Stored in normalized form, like the fixed values they replace, so that one loop
                // below serves both kinds of row and any skew is taken into account.
                values.push_back(parameter.toNormalized(whole));
            }
        }
        for (const double v : values) {
            const std::string shown = shows(parameter, v);
            if (shown.empty()) {
                continue; // nothing a host could type
            }
            SCOPED_TRACE(testing::Message() << property->getId() << " at " << v << ": \"" << shown << "\"");
            const double plain = parameter.toPlain(v);
            const float before = property->getValue();
            ParamValue read = -1.0;
            const bool taken = parameter.fromString(widen(shown.c_str()).c_str(), read);
            // Decided by the plain value, not the text. On a linear range of -1 to 1, a normalized
            // 0.25 is -0.5 and must be refused, while 0.5 is 0 and has to be read back.
            if (property->getUnitCode() == Nubra::kUnitPan && plain != std::round(plain)) {
                EXPECT_FALSE(taken);
                EXPECT_EQ(property->getValue(), before);
                continue;
            }
            ASSERT_TRUE(taken);
            EXPECT_GE(read, 0.0);
            EXPECT_LE(read, 1.0);
            // Shown texts are rounded, so the value read back need not equal the one sent. It
            // passes if it shows the same text again, or if it lies within the tolerance where the
            // texts differ.
            EXPECT_TRUE(shows(parameter, read) == shown || std::fabs(read - v) <= kReadBackTolerance)
                << "read back as " << read << ", \"" << shows(parameter, read) << "\"";
        }
    }
    // The instrument is destroyed before the edition changes, so it never lives under another
    // edition than the one it was built with.
    instrument.reset();
    Nubra::setEdition(Nubra::Edition::multiOutput);
}

// The stop-note row shows the notes from 36 up at its values from 0 and "Off" at its end: a host
// that types one of those notes, by name or number and in any of the forms a note is typed, gets
// the value that shows it; a note the row cannot stop on is refused, not clamped onto another.
TEST(NubraVST3Parameter, TheStopNoteReadsTheNotesItShows) {
    // The plain field is the row's position, the note number less 36, with 49 for "Off". It has no
    // meaning for refused texts.
    struct Case {
        const char* text;
        bool taken;
        float plain;
    };
    // "C 1" is note 36 and so position 0, "C 2" is 48 and gives 12, and 84 gives 48, the last
    // note. "B 0" (35) and "C#5" (85) fall just outside on either side, and the unfinished "Of"
    // must not pass for "Off".
    const Case cases[] = {
        {"C 1", true, 0.0f},    {"C1", true, 0.0f},   {"c1", true, 0.0f},  {"36", true, 0.0f},   {"Db1", true, 1.0f},
        {"C#1", true, 1.0f},    {"C 2", true, 12.0f}, {"C5", true, 48.0f}, {"84", true, 48.0f},  {"Off", true, 49.0f},
        {" off ", true, 49.0f}, {"B 0", false, 0.0f}, {"35", false, 0.0f}, {"C#5", false, 0.0f}, {"127", false, 0.0f},
        {"", false, 0.0f},      {"Of", false, 0.0f},
    };
    Nubra::setEdition(Nubra::Edition::singleOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    Nubra::ParameterProperty* stopNote = nullptr;
    // Finds the row by its id, not by a fixed index, and stops at the first match, so the order of
    // the parameters may change.
    for (int32_t k = 0; k < instrument->getNumParameters() && stopNote == nullptr; ++k) {
        Nubra::ParameterProperty* property = instrument->getParameter(k);
        if (property != nullptr && std::string(property->getId()) == "kPad1KillNote") {
            stopNote = property;
        }
    }
    ASSERT_NE(stopNote, nullptr);
    // 20 is not the position of any text in the table, so a conversion that set the property would
    // be noticed below.
    stopNote->setValue(20.0f);
    for (const Case& c : cases) {
        NubraVST3Parameter parameter(stopNote, 0, false, 0, false);
        SCOPED_TRACE(c.text);
        ParamValue normalized = -1.0;
        const bool taken = parameter.fromString(widen(c.text).c_str(), normalized);
        EXPECT_EQ(taken, c.taken);
        // The output holds a result only if the text was taken. A row with the wrong verdict has
        // already failed above and is not examined further.
        if (taken && c.taken) {
            // Compares whole positions, so small float errors from normalizing and back do not
            // matter.
            EXPECT_EQ(ValueForm::menuIndex(static_cast<float>(parameter.toPlain(normalized))),
                      static_cast<int>(c.plain));
            String128 shown{};
            parameter.toString(normalized, shown);
            // Any position but the last must show a note. This catches a 48 that slips over to the
            // neighbouring "Off" at 49.
            EXPECT_TRUE(c.plain == 49.0f || Vst3Test::narrow(shown) != "Off") << Vst3Test::narrow(shown);
        }
        EXPECT_EQ(stopNote->getValue(), 20.0f) << "a conversion sets nothing";
    }
    // Same order as in the test before: the instrument goes first, then multiOutput is set for the
    // tests that follow.
    instrument.reset();
    Nubra::setEdition(Nubra::Edition::multiOutput);
}
