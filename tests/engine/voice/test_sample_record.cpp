// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/sample_record.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/sample_limits.h"
#include "content/samples/sample_packing.h"
#include "content/samples/wav_sample.h"
#include "content/store/sample_store.h"
#include "framework/settings/settings_group_store.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A stereo sample of frames frames: left i / frames, right -left.
ISample* makeSample(int32_t frames, const std::string& path, int32_t expId = 555) {
    // The object is handed back with a reference the caller must give up, so each test that calls
    // this ends its use with release().
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(frames, false);
    // The values stay inside [0, 1) on the left and (-1, 0] on the right. With 300 frames, frame
    // 150 is exactly 0.5 and -0.5, which the round-trip test relies on.
    for (int32_t i = 0; i < frames; ++i) {
        data[0][i] = static_cast<float>(i) / static_cast<float>(frames);
        data[1][i] = -data[0][i];
    }
    sample->setData(data);
    sample->setFrameCount(frames);
    sample->setChannels(2);
    sample->setSampleRate(48000.0f);
    sample->setBits(24);
    sample->setPath(path);
    sample->setExpId(expId);
    return sample;
}

// The caller states how many frames it expects, since the packed bytes are decoded into a buffer
// of exactly that size. The buffer starts as zeros, and a failed decode is recorded by EXPECT_TRUE
// without stopping the test, so the comparison in the caller still runs and shows what was read.
std::vector<int16_t> unpack(const CSettingStore& group, const char* key, int32_t count) {
    const void* blob = nullptr;
    int32_t size = 0;
    group.getBlob(key, &blob, &size);
    std::vector<int16_t> values(static_cast<size_t>(count), 0);
    EXPECT_TRUE(unpackSampleData(values.data(), count, static_cast<const uint8_t*>(blob), static_cast<size_t>(size)));
    return values;
}

// The buffer is first given the worst-case size for the mode, then cut to the byte count
// packSampleData returns. The cut matters: a test below derives a frame limit from the size of
// this vector, and leftover bytes would raise that limit.
std::vector<uint8_t> pack(const std::vector<int16_t>& values) {
    std::vector<uint8_t> out(packedSizeBound(static_cast<int32_t>(values.size()), kPackMode16Bit));
    out.resize(static_cast<size_t>(
        packSampleData(out.data(), values.data(), static_cast<int32_t>(values.size()), kPackMode16Bit)));
    return out;
}

// Through a serialised tree, as a saved state travels.
void reload(CSettingsGroupStore& from, CSettingsGroupStore& to) {
    // The bytes are obtained from the first store and are not freed here, so that store has to
    // stay alive until deserialize has read them.
    const void* data = nullptr;
    int32_t size = 0;
    from.serialize(&data, &size);
    to.deserialize(data, size);
}

// Names come out in index order, so comparing the result with a list checks the order of the
// entries as well as their presence.
std::vector<std::string> entryNames(const CSettingStore& group) {
    std::vector<std::string> names;
    for (int i = 0; i < group.getCount(); ++i)
        names.emplace_back(group.getEntry(i)->name);
    return names;
}

} // namespace

TEST(EmbeddedSampleRecord, RoundTripsAndTellsWhetherTheSourceStillExists) {
    testing_support::TempFolder folder;
    const std::string present = folder.file("present.wav");
    // A single byte is no playable WAV file. It only has to exist, which shows that the audio
    // comes from the record while the path is merely looked up.
    testing_support::writeBytes(present, {1});
    struct Case {
        std::string path;
        bool missing;
    };
    const Case cases[] = {
        {present, false},
        {folder.file("gone.wav"), true},
        {"#CRVN#Drums/Kick.wav", false}, // content paths are never looked for on disk
    };
    for (const Case& c : cases) {
        ISample* sample = makeSample(300, c.path);
        CSettingsGroupStore handler;
        // Layers count from zero but group names from one, so layer 1 lands in "SAMPLE2". The
        // final true asks for the audio itself to be stored instead of a reference to its path.
        writeSampleRecord(handler, 1, {sample, "", true});
        // Released before anything is read back, so the frames checked below have to come from the
        // record and not from this object.
        sample->release();
        ASSERT_NE(handler.findGroup("SAMPLE2"), nullptr);

        CSettingsGroupStore copy;
        reload(handler, copy);
        // No sample store is passed: an embedded record must load without one.
        PreparedLayer layer = prepareLayerSample(copy, 1, nullptr);
        ASSERT_EQ(layer.action, PreparedLayer::Action::kApply) << c.path;
        EXPECT_EQ(layer.missing, c.missing) << c.path;
        // takeSample passes the reference on to the test, which is why this sample is released by
        // hand at the end of the loop.
        ISample* read = layer.takeSample();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getFrameCount(), 300);
        EXPECT_EQ(read->getSampleRate(), 48000.0f);
        EXPECT_EQ(read->getExpId(), 555);
        EXPECT_EQ(read->getPath(), c.path);
        // Frame 150 was 0.5. Scaled by 32767 that is 16383.5, truncated to 16383, and dividing by
        // 32767 again gives about 0.49998. The right channel mirrors it because truncation goes
        // towards zero for both signs.
        EXPECT_EQ(read->getData()[0][150], std::trunc(0.5f * 32767.0f) / 32767.0f);
        EXPECT_EQ(read->getData()[1][150], -std::trunc(0.5f * 32767.0f) / 32767.0f);
        read->release();
    }
}

TEST(EmbeddedSampleRecord, WritesTheStoredKeysAndTruncatedSixteenBitValues) {
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(4, false);
    // Each value exercises one rule of the conversion: 0.5 falls between two steps, -1.2 lies
    // outside the range, 1.0 is the upper end, and -0.00002 is smaller than one step.
    const float left[4] = {0.5f, -1.2f, 1.0f, -0.00002f};
    for (int i = 0; i < 4; ++i) {
        data[0][i] = left[i];
        data[1][i] = 0.25f;
    }
    sample->setData(data);
    sample->setFrameCount(4);
    sample->setChannels(2);
    sample->setSampleRate(44100.0f);
    sample->setBits(16);
    sample->setPath("C:/Kits/Snare.wav");
    sample->setExpId(127834);

    CSettingStore group;
    writeEmbeddedSample(group, *sample);
    sample->release();
    // The whole list is compared, so adding, dropping or reordering a key in the embedded form
    // fails here.
    EXPECT_EQ(entryNames(group),
              (std::vector<std::string>{"EXP_ID", "BITS", "CHANNELS", "WAV_PACK_DATA", "WAV_PACK_DATA_2",
                                        "SAMPLEFRAMES", "SAMPLERATE", "FILEPATH"}));
    EXPECT_EQ(group.getInt("EXP_ID"), 127834);
    EXPECT_EQ(group.getInt("BITS"), 16);
    EXPECT_EQ(group.getInt("SAMPLEFRAMES"), 4);
    EXPECT_STREQ(group.getString("FILEPATH"), "C:/Kits/Snare.wav");
    // 0.5 becomes 16383.5 and is cut to 16383, -1.2 is limited to -32767 rather than wrapping, and
    // -0.00002 becomes about -0.66, which truncates to 0 where rounding would give -1. On the
    // right, 0.25 becomes 8191.75 and then 8191.
    EXPECT_EQ(unpack(group, "WAV_PACK_DATA", 4), (std::vector<int16_t>{16383, -32767, 32767, 0}));
    EXPECT_EQ(unpack(group, "WAV_PACK_DATA_2", 4), (std::vector<int16_t>{8191, 8191, 8191, 8191}));
}

TEST(EmbeddedSampleRecord, ReadsAHandBuiltRecordAndBoundsItsFramesByItsData) {
    const std::vector<int16_t> values = {0, 16384, -16384, 32767, -32767, 100, 200, 300};
    const std::vector<uint8_t> packed = pack(values);
    struct Case {
        const char* what;
        int32_t frames;
        bool withData;
        int32_t expectedFrames; // 0: refused, as a file without frames is
    };
    // The stored frame count is not taken at its word. The ceiling leaves out the first packed
    // byte and allows eight frames for each further one, so a 17-byte blob would allow at most 128
    // frames. Without such a bound, a count of 100000000 would set the size of the sample whatever
    // data came with it.
    const Case cases[] = {
        {"as stored", 8, true, 8},
        {"a frame count far beyond the data", 100000000, true, static_cast<int32_t>(8 * (packed.size() - 1))},
        {"no data at all", 100000000, false, 0},
        {"negative", -5, true, 0},
        {"none", 0, true, 0},
    };
    for (const Case& c : cases) {
        CSettingsGroupStore handler;
        CSettingsGroupStore* group = handler.getOrCreateGroup("SAMPLE1");
        group->setInt("EXP_ID", 42);
        group->setInt("BITS", 16);
        group->setInt("CHANNELS", 2);
        // Without this step both channel blobs are absent while the frame count still claims
        // 100000000, so the limit drops to zero and the record must be refused.
        if (c.withData) {
            group->setBlob("WAV_PACK_DATA", packed.data(), static_cast<int32_t>(packed.size()));
            group->setBlob("WAV_PACK_DATA_2", packed.data(), static_cast<int32_t>(packed.size()));
        }
        group->setInt("SAMPLEFRAMES", c.frames);
        group->setFloat("SAMPLERATE", 22050.0f);
        group->setString("FILEPATH", "#CRVN#Hand/Built.wav");

        PreparedLayer layer = prepareLayerSample(handler, 0, nullptr);
        // A refusal leaves no sample but keeps the path from the record. The message is a fixed
        // prefix for embedded copies followed by the reason, the same constant used for a file
        // without frames.
        if (c.expectedFrames == 0) {
            EXPECT_EQ(layer.action, PreparedLayer::Action::kRelease) << c.what;
            EXPECT_EQ(layer.sample, nullptr) << c.what;
            EXPECT_EQ(layer.storedPath, "#CRVN#Hand/Built.wav") << c.what;
            EXPECT_EQ(layer.failure, std::string(SampleRecord::kEmbeddedCopyRefused) + SampleLimits::kErrorNoFrames)
                << c.what;
            // The checks after this point dereference layer.sample, which is null for a refused
            // record.
            continue;
        }
        ASSERT_EQ(layer.action, PreparedLayer::Action::kApply) << c.what;
        EXPECT_EQ(layer.sample->getFrameCount(), c.expectedFrames) << c.what;
        // The values below sit at frames 1 and 4, so they are read only when the eight original
        // frames are present.
        if (c.expectedFrames >= 8) {
            // Reading divides by 32767, so 16384 comes back slightly above 0.5 and -32767 as
            // exactly -1. Both channels were given the same blob, so the right one can be checked
            // against the same list of values.
            EXPECT_EQ(layer.sample->getData()[0][1], 16384.0f / 32767.0f) << c.what;
            EXPECT_EQ(layer.sample->getData()[1][4], -1.0f) << c.what;
            EXPECT_EQ(layer.sample->getExpId(), 42);
        }
    }
}

// Raw float data of a damaged or crafted state is held to the file readers' limits: the layer
// plays nothing, keeps the path as a sample that did not load and says why.
TEST(EmbeddedSampleRecord, RefusesDataAFileCouldNotHoldAndSaysWhy) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float value;
        float rate;
        const char* failure; // null: it plays
    };
    // 1e30 is finite and is refused all the same, so a test for NaN and infinity alone would not
    // be enough. The last case has ordinary values, which leaves its rate as the only possible
    // reason for refusal.
    const Case cases[] = {
        {"sound", 0.5f, 44100.0f, nullptr},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 44100.0f, SampleLimits::kErrorValues},
        {"infinity", inf, 44100.0f, SampleLimits::kErrorValues},
        {"minus infinity", -inf, 44100.0f, SampleLimits::kErrorValues},
        {"1e30", 1e30f, 44100.0f, SampleLimits::kErrorValues},
        {"rate 0", 0.5f, 0.0f, SampleLimits::kErrorSampleRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The value under test is the last of the four frames, so a check that stopped early would
        // miss it.
        const float values[4] = {0.0f, 0.25f, -0.25f, c.value};
        CSettingsGroupStore handler;
        CSettingsGroupStore* group = handler.getOrCreateGroup("SAMPLE2");
        group->setInt("CHANNELS", 1);
        group->setInt("SAMPLEFRAMES", 4);
        group->setFloat("SAMPLERATE", c.rate);
        // These keys carry floats as they are, 16 bytes for four frames. Nothing is scaled on the
        // way, so the playing case expects 0.5 back exactly.
        group->setBlob("DATA0", values, sizeof values);
        group->setBlob("DATA1", values, sizeof values);
        group->setString("FILEPATH", "/kit/Crafted.wav");
        PreparedLayer layer = prepareLayerSample(handler, 1, nullptr);
        if (c.failure == nullptr) {
            ASSERT_EQ(layer.action, PreparedLayer::Action::kApply);
            EXPECT_EQ(layer.sample->getData()[1][3], c.value);
            EXPECT_TRUE(layer.failure.empty());
            continue;
        }
        EXPECT_EQ(layer.action, PreparedLayer::Action::kRelease);
        EXPECT_EQ(layer.sample, nullptr);
        EXPECT_EQ(layer.storedPath, "/kit/Crafted.wav");
        EXPECT_EQ(layer.failure, std::string(SampleRecord::kEmbeddedCopyRefused) + c.failure);
    }
}

TEST(ReferenceSampleRecord, ResolvesPathsThroughTheSampleStore) {
    testing_support::TempFolder folder;
    const std::string kick = folder.file("Kick.wav");
    testing_support::Bytes frames;
    for (int i = 0; i < 64; ++i)
        testing_support::putLE(frames, static_cast<uint64_t>(static_cast<uint16_t>(i * 100)), 2);
    // One channel of two bytes makes a block of 2 bytes, so the 64 values written above become the
    // 64 frames expected later.
    testing_support::WavFormat mono;
    mono.channels = 1;
    mono.blockAlign = 2;
    testing_support::writeBytes(kick, testing_support::wav(mono, frames));
    CSampleStore store;

    const std::string still = folder.file("Still.wav");
    // This copy differs from the playable format in its rate alone, so the refusal can only come
    // from that.
    testing_support::WavFormat rateZero = mono;
    rateZero.rate = 0;
    testing_support::writeBytes(still, testing_support::wav(rateZero, frames));

    struct Case {
        const char* what;
        const char* path; // null: no "FILEPATH" at all
        PreparedLayer::Action action;
        std::string storedPath;
        std::string failure = {};
    };
    const std::string missing = folder.file("Missing.wav");
    // The path is kept only where a named file failed to load. A resolved sample, the built-in
    // name and an absent or empty path leave it empty, and the last two count as an empty layer
    // without any failure text. The table stores raw pointers into the strings above, which
    // therefore must outlive it.
    const Case cases[] = {
        {"resolved", kick.c_str(), PreparedLayer::Action::kApply, ""},
        {"missing", missing.c_str(), PreparedLayer::Action::kRelease, missing, CSampleStore::kErrorCannotOpen},
        // The reader's own reason, as a file loaded any other way gives it.
        {"unplayable", still.c_str(), PreparedLayer::Action::kRelease, still, SampleLimits::kErrorSampleRate},
        {"built-in", "INIT saw", PreparedLayer::Action::kInitSaw, ""},
        {"empty path", "", PreparedLayer::Action::kRelease, ""},
        {"no path", nullptr, PreparedLayer::Action::kRelease, ""},
    };
    for (const Case& c : cases) {
        CSettingsGroupStore handler;
        CSettingsGroupStore* group = handler.getOrCreateGroup("SAMPLE2_INFO");
        group->setInt("EXP_ID", 127834);
        if (c.path != nullptr)
            group->setString("FILEPATH", c.path);
        PreparedLayer layer = prepareLayerSample(handler, 1, &store);
        EXPECT_EQ(layer.action, c.action) << c.what;
        EXPECT_EQ(layer.storedPath, c.storedPath) << c.what;
        EXPECT_EQ(layer.failure, c.failure) << c.what;
        // This holds for the absent file too: a reference that cannot be opened is reported
        // through the action and the failure text, while the flag stays false.
        EXPECT_FALSE(layer.missing) << c.what;
        if (c.action == PreparedLayer::Action::kApply) {
            ASSERT_NE(layer.sample, nullptr);
            EXPECT_EQ(layer.sample->getFrameCount(), 64);
        } else {
            EXPECT_EQ(layer.sample, nullptr) << c.what;
        }
    }

    // Without a store, or without any record, the layer is emptied.
    CSettingsGroupStore handler;
    // The file exists and loads in the first case above, so here the null store is the only cause
    // of the release. The next check has a store, but layer 1 would need a "SAMPLE2" group and
    // only "SAMPLE1_INFO" is present.
    handler.getOrCreateGroup("SAMPLE1_INFO")->setString("FILEPATH", kick.c_str());
    EXPECT_EQ(prepareLayerSample(handler, 0, nullptr).action, PreparedLayer::Action::kRelease);
    EXPECT_EQ(prepareLayerSample(handler, 1, &store).action, PreparedLayer::Action::kRelease);
}

TEST(SampleRecordWriter, ChoosesTheFormFromTheLayer) {
    ISample* sample = makeSample(16, "/samples/Hat.wav", 777);
    ISample* silent = makeSample(1, "/samples/Empty.wav");
    // The channel arrays were allocated for one frame and only the count is set to zero, which
    // gives a sample object that exists but has nothing to store.
    silent->setFrameCount(0);
    struct Case {
        const char* what;
        LayerRecordSource source;
        const char* group;                // the one group written, or null
        std::vector<std::string> entries; // its own entries
    };
    // A sample with frames decides by the embedding flag. Without a sample the path is written as
    // a reference, with no "EXP_ID", whatever the flag says. The sample without frames falls back
    // to the given path when embedding, yet writes nothing at all by reference.
    const Case cases[] = {
        {"embedded",
         {sample, "", true},
         "SAMPLE1",
         {"EXP_ID", "BITS", "CHANNELS", "WAV_PACK_DATA", "WAV_PACK_DATA_2", "SAMPLEFRAMES", "SAMPLERATE", "FILEPATH"}},
        {"by reference", {sample, "", false}, "SAMPLE1_INFO", {"EXP_ID", "FILEPATH"}},
        {"failed load, embedding", {nullptr, "/gone/Kick.wav", true}, "SAMPLE1_INFO", {"FILEPATH"}},
        {"failed load, by reference", {nullptr, "/gone/Kick.wav", false}, "SAMPLE1_INFO", {"FILEPATH"}},
        {"empty layer", {nullptr, "", true}, nullptr, {}},
        {"no frames, embedding", {silent, "/gone/Kick.wav", true}, "SAMPLE1_INFO", {"FILEPATH"}},
        {"no frames, by reference", {silent, "/gone/Kick.wav", false}, nullptr, {}},
    };
    for (const Case& c : cases) {
        CSettingsGroupStore handler;
        writeSampleRecord(handler, 0, c.source);
        if (c.group == nullptr) {
            // Not even an empty group may be left behind, because the group count is what is
            // checked.
            EXPECT_EQ(handler.getGroupCount(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(handler.getGroupCount(), 1) << c.what;
        EXPECT_STREQ(handler.getGroupName(0), c.group) << c.what;
        CSettingsGroupStore* group = handler.findGroup(c.group);
        std::vector<std::string> names;
        // A group can also list an entry under kOwnValuesName. It is skipped so that the
        // comparison covers just the keys of the record.
        for (int i = 0; i < group->getCount(); ++i)
            if (std::string(group->getEntry(i)->name) != CSettingsGroupStore::kOwnValuesName)
                names.emplace_back(group->getEntry(i)->name);
        EXPECT_EQ(names, c.entries) << c.what;
    }
    // The source path is empty here, so the path read back must have come from the sample itself.
    CSettingsGroupStore handler;
    writeSampleRecord(handler, 0, {sample, "", false});
    EXPECT_EQ(handler.findGroup("SAMPLE1_INFO")->getInt("EXP_ID"), 777);
    EXPECT_STREQ(handler.findGroup("SAMPLE1_INFO")->getString("FILEPATH"), "/samples/Hat.wav");
    // The table shares these two pointers between several cases, so they can be released only
    // after the last write.
    sample->release();
    silent->release();
}
