// SPDX-License-Identifier: GPL-3.0-or-later
// Hands arbitrary bytes to the instrument's setState, then saves and reads the state again.
// Bit 0 of the first byte picks the instrument: the real CJTV_Sampler (made once, in a
// temporary machine so the user's registry and home are never touched) or the state suites'
// stand-in, whose pads keep their own state groups. Bit 1 picks the bytes' use: the rest as a
// whole chunk, or laid over a real chunk with assignments, mute and solo and pad state (byte i
// replaces chunk byte (i * 7919) mod size), so the deep keys are reached without a corpus; the
// real instrument's chunk carries an embedded sample on pad 1. After a load the real instrument
// plays a note on every pad, and any output that is no number (NaN, an infinity) stops the run:
// whatever a state holds, it may not reach the outputs as such.
#include "content/samples/sample_state.h"
#include "content/samples/wav_sample.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/sampler_state.h"
#include "tests/instrument/state/state_host_fake.h"

#include <cmath>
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
        sampler->setSampleRate(kRate);
        sampler->setBlockSize(kBlock);
        state = std::make_unique<CSamplerState>(*sampler);
        seed = makeSeed();
    }
    ~RealInstrument() {
        state.reset();
        sampler.reset();
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    // A short stereo sine on pad 1, embedded in the chunk.
    std::vector<uint8_t> makeSeed() {
        setSaveSamplesInProject(true);
        constexpr int32_t kFrames = 64;
        std::vector<float> left(kFrames), right(kFrames);
        for (int32_t i = 0; i < kFrames; ++i) {
            left[static_cast<size_t>(i)] = 0.5f * std::sin(0.3f * static_cast<float>(i));
            right[static_cast<size_t>(i)] = -left[static_cast<size_t>(i)];
        }
        SampleStateValues values;
        values.frames = kFrames;
        values.sampleRate = kRate;
        values.channels = 2;
        values.bits = 16;
        values.raw[0] = {reinterpret_cast<const uint8_t*>(left.data()), left.size() * sizeof(float)};
        values.raw[1] = {reinterpret_cast<const uint8_t*>(right.data()), right.size() * sizeof(float)};
        values.path = "fuzz.wav";
        auto* sample = new CWavSample(nullptr);
        if (sample->restoreState(values))
            sampler->getPad(0)->setSample(IInstrumentPad::kLayerA, sample);
        sample->release();
        const void* data = nullptr;
        const int32_t size = sampler->getState(&data);
        return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    // One block with a note on every channel's middle C and every drum note a pad may have.
    bool playsOnlyNumbers() {
        MidiFileContent content;
        for (uint8_t channel = 0; channel < 16; ++channel)
            content.events.push_back({0, static_cast<uint8_t>(0x90 | channel), 60, 100});
        for (uint8_t note = 36; note < 52; ++note)
            content.events.push_back({0, 0x90, note, 100});
        content.lengthFrames = kBlock;
        COfflineRenderer renderer(*sampler, kBlock);
        return renderer.render(content, 0).finite;
    }

    static constexpr float kRate = 44100.0f;
    static constexpr int32_t kBlock = 512;
    std::string root;
    std::unique_ptr<CJTV_Sampler> sampler;
    std::unique_ptr<CSamplerState> state;
    std::vector<uint8_t> seed;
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

    const bool toReal = (data[0] & 1) != 0;
    std::vector<uint8_t> chunk;
    if ((data[0] & 2) != 0) {
        chunk.assign(data + 1, data + size);
    } else {
        chunk = toReal ? real.seed : seed;
        for (size_t i = 1; i < size; ++i)
            chunk[(i * 7919) % chunk.size()] = data[i];
    }
    if (toReal) {
        real.state->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        if (!real.playsOnlyNumbers())
            __builtin_trap();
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
