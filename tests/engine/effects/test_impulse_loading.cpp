// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample_limits.h"
#include "engine/effects/impulse_file_readers.h"
#include "engine/effects/impulse_parameters.h"
#include "engine/effects/impulse_processor.h"
#include "engine/effects/impulse_state_record.h"

#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using P = CImpulseProcessor;

// Writes the bytes under the given name and returns the full path. An earlier file of that name is
// replaced, which lets tests use one name again and again. The stream is closed on return, so the
// contents are complete before the caller loads them.
std::string writeFile(const std::string& name, const Bytes& bytes) {
    // A folder of this process's own, removed when it ends: ctest runs tests side by side, and
    // files of one name must not cross.
    static const testing_support::TempFolder folder;
    const std::string path = folder / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A mono ramp that climbs by 100 a frame and starts again every 200 frames. Its peak of 19900 fits
// in 16 bits, and neighbouring frames differ, so interpolation can be checked. Zero frames give an
// empty body.
Bytes monoRamp16(int frames) {
    Bytes b;
    for (int i = 0; i < frames; ++i) {
        putLE(b, static_cast<uint16_t>(static_cast<int16_t>((i % 200) * 100)), 2);
    }
    return b;
}

TEST(ImpulseLoading, ConvertsTheFileRateTo44100) {
    struct Case {
        uint32_t rate;
        int frames;
        int expectedLength;
    };
    // At 44100 Hz the length stays as it is, and at 22050 Hz it doubles. 96000 frames at 48000 Hz
    // work out at 88200, but the conversion yields 88199, so a change in how it rounds the length
    // shows up here.
    const Case cases[] = {{44100, 1000, 1000}, {48000, 96000, 88199}, {22050, 22050, 44100}};
    for (const Case& c : cases) {
        P p;
        const std::string path = writeFile("rate.wav", wav({1, 1, c.rate, 2, 16}, monoRamp16(c.frames)));
        p.loadImpulseFile(path.c_str());
        EXPECT_FALSE(p.hasError());
        int32_t length = 0;
        const float* const* impulse = p.getImpulse(&length);
        // The length is asserted before the loop because it bounds the reads from both channels.
        ASSERT_EQ(length, c.expectedLength) << c.rate;
        EXPECT_EQ(std::string(p.getImpulsePath()), path);
        // Mono files give equal channels.
        for (int i = 0; i < length; ++i) {
            ASSERT_EQ(impulse[0][i], impulse[1][i]);
        }
        // At twice the rate, output frame 3 lies at source position 1.5, between the ramp's 100
        // and 200, so linear interpolation gives 150 / 32767.
        if (c.rate == 22050) {
            // Every other frame lies halfway between two source frames.
            EXPECT_NEAR(impulse[0][3], (100.0f + 200.0f) / 2.0f / 32767.0f, 1e-6);
        }
    }
}

// The sample files' names, in any case, as the sample store takes them.
TEST(ImpulseLoading, LoadsAiffAndAifcByTheirExtensions) {
    // The upper-case name shows that the extension is matched without regard to case.
    for (const char* name : {"room.aif", "room.aiff", "room.aifc", "ROOM.AIF"}) {
        P p;
        Bytes samples;
        putBE(samples, 16384, 2);
        putBE(samples, 16384, 2);
        const std::string path = writeFile(name, aiff({1, 2, 16}, samples));
        p.loadImpulseFile(path.c_str());
        EXPECT_EQ(p.getImpulseLength(), 2) << name;
        // "no file" is the name shown with nothing loaded, so it has to be gone after a load.
        EXPECT_STRNE(p.getImpulseName(), "no file");
    }
}

TEST(ImpulseLoading, OtherExtensionsAndUnreadableFilesChangeNothing) {
    P p;
    const std::string good = writeFile("first.wav", wav({1, 1, 44100, 2, 16}, monoRamp16(300)));
    p.loadImpulseFile(good.c_str());
    ASSERT_EQ(p.getImpulseLength(), 300);
    // Kept as a string of its own, so that the later loads cannot alter what they are compared
    // with.
    const std::string name = p.getImpulseName();
    const std::string capitals = writeFile("second.WAV", wav({1, 1, 44100, 2, 16}, monoRamp16(50)));
    // The contents are a valid WAV file, so the refusal can rest only on the extension.
    const std::string other = writeFile("second.mp3", wav({1, 1, 44100, 2, 16}, monoRamp16(50)));
    const std::string broken = writeFile("broken.wav", Bytes{'R', 'I', 'F', 'F'});
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {other, CImpulseFileReader::kErrorNotAnImpulse},
        {broken, CImpulseFileReader::kErrorFormat},
        {"/nonexistent/x.wav", CImpulseFileReader::kErrorUnreadable},
        {writeFile("slow.wav", wav({1, 1, 999, 2, 16}, monoRamp16(50))), SampleLimits::kErrorSampleRate},
    };
    for (const Case& c : cases) {
        // Each refusal must leave the first impulse whole: its length, name and path stay
        // together, and only the failure text changes.
        EXPECT_FALSE(p.loadImpulseFile(c.path.c_str())) << c.path;
        EXPECT_STREQ(p.getLoadFailure(), c.reason) << c.path;
        EXPECT_EQ(p.getImpulseLength(), 300) << c.path;
        EXPECT_EQ(p.getImpulseName(), name) << c.path;
        EXPECT_EQ(std::string(p.getImpulsePath()), good) << c.path;
    }
    EXPECT_TRUE(p.loadImpulseFile(good.c_str()));
    // A successful load clears the failure text left by the last refusal.
    EXPECT_EQ(p.getLoadFailure(), nullptr);
    EXPECT_TRUE(p.loadImpulseFile(capitals.c_str())) << "a sample file's name in capitals";
    EXPECT_EQ(p.getImpulseLength(), 50);
}

// A file with nothing to convolve is a failed load, not an impulse of no length under the file's
// name: the effect falls back to silence and passes its input through.
TEST(ImpulseLoading, AFileWithNoFramesAtTheEffectsRateFailsToTheSilentFallback) {
    struct Case {
        const char* name;
        uint32_t rate;
        int frames;
    };
    // The second file does hold a frame, but 1 * 44100 / 96000 is about 0.46, which leaves no
    // whole frame after conversion.
    for (const Case& c : {Case{"empty.wav", 44100, 0}, Case{"one frame at 96 kHz.wav", 96000, 1}}) {
        P p;
        const std::string good = writeFile("first.wav", wav({1, 1, 44100, 2, 16}, monoRamp16(300)));
        // A real impulse goes in first, so the checks below prove that the fallback replaces it.
        // This differs from a file that cannot be read, which leaves the old impulse in place.
        ASSERT_TRUE(p.loadImpulseFile(good.c_str()));
        const std::string path = writeFile(c.name, wav({1, 1, c.rate, 2, 16}, monoRamp16(c.frames)));
        EXPECT_FALSE(p.loadImpulseFile(path.c_str())) << c.name;
        EXPECT_STREQ(p.getLoadFailure(), CImpulseFileReader::kErrorNoFrames) << c.name;
        // The reason is reported through getLoadFailure() alone; hasError() stays false because
        // the processor still has an impulse to run with.
        EXPECT_FALSE(p.hasError()) << c.name;
        EXPECT_STREQ(p.getImpulsePath(), "") << c.name;
        // The fallback is 512 frames of silence, not an empty impulse.
        EXPECT_EQ(p.getImpulseLength(), 512) << c.name;
        int32_t length = 0;
        const float* const* impulse = p.getImpulse(&length);
        for (int i = 0; i < length; ++i) {
            ASSERT_EQ(impulse[0][i], 0.0f) << c.name;
        }
    }
}

TEST(ImpulseStateRecord, SizesAndSampleConversionFollowTheLayout) {
    CImpulseStateRecord record;
    ASSERT_TRUE(record.build(19, 44100));
    // The size is 140 for the header, 8 + 19 * 140 for the parameters, 1032 for the head of the
    // sample block and 4 * 44100 for the frames: 180240.
    EXPECT_EQ(record.getBytes().size(), 180240u);
    ASSERT_TRUE(record.build(19, 3));
    const float left[3] = {1.0f, -1.0f, 0.5f};
    const float right[3] = {2.0f, -0.25f, 0.0f};
    record.setSamples(left, right);
    // Steps over the header, the parameter block and the head of the sample block to the first
    // frame, at byte 3840. A frame is four bytes, left and then right, low byte first.
    const uint8_t* frames = record.getBytes().data() + 140 + 19 * 140 + 8 + 1032;
    EXPECT_EQ(static_cast<int16_t>(frames[0] | frames[1] << 8), 32767);
    EXPECT_EQ(static_cast<int16_t>(frames[4] | frames[5] << 8), -32767);
    EXPECT_EQ(static_cast<int16_t>(frames[2] | frames[3] << 8), 32767); // clamped
    float l[3], r[3];
    record.getSamples(l, r);
    // Writing multiplies by 32767 and reading divides by 32768, so 1.0 comes back as 32767 /
    // 32768. 0.5 becomes 16383.5 and returns as exactly 0.5 only because it is rounded to 16384;
    // cutting it off would give less.
    EXPECT_NEAR(l[0], 0.999969f, 1e-6);
    EXPECT_FLOAT_EQ(l[2], 0.5f);
    EXPECT_FLOAT_EQ(r[1], -0.25f);
}

// A hand-built record, so a fault shared by writer and reader still shows.
Bytes handRecord(int parameters, int frames, const char* path, float firstValue) {
    // The fixed 1180 bytes are the header (140), the parameter block's tag and count (8) and the
    // head of the sample block (1032). Starting from zeros ends the path and ids, which are copied
    // without a terminator.
    Bytes r(static_cast<size_t>(140 * parameters + 4 * frames + 1180), 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            r[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    // The header ends with three integers: the total size at 128, the offset of the parameter
    // block at 132 and that of the sample block at 136. With 19 parameters the last is 2808.
    put(128, static_cast<uint32_t>(r.size()));
    put(132, 140);
    const size_t samples = 140 + 140 * static_cast<size_t>(parameters) + 8;
    put(136, static_cast<uint32_t>(samples));
    std::memcpy(&r[140], "PARM", 4);
    put(144, static_cast<uint32_t>(parameters));
    for (int i = 0; i < parameters; ++i) {
        // Entries are 140 bytes each and follow the block's tag and count. The id opens the entry
        // and the value sits 128 bytes in.
        const size_t e = 148 + 140 * static_cast<size_t>(i);
        std::memcpy(&r[e], "id", 2);
        float v = i == 0 ? firstValue : 0.5f;
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(e + 128, bits);
    }
    std::memcpy(&r[samples], "SMPL", 4);
    std::memcpy(&r[samples + 4], path, std::strlen(path));
    // The path has the 1024 bytes between the tag and this count.
    put(samples + 1028, static_cast<uint32_t>(frames));
    for (int i = 0; i < frames; ++i) {
        put(samples + 1032 + 4 * static_cast<size_t>(i), 0x40004000u); // 0.5 in both channels
    }
    return r;
}

// Wraps a record the way it is stored: a 20-byte header and then the zlib data. The header has the
// tag, the whole length at 8, the unpacked size at 12 and the packed size at 16. A statedSize of
// zero or more replaces the true unpacked size, so a test can make the header disagree with the
// data.
Bytes compressed(const Bytes& record, int32_t statedSize = -1) {
    uLongf length = compressBound(static_cast<uLong>(record.size()));
    Bytes out(20 + length);
    compress2(out.data() + 20, &length, record.data(), static_cast<uLong>(record.size()), 9);
    // compressBound() gave room for the worst case, and compress2() then set length to what it
    // used, so the spare bytes are cut off before the header is filled in.
    out.resize(20 + length);
    std::memcpy(out.data(), "IMP_", 4);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    put(8, static_cast<uint32_t>(length + 20));
    put(12, static_cast<uint32_t>(statedSize >= 0 ? statedSize : static_cast<int32_t>(record.size())));
    put(16, static_cast<uint32_t>(length));
    return out;
}

TEST(ImpulseStateRecord, AProcessorLoadsAHandBuiltRecord) {
    P p;
    const Bytes data = compressed(handRecord(19, 4, "/impulses/hall.wav", 1.5f));
    p.loadRecord(data.data(), static_cast<int32_t>(data.size()));
    EXPECT_EQ(p.getImpulseLength(), 4);
    // Null is accepted when the caller does not want the length. The stored 0x4000 is 16384 /
    // 32768 = 0.5.
    EXPECT_FLOAT_EQ(p.getImpulse(nullptr)[0][2], 0.5f);
    EXPECT_FLOAT_EQ(p.getParameterValue(0), 1.5f);
    EXPECT_FLOAT_EQ(p.getParameterValue(2), 0.5f);
    EXPECT_EQ(std::string(p.getImpulsePath()), "/impulses/hall.wav");
    // The record has no name field of its own; the name is the path without its folder and
    // extension.
    EXPECT_STREQ(p.getImpulseName(), "hall");
}

TEST(ImpulseStateRecord, RoundTripsByteForByte) {
    P first;
    const float* channels[2] = {nullptr, nullptr};
    std::vector<float> l(5000), r(5000);
    for (size_t i = 0; i < l.size(); ++i) {
        // The values are whole steps of 1 / 32768, wrapped through the 16-bit range, so the
        // impulse covers both signs and many levels.
        l[i] = static_cast<float>(static_cast<int16_t>(i * 37)) / 32768.0f;
        r[i] = -l[i];
    }
    channels[0] = l.data();
    channels[1] = r.data();
    ASSERT_TRUE(first.setImpulse(channels, 5000));
    // The parameters start from their initial values, converted to what the processor takes, and
    // one is then moved so that a load which did nothing would be noticed.
    for (int i = 0; i < P::kNumParameters; ++i) {
        first.setParameter(i, impulseProcessorValue(i, kImpulseParameterRows[i].initial));
    }
    first.setParameter(P::kDryWet, 0.3f);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    first.buildRecord(&data, &size);
    ASSERT_NE(data, nullptr);
    // Copied at once, because data is pointed at the second processor's record further down.
    const Bytes saved(data, data + size);

    P second;
    second.loadRecord(saved.data(), static_cast<int32_t>(saved.size()));
    EXPECT_FLOAT_EQ(second.getParameterValue(P::kDryWet), 0.3f);
    second.buildRecord(&data, &size);
    // Equality here covers the compressed bytes too. Samples must survive the trip to float and
    // back unchanged, and both processors must pack with the same settings.
    EXPECT_EQ(Bytes(data, data + size), saved);

    CImpulseStateRecord a, b;
    ASSERT_TRUE(a.decompress(saved.data(), static_cast<int32_t>(saved.size())));
    ASSERT_TRUE(b.parse(a.getBytes()));
    // The id is stored text, so its spelling is part of the saved format and is checked exactly as
    // it stands.
    EXPECT_EQ(a.getEntry(15).id, "#FX#kPad%iFX%ikImpuseGain");
    EXPECT_FLOAT_EQ(a.getEntry(17).minimum, -24.0f);
}

TEST(ImpulseStateRecord, RefusesRecordsThatDoNotFitTheirSizes) {
    const Bytes good = handRecord(19, 4, "p", 0.5f);
    // Changes one integer inside the unpacked record. compressed() then wraps the result with a
    // correct header, so only the check on that inner field can refuse it.
    auto withInt = [&](size_t at, uint32_t v) {
        Bytes r = good;
        for (int i = 0; i < 4; ++i) {
            r[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
        return r;
    };
    struct Case {
        const char* name;
        Bytes data;
    };
    Bytes truncated = compressed(good);
    truncated.resize(truncated.size() - 5);
    Bytes badMagic = compressed(good);
    badMagic[3] = 'X';
    // The sound record is 3856 bytes, so a stated size of 2000 is too small. 0x10000000 parameters
    // of 140 bytes do not fit in 32 bits, so the count must be judged without letting the product
    // wrap. The frame count sits at byte 3836, where 5 claims one frame more than is stored and
    // 0xFFFFFFFF reads as -1 when signed.
    const Case cases[] = {
        {"Truncated", truncated},
        {"BadMagic", badMagic},
        {"StatedSizeTooSmall", compressed(good, 2000)},
        {"StatedSizeHuge", compressed(good, 0x7FFFFFFF)},
        {"TotalSizeWrong", compressed(withInt(128, 99999))},
        {"ParameterOffsetWrong", compressed(withInt(132, 144))},
        {"SampleOffsetWrong", compressed(withInt(136, 200))},
        {"ParameterCountHuge", compressed(withInt(144, 0x10000000))},
        {"FrameCountWrong", compressed(withInt(140 + 19 * 140 + 8 + 1028, 5))},
        {"FrameCountNegative", compressed(withInt(140 + 19 * 140 + 8 + 1028, 0xFFFFFFFF))},
    };
    for (const Case& c : cases) {
        CImpulseStateRecord record;
        EXPECT_FALSE(record.decompress(c.data.data(), static_cast<int32_t>(c.data.size()))) << c.name;
        // A refused record must be left empty, not half filled.
        EXPECT_TRUE(record.isEmpty()) << c.name;
        // A processor keeps its impulse and forgets the path.
        P p;
        const float one[3] = {1, 1, 1};
        const float* channels[2] = {one, one};
        p.setImpulse(channels, 3);
        p.loadRecord(c.data.data(), static_cast<int32_t>(c.data.size()));
        EXPECT_EQ(p.getImpulseLength(), 3) << c.name;
        EXPECT_STREQ(p.getImpulsePath(), "") << c.name;
    }
}

TEST(ImpulseStateRecord, OlderRecordsLeaveTheLaterParametersAlone) {
    P p;
    p.setParameter(P::kMidBoost, 3.0f);
    p.setParameter(P::kImpulseGain, 0.5f);
    // With 15 entries the record stops before the later parameters. Impulse gain, set to 0.5
    // above, goes to 1 on loading, while mid boost keeps its 3. The release level is among the
    // stored entries and takes their 0.5.
    const Bytes data = compressed(handRecord(15, 2, "", 0.5f));
    p.loadRecord(data.data(), static_cast<int32_t>(data.size()));
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kImpulseGain), 1.0f);
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kMonoLevel), 1.0f);
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kMidBoost), 3.0f);
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kEnvReleaseLevel), 0.5f);
}

TEST(ImpulseStateRecord, ClampsStoredValuesToTheirRanges) {
    P p;
    const Bytes data = compressed(handRecord(19, 2, "", 50.0f)); // input gain ranges 0..2
    p.loadRecord(data.data(), static_cast<int32_t>(data.size()));
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kInputGain), 2.0f);
    const Bytes nan = compressed(handRecord(19, 2, "", std::numeric_limits<float>::quiet_NaN()));
    p.loadRecord(nan.data(), static_cast<int32_t>(nan.size()));
    // The first load left the value at 2, so 1 shows that a NaN is replaced and not skipped.
    // Comparisons with NaN are false, so a range check written as two comparisons would let it
    // through.
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kInputGain), 1.0f);
}

} // namespace
