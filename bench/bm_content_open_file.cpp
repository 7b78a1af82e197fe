// SPDX-License-Identifier: GPL-3.0-or-later
// The data manager's openFile over a pack tree of 10,000 files: a linear, case-insensitive scan
// of every table entry, then the file's block table.
#include "content/packs/corvane_data_manager.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr uint32_t kBlockSize = 64 * 1024;

void openFileIn10000(benchmark::State& state) {
    testing_support::TempFolder temp;
    PackFixture::Files files;
    for (int folder = 0; folder < 100; ++folder) {
        for (int i = 0; i < 100; ++i) {
            files["Kit " + std::to_string(folder) + "/Hit " + std::to_string(i) + ".wav"] = {1, 2, 3};
        }
    }
    PackFixture::writeContentPack(temp.file("p.fpk"), files, kBlockSize);
    CCorvaneDataManager manager;
    manager.initialize(temp.pathWithSlash().c_str());
    std::mt19937 random(3);
    std::uniform_int_distribution<int> pick(0, 99);
    for (auto _ : state) {
        const std::string path =
            "kit " + std::to_string(pick(random)) + "/HIT " + std::to_string(pick(random)) + ".wav";
        FileSystem::CDataFile* file = manager.openFile(path);
        benchmark::DoNotOptimize(file);
        manager.closeFile(file);
    }
    manager.finalize();
}
BENCHMARK(openFileIn10000);

} // namespace
