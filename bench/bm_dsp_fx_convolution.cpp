// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution effect's engine (the impulse processor's convolution stages: the first 16384
// frames with no latency, the rest in partitions of 8192 on the tail's worker thread) beside a
// plain uniform-partition convolver,
// on stereo noise with decaying-noise impulses of 1, 3, 5 and 10 s at 44.1 kHz, in blocks of 44
// (the instrument's 1 ms), 64, 256 and 1024 frames. Before timing, the engine's output is
// checked against the plain convolver's (relative RMS after the fixed output gain). Reported:
// CPU per second of audio over all threads (worker included) and per-block times. The engine also
// runs as offline rendering does, with the tail made at each period end on the calling thread:
// the bounce's speed, and in its block maxima what a period of a late worker costs the audio
// thread. BM_ImpulseEffect is the effect's own cost as the instrument runs it: a 5 s stereo
// white-noise impulse, a 48 kHz host in blocks of 256 frames, cut into the instrument's 1 ms
// slices, through the whole effect at its defaults (rate conversion and chain included), offline
// and in real time; reported per second of audio, over all threads and on the audio thread alone.
#include "bench/plain_uniform_convolver.h"
#include "dsp/convolution/partitioned_convolver.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/impulse_processor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kPlainOrder = 12; // partitions of 2048
constexpr double kAudioSeconds = 12.0;

struct Stereo {
    std::vector<float> left, right;
};

Stereo noise(int frames, unsigned seed, double decaySeconds) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    Stereo s{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
    for (int i = 0; i < frames; ++i) {
        const float decay = decaySeconds > 0.0 ? static_cast<float>(std::exp(-3.0 * i / (decaySeconds * kRate))) : 1.0f;
        s.left[static_cast<size_t>(i)] = dist(generator) * decay;
        s.right[static_cast<size_t>(i)] = dist(generator) * decay;
    }
    return s;
}

// The impulse processor's arrangement of its convolution stages: the first direct, the others
// in the background, the last on its worker thread.
class CHeadAndTail {
public:
    using P = CImpulseProcessor;

    // tailHere: the tail's periods are made on the calling thread, as offline.
    CHeadAndTail(const Stereo& impulse, bool tailHere) {
        const int frames = static_cast<int>(impulse.left.size());
        for (int i = 0; i < P::kNumStages; ++i) {
            stages[i] = std::make_unique<CPartitionedConvolver>(P::kStages[i].fftSize, i == P::kNumStages - 1);
            const int first = P::kStages[i].firstFrame;
            const int end = i + 1 < P::kNumStages ? std::min(P::kStages[i + 1].firstFrame, frames) : frames;
            if (end > first) {
                const float* part[2] = {impulse.left.data() + first, impulse.right.data() + first};
                stages[i]->setImpulse(end - first, part);
                active[i] = true;
            }
        }
        stages[P::kNumStages - 1]->setOfflineRendering(tailHere);
    }

    void process(const float* inL, const float* inR, float* outL, float* outR, int n) {
        stages[0]->process(inL, inR, outL, outR, n, true);
        for (int i = 1; i < P::kNumStages; ++i) {
            if (!active[i]) {
                continue;
            }
            stages[i]->processAdding(inL, inR, outL, outR, n);
        }
    }

    // In real time the worker has a whole period for its job; offline it is given that time here.
    void letTheWorkerFinish() { stages[P::kNumStages - 1]->waitForPendingWork(); }

private:
    std::unique_ptr<CPartitionedConvolver> stages[P::kNumStages];
    bool active[P::kNumStages] = {};
};

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double processCpuSeconds() {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Relative RMS of the engine's output against the plain convolver's (one partition late, unit
// gain) over the first seconds.
double relativeError(const Stereo& impulse, const Stereo& input, int block) {
    const int frames = static_cast<int>(input.left.size());
    CHeadAndTail engine(impulse, false);
    Stereo ours{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
    for (int start = 0; start < frames; start += block) {
        const int n = std::min(block, frames - start);
        engine.process(input.left.data() + start, input.right.data() + start, ours.left.data() + start,
                       ours.right.data() + start, n);
        engine.letTheWorkerFinish();
    }
    double error = 0.0, reference = 0.0;
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& h = c == 0 ? impulse.left : impulse.right;
        const std::vector<float>& x = c == 0 ? input.left : input.right;
        const std::vector<float>& y = c == 0 ? ours.left : ours.right;
        CPlainUniformConvolver plain(kPlainOrder, h.data(), static_cast<int>(h.size()));
        std::vector<float> expected(static_cast<size_t>(frames));
        plain.process(x.data(), expected.data(), frames);
        const int latency = 1 << (kPlainOrder - 1);
        for (int t = 0; t + latency < frames; ++t) {
            const double e = expected[static_cast<size_t>(t + latency)] * CPartitionedConvolver::kOutputGain;
            const double d = y[static_cast<size_t>(t)] - e;
            error += d * d;
            reference += e * e;
        }
    }
    return reference > 0.0 ? std::sqrt(error / reference) : 0.0;
}

void measureEngine(benchmark::State& state, bool tailHere) {
    const double impulseSeconds = static_cast<double>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const Stereo impulse = noise(static_cast<int>(impulseSeconds * kRate), 1, impulseSeconds);
    const double error = relativeError(impulse, noise(static_cast<int>(impulseSeconds * kRate) + kRate, 2, 0.0), block);
    state.counters["rel_rms"] = error;
    if (error > 1e-4) {
        state.SkipWithError("the engine's output disagrees with the plain convolver");
        return;
    }
    const int frames = static_cast<int>(kAudioSeconds * kRate);
    const Stereo input = noise(frames, 3, 0.0);
    Stereo output{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
    std::vector<double> blockTimes;
    double cpu = 0.0;
    double audio = 0.0;
    for (auto _ : state) {
        CHeadAndTail engine(impulse, tailHere);
        blockTimes.clear();
        const double cpuStart = processCpuSeconds();
        for (int start = 0; start + block <= frames; start += block) {
            const auto t0 = std::chrono::steady_clock::now();
            engine.process(input.left.data() + start, input.right.data() + start, output.left.data() + start,
                           output.right.data() + start, block);
            const auto t1 = std::chrono::steady_clock::now();
            blockTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
            engine.letTheWorkerFinish();
        }
        cpu += processCpuSeconds() - cpuStart;
        audio += static_cast<double>(blockTimes.size()) * block / kRate;
        benchmark::DoNotOptimize(output.left.data());
    }
    std::sort(blockTimes.begin(), blockTimes.end());
    const double budget = static_cast<double>(block) / kRate;
    const auto at = [&](double q) { return blockTimes[static_cast<size_t>(q * (blockTimes.size() - 1))]; };
    state.counters["cpu_pct"] = 100.0 * cpu / audio;
    state.counters["p50_us"] = 1e6 * at(0.5);
    state.counters["p99_us"] = 1e6 * at(0.99);
    state.counters["max_us"] = 1e6 * blockTimes.back();
    state.counters["max_budget_pct"] = 100.0 * blockTimes.back() / budget;
}

void BM_ImpulseEngine(benchmark::State& state) {
    measureEngine(state, false);
}

void BM_ImpulseEngineTailHere(benchmark::State& state) {
    measureEngine(state, true);
}

void BM_PlainUniform(benchmark::State& state) {
    const double impulseSeconds = static_cast<double>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const Stereo impulse = noise(static_cast<int>(impulseSeconds * kRate), 1, impulseSeconds);
    const int frames = static_cast<int>(kAudioSeconds * kRate);
    const Stereo input = noise(frames, 3, 0.0);
    std::vector<float> out(static_cast<size_t>(frames));
    std::vector<double> blockTimes;
    double cpu = 0.0, audio = 0.0;
    for (auto _ : state) {
        CPlainUniformConvolver left(kPlainOrder, impulse.left.data(), static_cast<int>(impulse.left.size()));
        CPlainUniformConvolver right(kPlainOrder, impulse.right.data(), static_cast<int>(impulse.right.size()));
        blockTimes.clear();
        const double cpuStart = processCpuSeconds();
        for (int start = 0; start + block <= frames; start += block) {
            const auto t0 = std::chrono::steady_clock::now();
            left.process(input.left.data() + start, out.data() + start, block);
            right.process(input.right.data() + start, out.data() + start, block);
            blockTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        cpu += processCpuSeconds() - cpuStart;
        audio += static_cast<double>(blockTimes.size()) * block / kRate;
        benchmark::DoNotOptimize(out.data());
    }
    std::sort(blockTimes.begin(), blockTimes.end());
    const double budget = static_cast<double>(block) / kRate;
    const auto at = [&](double q) { return blockTimes[static_cast<size_t>(q * (blockTimes.size() - 1))]; };
    state.counters["cpu_pct"] = 100.0 * cpu / audio;
    state.counters["p50_us"] = 1e6 * at(0.5);
    state.counters["p99_us"] = 1e6 * at(0.99);
    state.counters["max_us"] = 1e6 * blockTimes.back();
    state.counters["max_budget_pct"] = 100.0 * blockTimes.back() / budget;
}

// range(0): 1 offline (the tail made at each period end on the calling thread), 0 real time (the
// tail's worker finishes each job before the next host block, as it has a whole period for it).
void BM_ImpulseEffect(benchmark::State& state) {
    constexpr float kHostRate = 48000.0f;
    constexpr int kHostBlock = 256;
    constexpr int kImpulseSeconds = 5;
    constexpr double kSeconds = 30.0;
    const bool offline = state.range(0) != 0;
    // As the instrument slices a host block.
    const int slice = static_cast<int>(kHostRate * 0.001f);
    // White noise at the processor's rate, as a 5 s file at any rate becomes once loaded.
    const Stereo impulse = noise(kImpulseSeconds * kRate, 5, 0.0);
    const int frames = static_cast<int>(kSeconds * kHostRate);
    const Stereo input = noise(frames, 6, 0.0);
    AudioStereoBus in;
    AudioStereoBus out;
    in.allocate(kHostBlock);
    out.allocate(kHostBlock);
    FXTransport transport;
    transport.offline = offline;
    double cpu = 0.0;
    double audioThread = 0.0;
    double audio = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto effect = std::make_unique<CFXImpulse>();
        effect->setSampleRate(kHostRate);
        // The chain sizes its effects for twice the host block.
        effect->setBlockSize(2 * kHostBlock);
        const float* channels[2] = {impulse.left.data(), impulse.right.data()};
        effect->getProcessor().setImpulse(channels, static_cast<int32_t>(impulse.left.size()));
        state.ResumeTiming();
        const double cpuStart = processCpuSeconds();
        const double threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (int start = 0; start + kHostBlock <= frames; start += kHostBlock) {
            for (int done = 0; done < kHostBlock; done += slice) {
                const int n = std::min(slice, kHostBlock - done);
                std::copy_n(input.left.data() + start + done, n, in.left);
                std::copy_n(input.right.data() + start + done, n, in.right);
                effect->process(in, out, transport, n);
            }
            if (!offline) {
                effect->getProcessor().waitForPendingWork();
            }
            benchmark::DoNotOptimize(out.left);
        }
        audioThread += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
        cpu += processCpuSeconds() - cpuStart;
        audio += static_cast<double>(frames / kHostBlock * kHostBlock) / kHostRate;
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * cpu / audio;
    state.counters["audio_thread_ms_per_s"] = 1000.0 * audioThread / audio;
    state.counters["core_pct"] = 100.0 * cpu / audio;
}

void cases(benchmark::internal::Benchmark* b) {
    for (int seconds : {1, 3, 5, 10}) {
        for (int block : {44, 64, 256, 1024}) {
            b->Args({seconds, block});
        }
    }
    b->ArgNames({"impulse_s", "block"})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ImpulseEngine)->Apply(cases);
BENCHMARK(BM_ImpulseEngineTailHere)->Apply(cases);
BENCHMARK(BM_PlainUniform)->Apply(cases);
BENCHMARK(BM_ImpulseEffect)
    ->ArgName("offline")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
