// SPDX-License-Identifier: GPL-3.0-or-later
// What the plug-in calls on its host while the host is inside one of its own calls into it, and
// when it tells the host instead: a host may call from inside its own bookkeeping with its locks
// held (choosing a preset sets the program-change parameter so), and a call back from there can
// hang it. The handler fails every call that comes while the host's call runs; what the plug-in
// had to say comes at the editor's next idle, once.
#include "tests/wrappers/editor_window_support.h"

#include "platform/vst3/vst3_plug_view.h"
#include "tests/wrappers/vst3/host_run_loop.h"
#include "tests/wrappers/vst3/wrapper_fixture.h"
#include "wrappers/vst3/nubra_vst3.h"

#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using EditorWindowTest::CFilledEditor;
using EditorWindowTest::CHostWindow;

namespace {

constexpr ParamID kProgramChange = Nubra_VST3::kProgramChangeId;
constexpr const char* kProgramName = "Dusty Breaks";

// A host's component handler, with the optional second interface and the unit handler, that
// knows when it is inside one of its own calls into the plug-in.
class CCheckingHandler : public IComponentHandler, public IComponentHandler2, public IUnitHandler {
public:
    tresult queryInterface(const TUID interfaceId, void** obj) override {
        if (FUnknown::iid.matches(interfaceId) || IComponentHandler::iid.matches(interfaceId))
            *obj = static_cast<IComponentHandler*>(this);
        else if (IComponentHandler2::iid.matches(interfaceId))
            *obj = static_cast<IComponentHandler2*>(this);
        else if (IUnitHandler::iid.matches(interfaceId))
            *obj = static_cast<IUnitHandler*>(this);
        else
            *obj = nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult beginEdit(ParamID id) override { return note("begin " + std::to_string(id)); }
    tresult performEdit(ParamID id, ParamValue) override { return note("perform " + std::to_string(id)); }
    tresult endEdit(ParamID id) override { return note("end " + std::to_string(id)); }
    tresult restartComponent(int32 flags) override { return note("restart " + std::to_string(flags)); }
    tresult setDirty(TBool state) override { return note(state ? "dirty" : "clean"); }
    tresult requestOpenEditor(FIDString) override { return note("open editor"); }
    tresult startGroupEdit() override { return note("start group"); }
    tresult finishGroupEdit() override { return note("finish group"); }
    tresult notifyUnitSelection(UnitID) override { return note("unit selection"); }
    tresult notifyProgramListChange(ProgramListID, int32) override { return note("program list"); }

    // Runs one of the host's calls into the plug-in.
    template <class Call> void hostCall(Call&& call) {
        ++m_inside;
        call();
        --m_inside;
    }

    std::vector<std::string> calls;
    std::vector<std::string> fromInside;

private:
    tresult note(const std::string& call) {
        calls.push_back(call);
        if (m_inside > 0)
            fromInside.push_back(call);
        return kResultOk;
    }
    int m_inside = 0;
};

struct Case {
    const char* name;
    // The host's calls, made one after the other before the next idle.
    std::vector<ParamValue> programValues;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Vst3HostCalls : public Vst3Test::WrapperTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        Vst3Test::TestInstrumentOptions options;
        options.programName = kProgramName;
        open(Nubra::Edition::multiOutput, options);
        editor = new CFilledEditor(instrument);
        instrument->installEditor(editor);
        ASSERT_EQ(plugin->controller->setComponentHandler(&handler), kResultOk);
    }
    // Opens the editor in a host window; false (the test skips) without an X server.
    bool openEditor() {
        if (!window.valid())
            return false;
        view = plugin->controller->createView("editor");
        EXPECT_NE(view, nullptr);
        EXPECT_EQ(view->setFrame(&runLoop), kResultOk);
        EXPECT_EQ(view->attached(window.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        return true;
    }
    void TearDown() override {
        if (view != nullptr) {
            view->removed();
            view->release();
        }
        plugin->controller->setComponentHandler(nullptr);
        Vst3Test::WrapperTest::TearDown();
    }

    CCheckingHandler handler;
    CFilledEditor* editor = nullptr;
    testing_support::CDisplayLock displayLock;
    CHostWindow window;
    Vst3Test::CHostRunLoop runLoop;
    IPlugView* view = nullptr;
};

class Vst3ProgramTexts : public Vst3Test::WrapperTest {};

const Case kCases[] = {
    {"OnePresetChosen", {1.0}},
    {"PresetsChosenInARow", {1.0, 0.0, 1.0}},
};

INSTANTIATE_TEST_SUITE_P(ProgramChanges, Vst3HostCalls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

TEST_P(Vst3HostCalls, ThePluginNeverCallsTheHostFromInsideItsCallAndTellsItOnceAtTheNextIdle) {
    if (!openEditor())
        GTEST_SKIP() << "no X server could be reached; the editor's idle is not tested";
    runLoop.run(3);
    handler.calls.clear();
    for (const ParamValue value : GetParam().programValues)
        handler.hostCall([&] { EXPECT_EQ(plugin->controller->setParamNormalized(kProgramChange, value), kResultOk); });
    EXPECT_EQ(instrument->getProgram(), int32_t(GetParam().programValues.back()));
    EXPECT_TRUE(handler.fromInside.empty()) << ::testing::PrintToString(handler.fromInside);

    runLoop.run(1);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"restart 4"})) << "the host re-reads the values, once";
    runLoop.run(3);
    EXPECT_EQ(handler.calls.size(), 1u) << "and hears nothing more";
}

// What a host lists as presets when the plug-in has no program list: the program-change
// parameter's value texts. They read as the program's name, and as nothing past the last program.
TEST_F(Vst3ProgramTexts, TheProgramChangeParametersTextsAreTheProgramsNames) {
    Vst3Test::TestInstrumentOptions options;
    options.programName = kProgramName;
    open(Nubra::Edition::multiOutput, options);
    ParameterInfo program{};
    for (int32 k = 0; k < plugin->controller->getParameterCount(); ++k) {
        ParameterInfo each{};
        if (plugin->controller->getParameterInfo(k, each) == kResultOk && each.id == kProgramChange)
            program = each;
    }
    ASSERT_EQ(program.id, kProgramChange);
    ASSERT_EQ(program.stepCount, 1);
    struct Text {
        ParamValue value;
        const char* text;
    };
    for (const Text& t : {Text{0.0, kProgramName}, Text{1.0, ""}}) {
        String128 text{};
        ASSERT_EQ(plugin->controller->getParamStringByValue(kProgramChange, t.value, text), kResultOk);
        EXPECT_EQ(Vst3Test::narrow(text), t.text) << t.value;
    }
    // Every other parameter keeps its own texts.
    String128 gain{};
    ASSERT_EQ(plugin->controller->getParamStringByValue(0, 1.0, gain), kResultOk);
    EXPECT_NE(Vst3Test::narrow(gain), "");
}
