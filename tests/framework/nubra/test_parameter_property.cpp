// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_property.h"

#include "tests/framework/nubra/recording_listener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Nubra::ParameterProperty;
using NubraTest::RecordingListener;

// googletest builds a new fixture for each test, so each one starts with an untouched property and
// an empty log. The log is declared before the listeners because they are given its address. A log
// such as "CBA" reads as the order in which the listeners were told.
class ParameterPropertyTest : public ::testing::Test {
protected:
    ParameterProperty property;
    std::string log;
    RecordingListener a{&log, 'A'}, b{&log, 'B'}, c{&log, 'C'};
};

TEST_F(ParameterPropertyTest, NewPropertyHasTheInitialFields) {
    EXPECT_EQ(property.getMin(), 0.0f);
    EXPECT_EQ(property.getMax(), 1.0f);
    EXPECT_EQ(property.getValue(), 0.0f);
    EXPECT_EQ(property.getDefault(), 0.0f);
    EXPECT_EQ(property.getSkew(), 0.0f);
    EXPECT_EQ(property.getUnitCode(), 1);
    EXPECT_STREQ(property.getUnit(), "%");
    EXPECT_TRUE(property.isAutomatable());
    EXPECT_TRUE(property.notificationsEnabled());
    // -1 means that no host index has been assigned.
    EXPECT_EQ(property.hostIndex, -1);
    EXPECT_EQ(property.fourCharCode, 0);
    EXPECT_FALSE(property.hasCustomFormat());
    EXPECT_STREQ(property.getId(), "");
}

TEST_F(ParameterPropertyTest, SkewMappingsBothWays) {
    struct Case {
        float skew, min, max, plain, normalized;
    };
    // A skew of 0 is linear: (5 + 10) / 20 = 0.75. A positive skew of 0.5 puts the normalized
    // middle at 0.4 of the range, and -0.5 mirrors that to 0.6. The ends stay fixed whatever the
    // skew. A backwards range still works: (2.5 - 10) / (0 - 10) = 0.75.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.3f, 0.3f},   {0.5f, 0.0f, 1.0f, 0.4f, 0.5f},     {-0.5f, 0.0f, 1.0f, 0.6f, 0.5f},
        {0.5f, 0.0f, 1.0f, 0.0f, 0.0f},   {0.5f, 0.0f, 1.0f, 1.0f, 1.0f},     {-3.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {-3.0f, 0.0f, 1.0f, 1.0f, 1.0f},  {0.0f, -10.0f, 10.0f, 5.0f, 0.75f}, {0.5f, 0.0f, 100.0f, 40.0f, 0.5f},
        {0.0f, 10.0f, 0.0f, 2.5f, 0.75f}, // range given backwards
    };
    for (const auto& c : cases) {
        property.setMax(c.max);
        property.setMin(c.min);
        property.setSkew(c.skew);
        EXPECT_NEAR(property.plainToNormalized(c.plain), c.normalized, 1e-5) << c.skew << " " << c.plain;
        EXPECT_NEAR(property.normalizedToPlain(c.normalized), c.plain, 1e-4) << c.skew << " " << c.normalized;
    }
}

TEST_F(ParameterPropertyTest, EqualRangeEndsGiveNormalizedZeroWithoutDividing) {
    property.setMax(5.0f);
    // Raising the minimum to 5 pulls the value up from 0, so value, minimum and maximum now
    // coincide and a plain (value - min) / (max - min) would be 0/0, a NaN.
    property.setMin(5.0f);
    EXPECT_EQ(property.getValue(), 5.0f);
    EXPECT_EQ(property.getValueNormalized(), 0.0f);
    EXPECT_EQ(property.getNormalizedValue(), 0.0);
    EXPECT_EQ(property.plainToNormalized(7.0), 0.0);
    EXPECT_EQ(property.getDefaultNormalized(), 0.0f);
    property.setNormalizedValueAll(0.8f);
    EXPECT_EQ(property.getValue(), 5.0f);
    // A NaN here would travel on into whatever uses the modulated value.
    EXPECT_FALSE(std::isnan(Nubra::modulatedParameterValue(&property, 0.5f)));
}

TEST_F(ParameterPropertyTest, SettersClampIntoTheRangeInEitherOrder) {
    property.setNormalizedValueAll(1.7f);
    EXPECT_EQ(property.getValue(), 1.0f);
    property.setNormalizedValueAll(-0.3f);
    EXPECT_EQ(property.getValue(), 0.0f);
    // From here the minimum lies above the maximum. Clamping must first sort the two ends, since
    // std::clamp has undefined behaviour when its low bound exceeds its high one.
    property.setMax(0.0f);
    property.setMin(10.0f);
    property.setValue(20.0f);
    EXPECT_EQ(property.getValue(), 10.0f);
    property.setValue(-5.0f);
    EXPECT_EQ(property.getValue(), 0.0f);
    property.setValue(3.0f);
    EXPECT_EQ(property.getValue(), 3.0f);
}

TEST_F(ParameterPropertyTest, ListenersAreToldMostRecentFirstAndExceptSkipsOne) {
    property.addListener(&a, false);
    property.addListener(&b, false);
    property.addListener(&c, false);
    property.setValue(0.5f);
    EXPECT_EQ(log, "CBA");
    log.clear();
    // The skipped listener is typically the one that caused the change; the others keep their
    // order.
    property.setValueExcept(&b, 0.6f);
    EXPECT_EQ(log, "CA");
    log.clear();
    property.setNormalizedValueExcept(&a, 0.1f);
    EXPECT_EQ(log, "CB");
    log.clear();
    // Setting the value or the skew tells the listeners even when nothing changed, hence two full
    // rounds in the log. A listener that sets the value back from its callback would therefore be
    // called again.
    property.setValue(property.getValue()); // no change test
    property.setSkew(property.getSkew());
    EXPECT_EQ(log, "CBACBA");
    EXPECT_EQ(c.last, &property);
}

TEST_F(ParameterPropertyTest, AddingTwiceKeepsOneEntryAndTellNowTellsEachTime) {
    property.addListener(&a, true);
    property.addListener(&a, true);
    EXPECT_EQ(log, "AA");
    // The second add did tell the listener at once but made no second entry, so a later change
    // reaches it a single time.
    EXPECT_EQ(property.listenerCount(), 1);
    log.clear();
    property.setValue(0.2f);
    EXPECT_EQ(log, "A");
    property.removeListener(&b); // absent: nothing changes
    property.removeListener(&a);
    log.clear();
    property.setValue(0.3f);
    EXPECT_EQ(log, "");
}

TEST_F(ParameterPropertyTest, NotificationsOffTellNobodyButTellNowStillTells) {
    property.addListener(&a, false);
    property.setNotificationsEnabled(false);
    property.setValue(0.7f);
    EXPECT_EQ(property.getValue(), 0.7f);
    EXPECT_EQ(log, "");
    // The switch covers change notifications; the immediate call on adding does not depend on it,
    // so a new listener can still pick up the current state.
    property.addListener(&b, true);
    EXPECT_EQ(log, "B");
}

TEST_F(ParameterPropertyTest, RangeChangesTellOnlyWhenTheValueMoves) {
    property.addListener(&a, false);
    property.setValue(0.2f);
    log.clear();
    // Raising the minimum lifts the value from 0.2 to 0.5, which counts as a change. The two calls
    // after it leave 0.5 in place and stay silent, unlike setValue with an equal value.
    property.setMin(0.5f);
    EXPECT_EQ(property.getValue(), 0.5f);
    EXPECT_EQ(log, "A");
    property.setMin(0.5f);
    property.setMax(2.0f);
    EXPECT_EQ(log, "A");
}

TEST_F(ParameterPropertyTest, ListenersMayBeAddedOrRemovedDuringANotification) {
    property.addListener(&a, false);
    property.addListener(&b, false);
    property.addListener(&c, false);
    // C (told first) removes A and B; neither may be called afterwards in this pass.
    c.onChange = [&] {
        // A and B are still waiting their turn at this point, so the running pass must notice
        // removals and not work from a copy taken at its start.
        property.removeListener(&a);
        property.removeListener(&b);
    };
    property.setValue(0.5f);
    EXPECT_EQ(log, "C");
    EXPECT_EQ(property.listenerCount(), 1);
    // The action is dropped so that C merely logs in the passes below.
    c.onChange = nullptr;

    // B removes itself and adds A while being told; A joins for the next pass only.
    log.clear();
    // The list is now C, B, so B is told first and changes the list while C is still to come.
    property.addListener(&b, false);
    b.onChange = [&] {
        property.removeListener(&b);
        for (int i = 0; i < 64; ++i) { // enough to move the array
            property.addListener(&a, false);
        }
    };
    property.setValue(0.6f);
    EXPECT_EQ(log, "BC");
    log.clear();
    property.setValue(0.7f);
    // A was added last and is told first. B has left the list, so its action does not run again.
    EXPECT_EQ(log, "AC");
}

TEST_F(ParameterPropertyTest, IntegerAndBoolGetters) {
    property.setMin(-10.0f);
    property.setMax(10.0f);
    struct Case {
        float value;
        int expected;
    };
    // Values just short of a whole number count as that number, on both sides of 0: 2.99 gives 3
    // and -2.99 gives -3, but 2.97 is too far off and is cut to 2.
    for (const Case& c : {Case{2.99f, 3}, Case{2.97f, 2}, Case{-2.99f, -3}, Case{0.0f, 0}}) {
        property.setValue(c.value);
        EXPECT_EQ(property.getValueInt(), c.expected) << c.value;
    }
    // A switch is on above one half, unless the property says its engine reads it otherwise.
    property.setValue(0.5f);
    // The threshold applies to the plain value, not to the middle of the range, which is 0 here.
    // Exactly 0.5 is off by default.
    EXPECT_FALSE(property.getValueBool());
    property.setValue(0.51f);
    EXPECT_TRUE(property.getValueBool());
    property.setValue(0.49f);
    EXPECT_FALSE(property.getValueBool());
    // The reading moves just the edge case: 0.5 now counts as on, and 0.49 is still off.
    property.setValueReading(ValueForm::Reading::kSwitchFromHalf);
    property.setValue(0.5f);
    EXPECT_TRUE(property.getValueBool());
    property.setValue(0.49f);
    EXPECT_FALSE(property.getValueBool());
    // Its integer read follows the reading too: a truncating engine plays 2.99 as 2.
    property.setValueReading(ValueForm::Reading::kTruncated);
    property.setValue(2.99f);
    EXPECT_EQ(property.getValueInt(), 2);
}

TEST_F(ParameterPropertyTest, InitFromTableEntryClampsTheValueButNotTheDefault) {
    ParameterTableEntry entry;
    entry.idText = "Gain1";
    entry.name = "Gain";
    entry.shortName = "Gn";
    entry.minimum = 0.0f;
    entry.maximum = 2.0f;
    entry.value = 5.0f;
    entry.defaultValue = 3.0f;
    entry.automatable = false;
    entry.skew = 0.25f;
    entry.unitCode = 3;
    entry.fourCharCode = 0x4761696E;
    property.addListener(&a, false);
    property.initFromTableEntry(entry);
    // Loading a whole entry tells the listener once, not once per field.
    EXPECT_EQ(log, "A");
    EXPECT_EQ(property.getValue(), 2.0f);
    // The default keeps the 3.0 of the table although the maximum is 2. It is clamped when
    // resetToDefault turns it into a value, whereas setDefault clamps at once, taking -1 to 0.
    EXPECT_EQ(property.getDefault(), 3.0f);
    EXPECT_STREQ(property.getUnit(), "dB");
    EXPECT_STREQ(property.getId(), "Gain1");
    EXPECT_STREQ(property.getShortName(), "Gn");
    EXPECT_FALSE(property.isAutomatable());
    EXPECT_EQ(property.fourCharCode, 0x4761696E);
    property.resetToDefault();
    EXPECT_EQ(property.getValue(), 2.0f);
    property.setDefault(-1.0f);
    EXPECT_EQ(property.getDefault(), 0.0f);
}

TEST_F(ParameterPropertyTest, UnitCodesSetTheUnitText) {
    // Codes from 6 on have no unit text, even where the formatted value ends in "%" or "cent";
    // there the formatter writes it itself.
    const char* expected[] = {"ms", "%", "%", "dB", "dB", "Hz", "", "", "", "", "", "", "", "", "", ""};
    for (int code = 0; code < 16; ++code) {
        property.setUnitCode(code);
        EXPECT_STREQ(property.getUnit(), expected[code]) << code;
    }
    // A negative code must give an empty text too, so a lookup has to check both ends of its
    // table.
    property.setUnitCode(-4);
    EXPECT_STREQ(property.getUnit(), "");
}

TEST_F(ParameterPropertyTest, TextsAreCutToTheirCapacity) {
    const std::string longText(200, 'x');
    property.setName(longText.c_str());
    property.setId(longText.c_str());
    // The capacities are 128 and 64 bytes with the terminator. The legacy class, by contrast,
    // keeps names of any length tried in its test.
    EXPECT_EQ(std::string(property.getName()).size(), 127u);
    EXPECT_EQ(std::string(property.getId()).size(), 63u);
    // copyName is given no size here, so the buffer has to hold the full 128 bytes.
    char buffer[128];
    property.copyName(buffer);
    EXPECT_EQ(std::string(buffer).size(), 127u);
    EXPECT_STREQ(property.getIdString()->text(), property.getId());
}

TEST_F(ParameterPropertyTest, HostInterfaceConvertsAndDelegates) {
    // Counts calls to the one virtual setter that the other normalized setters pass through. A
    // subclass that overrides it sees changes from the host and from setNormalizedValueAll alike.
    struct Derived : ParameterProperty {
        int calls = 0;
        void setNormalizedValueExcept(Nubra::ParameterChangeListener* except, float n) override {
            ++calls;
            // The qualified call is what stores the value; an unqualified one would call this
            // override again without end.
            ParameterProperty::setNormalizedValueExcept(except, n);
        }
    } derived;
    Nubra::IPluginParameter& host = derived;
    host.setNormalizedValue(0.25);
    derived.setNormalizedValueAll(0.5f);
    EXPECT_EQ(derived.calls, 2);
    EXPECT_DOUBLE_EQ(host.getNormalizedValue(), 0.5);
    EXPECT_EQ(host.reserved9(), 0);
    Core::CStringBufferd<64> text;
    derived.setUnitCode(0);
    // Takes the plain value, not a normalized one, and does not clamp it: 12.34 is shown although
    // the range is 0..1. The unit is left out.
    host.getDisplayText(12.34, &text);
    EXPECT_STREQ(text.text(), "12.3");
}

TEST(ModulatedParameterValueTest, MovesTowardTheEnds) {
    ParameterProperty property;
    property.setMax(10.0f);
    property.setValue(4.0f);
    // The amount is a share of the distance left to the end it points at: 4 + 0.5 * (10 - 4) = 7
    // upward and 4 - 0.5 * (4 - 0) = 2 downward. Amounts from -1 to 1 therefore stay inside the
    // range.
    EXPECT_FLOAT_EQ(Nubra::modulatedParameterValue(&property, 0.5f), 7.0f);
    EXPECT_FLOAT_EQ(Nubra::modulatedParameterValue(&property, -0.5f), 2.0f);
    EXPECT_FLOAT_EQ(Nubra::modulatedParameterValue(&property, 0.0f), 4.0f);
}

} // namespace
