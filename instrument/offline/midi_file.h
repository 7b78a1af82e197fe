// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a standard MIDI file (formats 0 and 1, ticks per quarter note or SMPTE time) into the
// channel messages of all its tracks on one time line in sample frames, following the file's
// tempo changes. Used by the offline host; every length and count is checked before it is read.
//
// Layout: "MThd", u32 (big-endian) 6, u16 format, u16 track count, u16 division; then chunks of a
// 4-character id and a u32 length: "MTrk" chunks hold events of a variable-length delta time,
// a status (running status allowed), and the data; meta events are 0xFF type length data, system
// exclusive events 0xF0/0xF7 length data. Unknown chunks are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TimedMidiEvent {
    int64_t frame = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct MidiFileContent {
    std::vector<TimedMidiEvent> events; // in time order; equal times keep file order
    int64_t lengthFrames = 0;           // the last event of any track, meta events included
};

class CMidiFileReader {
public:
    static constexpr double kDefaultMicrosecondsPerQuarter = 500000.0; // 120 BPM
    static constexpr size_t kMaxEvents = 4u << 20;
    // A file past this is refused before it is read: kMaxEvents events take at most a few bytes
    // each.
    static constexpr uint64_t kMaxFileBytes = 64u << 20;
    // Events later than this are refused, so that every time counts in frames at every rate.
    static constexpr double kMaxSeconds = 24.0 * 3600.0;

    // False with a message in error when the bytes are not a MIDI file this reader takes, or
    // their events reach past kMaxSeconds.
    static bool read(const uint8_t* bytes, size_t size, double sampleRate, MidiFileContent& content,
                     std::string& error);
    // The same for a regular file of at most kMaxFileBytes; the message names the file.
    static bool readFile(const std::string& path, double sampleRate, MidiFileContent& content, std::string& error);
};
