// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/property_manager.h"

#include "tests/framework/nubra/recording_listener.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Nubra::CPropertyManager;
using Nubra::ParameterProperty;

// The one ID string also serves as the name, and value doubles as the default, so
// resetAllToDefault takes a property made here back to the value passed in: 1 for Gain1 in the
// fixture.
ParameterTableEntry entry(const std::string& id, float min, float max, float value, bool automatable = true) {
    ParameterTableEntry e;
    e.idText = id;
    e.name = id;
    e.minimum = min;
    e.maximum = max;
    e.value = value;
    e.defaultValue = value;
    e.automatable = automatable;
    return e;
}

// Builds a chunk byte by byte, independent of the writer.
struct ChunkBuilder {
    struct Item {
        std::string id;
        float value;
    };
    // The chunk is a 48-byte header followed by the entries, deflated or plain. The size and count
    // overrides change only the header fields and never the payload, so a test can make the header
    // disagree with the bytes behind it.
    std::vector<uint8_t> build(const std::vector<Item>& items) const {
        // Each entry takes 64 bytes: the ID text at 0, the value at 52. Zero filling pads the ID
        // and leaves the last eight bytes, where the writer puts minimum and maximum, at 0.
        std::vector<uint8_t> entries(items.size() * 64, 0);
        for (size_t i = 0; i < items.size(); ++i) {
            // The cap of 52 keeps a long ID from running into the value field; an ID that long
            // leaves no room for its terminating zero.
            std::memcpy(&entries[i * 64], items[i].id.data(), std::min<size_t>(items[i].id.size(), 52));
            std::memcpy(&entries[i * 64 + 52], &items[i].value, 4);
        }
        std::vector<uint8_t> payload = entries;
        if (compressed) {
            // compressBound gives the worst case for the buffer. compress2 then overwrites length
            // with the real size, and the resize drops the unused tail that would otherwise count
            // as stored bytes.
            uLongf length = compressBound(entries.size());
            payload.assign(length, 0);
            compress2(payload.data(), &length, entries.data(), entries.size(), 9);
            payload.resize(length);
        }
        std::vector<uint8_t> out(48 + payload.size(), 0);
        std::memcpy(out.data(), "ppCh", 4);
        if (!payload.empty()) {
            std::memcpy(out.data() + 48, payload.data(), payload.size());
        }
        // Seven 32-bit fields fill bytes 20 to 47, so they end exactly where the payload begins.
        // Their order is fixed: header size at 20, version at 24, compressed flag at 28, stored
        // size at 32, raw size at 36, entry size at 40, count at 44.
        const int32_t fields[] = {48,
                                  version,
                                  compressed ? 1 : 0,
                                  storedSizeOverride.value_or(static_cast<int32_t>(payload.size())),
                                  rawSizeOverride.value_or(static_cast<int32_t>(entries.size())),
                                  entrySize,
                                  countOverride.value_or(static_cast<int32_t>(items.size()))};
        std::memcpy(out.data() + 20, fields, sizeof(fields)); // the test machine is little-endian
        return out;
    }
    bool compressed = false;
    int32_t version = 4096;
    int32_t entrySize = 64;
    // Left empty, an override lets build write the true number; two items give a raw size of 128
    // and a count of 2.
    std::optional<int32_t> storedSizeOverride;
    std::optional<int32_t> rawSizeOverride;
    std::optional<int32_t> countOverride;
};

class PropertyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of creation matters: the tests expect host indices 0 and 1 for the first two,
        // and entries at these positions in a written chunk.
        gain = manager.createProperty(entry("Gain1", 0, 2, 1));
        pan = manager.createProperty(entry("Pan1", -1, 1, 0));
        hidden = manager.createProperty(entry("Hidden1", 0, 10, 5, false));
    }
    void read(const std::vector<uint8_t>& bytes) {
        manager.readChunk(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    CPropertyManager manager;
    ParameterProperty* gain = nullptr;
    ParameterProperty* pan = nullptr;
    ParameterProperty* hidden = nullptr;
};

TEST_F(PropertyManagerTest, CreateFindsOrCreatesAndNumbersTheAutomatable) {
    EXPECT_EQ(manager.createProperty(entry("Gain1", 0, 100, 50)), gain);
    EXPECT_EQ(manager.getCount(), 3);
    EXPECT_EQ(gain->getMax(), 2.0f) << "the entry is not applied again";
    EXPECT_EQ(gain->hostIndex, 0);
    EXPECT_EQ(pan->hostIndex, 1);
    EXPECT_EQ(hidden->hostIndex, -1);
    // Hidden1 is not automatable and used up no host index, so this fourth property sits at
    // position 3 but gets index 2.
    ParameterProperty outside;
    outside.setId("Outside");
    ASSERT_TRUE(manager.addProperty(&outside));
    EXPECT_EQ(outside.hostIndex, 2);
    EXPECT_EQ(manager.getProperty(-1), nullptr);
    EXPECT_EQ(manager.getProperty(4), nullptr);
    EXPECT_EQ(manager.getProperty(3), &outside);
    EXPECT_EQ(manager.findByIdText("Pan1"), pan);
    EXPECT_EQ(manager.findByIdText("Nope"), nullptr);
    // The code is set straight on the field after registration, so the lookup by code has to see
    // the current value and not one noted when the property was added.
    pan->fourCharCode = 0x50616E31;
    EXPECT_EQ(manager.findById(0x50616E31), pan);
    EXPECT_EQ(manager.findById(0), gain) << "the first with code 0";
}

// A run of codes is found in one pass as findById finds each: the first property with the
// code, null for a code none has, and codes outside the run left out (one below it, and one
// that a 32-bit difference from a run at the top of the type would wrap into it).
TEST(PropertyManager, FindsARunOfCodesAsFindByIdFindsEachOne) {
    CPropertyManager manager;
    std::vector<ParameterProperty> properties(6);
    // In the run 10 to 13, code 11 occurs twice, so the first must win, and 12 is missing. Code 9
    // lies one below the run, and INT32_MIN is there for the run that starts at INT32_MAX.
    const int32_t codes[] = {11, 10, 13, 11, 9, INT32_MIN};
    for (size_t i = 0; i < properties.size(); ++i) {
        properties[i].setId(("P" + std::to_string(i)).c_str());
        properties[i].fourCharCode = codes[i];
        ASSERT_TRUE(manager.addProperty(&properties[i]));
    }
    // The slots start out non-null so that a slot left untouched shows up: code 12 has no
    // property, and its slot must be overwritten with null.
    ParameterProperty* found[4] = {&properties[0], &properties[0], &properties[0], &properties[0]};
    manager.findRunById(10, 4, found);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(found[k], manager.findById(10 + k)) << 10 + k;
    }
    EXPECT_EQ(found[1], &properties[0]) << "the first with code 11";
    EXPECT_EQ(found[2], nullptr);
    ParameterProperty* top[2] = {};
    // In 32 bits, INT32_MIN minus INT32_MAX wraps to 1, which would put the last property into
    // top[1]. The distance has to be taken in a wider type.
    manager.findRunById(INT32_MAX, 2, top);
    EXPECT_EQ(top[0], nullptr);
    EXPECT_EQ(top[1], nullptr);
}

TEST_F(PropertyManagerTest, RefusesIdTextsThatCouldNotBeStored) {
    // The ID field of an entry is 52 bytes including the terminating zero, so 51 characters are
    // the most that fit.
    EXPECT_EQ(manager.createProperty(entry(std::string(52, 'x'), 0, 1, 0)), nullptr);
    EXPECT_NE(manager.createProperty(entry(std::string(51, 'y'), 0, 1, 0)), nullptr);
    ParameterProperty outside;
    outside.setId(std::string(60, 'z').c_str());
    EXPECT_FALSE(manager.addProperty(&outside));
    // Three properties come from SetUp and one from the 51-character ID; the two refused ones must
    // leave no trace in the count.
    EXPECT_EQ(manager.getCount(), 4);
}

TEST_F(PropertyManagerTest, RenamedPropertyIsFoundByItsNewIdText) {
    // The rename goes through the property and not the manager, so an index over ID texts built
    // earlier must not keep answering for the old name.
    pan->setId("Pan7");
    EXPECT_EQ(manager.findByIdText("Pan7"), pan);
    EXPECT_EQ(manager.findByIdText("Pan1"), nullptr);
    ChunkBuilder builder;
    read(builder.build({{"Pan7", 0.5f}}));
    EXPECT_EQ(pan->getValue(), 0.5f);
}

// A state load on a host's thread rebuilds the index while the editor looks parameters up by
// their ID texts: every lookup finds what it asks for (ThreadSanitizer, the tsan preset, reports
// a lookup racing the rebuild).
TEST_F(PropertyManagerTest, LookupsOnAnotherThreadDuringStateLoadsFindTheirProperties) {
    constexpr int kLoads = 300;
    const std::vector<uint8_t> chunk = ChunkBuilder().build({{"Gain1", 1.5f}, {"Pan1", 0.25f}});
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    std::atomic<int> lookups{0};
    std::thread editor([&] {
        while (!stop.load()) {
            // Hidden1 has no entry in the chunk, which checks that a load also leaves properties
            // it does not mention findable throughout.
            if (manager.findByIdText("Pan1") != pan || manager.findByIdText("Hidden1") != hidden)
                misses.fetch_add(1);
            lookups.fetch_add(1);
        }
    });
    // Without this wait all the loads could finish before the new thread makes its first lookup,
    // and nothing would overlap.
    while (lookups.load() == 0)
        std::this_thread::yield();
    for (int load = 0; load < kLoads; ++load)
        read(chunk);
    // The flag must be set before the join, since the editor loop ends on nothing else. The lambda
    // holds references to locals, so the thread has to be joined before the test returns.
    stop.store(true);
    editor.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(pan->getValue(), 0.25f);
}

TEST_F(PropertyManagerTest, RoundTripCompressedAndPlain) {
    for (bool compress : {true, false}) {
        manager.setCompressChunk(compress);
        gain->setValue(1.5f);
        pan->setValue(-0.25f);
        hidden->setValue(7.0f);
        const uint8_t* data = nullptr;
        const int32_t size = manager.writeChunk(&data);
        ASSERT_NE(data, nullptr);
        int32_t compressedField, stored, raw, count;
        std::memcpy(&compressedField, data + 28, 4);
        std::memcpy(&stored, data + 32, 4);
        std::memcpy(&raw, data + 36, 4);
        std::memcpy(&count, data + 44, 4);
        EXPECT_EQ(compressedField, compress ? 1 : 0);
        EXPECT_EQ(raw, 3 * 64);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(size, 48 + stored);
        if (!compress) {
            EXPECT_EQ(stored, raw);
            // Only a plain payload can be checked at fixed offsets. Pan1 is the second entry and
            // starts at 48 + 64 = 112, which puts its value at 164, its minimum at 168 and its
            // maximum at 172.
            EXPECT_STREQ(reinterpret_cast<const char*>(data + 48 + 64), "Pan1");
            int32_t headerSize, version, entrySize;
            float value, minimum, maximum;
            std::memcpy(&headerSize, data + 20, 4);
            std::memcpy(&version, data + 24, 4);
            std::memcpy(&entrySize, data + 40, 4);
            std::memcpy(&value, data + 48 + 64 + 52, 4);
            std::memcpy(&minimum, data + 48 + 64 + 56, 4);
            std::memcpy(&maximum, data + 48 + 64 + 60, 4);
            EXPECT_EQ(headerSize, 48);
            EXPECT_EQ(version, 4096);
            EXPECT_EQ(entrySize, 64);
            EXPECT_EQ(value, -0.25f);
            EXPECT_EQ(minimum, -1.0f);
            EXPECT_EQ(maximum, 1.0f);
            // Pan1 and its zero take bytes 0 to 4 of the field; the rest up to 51 must be cleared
            // too, so that no leftover memory ends up in a saved state.
            for (int i = 5; i < 52; ++i) {
                ASSERT_EQ(data[48 + 64 + i], 0) << "ID field zero-padded at " << i;
            }
        }
        // The bytes are copied out first, so the read below does not depend on a buffer that
        // belongs to the manager.
        const std::vector<uint8_t> copy(data, data + size);
        // Resetting first proves that the values checked after the read come from the chunk and
        // were not simply still there.
        manager.resetAllToDefault();
        EXPECT_EQ(gain->getValue(), 1.0f);
        read(copy);
        EXPECT_EQ(gain->getValue(), 1.5f) << compress;
        EXPECT_EQ(pan->getValue(), -0.25f);
        EXPECT_EQ(hidden->getValue(), 7.0f);
    }
}

TEST(PropertyManagerEmptyTest, EmptyManagerWritesAHeaderAndASmallStream) {
    CPropertyManager manager;
    const uint8_t* data = nullptr;
    const int32_t size = manager.writeChunk(&data);
    ASSERT_NE(data, nullptr);
    // No entries still give a zlib stream of a few bytes in compressed form, so the size lies
    // above the bare header.
    EXPECT_GT(size, 48);
    EXPECT_LT(size, 48 + 16);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), "ppCh");
    manager.readChunk(data, size);
    EXPECT_EQ(manager.getCount(), 0);
}

TEST_F(PropertyManagerTest, ReadsAHandBuiltChunkInsideALargerBlock) {
    ChunkBuilder builder;
    for (bool compressed : {false, true}) {
        builder.compressed = compressed;
        std::vector<uint8_t> block = {'x', 'p', 'p', 'C', 'h', 'X', 0, 1, 2, 3}; // a near miss first
        // The ten bytes in front put the chunk at an offset that is not a multiple of four. The
        // unknown ID comes first, to show that it is skipped and does not end the reading.
        const auto chunk = builder.build({{"Unknown", 9.0f}, {"Pan1", 5.0f}, {"Gain1", 0.25f}});
        block.insert(block.end(), chunk.begin(), chunk.end());
        block.insert(block.end(), 7, 0xEE);
        gain->setValue(1.0f);
        pan->setValue(0.0f);
        hidden->setValue(3.0f);
        read(block);
        EXPECT_EQ(gain->getValue(), 0.25f);
        EXPECT_EQ(pan->getValue(), 1.0f) << "clamped into the range";
        EXPECT_EQ(hidden->getValue(), 3.0f) << "no entry: unchanged";
    }
}

// Every case offers Gain1 the value 0.5 while it stands at 1, so a chunk that is accepted even in
// part shows in the value.
TEST_F(PropertyManagerTest, IgnoresChunksThatDoNotCheckOut) {
    struct Case {
        const char* what;
        ChunkBuilder builder;
        size_t cutBytes;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change, size_t cut = 0) {
        ChunkBuilder b;
        change(b);
        cases.push_back({what, b, cut});
    };
    add("version above the window", [](ChunkBuilder& b) { b.version = 16777216; });
    add("negative version", [](ChunkBuilder& b) { b.version = -1; });
    // The value occupies bytes 52 to 55 of an entry, so an entry of 52 bytes has no room for it.
    add("entry too small", [](ChunkBuilder& b) { b.entrySize = 52; });
    // Two entries make 128 raw bytes, which at 64 bytes each cannot hold a count of 3.
    add("count disagrees", [](ChunkBuilder& b) { b.countOverride = 3; });
    // Multiplied by the entry size this count overflows 32 bits, so the comparison with the raw
    // size must not be done in that width.
    add("huge count", [](ChunkBuilder& b) { b.countOverride = 0x7FFFFFFF; });
    add("stored beyond the data", [](ChunkBuilder& b) { b.storedSizeOverride = 1 << 30; });
    add("negative stored size", [](ChunkBuilder& b) { b.storedSizeOverride = -2; });
    // The two entries have a raw size of 128; 129 is the smallest stored size above it.
    add("stored above raw", [](ChunkBuilder& b) { b.storedSizeOverride = 129; });
    add("raw size lies, compressed", [](ChunkBuilder& b) {
        b.compressed = true;
        // Raw size and count agree here, 33554431 entries of 64 bytes, so the header is consistent
        // in itself and only inflating the stream shows that the data is not there.
        b.rawSizeOverride = 0x7FFFFFC0;
        b.countOverride = 0x7FFFFFC0 / 64;
    });
    add(
        "truncated payload", [](ChunkBuilder&) {}, 11);
    for (auto& c : cases) {
        gain->setValue(1.0f);
        auto bytes = c.builder.build({{"Gain1", 0.5f}, {"Pan1", 0.5f}});
        bytes.push_back(0); // one byte more than the chunk, so a stored size one above raw still fits
        // A cut of 11 takes away the extra byte and the last ten bytes of the payload.
        bytes.resize(bytes.size() - c.cutBytes);
        read(bytes);
        EXPECT_EQ(gain->getValue(), 1.0f) << c.what;
    }
    // A broken zlib stream.
    ChunkBuilder b;
    b.compressed = true;
    auto bytes = b.build({{"Gain1", 0.5f}});
    // The first two bytes of a zlib stream are its header, so flipping the fifth damages the
    // deflated data itself.
    bytes[48 + 4] ^= 0xFF;
    read(bytes);
    EXPECT_EQ(gain->getValue(), 1.0f);
    // No chunk at all, and a name right at the end.
    std::vector<uint8_t> tail(60, 0);
    // The name starts at 55 and leaves a single byte after it, so a reader that trusted the name
    // alone would take header fields from beyond the buffer.
    std::memcpy(tail.data() + 55, "ppCh", 4);
    read(tail);
    manager.readChunk(nullptr, 100);
    EXPECT_EQ(gain->getValue(), 1.0f);
}

struct RenameConverter : CPropertyManager::IIDConverter {
    std::string convert(const char* stored) override {
        if (std::string(stored) == "OldGain") {
            return "Gain1";
        }
        // Pan1 is a real ID in the fixture, so returning an empty text for it shows that the
        // converted text decides and that the stored one is not tried as a fallback.
        return std::string(stored) == "Pan1" ? "" : stored;
    }
};

TEST_F(PropertyManagerTest, ConverterMapsStoredIdTexts) {
    ChunkBuilder builder;
    RenameConverter converter;
    const auto bytes = builder.build({{"OldGain", 0.75f}, {"Pan1", 0.5f}});
    manager.readChunkWithConverter(bytes.data(), static_cast<int64_t>(bytes.size()), &converter);
    EXPECT_EQ(gain->getValue(), 0.75f);
    EXPECT_EQ(pan->getValue(), 0.0f) << "an empty conversion matches nothing";
}

TEST_F(PropertyManagerTest, StateLoadTellsEachListenerOnceAfterAllValues) {
    std::string log;
    NubraTest::RecordingListener g(&log, 'g'), p(&log, 'p');
    gain->addListener(&g, false);
    pan->addListener(&p, false);
    float panSeenByGain = -9.0f;
    // The callback of the first listener reads the other property. It would see the old value if
    // listeners were told as each value is set.
    g.onChange = [&] { panSeenByGain = pan->getValue(); };
    ChunkBuilder builder;
    const auto bytes = builder.build({{"Gain1", 0.5f}, {"Pan1", 0.5f}});
    // The reset and the read both change values inside the suspension, yet each listener must be
    // told only once, on resuming.
    manager.suspendNotifications();
    manager.resetAllToDefault();
    read(bytes);
    EXPECT_EQ(log, "");
    manager.resumeNotifications();
    EXPECT_EQ(log, "gp");
    EXPECT_EQ(panSeenByGain, 0.5f);
    // The listeners are locals and go away before the fixture's manager and its properties, so
    // they have to be taken off first.
    gain->removeListener(&g);
    pan->removeListener(&p);
}

TEST_F(PropertyManagerTest, LongestStorableIdSurvivesARoundTrip) {
    ParameterProperty* longest = manager.createProperty(entry(std::string(51, 'L'), 0, 1, 0));
    ASSERT_NE(longest, nullptr);
    // 0.625 is exact in binary, so the comparison after the round trip can ask for equality.
    longest->setValue(0.625f);
    const uint8_t* data = nullptr;
    const int32_t size = manager.writeChunk(&data);
    const std::vector<uint8_t> copy(data, data + size);
    longest->setValue(0.0f);
    read(copy);
    EXPECT_EQ(longest->getValue(), 0.625f);
}

} // namespace
