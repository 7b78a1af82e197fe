// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample_packing.h"
#include "content/samples/wav_sample.h"
#include "content/streams/file_data_stream.h"
#include "content/streams/memory_data_stream.h"
#include "framework/settings/setting_store.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using testing_support::Bytes;

namespace {

// Reads an image through an exact-size copy, so the sanitizer sees any read past its end.
struct Loaded {
    bool ok = false;
    const char* error = nullptr;
    // Holds the reference made by load(), which the destructor gives back. Pass this struct by
    // reference: a copy would release the same sample a second time.
    CWavSample* sample = nullptr;
    ~Loaded() {
        if (sample != nullptr) {
            sample->release();
        }
    }
};

void load(const Bytes& image, Loaded& out) {
    auto* copy = new uint8_t[image.size() + 1];
    // An empty vector may return a null data pointer, which must not be passed to memcpy.
    if (!image.empty()) {
        std::memcpy(copy, image.data(), image.size());
    }
    auto* stream = new CMemoryDataStream();
    stream->open(copy, static_cast<int32_t>(image.size()));
    out.sample = new CWavSample(nullptr);
    out.ok = out.sample->readFromStream(stream);
    // Read whether or not loading succeeded, because a successful load can leave an error text
    // too, as the test with the unfinished chunk head shows.
    out.error = out.sample->getErrorText();
    // The count of 1 is the reference made by new above. A higher count would mean that the reader
    // still holds the stream, whose buffer is about to go.
    EXPECT_EQ(stream->getRefCount(), 1) << "the reader keeps no reference to the stream";
    stream->release();
    // The bytes are freed before the caller looks at the sample, so its data must be its own and
    // not point into the image.
    delete[] copy;
}

// A table row: interleaved integer values (or float bit patterns) and how the reader must scale them.
struct PcmCase {
    const char* name;
    // The initialisers run: format tag, channels, rate, block alignment, bits per sample and, for
    // the extensible tag 0xFFFE, the sub-format, where 1 is integer and 3 is float.
    testing_support::WavFormat format;
    // Bytes that carry the value, which can be more than its bits need: 12-bit samples use 2 and
    // 20-bit samples use 3.
    int bytesPerValue;
    std::vector<int64_t> values;
    // Full scale of the integer format. Zero marks a row whose values are float bit patterns and
    // are not scaled.
    double divisor;
    int rightIndex; // which value of a frame the second channel gets; -1: the first
    // True when both channel pointers must be the same array. Rows with more than two channels
    // expect false even where both sides hold equal values, as each side then has its own array.
    bool sharedMono;
    int container = 0; // bytes per value in a frame when wider than bytesPerValue (value in its top bytes)
};

Bytes encode(const PcmCase& c) {
    Bytes data;
    const int perFrame = c.format.channels;
    for (size_t i = 0; i < c.values.size(); ++i) {
        int64_t v = c.values[i];
        // WAV stores 8-bit samples unsigned with silence at 128, so -128 is written as 0, 0 as 128
        // and 127 as 255.
        if (c.format.bits == 8) {
            v += 128;
        }
        // Left-justified in its container: the low bytes are zero.
        for (int pad = c.bytesPerValue; pad < c.container; ++pad) {
            data.push_back(0);
        }
        // The cast keeps the two's complement bits, so -1 in two bytes is written as FF FF. With
        // the padding above, the 24-bit value 4194304 in a 4-byte container becomes 00 00 00 40.
        testing_support::putLE(data, static_cast<uint64_t>(v), c.bytesPerValue);
        // Padding up to the block alignment after the last value of a frame.
        if ((i + 1) % static_cast<size_t>(perFrame) == 0) {
            for (int pad = perFrame * std::max(c.bytesPerValue, c.container); pad < c.format.blockAlign; ++pad) {
                data.push_back(0);
            }
        }
    }
    return data;
}

float expected(const PcmCase& c, int64_t value) {
    if (c.divisor == 0.0) {
        return std::bit_cast<float>(static_cast<uint32_t>(value));
    }
    // Divides in double and rounds to float once. The tests compare with exact equality, so a
    // different order of rounding could fail in the last bit.
    return static_cast<float>(static_cast<double>(value) / c.divisor);
}

// Lets float rows share the integer value list: the 32 bits travel as a number and expected()
// turns them back into the same float.
int64_t floatBits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// 16-bit values are divided by 32767, so 32767 gives exactly 1.0 and -32768 falls slightly below
// -1. The other integer widths divide by a power of two, so their largest value stays just under
// 1. Values with 12 or 20 bits are scaled by the width of their bytes: 0x7FF0 is 2047 shifted up
// by four bits and is divided by 32767, not by 2047. The truncation test picks a row by its index,
// so new rows belong after that one.
const PcmCase kPcmCases[] = {
    {"8-bit mono", {1, 1, 22050, 1, 8}, 1, {0, -128, 127, 64}, 128.0, -1, true},
    {"8-bit stereo", {1, 2, 22050, 2, 8}, 1, {0, -128, 127, 64}, 128.0, 1, false},
    {"16-bit mono", {1, 1, 44100, 2, 16}, 2, {32767, -32768, 0, 1000}, 32767.0, -1, true},
    {"16-bit stereo", {1, 2, 44100, 4, 16}, 2, {32767, -32768, 0, 1000}, 32767.0, 1, false},
    {"24-bit mono", {1, 1, 48000, 3, 24}, 3, {8388607, -8388608, 1, -1}, 8388608.0, -1, true},
    {"24-bit stereo", {1, 2, 48000, 6, 24}, 3, {8388607, -8388608, 1, -1}, 8388608.0, 1, false},
    {"32-bit integer stereo",
     {1, 2, 96000, 8, 32},
     4,
     {2147483647, -2147483647 - 1, 1 << 16, -(1 << 20)},
     2147483648.0,
     1,
     false},
    {"32-bit float stereo",
     {3, 2, 44100, 8, 32},
     4,
     {floatBits(0.5f), floatBits(-0.25f), floatBits(1.5f), floatBits(-2.0f)},
     0.0,
     1,
     false},
    {"32-bit float mono", {3, 1, 44100, 4, 32}, 4, {floatBits(0.125f), floatBits(-1.0f)}, 0.0, -1, true},
    {"extensible 16-bit stereo", {0xFFFE, 2, 44100, 4, 16, 1}, 2, {-1, 1, 12345, -12345}, 32767.0, 1, false},
    {"extensible 24-bit stereo", {0xFFFE, 2, 44100, 6, 24, 1}, 3, {4194304, -4194304, 7, -7}, 8388608.0, 1, false},
    {"extensible 32-bit integer",
     {0xFFFE, 2, 44100, 8, 32, 1},
     4,
     {1073741824, -1073741824, 3, -3},
     2147483648.0,
     1,
     false},
    {"extensible 32-bit float",
     {0xFFFE, 2, 44100, 8, 32, 3},
     4,
     {floatBits(0.75f), floatBits(-0.5f), floatBits(0.0f), floatBits(1.0f)},
     0.0,
     1,
     false},
    // Fewer significant bits than the container holds: the value sits in its top bytes.
    {"24-bit mono in 4-byte containers", {1, 1, 48000, 4, 24}, 3, {4194304, -4194304, 8388607}, 8388608.0, -1, true, 4},
    {"24-bit stereo in 4-byte containers", {1, 2, 48000, 8, 24}, 3, {4194304, -4194304, 1, -1}, 8388608.0, 1, false, 4},
    {"12-bit mono", {1, 1, 44100, 2, 12}, 2, {0x7FF0, -0x8000, 16}, 32767.0, -1, true},
    {"12-bit stereo", {1, 2, 44100, 4, 12}, 2, {0x7FF0, -0x8000, 16, -16}, 32767.0, 1, false},
    {"20-bit mono", {1, 1, 48000, 3, 20}, 3, {0x7FFFF0, -0x800000, 16}, 8388608.0, -1, true},
    {"20-bit stereo", {0xFFFE, 2, 48000, 6, 20, 1}, 3, {0x7FFFF0, -0x800000, 16, -16}, 8388608.0, 1, false},
    {"20-bit stereo in 4-byte containers",
     {1, 2, 48000, 8, 20},
     3,
     {0x7FFFF0, -16, 32, -0x800000},
     8388608.0,
     1,
     false,
     4},
    // More than two channels: the first on both sides, at 20 and 24 bits the first two.
    {"3-channel 8-bit", {1, 3, 22050, 3, 8}, 1, {10, 20, 30, -40, -50, -60}, 128.0, -1, false},
    {"4-channel 16-bit", {1, 4, 44100, 8, 16}, 2, {100, 200, 300, 400, -1, -2, -3, -4}, 32767.0, -1, false},
    {"6-channel 24-bit", {1, 6, 48000, 18, 24}, 3, {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6}, 8388608.0, 1, false},
    {"4-channel 24-bit in 4-byte containers",
     {0xFFFE, 4, 48000, 16, 24, 1},
     3,
     {1, 2, 3, 4, -1, -2, -3, -4},
     8388608.0,
     1,
     false,
     4},
    {"8-channel 32-bit integer",
     {1, 8, 96000, 32, 32},
     4,
     {1 << 20, 2 << 20, 3, 4, 5, 6, 7, 8, -(1 << 20), -2, -3, -4, -5, -6, -7, -8},
     2147483648.0,
     -1,
     false},
    {"4-channel 32-bit float",
     {3, 4, 44100, 16, 32},
     4,
     {floatBits(0.5f), floatBits(-0.5f), floatBits(0.25f), floatBits(-0.25f)},
     0.0,
     -1,
     false},
    {"6-channel extensible 16-bit", {0xFFFE, 6, 44100, 12, 16, 1}, 2, {1, 2, 3, 4, 5, 6}, 32767.0, -1, false},
};

TEST(WavSample, DecodesEveryPcmLayout) {
    for (const PcmCase& c : kPcmCases) {
        SCOPED_TRACE(c.name);
        Loaded loaded;
        load(testing_support::wav(c.format, encode(c)), loaded);
        ASSERT_TRUE(loaded.ok);
        CWavSample& s = *loaded.sample;
        // The value list is interleaved, so the 12 values of the 6-channel row make 2 frames.
        const int frames = static_cast<int>(c.values.size()) / c.format.channels;
        EXPECT_EQ(s.getFrameCount(), frames);
        // The sample reports the channel count of the file, even though just two channels of data
        // come out of a file with more.
        EXPECT_EQ(s.getChannels(), c.format.channels);
        // Reports the significant bits, such as 12 or 20, and not the width of the container.
        EXPECT_EQ(s.getBits(), c.format.bits);
        EXPECT_EQ(s.getSampleRate(), static_cast<float>(c.format.rate));
        float** data = s.getData();
        ASSERT_NE(data, nullptr);
        // Mono data is stored once with both pointers on it, so code that writes through one
        // channel of such a sample changes the other as well.
        EXPECT_EQ(data[0] == data[1], c.sharedMono);
        for (int f = 0; f < frames; ++f) {
            // Steps over whole frames, so in a 6-channel row frame 1 starts at value 6.
            const int64_t* frame = &c.values[static_cast<size_t>(f * c.format.channels)];
            EXPECT_EQ(data[0][f], expected(c, frame[0])) << "frame " << f;
            EXPECT_EQ(data[1][f], expected(c, frame[c.rightIndex < 0 ? 0 : c.rightIndex])) << "frame " << f;
        }
        // Reads one entry past the last frame on purpose: the buffer is longer than the frame
        // count, and what follows must be zero.
        EXPECT_EQ(data[0][frames], 0.0f) << "guard frames stay silent";
    }
}

// A 16-bit stereo file with a loop, every byte written out by hand.
const uint8_t kHandWav[] = {
    'R', 'I', 'F', 'F', 0x5C, 0,    0,    0,    'W',  'A',  'V',  'E',  'f', 'm', 't', ' ', 16,  0,   0,   0,
    1,   0,   2,   0,   0x44, 0xAC, 0,    0,    0x10, 0xB1, 2,    0,    4,   0,   16,  0,   'd', 'a', 't', 'a',
    8,   0,   0,   0,   0xFF, 0x7F, 0x00, 0x80, 0x00, 0x40, 0x00, 0xC0, 's', 'm', 'p', 'l', 52,  0,   0,   0,
    0,   0,   0,   0,   0,    0,    0,    0,    0,    0,    0,    0,    0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,    0,    0,    0,    1,    0,    0,    0,    0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   100,  0,    0,    0,    199,  0,    0,    0,    0,   0,   0,   0,   0,   0,   0,   0,
};

TEST(WavSample, ReadsAHandBuiltFileWithItsLoop) {
    Loaded loaded;
    load(Bytes(kHandWav, kHandWav + sizeof kHandWav), loaded);
    ASSERT_TRUE(loaded.ok);
    CWavSample& s = *loaded.sample;
    EXPECT_EQ(s.getSampleRate(), 44100.0f);
    ASSERT_EQ(s.getFrameCount(), 2);
    EXPECT_EQ(s.getData()[0][0], 1.0f);
    // 16-bit data is scaled by 32767, so the lowest value, -32768, comes out a little beyond -1.
    // It is not clipped.
    EXPECT_NEAR(s.getData()[1][0], -1.00003f, 1e-5f);
    EXPECT_NEAR(s.getData()[0][1], 0.50002f, 1e-5f);
    // The record names 199 as the last frame played, while the loop's end is one past it, hence
    // 200. The loop lies far outside the two frames of this file and is still kept as stored.
    EXPECT_EQ(s.getLoop(), (SampleLoop{100, 200, true}));
}

TEST(WavSample, LoopsComeFromTheFirstSmplRecord) {
    struct Case {
        // The last frame is inclusive, as the file stores it.
        uint32_t loops, start, last;
        SampleLoop loop;
    };
    // The end is made from the last frame before the two are put in order: with 300 and 99 the end
    // is 100, and swapping gives 100 to 300. With several loops the first one counts, and with
    // none the loop keeps its default value even though the record has numbers in it.
    const Case cases[] = {
        {0, 100, 199, {}},
        {1, 100, 199, {100, 200, true}},
        {1, 300, 99, {100, 300, true}}, // reversed records are put in order
        {3, 5, 9, {5, 10, true}},
    };
    const testing_support::WavFormat format;
    for (const Case& c : cases) {
        Bytes smpl = testing_support::smplBody(c.loops, c.start, c.last);
        // A sampler chunk has a 36-byte head followed by 24 bytes for each loop, so 60 bytes hold
        // one complete record.
        smpl.resize(std::max<size_t>(smpl.size(), 60), 0);
        Loaded loaded;
        load(testing_support::riff({testing_support::chunk("fmt ", testing_support::wavFormatBody(format), false),
                                    testing_support::chunk("data", Bytes(8, 0), false),
                                    testing_support::chunk("smpl", smpl, false)}),
             loaded);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.sample->getLoop(), c.loop) << c.loops << " " << c.start << " " << c.last;
    }
}

TEST(WavSample, FindsChunksAfterAnOddSizedChunk) {
    const testing_support::WavFormat format;
    Loaded loaded;
    // A RIFF chunk with an odd size is followed by a pad byte that its size does not count. A
    // reader that moves on by 5 bytes instead of 6 would look for the next chunk name one byte
    // early and miss the format.
    load(testing_support::riff({testing_support::chunk("LIST", Bytes(5, 'x'), false),
                                testing_support::chunk("fmt ", testing_support::wavFormatBody(format), false),
                                testing_support::chunk("data", Bytes(12, 0), false)}),
         loaded);
    ASSERT_TRUE(loaded.ok);
    // The default format takes 4 bytes per frame, so 12 bytes are 3 frames.
    EXPECT_EQ(loaded.sample->getFrameCount(), 3);
}

// A 16-bit stereo 44.1 kHz file of two frames, written out by hand; the format fields sit at
// the offsets below, so each case changes one of them.
const uint8_t kPlainWav[] = {
    'R', 'I', 'F', 'F', 44, 0, 0,    0,    'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ',  16, 0,
    0,   0,   1,   0,   2,  0, 0x44, 0xAC, 0,    0,    0x10, 0xB1, 2,    0,    4,    0,    16, 0,
    'd', 'a', 't', 'a', 8,  0, 0,    0,    0xFF, 0x7F, 0x00, 0x80, 0x00, 0x40, 0x00, 0xC0,
};
// The form head takes 12 bytes and the chunk head 8, so the body of the format chunk begins at 20
// and the other offsets count on from there.
constexpr size_t kTagAt = 20;
constexpr size_t kChannelsAt = 22;
constexpr size_t kRateAt = 24;
constexpr size_t kBlockAlignAt = 32;
constexpr size_t kBitsAt = 34;

// One little-endian field to overwrite. The offset plus the byte count must stay inside the image,
// since patchedWav does not check it.
struct Patch {
    size_t offset;
    uint32_t value;
    int bytes;
};

Bytes patchedWav(std::initializer_list<Patch> patches) {
    Bytes image(kPlainWav, kPlainWav + sizeof kPlainWav);
    for (const Patch& p : patches) {
        for (int i = 0; i < p.bytes; ++i) {
            // Writes the low byte first: a rate of 999, or 0x3E7, becomes E7 03 00 00. Fields that
            // depend on the changed one, such as the byte rate, keep their old values unless the
            // case patches them too.
            image[p.offset + static_cast<size_t>(i)] = static_cast<uint8_t>(p.value >> (8 * i));
        }
    }
    return image;
}

// What a layer cannot play is refused with its reason, never loaded as noise or silence.
TEST(WavSample, RefusesFormatsItCannotPlay) {
    struct Case {
        const char* name;
        Bytes image;
        const char* error;
    };
    // Each row has to fail for its own reason, so some rows adjust a second field. With 18 bits
    // the block alignment grows to 6, which gives both channels a 3-byte container with room for
    // the value and leaves the sample size as the fault. Changing the alignment alone to 5 cannot
    // be split evenly between two channels, and 10 can be split but gives 5-byte containers. The
    // rate is checked for packed data as well.
    const Case cases[] = {
        {"0 bits per sample", patchedWav({{kBitsAt, 0, 2}}), CWavSample::kErrorSampleSize},
        {"7 bits per sample", patchedWav({{kBitsAt, 7, 2}}), CWavSample::kErrorSampleSize},
        {"10 bits per sample", patchedWav({{kBitsAt, 10, 2}}), CWavSample::kErrorSampleSize},
        {"18 bits per sample", patchedWav({{kBitsAt, 18, 2}, {kBlockAlignAt, 6, 2}}), CWavSample::kErrorSampleSize},
        {"64 bits per sample", patchedWav({{kBitsAt, 64, 2}, {kBlockAlignAt, 16, 2}}), CWavSample::kErrorSampleSize},
        {"64-bit float", patchedWav({{kTagAt, 3, 2}, {kBitsAt, 64, 2}, {kBlockAlignAt, 16, 2}}),
         CWavSample::kErrorSampleSize},
        {"16-bit float", patchedWav({{kTagAt, 3, 2}}), CWavSample::kErrorSampleSize},
        {"rate 0", patchedWav({{kRateAt, 0, 4}}), SampleLimits::kErrorSampleRate},
        {"rate 999", patchedWav({{kRateAt, 999, 4}}), SampleLimits::kErrorSampleRate},
        {"rate 768001", patchedWav({{kRateAt, 768001, 4}}), SampleLimits::kErrorSampleRate},
        {"rate 4294967295", patchedWav({{kRateAt, 0xFFFFFFFFu, 4}}), SampleLimits::kErrorSampleRate},
        {"MPEG layer 3 (tag 0x55)", patchedWav({{kTagAt, 0x55, 2}}), SampleLimits::kErrorCompressed},
        {"ADPCM (tag 2)", patchedWav({{kTagAt, 2, 2}}), SampleLimits::kErrorCompressed},
        {"mu-law (tag 7)", patchedWav({{kTagAt, 7, 2}}), SampleLimits::kErrorCompressed},
        {"tag 0", patchedWav({{kTagAt, 0, 2}}), SampleLimits::kErrorCompressed},
        {"extensible MPEG layer 3", testing_support::wav({0xFFFE, 2, 44100, 4, 16, 0x55}, Bytes(8, 0)),
         SampleLimits::kErrorCompressed},
        {"extensible without its sub-format", patchedWav({{kTagAt, 0xFFFE, 2}}), CWavSample::kErrorFormat},
        // A block alignment that does not give every channel the same container of room for
        // its bits is a damaged header, whatever the channel count.
        {"65535 channels in 4 bytes", patchedWav({{kChannelsAt, 65535, 2}}), SampleLimits::kErrorBlockAlignment},
        {"3 channels in 4 bytes", patchedWav({{kChannelsAt, 3, 2}}), SampleLimits::kErrorBlockAlignment},
        {"16-bit stereo in 5 bytes", patchedWav({{kBlockAlignAt, 5, 2}}), SampleLimits::kErrorBlockAlignment},
        {"24-bit mono in 2 bytes", testing_support::wav({1, 1, 48000, 2, 24}, Bytes(8, 0)),
         SampleLimits::kErrorBlockAlignment},
        {"16-bit stereo in 5-byte containers", patchedWav({{kBlockAlignAt, 10, 2}}),
         SampleLimits::kErrorBlockAlignment},
        {"packed data at rate 0", testing_support::wav({CWavSample::kPackedFormatTag, 2, 0, 2, 16}, Bytes(16, 0)),
         SampleLimits::kErrorSampleRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded;
        load(c.image, loaded);
        EXPECT_FALSE(loaded.ok);
        // Stops here on a null text, because the string comparison below expects one.
        ASSERT_NE(loaded.error, nullptr);
        EXPECT_STREQ(loaded.error, c.error);
        EXPECT_EQ(loaded.sample->getData(), nullptr) << "nothing of the data is taken";
    }
}

TEST(WavSample, TakesTheEdgesOfTheRateRange) {
    // Both limits are inclusive: 999 and 768001 are refused in the test above.
    for (uint32_t rate : {1000u, 768000u}) {
        SCOPED_TRACE(rate);
        Loaded loaded;
        load(patchedWav({{kRateAt, rate, 4}}), loaded);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.sample->getSampleRate(), static_cast<float>(rate));
        // The patched file still carries the byte rate of 44.1 kHz, so loading must not depend on
        // that field agreeing with the sample rate.
        EXPECT_EQ(loaded.sample->getData()[0][0], 1.0f);
    }
}

// Float data that is no number or far past any sound is damaged: the file is refused rather
// than played (or written out) as it is.
TEST(WavSample, RefusesFloatValuesThatAreNoSound) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        bool refused;
    };
    // The limit is 65536 on both sides and is itself accepted. Values such as -3.0 are louder than
    // full scale but still count as sound.
    const Case cases[] = {
        {0.5f, false}, {-3.0f, false}, {65536.0f, false}, {-65536.0f, false}, {65537.0f, true},
        {1e30f, true}, {-1e30f, true}, {nan, true},       {inf, true},        {-inf, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value in the second channel's last frame, past ordinary ones.
        Bytes data;
        // Four values make two stereo frames, so the one under test lands in channel 1, frame 1. A
        // check that looked at the first channel or the first frame alone would miss it.
        for (float v : {0.25f, -0.25f, 0.5f, c.value}) {
            testing_support::putLE(data, std::bit_cast<uint32_t>(v), 4);
        }
        // The same data goes in as plain float, tag 3, and as the extensible tag with sub-format
        // 3. Both routes must apply the same check.
        for (const testing_support::WavFormat& format :
             {testing_support::WavFormat{3, 2, 44100, 8, 32}, testing_support::WavFormat{0xFFFE, 2, 44100, 8, 32, 3}}) {
            Loaded loaded;
            load(testing_support::wav(format, data), loaded);
            EXPECT_EQ(loaded.ok, !c.refused);
            if (c.refused) {
                EXPECT_STREQ(loaded.error, SampleLimits::kErrorValues);
                EXPECT_EQ(loaded.sample->getData(), nullptr);
            } else {
                ASSERT_EQ(loaded.sample->getFrameCount(), 2);
                // An accepted value comes back bit for bit, with no clipping to the range from -1
                // to 1.
                EXPECT_EQ(loaded.sample->getData()[1][1], c.value);
            }
        }
    }
}

TEST(WavSample, Reads24BitValuesInFourByteContainers) {
    testing_support::WavFormat format{0xFFFE, 2, 48000, 8, 24, 1};
    Bytes data;
    testing_support::putLE(data, 0x40000000u, 4); // 4194304 in the high three bytes
    // The high three bytes are 0xC00000, which is -4194304 as a signed 24-bit number. Divided by
    // 8388608 that is -0.5. Reading the low three bytes instead would give 0.
    testing_support::putLE(data, 0xC0000000u, 4);
    Loaded loaded;
    load(testing_support::wav(format, data), loaded);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.sample->getData()[0][0], 0.5f);
    EXPECT_EQ(loaded.sample->getData()[1][0], -0.5f);
}

TEST(WavSample, FormSizeLongerThanTheFileStillLoads) {
    const testing_support::WavFormat format;
    Loaded loaded;
    load(testing_support::riff({testing_support::chunk("fmt ", testing_support::wavFormatBody(format), false),
                                testing_support::chunk("data", Bytes(8, 0), false)},
                               100000),
         loaded);
    // The form claims 100000 bytes, but the walk over the chunks has to stop at the real end of
    // the file, and running out exactly between two chunks is no failure.
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.sample->getFrameCount(), 2);
}

// Packed data: frame count, first stream length, an unused word, then both streams.
Bytes packedBody(const std::vector<int16_t>& left, const std::vector<int16_t>& right, int32_t frames,
                 int64_t firstLengthOverride = -1) {
    // Trims the stream to its exact length. The second stream follows the first without a gap, so
    // spare bytes here would shift its start.
    auto pack = [](const std::vector<int16_t>& v) {
        Bytes out(packedSizeBound(static_cast<int32_t>(v.size()), kPackMode16Bit));
        out.resize(static_cast<size_t>(packSampleData(out.data(), v.data(), static_cast<int32_t>(v.size()), 0)));
        return out;
    };
    const Bytes a = pack(left);
    const Bytes b = pack(right);
    Bytes body;
    // The count is written as given and not compared with the vectors, so a test can announce more
    // frames than there are, or a negative number.
    testing_support::putLE(body, static_cast<uint32_t>(frames), 4);
    // A negative override stands for the true length of the first stream. This length is how a
    // reader finds the second one, and the damaged-file test sets it to 5000 to point past the
    // body.
    testing_support::putLE(body, static_cast<uint64_t>(firstLengthOverride >= 0 ? firstLengthOverride : a.size()), 4);
    testing_support::putLE(body, 0, 4);
    testing_support::append(body, a);
    testing_support::append(body, b);
    return body;
}

// Names one channel although the body holds two streams, which the unpacking test relies on being
// accepted.
const testing_support::WavFormat kPackedFormat{CWavSample::kPackedFormatTag, 1, 44100, 2, 16};

TEST(WavSample, UnpacksPackedData) {
    const std::vector<int16_t> left = {0, 32767, -32768, 5, 6, 7};
    const std::vector<int16_t> right = {1, 2, 3, -4, -5, -6};
    // Packed data holds two channels whatever channel count the format names.
    for (uint16_t channels : {1, 2, 3}) {
        SCOPED_TRACE(channels);
        // Just the channel count changes. The block alignment stays at 2, which would be too
        // narrow for three 16-bit channels of ordinary data, so the alignment rule must not be
        // applied to packed data.
        testing_support::WavFormat format = kPackedFormat;
        format.channels = channels;
        Loaded loaded;
        load(testing_support::wav(format, packedBody(left, right, 6)), loaded);
        ASSERT_TRUE(loaded.ok);
        CWavSample& s = *loaded.sample;
        ASSERT_EQ(s.getFrameCount(), 6);
        // Even when the format says mono, each stream gets its own array, unlike ordinary mono
        // data, where both pointers are equal.
        ASSERT_NE(s.getData()[0], s.getData()[1]);
        for (int i = 0; i < 6; ++i) {
            // Unpacked 16-bit values are scaled by 32767 like ordinary 16-bit data, with the
            // division in double and one rounding to float.
            EXPECT_EQ(s.getData()[0][i], static_cast<float>(left[i] / 32767.0));
            EXPECT_EQ(s.getData()[1][i], static_cast<float>(right[i] / 32767.0));
        }
    }
}

// Damaged, truncated and lying files: each fails with its reason and reads nothing outside the
// bytes given (the sanitizer build checks the latter).
TEST(WavSample, RefusesDamagedFiles) {
    const testing_support::WavFormat stereo;
    const Bytes fmt = testing_support::chunk("fmt ", testing_support::wavFormatBody(stereo), false);
    const Bytes data = testing_support::chunk("data", Bytes(16, 1), false);
    Bytes truncated = testing_support::riff({fmt, data});
    // Takes 3 bytes off the end of the data body, so the chunk's size promises more than is left.
    truncated.resize(truncated.size() - 3);
    Bytes shortFmt = testing_support::wavFormatBody(stereo);
    // The bits-per-sample field takes bytes 14 and 15 of the format body, so a body of 14 bytes
    // ends just before it.
    shortFmt.resize(14);
    testing_support::WavFormat zeroAlign = stereo;
    // The frame count comes from dividing the data size by the block alignment, so a zero has to
    // be refused before that division.
    zeroAlign.blockAlign = 0;
    testing_support::WavFormat narrowAlign = stereo;
    narrowAlign.blockAlign = 2; // too narrow for two 16-bit values
    testing_support::WavFormat noChannels = stereo;
    noChannels.channels = 0;
    testing_support::WavFormat packedNoChannels = kPackedFormat;
    packedNoChannels.channels = 0;
    // Eight samples per channel, so a packed count of 8 is truthful and 9 is the smallest lie.
    const std::vector<int16_t> some = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes cutSmpl = testing_support::smplBody(1, 0, 0);
    cutSmpl.resize(40); // announces a loop, then ends inside its record

    struct Case {
        const char* name;
        Bytes image;
        const char* error;
    };
    // A few rows stand close to a boundary. The size 0x7FFFFFF0 still fits in a signed 32-bit
    // number, while 0xFFFFFFFE would turn into -2, and both must be caught as running past the
    // end. The sampler chunk of 20 bytes stops before the loop count, which sits at byte 28. The
    // packed head needs 12 bytes and gets 7. An AIFF file has a message of its own, but another
    // form type under the same FORM head gets the general one.
    const Case cases[] = {
        {"empty", {}, SampleLimits::kErrorEmpty},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, CWavSample::kErrorFormat},
        {"an AIFF file", testing_support::aiff({}, Bytes(4, 1)), SampleLimits::kErrorAiffUnderWavName},
        {"an AIFF-C file", testing_support::aiff({1, 1, 16, 44100, "sowt"}, Bytes(4, 1)),
         SampleLimits::kErrorAiffUnderWavName},
        {"another IFF form", Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, '8', 'S', 'V', 'X'}, CWavSample::kErrorFormat},
        {"not WAVE", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, CWavSample::kErrorFormat},
        {"head only", Bytes{'R', 'I', 'F', 'F', 4, 0}, CWavSample::kErrorFormat},
        {"data before fmt", testing_support::riff({data, fmt}), CWavSample::kErrorNoFormat},
        {"truncated data", truncated, CWavSample::kErrorEndOfFile},
        {"data size beyond the file",
         testing_support::riff({fmt, testing_support::chunk("data", Bytes(16, 1), false, 0x7FFFFFF0)}),
         CWavSample::kErrorEndOfFile},
        {"data size near 4 GB",
         testing_support::riff({fmt, testing_support::chunk("data", Bytes(16, 1), false, 0xFFFFFFFE)}),
         CWavSample::kErrorEndOfFile},
        {"fmt size beyond the file",
         testing_support::riff({testing_support::chunk("fmt ", Bytes(16, 0), false, 0x10000)}),
         CWavSample::kErrorEndOfFile},
        {"fmt shorter than 16", testing_support::riff({testing_support::chunk("fmt ", shortFmt, false), data}),
         CWavSample::kErrorFormat},
        {"block alignment 0", testing_support::wav(zeroAlign, Bytes(16, 1)), SampleLimits::kErrorBlockAlignment},
        {"block alignment too narrow", testing_support::wav(narrowAlign, Bytes(16, 1)),
         SampleLimits::kErrorBlockAlignment},
        {"no channels", testing_support::wav(noChannels, Bytes(16, 1)), CWavSample::kErrorNoChannels},
        {"packed data without channels", testing_support::wav(packedNoChannels, packedBody(some, some, 8)),
         CWavSample::kErrorNoChannels},
        {"smpl without its loop count",
         testing_support::riff({fmt, data, testing_support::chunk("smpl", Bytes(20, 0), false)}),
         CWavSample::kErrorFormat},
        {"smpl announcing a loop it lacks",
         testing_support::riff({fmt, data, testing_support::chunk("smpl", cutSmpl, false)}), CWavSample::kErrorFormat},
        {"packed count beyond its streams", testing_support::wav(kPackedFormat, packedBody(some, some, 1000000)),
         CWavSample::kErrorEndOfFile},
        {"packed count just past its values", testing_support::wav(kPackedFormat, packedBody(some, some, 9)),
         CWavSample::kErrorEndOfFile},
        {"packed negative count", testing_support::wav(kPackedFormat, packedBody(some, some, -5)),
         CWavSample::kErrorEndOfFile},
        {"packed first length beyond the body", testing_support::wav(kPackedFormat, packedBody(some, some, 8, 5000)),
         CWavSample::kErrorEndOfFile},
        {"packed head cut short", testing_support::wav(kPackedFormat, Bytes(7, 0)), CWavSample::kErrorEndOfFile},
    };
    for (const Case& c : cases) {
        Loaded loaded;
        load(c.image, loaded);
        EXPECT_FALSE(loaded.ok) << c.name;
        // The fatal check leaves the whole test, so the case name is printed here to show which
        // row was reached.
        ASSERT_NE(loaded.error, nullptr) << c.name;
        EXPECT_STREQ(loaded.error, c.error) << c.name;
    }
}

TEST(WavSample, MissingChunkHeadEndsTheWalkButSucceeds) {
    const testing_support::WavFormat format;
    // The form size is set to 1000 so that the walk does not end after the data chunk but goes on
    // to try the three stray bytes as a chunk head.
    Bytes image = testing_support::riff({testing_support::chunk("fmt ", testing_support::wavFormatBody(format), false),
                                         testing_support::chunk("data", Bytes(8, 0), false)},
                                        1000);
    image.push_back('L'); // three bytes of a head that never completes
    image.push_back('I');
    image.push_back('S');
    Loaded loaded;
    load(image, loaded);
    EXPECT_TRUE(loaded.ok);
    // The call succeeds and the text is set all the same. Callers must judge success by the return
    // value and not by whether an error text is present.
    EXPECT_STREQ(loaded.error, CWavSample::kErrorEndOfFile);
    EXPECT_EQ(loaded.sample->getFrameCount(), 2);
}

TEST(WavSample, EveryTruncationOfAValidFileIsSafe) {
    // Row 5 is the 24-bit stereo one with four values. The two frames expected below depend on it,
    // so a row inserted before it would break this test.
    const PcmCase& c = kPcmCases[5];
    Bytes image =
        testing_support::riff({testing_support::chunk("fmt ", testing_support::wavFormatBody(c.format), false),
                               testing_support::chunk("data", encode(c), false),
                               testing_support::chunk("smpl", testing_support::smplBody(1, 0, 1), false)});
    // Tries each length from zero up to one byte short of the full image, so every field of the
    // three chunks is cut at least once.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        Loaded loaded;
        load(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut)), loaded);
        // Refusal is a fair outcome for a cut, so failed loads are not looked at further. For them
        // the point is that reading stays inside the copied bytes.
        if (loaded.ok) {
            // A cut between chunks loads what came before it: nothing, or every frame.
            const int frames = loaded.sample->getFrameCount();
            // With the cut right behind the format chunk there is no data yet and loading still
            // succeeds with no frames. A cut inside the data must fail, so one frame alone can't
            // appear.
            EXPECT_TRUE(frames == 0 || frames == 2) << cut;
            EXPECT_EQ(frames == 0, loaded.sample->getData() == nullptr) << cut;
        }
    }
}

TEST(WavSample, RestoresPackedState) {
    const std::vector<int16_t> left = {0, 100, -100, 32767, -32768};
    const std::vector<int16_t> right = {5, 4, 3, 2, 1};
    // The packer needs worst-case room, but the state should hold the stream at its true length,
    // so the result is trimmed.
    auto pack = [](const std::vector<int16_t>& v) {
        Bytes out(packedSizeBound(static_cast<int32_t>(v.size()), 0));
        out.resize(static_cast<size_t>(packSampleData(out.data(), v.data(), static_cast<int32_t>(v.size()), 0)));
        return out;
    };
    const Bytes a = pack(left);
    const Bytes b = pack(right);
    SampleStateValues state;
    state.frames = 5;
    state.sampleRate = 48000.0f;
    state.bits = 16;
    state.channels = 2;
    state.expId = 42;
    // Each channel has its own stream with its own length, without the 12-byte head that packed
    // data has in a file.
    state.packed[0] = {a.data(), a.size()};
    state.packed[1] = {b.data(), b.size()};
    state.path = "kit/snare.wav";
    CWavSample sample(nullptr);
    ASSERT_TRUE(sample.restoreState(state));
    EXPECT_EQ(sample.getFrameCount(), 5);
    EXPECT_EQ(sample.getExpId(), 42);
    EXPECT_EQ(sample.getPath(), "kit/snare.wav");
    EXPECT_EQ(sample.getSampleRate(), 48000.0f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sample.getData()[0][i], static_cast<float>(left[i] / 32767.0));
        EXPECT_EQ(sample.getData()[1][i], static_cast<float>(right[i] / 32767.0));
    }

    // Asking for more frames than were packed: the rest stays silent.
    state.frames = 9;
    // Restoring is more lenient than reading a file. A file whose packed count exceeds its values
    // is refused as cut short, while a state with 9 frames and 5 stored values loads and is filled
    // with zeros. It also shows that a sample can be restored again and the new state replaces the
    // old.
    ASSERT_TRUE(sample.restoreState(state));
    EXPECT_EQ(sample.getFrameCount(), 9);
    // Frame 3 holds 32767, which scales to exactly 1.0, so the real values survive although the
    // stream ran out after five.
    EXPECT_EQ(sample.getData()[0][3], 1.0f);
    EXPECT_EQ(sample.getData()[0][8], 0.0f);
}

TEST(WavSample, RestoresRawStateAndToleratesShortBlobs) {
    const float left[3] = {0.25f, -0.5f, 1.0f};
    // One value for three frames: the blob is 4 bytes long where 12 would be needed, and the
    // missing frames must come out as zeros without reading past the array.
    const float right[1] = {0.75f};
    SampleStateValues state;
    state.frames = 3;
    state.channels = 2;
    state.sampleRate = 44100.0f;
    state.raw[0] = {reinterpret_cast<const uint8_t*>(left), sizeof left};
    state.raw[1] = {reinterpret_cast<const uint8_t*>(right), sizeof right};
    CWavSample sample(nullptr);
    ASSERT_TRUE(sample.restoreState(state));
    EXPECT_EQ(sample.getData()[0][2], 1.0f);
    EXPECT_EQ(sample.getData()[1][0], 0.75f);
    EXPECT_EQ(sample.getData()[1][2], 0.0f);
    // The state was given no path, and that comes back as an empty string.
    EXPECT_EQ(sample.getPath(), "");

    SampleStateValues none;
    none.sampleRate = 22050.0f;
    none.channels = 1;
    // A state without frames must clear what the sample held before: the data pointer goes back to
    // null and the frame count to 0, while the rate is still taken over.
    ASSERT_TRUE(sample.restoreState(none));
    EXPECT_EQ(sample.getData(), nullptr);
    EXPECT_EQ(sample.getFrameCount(), 0);
    EXPECT_EQ(sample.getSampleRate(), 22050.0f);
}

TEST(WavSample, ReadsItsStateFromASettingsGroup) {
    const std::vector<int16_t> left = {10, -20, 30};
    const std::vector<int16_t> right = {-1, 0, 1};
    auto pack = [](const std::vector<int16_t>& v) {
        Bytes out(packedSizeBound(static_cast<int32_t>(v.size()), 0));
        out.resize(static_cast<size_t>(packSampleData(out.data(), v.data(), static_cast<int32_t>(v.size()), 0)));
        return out;
    };
    const Bytes a = pack(left);
    const Bytes b = pack(right);
    CSettingStore store;
    store.setInt("SAMPLEFRAMES", 3);
    store.setFloat("SAMPLERATE", 44100.0f);
    store.setInt("BITS", 16);
    store.setInt("CHANNELS", 2);
    store.setInt("EXP_ID", 127834);
    // The two keys are the two channels: the plain name feeds channel 0 and the one ending in _2
    // feeds channel 1. The key names are a contract with stored settings, so a renamed key would
    // no longer find its value.
    store.setBlob("WAV_PACK_DATA", a.data(), static_cast<int32_t>(a.size()));
    store.setBlob("WAV_PACK_DATA_2", b.data(), static_cast<int32_t>(b.size()));
    store.setString("FILEPATH", "#CRVN#Kits/k01.wav");
    CWavSample sample(nullptr);
    ASSERT_TRUE(sample.readState(store));
    EXPECT_EQ(sample.getChannels(), 2);
    EXPECT_EQ(sample.getBits(), 16);
    EXPECT_EQ(sample.getExpId(), 127834);
    // The path comes back exactly as stored, with its prefix still in place.
    EXPECT_EQ(sample.getPath(), "#CRVN#Kits/k01.wav");
    ASSERT_EQ(sample.getFrameCount(), 3);
    // The stored values arrive as packed 16-bit streams, so they are scaled by 32767: -20 becomes
    // about -0.00061.
    EXPECT_EQ(sample.getData()[0][1], static_cast<float>(-20 / 32767.0));
    EXPECT_EQ(sample.getData()[1][2], static_cast<float>(1 / 32767.0));
}

TEST(WavSample, ReadsFromAFileAndSkipsForeignChunks) {
    testing_support::TempFolder folder;
    const testing_support::WavFormat format;
    struct Case {
        const char* name;
        Bytes image;
        int frames;
    };
    // At 4 bytes per frame, 20 bytes of data give 5 frames and 8 bytes give 2. A foreign chunk
    // with an excessive size is tolerated here, whereas the same lie in a format or data chunk
    // makes the file fail.
    const Case cases[] = {
        {"odd chunk before the format",
         testing_support::riff({testing_support::chunk("LIST", Bytes(7, 'i'), false),
                                testing_support::chunk("fmt ", testing_support::wavFormatBody(format), false),
                                testing_support::chunk("data", Bytes(20, 3), false)}),
         5},
        // A trailing chunk that claims more than the file holds ends the walk; what came before stays.
        {"trailing chunk longer than the file",
         testing_support::riff({testing_support::chunk("fmt ", testing_support::wavFormatBody(format), false),
                                testing_support::chunk("data", Bytes(8, 3), false),
                                testing_support::chunk("LIST", Bytes(4, 'i'), false, 0x7FFFFF00)}),
         2},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file("sample.wav");
        // Both cases use the same file name, so the file is written anew before it is read.
        testing_support::writeBytes(path, c.image);
        // Runs the same bytes through both kinds of stream. They may act differently at the end of
        // their data, for example when skipping past it, and the reader must reach the same result
        // with either.
        for (bool fromFile : {true, false}) {
            CWavSample sample(nullptr);
            bool ok = false;
            if (fromFile) {
                // The stream ends with this block, before the frame count is checked, so the
                // sample must not need it once reading is done.
                CFileDataStream stream;
                ASSERT_TRUE(stream.open(path));
                ok = sample.readFromStream(&stream);
            } else {
                CMemoryDataStream stream;
                stream.open(c.image.data(), static_cast<int32_t>(c.image.size()));
                ok = sample.readFromStream(&stream);
            }
            EXPECT_TRUE(ok) << c.name << (fromFile ? " (file)" : " (memory)");
            EXPECT_EQ(sample.getFrameCount(), c.frames) << c.name << (fromFile ? " (file)" : " (memory)");
        }
    }
}

} // namespace
