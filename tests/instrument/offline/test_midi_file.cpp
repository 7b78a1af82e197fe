// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/midi_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small MIDI files byte by byte in memory and checks what CMidiFileReader makes of them.
// The helpers write the header and track chunks, so a test spells out just the events in a track's
// body. The accepted files are read at a chosen sample rate, and the ticks are followed through
// the tempo map to exact frames. The refused files each carry a defect, and the reader must return
// false with an error text.
void append(Bytes& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

// MIDI files store numbers with the high byte first, so each field is split by hand: a division of
// 480 becomes 0x01, 0xE0. The chunk length is fixed at 6, for the three 16-bit fields.
Bytes header(uint16_t format, uint16_t tracks, uint16_t division) {
    Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    append(b, {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format), static_cast<uint8_t>(tracks >> 8),
               static_cast<uint8_t>(tracks), static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
    return b;
}

// The length is taken from the body, so a track made here has a correct chunk size. A test that
// needs a wrong size has to write the chunk itself.
void track(Bytes& out, const Bytes& body) {
    const auto n = static_cast<uint32_t>(body.size());
    append(out, {'M', 'T', 'r', 'k', static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                 static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    out.insert(out.end(), body.begin(), body.end());
}

TEST(MidiFileReader, ReadsAFormat0TrackWithRunningStatusAndATempoChange) {
    // 96 ticks per quarter. Tempo 120 until tick 96, then 60 BPM (1 s per quarter).
    Bytes file = header(0, 1, 96);
    track(file, {0x00, 0x90, 60,   100,                    // note on at 0
                 0x60, 60,   0,                            // running status: note on, velocity 0, at tick 96 (0.5 s)
                 0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // 1 000 000 us per quarter at tick 96
                 0x00, 0xF0, 0x02, 0x01, 0xF7,             // a system exclusive message is skipped
                 0x60, 0xB1, 7,    99,                     // controller at tick 192: 0.5 s + 1 s
                 0x81, 0x40, 0xC2, 5,                      // program change, two-byte delta 192: tick 384 -> 3.5 s
                 0x00, 0xFF, 0x2F, 0x00});
    MidiFileContent content;
    std::string error;
    // At 1000 frames per second a frame is a millisecond, so the expected frames can be read as
    // times.
    ASSERT_TRUE(CMidiFileReader::read(file.data(), file.size(), 1000.0, content, error)) << error;
    // Four channel messages remain; the tempo, the system exclusive message and the end of track
    // yield no events.
    ASSERT_EQ(content.events.size(), 4u);
    EXPECT_EQ(content.events[0].frame, 0);
    EXPECT_EQ(content.events[0].status, 0x90);
    EXPECT_EQ(content.events[1].frame, 500);
    EXPECT_EQ(content.events[1].data1, 60);
    EXPECT_EQ(content.events[1].data2, 0);
    EXPECT_EQ(content.events[2].frame, 1500);
    EXPECT_EQ(content.events[2].status, 0xB1);
    // The delta 0x81 0x40 is 1 * 128 + 64 = 192 ticks, two quarters at 1 s each, added to 1500.
    EXPECT_EQ(content.events[3].frame, 3500);
    EXPECT_EQ(content.events[3].status, 0xC2);
    EXPECT_EQ(content.lengthFrames, 3500);
}

TEST(MidiFileReader, MergesFormat1TracksUnderTheFirstTracksTempo) {
    Bytes file = header(1, 2, 480);
    track(file, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // 500 000 us: 120 BPM
                 0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, // tick 480: 250 000 us, 240 BPM
                 0x00, 0xFF, 0x2F, 0x00});
    track(file, {0x87, 0x40, 0x95, 64, 90, // tick 960: 0.5 s + 0.25 s
                 0x00, 0xFF, 0x2F, 0x00});
    MidiFileContent content;
    std::string error;
    ASSERT_TRUE(CMidiFileReader::read(file.data(), file.size(), 48000.0, content, error)) << error;
    ASSERT_EQ(content.events.size(), 1u);
    // The note's delta 0x87 0x40 is 7 * 128 + 64 = 960 ticks. The first 480 last 0.5 s and the
    // next 480 last 0.25 s, and 0.75 s * 48000 is 36000. A reader that kept tempo per track would
    // miss the change, which stands in the other track.
    EXPECT_EQ(content.events[0].frame, 36000);
    EXPECT_EQ(content.events[0].status, 0x95);
}

TEST(MidiFileReader, TakesSmpteTime) {
    // 25 frames per second, 40 ticks per frame: a millisecond per tick.
    Bytes file = header(0, 1, static_cast<uint16_t>((static_cast<uint8_t>(-25) << 8) | 40));
    track(file, {0x81, 0x70, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}); // tick 240
    MidiFileContent content;
    std::string error;
    ASSERT_TRUE(CMidiFileReader::read(file.data(), file.size(), 1000.0, content, error)) << error;
    ASSERT_EQ(content.events.size(), 1u);
    EXPECT_EQ(content.events[0].frame, 240);
}

TEST(MidiFileReader, RefusesWhatIsNotAMidiFileItTakes) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string reason = {}; // in the error; empty: any
    };
    // The track itself is well formed, so the format number is what gets this file refused.
    Bytes format2 = header(2, 1, 96);
    track(format2, {0x00, 0xFF, 0x2F, 0x00});
    Bytes longTrack = header(0, 1, 96);
    // The chunk claims 256 bytes but two follow.
    append(longTrack, {'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00, 0x90});
    Bytes longDelta = header(0, 1, 96);
    // The first four bytes all have the continuation bit set, so the delta runs into a fifth byte;
    // four is the longest a MIDI file allows.
    track(longDelta, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100});
    Bytes cutEvent = header(0, 1, 96);
    track(cutEvent, {0x00, 0x90, 60});
    Bytes noStatus = header(0, 1, 96);
    // 60 is below 0x80, so it is a data byte, and no earlier event has set a running status for it
    // to use.
    track(noStatus, {0x00, 60, 100});
    Bytes longMeta = header(0, 1, 96);
    // The text event claims 127 bytes and the track has one left.
    track(longMeta, {0x00, 0xFF, 0x01, 0x7F, 'a'});
    Bytes zeroDivision = header(0, 1, 0);
    // Zero ticks per quarter would leave no way to turn ticks into time.
    track(zeroDivision, {0x00, 0xFF, 0x2F, 0x00});
    // The header length 0xFFFFFFFF also tests the bounds check: added to the 8 bytes before it in
    // 32 bits, it would wrap round to 7 and seem to fit.
    const Case cases[] = {
        {"empty", {}, "the file is empty"},
        {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"a cut header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}, "the MIDI file's header runs past the end of the file"},
        {"a header shorter than its fields",
         {'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0, 'M', 'T', 'r', 'k', 0, 0, 0, 0},
         "the MIDI file's header is 2 bytes long, less than the 6 it needs"},
        {"a header longer than the file",
         {'M', 'T', 'h', 'd', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 96},
         "the MIDI file's header runs past the end of the file"},
        {"a WAV file's start", {'R', 'I', 'F', 'F'}, "not a standard MIDI file (no MThd header)"},
        {"format 2", format2},
        {"no track", header(0, 1, 96)},
        {"a track longer than the file", longTrack},
        {"a delta time of five bytes", longDelta},
        {"an event cut short", cutEvent},
        {"a data byte without status", noStatus},
        {"a meta event past its track", longMeta},
        {"division 0", zeroDivision},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that a message left by an earlier one cannot satisfy the checks.
        MidiFileContent content;
        std::string error;
        EXPECT_FALSE(CMidiFileReader::read(c.bytes.data(), c.bytes.size(), 48000.0, content, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    MidiFileContent content;
    std::string error;
    EXPECT_FALSE(CMidiFileReader::readFile("/nowhere/at/all.mid", 48000.0, content, error));
    EXPECT_NE(error.find("\"/nowhere/at/all.mid\" does not exist"), std::string::npos) << error;
}

} // namespace
