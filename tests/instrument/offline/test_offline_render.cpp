// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/render_options.h"
#include "instrument/offline/wav_file_writer.h"

#include "content/samples/wav_sample.h"
#include "content/streams/file_data_stream.h"
#include "tests/instrument/sampler/instrument_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;

// Takes the offline render path from its command line to its output file. The WAV writer is
// checked byte by byte and then through the sample reader; the renderer is driven with hand-made
// events, and the frames, buses and slices it yields are counted. The option parser is given one
// full command line and a table of bad ones. The pad loader uses the WAV writer to make its input,
// so a fault in the writer can also show up there.
TEST(WavFileWriter, WritesAFloatWavThatTheSampleReaderReadsBack) {
    testing_support::TempFolder temp;
    const std::string path = temp / "out.wav";
    const std::vector<float> left = {0.0f, 0.5f, -1.0f, 0.25f};
    const std::vector<float> right = {1.0f, -0.5f, 0.0f, 0.125f};
    std::string error;
    ASSERT_TRUE(CWavFileWriter::write(path, left.data(), right.data(), 4, 44100, error)) << error;

    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // RIFF header, format chunk, fact chunk, data chunk header, then 4 frames * 2 channels * 4
    // bytes: 90 bytes in all.
    ASSERT_EQ(bytes.size(), 12u + 26u + 12u + 8u + 32u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the 8 bytes of its own tag and size field, so it is 82 and fits in
    // the lowest byte.
    EXPECT_EQ(bytes[4], 12 + 26 + 12 + 8 + 32 - 8);
    EXPECT_EQ(std::memcmp(bytes.data() + 12, "fmt ", 4), 0);
    EXPECT_EQ(bytes[20], 3) << "IEEE float";
    EXPECT_EQ(bytes[22], 2);
    // Little-endian: 0x44 | 0xAC << 8 is 68 + 44032 = 44100.
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 44100);
    // The chunks follow without gaps: 12 + 26 = 38 for fact, and 38 + 12 = 50 for data.
    EXPECT_EQ(std::memcmp(bytes.data() + 38, "fact", 4), 0);
    // The fact chunk counts frames, not samples: 4, although 8 floats are stored.
    EXPECT_EQ(bytes[46], 4);
    EXPECT_EQ(std::memcmp(bytes.data() + 50, "data", 4), 0);

    CFileDataStream stream;
    ASSERT_TRUE(stream.open(path));
    CWavSample sample(nullptr);
    ASSERT_TRUE(sample.readFromStream(&stream)) << (sample.getErrorText() ? sample.getErrorText() : "");
    ASSERT_EQ(sample.getFrameCount(), 4);
    EXPECT_EQ(sample.getChannels(), 2);
    EXPECT_EQ(sample.getSampleRate(), 44100.0f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sample.getData()[0][i], left[i]);
        EXPECT_EQ(sample.getData()[1][i], right[i]);
    }
    EXPECT_FALSE(CWavFileWriter::write(temp / "missing/folder/out.wav", left.data(), right.data(), 4, 44100, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);
}

TEST(OfflineRenderer, PlaysEventsAtTheirFramesInSlicesAndKeepsEveryBusThatPlayed) {
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, 512);
    // Moves the second pad to another bus, so that two buses play and those between them stay
    // silent.
    h.pads[1]->bus = 3;
    MidiFileContent content;
    // The low half of the status byte is the MIDI channel and picks the pad: 0x90 plays the first
    // pad, 0x91 the second.
    content.events = {{1000, 0x90, 60, 100}, {1000, 0x91, 62, 100}, {3000, 0x80, 60, 0}, {3000, 0x81, 62, 0}};
    COfflineRenderer renderer(*h.instrument, 512);
    std::vector<double> progress;
    const RenderedAudio audio = renderer.render(content, 480, [&](double f) { progress.push_back(f); });
    // The last event is at frame 3000, so the content needs 3001 frames; the tail adds 480, giving
    // 3481.
    EXPECT_EQ(audio.frames, 3001 + 480);
    EXPECT_TRUE(audio.finite);
    EXPECT_TRUE(audio.sounds(0));
    EXPECT_TRUE(audio.sounds(3));
    EXPECT_FALSE(audio.sounds(1));
    // A block's events reach the pads before the block (with their offsets): 1000 is in block 2.
    EXPECT_EQ(audio.left(0)[511], 0.0f);
    EXPECT_EQ(audio.left(0)[512], 0.01f);
    EXPECT_EQ(audio.left(3)[1000], 0.02f);
    // The note-offs at 3000 fall in the block from 2560 to 3071, so the block that holds frame
    // 3100 is silent from its start.
    EXPECT_EQ(audio.left(0)[3100], 0.0f);
    // A bus is kept whole from the start once it plays, and not at all while it never does.
    ASSERT_EQ(audio.channels[6].size(), size_t(audio.frames));
    EXPECT_EQ(audio.left(3)[511], 0.0f);
    for (int32_t bus : {1, 2, 15}) {
        EXPECT_TRUE(audio.channels[size_t(2 * bus)].empty()) << bus;
        // The accessors have to give readable zeros even though the bus has no stored samples.
        EXPECT_EQ(audio.left(bus)[audio.frames - 1], 0.0f) << "a silent bus reads as zeros: " << bus;
        EXPECT_EQ(audio.right(bus)[0], 0.0f) << bus;
    }
    EXPECT_NEAR(audio.peak[0], 0.01f, 1e-7f);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // Each 512-frame block in eleven slices (ten of 48 frames, one of 32); the last block of 409
    // frames in nine.
    EXPECT_EQ(h.pads[0]->blocks, 6 * 11 + 9) << "every slice of every block reached the pads";
}

TEST(RenderOptions, ReadsTheCommandLineAndRefusesBadInput) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(parseRenderOptions({"--single", "--rate", "44100", "--block", "64", "--bank", "kit.CorvaneBank",
                                    "--pad", "3", "--sample", "a.wav", "--tail", "0.5", "-o", "x.wav", "song.mid"},
                                   options, error))
        << error;
    EXPECT_TRUE(options.singleOutput);
    EXPECT_EQ(options.sampleRate, 44100.0f);
    EXPECT_EQ(options.blockSize, 64);
    EXPECT_EQ(options.bank, "kit.CorvaneBank");
    ASSERT_EQ(options.samples.size(), 1u);
    // Pads are numbered from 1 on the command line and from 0 in the options. The --pad value
    // applies to the --sample that follows it.
    EXPECT_EQ(options.samples[0].pad, 2);
    EXPECT_EQ(options.samples[0].path, "a.wav");
    EXPECT_EQ(options.tailSeconds, 0.5);
    EXPECT_EQ(options.output, "x.wav");
    EXPECT_EQ(options.midiFile, "song.mid");

    // Each entry must be refused for one cause. Pads 0 and 17 lie just outside the range, 48k has
    // text after its number, and 8000.9 is not a whole rate. A repeated option is refused even
    // when both values agree, as with --block 64 twice. A --pad needs a --sample after it, before
    // another --pad or the end.
    const std::vector<std::vector<std::string>> bad = {
        {"--rate"},
        {"--rate", "100"},
        {"--rate", "48k"},
        {"--block", "0"},
        {"--block", "70000"},
        {"--pad", "17"},
        {"--pad", "0"},
        {"--tail", "-1"},
        {"--tail", "nan"},
        {"--bogus"},
        {"a.mid", "b.mid"},
        {"--sample"},
        {"--bank"},
        {"--rate", "8000.9"},
        // Decimal numbers only.
        {"--rate", "0x1F40"},
        {"--rate", " 44100"},
        {"--tail", "inf"},
        {"--tail", "0x1p0"},
        // One value for an option that sets one thing.
        {"--rate", "44100", "--rate", "48000"},
        {"-o", "a.wav", "--output", "b.wav"},
        {"--bank", "a.CorvaneBank", "--bank", "b.CorvaneBank"},
        {"--tail", "1", "--tail", "2"},
        {"--block", "64", "--block", "64"},
        // A pad for no sample.
        {"--pad", "3"},
        {"--pad", "2", "--pad", "3", "--sample", "a.wav"},
        {"--pad", "2", "--sample", "a.wav", "--pad", "3", "song.mid"},
    };
    for (const auto& arguments : bad) {
        RenderOptions o;
        std::string e;
        EXPECT_FALSE(parseRenderOptions(arguments, o, e)) << arguments[0];
        EXPECT_FALSE(e.empty()) << arguments[0];
    }
    RenderOptions whole;
    ASSERT_TRUE(parseRenderOptions({"--rate", "44100.0"}, whole, error)) << "a whole number however written";
    EXPECT_EQ(whole.sampleRate, 44100.0f);
    RenderOptions exponent;
    ASSERT_TRUE(parseRenderOptions({"--rate", "4.41e4"}, exponent, error)) << error;
    EXPECT_EQ(exponent.sampleRate, 44100.0f);
    // The counterpart of the repeated options refused above: --pad and --sample may recur, because
    // each pair adds an entry instead of replacing a value.
    RenderOptions twoPads;
    ASSERT_TRUE(
        parseRenderOptions({"--pad", "1", "--sample", "a.wav", "--pad", "2", "--sample", "b.wav"}, twoPads, error))
        << "what goes to several pads is given several times";
    EXPECT_EQ(twoPads.samples.size(), 2u);
    RenderOptions none;
    ASSERT_TRUE(parseRenderOptions({}, none, error));
    EXPECT_TRUE(none.midiFile.empty()) << "no file: the built-in demo";
}

TEST(PadSampleLoader, LoadsFilesAndImagesThroughTheStoreAndRefusesWhatItCannotRead) {
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, 512, InstrumentHarness::Pads::voiceEngine);
    testing_support::TempFolder temp;
    const std::string wav = temp / "hit.wav";
    const std::vector<float> left = {0.5f, -0.5f, 0.25f, 0.0f};
    std::string error;
    ASSERT_TRUE(CWavFileWriter::write(wav, left.data(), left.data(), 4, 44100, error)) << error;
    const std::string junk = temp / "junk.wav";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(junk, std::ios::binary) << "RIFF but nothing after it";
    const std::string sevenBits = temp / "seven.wav";
    // The unnamed vector lives until the whole statement ends, so its data stays valid during the
    // call.
    std::vector<uint8_t> image = CWavFileWriter::encode(std::vector<const float*>{left.data()}.data(), 1, 4, 48000);
    // Just this field of a valid image changes, from 32 to 7, so the reader gets past the tags and
    // refuses the sample size itself.
    image[34] = 7; // bits per sample
    std::ofstream(sevenBits, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    ASSERT_TRUE(loadPadSampleFile(*h.instrument, 2, wav, error)) << error;
    // Kept to compare with after the refusals, which must leave this same sample object on the
    // pad.
    ISample* sample = h.instrument->getPadSample(2, 0);
    ASSERT_NE(sample, nullptr);
    std::string stored = wav;
    std::replace(stored.begin(), stored.end(), '/', '\\');
    EXPECT_EQ(sample->getPath(), stored) << "kept as the store keeps every path";
    EXPECT_EQ(sample->getFrameCount(), 4);
    EXPECT_EQ(sample->getSampleRate(), 44100.0f);

    const float* mono[1] = {left.data()};
    // This image exists in memory alone, so its name is stored as given.
    ASSERT_TRUE(loadPadSampleImage(*h.instrument, 4, "Hit.wav", CWavFileWriter::encode(mono, 1, 4, 48000), error))
        << error;
    ASSERT_NE(h.instrument->getPadSample(4, 0), nullptr);
    EXPECT_EQ(h.instrument->getPadSample(4, 0)->getPath(), "Hit.wav");

    struct Refusal {
        int32_t pad;
        std::string path;
        const char* message;
    };
    // /dev/zero has no end, so the loader must refuse it by its type before reading. The two bad
    // pad numbers come with a readable file, which leaves the pad as the one cause.
    const Refusal refusals[] = {
        {2, temp / "missing.wav", "does not exist"},
        {2, junk, "cannot be loaded: Format is not supported"},
        {2, sevenBits, "cannot be loaded: The sample size is not one this reader decodes"},
        {2, temp.path(), "is a folder, not a file"},
        {2, "/dev/zero", "is not a regular file"},
        {16, wav, "does not exist in this edition"},
        {-1, wav, "does not exist in this edition"},
    };
    for (const Refusal& r : refusals) {
        // Cleared so that the message found below must come from this load.
        error.clear();
        EXPECT_FALSE(loadPadSampleFile(*h.instrument, r.pad, r.path, error)) << r.path;
        EXPECT_NE(error.find(r.message), std::string::npos) << error;
    }
    EXPECT_EQ(h.instrument->getPadSample(2, 0), sample) << "a refused load keeps what the pad had";
    EXPECT_FALSE(loadPadSampleImage(*h.instrument, 4, "Empty.wav", {}, error));
    // The same bytes loaded above under a .wav name; here the extension alone makes the load fail.
    EXPECT_FALSE(loadPadSampleImage(*h.instrument, 4, "Hit.flac", CWavFileWriter::encode(mono, 1, 4, 48000), error))
        << "the name picks the reader";
}

} // namespace
