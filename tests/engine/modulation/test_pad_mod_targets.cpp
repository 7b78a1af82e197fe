// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_mod_targets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Dispatch {
    int32_t index;
    int32_t mask;
};

// Keeps the order, index and mask of the calls and ignores the property, which is enough to tell
// which channels a target reported.
class RecordingDispatch final : public IPadParameterDispatch {
public:
    void applyParameter(int32_t index, Nubra::ParameterProperty*, int32_t mask) override {
        calls.push_back({index, mask});
    }
    std::vector<Dispatch> calls;
};

class CountingListener final : public Nubra::ParameterChangeListener {
public:
    void parameterChanged(Nubra::ParameterProperty*) override { ++calls; }
    int calls = 0;
};

// The range is set before the value, so the value is judged against 0 to 1. The name doubles as
// the id until a test sets another.
void makeUnitParameter(Nubra::ParameterProperty& p, const char* name, float value, float skew = 0.0f) {
    p.setName(name);
    p.setId(name);
    p.setMin(0.0f);
    p.setMax(1.0f);
    p.setSkew(skew);
    p.setValue(value);
}

TEST(PadModTargets, ChannelsScaleAndShiftTheParameter) {
    Nubra::ParameterProperty p;
    makeUnitParameter(p, "Filter Cutoff", 0.5f);
    struct Case {
        int32_t index;
        float c0, c1, expected;
    };
    // For row 51 a channel value of 0.5 moves a parameter at 0.5 by 0.25, through either channel.
    // The retrigger row reacts twice as strongly to channel 0: there 0.25 already gives 0.75.
    // Results end at 0 and 1.
    const Case cases[] = {
        {51, 0.5f, 0.0f, 0.75f},
        {51, -0.5f, 0.0f, 0.25f},
        {51, 0.0f, 0.5f, 0.75f},
        {51, 0.0f, 1.0f, 1.0f},
        {51, 1.0f, 0.0f, 1.0f},
        {51, -1.0f, 0.0f, 0.0f},
        {51, 0.0f, -1.0f, 0.0f},
        {kRetriggerParameterIndex, 0.25f, 0.0f, 0.75f},
        {kRetriggerParameterIndex, 0.25f, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(modulatedPadParameterValue(c.index, p, c.c0, c.c1), c.expected)
            << c.index << " " << c.c0 << " " << c.c1;

    // The modulation works on the normalized value: 120 is the middle of 20 to 220, 0.5 becomes
    // 0.75, and 20 + 0.75 * 200 is 170. Scaling the plain value would give 180.
    Nubra::ParameterProperty wide;
    wide.setMin(20.0f);
    wide.setMax(220.0f);
    wide.setValue(120.0f);
    EXPECT_FLOAT_EQ(modulatedPadParameterValue(51, wide, 0.5f, 0.0f), 170.0f);
}

TEST(PadModTargets, VoiceHandlerTargetAppliesOnlyChanges) {
    Nubra::ParameterProperty p;
    makeUnitParameter(p, "Retrigger", 0.0f);
    // The pair belongs to the caller and the target writes through to it, so it must outlive the
    // target.
    float pair[2] = {0.0f, 0.0f};
    RecordingDispatch dispatch;
    CVoiceHandlerModTarget target(&dispatch, kRetriggerParameterIndex, &p, pair, "Retrigger Speed");
    EXPECT_STREQ(target.getId(), "Retrigger");
    EXPECT_STREQ(target.getName(), "Retrigger Speed");
    EXPECT_EQ(target.getRefCount(), 1);

    target.apply(); // first apply always passes
    target.apply(); // nothing changed
    // Writing the value a channel already has must not count as a change. The two additions then
    // reach 1.4 and are held at 1.
    target.set(0.0f, 0);
    target.set(0.0f, 1);
    target.add(0.7f, 0);
    target.add(0.7f, 0);
    EXPECT_EQ(target.get(0), 1.0f);
    EXPECT_EQ(pair[0], 1.0f);
    target.apply();
    target.add(-0.25f, 1);
    target.apply();
    target.apply();
    ASSERT_EQ(dispatch.calls.size(), 3u);
    // The mask has bit 0 for channel 0 and bit 1 for channel 1. The first apply reports both,
    // later ones just the channel that changed.
    EXPECT_EQ(dispatch.calls[0].mask, 3);
    EXPECT_EQ(dispatch.calls[1].mask, 1);
    EXPECT_EQ(dispatch.calls[2].mask, 2);
    EXPECT_EQ(dispatch.calls[2].index, kRetriggerParameterIndex);

    CVoiceHandlerModTarget plain(&dispatch, 51, &p, pair);
    EXPECT_STREQ(plain.getName(), "Retrigger");
}

TEST(PadModTargets, HostedParameterTargetTakesTheSumOfItsSlots) {
    Nubra::ParameterProperty hosted;
    makeUnitParameter(hosted, "Decay", 0.9f);
    hosted.setId("T_DECAY");
    CountingListener listener;
    hosted.addListener(&listener, false);
    CModTargetPP target(&hosted);
    EXPECT_STREQ(target.getId(), "PPTARGET:T_DECAY");
    EXPECT_STREQ(target.getName(), "Decay");

    const int before = listener.calls;
    // set begins a new sum and add extends it. The channel number makes no difference here: 0.3 on
    // channel 0 and 0.4 on channel 1 give 0.7, and the earlier value of 0.9 plays no part.
    target.set(0.0f, 0);
    target.add(0.3f, 0);
    target.add(0.4f, 1);
    EXPECT_NEAR(hosted.getValueNormalized(), 0.7f, 1e-6f);
    target.set(0.0f, 0);
    target.add(-0.5f, 0);
    EXPECT_EQ(target.get(1), 0.0f);
    target.set(3.0f, 0);
    EXPECT_EQ(target.get(0), 1.0f);
    const int afterWrites = listener.calls;
    EXPECT_GT(afterWrites, before);
    // Writing already notified the listener. apply sends exactly one more notification, and none
    // while notifications are off.
    target.apply();
    EXPECT_EQ(listener.calls, afterWrites + 1);
    hosted.setNotificationsEnabled(false);
    target.apply();
    EXPECT_EQ(listener.calls, afterWrites + 1);
    // The listener is declared after the parameter and so destroyed before it. It has to be
    // removed first, or the parameter would keep a dangling pointer.
    hosted.removeListener(&listener);
}

} // namespace
