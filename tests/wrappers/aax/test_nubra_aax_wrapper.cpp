// SPDX-License-Identifier: GPL-3.0-or-later
// The AAX wrapper through the test host: its published parameters and master bypass, host
// automation and bypass, edit gestures, the change count and the 'tAUD' chunk.
#include "tests/wrappers/aax/aax_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using WrapperTest::ParameterRow;

// Checks the wrapper as the link between two copies of each value, the AAX parameter the host sees
// and the instance's own parameter. Host automation runs from the host into the instance, while
// edit gestures run from the instance's side to the host and come back as an update, so the tests
// read both copies and the change count. Saved data is split too: the instance's state travels in
// the wrapper's own chunk and the master bypass in the library's controls chunk. Setup changes and
// the creator have to be in place before make().
constexpr const char* kLongId = "kAVeryLongParameterIdentifierBeyondThirtyOne";

TEST_F(AAXWrapperTest, PublishesEveryParameterByItsIdentifierThenTheMasterBypass) {
    make();
    const AAX_CParameterManager& parameters = wrapper->parameterManager();
    // Four parameters come from the instance, and the wrapper adds its own master bypass at index
    // 4.
    ASSERT_EQ(parameters.NumParameters(), 5);
    struct Row {
        const char* identifier;
        const char* name;
        double normalizedDefault;
        std::string valueText;
    };
    // The fourth row shows that only the identifier is cut to 31 characters; the name keeps the
    // full text.
    const Row rows[] = {
        {"kGain", "kGain", 0.5, "0.50"},
        {"kTune", "kTune", 0.5, "0.50"},
        {"kPan", "kPan", 0.5, "0.50"},
        {"kAVeryLongParameterIdentifierBe", kLongId, 0.5, "0.50"},
        {"MasterBypassID", "Master Bypass", 0.0, "bypass"},
    };
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const AAX_IParameter* p = parameters.GetParameter(i);
        EXPECT_EQ(p->Identifier(), rows[i].identifier);
        EXPECT_EQ(p->Name(), rows[i].name);
        EXPECT_DOUBLE_EQ(p->GetNormalizedDefault(), rows[i].normalizedDefault);
        EXPECT_EQ(p->GetValueString(), rows[i].valueText);
        EXPECT_TRUE(p->Automatable());
        // The instance's parameters, indices 0 to 3, are kept out of the library's controls chunk
        // because the instance's state carries them. The master bypass is not part of that state
        // and has to stay in.
        EXPECT_EQ(wrapper->isFilteredOnSave(p->Identifier()), i < 4);
    }
    const AAX_IParameter* bypass = parameters.GetParameter(4);
    EXPECT_EQ(bypass->GetNumberOfSteps(), 2);
    EXPECT_EQ(bypass->GetType(), AAX_EParameterType::discrete);
    // The bypass value text is "bypass" at 0 and turns to "on" at 1.
    host.automate("MasterBypassID", 1.0);
    EXPECT_EQ(bypass->GetValueString(), "on");
    std::string id;
    EXPECT_EQ(wrapper->GetMasterBypassParameter(&id), kAAXSuccess);
    EXPECT_EQ(id, "MasterBypassID");
    // Only the bypass parameter is routed to the algorithm, into field 0 of its context.
    ASSERT_EQ(wrapper->packetDispatcher().routes().size(), 1u);
    EXPECT_EQ(wrapper->packetDispatcher().routes()[0].parameterId, "MasterBypassID");
    EXPECT_EQ(wrapper->packetDispatcher().routes()[0].field, 0);
}

TEST_F(AAXWrapperTest, InitialisesTheInstanceAtTheHostsRateWithBlocksOf1024) {
    host.sampleRate = 96000.0f;
    make();
    EXPECT_FLOAT_EQ(instance->getSampleRate(), 96000.0f);
    // Comparing the whole list also shows that the block size was set exactly once.
    EXPECT_EQ(instance->blockSizes, std::vector<int32_t>{1024});
    EXPECT_TRUE(wrapper->hasMidi());
    EXPECT_EQ(wrapper->getWrapperKind(), 5);
}

TEST_F(AAXWrapperTest, AnInstanceBypassParameterIsTheMasterBypass) {
    // A fifth instance parameter takes over the role of the master bypass, so the total is again 5
    // and no "MasterBypassID" is added.
    WrapperTest::setup().rows.push_back({"Bypass", 0.0f, 1.0f, 0.0f, 8});
    make();
    EXPECT_EQ(wrapper->parameterManager().NumParameters(), 5);
    EXPECT_EQ(wrapper->parameterManager().GetParameterByID("MasterBypassID"), nullptr);
    std::string id;
    wrapper->GetMasterBypassParameter(&id);
    EXPECT_EQ(id, "Bypass");
    EXPECT_EQ(wrapper->packetDispatcher().routes()[0].parameterId, "Bypass");
    host.automate("Bypass", 1.0);
    EXPECT_TRUE(instance->parameter(4)->getValueBool());
    // This bypass arrives as an ordinary parameter value at index 4; the instance's separate
    // bypass switch is not called as well.
    EXPECT_TRUE(instance->bypassCalls.empty());
}

TEST_F(AAXWrapperTest, TheOwnMasterBypassSwitchesTheInstance) {
    make();
    host.automate("MasterBypassID", 1.0);
    EXPECT_TRUE(instance->isBypassed());
    host.automate("MasterBypassID", 0.0);
    EXPECT_FALSE(instance->isBypassed());
    // The list holds one call for each switch, in order, so a repeated call would fail here.
    EXPECT_EQ(instance->bypassCalls, (std::vector<bool>{true, false}));
}

TEST_F(AAXWrapperTest, HostAutomationReachesTheParameterBehindEachIdentifier) {
    make();
    struct Case {
        const char* identifier;
        size_t index;
        double normalized;
        float plain;
    };
    // The plain values follow from each range: kGain runs from 0 to 2, so 0.25 is 0.5; kTune from
    // -24 to 24, so 1.0 is 24; the long one from 0 to 100, so 0.1 is 10.
    const Case cases[] = {
        {"kGain", 0, 0.25, 0.5f},
        {"kTune", 1, 1.0, 24.0f},
        // The identifier holds only the first 31 characters of the ID text.
        {"kAVeryLongParameterIdentifierBe", 3, 0.1, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(host.automate(c.identifier, c.normalized), kAAXSuccess);
        EXPECT_NEAR(instance->parameter(c.index)->getValue(), c.plain, 1e-4f);
        // Starts outside the range 0 to 1, so a call that writes nothing cannot pass.
        double aax = -1.0;
        wrapper->GetParameterNormalizedValue(c.identifier, &aax);
        EXPECT_DOUBLE_EQ(aax, c.normalized);
    }
}

TEST_F(AAXWrapperTest, UpdatesFromAChunkAreNotAppliedAgain) {
    make();
    host.automate("kGain", 0.25, kAAXUpdateSourceChunk);
    // An update marked as coming from a chunk changes neither side: the instance keeps its default
    // of 1.0, and the AAX parameter keeps 0.5.
    EXPECT_FLOAT_EQ(instance->parameter(0)->getValue(), 1.0f);
    double aax = -1.0;
    wrapper->GetParameterNormalizedValue("kGain", &aax);
    EXPECT_DOUBLE_EQ(aax, 0.5);
}

TEST_F(AAXWrapperTest, TheChangeCountCountsOnlyRealChanges) {
    make();
    const int32_t start = changes();
    EXPECT_EQ(changes(), start) << "asking is no change";
    host.automate("kGain", 0.5); // the value it has
    EXPECT_EQ(changes(), start);
    host.automate("kGain", 0.75);
    EXPECT_EQ(changes(), start + 1);
    host.automate("MasterBypassID", 1.0);
    EXPECT_EQ(changes(), start + 2);
    host.automate("MasterBypassID", 1.0);
    EXPECT_EQ(changes(), start + 2);
    // A restored chunk counts as one change even though it holds the state the instance already
    // has; saving it counts as none.
    host.restoreChunk(kNubraChunkID, host.saveChunk(kNubraChunkID));
    EXPECT_EQ(changes(), start + 3);
    // The edit goes to the host and comes back as an update, yet the two together count once.
    wrapper->performEdit(1, 0.75f);
    EXPECT_EQ(changes(), start + 4);
}

TEST_F(AAXWrapperTest, EditGesturesTouchSetAndReleaseTheHostParameter) {
    make();
    wrapper->beginEdit(3);
    // The edit moves only the AAX parameter, to 0.75. The instance's own value stays at its
    // default of 50, the middle of 0 to 100.
    wrapper->performEdit(3, 0.75f);
    wrapper->endEdit(3);
    EXPECT_EQ(host.touched, std::vector<std::string>{"kAVeryLongParameterIdentifierBe"});
    EXPECT_EQ(host.released, std::vector<std::string>{"kAVeryLongParameterIdentifierBe"});
    ASSERT_EQ(host.valueRequests.size(), 1u);
    EXPECT_DOUBLE_EQ(host.valueRequests[0].second, 0.75);
    // The host's echo of the wrapper's own edit does not reach the instance again.
    EXPECT_FLOAT_EQ(instance->parameter(3)->getValue(), 50.0f);
    double aax = -1.0;
    wrapper->GetParameterNormalizedValue("kAVeryLongParameterIdentifierBe", &aax);
    EXPECT_DOUBLE_EQ(aax, 0.75);
}

TEST_F(AAXWrapperTest, EditsOutsideTheParameterListDoNothing) {
    make();
    // Valid indices are 0 to 3. Index 4 is the wrapper's master bypass in the AAX list, but it is
    // not an instance parameter, so gestures cannot reach it.
    for (int32_t index : {-1, 4, 1000}) {
        EXPECT_EQ(wrapper->beginEdit(index), 0);
        wrapper->performEdit(index, 0.5f);
        EXPECT_EQ(wrapper->endEdit(index), 0);
    }
    EXPECT_TRUE(host.touched.empty());
    EXPECT_TRUE(host.valueRequests.empty());
    EXPECT_TRUE(host.released.empty());
}

TEST_F(AAXWrapperTest, AnswersTheInstanceWithTheHostsNameTempoAndLatency) {
    host.hostName = std::string(100, 'h');
    host.transport.tempo = 133.0;
    make();
    char text[128];
    // The fill makes an overrun visible: the 100-character host name is cut to
    // kHostProductTextSize - 1 characters and a terminator, and the byte after that must still be
    // 'x'.
    std::memset(text, 'x', sizeof text);
    EXPECT_TRUE(wrapper->getHostProductString(text));
    EXPECT_EQ(std::strlen(text), size_t(kHostProductTextSize - 1));
    EXPECT_EQ(text[kHostProductTextSize], 'x') << "nothing written past the product text";
    EXPECT_FLOAT_EQ(wrapper->getTempo(), 133.0f);
    // With the transport unknown, the tempo falls back to 10 BPM, the same value the slices get
    // while rendering.
    host.transport.known = false;
    EXPECT_FLOAT_EQ(wrapper->getTempo(), 10.0f);
    EXPECT_EQ(wrapper->setLatency(64), 1);
    EXPECT_EQ(host.latency, 64);
}

TEST_F(AAXWrapperTest, OffersTheLibrarysChunkThenTAUD) {
    make();
    int32_t count = 0;
    wrapper->GetNumberOfChunks(&count);
    EXPECT_EQ(count, 2);
    // The order counts: the library's chunk keeps index 0, and the wrapper's own chunk follows at
    // index 1.
    AAX_CTypeID ids[2] = {};
    wrapper->GetChunkIDFromIndex(0, &ids[0]);
    wrapper->GetChunkIDFromIndex(1, &ids[1]);
    EXPECT_EQ(ids[0], kAAXControlsChunkID);
    EXPECT_EQ(ids[1], makeAAXTypeID("tAUD"));
}

TEST_F(AAXWrapperTest, AChunkReadBeforeItsSizeIsRefused) {
    make();
    // The record has room for the header and 64 bytes of data. The call is refused because
    // GetChunkSize, which takes the state that GetChunk hands out, has not been called yet.
    std::vector<uint8_t> record(kAAXChunkHeaderSize + 64);
    EXPECT_EQ(wrapper->GetChunk(kNubraChunkID, reinterpret_cast<AAX_SPlugInChunk*>(record.data())),
              kAAXErrorChunkUnavailable);
}

TEST_F(AAXWrapperTest, TheStateChunkRoundTripsByteForByteIntoASecondInstance) {
    make();
    host.automate("kTune", 0.125);
    host.automate("kPan", 0.875);
    AAX_Result result = -1;
    const std::vector<uint8_t> saved = host.saveChunk(kNubraChunkID, &result);
    ASSERT_EQ(result, kAAXSuccess);
    const void* state = nullptr;
    const int32_t size = instance->getState(&state);
    // The chunk's data is the instance's state and nothing more: same size, same bytes, no extra
    // header from the wrapper.
    ASSERT_EQ(saved.size(), size_t(size));
    EXPECT_EQ(std::memcmp(saved.data(), state, saved.size()), 0);
    EXPECT_EQ(host.lastChunkName, "NubraOSChunk");
    EXPECT_EQ(host.lastChunkVersion, 1);

    CAAXTestHost second;
    ASSERT_TRUE(second.create());
    ASSERT_EQ(second.restoreChunk(kNubraChunkID, saved), kAAXSuccess);
    EXPECT_EQ(second.saveChunk(kNubraChunkID), saved);
    // last() is the instance made by second.create(). The saved 0.125 on a range of -24 to 24
    // gives -24 + 0.125 * 48 = -18.
    EXPECT_NEAR(WrapperTest::CTestInstance::last()->parameter(1)->getValue(), -18.0f, 1e-4f);
}

TEST_F(AAXWrapperTest, ASecondReadWithoutANewSizeGivesTheSameState) {
    make();
    uint32_t size = 0;
    ASSERT_EQ(wrapper->GetChunkSize(kNubraChunkID, &size), kAAXSuccess);
    // GetChunkSize counts the data only, so the record needs the header's size on top.
    std::vector<uint8_t> first(kAAXChunkHeaderSize + size), second(kAAXChunkHeaderSize + size);
    ASSERT_EQ(wrapper->GetChunk(kNubraChunkID, reinterpret_cast<AAX_SPlugInChunk*>(first.data())), kAAXSuccess);
    // A state call in between rewrites the instance's buffer; the cached chunk stays as it was taken.
    host.automate("kGain", 0.0);
    const void* fresh = nullptr;
    // This rewrites the buffer behind the state pointer after kGain has changed. If the wrapper
    // had kept that pointer instead of a copy of the bytes, the second read would differ from the
    // first.
    instance->getState(&fresh);
    ASSERT_EQ(wrapper->GetChunk(kNubraChunkID, reinterpret_cast<AAX_SPlugInChunk*>(second.data())), kAAXSuccess);
    EXPECT_EQ(first, second);
}

TEST_F(AAXWrapperTest, TheLibrarysControlsChunkKeepsOnlyTheMasterBypass) {
    make();
    host.automate("MasterBypassID", 1.0);
    // With one entry the chunk has 4 + 1 + 14 + 8 = 27 bytes; any instance parameter in it would
    // make it longer.
    const std::vector<uint8_t> controls = host.saveChunk(kAAXControlsChunkID);
    // One entry: its count, the identifier's length and text, and the value.
    ASSERT_EQ(controls.size(), 4u + 1u + std::strlen("MasterBypassID") + sizeof(double));
    // Switched off after the save, so only the restored chunk can turn the bypass on again.
    host.automate("MasterBypassID", 0.0);
    EXPECT_FALSE(instance->isBypassed());
    EXPECT_EQ(host.restoreChunk(kAAXControlsChunkID, controls), kAAXSuccess);
    EXPECT_TRUE(instance->isBypassed()) << "the host answers the restored value with an update";
    // One byte short, so the value of the single entry is incomplete and the chunk is refused.
    EXPECT_EQ(host.restoreChunk(kAAXControlsChunkID, std::vector<uint8_t>(controls.begin(), controls.end() - 1)),
              kAAXErrorInvalidArgument);
}

// Saving and restoring answer differently here: a save reports a null object and gives no data,
// while a restore returns success and drops the bytes, so the host sees no error on loading.
TEST_F(AAXWrapperTest, WithoutAnInstanceTheStateChunkFailsAndIsIgnored) {
    Nubra::registerInstanceCreator(&WrapperTest::createNoInstance);
    make();
    AAX_Result result = 0;
    EXPECT_TRUE(host.saveChunk(kNubraChunkID, &result).empty());
    EXPECT_EQ(result, kAAXErrorNullObject);
    EXPECT_EQ(host.restoreChunk(kNubraChunkID, {1, 2, 3}), kAAXSuccess);
    EXPECT_EQ(wrapper->parameterManager().NumParameters(), 1) << "only the master bypass";
    EXPECT_EQ(host.automate("MasterBypassID", 1.0), kAAXSuccess);
}

TEST(AAXWrapperCreation, AProcedureForAPositionWithoutDescriptorMakesNothing) {
    EXPECT_NE(nubraAAXWrapperCreator(0), nullptr);
    // The lookup returns a procedure for position 3 as well; it is the call of that procedure that
    // yields null, so a caller has to check the object made.
    std::unique_ptr<AAX_CEffectParameters> made(nubraAAXWrapperCreator(3)());
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(nubraAAXWrapperCreator(12), nubraAAXWrapperCreator(9));
}

} // namespace
