// SPDX-License-Identifier: GPL-3.0-or-later
// Random 4 KB reads from a block-compressed pack file: each read decodes at most the blocks it
// touches, so the cost is about one block's decoding per read.
#include "content/packs/corvane_data_manager.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr uint32_t kBlockSize = 64 * 1024;
constexpr int32_t kReadSize = 4096;

void randomReads(benchmark::State& state) {
    testing_support::TempFolder temp;
    const PackBytes::Bytes source = PackBytes::pattern(8u << 20, 11);
    PackFixture::writeContentPack(temp.file("p.fpk"), {{"big.bin", source}}, kBlockSize);
    CCorvaneDataManager manager;
    manager.initialize(temp.pathWithSlash().c_str());
    FileSystem::CDataFile* file = manager.openFile("big.bin");
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> where(0, static_cast<int32_t>(source.size()) - kReadSize);
    std::vector<uint8_t> buffer(kReadSize);
    for (auto _ : state) {
        file->seek(where(random), 0);
        benchmark::DoNotOptimize(file->read(kReadSize, buffer.data()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kReadSize);
    manager.closeFile(file);
    manager.finalize();
}
BENCHMARK(randomReads);

} // namespace
