// SPDX-License-Identifier: GPL-3.0-or-later
// Creating an instance against the size of the user's preferences store: the instance reads and
// writes its preferences there, so its cost must grow no faster than the store (a read of the
// file, once), and not at all while the file stays as it is.
#include "bench/private_home.h"
#include "framework/core/files.h"
#include "framework/core/registry.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// A store of so many values of other programs' keys, beside whatever the instance stores itself,
// put in place as another program's write does (a whole new file).
void writeStore(const std::string& folder, int64_t values) {
    Core::createDirectories((folder + "/").c_str());
    std::string text = "CorvaneRegistry 1\n";
    for (int64_t i = 0; i < values; ++i)
        text += "Software\\Other Vendor\\Product " + std::to_string(i % 50) + "\tValue " + std::to_string(i) +
                "\tsz\t" + std::to_string(i) + "\n";
    writeWholeFile((folder + "/corvane.reg").c_str(), text.data(), std::int64_t(text.size()));
}

std::string userStoreFolder() {
    return Core::registryRootFolder(HKEY_CURRENT_USER);
}

// Stores of 1 to 100,000 values; the fitted complexity shows how creation grows with the size.
void storeSizes(benchmark::internal::Benchmark* run) {
    run->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oAuto)->Unit(benchmark::kMillisecond);
}

// The store unchanged between instances, as a host that makes many of them meets it.
void BM_InstanceCreationWithStore(benchmark::State& state) {
    bench_support::PrivateHome home;
    Nubra::setEdition(Nubra::Edition::multiOutput);
    writeStore(userStoreFolder(), state.range(0));
    // The first instance reads the store and adds its own preferences to it.
    std::make_unique<CJTV_Sampler>(nullptr).reset();
    for (auto _ : state) {
        auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
        benchmark::DoNotOptimize(instrument.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InstanceCreationWithStore)->Apply(storeSizes);

// Another program replaced the store before each instance: it is read again, once, and the
// instance's own preferences are written to it again.
void BM_InstanceCreationAfterStoreChanged(benchmark::State& state) {
    bench_support::PrivateHome home;
    Nubra::setEdition(Nubra::Edition::multiOutput);
    for (auto _ : state) {
        state.PauseTiming();
        writeStore(userStoreFolder(), state.range(0));
        state.ResumeTiming();
        auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
        benchmark::DoNotOptimize(instrument.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InstanceCreationAfterStoreChanged)->Apply(storeSizes);

} // namespace
