// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped multi-output bundle saved and loaded as a host with several threads does it: two
// host threads save (one through the component, one through the controller) while a third loads
// one of two known states in turn, each after a pause of its own, and the editor is open in a host
// window whose run loop the test's thread turns. Every saved stream must be one of the two states
// whole: its program, chunk and bypass from the same load. Run under ThreadSanitizer (the tsan
// preset), a save that reads what another save or a load writes is reported and fails the suite.
#include "tests/wrappers/editor_window_support.h"

#include "instrument/sampler/jtv_sampler.h"
#include "tests/support/wait_until.h"
#include "tests/wrappers/vst3/host_run_loop.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"
#include "wrappers/vst3/vst3_state_stream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Vst3Test::Bundle;

namespace {

constexpr int kSavesPerThread = 8;
constexpr int kLoads = 6;
// The pause a host thread makes before each of its calls.
constexpr int kShortestPauseMs = 20;
constexpr int kLongestPauseMs = 80;
// Run-loop turns after a load before its state is taken as the known one, so the editor's idle
// has taken up the load.
constexpr int kSettleTurns = 8;
// Learned controllers the second state carries, so its chunk is larger than the first's.
constexpr int kSecondStateAssignments = 48;

// Programs the instance has (a state naming another is refused): the first state differs from the
// fresh one only by its program.
constexpr int32_t kFirstProgram = 1;
constexpr int32_t kSecondProgram = 0;

// A state as the stream holds it, compared whole.
struct Saved {
    int32_t program = 0;
    std::vector<uint8_t> chunk;
    bool hasBypass = false;
    bool bypass = false;

    bool operator==(const Saved&) const = default;
};

bool parse(const std::vector<uint8_t>& bytes, Saved& saved) {
    Vst3Test::CMemoryStream stream(bytes);
    Nubra::Vst3StateChunk state;
    if (Nubra::readVst3State(stream, state) != kResultOk || stream.bytesRead() != bytes.size())
        return false;
    saved = {state.program, std::move(state.chunk), state.hasBypass, state.bypass};
    return true;
}

std::vector<uint8_t> streamOf(int32_t program, bool bypass, const std::vector<uint8_t>& chunk) {
    Vst3Test::CMemoryStream stream;
    EXPECT_EQ(Nubra::writeVst3State(stream, program, bypass, chunk.data(), int32_t(chunk.size())), kResultOk);
    return stream.bytes();
}

// The second state's chunk: an instrument of this process with a bank name and learned controllers
// the plug-in's initial state lacks.
std::vector<uint8_t> largerChunk() {
    CJTV_Sampler instrument(nullptr);
    instrument.setBankName("A bank saved and loaded while another host thread saves");
    for (int k = 0; k < kSecondStateAssignments; ++k)
        instrument.getAssignmentList().add(k % 120, "kPad1FilterFreq", k % 16);
    const void* data = nullptr;
    const int32_t size = instrument.getState(&data);
    const auto* begin = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(begin, begin + (size > 0 ? size : 0));
}

class Vst3StateStorm : public Vst3Test::Vst3BundleHost {
protected:
    // Loads the stream, lets the editor take it up, and answers what the plug-in saves of it then.
    std::vector<uint8_t> settle(Vst3Test::CHostedPlugin& plugin, Vst3Test::CHostRunLoop& runLoop,
                                const std::vector<uint8_t>& bytes) {
        Vst3Test::CMemoryStream stream(bytes);
        EXPECT_EQ(plugin.component->setState(&stream), kResultOk);
        runLoop.run(kSettleTurns);
        return plugin.saveState();
    }
};

// One host thread's calls, each after its pause.
template <class Call> void paced(unsigned seed, int calls, Call&& call) {
    std::minstd_rand pauses(seed);
    std::uniform_int_distribution<int> pause(kShortestPauseMs, kLongestPauseMs);
    for (int k = 0; k < calls; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(pauses)));
        call(k);
    }
}

} // namespace

TEST_P(Vst3StateStorm, EverySaveBesideAnotherSaveAndALoadIsOneWholeState) {
    testing_support::CDisplayLock displayLock;
    EditorWindowTest::CHostWindow window;
    if (!window.valid())
        GTEST_SKIP() << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    IPlugView* view = plugin->controller->createView("editor");
    ASSERT_NE(view, nullptr);
    Vst3Test::CHostRunLoop runLoop;
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    ASSERT_EQ(view->attached(window.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    runLoop.run(kSettleTurns);

    // The two known states, each as the plug-in saves it once it holds it.
    Saved initial;
    ASSERT_TRUE(parse(plugin->saveState(), initial));
    const std::vector<uint8_t> first = settle(*plugin, runLoop, streamOf(kFirstProgram, false, initial.chunk));
    const std::vector<uint8_t> second = settle(*plugin, runLoop, streamOf(kSecondProgram, true, largerChunk()));
    Saved known[2];
    ASSERT_TRUE(parse(first, known[0]));
    ASSERT_TRUE(parse(second, known[1]));
    ASSERT_EQ(known[0].program, kFirstProgram);
    ASSERT_EQ(known[1].program, kSecondProgram);
    ASSERT_EQ(known[0].bypass, false);
    ASSERT_EQ(known[1].bypass, true);
    ASSERT_GT(known[1].chunk.size(), known[0].chunk.size());
    // Each is what the plug-in gives back of itself, so a save in the storm can be compared whole.
    ASSERT_EQ(settle(*plugin, runLoop, first), first);
    ASSERT_EQ(settle(*plugin, runLoop, second), second);

    std::vector<uint8_t> saves[2][kSavesPerThread];
    tresult saveResults[2][kSavesPerThread] = {};
    tresult loadResults[kLoads] = {};
    std::atomic<int> finished{0};
    // Component and controller getState, as a host's autosave beside a save the person asked for.
    auto saver = [&](int thread) {
        paced(11u + unsigned(thread), kSavesPerThread, [&](int k) {
            Vst3Test::CMemoryStream stream;
            saveResults[thread][k] =
                thread == 0 ? plugin->component->getState(&stream) : plugin->controller->getState(&stream);
            saves[thread][k] = stream.bytes();
        });
        finished.fetch_add(1);
    };
    std::thread saving[2] = {std::thread(saver, 0), std::thread(saver, 1)};
    std::thread loading([&] {
        paced(29u, kLoads, [&](int k) {
            Vst3Test::CMemoryStream stream(k % 2 == 0 ? first : second);
            loadResults[k] = plugin->component->setState(&stream);
        });
        finished.fetch_add(1);
    });
    // The interface thread keeps the editor's idle going until every host thread is done.
    const bool done = testing_support::waitUntil([&] {
        runLoop.turn();
        return finished.load() == 3;
    });
    for (std::thread& thread : saving)
        thread.join();
    loading.join();
    ASSERT_TRUE(done);

    for (int k = 0; k < kLoads; ++k)
        EXPECT_EQ(loadResults[k], kResultOk) << "load " << k;
    for (int thread = 0; thread < 2; ++thread) {
        for (int k = 0; k < kSavesPerThread; ++k) {
            SCOPED_TRACE("thread " + std::to_string(thread) + ", save " + std::to_string(k));
            ASSERT_EQ(saveResults[thread][k], kResultOk);
            Saved saved;
            ASSERT_TRUE(parse(saves[thread][k], saved)) << "a stream of " << saves[thread][k].size() << " bytes";
            EXPECT_TRUE(saved == known[0] || saved == known[1])
                << "program " << saved.program << ", bypass " << saved.bypass << ", a chunk of " << saved.chunk.size()
                << " bytes (the first state: " << known[0].chunk.size() << ", the second: " << known[1].chunk.size()
                << ")";
        }
    }

    ASSERT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
    view->release();
}

INSTANTIATE_TEST_SUITE_P(MultiOutput, Vst3StateStorm,
                         ::testing::Values(Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16, "JTCV",
                                                  "JTV Corvane Stereo Out 1"}));
