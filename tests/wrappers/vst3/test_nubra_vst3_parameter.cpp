// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/nubra_vst3_parameter.h"

#include "framework/nubra/parameter_property.h"
#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::unique_ptr<Nubra::ParameterProperty> makeProperty(float minimum, float maximum, float skew, int32_t unitCode) {
    auto property = std::make_unique<Nubra::ParameterProperty>();
    property->setName("Cutoff");
    property->setShortName("Cut");
    property->setId("kCutoff");
    property->setUnitCode(unitCode);
    property->setMin(minimum);
    property->setMax(maximum);
    property->setSkew(skew);
    property->setDefault(minimum + 0.25f * (maximum - minimum));
    property->setValue(minimum);
    return property;
}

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
    NubraVST3Parameter plain(property.get(), 7, false, 0, false);
    const ParameterInfo& info = plain.getInfo();
    EXPECT_EQ(info.id, 7u);
    EXPECT_EQ(Vst3Test::narrow(info.title), "Cutoff");
    EXPECT_EQ(Vst3Test::narrow(info.shortTitle), "Cut");
    EXPECT_EQ(Vst3Test::narrow(info.units), "");
    EXPECT_EQ(info.flags, 0);
    EXPECT_EQ(info.unitId, kRootUnitId);
    EXPECT_NEAR(info.defaultNormalizedValue, 0.25, 1e-6);

    struct Case {
        bool programChange;
        bool bypass;
        int32 stepCount;
        int32 flags;
    };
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
    EXPECT_NE(shown.find("10010"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Hz"), std::string::npos) << shown;
    EXPECT_EQ(property->getValue(), 20.0f) << "formatting leaves the property alone";
}

TEST(NubraVST3Parameter, PlainAndNormalizedRoundTripForEverySkew) {
    for (const float skew : {-0.9f, -0.4f, 0.0f, 0.3f, 0.9f}) {
        auto property = makeProperty(-24.0f, 24.0f, skew, 4);
        NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
        for (const double x : {0.0, 0.1, 0.37, 0.5, 0.8, 1.0}) {
            EXPECT_NEAR(parameter.toNormalized(parameter.toPlain(x)), x, 1e-5) << "skew " << skew << " x " << x;
        }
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
    ParamValue normalized = -1.0;
    EXPECT_FALSE(parameter.fromString(widen("abc").c_str(), normalized));
    EXPECT_EQ(property->getValue(), 40.0f);
    EXPECT_EQ(normalized, -1.0);

    ASSERT_TRUE(parameter.fromString(widen("12.5").c_str(), normalized));
    EXPECT_FLOAT_EQ(property->getValue(), 12.5f);
    EXPECT_NEAR(normalized, 0.125, 1e-6);
    EXPECT_NEAR(parameter.getNormalized(), 0.125, 1e-6) << "the adapter follows the property it set";
}

TEST(NubraVST3Parameter, FollowsThePropertyAndIgnoresTheHostDuringAnEditorDrag) {
    auto property = makeProperty(0.0f, 10.0f, 0.0f, 10);
    property->setValue(5.0f);
    NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
    EXPECT_NEAR(parameter.getNormalized(), 0.5, 1e-6) << "starts as the property";

    property->setValue(2.0f);
    EXPECT_NEAR(parameter.getNormalized(), 0.2, 1e-6);

    EXPECT_TRUE(parameter.setNormalized(0.9));
    EXPECT_FLOAT_EQ(property->getValue(), 9.0f);

    parameter.setEditing(true);
    EXPECT_TRUE(parameter.setNormalized(0.1));
    EXPECT_FLOAT_EQ(property->getValue(), 9.0f) << "the editor's drag wins";
    parameter.setEditing(false);
    EXPECT_TRUE(parameter.setNormalized(0.1));
    EXPECT_FLOAT_EQ(property->getValue(), 1.0f);
}

TEST(NubraVST3Parameter, LeavesThePropertyWhenDestroyed) {
    auto property = makeProperty(0.0f, 1.0f, 0.0f, 1);
    const int32_t before = property->listenerCount();
    {
        NubraVST3Parameter parameter(property.get(), 0, false, 0, false);
        EXPECT_EQ(property->listenerCount(), before + 1);
    }
    EXPECT_EQ(property->listenerCount(), before);
    property->setValue(0.7f); // would reach a destroyed adapter otherwise
}
