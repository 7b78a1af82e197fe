// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/tambra_library_path.h"
#include "instrument/sibling/tambra_wrapper.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "tests/instrument/sibling/sibling_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using InstrumentTest::kStandInLibrary;
using InstrumentTest::StandInProbe;

// Keeps a running count of notifications and the property that sent the latest one, so a test can
// compare the count before and after a set. The pointer is only compared, and this class does not
// own it.
class CountingListener : public Nubra::ParameterChangeListener {
public:
    void parameterChanged(Nubra::ParameterProperty* property) override {
        ++calls;
        last = property;
    }
    int calls = 0;
    Nubra::ParameterProperty* last = nullptr;
};

// Builds the bridge while standard error is captured and drops the captured text, so anything
// printed during construction stays out of the test log. The capture ends before the bridge is
// returned, so later messages show as usual.
std::unique_ptr<CTambraWrapper> makeBridge(const char* path) {
    ::testing::internal::CaptureStderr();
    auto bridge = std::make_unique<CTambraWrapper>(path, nullptr);
    ::testing::internal::GetCapturedStderr();
    return bridge;
}

TEST(TambraWrapper, WithoutTheSiblingHoldsNothingAndAnswersNothing) {
    // An empty path stands for a machine on which the sibling was not found.
    auto bridge = makeBridge("");
    EXPECT_FALSE(bridge->hasSamplerInterface());
    EXPECT_EQ(bridge->getNumParameters(), 0);
    EXPECT_EQ(bridge->getFixedControl(0), nullptr);
    EXPECT_EQ(bridge->findParameter(kStandInFirstHostedCode), nullptr);
    bridge->refreshContentLists();
    // The list starts with one entry to show that it is left alone, neither cleared nor extended,
    // even after a refresh.
    std::vector<std::string> names{"kept"};
    bridge->getSampleNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    void* data = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(bridge->renderSample("x", &data, &size));
    EXPECT_EQ(bridge->freezeToSample(), nullptr);
    EXPECT_EQ(bridge->loadPreset("Kit A", true), 0);
}

TEST(TambraWrapper, WrapsTheFixedControlsTheHostedParametersAndTheExtraOne) {
    StandInProbe stand;
    auto bridge = makeBridge(kStandInLibrary.c_str());
    ASSERT_TRUE(bridge->hasSamplerInterface());
    ASSERT_EQ(bridge->getNumParameters(), kStandInHostedCount);
    // The loop leaves out the last index, kFixedControlCount - 1, and index 5 is examined on its
    // own below. Indexes 6 and -1 must give null instead of reading outside the controls.
    for (int32_t i = 0; i < CTambraWrapper::kFixedControlCount - 1; ++i) {
        ASSERT_NE(bridge->getFixedControl(i), nullptr);
        EXPECT_STREQ(bridge->getFixedControl(i)->getId(), CTambraWrapper::kFixedControlIds[i]);
    }
    // The sibling has no MAIN_TUNE: that control exists but holds no hosted parameter.
    WrappedTambraParameter* tune = bridge->getFixedControl(5);
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(tune->getHosted(), nullptr);
    // With no hosted parameter behind the control the 3.0 is dropped and reading gives 0.
    tune->setValue(3.0f);
    EXPECT_EQ(tune->getValue(), 0.0f);
    EXPECT_EQ(bridge->getFixedControl(6), nullptr);
    EXPECT_EQ(bridge->getFixedControl(-1), nullptr);

    EXPECT_EQ(bridge->findParameter(kStandInFirstHostedCode + 2), bridge->getParameter(2));
    EXPECT_EQ(bridge->findParameter(kStandInFixedCode), nullptr) << "fixed controls are not searched";
    ASSERT_NE(bridge->getExtraParameter(), nullptr);
    EXPECT_EQ(bridge->getExtraParameter()->fourCharCode, kStandInExtraCode);
}

TEST(TambraWrapper, ValuesPassToTheHostedParameterAndItsChangesReachTheWrappersListeners) {
    StandInProbe stand;
    auto bridge = makeBridge(kStandInLibrary.c_str());
    WrappedTambraParameter* wrapped = bridge->getParameter(0);
    ASSERT_NE(wrapped, nullptr);
    CountingListener first;
    CountingListener second;
    wrapped->addListener(&first, false);
    wrapped->addListener(&second, false);

    // The 4.0 goes to the hosted parameter, whose change comes back through the relay as one call
    // for the listener. The property passed on is the wrapper, not the hosted parameter.
    wrapped->setValue(4.0f);
    EXPECT_EQ(wrapped->getHosted()->getValue(), 4.0f);
    EXPECT_EQ(wrapped->getValue(), 4.0f);
    EXPECT_EQ(wrapped->getMax(), 10.0f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.last, wrapped);

    wrapped->setValueExcept(&first, 6.0f);
    EXPECT_EQ(wrapped->getValue(), 6.0f);
    EXPECT_EQ(first.calls, 1) << "a set excepting the relay tells no listener of the wrapper";

    // Half of a range that ends at 10 is 5, so the normalized value maps linearly from 0.
    wrapped->setNormalizedValueExcept(&first, 0.5f);
    EXPECT_FLOAT_EQ(wrapped->getValue(), 5.0f);
    EXPECT_EQ(first.calls, 2) << "the relay is not the excepted listener, so everybody hears it";

    // The hosted parameter is changed directly here. Its value becomes 1, but the wrapper does not
    // pass the change on, so the count stays at 2.
    wrapped->setNotificationsEnabled(false);
    wrapped->getHosted()->setValue(1.0f);
    EXPECT_EQ(first.calls, 2);
    wrapped->setNotificationsEnabled(true);

    char text[64] = {};
    // The text must contain the 1 set on the hosted parameter just above, although 0.0f is passed
    // in.
    wrapped->formatValue(0.0f, text, sizeof text, 0);
    EXPECT_NE(std::string(text).find('1'), std::string::npos) << text;

    // The listeners are declared after the bridge and so are destroyed before it. Removing them
    // first leaves the wrapper with no pointer to a dead listener.
    wrapped->removeListener(&first);
    wrapped->removeListener(&second);
}

TEST(TambraWrapper, DestroyingTheBridgeUnhooksEveryRelay) {
    StandInProbe stand;
    // Declared outside the inner block so that the hosted parameter can still be examined once the
    // bridge is gone.
    OLD_Nubra::ParameterProperty* hosted = nullptr;
    {
        auto bridge = makeBridge(kStandInLibrary.c_str());
        hosted = bridge->getParameter(1)->getHosted();
        // The single listener is the bridge's own relay.
        EXPECT_EQ(hosted->listeners.size(), 1u);
    }
    // The stand-in keeps its parameters while the probe holds it loaded.
    EXPECT_TRUE(hosted->listeners.empty());
    // A relay still registered at this point would be called after its destruction.
    hosted->setValue(2.0f);
}

TEST(TambraWrapper, ContentListsAreCopiedOnlyOnceFetched) {
    StandInProbe stand;
    auto bridge = makeBridge(kStandInLibrary.c_str());
    std::vector<std::string> samples{"untouched"};
    bridge->getSampleNames(samples);
    EXPECT_EQ(samples, std::vector<std::string>{"untouched"});
    // Refreshing twice must not double the names: each one is expected once, and the earlier
    // "untouched" entry is replaced.
    bridge->refreshContentLists();
    bridge->refreshContentLists();
    std::vector<std::string> presets;
    bridge->getSampleNames(samples);
    bridge->getPresetNames(presets);
    EXPECT_EQ(samples, (std::vector<std::string>{"Kick", "Snare"}));
    EXPECT_EQ(presets, std::vector<std::string>{"Kit A"});
}

TEST(TambraWrapper, FreezesTheCurrentSoundIntoAGuardedSample) {
    StandInProbe stand;
    auto bridge = makeBridge(kStandInLibrary.c_str());
    ISample* sample = bridge->freezeToSample();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->getFrameCount(), kStandInFrozenFrames);
    EXPECT_EQ(sample->getChannels(), 2);
    EXPECT_EQ(sample->getSampleRate(), 48000.0f);
    EXPECT_EQ(sample->getBits(), 24);
    EXPECT_EQ(sample->getPath(), "FROZEN TAMBRA");
    EXPECT_EQ(sample->getExpId(), kDefaultExpId);
    float** data = sample->getData();
    // The guard frames lie just outside the sound on both sides. With guard at 1 the reads are
    // frame -1 of the left channel and frame kStandInFrozenFrames of the right one, and both must
    // be zero.
    for (int32_t guard = 1; guard <= kChannelGuardFrames; ++guard) {
        ASSERT_EQ(data[0][-guard], 0.0f);
        ASSERT_EQ(data[1][kStandInFrozenFrames - 1 + guard], 0.0f);
    }
    EXPECT_EQ(data[0][0], 0.5f);
    EXPECT_EQ(data[1][kStandInFrozenFrames - 1], -0.5f);
    // The frozen sample comes with a reference that the caller has to give back.
    sample->release();
}

TEST(TambraWrapper, LoadsPresetsUnderTheSiblingsMarker) {
    StandInProbe stand;
    auto bridge = makeBridge(kStandInLibrary.c_str());
    // The name reaches the sibling with the marker in front of it. The second argument decides
    // about the frozen notice: false sends none, true sends one.
    EXPECT_EQ(bridge->loadPreset("Kit A", false), 7);
    EXPECT_STREQ(stand.probe.lastPreset, "#TAMBRA#Kit A");
    EXPECT_EQ(stand.probe.frozenNotices, 0);
    bridge->loadPreset("Kit B", true);
    EXPECT_EQ(stand.probe.frozenNotices, 1);
}

TEST(TambraLibraryPath, SearchesAgainUntilRegisteredThenKeepsThePath) {
    InstrumentTest::TemporaryMachine machine;
    // The first lookup must give an empty string, not null, and that answer must not be kept, or
    // the registration that follows would never be noticed.
    EXPECT_STREQ(getTambraLibraryPath(), "");
    ASSERT_TRUE(machine.registerStandIn("Tambra VST3 x64"));
    EXPECT_EQ(std::string(getTambraLibraryPath()), kStandInLibrary) << "found under its VST3 entry alone";
    ASSERT_TRUE(machine.registerStandIn("Tambra VST x64"));
    EXPECT_EQ(std::string(getTambraLibraryPath()), kStandInLibrary);
}

} // namespace
