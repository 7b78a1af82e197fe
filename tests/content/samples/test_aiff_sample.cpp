// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/aiff_sample.h"
#include "content/samples/sample_limits.h"
#include "content/streams/memory_data_stream.h"
#include "tests/support/sample_file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

using testing_support::Bytes;

namespace {

// Reads an image through an exact-size copy, so the sanitizer sees any read past its end.
std::unique_ptr<CAIFFSample, void (*)(CAIFFSample*)> load(const Bytes& image, bool& ok) {
    auto copy = std::make_unique<uint8_t[]>(image.size() + 1);
    // An empty vector may return a null data(), which memcpy must not receive even for a length of
    // zero.
    if (!image.empty()) {
        std::memcpy(copy.get(), image.data(), image.size());
    }
    CMemoryDataStream stream;
    stream.open(copy.get(), static_cast<int32_t>(image.size()));
    // The sample is reference counted, so the deleter drops the reference held here with release()
    // instead of deleting it. The sample outlives the buffer and the stream, which end with this
    // function, so the frames the tests read later have to be its own.
    std::unique_ptr<CAIFFSample, void (*)(CAIFFSample*)> sample(new CAIFFSample(nullptr),
                                                                [](CAIFFSample* s) { s->release(); });
    ok = sample->readFromStream(&stream);
    return sample;
}

struct PcmCase {
    const char* name;
    const char* compression; // null: a plain AIFF form
    int16_t channels;
    int16_t bits;
    // Whole bytes each value takes in the file: 20-bit values take 3, with the low four bits zero
    // in the rows below.
    int bytesPerValue;
    bool littleEndian;
    std::vector<int64_t> values; // interleaved; float bit patterns when divisor is 0
    // Full scale of the stored integers; 0 marks float data, whose bit patterns are reinterpreted
    // instead of divided.
    double divisor;
    int rightIndex = 1; // which value of a frame the second channel gets (a mono file: the first)
};

// Goes through uint32_t so the pattern widens without sign extension: -1.0f becomes 0xBF800000 as
// a positive int64_t. encode writes those four bytes, and expected narrows them back to the same
// float.
int64_t floatBits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// 16-bit values are divided by 32767, so 32767 gives exactly 1 and -32768 falls slightly below -1.
// The other integer widths divide by a power of two: at 8 bits 127 gives 0.9921875 and -128 gives
// exactly -1. The lowest 32-bit value is written as -2147483647 - 1 because 2147483648 does not
// fit an int.
const PcmCase kPcmCases[] = {
    {"8-bit stereo", nullptr, 2, 8, 1, false, {127, -128, 0, 64}, 128.0},
    {"16-bit stereo", nullptr, 2, 16, 2, false, {32767, -32768, 100, -100}, 32767.0},
    {"16-bit mono", nullptr, 1, 16, 2, false, {32767, -32768}, 32767.0},
    {"20-bit stereo", nullptr, 2, 20, 3, false, {0x7FFFF0, -0x800000, 16, -16}, 8388608.0},
    {"24-bit mono", nullptr, 1, 24, 3, false, {8388607, -8388608, 5}, 8388608.0},
    {"24-bit stereo", nullptr, 2, 24, 3, false, {8388607, -8388608, 5, -5}, 8388608.0},
    {"32-bit integer stereo", nullptr, 2, 32, 4, false, {2147483647, -2147483647 - 1, 65536, -65536}, 2147483648.0},
    {"AIFF-C NONE 16-bit", "NONE", 2, 16, 2, false, {1234, -1234, 32767, -32768}, 32767.0},
    {"AIFF-C NONE 24-bit", "NONE", 2, 24, 3, false, {1, -1, 8388607, -8388608}, 8388608.0},
    {"sowt 16-bit", "sowt", 2, 16, 2, true, {32767, -32768, 1, -1}, 32767.0},
    {"sowt 24-bit", "sowt", 2, 24, 3, true, {0x123456, -0x123456, 1, -1}, 8388608.0},
    {"sowt 32-bit integer", "sowt", 2, 32, 4, true, {1 << 30, -(1 << 30), 7, -7}, 2147483648.0},
    {"fl32", "fl32", 2, 32, 4, false, {floatBits(0.5f), floatBits(-0.25f), floatBits(2.0f), floatBits(-1.0f)}, 0.0},
    // More than two channels: the first on both sides, at 20 and 24 bits the first two.
    {"3-channel 8-bit", nullptr, 3, 8, 1, false, {10, 20, 30, -40, -50, -60}, 128.0, 0},
    {"4-channel 16-bit", nullptr, 4, 16, 2, false, {100, 200, 300, 400, -1, -2, -3, -4}, 32767.0, 0},
    {"6-channel 20-bit", nullptr, 6, 20, 3, false, {16, 32, 48, 64, 80, 96}, 8388608.0, 1},
    {"4-channel 24-bit", nullptr, 4, 24, 3, false, {1, 2, 3, 4, -1, -2, -3, -4}, 8388608.0, 1},
    {"8-channel 32-bit integer", nullptr, 8, 32, 4, false, {1 << 20, 2, 3, 4, 5, 6, 7, 8}, 2147483648.0, 0},
    {"4-channel sowt 16-bit", "sowt", 4, 16, 2, true, {1, 2, 3, 4, -1, -2, -3, -4}, 32767.0, 0},
    {"6-channel fl32", "fl32", 6, 32, 4, false, {floatBits(0.5f), floatBits(-0.5f), 0, 0, 0, 0}, 0.0, 0},
};

// Casting a negative value to uint64_t keeps its two's complement bits, of which the low
// bytesPerValue bytes are written: -100 in two bytes is FF 9C, or 9C FF when little-endian.
Bytes encode(const PcmCase& c) {
    Bytes data;
    for (int64_t v : c.values) {
        c.littleEndian ? testing_support::putLE(data, static_cast<uint64_t>(v), c.bytesPerValue)
                       : testing_support::putBE(data, static_cast<uint64_t>(v), c.bytesPerValue);
    }
    return data;
}

// Divides in double and rounds to float once. The results are compared for exact equality, so a
// decoder that rounds at another step can differ in the last bit and fail.
float expected(const PcmCase& c, int64_t value) {
    if (c.divisor == 0.0) {
        return std::bit_cast<float>(static_cast<uint32_t>(value));
    }
    return static_cast<float>(static_cast<double>(value) / c.divisor);
}

TEST(AIFFSample, DecodesEveryPcmLayout) {
    for (const PcmCase& c : kPcmCases) {
        SCOPED_TRACE(c.name);
        const int frames = static_cast<int>(c.values.size()) / c.channels;
        bool ok = false;
        auto sample = load(
            testing_support::aiff({c.channels, static_cast<uint32_t>(frames), c.bits, 44100, c.compression}, encode(c)),
            ok);
        ASSERT_TRUE(ok);
        // The reported count is the file's own, such as 6, although just two buffers of decoded
        // data are read below.
        EXPECT_EQ(sample->getChannels(), c.channels);
        EXPECT_EQ(sample->getBits(), c.bits);
        EXPECT_EQ(sample->getSampleRate(), 44100.0f);
        ASSERT_EQ(sample->getFrameCount(), frames);
        float** data = sample->getData();
        ASSERT_NE(data, nullptr);
        for (int f = 0; f < frames; ++f) {
            const int64_t* frame = &c.values[static_cast<size_t>(f * c.channels)];
            EXPECT_EQ(data[0][f], expected(c, frame[0])) << "frame " << f;
            // A mono frame gives its single value to both sides. Otherwise rightIndex picks: the
            // one frame of the 6-channel 20-bit row puts 16 on the left and 32 on the right.
            EXPECT_EQ(data[1][f], expected(c, frame[c.channels == 1 ? 0 : c.rightIndex])) << "frame " << f;
        }
    }
}

// A 16-bit stereo AIFF of one frame at 44100 Hz, every byte written out by hand.
const uint8_t kHandAiff[] = {
    'F', 'O', 'R', 'M', 0, 0,  0, 46, 'A',  'I',  'F',  'F',  'C', 'O', 'M',  'M',  0,    0,    0,   18,
    0,   2,   0,   0,   0, 1,  0, 16, 0x40, 0x0E, 0xAC, 0x44, 0,   0,   0,    0,    0,    0,    'S', 'S',
    'N', 'D', 0,   0,   0, 12, 0, 0,  0,    0,    0,    0,    0,   0,   0x7F, 0xFF, 0x80, 0x00,
};

TEST(AIFFSample, ReadsAHandBuiltFile) {
    bool ok = false;
    auto sample = load(Bytes(kHandAiff, kHandAiff + sizeof kHandAiff), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sample->getSampleRate(), 44100.0f);
    ASSERT_EQ(sample->getFrameCount(), 1);
    EXPECT_EQ(sample->getData()[0][0], 1.0f);
    // -32768 / 32767 is about -1.0000305, so the value is not clamped to -1.
    EXPECT_NEAR(sample->getData()[1][0], -1.00003f, 1e-5f);
}

// The sound body carries an offset of 2 here, yet its frames are expected right after its eight
// head bytes. Skipping two more bytes would put 0xC000 into the first frame, where the test wants
// 0x4000, which is 16384.
TEST(AIFFSample, ReadsFramesFromBodyOffsetEightWhateverTheOffsetSays) {
    Bytes inner;
    testing_support::putTag(inner, "AIFF");
    testing_support::append(inner,
                            testing_support::chunk("COMM", testing_support::commBody(1, 2, 16, 8000, nullptr), true));
    // Three bytes of body need a pad byte, so a reader that moves on by the bare chunk size lands
    // one byte early and misses the sound chunk.
    testing_support::append(inner, testing_support::chunk("ANNO", Bytes(3, 'a'), true)); // odd size, padded
    testing_support::append(
        inner, testing_support::chunk("SSND", testing_support::ssndBody({0x40, 0x00, 0xC0, 0x00}, 2), true));
    Bytes image;
    testing_support::putTag(image, "FORM");
    testing_support::putBE(image, inner.size(), 4);
    testing_support::append(image, inner);
    bool ok = false;
    auto sample = load(image, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sample->getSampleRate(), 8000.0f);
    EXPECT_EQ(sample->getData()[0][0], static_cast<float>(16384 / 32767.0));
    EXPECT_EQ(sample->getData()[1][1], static_cast<float>(-16384 / 32767.0));
}

// Twelve bytes at two channels of two bytes make 12 / 4 = 3 frames, and that wins over the count
// in the header.
TEST(AIFFSample, FramesAreBoundedByTheSoundData) {
    bool ok = false;
    // "COMM" claims a million frames; "SSND" holds three.
    auto sample = load(testing_support::aiff({2, 1000000, 16}, Bytes(12, 0x11)), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sample->getFrameCount(), 3);
}

TEST(AIFFSample, RefusesDamagedFiles) {
    const Bytes data(8, 0);
    Bytes shortComm;
    testing_support::putTag(shortComm, "FORM");
    testing_support::putBE(shortComm, 4 + 8 + 10, 4);
    testing_support::putTag(shortComm, "AIFF");
    testing_support::append(shortComm, testing_support::chunk("COMM", Bytes(10, 0), true));
    // The byte changed next is the last of the chunk's size: 12 bytes of form head, 4 of chunk
    // tag, then the big-endian size in bytes 16 to 19. The image keeps its length, but the
    // declared body now ends before the compression type.
    Bytes shortAifcComm = testing_support::aiff({2, 2, 16, 44100, "NONE"}, data);
    // Cut the compression type off the "COMM" body by rewriting its size to 18.
    shortAifcComm[12 + 7] = 18;
    Bytes noSsnd;
    testing_support::putTag(noSsnd, "FORM");
    testing_support::putBE(noSsnd, 4 + 8 + 18, 4);
    testing_support::putTag(noSsnd, "AIFF");
    testing_support::append(noSsnd,
                            testing_support::chunk("COMM", testing_support::commBody(2, 2, 16, 44100, nullptr), true));

    struct Case {
        const char* name;
        Bytes image;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not FORM", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}},
        {"not AIFF", Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}},
        {"unknown compression", testing_support::aiff({2, 2, 16, 44100, "ima4"}, data)},
        {"no COMM", Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}},
        {"COMM shorter than 18", shortComm},
        {"AIFF-C COMM without its type", shortAifcComm},
        {"no SSND", noSsnd},
        {"no channels", testing_support::aiff({0, 2, 16}, data)},
        {"negative channel count", testing_support::aiff({-2, 2, 16}, data)},
    };
    for (const Case& c : cases) {
        // Starts as true, so a refusal has to come from the load itself.
        bool ok = true;
        auto sample = load(c.image, ok);
        EXPECT_FALSE(ok) << c.name;
    }
}

// A 16-bit stereo 44.1 kHz AIFF of two frames, written out by hand; the "COMM" fields sit at
// the offsets below, so each case changes one of them.
const uint8_t kPlainAiff[] = {
    'F', 'O', 'R', 'M', 0, 0, 0,  54,   'A',  'I',  'F',  'F', 'C',  'O',  'M',  'M',  0,    0,    0,    18,   0,
    2,   0,   0,   0,   2, 0, 16, 0x40, 0x0E, 0xAC, 0x44, 0,   0,    0,    0,    0,    0,    'S',  'S',  'N',  'D',
    0,   0,   0,   16,  0, 0, 0,  0,    0,    0,    0,    0,   0x7F, 0xFF, 0x80, 0x00, 0x40, 0x00, 0xC0, 0x00,
};
// Offsets into kPlainAiff. The form head takes 12 bytes and the chunk head 8, so the body starts
// at 20 with the channels; the 4-byte frame count follows at 22, the bits at 26 and the 10-byte
// rate at 28.
constexpr size_t kChannelsAt = 20;
constexpr size_t kBitsAt = 26;
constexpr size_t kRateAt = 28;

// Overwrites bytes in a copy of the plain image. Copying does not grow the image, so a patch has
// to end within it: a 10-byte rate at 28 ends at 37, just before the sound chunk. An empty list
// gives the plain file.
Bytes patchedAiff(std::initializer_list<std::pair<size_t, Bytes>> patches) {
    Bytes image(kPlainAiff, kPlainAiff + sizeof kPlainAiff);
    for (const auto& [offset, bytes] : patches) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return image;
}

// Shows that the unpatched image loads, so a refusal of a patched one comes from the changed
// field.
TEST(AIFFSample, ReadsTheHandBuiltPlainFile) {
    bool ok = false;
    auto sample = load(patchedAiff({}), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sample->getErrorText(), nullptr);
    EXPECT_EQ(sample->getSampleRate(), 44100.0f);
    ASSERT_EQ(sample->getFrameCount(), 2);
    EXPECT_EQ(sample->getData()[0][0], 1.0f);
    EXPECT_EQ(sample->getData()[1][1], static_cast<float>(-16384 / 32767.0));
}

// What a layer cannot play is refused with its reason, never loaded as noise or silence.
TEST(AIFFSample, RefusesFormatsItCannotPlay) {
    const Bytes data(8, 0);
    struct Case {
        const char* name;
        Bytes image;
        const char* error;
    };
    // Infinity has the exponent field 0x7FFF; 2^200 has 0x40C7, which is 16583 - 16383 = 200.
    // 65535 and 32768 channels are negative as int16_t, yet they must be refused as too many and
    // not as none, so the signedness of that check matters. The 16-bit fl32 row pairs a known
    // compression type with a width that does not fit it.
    const Case cases[] = {
        {"rate 0", patchedAiff({{kRateAt, Bytes(10, 0)}}), SampleLimits::kErrorSampleRate},
        {"rate infinity", patchedAiff({{kRateAt, {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}}}),
         SampleLimits::kErrorSampleRate},
        {"rate 500", patchedAiff({{kRateAt, testing_support::extended80(500)}}), SampleLimits::kErrorSampleRate},
        {"rate 1000000", patchedAiff({{kRateAt, testing_support::extended80(1000000)}}),
         SampleLimits::kErrorSampleRate},
        {"rate 2^200", patchedAiff({{kRateAt, {0x40, 0xC7, 0x80, 0, 0, 0, 0, 0, 0, 0}}}),
         SampleLimits::kErrorSampleRate},
        {"0 bits per sample", patchedAiff({{kBitsAt, {0, 0}}}), CAIFFSample::kErrorSampleSize},
        {"7 bits per sample", patchedAiff({{kBitsAt, {0, 7}}}), CAIFFSample::kErrorSampleSize},
        {"12 bits per sample", patchedAiff({{kBitsAt, {0, 12}}}), CAIFFSample::kErrorSampleSize},
        {"64 bits per sample", patchedAiff({{kBitsAt, {0, 64}}}), CAIFFSample::kErrorSampleSize},
        {"65535 channels", patchedAiff({{kChannelsAt, {0xFF, 0xFF}}}), SampleLimits::kErrorTooManyChannels},
        {"32768 channels", patchedAiff({{kChannelsAt, {0x80, 0x00}}}), SampleLimits::kErrorTooManyChannels},
        {"empty", {}, SampleLimits::kErrorEmpty},
        {"no channels", patchedAiff({{kChannelsAt, {0, 0}}}), SampleLimits::kErrorNoChannels},
        {"IMA ADPCM", testing_support::aiff({2, 2, 16, 44100, "ima4"}, data), SampleLimits::kErrorCompressed},
        {"16-bit fl32", testing_support::aiff({2, 2, 16, 44100, "fl32"}, data), CAIFFSample::kErrorSampleSize},
        {"not FORM", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}, CAIFFSample::kErrorFormat},
        {"a WAV file", testing_support::wav({}, data), SampleLimits::kErrorWavUnderAiffName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        auto sample = load(c.image, ok);
        EXPECT_FALSE(ok);
        ASSERT_NE(sample->getErrorText(), nullptr);
        EXPECT_STREQ(sample->getErrorText(), c.error);
        // A refused sample must not expose partly decoded frames.
        EXPECT_EQ(sample->getData(), nullptr);
    }
}

// Float data that is no number or far past any sound is damaged: the file is refused rather
// than played (or written out) as it is.
TEST(AIFFSample, RefusesFloatValuesThatAreNoSound) {
    struct Case {
        float value;
        bool refused;
    };
    // -2 and 65536 lie beyond full scale and are still kept; the point of refusal lies somewhere
    // above 65536 and no higher than 1e30.
    const Case cases[] = {
        {-2.0f, false},
        {65536.0f, false},
        {1e30f, true},
        {-1e30f, true},
        {std::numeric_limits<float>::quiet_NaN(), true},
        {std::numeric_limits<float>::infinity(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Bytes data;
        // The first value is ordinary, so one bad value is enough to refuse the whole file.
        for (float v : {0.25f, c.value}) {
            testing_support::putBE(data, std::bit_cast<uint32_t>(v), 4);
        }
        bool ok = false;
        auto sample = load(testing_support::aiff({1, 2, 32, 44100, "fl32"}, data), ok);
        EXPECT_EQ(ok, !c.refused);
        if (c.refused) {
            EXPECT_STREQ(sample->getErrorText(), SampleLimits::kErrorValues);
            EXPECT_EQ(sample->getData(), nullptr);
        } else {
            ASSERT_EQ(sample->getFrameCount(), 2);
            EXPECT_EQ(sample->getData()[0][1], c.value);
            EXPECT_EQ(sample->getData()[1][1], c.value);
        }
    }
}

// A file that ends inside a chunk keeps what is there, its missing bytes zero: the frames it
// holds load, and a last frame cut short keeps the bytes it has.
TEST(AIFFSample, LoadsWhatATruncatedFileHolds) {
    // Three stereo frames: 7FFF 8000, 4000 C000 and 1234 5678. The bytes of the last one differ,
    // so a cut shows exactly which of them survived.
    const Bytes values = {0x7F, 0xFF, 0x80, 0x00, 0x40, 0x00, 0xC0, 0x00, 0x12, 0x34, 0x56, 0x78};
    const Bytes whole = testing_support::aiff({2, 3, 16}, values);
    // The sound bytes come last in the image, so counting back from its end finds them: 66 - 12 =
    // 54.
    const size_t dataStart = whole.size() - values.size();
    // "SSND" ahead of "COMM", so that the file can end inside the format chunk.
    Bytes soundFirst;
    testing_support::putTag(soundFirst, "FORM");
    testing_support::putBE(soundFirst, 4 + 8 + 20 + 8 + 18, 4);
    testing_support::putTag(soundFirst, "AIFF");
    testing_support::append(
        soundFirst,
        testing_support::chunk("SSND", testing_support::ssndBody(Bytes(values.begin(), values.begin() + 12)), true));
    testing_support::append(soundFirst,
                            testing_support::chunk("COMM", testing_support::commBody(2, 3, 16, 44100, nullptr), true));
    Bytes lying = whole;
    lying[12 + 26 + 4] = 0x7F; // "SSND" size near 2 GB
    Bytes annotated = whole;
    testing_support::append(annotated, testing_support::chunk("ANNO", Bytes(40, 'a'), true));
    annotated.resize(annotated.size() - 30);
    // Puts back the form size of the uncut file, 84 - 8 + 30 = 106, which fits the low byte, so
    // the form claims more than the file holds.
    annotated[7] = static_cast<uint8_t>(annotated.size() - 8 + 30);

    struct Case {
        const char* name;
        Bytes image;
        int frames;
        std::vector<float> left, right;
        const char* error; // null: it loads
    };
    const float half = static_cast<float>(16384 / 32767.0);
    // A missing byte reads as zero. With nine of the twelve sound bytes held, the third left value
    // has just 0x12 and becomes 0x1200, while the right one is 0; with eleven, the right one
    // becomes 0x5600. A started frame counts, so both cases give three. When the format chunk is
    // cut to its head, the channel count is missing too, and that error is reported ahead of the
    // one for the rate.
    const Case cases[] = {
        {"cut after two whole frames",
         Bytes(whole.begin(), whole.begin() + dataStart + 8),
         2,
         {1.0f, half},
         {static_cast<float>(-32768 / 32767.0), -half},
         nullptr},
        {"cut inside the third frame's left value",
         Bytes(whole.begin(), whole.begin() + dataStart + 9),
         3,
         {1.0f, half, static_cast<float>(0x1200 / 32767.0)},
         {static_cast<float>(-32768 / 32767.0), -half, 0.0f},
         nullptr},
        {"cut inside the third frame's right value",
         Bytes(whole.begin(), whole.begin() + dataStart + 11),
         3,
         {1.0f, half, static_cast<float>(0x1234 / 32767.0)},
         {static_cast<float>(-32768 / 32767.0), -half, static_cast<float>(0x5600 / 32767.0)},
         nullptr},
        {"cut before the frames", Bytes(whole.begin(), whole.begin() + dataStart), 0, {}, {}, nullptr},
        {"SSND size beyond the file",
         lying,
         3,
         {1.0f, half, static_cast<float>(0x1234 / 32767.0)},
         {static_cast<float>(-32768 / 32767.0), -half, static_cast<float>(0x5678 / 32767.0)},
         nullptr},
        {"cut inside a chunk after the sound",
         annotated,
         3,
         {1.0f, half, static_cast<float>(0x1234 / 32767.0)},
         {static_cast<float>(-32768 / 32767.0), -half, static_cast<float>(0x5678 / 32767.0)},
         nullptr},
        // The missing rate reads as zero, which no sample plays at.
        {"COMM cut before its rate",
         Bytes(soundFirst.begin(), soundFirst.end() - 10),
         0,
         {},
         {},
         SampleLimits::kErrorSampleRate},
        {"COMM head only", Bytes(soundFirst.begin(), soundFirst.end() - 18), 0, {}, {}, SampleLimits::kErrorNoChannels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        auto sample = load(c.image, ok);
        if (c.error != nullptr) {
            EXPECT_FALSE(ok);
            EXPECT_STREQ(sample->getErrorText(), c.error);
            continue;
        }
        ASSERT_TRUE(ok);
        ASSERT_EQ(sample->getFrameCount(), c.frames);
        for (int f = 0; f < c.frames; ++f) {
            EXPECT_EQ(sample->getData()[0][f], c.left[static_cast<size_t>(f)]) << "frame " << f;
            EXPECT_EQ(sample->getData()[1][f], c.right[static_cast<size_t>(f)]) << "frame " << f;
        }
    }
}

TEST(AIFFSample, EveryTruncationOfAValidFileIsSafe) {
    const Bytes values(18, 0x42);
    const Bytes image = testing_support::aiff({2, 3, 24, 44100, "sowt"}, values);
    // The sound body is 8 head bytes and the 18 sound bytes, so it starts that far back from the
    // end.
    const size_t ssndBodyStart = image.size() - values.size() - 8;
    for (size_t cut = 0; cut < image.size(); ++cut) {
        bool ok = false;
        auto sample = load(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut)), ok);
        // Without the head of "SSND" there is no sound; from there on what is held loads.
        EXPECT_EQ(ok, cut >= ssndBodyStart) << cut;
        if (ok) {
            // Counts the sound bytes present after the 8 head bytes; the condition keeps the
            // unsigned subtraction from wrapping when the cut lies within the head.
            const size_t held = cut > ssndBodyStart + 8 ? cut - ssndBodyStart - 8 : 0;
            // A frame is two 3-byte values and a started frame counts, so the division rounds up:
            // 7 held bytes give (7 + 5) / 6 = 2 frames, 6 give 1 and 0 give none.
            EXPECT_EQ(sample->getFrameCount(), static_cast<int32_t>((held + 5) / 6)) << cut;
        }
    }
}

// Raw state holds decoded floats, not file bytes. Just the first channel is given, and the second
// must come back as silence: unlike loading a mono file, restoring does not copy the left side to
// the right.
TEST(AIFFSample, RestoresRawState) {
    const float left[2] = {0.5f, -0.5f};
    SampleStateValues state;
    state.frames = 2;
    state.channels = 1;
    state.sampleRate = 32000.0f;
    // Points at the local array with its size in bytes, 8 for two floats, so the array has to live
    // at least until restoreState has run.
    state.raw[0] = {reinterpret_cast<const uint8_t*>(left), sizeof left};
    state.path = "a.aif";
    CAIFFSample sample(nullptr);
    ASSERT_TRUE(sample.restoreState(state));
    EXPECT_EQ(sample.getData()[0][1], -0.5f);
    EXPECT_EQ(sample.getData()[1][1], 0.0f);
    EXPECT_EQ(sample.getPath(), "a.aif");
}

// The format is a sign bit, a 15-bit exponent biased by 16383 and a 64-bit mantissa with an
// explicit leading one. 0x400E means 2^15, which makes the top mantissa bits 0xAC44 read as the
// integer 44100; 0x400F doubles 0xBB80, 48000, to 96000. Infinity converts to 0, so an infinite
// rate is refused just as a rate of 0 is.
TEST(ReadExtended80, ConvertsSampleRates) {
    struct Case {
        uint8_t bytes[10];
        double value;
    };
    const Case cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},
        {{0x40, 0x0F, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 96000.0},
        {{0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, -44100.0},
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1.0},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        {{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readExtended80(c.bytes), c.value);
    }
}

} // namespace
