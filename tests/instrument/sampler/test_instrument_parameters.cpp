// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/instrument_parameters.h"

#include "engine/parameters/pad_parameter_table.h"
#include "engine/parameters/sampler_parameter_classes.h"
#include "tests/instrument/sampler/host_parameter_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Keeps a call count and the last property pointer, so a test can tell both that a change was
// reported and which property it came from.
class RecordingListener : public Nubra::ParameterChangeListener {
public:
    void parameterChanged(Nubra::ParameterProperty* property) override {
        ++calls;
        last = property;
    }
    int calls = 0;
    Nubra::ParameterProperty* last = nullptr;
};

// Each name is formatted on request into its own cell of texts. A returned pointer therefore lasts
// as long as this object, and asking for one name does not overwrite another.
class Names : public IGuiModifierNames {
public:
    const char* getGuiModifierName(int32_t pad, int32_t modifier) override {
        // Both numbers are shown one-based: pad index 2 with modifier index 1 gives "Pad 3 Mod 2".
        std::snprintf(texts[pad][modifier], sizeof texts[pad][modifier], "Pad %i Mod %i", pad + 1, modifier + 1);
        return texts[pad][modifier];
    }
    char texts[kMaxPadCount][3][32] = {};
};

// The name only labels failures. The pad count is all that the parameter set is given to tell the
// editions apart.
struct Edition {
    const char* name;
    int32_t pads;
};
constexpr Edition kEditions[] = {{"multi-output", kMaxPadCount}, {"single-output", 1}};

// Member order matters here. The parameters are declared last, so they are built after the manager
// they refer to and destroyed before the manager, listener and names they were handed.
struct Made {
    Nubra::CPropertyManager manager;
    RecordingListener listener;
    Names names;
    std::unique_ptr<CInstrumentParameters> parameters;

    explicit Made(int32_t pads) : parameters(std::make_unique<CInstrumentParameters>(manager, pads)) {
        // The parameter set receives the addresses of two members, so a Made has to stay where it
        // was built.
        parameters->create(&listener, &names);
    }
};

// One running index walks the whole host list: first the slots, then the early rows pad by pad,
// then the later rows row by row. With two pads the last stretch runs pad 1 row N, pad 2 row N,
// pad 1 row N+1, and so on.
TEST(InstrumentParameters, PublishesTheSlotsThenEachPadsRowsThenTheLaterRowsGroupedByRow) {
    for (const Edition& edition : kEditions) {
        Made made(edition.pads);
        CInstrumentParameters& p = *made.parameters;
        const int32_t hostParameters = InstrumentTest::hostParameterCount(edition.pads);
        ASSERT_EQ(p.getNumParameters(), hostParameters) << edition.name;
        // The manager holds each pad row, automatable or not, and no slots. Its count therefore
        // differs from the host count checked above.
        EXPECT_EQ(made.manager.getCount(), edition.pads * kPadParameterCount);

        // Walk the expected order and compare entry by entry.
        int32_t index = 0;
        for (int32_t slot = 0; slot < CInstrumentParameters::kAutomationSlotCount; ++slot, ++index) {
            ASSERT_EQ(p.getParameter(index), p.getAutomationSlot(slot));
        }
        // A row that is not automatable takes up no host place, so the index moves on only for the
        // others. A failed ASSERT leaves just this lambda, and the walk goes on with the index
        // where it was.
        auto expectRow = [&](int32_t pad, int32_t row) {
            if (!padParameterTable[static_cast<size_t>(row)].automatable) {
                EXPECT_EQ(p.getPadParameter(pad, row)->hostIndex, -1);
                return;
            }
            Nubra::ParameterProperty* property = p.getParameter(index);
            ASSERT_EQ(property, p.getPadParameter(pad, row)) << edition.name << " index " << index;
            ASSERT_EQ(property->hostIndex, index);
            ASSERT_EQ(p.getParameterIndex(property), index);
            ++index;
        };
        for (int32_t pad = 0; pad < edition.pads; ++pad) {
            for (int32_t row = 0; row < kPadParameterSecondHostPassRow; ++row) {
                expectRow(pad, row);
            }
        }
        for (int32_t row = kPadParameterSecondHostPassRow; row < kPadParameterCount; ++row) {
            for (int32_t pad = 0; pad < edition.pads; ++pad) {
                expectRow(pad, row);
            }
        }
        // Ending exactly on the count shows that the list holds nothing beyond the entries walked.
        EXPECT_EQ(index, hostParameters);
        // Hosts keep automation by host index: pad 1's first row stays at 64, after the slots.
        EXPECT_EQ(p.getParameter(64), p.getPadParameter(0, PadParam::kVCOAttackTime));
    }
}

TEST(InstrumentParameters, EveryPadParameterMatchesItsTableRowAndRoundTripsTheHostForm) {
    Made made(kMaxPadCount);
    for (int32_t pad = 0; pad < kMaxPadCount; ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            const PadParameterRow& entry = padParameterTable[static_cast<size_t>(row)];
            Nubra::ParameterProperty* property = made.parameters->getPadParameter(pad, row);
            ASSERT_NE(property, nullptr);
            char id[64];
            // The table's ID text is a format taking the one-based pad number, so pad index 0
            // yields IDs such as "kPad1LFO1Rate".
            std::snprintf(id, sizeof id, entry.idFormat, pad + 1);
            ASSERT_STREQ(property->getId(), id);
            // IDs are dense: pad 0 covers 0 to kPadParameterCount - 1 and pad 1 starts at
            // kPadParameterCount. decodePadParameterId depends on this layout.
            ASSERT_EQ(property->fourCharCode, pad * kPadParameterCount + row);
            ASSERT_EQ(property->getUnitCode(), entry.unitCode) << id;
            ASSERT_EQ(property->isAutomatable(), entry.automatable) << id;
            ASSERT_EQ(property->getDefault(), entry.defaultValue) << id;
            // The range test needs the three modifier rows to be neighbours in the table. A
            // modifier row keeps its naming class even if its unit code is 1, which is why the
            // percent check below excludes it.
            const bool gui = row >= PadParam::kGuiMod1 && row <= PadParam::kGuiMod3;
            EXPECT_EQ(dynamic_cast<CGuiModNamePP*>(property) != nullptr, gui) << id;
            EXPECT_EQ(dynamic_cast<CSamplerParam_percent*>(property) != nullptr, !gui && entry.unitCode == 1) << id;
            // A row whose minimum equals its maximum has no span to normalize over, so it cannot
            // make the round trip.
            if (entry.automatable && entry.minimum != entry.maximum) {
                const double normalized = 0.25;
                property->setNormalizedValue(normalized);
                ASSERT_NEAR(property->getNormalizedValue(), normalized, 1e-4) << id;
            }
        }
    }
    EXPECT_STREQ(made.parameters->getPadParameter(2, PadParam::kGuiMod2)->getName(), "Pad 3 Mod 2");
}

TEST(InstrumentParameters, TheInstrumentsOwnPropertiesAreNamedAndKeptOutOfTheHostList) {
    Made made(kMaxPadCount);
    CInstrumentParameters& p = *made.parameters;
    EXPECT_STREQ(p.getAutomationSlot(0)->getId(), "Aut 0");
    EXPECT_STREQ(p.getAutomationSlot(9)->getName(), "Aut 9");
    EXPECT_STREQ(p.getAutomationSlot(63)->getShortName(), "Aut63");
    EXPECT_EQ(p.getAutomationSlot(63)->getUnitCode(), 1);
    EXPECT_EQ(p.getAutomationSlot(64), nullptr);
    EXPECT_EQ(p.getAutomationSlot(-1), nullptr);
    EXPECT_EQ(p.getParameter(-1), nullptr);
    EXPECT_EQ(p.getParameter(p.getNumParameters()), nullptr);
    EXPECT_EQ(p.getParameterIndex(p.getAutomationSlot(17)), 17);
    // -1 is the answer for whatever the host list does not hold: one of the instrument's own
    // properties, a null pointer, or a pad row that is not automatable.
    EXPECT_EQ(p.getParameterIndex(&p.getCustomControlsVisible()), -1);
    EXPECT_EQ(p.getParameterIndex(nullptr), -1);
    EXPECT_EQ(p.getParameterIndex(p.getPadParameter(0, PadParam::kPitchBend)), -1) << "not automatable";

    EXPECT_STREQ(p.getCustomControlsVisible().getId(), "PADCUSTIMVISIBLE");
    EXPECT_STREQ(p.getCustomControlsVisible().getName(), "Display Customs");
    EXPECT_EQ(p.getCustomControlsVisible().fourCharCode, Nubra::makeFourCharCode("PADC"));
    EXPECT_EQ(p.getPadMuteSolo(3)->muteProperty.fourCharCode, Nubra::makeFourCharCode("MUTE") + 3);
    EXPECT_STREQ(p.getPadMuteSolo(15)->soloProperty.getName(), "Pad Solo");
    EXPECT_EQ(p.getPadMuteSolo(15)->soloProperty.getUnitCode(), 8);
    EXPECT_EQ(p.getPadMuteSolo(16), nullptr);
    EXPECT_EQ(p.getPadMuteSolo(-1), nullptr);
    // An impossible pad number counts as not muted, so callers of this query need no range check
    // of their own.
    EXPECT_FALSE(p.isPadMuted(99));

    EXPECT_EQ(p.findParameter("kPad1LFO1Rate"), p.getPadParameter(0, PadParam::kLFO1Rate));
    EXPECT_EQ(p.findParameter("Aut 1"), nullptr) << "only pad parameters are found by ID text";
    EXPECT_EQ(p.findParameter("PADCUSTIMVISIBLE"), nullptr);
    EXPECT_EQ(p.findParameter(nullptr), nullptr);

    // Each LFO rate carries the sync row of the same pad and the same LFO as its format data.
    // Crossing pads or LFOs here would let one pad's sync setting affect another's displayed rate.
    EXPECT_EQ(p.getPadParameter(4, PadParam::kLFO1Rate)->getFormatUserData(),
              p.getPadParameter(4, PadParam::kLFO1Sync));
    EXPECT_EQ(p.getPadParameter(4, PadParam::kLFO2Rate)->getFormatUserData(),
              p.getPadParameter(4, PadParam::kLFO2Sync));
    char text[64] = {};
    p.getPadParameter(0, PadParam::kArpMode)->formatValue(1.0f, text, sizeof text, 0);
    EXPECT_STREQ(text, "Down") << "the arpeggiator's own hook";
}

TEST(InstrumentParameters, BankNameStartsAsInitAndIsCutTo127Characters) {
    Made made(1);
    CInstrumentParameters& p = *made.parameters;
    EXPECT_STREQ(p.getBankName(), "Init");
    EXPECT_EQ(p.getBankNameProperty().fourCharCode, Nubra::makeFourCharCode("BNAM"));
    EXPECT_EQ(p.getBankNameProperty().getUnitCode(), 11);
    // This compares addresses, not text: the property's format data is the very buffer that
    // getBankName returns.
    EXPECT_EQ(p.getBankNameProperty().getFormatUserData(), p.getBankName());
    const std::string longName(200, 'x');
    p.setBankName(longName.c_str());
    EXPECT_EQ(std::string(p.getBankName()), longName.substr(0, 127));
    p.setBankName("Kit");
    EXPECT_STREQ(p.getBankName(), "Kit");
    // Position 100 held an 'x' from the long name. Finding zero there shows that setting a shorter
    // name clears the old tail and does not merely end the text after "Kit".
    EXPECT_EQ(p.getBankName()[100], 0);
}

// Whether an ID decodes depends on the edition's pad count as well as the ID. Pad index 1, row 0
// is valid with sixteen pads but is the first ID past the end with one.
TEST(InstrumentParameters, PadParameterIdsDecodeToPadAndRowWithinTheEdition) {
    struct Case {
        int32_t id;
        int32_t pads;
        bool decodes;
        int32_t pad;
        int32_t row;
    };
    constexpr int32_t kLastRow = kPadParameterCount - 1;
    // The four-character codes must land above the whole pad range, or a mute or bank name ID
    // would be taken for a pad row.
    const Case cases[] = {
        {padParameterId(3, PadParam::kLFO1Rate), kMaxPadCount, true, 3, PadParam::kLFO1Rate},
        {0, kMaxPadCount, true, 0, 0},
        {padParameterId(kMaxPadCount - 1, kLastRow), kMaxPadCount, true, kMaxPadCount - 1, kLastRow},
        {padParameterId(kMaxPadCount, 0), kMaxPadCount, false, 0, 0},
        {padParameterId(1, 0), 1, false, 0, 0},
        {padParameterId(0, kLastRow), 1, true, 0, kLastRow},
        {-1, kMaxPadCount, false, 0, 0},
        {Nubra::makeFourCharCode("MUTE") + 2, kMaxPadCount, false, 0, 0},
        {Nubra::makeFourCharCode("BNAM"), kMaxPadCount, false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t pad = 0;
        int32_t row = 0;
        ASSERT_EQ(CInstrumentParameters::decodePadParameterId(c.id, c.pads, pad, row), c.decodes) << c.id;
        // The zeros in the refused cases are fillers, so pad and row are compared only after a
        // successful decode.
        if (c.decodes) {
            EXPECT_EQ(pad, c.pad);
            EXPECT_EQ(row, c.row);
        }
    }
}

TEST(InstrumentParameters, TheListenerHearsPadParametersOnly) {
    Made made(2);
    EXPECT_EQ(made.listener.calls, 0) << "nothing is told while the parameters are made";
    Nubra::ParameterProperty* property = made.parameters->getPadParameter(1, PadParam::kLFO1Rate);
    property->setValue(property->getMax());
    EXPECT_EQ(made.listener.last, property);
    // The count is taken after the pad change, so the test does not depend on how many calls that
    // change made, only on the slot and the mute adding none.
    const int before = made.listener.calls;
    made.parameters->getAutomationSlot(0)->setValue(0.5f);
    made.parameters->getPadMuteSolo(0)->muteProperty.setValue(1.0f);
    EXPECT_EQ(made.listener.calls, before);
}

} // namespace
