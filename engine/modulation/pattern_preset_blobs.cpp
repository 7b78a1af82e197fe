// SPDX-License-Identifier: GPL-3.0-or-later
// Layouts, little-endian, strings zero-terminated within their field:
//
// "TG_SETTINGS": 0 "TGAT"; 4 int32 steps per lane s; 8 float mix; 12 contour; 16 stereo width;
//   20 gate; 24 decay; 28 int32 mode; 32 int32 length; 36 char[16] speed name; 52 char[16] delay
//   name; 68 char[16] fade name; from 84 the left lane's s steps, then the right lane's, 24 bytes
//   each: +0 byte on (on when positive), +4 float level, +8 float second level, +12 int32 link,
//   +16 float link level, +20 unused.
// "ARP_PRESET": 0 "ARPC"; 4 int32 size = 88 + 20 x count; 8 int32 count; 12 int32 octave count;
//   16 char[32] mode name; 48 char[32] rate name; 80 float shuffle; 84 float gate; from 88 count
//   steps of five 4-byte values: int32 on, int32 semitone offset, int32 octave offset (only the
//   low byte of each is meaningful, the offsets signed), float velocity, float length.
// Chord record (65 bytes): 0 "CHRD"; 4 uint8 voice count; per voice k of 4: 5 + 10k uint8 on,
//   6 + 10k int8 offset, 7 + 10k float detune, 11 + 10k float volume; 45 float main volume;
//   49 + 4k float panning of voice k.
#include "engine/modulation/pattern_preset_blobs.h"

#include "framework/settings/le_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Each magic is an array of four characters rather than a string, so sizeof gives 4 and no
// terminator is compared or written.
constexpr char kTranceGateMagic[4] = {'T', 'G', 'A', 'T'};
constexpr char kArpMagic[4] = {'A', 'R', 'P', 'C'};
constexpr char kChordMagic[4] = {'C', 'H', 'R', 'D'};

// The value goes through a 32-bit integer, so the stored byte order does not depend on the
// machine. The memcpy calls here and in writeFloat also allow odd offsets, which the chord record
// has: its first detune sits at byte 7.
float readFloat(const uint8_t* p) {
    const uint32_t bits = readLEU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeFloat(uint8_t* p, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeLE32(p, bits);
}

// Reads a name field of n bytes into a terminated text, never past the field.
template <size_t N> void readName(const uint8_t* p, size_t n, char (&name)[N]) {
    // The array needs one character more than the field. A 16-byte field filled to its last byte
    // has no zero of its own; with N = 17 all 16 characters are kept and name[16] ends the text.
    const size_t limit = std::min(n, N - 1);
    size_t i = 0;
    for (; i < limit && p[i] != 0; ++i)
        name[i] = static_cast<char>(p[i]);
    name[i] = '\0';
}

// Copies at most n - 1 characters and writes no terminator, so the target field must already be
// zero. The writers ensure this by starting from a zero-filled buffer.
void writeName(uint8_t* p, size_t n, const char* name) {
    const size_t length = std::min(std::strlen(name), n - 1);
    std::memcpy(p, name, length);
}

// Infinities are refused as well as NaN. The trance-gate and arpeggiator readers run the floats
// they take through this.
bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool readGateStep(const uint8_t* p, TranceGateStep& step) {
    // The byte is read as signed, so 1 to 127 mean on, while 0 and 128 to 255 (negative) mean off.
    step.on = static_cast<int8_t>(p[0]) > 0 ? 1 : 0;
    step.level = readFloat(p + 4);
    step.secondLevel = readFloat(p + 8);
    step.link = readLE32(p + 12);
    step.linkLevel = readFloat(p + 16);
    return allFinite({step.level, step.secondLevel, step.linkLevel});
}

// Bytes 1 to 3 and 20 to 23 of the step are not touched here; they keep the zeros of the caller's
// buffer.
void writeGateStep(uint8_t* p, const TranceGateStep& step) {
    p[0] = step.on != 0 ? 1 : 0;
    writeFloat(p + 4, step.level);
    writeFloat(p + 8, step.secondLevel);
    writeLE32(p + 12, step.link);
    writeFloat(p + 16, step.linkLevel);
}

} // namespace

bool readTranceGateSettings(const void* data, int32_t size, TranceGateSettingsRecord& record) {
    using R = TranceGateSettingsRecord;
    // This comes before any field access: once 84 bytes are known to be there, every header offset
    // below is in range.
    if (data == nullptr || size < R::kHeaderSize)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (std::memcmp(bytes, kTranceGateMagic, sizeof kTranceGateMagic) != 0)
        return false;
    const int32_t stored = readLE32(bytes + 4);
    if (stored < 0)
        return false;
    // More than 128 stored steps are accepted, but only the first 128 of each lane are kept. With
    // s = 200 the bytes needed are 84 + (200 + 128) x 24 = 7956. The sum is done in 64 bits
    // because a large s times 24 would overflow an int32.
    const int64_t steps = std::min<int64_t>(stored, TranceGatePattern::kStepCapacity);
    // The right lane starts after all s stored left steps, so s is part of the size it needs.
    const int64_t needed = R::kHeaderSize + (static_cast<int64_t>(stored) + steps) * R::kStepSize;
    if (size < needed)
        return false;

    // From here on the fields go straight into the caller's record, so a later refusal leaves it
    // partly overwritten.
    record.mix = readFloat(bytes + 8);
    record.contour = readFloat(bytes + 12);
    record.width = readFloat(bytes + 16);
    record.gate = readFloat(bytes + 20);
    record.decay = readFloat(bytes + 24);
    if (!allFinite({record.mix, record.contour, record.width, record.gate, record.decay}))
        return false;
    // Mode and length are passed on as stored, with no range check; a negative or huge length does
    // not make the read fail.
    record.mode = readLE32(bytes + 28);
    record.length = readLE32(bytes + 32);
    readName(bytes + 36, R::kNameSize, record.speedName);
    readName(bytes + 52, R::kNameSize, record.delayName);
    readName(bytes + 68, R::kNameSize, record.fadeName);

    // Steps from stepCount up to 127 are not written and keep what the record held before, which
    // in a fresh record is an open step at full level.
    record.stepCount = static_cast<int32_t>(steps);
    const uint8_t* left = bytes + R::kHeaderSize;
    // The offset uses the stored count, not the capped one. With s = 16 the right lane begins at
    // byte 84 + 16 x 24 = 468; with s = 200 it begins at 4884, beyond the 72 left steps that are
    // not kept.
    const uint8_t* right = left + static_cast<int64_t>(stored) * R::kStepSize;
    for (int32_t i = 0; i < record.stepCount; ++i) {
        if (!readGateStep(left + i * R::kStepSize, record.pattern.lanes[0][static_cast<size_t>(i)]) ||
            !readGateStep(right + i * R::kStepSize, record.pattern.lanes[1][static_cast<size_t>(i)]))
            return false;
    }
    return true;
}

std::vector<uint8_t> writeTranceGateSettings(const TranceGateSettingsRecord& record) {
    using R = TranceGateSettingsRecord;
    // The size is always 84 + 2 x 128 x 24 = 6228 bytes. The zero fill supplies the name
    // terminators and the unused bytes of each step.
    std::vector<uint8_t> bytes(R::kWrittenSize, 0);
    std::memcpy(bytes.data(), kTranceGateMagic, sizeof kTranceGateMagic);
    // The count is 128 whatever record.stepCount says, so steps that were never loaded are written
    // with the values they have in the record.
    writeLE32(bytes.data() + 4, R::kWrittenSteps);
    writeFloat(bytes.data() + 8, record.mix);
    writeFloat(bytes.data() + 12, record.contour);
    writeFloat(bytes.data() + 16, record.width);
    writeFloat(bytes.data() + 20, record.gate);
    writeFloat(bytes.data() + 24, record.decay);
    writeLE32(bytes.data() + 28, record.mode);
    writeLE32(bytes.data() + 32, record.length);
    writeName(bytes.data() + 36, R::kNameSize, record.speedName);
    writeName(bytes.data() + 52, R::kNameSize, record.delayName);
    writeName(bytes.data() + 68, R::kNameSize, record.fadeName);
    for (int32_t lane = 0; lane < 2; ++lane) {
        uint8_t* base = bytes.data() + R::kHeaderSize + lane * R::kWrittenSteps * R::kStepSize;
        for (int32_t i = 0; i < R::kWrittenSteps; ++i)
            writeGateStep(base + i * R::kStepSize,
                          record.pattern.lanes[static_cast<size_t>(lane)][static_cast<size_t>(i)]);
    }
    return bytes;
}

bool readArpPreset(const void* data, int32_t size, ArpPresetRecord& record) {
    using R = ArpPresetRecord;
    if (data == nullptr || size < R::kHeaderSize)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (std::memcmp(bytes, kArpMagic, sizeof kArpMagic) != 0)
        return false;
    const int32_t storedSize = readLE32(bytes + 4);
    const int32_t count = readLE32(bytes + 8);
    if (count < 0)
        return false;
    // 64-bit arithmetic keeps a huge count from wrapping round to a small size that would match.
    // For 16 steps the result is 88 + 16 x 20 = 408: the stored size must equal it exactly, while
    // the buffer may be longer and its extra bytes are ignored.
    const int64_t expected = R::kHeaderSize + static_cast<int64_t>(count) * R::kStepSize;
    if (storedSize != expected || size < expected)
        return false;

    // The count is kept as stored even above 32. A record with 40 steps (888 bytes) gives count 40
    // but fills only 32 entries, so count must not be used directly as a bound on steps.
    record.count = count;
    record.octaveCount = readLE32(bytes + 12);
    readName(bytes + 16, R::kNameSize, record.modeName);
    readName(bytes + 48, R::kNameSize, record.rateName);
    record.shuffle = readFloat(bytes + 80);
    record.gate = readFloat(bytes + 84);
    if (!allFinite({record.shuffle, record.gate}))
        return false;
    const int32_t steps = std::min(count, CPatternArp::kStepCount);
    for (int32_t i = 0; i < steps; ++i) {
        const uint8_t* p = bytes + R::kHeaderSize + i * R::kStepSize;
        ArpStep& step = record.steps[static_cast<size_t>(i)];
        step.index = i;
        // Only the low byte decides: a stored int32 of 256 reads as 0.
        step.on = p[0];
        step.semitoneOffset = static_cast<int8_t>(p[4]);
        step.octaveOffset = static_cast<int8_t>(p[8]);
        step.velocity = readFloat(p + 12);
        step.length = readFloat(p + 16);
        if (!allFinite({step.velocity, step.length}))
            return false;
    }
    return true;
}

std::vector<uint8_t> writeArpPreset(const ArpPresetRecord& record) {
    using R = ArpPresetRecord;
    // The clamped number is used for the size, the count field and the loop alike, which keeps the
    // size rule that readArpPreset checks. A negative count gives a bare 88-byte header.
    const int32_t steps = std::clamp(record.count, 0, CPatternArp::kStepCount);
    std::vector<uint8_t> bytes(static_cast<size_t>(R::kHeaderSize + steps * R::kStepSize), 0);
    std::memcpy(bytes.data(), kArpMagic, sizeof kArpMagic);
    writeLE32(bytes.data() + 4, static_cast<int32_t>(bytes.size()));
    writeLE32(bytes.data() + 8, steps);
    writeLE32(bytes.data() + 12, record.octaveCount);
    writeName(bytes.data() + 16, R::kNameSize, record.modeName);
    writeName(bytes.data() + 48, R::kNameSize, record.rateName);
    writeFloat(bytes.data() + 80, record.shuffle);
    writeFloat(bytes.data() + 84, record.gate);
    for (int32_t i = 0; i < steps; ++i) {
        uint8_t* p = bytes.data() + R::kHeaderSize + i * R::kStepSize;
        const ArpStep& step = record.steps[static_cast<size_t>(i)];
        writeLE32(p, static_cast<int32_t>(step.on));
        // Widening keeps the sign: -12 is stored as F4 FF FF FF, and the reader gets -12 back from
        // the F4 byte alone.
        writeLE32(p + 4, static_cast<int32_t>(step.semitoneOffset));
        writeLE32(p + 8, static_cast<int32_t>(step.octaveOffset));
        writeFloat(p + 12, step.velocity);
        writeFloat(p + 16, step.length);
    }
    return bytes;
}

bool readChordPreset(const void* data, size_t size, ChordPresetRecord& record) {
    using R = ChordPresetRecord;
    // The file is copied over this prepared image, and record stays untouched until the magic has
    // matched. A file that ends inside a float mixes both sources: with 47 bytes, main volume
    // takes its two low bytes from the file and its two high ones from 1.0.
    std::array<uint8_t, R::kSize> bytes{};
    writeFloat(bytes.data() + 45, 1.0f);
    if (data == nullptr || size < sizeof kChordMagic)
        return false;
    std::memcpy(bytes.data(), data, std::min(size, R::kSize));
    if (std::memcmp(bytes.data(), kChordMagic, sizeof kChordMagic) != 0)
        return false;
    record.voiceCount = bytes[4];
    // All four voices are read whatever the voice count byte says; the two are not checked against
    // each other.
    for (int k = 0; k < R::kVoices; ++k) {
        ChordPresetRecord::Voice& voice = record.voices[static_cast<size_t>(k)];
        // The voice blocks start at 5, 15, 25 and 35 and end where main volume begins, at 45.
        // Panning is not part of the block and comes from its own table at 49, 53, 57 and 61.
        const uint8_t* p = bytes.data() + 5 + 10 * k;
        voice.on = p[0];
        voice.offset = static_cast<int8_t>(p[1]);
        voice.detune = readFloat(p + 2);
        voice.volume = readFloat(p + 6);
        voice.panning = readFloat(bytes.data() + 49 + 4 * k);
    }
    record.mainVolume = readFloat(bytes.data() + 45);
    return true;
}

std::array<uint8_t, ChordPresetRecord::kSize> writeChordPreset(const ChordPresetRecord& record) {
    // The fields cover the record without gaps: 4 + 1 + 4 x 10 + 4 + 4 x 4 = 65 bytes.
    std::array<uint8_t, ChordPresetRecord::kSize> bytes{};
    std::memcpy(bytes.data(), kChordMagic, sizeof kChordMagic);
    bytes[4] = record.voiceCount;
    for (int k = 0; k < ChordPresetRecord::kVoices; ++k) {
        const ChordPresetRecord::Voice& voice = record.voices[static_cast<size_t>(k)];
        uint8_t* p = bytes.data() + 5 + 10 * k;
        p[0] = voice.on;
        p[1] = static_cast<uint8_t>(voice.offset);
        writeFloat(p + 2, voice.detune);
        writeFloat(p + 6, voice.volume);
        writeFloat(bytes.data() + 49 + 4 * k, voice.panning);
    }
    writeFloat(bytes.data() + 45, record.mainVolume);
    return bytes;
}
