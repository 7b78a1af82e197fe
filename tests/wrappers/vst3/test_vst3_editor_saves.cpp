// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped instrument and its editor behind the VST3 wrapper, saved by a host on several
// threads while the interface thread makes the editor's own saves: one host thread sets the
// program through its parameter, two save through the component and the controller, one loads,
// and one takes the instance's kept chunk as a VST2 host does; meanwhile the editor saves a bank
// from its menu or records an undo snapshot. Every host save must be the instance's state whole,
// in its own form (never the bank's), and every bank file the bank's. Run under ThreadSanitizer
// (the tsan preset), a save that reads what another thread writes is reported and fails the suite.
#include "editor/main/corvane_instance.h"
#include "editor/main/global_memory_button.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/undo/editor_undo_session.h"
#include "framework/nubra/interface_gate.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/state_keys.h"
#include "tests/support/temp_folder.h"
#include "tests/wrappers/vst3/test_instrument.h"
#include "tests/wrappers/vst3/vst3_test_host.h"
#include "wrappers/vst3/nubra_vst3.h"
#include "wrappers/vst3/nubra_vst3_factory.h"
#include "wrappers/vst3/vst3_module.h"
#include "wrappers/vst3/vst3_state_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kHostCalls = 16;
// Loads keep the state lock held a while, so the editor's saves meet it taken.
constexpr int kLoads = 6;
constexpr int kEditorSaves = 12;
// Within the program-change parameter's range, so the host's view of it can follow a load.
constexpr int32_t kLoadedProgram = 1;

Nubra::NubraOS* g_lastInstance = nullptr;

Nubra::NubraOS* createRecordedCorvane(Nubra::NubraCallback* callback) {
    g_lastInstance = createCorvaneInstanceWithEditor(callback);
    return g_lastInstance;
}

// What a chunk's settings hold of the per-instance keys: the automation slots are written for a
// host and left out of a bank.
bool inInstanceForm(const std::vector<uint8_t>& chunk) {
    CSettingsGroupStore store;
    store.deserialize(chunk.data(), static_cast<int32_t>(chunk.size()));
    return store.getString(kStateVersionKey) != nullptr && store.hasValue(kStateAutomationKey);
}

struct Release {
    void operator()(Tovik::CBaseObject* object) const { object->release(); }
};

struct EditorSide {
    Tovik::CGlobalMemoryButton& button;
    Tovik::CEditorUndo& undo;
    std::string bankPath;
    std::vector<std::vector<uint8_t>> bankFiles;
};

struct Case {
    const char* name;
    const char* what;
    void (*save)(EditorSide& editor);
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

const Case kCases[] = {
    {"BankFile", "a bank saved from the menu",
     [](EditorSide& editor) {
         std::filesystem::remove(editor.bankPath);
         editor.button.runMenuEntry(Tovik::CGlobalMemoryButton::kSaveBank);
         editor.bankFiles.push_back(testing_support::readBytes(editor.bankPath));
     }},
    {"UndoSnapshot", "an undo snapshot",
     [](EditorSide& editor) { editor.undo.recordLoadBankUndo(editor.bankPath.c_str()); }},
};

class Vst3EditorSaves : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Nubra::VST3::selectModuleEdition(Nubra::Edition::multiOutput, &createRecordedCorvane);
        factory = Nubra::VST3::getPluginFactory();
        ASSERT_NE(factory, nullptr);
        PClassInfo info{};
        ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
        plugin = std::make_unique<Vst3Test::CHostedPlugin>(factory, info.cid);
        ASSERT_TRUE(plugin->valid());
        ASSERT_EQ(plugin->start(), kResultOk);
        instance = g_lastInstance;
        ASSERT_NE(instance, nullptr);
    }

    void TearDown() override {
        plugin.reset();
        if (factory != nullptr)
            factory->release();
        setInstrumentEditorCreator(nullptr);
        Nubra::VST3::selectModuleEdition(Nubra::Edition::multiOutput, &createVst3TestInstrument);
    }

    IPluginFactory* factory = nullptr;
    std::unique_ptr<Vst3Test::CHostedPlugin> plugin;
    Nubra::NubraOS* instance = nullptr;
};

} // namespace

TEST_P(Vst3EditorSaves, HostSavesBesideTheEditorsOwnAreTheInstanceWholeInItsForm) {
    const Case& c = GetParam();
    auto* instrument = dynamic_cast<CJTV_Sampler*>(instance);
    auto* editor = dynamic_cast<CJTV_SamplerEditor*>(instance->getEditor());
    ASSERT_NE(instrument, nullptr);
    ASSERT_NE(editor, nullptr);
    Tovik::CEditorUndoSession* session = editor->getUndoSession();
    ASSERT_NE(session, nullptr);
    testing_support::TempFolder folder;
    const std::string bankPath = folder.path() + "/Storm.CorvaneBank";
    session->setLastBankPath(bankPath.c_str());

    Tovik::CGlobalMemoryButton::CInfo info;
    info.instrument = instrument;
    info.controller = &editor->getDrumPadController();
    info.padFiles = &session->getPadFiles();
    info.undo = &session->getUndo();
    info.editor = session;
    info.create();
    const std::unique_ptr<Tovik::CGlobalMemoryButton, Release> button(
        static_cast<Tovik::CGlobalMemoryButton*>(info.view));
    EditorSide side{*button, session->getUndo(), bankPath, {}};

    // The one state every save must give back: the plug-in's own, loaded again and again.
    Nubra::Vst3StateChunk known;
    std::vector<uint8_t> knownStream;
    {
        const std::vector<uint8_t> initial = plugin->saveState();
        Vst3Test::CMemoryStream read(initial);
        ASSERT_EQ(Nubra::readVst3State(read, known), kResultOk);
        Vst3Test::CMemoryStream stream;
        ASSERT_EQ(Nubra::writeVst3State(stream, kLoadedProgram, false, known.chunk.data(),
                                        static_cast<int32_t>(known.chunk.size())),
                  kResultOk);
        knownStream = stream.bytes();
    }
    ASSERT_TRUE(inInstanceForm(known.chunk));

    ParameterInfo programInfo{};
    for (int32 k = 0; k < plugin->controller->getParameterCount(); ++k) {
        ParameterInfo each{};
        if (plugin->controller->getParameterInfo(k, each) == kResultOk && each.id == Nubra_VST3::kProgramChangeId)
            programInfo = each;
    }
    ASSERT_EQ(programInfo.id, Nubra_VST3::kProgramChangeId);
    ASSERT_GE(programInfo.stepCount, 1);
    std::set<int32_t> programs{kLoadedProgram};
    std::vector<ParamValue> programValues;
    for (int k = 0; k < kHostCalls; ++k) {
        const ParamValue value = double(k % (programInfo.stepCount + 1)) / programInfo.stepCount;
        programValues.push_back(value);
        programs.insert(int32_t(plugin->controller->normalizedParamToPlain(programInfo.id, value)));
    }

    std::vector<uint8_t> saves[2][kHostCalls];
    tresult saveResults[2][kHostCalls] = {};
    std::vector<uint8_t> keptChunks[kHostCalls];
    std::atomic<int> finished{0};
    std::vector<std::thread> host;
    host.emplace_back([&] {
        for (const ParamValue value : programValues)
            plugin->controller->setParamNormalized(programInfo.id, value);
        finished.fetch_add(1);
    });
    for (int thread = 0; thread < 2; ++thread) {
        host.emplace_back([&, thread] {
            for (int k = 0; k < kHostCalls; ++k) {
                Vst3Test::CMemoryStream stream;
                saveResults[thread][k] =
                    thread == 0 ? plugin->component->getState(&stream) : plugin->controller->getState(&stream);
                saves[thread][k] = stream.bytes();
            }
            finished.fetch_add(1);
        });
    }
    host.emplace_back([&] {
        for (int k = 0; k < kLoads; ++k) {
            Vst3Test::CMemoryStream stream(knownStream);
            EXPECT_EQ(plugin->component->setState(&stream), kResultOk);
        }
        finished.fetch_add(1);
    });
    // A VST2 host reads the kept chunk after the call, until it asks again.
    host.emplace_back([&] {
        for (int k = 0; k < kHostCalls; ++k) {
            const void* data = nullptr;
            const int32_t size = instance->getState(&data);
            const auto* begin = static_cast<const uint8_t*>(data);
            keptChunks[k].assign(begin, begin + (size > 0 ? size : 0));
        }
        finished.fetch_add(1);
    });
    // The interface thread: the editor's own saves, a fixed number of them, each made as its input
    // is, once the editor's gate passes (a load on another thread holds it shut).
    for (int k = 0; k < kEditorSaves;) {
        const Nubra::CInterfaceGatePass pass(editor->getInterfaceGate());
        if (!pass.isOpen()) {
            std::this_thread::yield();
            continue;
        }
        c.save(side);
        ++k;
    }
    for (std::thread& thread : host)
        thread.join();
    ASSERT_EQ(finished.load(), static_cast<int>(host.size()));

    for (int thread = 0; thread < 2; ++thread) {
        for (int k = 0; k < kHostCalls; ++k) {
            SCOPED_TRACE(std::string(c.what) + ", thread " + std::to_string(thread) + ", save " + std::to_string(k));
            ASSERT_EQ(saveResults[thread][k], kResultOk);
            Vst3Test::CMemoryStream stream(saves[thread][k]);
            Nubra::Vst3StateChunk saved;
            ASSERT_EQ(Nubra::readVst3State(stream, saved), kResultOk);
            EXPECT_EQ(stream.bytesRead(), saves[thread][k].size());
            EXPECT_TRUE(programs.count(saved.program) == 1) << "program " << saved.program;
            EXPECT_TRUE(inInstanceForm(saved.chunk)) << "a chunk of " << saved.chunk.size() << " bytes";
            EXPECT_TRUE(saved.chunk == known.chunk)
                << "a chunk of " << saved.chunk.size() << " bytes, the state's " << known.chunk.size();
        }
    }
    for (int k = 0; k < kHostCalls; ++k)
        EXPECT_TRUE(keptChunks[k] == known.chunk) << c.what << ", kept chunk " << k;
    for (const std::vector<uint8_t>& bank : side.bankFiles) {
        EXPECT_FALSE(inInstanceForm(bank)) << c.what << ": a bank file of " << bank.size() << " bytes";
        EXPECT_TRUE(bank == side.bankFiles.front()) << c.what;
    }
    // The host's view of the program is the instance's, whichever came last.
    ParamValue shown = plugin->controller->getParamNormalized(programInfo.id);
    EXPECT_EQ(int32_t(plugin->controller->normalizedParamToPlain(programInfo.id, shown)), instance->getProgram());
}

INSTANTIATE_TEST_SUITE_P(EditorSaves, Vst3EditorSaves, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
