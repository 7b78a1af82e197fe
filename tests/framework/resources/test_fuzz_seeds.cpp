// SPDX-License-Identifier: GPL-3.0-or-later
// Seeds of the resource fuzz targets: a small pack and container of each kind, checked to read
// back here.
#include "framework/resources/resource_container.h"
#include "framework/resources/resource_pack.h"
#include "tests/fuzz/seed_corpus.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzSeeds, ResourceContainersReadBack) {
    const std::vector<ResourceFile> files = {{"presets/a.txt", {'a', 'a', 'a', 'a', 'a', 'a'}},
                                             {"images/b.bin", {1, 250, 3}}};
    const auto pack = CResourcePack::build(files);
    CResourcePack reader(pack.data(), pack.size());
    std::int32_t size = 0;
    ASSERT_NE(reader.getResource("images/b.bin", &size), nullptr);
    writeFuzzSeed("fuzz_resource_pack", "two", pack);

    for (const bool compress : {true, false}) {
        const auto container = CResourceContainer::build(files, compress);
        CResourceContainer containerReader;
        ASSERT_TRUE(containerReader.read(container.data(), container.size()));
        ASSERT_EQ(containerReader.getResourceCount(), 2u);
        writeFuzzSeed("fuzz_resource_container", compress ? "compressed" : "plain", container);
    }
}

} // namespace
