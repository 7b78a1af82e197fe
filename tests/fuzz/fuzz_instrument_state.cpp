// SPDX-License-Identifier: GPL-3.0-or-later
// Hands arbitrary bytes to the instrument's setState, then saves and reads the state again.
// Bit 0 of the first byte picks the instrument: the real CJTV_Sampler (made once, in a
// temporary machine so the user's registry and home are never touched) or the state suites'
// stand-in, whose pads keep their own state groups. Bit 1 picks the bytes' use: the rest as a
// whole chunk, or laid over a real chunk with assignments, mute and solo and pad state (byte i
// replaces chunk byte (i * 7919) mod size), so the deep keys are reached without a corpus.
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/sampler_state.h"
#include "tests/instrument/state/state_host_fake.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> makeSeedChunk() {
    StateTests::FakeInstrument source;
    for (int32_t pad = 0; pad < source.getPadCount(); ++pad) {
        source.pads[static_cast<std::size_t>(pad)].bus = pad;
        source.pads[static_cast<std::size_t>(pad)].sample.assign(8, 0.5f);
    }
    source.list.add(7, "kPad1LFO1Rate", 0);
    source.list.add(74, "kPad3LFO1Rate", 2);
    source.muteSolo.setPadSolo(3, true);
    return source.saveState();
}

// The real instrument in a machine of its own.
struct RealInstrument {
    RealInstrument() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        const char* folder = mkdtemp(pattern.data());
        root = folder != nullptr ? folder : "";
        setenv("CORVANE_REGISTRY_USER_ROOT", (root + "/user").c_str(), 1);
        setenv("CORVANE_REGISTRY_MACHINE_ROOT", (root + "/machine").c_str(), 1);
        setenv("CORVANE_HOME_ROOT", (root + "/home").c_str(), 1);
        sampler = std::make_unique<CJTV_Sampler>(nullptr);
        state = std::make_unique<CSamplerState>(*sampler);
    }
    ~RealInstrument() {
        state.reset();
        sampler.reset();
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    std::unique_ptr<CJTV_Sampler> sampler;
    std::unique_ptr<CSamplerState> state;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    // The version message would otherwise go to standard error for every rejected input.
    static const bool quiet = [] {
        setMessageBoxHandler([](const MessageBoxRequest&) { return kAnswerOk; });
        return true;
    }();
    (void)quiet;
    static const std::vector<uint8_t> seed = makeSeedChunk();
    static RealInstrument real;
    static StateTests::FakeInstrument stand_in;

    std::vector<uint8_t> chunk;
    if ((data[0] & 2) != 0) {
        chunk.assign(data + 1, data + size);
    } else {
        chunk = seed;
        for (size_t i = 1; i < size; ++i)
            chunk[(i * 7919) % chunk.size()] = data[i];
    }
    if ((data[0] & 1) != 0) {
        real.state->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        const void* again = nullptr;
        const int32_t againSize = real.state->getState(&again);
        std::vector<uint8_t> copy(static_cast<const uint8_t*>(again), static_cast<const uint8_t*>(again) + againSize);
        real.state->setState(copy.data(), againSize);
        return 0;
    }
    stand_in.loadState(chunk);
    stand_in.loadState(stand_in.saveState());
    if (!stand_in.loadingBalanced())
        __builtin_trap();
    stand_in.reports.clear();
    stand_in.refreshed.clear();
    stand_in.readFlags.clear();
    return 0;
}
