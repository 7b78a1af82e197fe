// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_file_readers.h"

#include "tests/engine/effects/impulse_file_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace impulse_test;

struct Decoded {
    std::vector<float> left, right;
};

template <class Reader> bool decode(const Bytes& file, Decoded& out, float* rate = nullptr) {
    Reader reader;
    if (!reader.parse(file.data(), file.size())) {
        return false;
    }
    if (rate != nullptr) {
        *rate = reader.getSampleRate();
    }
    return reader.getSamples(out.left, out.right);
}

struct FormatCase {
    const char* name;
    Bytes file;
    bool aiff;
    std::vector<float> left;
    std::vector<float> right;
};

Bytes be16s(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) {
        appendBE(b, static_cast<uint16_t>(x), 2);
    }
    return b;
}

Bytes le16s(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) {
        appendLE(b, static_cast<uint16_t>(x), 2);
    }
    return b;
}

std::vector<FormatCase> formatCases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Bytes withList;
    appendChunkLE(withList, "fmt ", wavFormat(1, 1, 44100, 2, 16));
    appendChunkLE(withList, "LIST", Bytes{1, 2, 3}); // odd: one pad byte follows
    appendChunkLE(withList, "data", le16s({16384}));
    Bytes float3;
    float3 = floatsLE({0.25f, -0.5f});
    return {
        {"Wav16Stereo", wav(1, 2, 44100, 16, le16s({32767, -32768})), false, {1.0f}, {-32768.0f / 32767.0f}},
        {"Wav8Mono",
         wav(1, 1, 44100, 8, Bytes{0x80, 0x00, 0xFF}),
         false,
         {0.0f, -1.0f, 0.9921875f},
         {0.0f, -1.0f, 0.9921875f}},
        {"Wav24Stereo", wav(1, 2, 44100, 24, Bytes{0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), false, {0.5f}, {-0.5f}},
        {"Wav24InFourByteContainers",
         wav(1, 2, 44100, 24, Bytes{0, 0, 0, 0x40, 0, 0, 0, 0xC0}, 8),
         false,
         {0.5f},
         {-0.5f}},
        {"Wav32Integer", wav(1, 1, 44100, 32, Bytes{0, 0, 0, 0x40}), false, {0.5f}, {0.5f}},
        {"Wav32FloatWithNonFinite",
         wav(3, 2, 44100, 32, floatsLE({0.25f, nan, -0.5f, 0.75f})),
         false,
         {0.25f, -0.5f},
         {0.0f, 0.75f}},
        {"Wav32FloatFarPastAnySoundIsClamped",
         wav(3, 2, 44100, 32, floatsLE({1e30f, -1e30f, 65536.0f, -1.0f})),
         false,
         {65536.0f, 65536.0f},
         {-65536.0f, -1.0f}},
        {"WavExtensibleFloat",
         [&] {
             Bytes f = wavFormat(0xFFFE, 2, 44100, 8, 32);
             appendLE(f, 22, 2);
             appendLE(f, 32, 2);
             appendLE(f, 3, 4);
             appendLE(f, 3, 2); // sub-format: float
             f.insert(f.end(), 14, 0);
             Bytes chunks;
             appendChunkLE(chunks, "fmt ", f);
             appendChunkLE(chunks, "data", float3);
             return riff(chunks);
         }(),
         false,
         {0.25f},
         {-0.5f}},
        {"WavOddListBeforeData", riff(withList), false, {16384.0f / 32767.0f}, {16384.0f / 32767.0f}},
        {"WavThreeChannelsRepeatLeft", wav(1, 3, 44100, 16, le16s({32767, 0, 0})), false, {1.0f}, {1.0f}},
        {"Aiff16Stereo", aiff("AIFF", 2, 1, 16, 44100, be16s({32767, -32768})), true, {1.0f}, {-32768.0f / 32767.0f}},
        {"Aiff8Signed", aiff("AIFF", 1, 2, 8, 44100, Bytes{0x80, 0x40}), true, {-1.0f, 0.5f}, {-1.0f, 0.5f}},
        {"Aiff24Stereo", aiff("AIFF", 2, 1, 24, 44100, Bytes{0x40, 0, 0, 0xC0, 0, 0}), true, {0.5f}, {-0.5f}},
        {"AifcFloat",
         [] {
             Bytes s;
             for (float x : {0.25f, -0.75f}) {
                 uint32_t bits;
                 std::memcpy(&bits, &x, 4);
                 appendBE(s, bits, 4);
             }
             return aiff("AIFC", 2, 1, 32, 44100, s, "fl32");
         }(),
         true,
         {0.25f},
         {-0.75f}},
        {"AiffFramesLimitedToTheSoundData", aiff("AIFF", 1, 1000, 16, 44100, be16s({32767})), true, {1.0f}, {1.0f}},
        {"AiffWithSoundOffset", aiff("AIFF", 1, 1, 16, 44100, be16s({32767}), nullptr, 6), true, {1.0f}, {1.0f}},
    };
}

TEST(ImpulseFileReaders, DecodeEveryFormatIntoLeftAndRight) {
    for (const FormatCase& c : formatCases()) {
        Decoded out;
        float rate = 0.0f;
        const bool ok = c.aiff ? decode<CAIFFReader>(c.file, out, &rate) : decode<CWAVReader>(c.file, out, &rate);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_FLOAT_EQ(rate, 44100.0f) << c.name;
        ASSERT_EQ(out.left.size(), c.left.size()) << c.name;
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_FLOAT_EQ(out.left[i], c.left[i]) << c.name << " left " << i;
            EXPECT_FLOAT_EQ(out.right[i], c.right[i]) << c.name << " right " << i;
        }
    }
}

struct MalformedCase {
    const char* name;
    Bytes file;
    bool aiff;
};

std::vector<MalformedCase> malformedCases() {
    const Bytes good = wav(1, 1, 44100, 16, le16s({1, 2}));
    Bytes truncatedData = good;
    truncatedData.resize(truncatedData.size() - 1); // the data body is no longer whole
    Bytes noData;
    appendChunkLE(noData, "fmt ", wavFormat(1, 1, 44100, 2, 16));
    Bytes noFormat;
    appendChunkLE(noFormat, "data", le16s({1}));
    Bytes shortFormat;
    appendChunkLE(shortFormat, "fmt ", Bytes(10, 1));
    appendChunkLE(shortFormat, "data", le16s({1}));
    Bytes hugeChunk;
    appendId(hugeChunk, "fmt ");
    appendLE(hugeChunk, 0xFFFFFFF0u, 4);
    Bytes longFile(61000, 0x80); // 61 s at 1 kHz
    Bytes badAifcChunks = aiff("AIFC", 1, 1, 16, 44100, be16s({1}), "sowt");
    Bytes shortComm;
    appendChunkBE(shortComm, "COMM", Bytes(10, 0));
    Bytes shortCommFile;
    appendId(shortCommFile, "FORM");
    appendBE(shortCommFile, static_cast<uint32_t>(shortComm.size() + 4), 4);
    appendId(shortCommFile, "AIFF");
    shortCommFile.insert(shortCommFile.end(), shortComm.begin(), shortComm.end());
    return {
        {"Empty", {}, false},
        {"TruncatedHeader", Bytes(good.begin(), good.begin() + 10), false},
        {"NotRiff",
         [&] {
             Bytes b = good;
             b[0] = 'X';
             return b;
         }(),
         false},
        {"NotWave",
         [&] {
             Bytes b = good;
             b[8] = 'X';
             return b;
         }(),
         false},
        {"DataBodyNotWhole", truncatedData, false},
        {"NoDataChunk", riff(noData), false},
        {"NoFormatChunk", riff(noFormat), false},
        {"FormatChunkTooShort", riff(shortFormat), false},
        {"ChunkLargerThanTheFile", riff(hugeChunk), false},
        {"BlockAlignZero", wav(1, 1, 44100, 16, le16s({1}), 0xFFFF), false},
        {"ChannelsZero", wav(1, 0, 44100, 16, le16s({1}), 2), false},
        {"BlockAlignBelowTheFrame", wav(1, 2, 44100, 16, le16s({1, 2}), 2), false},
        {"CompressedFormatTag", wav(2, 1, 44100, 16, le16s({1})), false},
        {"OddBitDepth", wav(1, 1, 44100, 12, le16s({1}), 2), false},
        {"RateTooLow", wav(1, 1, 999, 16, le16s({1})), false},
        {"RateTooHigh", wav(1, 1, 768001, 16, le16s({1})), false},
        {"LongerThanSixtySeconds", wav(1, 1, 1000, 8, longFile), false},
        {"AifcSowt", badAifcChunks, true},
        {"AifcNone", aiff("AIFC", 1, 1, 16, 44100, be16s({1}), "NONE"), true},
        {"AiffNegativeChannels", aiff("AIFF", -1, 1, 16, 44100, be16s({1})), true},
        {"AiffZeroChannels", aiff("AIFF", 0, 1, 16, 44100, be16s({1})), true},
        {"AiffSoundOffsetBeyondTheChunk",
         [] {
             Bytes b = aiff("AIFF", 1, 1, 16, 44100, be16s({1}));
             // The SSND offset field sits after FORM (12), COMM (8 + 18) and the SSND header (8).
             b[12 + 26 + 8 + 3] = 200;
             return b;
         }(),
         true},
        {"AiffCommTooShort", shortCommFile, true},
        {"AiffRateZero", aiff("AIFF", 1, 1, 16, 0 + 1, be16s({1})), true},
        {"NotForm",
         [] {
             Bytes b = aiff("AIFF", 1, 1, 16, 44100, be16s({1}));
             b[0] = 'X';
             return b;
         }(),
         true},
    };
}

TEST(ImpulseFileReaders, RefuseMalformedFiles) {
    for (const MalformedCase& c : malformedCases()) {
        Decoded out;
        const bool ok = c.aiff ? decode<CAIFFReader>(c.file, out) : decode<CWAVReader>(c.file, out);
        EXPECT_FALSE(ok) << c.name;
    }
}

// A refused file says why, in the sample readers' words where the reason is the same.
TEST(ImpulseFileReaders, SayWhyAFileIsRefused) {
    Bytes notRiff = wav(1, 1, 44100, 16, le16s({1}));
    notRiff[0] = 'X';
    Bytes noData;
    appendChunkLE(noData, "fmt ", wavFormat(1, 1, 44100, 2, 16));
    struct Case {
        const char* name;
        Bytes file;
        bool aiff;
        const char* reason;
    };
    const Case cases[] = {
        {"not RIFF", notRiff, false, CImpulseFileReader::kErrorFormat},
        {"no data chunk", riff(noData), false, CImpulseFileReader::kErrorNoSound},
        {"compressed", wav(2, 1, 44100, 16, le16s({1})), false, SampleLimits::kErrorCompressed},
        {"12 bits", wav(1, 1, 44100, 12, le16s({1}), 2), false, CImpulseFileReader::kErrorSampleSize},
        {"no channels", wav(1, 0, 44100, 16, le16s({1}), 2), false, SampleLimits::kErrorNoChannels},
        {"block alignment below the frame", wav(1, 2, 44100, 16, le16s({1, 2}), 2), false,
         SampleLimits::kErrorBlockAlignment},
        {"rate 999", wav(1, 1, 999, 16, le16s({1})), false, SampleLimits::kErrorSampleRate},
        {"61 s", wav(1, 1, 1000, 8, Bytes(61000, 128)), false, CImpulseFileReader::kErrorTooLong},
        {"AIFC NONE", aiff("AIFC", 1, 1, 16, 44100, be16s({1}), "NONE"), true, SampleLimits::kErrorCompressed},
        {"AIFF without channels", aiff("AIFF", 0, 1, 16, 44100, be16s({1})), true, SampleLimits::kErrorNoChannels},
        {"AIFF at 1 Hz", aiff("AIFF", 1, 1, 16, 1, be16s({1})), true, SampleLimits::kErrorSampleRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWAVReader wavReader;
        CAIFFReader aiffReader;
        CImpulseFileReader& reader = c.aiff ? static_cast<CImpulseFileReader&>(aiffReader) : wavReader;
        EXPECT_FALSE(reader.parse(c.file.data(), c.file.size()));
        EXPECT_STREQ(reader.getErrorText(), c.reason);
    }
    CWAVReader reader;
    const Bytes good = wav(1, 1, 44100, 16, le16s({1}));
    EXPECT_TRUE(reader.parse(good.data(), good.size()));
    EXPECT_EQ(reader.getErrorText(), nullptr);
}

TEST(ImpulseFileReaders, ReportNoRateBeforeARead) {
    CWAVReader wavReader;
    CAIFFReader aiffReader;
    EXPECT_EQ(wavReader.getSampleRate(), -1.0f);
    EXPECT_EQ(aiffReader.getSampleRate(), -1.0f);
    std::vector<float> l, r;
    EXPECT_FALSE(wavReader.getSamples(l, r));
    EXPECT_FALSE(wavReader.read("/nonexistent/impulse.wav"));
}

TEST(ImpulseFileReaders, KeepEveryChunkRead) {
    Bytes chunks;
    appendChunkLE(chunks, "fmt ", wavFormat(1, 1, 44100, 2, 16));
    appendChunkLE(chunks, "LIST", Bytes{1, 2, 3});
    appendChunkLE(chunks, "data", le16s({7}));
    CWAVReader reader;
    ASSERT_TRUE(reader.parse(riff(chunks).data(), riff(chunks).size()));
    ASSERT_EQ(reader.getChunks().size(), 3u);
    EXPECT_EQ(reader.getChunks()[1].body, (Bytes{1, 2, 3}));
}

} // namespace
