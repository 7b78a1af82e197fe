// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_parameter_rows.h"
#include "engine/effects/table_insert_fx.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Delivery = CTableInsertFX::EditDelivery;

// A skewed time and a plain level: the skew makes the round trip through the normalised
// position inexact, which an unmodulated parameter must not show.
constexpr FXParameterRow kProbeRows[] = {
    {"#FX#kPad%iFX%iProbeTime", "FX%iProbe Time", "kPad%iFX%iPrbTime", 0.01f, 10.0f, 1.0f, 1.0f, true, 10.0f, 0},
    {"#FX#kPad%iFX%iProbeLevel", "FX%iProbe Level", "kPad%iFX%iPrbLevel", 0.0f, 1.0f, 0.5f, 0.5f, true, 0.0f, 0},
};

const std::vector<ParameterTableEntry>& probeTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kProbeRows);
    return table;
}

// Records what reaches applyParameter, in order.
class Probe final : public CTableInsertFX {
public:
    struct Applied {
        int32_t index;
        float value;
    };

    explicit Probe(Delivery delivery) : CTableInsertFX(probeTable(), delivery) { buildParameters(); }

    void process(AudioStereoBus&, AudioStereoBus&, const FXTransport&, int32_t) override { applyPendingChanges(); }
    void refresh(int32_t index) { refreshParameter(index); }

    std::vector<Applied> applied;

private:
    void applyParameter(int32_t index, float value) override { applied.push_back({index, value}); }
};

class TableInsertFXDelivery : public ::testing::TestWithParam<Delivery> {};

// Built, each parameter has reached the effect once, in index order, at its initial value.
TEST_P(TableInsertFXDelivery, ConstructionAppliesEveryParameterOnce) {
    Probe probe(GetParam());
    ASSERT_EQ(probe.applied.size(), 2u);
    EXPECT_EQ(probe.applied[0].index, 0);
    EXPECT_FLOAT_EQ(probe.applied[0].value, 1.0f);
    EXPECT_EQ(probe.applied[1].index, 1);
    EXPECT_FLOAT_EQ(probe.applied[1].value, 0.5f);
}

// An edit reaches the effect on the thread of the edit with kAtOnce, only at the next block
// otherwise; either way once, with the exact edited value.
TEST_P(TableInsertFXDelivery, AnEditArrivesOnceWithItsExactValue) {
    Probe probe(GetParam());
    probe.applied.clear();
    constexpr float kEdited = 3.3f;
    probe.getParameter(0)->setValue(kEdited);
    probe.getParameter(0)->setValue(kEdited);
    const bool atOnce = GetParam() == Delivery::kAtOnce;
    EXPECT_EQ(probe.applied.empty(), !atOnce) << "before any block";

    probe.applyPendingChanges();
    ASSERT_FALSE(probe.applied.empty());
    EXPECT_EQ(probe.applied.back().index, 0);
    EXPECT_EQ(probe.applied.back().value, kEdited);
    EXPECT_EQ(probe.effectiveValue(0), kEdited);
    EXPECT_EQ(probe.controlValue(0), kEdited);
    const size_t count = probe.applied.size();
    probe.applyPendingChanges();
    EXPECT_EQ(probe.applied.size(), count) << "nothing is applied twice";
}

// A changed modulation pair is applied at once; the control value stays the edited one.
TEST_P(TableInsertFXDelivery, ModulationAppliesAtOnceAndLeavesTheControlValue) {
    Probe probe(GetParam());
    probe.getParameter(1)->setValue(0.25f);
    probe.applyPendingChanges();
    probe.applied.clear();
    float* pair = probe.getModulationPair(1);
    ASSERT_NE(pair, nullptr);
    pair[0] = 0.5f;
    probe.onModulationChanged(1, probe.getParameter(1));
    ASSERT_EQ(probe.applied.size(), 1u);
    EXPECT_NEAR(probe.applied[0].value, 0.625f, 1e-6f);
    EXPECT_EQ(probe.controlValue(1), 0.25f);
}

// Refreshing a parameter applies its property's current value again under its modulation.
TEST_P(TableInsertFXDelivery, RefreshAppliesTheCurrentValueAgain) {
    Probe probe(GetParam());
    probe.getParameter(1)->setValue(0.75f);
    probe.applyPendingChanges();
    probe.applied.clear();
    probe.refresh(1);
    probe.applyPendingChanges();
    ASSERT_EQ(probe.applied.size(), 1u);
    EXPECT_EQ(probe.applied[0].index, 1);
    EXPECT_EQ(probe.applied[0].value, 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, TableInsertFXDelivery, ::testing::Values(Delivery::kNextBlock, Delivery::kAtOnce),
                         [](const ::testing::TestParamInfo<Delivery>& info) {
                             return info.param == Delivery::kAtOnce ? "AtOnce" : "NextBlock";
                         });

} // namespace
