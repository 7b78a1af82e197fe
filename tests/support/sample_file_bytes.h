// SPDX-License-Identifier: GPL-3.0-or-later
// Builds small WAV and AIFF images byte by byte, so every sample or impulse file a test reads is
// made by the test itself. Deliberately simple and apart from the program's own writers: a reader
// is tested against what these bytes say, so a bug shared by the program's reader and writer
// still fails.
//
// WAV:  "RIFF" <size LE32> "WAVE", then chunks of <id> <size LE32> <body> [pad byte to even].
// AIFF: "FORM" <size BE32> "AIFF"|"AIFC", then chunks of <id> <size BE32> <body> [pad byte];
//       COMM holds channels, frames, bits and the rate as an 80-bit extended number.
// Every size can be made to lie and every chunk left out or added, for the readers' checks.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

inline void putLE(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}
inline void putBE(Bytes& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}
inline void putTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}
inline void append(Bytes& out, const Bytes& more) {
    out.reserve(out.size() + more.size());
    for (uint8_t b : more) {
        out.push_back(b);
    }
}

// 32-bit floats, little-endian, as a float WAV holds its frames.
inline Bytes floatsLE(const std::vector<float>& values) {
    Bytes out;
    for (float v : values) {
        putLE(out, std::bit_cast<uint32_t>(v), 4);
    }
    return out;
}

// A chunk with its head, the body and the pad byte after an odd body; sizeOverride replaces the
// size field (to build lying sizes) when not negative.
inline Bytes chunk(const char* id, const Bytes& body, bool bigEndian, int64_t sizeOverride = -1) {
    Bytes out;
    putTag(out, id);
    const uint64_t size = sizeOverride >= 0 ? static_cast<uint64_t>(sizeOverride) : body.size();
    bigEndian ? putBE(out, size, 4) : putLE(out, size, 4);
    append(out, body);
    if (body.size() & 1) {
        out.push_back(0);
    }
    return out;
}

// The fields of a "fmt " chunk as written, so a test can state any of them, sensible or not.
struct WavFormat {
    uint16_t tag = 1; // 1 integer PCM, 3 float, 0xFFFE extensible
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t blockAlign = 4;
    uint16_t bits = 16;
    int subFormat = -1; // extensible: the sub-format code, written with a 40-byte body
};

inline Bytes wavFormatBody(const WavFormat& f) {
    Bytes body;
    putLE(body, f.tag, 2);
    putLE(body, f.channels, 2);
    putLE(body, f.rate, 4);
    putLE(body, static_cast<uint64_t>(f.rate) * f.blockAlign, 4);
    putLE(body, f.blockAlign, 2);
    putLE(body, f.bits, 2);
    if (f.subFormat >= 0) {
        putLE(body, 22, 2);
        putLE(body, f.bits, 2);
        putLE(body, 3, 4);
        putLE(body, static_cast<uint64_t>(f.subFormat), 2);
        const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.insert(body.end(), guidTail, guidTail + 14);
    }
    return body;
}

// "smpl" body with one loop from start to last (inclusive), or none when loops is 0.
inline Bytes smplBody(uint32_t loops, uint32_t start, uint32_t last) {
    Bytes body(28, 0);
    putLE(body, loops, 4);
    putLE(body, 0, 4);
    if (loops > 0) {
        putLE(body, 0, 4); // cue point id
        putLE(body, 0, 4); // type
        putLE(body, start, 4);
        putLE(body, last, 4);
        putLE(body, 0, 4);
        putLE(body, 0, 4);
    }
    return body;
}

// RIFF image of the given chunks; formSizeOverride replaces the form size when not negative.
inline Bytes riff(const std::vector<Bytes>& chunks, int64_t formSizeOverride = -1) {
    Bytes inner;
    putTag(inner, "WAVE");
    for (const Bytes& c : chunks) {
        append(inner, c);
    }
    Bytes out;
    putTag(out, "RIFF");
    putLE(out, formSizeOverride >= 0 ? static_cast<uint64_t>(formSizeOverride) : inner.size(), 4);
    append(out, inner);
    return out;
}

// The plain file: "fmt " and then "data".
inline Bytes wav(const WavFormat& f, const Bytes& data) {
    return riff({chunk("fmt ", wavFormatBody(f), false), chunk("data", data, false)});
}

// The 80-bit extended form of an integral rate.
inline Bytes extended80(uint32_t rate) {
    Bytes out;
    if (rate == 0) {
        return Bytes(10, 0);
    }
    int exponent = 31;
    while (!(rate & 0x80000000u)) {
        rate <<= 1;
        --exponent;
    }
    putBE(out, 16383 + exponent, 2);
    putBE(out, static_cast<uint64_t>(rate) << 32, 8);
    return out;
}

inline Bytes commBody(int16_t channels, uint32_t frames, int16_t bits, uint32_t rate, const char* compression) {
    Bytes body;
    putBE(body, static_cast<uint16_t>(channels), 2);
    putBE(body, frames, 4);
    putBE(body, static_cast<uint16_t>(bits), 2);
    append(body, extended80(rate));
    if (compression != nullptr) {
        putTag(body, compression);
        body.push_back(0); // empty name
        body.push_back(0);
    }
    return body;
}

// The offset field is written as given; the frames follow the 8-byte head directly.
inline Bytes ssndBody(const Bytes& frames, uint32_t offset = 0) {
    Bytes body;
    putBE(body, offset, 4);
    putBE(body, 0, 4);
    append(body, frames);
    return body;
}

// The fields of a COMM chunk, and where the frames start in the SSND chunk.
struct AiffFormat {
    int16_t channels = 1;
    uint32_t frames = 1;
    int16_t bits = 16;
    uint32_t rate = 44100;
    const char* compression = nullptr; // given: an AIFF-C file ("AIFC") of that compression type
    uint32_t soundOffset = 0;          // zero bytes in SSND before the frames, as its offset says
};

// AIFF ("AIFF") or AIFF-C ("AIFC") image of COMM and SSND.
inline Bytes aiff(const AiffFormat& f, const Bytes& data) {
    Bytes sound(f.soundOffset, 0);
    append(sound, data);
    Bytes inner;
    putTag(inner, f.compression != nullptr ? "AIFC" : "AIFF");
    append(inner, chunk("COMM", commBody(f.channels, f.frames, f.bits, f.rate, f.compression), true));
    append(inner, chunk("SSND", ssndBody(sound, f.soundOffset), true));
    Bytes out;
    putTag(out, "FORM");
    putBE(out, inner.size(), 4);
    append(out, inner);
    return out;
}

} // namespace testing_support
