// SPDX-License-Identifier: GPL-3.0-or-later
// Seeds of the stored-format fuzz targets: small valid inputs of each reader, checked here so a
// seed that stops reading back fails the suite before it reaches the fuzzer.
#include "framework/settings/chunk_file.h"
#include "framework/settings/data_store.h"
#include "framework/settings/settings_group_store.h"
#include "tests/fuzz/seed_corpus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies serialised output into a vector of its own, so the pointer and size variables can be
// reused for the next store and the seed does not depend on the store's buffer.
Bytes copyOf(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

// Serialises a nested tree and a flat store, reads both back, and writes the seeds last. A failed
// ASSERT leaves the test at once, so a blob that does not read back is not written as a seed.
TEST(FuzzSeeds, SettingsBlobsReadBack) {
    CSettingsGroupStore tree;
    tree.setInt("version", 158);
    tree.setString("name", "bank");
    CSettingsGroupStore* pad = tree.getOrCreateGroup("Pad0");
    pad->setFloat("gain", 0.5f);
    // Puts a value two groups deep, so the seed contains a group inside a group as well as int,
    // string, float and blob values.
    pad->getOrCreateGroup("FX")->setBlob("chunk", "\x01\x02\x03", 3);
    const void* blob = nullptr;
    std::int32_t size = 0;
    tree.serialize(&blob, &size);
    const Bytes group = copyOf(blob, static_cast<std::size_t>(size));

    CSettingStore flat;
    flat.setInt("i", 1);
    flat.setString("s", "text");
    flat.serialize(&blob, &size);
    const Bytes plain = copyOf(blob, static_cast<std::size_t>(size));

    CSettingsGroupStore groupCopy;
    groupCopy.deserialize(group.data(), static_cast<std::int32_t>(group.size()));
    // The deepest value is checked because it can be reached only if both groups around it were
    // restored.
    ASSERT_EQ(groupCopy.findGroup("Pad0")->findGroup("FX")->hasValue("chunk"), true);
    CSettingStore flatCopy;
    flatCopy.deserialize(plain.data(), static_cast<std::int32_t>(plain.size()));
    ASSERT_STREQ(flatCopy.getString("s"), "text");

    writeFuzzSeed("fuzz_settings_group_store", "tree", group);
    writeFuzzSeed("fuzz_setting_store", "flat", plain);
    // The tree's bytes also go to the flat store's target, which gives that reader an input with
    // nested groups.
    writeFuzzSeed("fuzz_setting_store", "group", group);
}

// Neither object calls setName, so writer and reader agree on the default container name. The seed
// carries a preset name, a binary chunk and a text chunk.
TEST(FuzzSeeds, ChunkFilesReadBack) {
    CChunkFile file;
    file.setPresetName("Seed");
    file.addChunk("AMP", "\x10\x20\x30\x40", 4);
    file.addTextChunk("Label", "envelope");
    const std::uint8_t* out = nullptr;
    const std::int32_t size = file.write(&out);
    const Bytes bytes = copyOf(out, static_cast<std::size_t>(size));
    CChunkFile reader;
    ASSERT_EQ(reader.read(bytes.data(), static_cast<std::int32_t>(bytes.size())), 0);
    ASSERT_STREQ(reader.getPresetName(), "Seed");
    writeFuzzSeed("fuzz_chunk_file", "preset", bytes);
}

TEST(FuzzSeeds, DataStoreRecordsReadBack) {
    Core::CDataStore store;
    store.getEntry("PadView", 8, "\x01\x02\x03\x04\x05\x06\x07\x08", 1);
    store.getEntry("ScrollView", 2, "\x09\x0A", 3);
    void* buffer = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(store.serialize(&buffer, &size, 0, 0), 0);
    // The seed has one byte more than the serialised store: the mask byte comes first and the
    // store's bytes follow from offset 1.
    Bytes bytes = {0}; // the fuzz target's mask byte
    const Bytes record = copyOf(buffer, size);
    bytes.insert(bytes.end(), record.begin(), record.end());
    Core::CDataStore copy;
    // The check reads the record without the mask byte, since deserialize expects the store's
    // header at the start. Zero masks match the zero byte in the seed and select both entries,
    // whose flags are 1 and 3.
    ASSERT_EQ(copy.deserialize(record.data(), size, 0, 0), 0);
    writeFuzzSeed("fuzz_data_store", "views", bytes);
}

} // namespace
