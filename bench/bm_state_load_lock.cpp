// SPDX-License-Identifier: GPL-3.0-or-later
// A state load and a state save of a whole instrument while nothing plays: their time and how long
// the other thread holds the audio lock at a time, which is how long the audio thread could find
// it busy (and a block render silence). The chunk holds two pads with a sample each, matrix rows
// and the equaliser off its defaults.
#include "content/samples/sample.h"
#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/sampler/sampler_pad_slot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The longest and the total time this thread held one lock, outermost takes only.
class CHoldTimer : private Core::ILockObserver {
public:
    // Installs this timer as the lock observer; the destructor installs none instead of putting an
    // earlier one back, so the lifetimes of two timers must not overlap.
    explicit CHoldTimer(LockHandle lock) : m_lock(lock) { Core::setLockObserver(this); }
    ~CHoldTimer() { Core::setLockObserver(nullptr); }
    double longestMicroseconds = 0.0;
    double totalMicroseconds = 0.0;
    long holds = 0;

private:
    // The depth counts nested takes of the watched lock, and the clock starts only when it goes
    // from 0 to 1. Another lock fails the first test, so it never changes the depth.
    void lockEntered(LockHandle lock) override {
        if (lock == m_lock && m_depth++ == 0)
            m_start = Clock::now();
    }
    void lockLeaving(LockHandle lock) override {
        // A leave at depth 0 belongs to a take from before the timer existed and is ignored, which
        // keeps the depth from going negative. Enter, enter, leave, leave takes the depth through
        // 1, 2, 1, 0 and counts as one hold, closed by the last leave.
        if (lock != m_lock || m_depth == 0 || --m_depth != 0)
            return;
        const double held = std::chrono::duration<double, std::micro>(Clock::now() - m_start).count();
        // Holds of 30, 50 and 20 microseconds give a longest of 50, a total of 100 and a count of
        // 3.
        longestMicroseconds = std::max(longestMicroseconds, held);
        totalMicroseconds += held;
        ++holds;
    }
    LockHandle m_lock;
    int m_depth = 0;
    Clock::time_point m_start;
};

// The cast is to a reference, so a pad slot of another type throws std::bad_cast instead of giving
// null.
CVoiceHandler& handlerOf(CJTV_Sampler& sampler, int32_t pad) {
    return dynamic_cast<CSamplerPadSlot&>(*sampler.getPad(pad)).getSamplerPad().getVoiceHandler();
}

std::unique_ptr<CJTV_Sampler> makeInstrument() {
    Nubra::setEdition(Nubra::Edition::multiOutput);
    auto sampler = std::make_unique<CJTV_Sampler>(nullptr);
    sampler->setSampleRate(48000.0f);
    sampler->setBlockSize(256);
    return sampler;
}

// Sets up a temporary instrument, saves it and returns the saved bytes. The WAV at path is left on
// disk for the caller to remove.
std::vector<uint8_t> makeChunk(const std::string& path) {
    std::vector<float> left(48000);
    std::vector<float> right(48000);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
        right[i] = -left[i];
    }
    std::string error;
    CWavFileWriter::write(path, left.data(), right.data(), static_cast<int64_t>(left.size()), 48000, error);
    auto source = makeInstrument();
    for (int32_t pad : {0, 1}) {
        if (ISample* sample = source->getSampleStore()->loadSample(path)) {
            source->getPad(pad)->setSample(IInstrumentPad::kLayerA, sample);
            sample->release();
        }
        CModHandler& matrix = handlerOf(*source, pad).getModHandler();
        matrix.setSlotSource(0, matrix.getSourceIndexById("kLFO1"));
        matrix.setSlotTarget(0, matrix.getTargetIndexById("Filter Cutoff"));
        matrix.setSlotStrength(0, 0.5f);
        handlerOf(*source, pad).getFXManager()->getEqualizer()->getParameter(0)->setValue(1250.0f);
    }
    const void* data = nullptr;
    const int32_t size = source->getState(&data);
    // The bytes are copied while source still exists, because it is destroyed on return.
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

void BM_LoadStateLockHolds(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "bm_state_load_lock.wav").string();
    const std::vector<uint8_t> chunk = makeChunk(path);
    // One instrument takes every load, so from the second iteration on the state replaces an
    // identical one.
    auto target = makeInstrument();
    double longest = 0.0;
    double total = 0.0;
    long holds = 0;
    for (auto _ : state) {
        // A new timer for each iteration starts the sums at zero; creating it counts towards the
        // benchmark's time but not towards the holds.
        CHoldTimer timer(*target->getAudioLock());
        target->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        // The longest hold is kept across all iterations, while the count and total are
        // overwritten and so describe the last load alone.
        longest = std::max(longest, timer.longestMicroseconds);
        holds = timer.holds;
        total = timer.totalMicroseconds;
    }
    state.counters["longest_hold_us"] = longest;
    state.counters["total_us"] = total;
    state.counters["holds_per_load"] = static_cast<double>(holds);
    std::filesystem::remove(path);
}
// The unit applies to the time per iteration; the hold counters stay in microseconds.
BENCHMARK(BM_LoadStateLockHolds)->Unit(benchmark::kMillisecond);

void BM_SaveStateLockHolds(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "bm_state_save_lock.wav").string();
    const std::vector<uint8_t> chunk = makeChunk(path);
    auto target = makeInstrument();
    // Loaded once before the loop and before any timer exists, so neither the time nor the holds
    // of this load reach the results.
    target->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
    double longest = 0.0;
    double total = 0.0;
    long holds = 0;
    for (auto _ : state) {
        CHoldTimer timer(*target->getAudioLock());
        const void* data = nullptr;
        benchmark::DoNotOptimize(target->getState(&data));
        // As for loading, this is the maximum over all saves, and the two values below come from
        // the last save.
        longest = std::max(longest, timer.longestMicroseconds);
        holds = timer.holds;
        total = timer.totalMicroseconds;
    }
    state.counters["longest_hold_us"] = longest;
    state.counters["total_us"] = total;
    state.counters["holds_per_save"] = static_cast<double>(holds);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveStateLockHolds)->Unit(benchmark::kMillisecond);

} // namespace
