// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample.h"
#include "engine/parameters/pad_parameter_hooks.h"
#include "engine/parameters/pad_parameter_property_hooks.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/parameters/sampler_parameter_classes.h"
#include "framework/core/decimal_text.h"
#include "framework/nubra/parameter_math.h"
#include "tests/support/locale_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries a frame count and a rate but no audio, which is all the position text is worked out
// from.
class TestSample : public ISample {
public:
    TestSample(int32_t frames, float rate) : ISample(nullptr) {
        setFrameCount(frames);
        setSampleRate(rate);
    }
    bool readFromStream(IDataStream*) override { return false; }
};

// With the default flags no unit is asked for, though a text hook may still write one, as the
// retrigger time does with "ms".
std::string textOf(const Nubra::ParameterProperty& property, float value, int flags = 0) {
    char text[128];
    property.formatValue(value, text, sizeof text, flags);
    return text;
}

// Fills a property the caller owns, so subclasses such as CSamplerParam_percent go through the
// same steps. It has to return void because ASSERT_TRUE leaves only the function it stands in; a
// caller carries on after a failure here.
void makeProperty(Nubra::ParameterProperty& property, int32_t row, int32_t padIndex) {
    ParameterTableEntry entry;
    ASSERT_TRUE(makePadParameterEntry(row, padIndex, entry));
    property.initFromTableEntry(entry);
    attachPadTextHook(property, padParameterTable[static_cast<std::size_t>(row)].textHook);
}

} // namespace

TEST(PadParameterProperties, EveryRowMakesItsPropertyAndRoundTripsThroughTheNormalisedForm) {
    // The first and the last pad, so that the ids are checked at both ends of the pad range.
    for (const int32_t padIndex : {0, kMaxPadCount - 1}) {
        for (const PadParameterRow& row : padParameterTable) {
            SCOPED_TRACE("pad " + std::to_string(padIndex) + " row " + std::to_string(row.index));
            Nubra::ParameterProperty property;
            makeProperty(property, row.index, padIndex);
            EXPECT_EQ(property.fourCharCode, padParameterId(padIndex, row.index));
            EXPECT_EQ(property.getMin(), row.minimum);
            EXPECT_EQ(property.getMax(), row.maximum);
            EXPECT_EQ(property.getDefault(), row.defaultValue);
            EXPECT_EQ(property.getSkew(), row.skew);
            EXPECT_EQ(property.getUnitCode(), row.unitCode);
            EXPECT_EQ(property.isAutomatable(), row.automatable);
            // A row's minimum may be greater than its maximum, as for the retrigger speed, and
            // std::clamp needs its bounds in order.
            const float low = std::min(row.minimum, row.maximum), high = std::max(row.minimum, row.maximum);
            EXPECT_EQ(property.getValue(), std::clamp(row.initialValue, low, high));

            // Scaled to the width of the range, since the rows span very different magnitudes and
            // a fixed tolerance would be too strict for some and too loose for others.
            const float tolerance = 1e-4f * (high - low);
            for (const float plain : {row.minimum, row.maximum, std::clamp(row.defaultValue, low, high),
                                      property.getValue(), low + 0.37f * (high - low)}) {
                // Takes the row's own ends, not low and high: normalised 0 must mean the minimum
                // even where that is the larger number.
                const float normalized = Nubra::plainToNormalizedSkewed(plain, row.minimum, row.maximum, row.skew);
                EXPECT_GE(normalized, -1e-6f);
                EXPECT_LE(normalized, 1.0f + 1e-6f);
                EXPECT_NEAR(Nubra::normalizedToPlainSkewed(normalized, row.minimum, row.maximum, row.skew), plain,
                            tolerance)
                    << plain;
            }
            const float before = property.getValue();
            // Writing back a property's own normalised value must not move it.
            property.setNormalizedValueAll(property.getValueNormalized());
            EXPECT_NEAR(property.getValue(), before, tolerance);
            property.resetToDefault();
            EXPECT_NEAR(property.getValue(), std::clamp(row.defaultValue, low, high), tolerance);
        }
    }
}

TEST(PadParameterProperties, KnobMiddlesFollowTheSkews) {
    struct Case {
        int32_t row;
        float middle, tolerance;
    };
    // The plain values at normalised 0.5. The retrigger speed runs from 501 down to 0.5, so a
    // linear knob would show 250.75 in the middle; the skew brings that down to 42.2.
    const Case cases[] = {{PadParam::kVCOAttackTime, 250.0f, 0.01f},
                          {PadParam::kMasterVolume, 0.2985f, 0.0005f},
                          {PadParam::kSampleASampleDelay, 12.5f, 0.001f},
                          {PadParam::kRetriggerSpeed, 42.2f, 0.05f},
                          {PadParam::kLFO1Rate, 3.126f, 0.001f}};
    for (const Case& c : cases) {
        const PadParameterRow& row = padParameterTable[static_cast<std::size_t>(c.row)];
        EXPECT_NEAR(Nubra::normalizedToPlainSkewed(0.5f, row.minimum, row.maximum, row.skew), c.middle, c.tolerance)
            << c.row;
    }
    Nubra::ParameterProperty retrigger;
    makeProperty(retrigger, PadParam::kRetriggerSpeed, 0);
    retrigger.setNormalizedValueAll(0.0f);
    EXPECT_EQ(textOf(retrigger, retrigger.getValue()), "Off");
    retrigger.setNormalizedValueAll(1.0f);
    EXPECT_EQ(textOf(retrigger, retrigger.getValue()), "0.50ms");
    // Clamping goes by size, not by which end is called the minimum: 1000 lands on 501, the end
    // that stands for "Off".
    retrigger.setValue(1000.0f);
    EXPECT_EQ(retrigger.getValue(), 501.0f);
}

// A row holds two separate values: the one a new property starts with and the one a reset goes to.
// The decay time starts at 88 but resets to 200.
TEST(PadParameterProperties, StartAtTheInitialValueAndResetToTheDefault) {
    Nubra::ParameterProperty decayCurve, decayTime;
    makeProperty(decayCurve, PadParam::kVCODecayCurve, 0);
    makeProperty(decayTime, PadParam::kVCODecayTime, 0);
    EXPECT_EQ(decayCurve.getValue(), -2.0f);
    EXPECT_EQ(decayCurve.getDefault(), 0.0f);
    EXPECT_EQ(decayTime.getValue(), 88.0f);
    decayTime.resetToDefault();
    EXPECT_EQ(decayTime.getValue(), 200.0f);
}

TEST(PadParameterProperties, HooksShowThroughTheProperty) {
    struct Case {
        int32_t row;
        float value;
        const char* text;
    };
    // No user data is attached here, so the hooks that depend on it show their fallback: "No
    // Sample" for the sample offset and "Error" for the LFO rate, which needs its sync property.
    const Case cases[] = {{PadParam::kFilterType, 3.7f, "HP 6db"}, {PadParam::kLFO1Retrigger, 1.0f, ""},
                          {PadParam::kKillNote, 49.0f, "Off"},     {PadParam::kSampleAOffset, 0.5f, "No Sample"},
                          {PadParam::kTGEnabled, 1.0f, "On"},      {PadParam::kLFO1Rate, 0.5f, "Error"},
                          {PadParam::kTGSpeed, 3.0f, "1/16"},      {PadParam::kTGDelay, 1.0f, "1/16"},
                          {PadParam::kArpMode, 1.0f, "Down"},      {PadParam::kArpSpeed, 4.0f, "1/16"}};
    for (const Case& c : cases) {
        Nubra::ParameterProperty property;
        makeProperty(property, c.row, 2);
        EXPECT_EQ(textOf(property, c.value), c.text) << c.row;
    }
}

TEST(PadParameterPropertyHooks, SamplePositionTellsTimeAndPercent) {
    char text[64];
    // The local scale is gone when this returns, so the caller is left with copied numbers.
    auto scaleOf = [](const ISample* sample) {
        CSamplePositionScale scale;
        scale.set(sample);
        return scale.get();
    };
    // Positions run from frame 0 to the last frame, so 88201 frames make 88200 the full 100%. A
    // quarter is then frame 22050, exactly 500 ms at 44100 Hz.
    TestSample sample(88201, 44100.0f);
    CSamplePositionScale layer;
    layer.set(&sample);
    formatSamplePosition(nullptr, 0.25f, text, sizeof text, true, &layer);
    EXPECT_STREQ(text, "500.00ms / 25.00%");
    formatSamplePosition(nullptr, 0.25f, text, sizeof text, true, nullptr);
    EXPECT_STREQ(text, "No Sample");
    TestSample empty(0, 44100.0f);
    CSamplePositionScale emptyLayer;
    emptyLayer.set(&empty);
    formatSamplePosition(nullptr, 0.5f, text, sizeof text, true, &emptyLayer);
    EXPECT_STREQ(text, "No Sample");
    // One frame leaves no distance to measure, and a rate of 0 gives no time. Both parts must read
    // zero, even for the value 1.0, instead of dividing by zero.
    TestSample single(1, 0.0f);
    CSamplePositionScale singleLayer;
    singleLayer.set(&single);
    formatSamplePosition(nullptr, 1.0f, text, sizeof text, true, &singleLayer);
    EXPECT_STREQ(text, "0.00ms / 0.00%");
    std::memset(text, 'x', sizeof text);
    // Six bytes hold five characters and the terminator; the text is cut, and the byte after them
    // must keep its filler.
    formatSamplePosition(nullptr, 0.25f, text, 6, true, &layer);
    EXPECT_STREQ(text, "500.0");
    EXPECT_EQ(text[6], 'x');
    // The scale holds values, not the sample: it reads the same once the sample is gone, and a
    // released layer reads as empty.
    EXPECT_EQ(scaleOf(&sample).frames, 88201);
    EXPECT_EQ(scaleOf(&sample).rate, 44100.0f);
    // Clearing the layer is a separate step from the sample going away: until it happens, the
    // scale goes on reporting the old numbers.
    layer.set(nullptr);
    formatSamplePosition(nullptr, 0.25f, text, sizeof text, true, &layer);
    EXPECT_STREQ(text, "No Sample");
}

TEST(PadParameterPropertyHooks, LfoRateShowsHertzOrTheTempoSyncName) {
    Nubra::ParameterProperty sync;
    makeProperty(sync, PadParam::kLFO1Sync, 0);
    struct Case {
        float sync, rate;
        bool withUnit;
        const char* text;
    };
    // With sync on, the rate is an index into the tempo names: 0.15 falls on the empty entry 0 and
    // 3 gives "4/1". With sync off it is in hertz, with three decimals for 0.5 and two for 3 and
    // above.
    const Case cases[] = {{1.0f, 0.15f, true, ""},      {1.0f, 3.0f, true, "4/1"},    {0.0f, 0.5f, true, "0.500Hz"},
                          {0.0f, 0.5f, false, "0.500"}, {0.0f, 3.0f, true, "3.00Hz"}, {0.0f, 12.345f, false, "12.35"}};
    for (const Case& c : cases) {
        // The hook looks up the sync property on each call, so changing it here is enough to
        // switch how the same rate is shown.
        sync.setValue(c.sync);
        char text[32];
        formatLFORate(nullptr, c.rate, text, sizeof text, c.withUnit, &sync);
        EXPECT_STREQ(text, c.text) << c.rate;
    }
    char text[32];
    formatLFORate(nullptr, 1.0f, text, sizeof text, true, nullptr);
    EXPECT_STREQ(text, "Error");
}

TEST(PadParameterPropertyHooks, VelocityCurveShowsTheOppositeSign) {
    Nubra::ParameterProperty curve;
    makeProperty(curve, PadParam::kVelocityCurve, 0);
    // The stored curve runs from -10 to 10 and the text turns its sign round: 5 is half of the
    // range's end and shows as "-50.00%". Positive results get an explicit plus.
    EXPECT_EQ(textOf(curve, 10.0f), "-100.00%");
    EXPECT_EQ(textOf(curve, -10.0f), "+100.00%");
    EXPECT_EQ(textOf(curve, 5.0f), "-50.00%");
    char text[16];
    Nubra::ParameterProperty flat;
    // With both ends at 0 there is nothing to scale by, and the hook must show zero instead of
    // dividing.
    flat.setMin(0.0f);
    flat.setMax(0.0f);
    formatVelocityCurve(&flat, 0.0f, text, sizeof text, false, nullptr);
    EXPECT_STREQ(text, "0.00%");
}

TEST(SamplerParamPercent, ReadsTypedPercentOfTheEnds) {
    struct Case {
        float minimum, maximum;
        const char* text;
        float value;
    };
    // The percentage is taken of the maximum, or of the negative end for negative input, then
    // clamped: 10% of 2 is 0.2 and 150% of 1 stays at 1. Text that isn't a number gives 0, and
    // that includes the word "inf", while a number too large for the type, such as 1e999, goes to
    // the nearest end.
    const Case cases[] = {{0.0f, 1.0f, "50", 0.5f},      {-1.0f, 1.0f, "-50", -0.5f}, {0.0f, 1.0f, "150", 1.0f},
                          {0.0f, 1.0f, "50%", 0.5f},     {0.0f, 1.0f, "  25", 0.25f}, {0.0f, 2.0f, "1e1", 0.2f},
                          {0.0f, 1.0f, "abc", 0.0f},     {0.0f, 1.0f, "inf", 0.0f},   {0.0f, 1.0f, "1e999", 1.0f},
                          {-1.0f, 1.0f, "-1e999", -1.0f}};
    for (const Case& c : cases) {
        CSamplerParam_percent property;
        property.setUnitCode(1);
        property.setMin(c.minimum);
        property.setMax(c.maximum);
        // Starting from a value no case expects shows that unreadable text really stores 0 and
        // doesn't just leave the property alone.
        property.setValue(0.3f);
        property.setValueFromText(c.text);
        EXPECT_FLOAT_EQ(property.getValue(), c.value) << c.text;
    }
    CSamplerParam_percent property;
    property.setValue(0.3f);
    // A null text is ignored and the value stays, unlike unreadable text.
    property.setValueFromText(nullptr);
    EXPECT_EQ(property.getValue(), 0.3f);
    // The percent reading depends on the unit code: with code 0 the same "50" stores 0.
    property.setUnitCode(0);
    property.setValueFromText("50");
    EXPECT_EQ(property.getValue(), 0.0f);
}

// Every percent row of a pad (Offset A, CrossFade, LoFi ...) takes a typed value with '.' or ',' for
// the decimal mark, whatever locale the host set, and its text shows what it stored: typed back, a
// text that is a number gives the value again. The values are those "12.5" gives under the C locale.
void checkTypedPercentRows(const std::vector<float>& reference) {
    // Walks the reference in step with the table. Both functions must use the same filter and row
    // order, or values would be compared with the wrong row; the ASSERT_LT below keeps the index
    // inside the vector.
    std::size_t next = 0;
    for (const PadParameterRow& row : padParameterTable) {
        if (padPropertyKind(row.index) != PadPropertyKind::kPercent)
            continue;
        SCOPED_TRACE("row " + std::to_string(row.index));
        ASSERT_LT(next, reference.size());
        const float expected = reference[next++];
        // The absolute value is needed for rows whose minimum is above their maximum, which would
        // otherwise give a negative tolerance.
        const float tolerance = 1e-4f * std::abs(row.maximum - row.minimum);
        for (const char* text : {"12,5", "12.5", " 12,50 %"}) {
            CSamplerParam_percent property;
            makeProperty(property, row.index, 0);
            property.setValueFromText(text);
            EXPECT_NEAR(property.getValue(), expected, tolerance) << text;
            const std::string shown = textOf(property, property.getValue(), Nubra::kFormatAppendUnit);
            // Some rows show words ("No Sample" without a sample, "A12%"), which are not typed back.
            std::size_t used = 0;
            // Used only for the number of characters read: 0 means the text doesn't begin with a
            // number.
            Core::leadingDecimal(shown.c_str(), &used);
            if (used == 0)
                continue;
            // A second property, so the shown text must bring the value back from the row's
            // initial value and not from what is already stored.
            CSamplerParam_percent again;
            makeProperty(again, row.index, 0);
            again.setValueFromText(shown.c_str());
            EXPECT_NEAR(again.getValue(), property.getValue(), tolerance) << text << " shown as " << shown;
        }
    }
}

std::vector<float> typedPercentReference() {
    std::vector<float> values;
    for (const PadParameterRow& row : padParameterTable) {
        if (padPropertyKind(row.index) != PadPropertyKind::kPercent)
            continue;
        CSamplerParam_percent property;
        makeProperty(property, row.index, 0);
        property.setValueFromText("12.5");
        values.push_back(property.getValue());
    }
    return values;
}

TEST(SamplerParamPercent, EveryPercentRowTakesEitherDecimalMarkUnderAnyLocale) {
    // Collected before the locale changes, so the values can't be affected by the behaviour being
    // tested.
    const std::vector<float> reference = typedPercentReference();
    ASSERT_FALSE(reference.empty());
    checkTypedPercentRows(reference);
    // Lives to the end of the test, so the second pass runs under a locale whose decimal mark is a
    // comma.
    const testing_support::CGermanLocaleScope german;
    // The locale may not be installed on the machine. The first pass has already run by then, so a
    // skip loses only the German half.
    if (!german.active())
        GTEST_SKIP() << testing_support::kNoGermanLocale;
    checkTypedPercentRows(reference);
}

TEST(GuiModNamePP, ReportsThePadsEditableName) {
    char padName[256] = "GUI Modifier 1";
    CGuiModNamePP property(padName);
    ParameterTableEntry entry;
    ASSERT_TRUE(makePadParameterEntry(PadParam::kGuiMod1, 0, entry));
    property.initFromTableEntry(entry);
    // The buffer is changed after the property was set up: getName() must read the pad's current
    // text, so the buffer has to outlive the property.
    std::strcpy(padName, "Crunch");
    EXPECT_STREQ(property.getName(), "Crunch");
    char copied[128];
    property.copyName(copied);
    // copyName() doesn't follow the edited text but still gives the name from the table. A
    // property built without a buffer reports that same name through getName().
    EXPECT_STREQ(copied, "GUI Modifier 1");
    CGuiModNamePP unnamed;
    unnamed.initFromTableEntry(entry);
    EXPECT_STREQ(unnamed.getName(), "GUI Modifier 1");
}

TEST(PadPropertyKinds, PercentRowsAndGuiModifiersHaveTheirOwnClasses) {
    // Counted over the rows up to the chord rows, as they have always been.
    int percentRows = 0;
    // The last chord row is included. Percent rows added after it don't change the count, but one
    // added or moved before it does.
    for (int32_t row = 0; row <= PadParam::kChorderPanorama4; ++row)
        percentRows += padPropertyKind(row) == PadPropertyKind::kPercent;
    EXPECT_EQ(percentRows, 77);
    EXPECT_EQ(padPropertyKind(PadParam::kGuiMod2), PadPropertyKind::kGuiModifier);
    EXPECT_EQ(padPropertyKind(PadParam::kFilterFreq), PadPropertyKind::kPercent);
    EXPECT_EQ(padPropertyKind(PadParam::kFilterEnv), PadPropertyKind::kFramework);
    // The row count is one past the last valid index and must give kNone instead of reading beyond
    // the table.
    EXPECT_EQ(padPropertyKind(kPadParameterCount), PadPropertyKind::kNone);
    // This names the row whose property is handed to the text hook as user data: an LFO rate needs
    // its own LFO's sync switch. -1 means that the hook needs none.
    EXPECT_EQ(padTextHookUserDataRow(PadParam::kLFO1Rate), PadParam::kLFO1Sync);
    EXPECT_EQ(padTextHookUserDataRow(PadParam::kLFO2Rate), PadParam::kLFO2Sync);
    EXPECT_EQ(padTextHookUserDataRow(PadParam::kLFO2Sync), -1);
}
