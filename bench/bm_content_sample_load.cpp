// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a 10 s stereo float sample from a content pack through the sample store: the pack
// stream, block decoding, the WAV reader and the end fade.
#include "content/packs/shared_data_manager.h"
#include "content/store/sample_store.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/content/store/sample_images.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr uint32_t kBlockSize = 64 * 1024;

void loadStereoSampleFromPack(benchmark::State& state) {
    testing_support::TempFolder temp;
    const int32_t frames = 44100 * 10;
    PackFixture::writeContentPack(
        temp.file("p.fpk"),
        {{"Loops/ten.wav",
          SampleImages::floatWav(
              2, frames, [](int32_t f, int c) { return static_cast<float>((f * (c + 3)) % 2001) / 1000.0f - 1.0f; })}},
        kBlockSize);
    g_dataManager.store(createDataManager(temp.pathWithSlash().c_str()));
    CSampleStore store;
    for (auto _ : state) {
        ISample* sample = store.loadSample("#CRVN#Loops/ten.wav");
        benchmark::DoNotOptimize(sample);
        if (sample != nullptr) {
            sample->release();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frames * 8);
    g_dataManager.store(nullptr);
}
BENCHMARK(loadStereoSampleFromPack)->Unit(benchmark::kMillisecond);

} // namespace
