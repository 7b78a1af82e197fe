// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/drum_synth.h"
#include "instrument/offline/wav_file_writer.h"

#include "content/samples/wav_sample.h"
#include "content/streams/memory_data_stream.h"
#include "tests/instrument/offline/spectrum_probe.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OfflineTest;

// Renders drum sounds and measures them, then passes one through the WAV encoder and back. The
// first test compares each sound's length, peak, decay and band shares with the limits in
// kCharacters. The second renders the drums at several rates to show that the result is repeatable
// and that its length follows the rate. The last encodes the snare in memory and has CWavSample
// read it, so the writer is judged by a separate reader.
constexpr float kRate = 48000.0f;

// What makes each sound the drum it is named after: its length, and how its energy splits
// below 200 Hz and above 5 kHz.
struct Character {
    DemoDrum drum;
    double minSeconds, maxSeconds;
    double minLow, maxLow;   // share below 200 Hz
    double minHigh, maxHigh; // share above 5 kHz
};

constexpr Character kCharacters[] = {
    {DemoDrum::kKick, 0.3, 0.6, 0.8, 1.0, 0.0, 0.01},      {DemoDrum::kSnare, 0.2, 0.45, 0.0, 0.3, 0.3, 0.8},
    {DemoDrum::kClosedHat, 0.1, 0.3, 0.0, 0.01, 0.9, 1.0}, {DemoDrum::kOpenHat, 0.3, 0.7, 0.0, 0.01, 0.9, 1.0},
    {DemoDrum::kClap, 0.2, 0.45, 0.0, 0.05, 0.0, 0.15},    {DemoDrum::kTom, 0.3, 0.6, 0.25, 0.7, 0.0, 0.1},
};

TEST(DrumSynth, EachSoundHasTheCharacterOfItsDrum) {
    for (const Character& c : kCharacters) {
        SCOPED_TRACE(drumRecipe(c.drum).name);
        const std::vector<float> sound = synthesiseDrum(c.drum, kRate);
        const size_t n = sound.size();
        const double seconds = static_cast<double>(n) / kRate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        // The later peak checks are relative to this value, so a quieter or louder drum is still
        // held to the same shape.
        const float peak = test_signals::peak({sound.data(), n});
        EXPECT_GE(peak, 0.2f);
        EXPECT_LE(peak, 0.7f) << "headroom for the sounds that meet in the beat";
        // The first 0.05 s is 2400 samples at 48 kHz. Exact equality is right here, because both
        // calls take the peak over the same stored samples when the loudest one lies in that
        // window.
        EXPECT_EQ(test_signals::peak({sound.data(), static_cast<size_t>(0.05 * kRate)}), peak) << "a hit: loudest at its start";
        // The last 10 ms, 480 samples, must stay below 1 % of the peak, so the sound does not end
        // in a click.
        const auto tail = static_cast<size_t>(0.01 * kRate);
        EXPECT_LT(test_signals::peak({sound.data() + n - tail, tail}), 0.01f * peak) << "decayed before it ends";

        const double low = bandShare(sound.data(), n, true, 200.0f, kRate);
        const double high = bandShare(sound.data(), n, false, 5000.0f, kRate);
        EXPECT_GE(low, c.minLow);
        EXPECT_LE(low, c.maxLow);
        EXPECT_GE(high, c.minHigh);
        EXPECT_LE(high, c.maxHigh);
    }
}

TEST(DrumSynth, IsTheSameOnEveryRunAndKeepsItsLengthAtEveryRate) {
    for (int32_t d = 0; d < kDemoDrumCount; ++d) {
        const auto drum = static_cast<DemoDrum>(d);
        SCOPED_TRACE(drumRecipe(drum).name);
        const std::vector<float> first = synthesiseDrum(drum, kRate);
        EXPECT_EQ(synthesiseDrum(drum, kRate), first) << "seeded noise";
        const std::vector<float> fast = synthesiseDrum(drum, 2.0f * kRate);
        // At twice the rate the sample count doubles; the tolerance of one sample leaves room for
        // rounding the length to whole samples.
        EXPECT_NEAR(static_cast<double>(fast.size()), 2.0 * static_cast<double>(first.size()), 1.0);
        // Rates outside what the instrument runs at are clamped, never an empty or endless sound.
        EXPECT_EQ(synthesiseDrum(drum, 0.0f).size(), synthesiseDrum(drum, 8000.0f).size());
        EXPECT_EQ(synthesiseDrum(drum, 1e9f).size(), synthesiseDrum(drum, 384000.0f).size());
    }
    EXPECT_NE(synthesiseDrum(DemoDrum::kClosedHat, kRate), synthesiseDrum(DemoDrum::kOpenHat, kRate));
}

TEST(WavFileWriter, EncodesAMonoImageTheWavReaderReadsBackExactly) {
    const std::vector<float> sound = synthesiseDrum(DemoDrum::kSnare, kRate);
    const float* channels[1] = {sound.data()};
    const std::vector<uint8_t> image =
        CWavFileWriter::encode(channels, 1, static_cast<int64_t>(sound.size()), static_cast<uint32_t>(kRate));
    // The header takes 58 bytes: 12 for RIFF, 26 for the format chunk, 12 for the fact chunk and 8
    // for the data chunk's own header. Each mono sample adds 4.
    ASSERT_EQ(image.size(), 58u + 4u * sound.size());
    EXPECT_EQ(image[22], 1) << "one channel";
    EXPECT_EQ(image[32], 4) << "block alignment of one float";

    CMemoryDataStream stream;
    stream.open(image.data(), static_cast<int32_t>(image.size()));
    CWavSample sample(nullptr);
    ASSERT_TRUE(sample.readFromStream(&stream)) << (sample.getErrorText() ? sample.getErrorText() : "");
    // This must stop the test on a mismatch, since the loop below indexes the reader's data by the
    // length of the source sound.
    ASSERT_EQ(sample.getFrameCount(), static_cast<int32_t>(sound.size()));
    EXPECT_EQ(sample.getChannels(), 1);
    EXPECT_EQ(sample.getSampleRate(), kRate);
    for (size_t i = 0; i < sound.size(); ++i) {
        ASSERT_EQ(sample.getData()[0][i], sound[i]) << i;
    }

    const float* none[1] = {nullptr};
    EXPECT_TRUE(CWavFileWriter::encode(channels, 0, 4, 48000).empty());
    // The array holds one pointer, so encode has to refuse a count of three before it looks at the
    // channels.
    EXPECT_TRUE(CWavFileWriter::encode(channels, 3, 4, 48000).empty());
    EXPECT_TRUE(CWavFileWriter::encode(none, 1, 4, 48000).empty());
    EXPECT_TRUE(CWavFileWriter::encode(channels, 1, -1, 48000).empty());
}

} // namespace
