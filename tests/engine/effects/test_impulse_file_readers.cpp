// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_file_readers.h"

#include "content/samples/aiff_sample.h"
#include "content/samples/sample.h"
#include "content/samples/wav_sample.h"
#include "content/store/sample_store.h"
#include "content/streams/memory_data_stream.h"

#include "tests/support/sample_file_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace testing_support;

// The output of getSamples(), one vector per side. A mono file fills both with the same values.
struct Decoded {
    std::vector<float> left, right;
};

// Runs the two steps of a reader in order, parse() and then getSamples(), and gives false if
// either refuses. The rate is written only after a successful parse, so a refused file leaves the
// caller's value alone.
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

// One file with the samples it must decode to. aiff picks the reader, and right needs as many
// values as left because the test walks both with one index.
struct FormatCase {
    const char* name;
    Bytes file;
    bool aiff;
    std::vector<float> left;
    std::vector<float> right;
};

// The cast keeps the low 16 bits, so negative numbers come out in two's complement: -32768 becomes
// 0x8000 and is stored as 80 00.
Bytes be16s(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) {
        putBE(b, static_cast<uint16_t>(x), 2);
    }
    return b;
}

// The same with the low byte first: 0x4000 is stored as 00 40.
Bytes le16s(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) {
        putLE(b, static_cast<uint16_t>(x), 2);
    }
    return b;
}

// The WAV format fields are tag, channels, rate, block alignment and bits; the AIFF ones are
// channels, frames, bits, rate, compression and sound offset. Helpers fill in what a case leaves
// out, and the test needs a rate of 44100 from each.
std::vector<FormatCase> formatCases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Bytes> withList = {chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false),
                                         chunk("LIST", Bytes{1, 2, 3}, false), // odd: one pad byte follows
                                         chunk("data", le16s({16384}), false)};
    // One stereo frame of floats, used as the data of the extensible case.
    Bytes float3;
    float3 = floatsLE({0.25f, -0.5f});
    // The expected values fix the scales. 16-bit samples are divided by 32767, so -32768 lands
    // just below -1. 8-bit WAV is unsigned around 128, so 0xFF gives 127 / 128 = 0.9921875, while
    // 8-bit AIFF is signed and 0x40 gives 64 / 128 = 0.5. In 24 bits 0x400000 is half of full
    // scale. Among floats, a NaN becomes 0 and anything beyond 65536 either way is held there.
    return {
        {"Wav16Stereo", wav({1, 2, 44100, 4, 16}, le16s({32767, -32768})), false, {1.0f}, {-32768.0f / 32767.0f}},
        {"Wav8Mono",
         wav({1, 1, 44100, 1, 8}, Bytes{0x80, 0x00, 0xFF}),
         false,
         {0.0f, -1.0f, 0.9921875f},
         {0.0f, -1.0f, 0.9921875f}},
        {"Wav24Stereo", wav({1, 2, 44100, 6, 24}, Bytes{0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), false, {0.5f}, {-0.5f}},
        {"Wav24InFourByteContainers",
         wav({1, 2, 44100, 8, 24}, Bytes{0, 0, 0, 0x40, 0, 0, 0, 0xC0}),
         false,
         {0.5f},
         {-0.5f}},
        {"Wav32Integer", wav({1, 1, 44100, 4, 32}, Bytes{0, 0, 0, 0x40}), false, {0.5f}, {0.5f}},
        {"Wav32FloatWithNonFinite",
         wav({3, 2, 44100, 8, 32}, floatsLE({0.25f, nan, -0.5f, 0.75f})),
         false,
         {0.25f, -0.5f},
         {0.0f, 0.75f}},
        {"Wav32FloatFarPastAnySoundIsClamped",
         wav({3, 2, 44100, 8, 32}, floatsLE({1e30f, -1e30f, 65536.0f, -1.0f})),
         false,
         {65536.0f, 65536.0f},
         {-65536.0f, -1.0f}},
        {"WavExtensibleFloat",
         [&] {
             // The extensible tag says that the true format stands in the extension: 22 bytes
             // holding the valid bits (2), the channel mask (4) and the sub-format (16).
             Bytes f = wavFormatBody({0xFFFE, 2, 44100, 8, 32});
             putLE(f, 22, 2);
             putLE(f, 32, 2);
             putLE(f, 3, 4);
             putLE(f, 3, 2); // sub-format: float
             // The rest of the 16-byte sub-format after its leading tag. It is zero here and the
             // file must still decode, so the first two bytes alone have to settle the format.
             f.insert(f.end(), 14, 0);
             return riff({chunk("fmt ", f, false), chunk("data", float3, false)});
         }(),
         false,
         {0.25f},
         {-0.5f}},
        {"WavOddListBeforeData", riff(withList), false, {16384.0f / 32767.0f}, {16384.0f / 32767.0f}},
        {"WavThreeChannelsRepeatLeft", wav({1, 3, 44100, 6, 16}, le16s({32767, 0, 0})), false, {1.0f}, {1.0f}},
        {"Aiff16Stereo", aiff({2, 1, 16}, be16s({32767, -32768})), true, {1.0f}, {-32768.0f / 32767.0f}},
        {"Aiff8Signed", aiff({1, 2, 8}, Bytes{0x80, 0x40}), true, {-1.0f, 0.5f}, {-1.0f, 0.5f}},
        {"Aiff24Stereo", aiff({2, 1, 24}, Bytes{0x40, 0, 0, 0xC0, 0, 0}), true, {0.5f}, {-0.5f}},
        {"AifcFloat",
         [] {
             Bytes s;
             for (float x : {0.25f, -0.75f}) {
                 uint32_t bits;
                 // Copying the bits into an integer lets putBE write the float high byte first,
                 // whatever the byte order of the machine.
                 std::memcpy(&bits, &x, 4);
                 putBE(s, bits, 4);
             }
             return aiff({2, 1, 32, 44100, "fl32"}, s);
         }(),
         true,
         {0.25f},
         {-0.75f}},
        {"AifcNoneIsBigEndianIntegers",
         aiff({2, 1, 16, 44100, "NONE"}, be16s({32767, -32768})),
         true,
         {1.0f},
         {-32768.0f / 32767.0f}},
        {"AifcSowtIsLittleEndianIntegers",
         aiff({2, 1, 16, 44100, "sowt"}, le16s({32767, -32768})),
         true,
         {1.0f},
         {-32768.0f / 32767.0f}},
        {"Wav12BitsReadLike16",
         wav({1, 1, 44100, 2, 12}, le16s({0x4000})),
         false,
         {0.5f * 32768.0f / 32767.0f},
         {0.5f * 32768.0f / 32767.0f}},
        {"AiffFramesLimitedToTheSoundData", aiff({1, 1000, 16}, be16s({32767})), true, {1.0f}, {1.0f}},
        {"AiffWithSoundOffset", aiff({1, 1, 16, 44100, nullptr, 6}, be16s({32767})), true, {1.0f}, {1.0f}},
    };
}

TEST(ImpulseFileReaders, DecodeEveryFormatIntoLeftAndRight) {
    for (const FormatCase& c : formatCases()) {
        Decoded out;
        float rate = 0.0f;
        const bool ok = c.aiff ? decode<CAIFFReader>(c.file, out, &rate) : decode<CWAVReader>(c.file, out, &rate);
        // A refused file leaves nothing to compare, so the test stops here. The same goes for the
        // size check below, which keeps the loop's index inside the decoded left side.
        ASSERT_TRUE(ok) << c.name;
        EXPECT_FLOAT_EQ(rate, 44100.0f) << c.name;
        ASSERT_EQ(out.left.size(), c.left.size()) << c.name;
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_FLOAT_EQ(out.left[i], c.left[i]) << c.name << " left " << i;
            EXPECT_FLOAT_EQ(out.right[i], c.right[i]) << c.name << " right " << i;
        }
    }
}

// A file that must be refused, with no reason given. The reasons are checked separately in
// SayWhyAFileIsRefused.
struct MalformedCase {
    const char* name;
    Bytes file;
    bool aiff;
};

std::vector<MalformedCase> malformedCases() {
    // A whole mono file of two 16-bit frames. Several cases damage one thing in a copy of it, so
    // the refusal can be put down to that change.
    const Bytes good = wav({1, 1, 44100, 2, 16}, le16s({1, 2}));
    Bytes truncatedData = good;
    truncatedData.resize(truncatedData.size() - 1); // the data body is no longer whole
    const Bytes noData = riff({chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false)});
    const Bytes noFormat = riff({chunk("data", le16s({1}), false)});
    // Ten bytes cannot hold the 16 bytes of basic format fields, so the reader must check the
    // length before it reads them.
    const Bytes shortFormat = riff({chunk("fmt ", Bytes(10, 1), false), chunk("data", le16s({1}), false)});
    // The stated size is close to the 32-bit limit. Added to a body start of 20 in 32 bits it
    // would wrap to 4 and seem to fit, so the size has to be compared with the bytes that remain.
    const Bytes hugeChunk = riff({chunk("fmt ", {}, false, 0xFFFFFFF0u)}); // the head alone
    // One byte per mono frame, so 61000 bytes at 1000 Hz pass the limit of sixty seconds by one.
    // 0x80 is silence in 8-bit WAV.
    Bytes longFile(61000, 0x80);                                           // 61 s at 1 kHz
    Bytes badAifcChunks = aiff({1, 1, 16, 44100, "ima4"}, be16s({1}));
    const Bytes shortComm = chunk("COMM", Bytes(10, 0), true);
    // The FORM is put together by hand around a COMM of ten bytes instead of 18. Its size counts
    // the four bytes of the AIFF tag and the 18 of the chunk, 22 in all, so the outer size is
    // right and the short COMM is the one thing wrong.
    Bytes shortCommFile;
    putTag(shortCommFile, "FORM");
    putBE(shortCommFile, static_cast<uint32_t>(shortComm.size() + 4), 4);
    putTag(shortCommFile, "AIFF");
    append(shortCommFile, shortComm);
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
             // Byte 8 is the first letter of the WAVE tag, after the RIFF tag and the four-byte
             // size.
             b[8] = 'X';
             return b;
         }(),
         false},
        {"DataBodyNotWhole", truncatedData, false},
        {"NoDataChunk", noData, false},
        {"NoFormatChunk", noFormat, false},
        {"FormatChunkTooShort", shortFormat, false},
        {"ChunkLargerThanTheFile", hugeChunk, false},
        {"BlockAlignZero", wav({1, 1, 44100, 0xFFFF, 16}, le16s({1})), false},
        {"ChannelsZero", wav({1, 0, 44100, 2, 16}, le16s({1})), false},
        {"BlockAlignBelowTheFrame", wav({1, 2, 44100, 2, 16}, le16s({1, 2})), false},
        {"CompressedFormatTag", wav({2, 1, 44100, 2, 16}, le16s({1})), false},
        {"OddBitDepth", wav({1, 1, 44100, 2, 13}, le16s({1})), false},
        {"RateTooLow", wav({1, 1, 999, 2, 16}, le16s({1})), false},
        {"RateTooHigh", wav({1, 1, 768001, 2, 16}, le16s({1})), false},
        {"LongerThanSixtySeconds", wav({1, 1, 1000, 1, 8}, longFile), false},
        {"AifcIma4", badAifcChunks, true},
        {"AifcUnknownCompression", aiff({1, 1, 16, 44100, "XXXX"}, be16s({1})), true},
        {"AiffNegativeChannels", aiff({-1, 1, 16}, be16s({1})), true},
        {"AiffZeroChannels", aiff({0, 1, 16}, be16s({1})), true},
        {"AiffSoundOffsetBeyondTheChunk",
         [] {
             Bytes b = aiff({1, 1, 16}, be16s({1}));
             // The SSND offset field sits after FORM (12), COMM (8 + 18) and the SSND header (8).
             b[12 + 26 + 8 + 3] = 200;
             return b;
         }(),
         true},
        {"AiffCommTooShort", shortCommFile, true},
        {"AiffShortCommBeforeAWholeOne",
         [&] {
             Bytes b = aiff({1, 1, 16}, be16s({1}));
             // Position 12 is just after the FORM header, so the short COMM is met first. The
             // whole one behind it must not rescue the file.
             b.insert(b.begin() + 12, shortComm.begin(), shortComm.end());
             return b;
         }(),
         true},
        {"AiffRateZero", aiff({1, 1, 16, 0 + 1}, be16s({1})), true},
        {"NotForm",
         [] {
             Bytes b = aiff({1, 1, 16}, be16s({1}));
             b[0] = 'X';
             return b;
         }(),
         true},
    };
}

TEST(ImpulseFileReaders, RefuseMalformedFiles) {
    for (const MalformedCase& c : malformedCases()) {
        Decoded out;
        // decode() is false whether parse() or getSamples() refused, so this test does not tell
        // which of them did.
        const bool ok = c.aiff ? decode<CAIFFReader>(c.file, out) : decode<CWAVReader>(c.file, out);
        EXPECT_FALSE(ok) << c.name;
    }
}

// A refused file says why, in the sample readers' words where the reason is the same.
TEST(ImpulseFileReaders, SayWhyAFileIsRefused) {
    Bytes notRiff = wav({1, 1, 44100, 2, 16}, le16s({1}));
    notRiff[0] = 'X';
    const Bytes noData = riff({chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false)});
    struct Case {
        const char* name;
        Bytes file;
        bool aiff;
        const char* reason;
    };
    // Most cases change one field of a plain file. Channels given as -1 are stored as 0xFFFF and
    // read without a sign, hence the 65535 and the complaint about too many. The chunk past the
    // end states 4000 bytes and holds two, and the case with data first shows that the format has
    // to come before it.
    const Case cases[] = {
        {"not RIFF", notRiff, false, CImpulseFileReader::kErrorFormat},
        {"no data chunk", noData, false, SampleLimits::kErrorNoFrames},
        {"compressed", wav({2, 1, 44100, 2, 16}, le16s({1})), false, SampleLimits::kErrorCompressed},
        {"13 bits", wav({1, 1, 44100, 2, 13}, le16s({1})), false, CWavSample::kErrorSampleSize},
        {"no channels", wav({1, 0, 44100, 2, 16}, le16s({1})), false, SampleLimits::kErrorNoChannels},
        {"block alignment below the frame", wav({1, 2, 44100, 2, 16}, le16s({1, 2})), false,
         SampleLimits::kErrorBlockAlignment},
        {"rate 999", wav({1, 1, 999, 2, 16}, le16s({1})), false, SampleLimits::kErrorSampleRate},
        {"61 s", wav({1, 1, 1000, 1, 8}, Bytes(61000, 128)), false, CImpulseFileReader::kErrorTooLong},
        {"AIFC ima4", aiff({1, 1, 16, 44100, "ima4"}, be16s({1})), true, SampleLimits::kErrorCompressed},
        {"an empty WAV file", {}, false, SampleLimits::kErrorEmpty},
        {"an empty AIFF file", {}, true, SampleLimits::kErrorEmpty},
        {"a data chunk past the end",
         riff({chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false), chunk("data", le16s({1}), false, 4000)}),
         false, CWavSample::kErrorEndOfFile},
        {"data before the format",
         riff({chunk("data", le16s({1}), false), chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false)}), false,
         CWavSample::kErrorNoFormat},
        {"AIFF claiming 65535 channels", aiff({-1, 1, 16}, be16s({1})), true, SampleLimits::kErrorTooManyChannels},
        {"AIFF of 7 bits", aiff({1, 1, 7}, be16s({1})), true, CAIFFSample::kErrorSampleSize},
        {"AIFF without channels", aiff({0, 1, 16}, be16s({1})), true, SampleLimits::kErrorNoChannels},
        {"AIFF at 1 Hz", aiff({1, 1, 16, 1}, be16s({1})), true, SampleLimits::kErrorSampleRate},
        // Read by the kind of the file's name.
        {"AIFF under a WAV name", aiff({1, 1, 16}, be16s({1})), false, SampleLimits::kErrorAiffUnderWavName},
        {"WAV under an AIFF name", wav({1, 1, 44100, 2, 16}, le16s({1})), true, SampleLimits::kErrorWavUnderAiffName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New readers for each case, so that no error text can remain from the case before.
        CWAVReader wavReader;
        CAIFFReader aiffReader;
        // The cast gives both branches of the choice the common base type; the reader itself is
        // not copied.
        CImpulseFileReader& reader = c.aiff ? static_cast<CImpulseFileReader&>(aiffReader) : wavReader;
        EXPECT_FALSE(reader.parse(c.file.data(), c.file.size()));
        // EXPECT_STREQ compares the text and not the pointer, so a reader may keep its own copy of
        // the message.
        EXPECT_STREQ(reader.getErrorText(), c.reason);
    }
    // The other half of the rule: after a successful parse there is no error text, and callers get
    // null, not an empty string.
    CWAVReader reader;
    const Bytes good = wav({1, 1, 44100, 2, 16}, le16s({1}));
    EXPECT_TRUE(reader.parse(good.data(), good.size()));
    EXPECT_EQ(reader.getErrorText(), nullptr);
}

// Until a file has been parsed the rate is -1, which no accepted file can have, and getSamples()
// refuses. A path that cannot be opened makes read() return false.
TEST(ImpulseFileReaders, ReportNoRateBeforeARead) {
    CWAVReader wavReader;
    CAIFFReader aiffReader;
    EXPECT_EQ(wavReader.getSampleRate(), -1.0f);
    EXPECT_EQ(aiffReader.getSampleRate(), -1.0f);
    std::vector<float> l, r;
    EXPECT_FALSE(wavReader.getSamples(l, r));
    EXPECT_FALSE(wavReader.read("/nonexistent/impulse.wav"));
}

// Chunks are kept in file order, including ones that play no part in decoding. The body of the
// odd-sized LIST is its three stated bytes, without the pad byte that follows it in the file.
TEST(ImpulseFileReaders, KeepEveryChunkRead) {
    const Bytes file = riff({chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false),
                             chunk("LIST", Bytes{1, 2, 3}, false), chunk("data", le16s({7}), false)});
    CWAVReader reader;
    ASSERT_TRUE(reader.parse(file.data(), file.size()));
    // The count is asserted first because the next line indexes the second chunk.
    ASSERT_EQ(reader.getChunks().size(), 3u);
    EXPECT_EQ(reader.getChunks()[1].body, (Bytes{1, 2, 3}));
}

// An impulse is read as a sample is: every file below is taken by both readers, with the same
// frames, or refused by both for the same reason.
TEST(ImpulseFileReaders, TakeAndRefuseWhatTheSampleReadersTakeAndRefuse) {
    // The COMM chunk still claims four frames. The test does not say whether such a file is taken,
    // only that both readers must agree on it.
    const Bytes cutShort = [] {
        Bytes b = aiff({1, 4, 16}, be16s({100, 200, 300, 400}));
        b.resize(b.size() - 4); // the file ends two frames into the sound data
        return b;
    }();
    // There is no expected result here: what the sample store does with the file is the
    // expectation.
    struct Case {
        const char* name;
        Bytes file;
        bool aiff;
    };
    // The cases centre on widths where two decoders could easily differ. With 16 bits in
    // three-byte containers the low byte is 0x55, outside the valid bits, so the readers must
    // agree on whether it counts.
    const Case cases[] = {
        {"16-bit stereo WAV", wav({1, 2, 44100, 4, 16}, le16s({1000, -1000, 2000, -2000})), false},
        {"12-bit WAV", wav({1, 1, 44100, 2, 12}, le16s({0x1230, 0x7FF0})), false},
        {"20-bit WAV in three bytes", wav({1, 1, 44100, 3, 20}, Bytes{0x00, 0x10, 0x40, 0x00, 0x20, 0xC0}), false},
        {"16 bits in three-byte containers", wav({1, 1, 44100, 3, 16}, Bytes{0x55, 0x00, 0x40, 0x55, 0x00, 0xC0}),
         false},
        {"24 bits of three channels", wav({1, 3, 44100, 9, 24}, Bytes(18, 0x21)), false},
        {"AIFF-C NONE", aiff({1, 2, 16, 44100, "NONE"}, be16s({1000, -1000})), true},
        {"AIFF-C sowt", aiff({2, 1, 16, 44100, "sowt"}, le16s({1000, -1000})), true},
        {"AIFF of 20 bits", aiff({2, 1, 20}, Bytes{0x40, 0, 0x10, 0xC0, 0, 0x20}), true},
        {"AIFF cut short", cutShort, true},
        {"empty WAV", {}, false},
        {"empty AIFF", {}, true},
        {"a WAV data chunk past the end",
         riff({chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false), chunk("data", le16s({1}), false, 4000)}),
         false},
        {"a WAV without data", riff({chunk("fmt ", wavFormatBody({1, 1, 44100, 2, 16}), false)}), false},
        {"13-bit WAV", wav({1, 1, 44100, 2, 13}, le16s({1})), false},
        {"AIFF claiming 65535 channels", aiff({-1, 1, 16}, be16s({1})), true},
        {"AIFF-C ima4", aiff({1, 1, 16, 44100, "ima4"}, be16s({1})), true},
        {"WAV at 999 Hz", wav({1, 1, 999, 2, 16}, le16s({1})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSampleStore store;
        CMemoryDataStream stream;
        // The stream is opened on the bytes held in cases, which stay in place for the whole loop.
        stream.open(c.file.data(), static_cast<int32_t>(c.file.size()));
        std::string sampleReason;
        // The name gives nothing but the extension, matching the choice of impulse reader below.
        // sampleReason receives the text if the file is refused.
        ISample* sample = store.createSampleFromStream(c.aiff ? "x.aif" : "x.wav", &stream, -1, -1, &sampleReason);
        CWAVReader wavReader;
        CAIFFReader aiffReader;
        CImpulseFileReader& reader = c.aiff ? static_cast<CImpulseFileReader&>(aiffReader) : wavReader;
        const bool taken = reader.parse(c.file.data(), c.file.size());
        // Agreement is asserted before anything else, because the code below takes one answer for
        // both: a null sample means that the reader refused too and has an error text.
        ASSERT_EQ(taken, sample != nullptr)
            << "the sample reader says: " << sampleReason
            << "; the impulse reader says: " << (reader.getErrorText() != nullptr ? reader.getErrorText() : "");
        if (sample == nullptr) {
            EXPECT_EQ(std::string(reader.getErrorText()), sampleReason);
            continue;
        }
        Decoded out;
        ASSERT_TRUE(reader.getSamples(out.left, out.right));
        // Equal frame counts keep the loop below inside the sample's data.
        ASSERT_EQ(out.left.size(), static_cast<size_t>(sample->getFrameCount()));
        EXPECT_EQ(reader.getSampleRate(), sample->getSampleRate());
        for (size_t i = 0; i < out.left.size(); ++i) {
            // The comparison is exact, with no tolerance, so both readers must scale in the same
            // way to the last bit. The right side is read for mono files too, so the sample has to
            // offer a second channel even then.
            EXPECT_EQ(out.left[i], sample->getData()[0][i]) << "left " << i;
            EXPECT_EQ(out.right[i], sample->getData()[1][i]) << "right " << i;
        }
        // Gives back the sample the store created. Refused files never get here, as they have
        // none.
        sample->release();
    }
}

} // namespace
