// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a settings tree of many empty groups into a fresh tree, as a state or bank load does:
// the time per group should stay the same from 10,000 groups to 80,000 (the fitted curve is
// reported as the complexity line).
#include "framework/core/string_helpers.h"
#include "framework/settings/settings_group_store.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> treeOfEmptyGroups(int groups) {
    CSettingsGroupStore tree;
    tree.setInt("version", 158);
    for (int i = 0; i < groups; ++i) {
        tree.getOrCreateGroup(formatString("GROUP_%i", i).c_str());
    }
    const void* data = nullptr;
    std::int32_t size = 0;
    tree.serialize(&data, &size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void BM_SettingsGroupLoad(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> blob = treeOfEmptyGroups(groups);
    for (auto _ : state) {
        CSettingsGroupStore tree;
        tree.deserialize(blob.data(), static_cast<std::int32_t>(blob.size()));
        benchmark::DoNotOptimize(tree.getGroupCount());
    }
    state.SetComplexityN(groups);
    state.SetItemsProcessed(state.iterations() * groups);
}
BENCHMARK(BM_SettingsGroupLoad)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
