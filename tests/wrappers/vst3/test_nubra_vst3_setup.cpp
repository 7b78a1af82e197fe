// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst3/wrapper_fixture.h"

#include "tests/instrument/sampler/host_parameter_count.h"
#include "tests/support/locale_scope.h"
#include "wrappers/vst3/nubra_vst3.h"

#include <cmath>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Vst3Test::narrow;

namespace {

// Checks what a host learns from a Nubra_VST3 object, and may ask of it, before any audio runs:
// parameters and their texts, buses, units, MIDI mapping, interface queries and the start and end
// of its life. The fixture tests call open() first, with an edition and sometimes options, because
// plugin and instrument are used straight after it. Tests that go through both editions close one
// with TearDown() before opening the next. The last test works without the fixture: it swaps the
// module's instance creator, a setting shared with the other tests, and puts it back at the end.
constexpr ParamID kProgramChange = Nubra_VST3::kProgramChangeId;
constexpr ParamID kFallbackBypass = Nubra_VST3::kFallbackBypassId;
constexpr ParamID kFirstController = Nubra_VST3::kFirstControllerId;
// Bypass, program change and the 16 x 130 controller parameters.
constexpr int32 kWrapperParameters = 2 + Nubra_VST3::kControllerParameterCount;

class NubraVST3Setup : public Vst3Test::WrapperTest {
protected:
    // A failed lookup reports its index and hands back the zeroed struct. ASSERT_* cannot be used
    // here, since it returns without a value, so the caller's own checks go on with zeros.
    ParameterInfo info(int32 index) {
        ParameterInfo result{};
        EXPECT_EQ(plugin->controller->getParameterInfo(index, result), kResultOk) << index;
        return result;
    }
};

} // namespace

TEST_F(NubraVST3Setup, PublishesInstanceBypassProgramAndControllerParametersInOrder) {
    open(Nubra::Edition::multiOutput);
    IEditController& c = *plugin->controller;
    // Asserted because the last index below comes from this count: 3 + 2 + 2080 parameters make
    // 2085, so the last index is 2084.
    ASSERT_EQ(c.getParameterCount(), Vst3Test::CTestInstrument::kNamedParameters + kWrapperParameters);

    struct Expected {
        int32 index;
        ParamID id;
        const char* title;
        int32 flags;
        int32 stepCount;
    };
    const int32 last = c.getParameterCount() - 1;
    // Indices are positions and IDs are not. Controller 7 of channel 0 sits at index 5 + 7 = 12,
    // and the last controller has the ID offset 15 * 130 + 129 = 2079. A step count of 1 marks a
    // two-state parameter, 0 a continuous one.
    const Expected expected[] = {
        {0, 0, "Gain", ParameterInfo::kCanAutomate, 0},
        {1, 1, "Cutoff", ParameterInfo::kCanAutomate, 0},
        {2, 2, "Tune", 0, 0},
        {3, kFallbackBypass, "Bypass", ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 1},
        {4, kProgramChange, "VST3PrgChange", ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, 1},
        {5, kFirstController, "kMidiCC0-Channel 0", 0, 0},
        {12, kFirstController + 7, "kMidiCC7-Channel 0", 0, 0},
        {5 + 130, kFirstController + 130, "kMidiCC0-Channel 1", 0, 0},
        {last, kFirstController + 2079, "kMidiCC129-Channel 15", 0, 0},
    };
    for (const Expected& e : expected) {
        const ParameterInfo p = info(e.index);
        EXPECT_EQ(p.id, e.id) << e.title;
        EXPECT_EQ(narrow(p.title), e.title);
        EXPECT_EQ(p.flags, e.flags) << e.title;
        EXPECT_EQ(p.stepCount, e.stepCount) << e.title;
        EXPECT_EQ(p.unitId, kRootUnitId) << e.title;
    }
    String128 text{};
    ASSERT_EQ(c.getParamStringByValue(kFallbackBypass, 1.0, text), kResultOk);
    EXPECT_EQ(narrow(text), "On");
    ASSERT_EQ(c.getParamStringByValue(kFallbackBypass, 0.0, text), kResultOk);
    EXPECT_EQ(narrow(text), "Off");
    // An ID that belongs to no parameter is refused instead of being given some text.
    EXPECT_EQ(c.getParamStringByValue(0x7FFFFFFF, 0.0, text), kResultFalse);
}

// A host may ask for the text of any number: one that is not a number shows as 0, the rest as
// the nearest end of 0..1.
TEST_F(NubraVST3Setup, ShowsTheBypassOfAnyNormalisedValueTheHostAsksFor) {
    open(Nubra::Edition::multiOutput);
    struct Case {
        double normalized;
        const char* shown;
    };
    // NaN needs a case of its own: each ordered comparison with it is false, so a plain clamp can
    // let it through.
    const Case cases[] = {{std::nan(""), "Off"}, {-INFINITY, "Off"}, {-1.0, "Off"},
                          {INFINITY, "On"},      {2.0, "On"},        {1e300, "On"}};
    for (const Case& c : cases) {
        String128 text{};
        ASSERT_EQ(plugin->controller->getParamStringByValue(kFallbackBypass, c.normalized, text), kResultOk);
        EXPECT_EQ(narrow(text), c.shown) << c.normalized;
    }
}

// A controller's typed value reads '.' and ',' alike whatever the process's locale, and a text
// whose characters only look like digits holds no number.
TEST_F(NubraVST3Setup, ReadsAControllersTypedValueInOneFormAndRefusesLookAlikes) {
    open(Nubra::Edition::multiOutput);
    // Held to the end of the test, so that each conversion below runs inside the scope. German
    // writes the decimal separator as ',', and a parser that follows the locale would stop at the
    // '.' of "0.5".
    const testing_support::CGermanLocaleScope german;
    struct Case {
        std::u16string text;
        bool taken;
        double normalized;
    };
    // U+0131 and U+0130 have the low bytes 0x31 and 0x30, the codes of '1' and '0', so cutting a
    // character down to eight bits would turn them into digits. The other refused texts are digits
    // of another script or style, a lone high surrogate before a real '1', and an empty text.
    const Case cases[] = {
        {u"0.5", true, 0.5},         {u"0,25", true, 0.25},
        {u" 1", true, 1.0},          {u"\u0131", false, 0.0},
        {u"\u0660.5", false, 0.0},   {u"\uFF10.5", false, 0.0},
        {u"\U0001D7D9", false, 0.0}, {std::u16string(1, char16_t(0xD835)) + u"1", false, 0.0},
        {u"\u0130", false, 0.0},     {u"", false, 0.0},
    };
    for (const Case& c : cases) {
        // -1 lies outside 0..1, so finding it again after a refusal shows that the output was left
        // alone.
        ParamValue normalized = -1.0;
        const tresult result = plugin->controller->getParamValueByString(
            kFirstController + 7, const_cast<TChar*>(c.text.c_str()), normalized);
        EXPECT_EQ(result, c.taken ? kResultOk : kResultFalse) << narrow(c.text.c_str());
        EXPECT_EQ(normalized, c.taken ? c.normalized : -1.0) << narrow(c.text.c_str());
    }
}

TEST_F(NubraVST3Setup, UsesTheInstancesOwnBypassParameter) {
    Vst3Test::TestInstrumentOptions options;
    options.bypassParameter = true;
    open(Nubra::Edition::multiOutput, options);
    IEditController& c = *plugin->controller;
    // kWrapperParameters includes the fallback bypass, which is not published when the instance
    // has a bypass of its own, hence one less.
    ASSERT_EQ(c.getParameterCount(), instrument->getNumParameters() + kWrapperParameters - 1);
    const ParameterInfo own = info(3);
    EXPECT_EQ(own.id, 3u);
    EXPECT_EQ(own.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    EXPECT_EQ(own.stepCount, 1);
    const ParameterInfo second = info(4);
    EXPECT_EQ(narrow(second.title), "Bypass 2");
    EXPECT_EQ(second.flags, ParameterInfo::kCanAutomate) << "only the first match is the bypass";
    // Walks the whole list, since the fallback ID must be absent everywhere and not just from its
    // usual index.
    for (int32 i = 0; i < c.getParameterCount(); ++i) {
        EXPECT_NE(info(i).id, kFallbackBypass);
    }
}

TEST_F(NubraVST3Setup, SkipsANullInstanceParameterAndKeepsTheOtherIds) {
    Vst3Test::TestInstrumentOptions options;
    // With slot 1 null the list closes up, so index 1 now holds Tune, yet its ID stays 2, its
    // number in the instance. Code that took the ID from the list index would make a host address
    // the wrong parameter.
    options.nullParameterAt = 1;
    open(Nubra::Edition::multiOutput, options);
    EXPECT_EQ(plugin->controller->getParameterCount(), 2 + kWrapperParameters);
    EXPECT_EQ(info(0).id, 0u);
    EXPECT_EQ(info(1).id, 2u);
    EXPECT_EQ(narrow(info(1).title), "Tune");
}

// As many host parameters as the real instrument publishes: its automation slots and every
// automatable pad row once per pad.
TEST_F(NubraVST3Setup, CountsTheRealInstrumentsHostParameters) {
    struct Case {
        Nubra::Edition edition;
        int32_t pads;
    };
    const Case cases[] = {
        {Nubra::Edition::multiOutput, kMaxPadCount},
        {Nubra::Edition::singleOutput, 1},
    };
    for (const Case& c : cases) {
        const int32_t instanceParameters = InstrumentTest::hostParameterCount(c.pads);
        Vst3Test::TestInstrumentOptions options;
        // The named parameters count towards the total, so the fillers make up the rest.
        options.fillerParameters = instanceParameters - Vst3Test::CTestInstrument::kNamedParameters;
        open(c.edition, options);
        EXPECT_EQ(instrument->getNumParameters(), instanceParameters);
        EXPECT_EQ(plugin->controller->getParameterCount(), instanceParameters + kWrapperParameters);
        // Closes this edition before open() runs again. GoogleTest calls TearDown() once more
        // after the test body, so it has to cope with two calls in a row.
        TearDown();
    }
    EXPECT_EQ(kWrapperParameters, 2 + 16 * 130) << "bypass, program change and 16 channels of 130 controllers";
}

TEST_F(NubraVST3Setup, PublishesTheBusesOfEachEdition) {
    struct Case {
        Nubra::Edition edition;
        int32 outputs;
        const char* prefix;
    };
    // Bus names are the prefix plus a number counted from 1, so output index 0 ends in "1".
    const Case cases[] = {{Nubra::Edition::multiOutput, 16, "JTV Corvane Stereo Out "},
                          {Nubra::Edition::singleOutput, 1, "JTV Corvane Single Stereo Out "}};
    for (const Case& c : cases) {
        open(c.edition);
        IComponent& component = *plugin->component;
        ASSERT_EQ(component.getBusCount(kAudio, kInput), 1);
        ASSERT_EQ(component.getBusCount(kAudio, kOutput), c.outputs);
        ASSERT_EQ(component.getBusCount(kEvent, kInput), 1);
        EXPECT_EQ(component.getBusCount(kEvent, kOutput), 0);
        BusInfo bus{};
        ASSERT_EQ(component.getBusInfo(kAudio, kInput, 0, bus), kResultOk);
        EXPECT_EQ(narrow(bus.name), "Stereo In");
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        for (int32 i = 0; i < c.outputs; ++i) {
            ASSERT_EQ(component.getBusInfo(kAudio, kOutput, i, bus), kResultOk);
            EXPECT_EQ(narrow(bus.name), c.prefix + std::to_string(i + 1));
            EXPECT_EQ(bus.channelCount, 2);
            EXPECT_EQ(bus.busType, kMain);
            EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
        }
        // c.outputs is the first index past the end: 16 for the multi-output edition, 1 for the
        // single one.
        EXPECT_EQ(component.getBusInfo(kAudio, kOutput, c.outputs, bus), kInvalidArgument);
        ASSERT_EQ(component.getBusInfo(kEvent, kInput, 0, bus), kResultOk);
        EXPECT_EQ(narrow(bus.name), "Midi In");
        // On an event bus the channel count means MIDI channels, the same 16 that the controller
        // parameters cover.
        EXPECT_EQ(bus.channelCount, 16);
        EXPECT_EQ(bus.mediaType, kEvent);
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(plugin->processor->getBusArrangement(kOutput, 0, arrangement), kResultOk);
        EXPECT_EQ(arrangement, SpeakerArr::kStereo);
        EXPECT_EQ(plugin->processor->canProcessSampleSize(kSample32), kResultTrue);
        EXPECT_EQ(plugin->processor->canProcessSampleSize(kSample64), kResultFalse);
        TearDown();
    }
}

TEST_F(NubraVST3Setup, AnswersUnitsProgramListAndMidiMapping) {
    open(Nubra::Edition::multiOutput);
    IUnitInfo& units = *plugin->unitInfo;
    ASSERT_EQ(units.getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units.getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(narrow(unit.name), "Root");
    // The root unit names the program-change parameter's ID as its program list even though the
    // list count below is 0. getProgramName answers for that ID and refuses list 1.
    EXPECT_EQ(unit.programListId, static_cast<ProgramListID>(kProgramChange));
    EXPECT_EQ(units.getUnitInfo(1, unit), kResultFalse);

    // One program: no program list, but the program-change parameter is there.
    EXPECT_EQ(units.getProgramListCount(), 0);
    ProgramListInfo list{};
    EXPECT_EQ(units.getProgramListInfo(0, list), kResultFalse);
    String128 text{};
    EXPECT_EQ(units.getProgramName(static_cast<ProgramListID>(kProgramChange), 0, text), kResultOk);
    EXPECT_EQ(units.getProgramName(1, 0, text), kResultFalse);
    // List 7 and program 3 are not published anywhere, yet the query succeeds: the attribute name
    // decides the answer here.
    EXPECT_EQ(units.getProgramInfo(7, 3, "MusicalInstrument", text), kResultOk);
    EXPECT_EQ(narrow(text), "Musical FX|Other");
    EXPECT_EQ(units.getProgramInfo(7, 3, "Other", text), kResultFalse);
    // The selection is kept as given, without a check against the single unit that exists.
    EXPECT_EQ(units.selectUnit(5), 5);
    EXPECT_EQ(units.getSelectedUnit(), 5);
    EXPECT_EQ(plugin->programListData->programDataSupported(0), kResultOk);

    IMidiMapping& mapping = *plugin->midiMapping;
    struct Case {
        int32 bus;
        int16 channel;
        int16 controller;
        tresult result;
        ParamID id;
    };
    // The offset is channel * 130 + controller, so channel 2 with controller 128 gives 388. The
    // range checks matter: channel 0 with controller 130 would otherwise land on offset 130, which
    // is controller 0 of channel 1, and channel 16 or -1 would fall outside the block of IDs.
    const Case cases[] = {
        {0, 0, 7, kResultOk, kFirstController + 7},
        {0, 15, 129, kResultOk, kFirstController + 2079},
        {0, 2, 128, kResultOk, kFirstController + 2 * 130 + 128},
        {0, 0, 130, kResultFalse, 0},
        {1, 0, 7, kResultFalse, 0},
        {0, 16, 7, kResultFalse, 0},
        {0, -1, 7, kResultFalse, 0},
        {0, 0, -1, kResultFalse, 0},
    };
    for (const Case& c : cases) {
        ParamID id = 0;
        EXPECT_EQ(mapping.getMidiControllerAssignment(c.bus, c.channel, c.controller, id), c.result)
            << c.bus << "/" << c.channel << "/" << c.controller;
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(NubraVST3Setup, AnswersEveryInterfaceWithItsOwnPart) {
    open(Nubra::Edition::multiOutput);
    FUnknown* component = plugin->component;
    struct Case {
        const InterfaceId& iid;
        void* expected;
    };
    // Each pointer becomes void* from its own interface type. Interface bases of one object can
    // have different addresses, so the comparison below also catches an answer that points to the
    // right object but the wrong base, whose methods a caller would then mix up.
    const Case cases[] = {
        {FUnknown::iid, plugin->component},         {IPluginBase::iid, plugin->component},
        {IComponent::iid, plugin->component},       {IAudioProcessor::iid, plugin->processor},
        {IEditController::iid, plugin->controller}, {IEditController2::iid, plugin->controller2},
        {IUnitInfo::iid, plugin->unitInfo},         {IProgramListData::iid, plugin->programListData},
        {IMidiMapping::iid, plugin->midiMapping},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.expected, nullptr);
        void* answer = nullptr;
        ASSERT_EQ(component->queryInterface(c.iid.data(), &answer), kResultOk);
        EXPECT_EQ(answer, c.expected);
        // A successful query adds a reference that the caller has to give back, or the object
        // would outlive the fixture.
        static_cast<FUnknown*>(answer)->release();
    }
    // The processor and controller sub-objects answer for the whole object.
    void* answer = nullptr;
    ASSERT_EQ(plugin->processor->queryInterface(IUnitInfo::iid.data(), &answer), kResultOk);
    EXPECT_EQ(answer, plugin->unitInfo);
    static_cast<FUnknown*>(answer)->release();

    // Starts from a non-null value, so that the null check proves the refused query cleared it.
    answer = &answer;
    EXPECT_EQ(component->queryInterface(IPlugView::iid.data(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(plugin->controller->createView("editor"), nullptr);
    EXPECT_EQ(plugin->controller2->setKnobMode(kLinearMode), kResultFalse);
    TUID cid{};
    EXPECT_EQ(plugin->component->getControllerClassId(cid), kNotImplemented);
    EXPECT_EQ(plugin->processor->getTailSamples(), 44100u);
}

TEST_F(NubraVST3Setup, ToleratesSecondInitializeAndTerminate) {
    open(Nubra::Edition::multiOutput);
    const int32 count = plugin->controller->getParameterCount();
    // A repeated initialize has to succeed without adding the parameters or buses a second time.
    EXPECT_EQ(plugin->controller->initialize(nullptr), kResultOk);
    EXPECT_EQ(plugin->controller->getParameterCount(), count);
    EXPECT_EQ(plugin->component->getBusCount(kAudio, kOutput), 16);
    EXPECT_EQ(plugin->controller->terminate(), kResultOk);
    EXPECT_EQ(plugin->controller->getParameterCount(), 0);
    // Component and controller belong to one object, so this second terminate meets an object that
    // is already emptied and still has to succeed.
    EXPECT_EQ(plugin->component->terminate(), kResultOk);
}

TEST_F(NubraVST3Setup, ProgramChangeReachesTheInstance) {
    open(Nubra::Edition::multiOutput);
    // Drops whatever open() made the handler record, so the check below sees this call alone.
    plugin->handler.calls.clear();
    // The parameter has one step, so the normalized value 1.0 is program 1.
    ASSERT_EQ(plugin->controller->setParamNormalized(kProgramChange, 1.0), kResultOk);
    EXPECT_EQ(instrument->getProgram(), 1);
    // The host hears of it at the editor's next idle, never from inside its own call.
    EXPECT_TRUE(plugin->handler.calls.empty());
    // Other IDs are the host's business only.
    const float gain = instrument->gain().getValue();
    // The call is accepted, but the instance's gain must stay as it was: in VST3, changes meant
    // for the sound arrive with the process call.
    EXPECT_EQ(plugin->controller->setParamNormalized(0, 0.1), kResultOk);
    EXPECT_EQ(instrument->gain().getValue(), gain);
}

TEST(NubraVST3Creation, InitializeFailsWhenNoInstanceCanBeMade) {
    Nubra::VST3::selectModuleEdition(Nubra::Edition::multiOutput,
                                     [](Nubra::NubraCallback*) -> Nubra::NubraOS* { return nullptr; });
    // The test owns the reference that comes with new. The release() at the end has to return 0,
    // and the object must not be used after it.
    auto* object = new Nubra_VST3(0);
    EXPECT_EQ(object->getInstance(), nullptr);
    EXPECT_EQ(object->initialize(nullptr), kInternalError);
    EXPECT_EQ(object->getParameterCount(), 0) << "nothing else is built";
    EXPECT_EQ(object->getBusCount(kAudio, kOutput), 0);
    Vst3Test::CMemoryStream stream;
    // With no instance there is no state to write, so the save must be refused rather than reach
    // through a null pointer.
    EXPECT_EQ(object->getState(&stream), kResultFalse);
    EXPECT_EQ(object->terminate(), kResultOk);
    EXPECT_EQ(object->release(), 0u);
    // Later tests in the same process would otherwise get the creator that returns null.
    Nubra::VST3::selectModuleEdition(Nubra::Edition::multiOutput, &createVst3TestInstrument);
}
