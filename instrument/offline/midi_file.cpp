// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/midi_file.h"
#include "framework/core/strings.h"

#include "framework/core/files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A file past the events it may hold is refused with the figure, as the other limits are.
std::string tooManyEvents() {
    return "more than the " + std::to_string(CMidiFileReader::kMaxEvents) + " events a MIDI file may hold";
}

// A message with its time still in ticks. Its frame stays 0 until all tracks are read, because a
// tempo change in one track also moves the events of the others.
struct TickedEvent {
    uint64_t tick;
    TimedMidiEvent event;
};

struct TempoChange {
    uint64_t tick;
    double microsecondsPerQuarter;
};

// A bounds-checked cursor over bytes it does not own. m_position never passes m_size, and a failed
// read leaves it in place, except in variableLength, which may already have taken some bytes.
class CByteReader {
public:
    CByteReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    // Compares with what is left instead of adding count to the position, a sum that could wrap.
    // The subtraction cannot go below zero, since the position never passes the size.
    bool has(size_t count) const { return count <= m_size - m_position; }
    size_t position() const { return m_position; }
    bool atEnd() const { return m_position >= m_size; }
    bool u8(uint8_t& value) {
        if (!has(1)) {
            return false;
        }
        value = m_bytes[m_position++];
        return true;
    }
    bool u16(uint32_t& value) {
        if (!has(2)) {
            return false;
        }
        value = static_cast<uint32_t>(m_bytes[m_position]) << 8 | m_bytes[m_position + 1];
        m_position += 2;
        return true;
    }
    bool u32(uint32_t& value) {
        if (!has(4)) {
            return false;
        }
        value = static_cast<uint32_t>(m_bytes[m_position]) << 24 |
                static_cast<uint32_t>(m_bytes[m_position + 1]) << 16 |
                static_cast<uint32_t>(m_bytes[m_position + 2]) << 8 | m_bytes[m_position + 3];
        m_position += 4;
        return true;
    }
    // At most four bytes, as the format allows.
    bool variableLength(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = 0;
            if (!u8(byte)) {
                return false;
            }
            // Seven bits per byte, the highest first; a set top bit means another byte follows.
            // 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth byte that still has its top bit set
            // makes the read fail.
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
        return false;
    }
    bool skip(size_t count) {
        if (!has(count)) {
            return false;
        }
        m_position += count;
        return true;
    }
    bool id(const char* text) {
        if (!has(4) || std::memcmp(m_bytes + m_position, text, 4) != 0) {
            return false;
        }
        m_position += 4;
        return true;
    }
    // Does not check anything itself: a caller may read only as many bytes as has() has confirmed.
    const uint8_t* here() const { return m_bytes + m_position; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};

// Program change and channel pressure carry one data byte, the other channel messages two.
// Meaningful only for 0x80 to 0xEF, which readTrack makes sure of before it asks.
int dataBytesOf(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Adds one track's messages and tempo changes to lists shared by all tracks, so the event limit
// and lastTick cover the whole file. Ticks count from 0 in each track. On failure the lists keep
// what was read so far, and the caller gives up on them.
bool readTrack(CByteReader& track, std::vector<TickedEvent>& events, std::vector<TempoChange>& tempi,
               uint64_t& lastTick, std::string& error) {
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    while (!track.atEnd()) {
        uint32_t delta = 0;
        if (!track.variableLength(delta)) {
            error = "a track ends inside a delta time";
            return false;
        }
        tick += delta;
        // Raised before the event is looked at, so meta events, the end of track among them, also
        // count towards the length.
        lastTick = std::max(lastTick, tick);
        uint8_t status = 0;
        if (!track.u8(status)) {
            error = "a track ends before an event";
            return false;
        }
        // Leaves runningStatus as it was, so a data byte after a meta event still continues the
        // last channel message.
        if (status == 0xFF) {
            uint8_t type = 0;
            uint32_t length = 0;
            // The has(length) check covers both the three tempo bytes read through here() and the
            // skip below, whose result is not looked at.
            if (!track.u8(type) || !track.variableLength(length) || !track.has(length)) {
                error = "a meta event runs past its track";
                return false;
            }
            // A tempo is 24 bits, big-endian, in microseconds per quarter note: 07 A1 20 is
            // 500000, or 120 BPM. A tempo of 0 is passed over, as it would make time stand still.
            if (type == 0x51 && length == 3) {
                const uint8_t* d = track.here();
                const double microseconds = static_cast<double>(d[0] << 16 | d[1] << 8 | d[2]);
                if (microseconds > 0.0) {
                    // Tempo changes share the limit with the channel messages, so one figure
                    // bounds both lists together.
                    if (events.size() + tempi.size() >= CMidiFileReader::kMaxEvents) {
                        error = tooManyEvents();
                        return false;
                    }
                    tempi.push_back({tick, microseconds});
                }
            }
            track.skip(length);
            // Bytes after the end-of-track event are ignored. A track without one ends where its
            // chunk does.
            if (type == 0x2F) {
                return true; // end of track
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!track.variableLength(length) || !track.skip(length)) {
                error = "a system exclusive event runs past its track";
                return false;
            }
            // A system exclusive event cancels running status, so the next channel message must
            // bring its own status byte.
            runningStatus = 0;
            continue;
        }
        uint8_t first = 0;
        // Running status: the byte just read is already the first data byte, and the status is
        // that of the previous channel message. After 90 3C 64, a delta followed by 3E 64 is
        // another note-on, with first = 3E.
        if (status < 0x80) {
            if (runningStatus == 0) {
                error = "a data byte without a status";
                return false;
            }
            first = status;
            status = runningStatus;
        } else if (status >= 0xF0) {
            error = "an unexpected system message in a track";
            return false;
        } else if (!track.u8(first)) {
            error = "a track ends inside an event";
            return false;
        }
        runningStatus = status;
        uint8_t second = 0;
        // For a message with one data byte, second stays 0 and goes out as data2.
        if (dataBytesOf(status) == 2 && !track.u8(second)) {
            error = "a track ends inside an event";
            return false;
        }
        if (events.size() + tempi.size() >= CMidiFileReader::kMaxEvents) {
            error = tooManyEvents();
            return false;
        }
        TickedEvent e;
        e.tick = tick;
        e.event.status = status;
        // Keeps data within 0..127 even when a damaged file has a top bit set in a data byte.
        e.event.data1 = static_cast<uint8_t>(first & 0x7F);
        e.event.data2 = static_cast<uint8_t>(second & 0x7F);
        events.push_back(e);
    }
    return true;
}

} // namespace

bool CMidiFileReader::read(const uint8_t* bytes, size_t size, double sampleRate, MidiFileContent& content,
                           std::string& error) {
    content = MidiFileContent{};
    if (size == 0) {
        error = "the file is empty";
        return false;
    }
    // Written as a negation so that a NaN rate is refused too.
    if (bytes == nullptr || !(sampleRate > 0.0)) {
        error = "nothing to read";
        return false;
    }
    CByteReader file(bytes, size);
    uint32_t headerLength = 0;
    uint32_t format = 0;
    uint32_t trackCount = 0;
    uint32_t division = 0;
    constexpr uint32_t kHeaderFieldBytes = 6; // format, track count, division
    if (!file.id("MThd")) {
        error = "not a standard MIDI file (no MThd header)";
        return false;
    }
    // A file that starts as one but whose header is damaged is told as such, not as another kind.
    if (!file.u32(headerLength) || (headerLength >= kHeaderFieldBytes && !file.has(headerLength))) {
        error = "the MIDI file's header runs past the end of the file";
        return false;
    }
    if (headerLength < kHeaderFieldBytes) {
        error = "the MIDI file's header is " + std::to_string(headerLength) + " bytes long, less than the " +
                std::to_string(kHeaderFieldBytes) + " it needs";
        return false;
    }
    // These reads cannot fail: the header is known to hold at least six bytes, all inside the
    // file. A longer header has its extra bytes skipped.
    file.u16(format);
    file.u16(trackCount);
    file.u16(division);
    file.skip(headerLength - kHeaderFieldBytes);
    if (format > 1) {
        error = "MIDI file format " + std::to_string(format) + " is not supported (only 0 and 1)";
        return false;
    }
    if (division == 0) {
        error = "the MIDI file's time division is 0";
        return false;
    }
    // Seconds per tick without tempo changes for SMPTE time; per quarter note otherwise.
    const bool smpte = (division & 0x8000) != 0;
    double smpteSecondsPerTick = 0.0;
    if (smpte) {
        // The high byte is the frame rate as a negative number: a division of 0xE728 is -25 and
        // 40, so 25 frames of 40 ticks, and a tick lasts 1 / 25 / 40 = 0.001 s. A rate of 29
        // stands for 29.97.
        const int framesPerSecond = -static_cast<int8_t>(division >> 8);
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        if (framesPerSecond <= 0 || ticksPerFrame <= 0) {
            error = "the MIDI file's SMPTE time division is invalid";
            return false;
        }
        smpteSecondsPerTick = 1.0 / (framesPerSecond == 29 ? 29.97 : framesPerSecond) / ticksPerFrame;
    }

    std::vector<TickedEvent> events;
    std::vector<TempoChange> tempi;
    uint64_t lastTick = 0;
    uint32_t tracksRead = 0;
    // Other chunks do not count as tracks. A file that ends before its promised track count is
    // still taken, as long as it held one track.
    while (!file.atEnd() && tracksRead < trackCount) {
        uint32_t length = 0;
        const bool isTrack = file.id("MTrk");
        // A failed id() does not move the cursor, so an unknown id is stepped over here. Fewer
        // than four bytes left over at the end are ignored.
        if (!isTrack && !file.skip(4)) {
            break;
        }
        if (!file.u32(length) || !file.has(length)) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (isTrack) {
            // A reader of its own keeps a damaged track from running into the next chunk. The
            // file's cursor stays at the chunk's start, so the skip below lands on the next chunk
            // wherever the track stopped.
            CByteReader track(file.here(), length);
            if (!readTrack(track, events, tempi, lastTick, error)) {
                error = "track " + std::to_string(tracksRead + 1) + ": " + error;
                return false;
            }
            ++tracksRead;
        }
        file.skip(length);
    }
    if (tracksRead == 0) {
        error = "the MIDI file holds no track";
        return false;
    }

    // Stable, so that messages on the same tick keep their file order; a note-off followed by a
    // note-on of the same key must not change places.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickedEvent& a, const TickedEvent& b) { return a.tick < b.tick; });
    std::stable_sort(tempi.begin(), tempi.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Used only for time in quarter notes, where the division has passed the check for 0.
    const double ticksPerQuarter = static_cast<double>(division & 0x7FFF);
    // Walks the tempo map once; the ticks asked for never go backwards.
    size_t nextTempo = 0;
    uint64_t segmentTick = 0;
    double segmentSeconds = 0.0;
    const double startSecondsPerTick =
        smpte ? smpteSecondsPerTick : kDefaultMicrosecondsPerQuarter * 1e-6 / ticksPerQuarter;
    double secondsPerTick = startSecondsPerTick;
    // Finished segments are summed in segmentSeconds and the rest is counted at the current tempo.
    // With 480 ticks per quarter at 120 BPM and a change to 240 BPM at tick 960, tick 1440 is 1.0
    // + 480 * 0.25 / 480 = 1.25 s. Of several changes on one tick, the last in file order holds.
    auto secondsAt = [&](uint64_t tick) {
        if (!smpte) {
            while (nextTempo < tempi.size() && tempi[nextTempo].tick <= tick) {
                segmentSeconds += static_cast<double>(tempi[nextTempo].tick - segmentTick) * secondsPerTick;
                segmentTick = tempi[nextTempo].tick;
                secondsPerTick = tempi[nextTempo].microsecondsPerQuarter * 1e-6 / ticksPerQuarter;
                ++nextTempo;
            }
        }
        return segmentSeconds + static_cast<double>(tick - segmentTick) * secondsPerTick;
    };
    // The last tick is the latest time of all; checked first, so every frame below fits.
    const double lastSeconds = secondsAt(lastTick);
    // The negated comparison also refuses a NaN.
    if (!(lastSeconds <= kMaxSeconds)) {
        char text[160];
        std::snprintf(text, sizeof text, "the MIDI file's events reach %.0f hours, past the %.0f hours it can last",
                      lastSeconds / 3600.0, kMaxSeconds / 3600.0);
        error = text;
        return false;
    }
    // The check above walked to the last tick. Without this reset, an earlier event would be timed
    // from a later segment, and the unsigned tick - segmentTick would wrap.
    nextTempo = 0; // the walk starts again for the events
    segmentTick = 0;
    segmentSeconds = 0.0;
    secondsPerTick = startSecondsPerTick;
    // Nothing is refused from here on, so whenever read returns false the content is empty.
    content.events.reserve(events.size());
    for (const TickedEvent& e : events) {
        TimedMidiEvent timed = e.event;
        timed.frame = static_cast<int64_t>(std::llround(secondsAt(e.tick) * sampleRate));
        content.events.push_back(timed);
    }
    content.lengthFrames = static_cast<int64_t>(std::llround(lastSeconds * sampleRate));
    return true;
}

// Errors from reading the file and errors in its bytes take different paths; only the latter need
// the name put in front here, since fileRefusalMessage is given the path.
bool CMidiFileReader::readFile(const std::string& path, double sampleRate, MidiFileContent& content,
                               std::string& error) {
    content = MidiFileContent{};
    std::vector<uint8_t> bytes;
    const Core::FileCheck check = Core::readRegularFile(path.c_str(), kMaxFileBytes, bytes);
    if (check.refusal != Core::FileRefusal::kNone) {
        error = Core::fileRefusalMessage(check, "the MIDI file", path, kMaxFileBytes);
        return false;
    }
    if (!read(bytes.data(), bytes.size(), sampleRate, content, error)) {
        error = Core::quotedName(path) + ": " + error;
        return false;
    }
    return true;
}
