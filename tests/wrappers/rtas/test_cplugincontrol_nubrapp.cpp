// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS control adapter: the mapping between control values and normalised values over the
// whole 32-bit range, defaults, typed text, key checks, names and value texts.
#include "wrappers/rtas/cplugincontrol_nubrapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using RtasControlMapping::controlToNormalized;
using RtasControlMapping::normalizedToControl;

TEST(RtasControlMapping, MapsTheEndsAndLandmarksOfTheRange) {
    struct Case {
        int32_t control;
        float normalized;
        int32_t back; // the normalised value mapped to a control value again
    } cases[] = {
        {INT32_MIN, 0.0f, INT32_MIN},
        {INT32_MAX, 1.0f, INT32_MAX},
        {0, 0.5f, 0},
        {-(1 << 30), 0.25f, -(1 << 30)},
        // Half a step below: the mapping floors.
        {1 << 30, 0.75f, (1 << 30) - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_FLOAT_EQ(controlToNormalized(c.control), c.normalized);
        EXPECT_EQ(normalizedToControl(c.normalized), c.back);
    }
}

TEST(RtasControlMapping, ClampsNormalisedValuesOutsideTheRange) {
    struct Case {
        double normalized;
        int32_t control;
    } cases[] = {{-0.5, INT32_MIN}, {1.5, INT32_MAX}, {-1e30, INT32_MIN}, {1e30, INT32_MAX}, {NAN, INT32_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(normalizedToControl(c.normalized), c.control) << c.normalized;
}

TEST(RtasControlMapping, IsMonotonicAndRoundTripsOverTheWhole32BitRange) {
    // Steps of 2^20 cover the range evenly, ends included.
    float previous = -1.0f;
    for (int64_t v = INT32_MIN; v <= INT32_MAX; v += int64_t(1) << 20) {
        const auto control = int32_t(v);
        const float n = controlToNormalized(control);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        ASSERT_GE(n, previous) << control;
        previous = n;
        // Single precision holds 24 bits: a round trip lands within one of its steps.
        const int64_t back = normalizedToControl(n);
        ASSERT_LE(std::llabs(back - v), int64_t(1) << 8) << control;
    }
    EXPECT_EQ(normalizedToControl(controlToNormalized(INT32_MAX)), INT32_MAX);
}

class ControlAdapter : public ::testing::Test {
protected:
    ControlAdapter() {
        parameter.setId("kLevel");
        parameter.setShortName("Output Level");
        parameter.fourCharCode = int32_t(makeOSType("Levl"));
    }
    void range(float minimum, float maximum, int32_t unitCode) {
        parameter.setMin(minimum);
        parameter.setMax(maximum);
        parameter.setUnitCode(unitCode);
    }
    std::string valueText(int32_t length, int32_t value) {
        std::vector<char> text(size_t(length) + 8, 'x');
        control->GetValueString(text.data(), length, value);
        return std::string(text.data());
    }

    Nubra::ParameterProperty parameter;
    std::unique_ptr<CPluginControl_NubraPP> control = std::make_unique<CPluginControl_NubraPP>(&parameter);
};

TEST_F(ControlAdapter, AnswersIdStepsAndTheLibrarysQueries) {
    EXPECT_EQ(control->GetID(), makeOSType("Levl"));
    EXPECT_EQ(control->GetNumSteps(), 10000);
    EXPECT_EQ(control->GetOrientation(), 0);
    EXPECT_EQ(control->GetFocusStyle(), 0);
    EXPECT_EQ(control->IsAutomatable(), 1);
    EXPECT_EQ(control->IsUserVisible(), 1);
}

TEST_F(ControlAdapter, GivesAndTakesTheDefault) {
    range(0.0f, 1.0f, 1);
    parameter.setDefault(0.25f);
    EXPECT_EQ(control->GetDefaultValue(), -(1 << 30));
    control->SetDefaultValue(0);
    EXPECT_NEAR(parameter.getDefault(), 0.5f, 1e-6f);
    range(-24.0f, 24.0f, 7);
    control->SetDefaultValue(INT32_MAX);
    EXPECT_FLOAT_EQ(parameter.getDefault(), 24.0f);
}

TEST_F(ControlAdapter, TurnsTypedTextIntoControlValues) {
    range(-24.0f, 24.0f, 4);
    struct Case {
        const char* text;
        int32_t control;
    } cases[] = {{"24", INT32_MAX},   {"-24", INT32_MIN}, {"0", 0},          {"0 dB", 0},
                 {"24dB", INT32_MAX}, {"loud", 0},        {"99", INT32_MAX}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(control->ConvertStringToValue(c.text), c.control) << c.text;
    EXPECT_EQ(control->ConvertStringToValue(nullptr), 0);
}

TEST_F(ControlAdapter, ChecksTypedKeysAgainstDigitsSignsEditingKeysAndTheUnit) {
    range(-24.0f, 24.0f, 4); // "dB"
    for (char key : {'0', '5', '9', '.', '+', '-', 'd', 'B', char(8), char(28), char(29)})
        EXPECT_EQ(control->IsKeyValid(key), 1) << int(key);
    for (char key : {'x', 'D', 'b', ' ', char(0), '%'})
        EXPECT_EQ(control->IsKeyValid(key), 0) << int(key);
}

TEST_F(ControlAdapter, ShortensTheShortNameIntoTheLength) {
    char name[16];
    std::memset(name, 'x', sizeof name);
    control->GetNameOfLength(name, 8);
    EXPECT_LT(std::strlen(name), 8u);
    EXPECT_EQ(name[0], 'O');
    control->GetNameOfLength(name, 16);
    EXPECT_STREQ(name, "Output Level");
}

TEST_F(ControlAdapter, ShowsTheEndsOfTheRangeInTheParametersUnit) {
    range(-24.0f, 24.0f, 4);
    EXPECT_EQ(valueText(32, INT32_MIN), "-24.0dB");
    EXPECT_EQ(valueText(32, INT32_MAX), "24.0dB");
}

TEST_F(ControlAdapter, ReadsTheValueAgainstItsMinimumAndTenTimesItsMaximum) {
    // The texts that measure against the range show which range the value is read against:
    // the minimum as it is, the maximum widened tenfold.
    struct Case {
        const char* name;
        float minimum;
        float maximum;
        int32_t unitCode;
        int32_t value;
        const char* text;
    } cases[] = {
        {"percent of range, middle", 0.0f, 100.0f, 1, 0, "5.00%"},
        {"percent of range, top", 0.0f, 100.0f, 1, INT32_MAX, "10.00%"},
        {"bipolar percent, top", -1.0f, 1.0f, 6, INT32_MAX, "+10.00%"},
        {"bipolar percent, bottom", -1.0f, 1.0f, 6, INT32_MIN, "-100.00%"},
        {"pan, right end", -1.0f, 1.0f, 9, INT32_MAX, "Right 10"},
        {"pan, left end", -1.0f, 1.0f, 9, INT32_MIN, "Left 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        range(c.minimum, c.maximum, c.unitCode);
        EXPECT_EQ(valueText(32, c.value), c.text);
    }
}

TEST_F(ControlAdapter, CopiesUpToLengthCharactersIntoLengthPlusOneBytesAndTouchesNothingPast) {
    // The buffer holds length characters and the terminator; it is zero-filled behind the text.
    constexpr char kGuard = 'x';
    constexpr size_t kGuardBytes = 8;
    struct Case {
        const char* name;
        float maximum;
        int32_t unitCode;
        const char* text; // at the top of the range
    } cases[] = {
        {"short", 24.0f, 4, "24.0dB"},
        {"exactly 32 characters", 1e28f, 5, "9999999442119689768320106496.0Hz"},
        {"longer than 32", 1e30f, 5, "1000000015047466219876688855040.0Hz"},
    };
    for (const Case& c : cases) {
        range(0.0f, c.maximum, c.unitCode);
        const std::string full = c.text;
        for (int32_t length = 1; length <= 32; ++length) {
            SCOPED_TRACE(std::string(c.name) + ", length " + std::to_string(length));
            std::vector<char> raw(size_t(length) + 1 + kGuardBytes, kGuard);
            control->GetValueString(raw.data(), length, INT32_MAX);
            const size_t copied = std::min(full.size(), size_t(length));
            EXPECT_EQ(std::string(raw.data(), copied), full.substr(0, copied));
            for (size_t i = copied; i <= size_t(length); ++i)
                EXPECT_EQ(raw[i], 0) << "byte " << i;
            for (size_t i = size_t(length) + 1; i < raw.size(); ++i)
                EXPECT_EQ(raw[i], kGuard) << "byte " << i << " is past the buffer";
        }
    }
}

TEST_F(ControlAdapter, TerminatesAnEmptyLengthAndLeavesANegativeOneAlone) {
    range(-24.0f, 24.0f, 4);
    char buffer[2] = {'x', 'x'};
    control->GetValueString(buffer, 0, 0);
    EXPECT_EQ(buffer[0], 0) << "a length of 0 still has room for the terminator";
    EXPECT_EQ(buffer[1], 'x');
    buffer[0] = 'x';
    control->GetValueString(buffer, -1, 0);
    EXPECT_EQ(buffer[0], 'x');
    control->GetValueString(nullptr, 8, 0); // no buffer: nothing happens
}

TEST_F(ControlAdapter, AppliesItsValueToTheParameterTellingEveryoneButTheExcepted) {
    struct Counter : Nubra::ParameterChangeListener {
        void parameterChanged(Nubra::ParameterProperty*) override { ++calls; }
        int calls = 0;
    } excepted, other;
    range(0.0f, 10.0f, 10);
    parameter.addListener(&excepted, false);
    parameter.addListener(&other, false);
    control->SetValue(INT32_MAX);
    control->applyToProperty(&excepted);
    EXPECT_FLOAT_EQ(parameter.getValue(), 10.0f);
    EXPECT_EQ(excepted.calls, 0);
    EXPECT_EQ(other.calls, 1);
}

} // namespace
