// SPDX-License-Identifier: GPL-3.0-or-later
// Builders of small WAV and AIFF files for the impulse reader and loading tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace impulse_test {

using Bytes = std::vector<uint8_t>;

// Lowest byte first: 0x1234 with n = 2 gives 34 12. n may be at most 4, since a shift by 32 or
// more is undefined for a uint32_t.
inline void appendLE(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Highest of the n bytes first: 0x1234 with n = 2 gives 12 34, and bits above those n bytes are
// dropped.
inline void appendBE(Bytes& b, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Reads exactly four characters, so shorter ids must be padded by the caller, as "fmt " is.
inline void appendId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(id[i]));
    }
}

// A chunk with its header; odd bodies get their pad byte.
inline void appendChunkLE(Bytes& b, const char* id, const Bytes& body) {
    appendId(b, id);
    // The size leaves out the pad byte: a body of 3 bytes is written with size 3 but takes 12
    // bytes with its header and padding.
    appendLE(b, static_cast<uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        b.push_back(0);
    }
}

inline void appendChunkBE(Bytes& b, const char* id, const Bytes& body) {
    appendId(b, id);
    appendBE(b, static_cast<uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        b.push_back(0);
    }
}

inline Bytes wavFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits) {
    Bytes f;
    appendLE(f, tag, 2);
    appendLE(f, channels, 2);
    appendLE(f, rate, 4);
    // Bytes per second, for example 44100 x 4 = 176400 for 16-bit stereo.
    appendLE(f, rate * blockAlign, 4);
    appendLE(f, blockAlign, 2);
    appendLE(f, bits, 2);
    return f;
}

// RIFF/WAVE around the given chunks (already with headers).
inline Bytes riff(const Bytes& chunks) {
    Bytes b;
    appendId(b, "RIFF");
    // The size counts the "WAVE" id and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself.
    appendLE(b, static_cast<uint32_t>(chunks.size() + 4), 4);
    appendId(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

inline Bytes wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& data,
                 uint16_t blockAlign = 0) {
    // Zero asks for the matching value, such as 2 x (24 / 8) = 6 for 24-bit stereo. Any other
    // value is written as given, even one that contradicts the format.
    if (blockAlign == 0) {
        blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    }
    Bytes chunks;
    appendChunkLE(chunks, "fmt ", wavFormat(tag, channels, rate, blockAlign, bits));
    appendChunkLE(chunks, "data", data);
    return riff(chunks);
}

// 80-bit extended of a whole positive rate.
inline void appendExtended(Bytes& b, uint32_t rate) {
    // Shifts the rate up until its top bit is set, lowering the exponent each time. 44100 takes 16
    // shifts, giving exponent 15, stored as 16398, and mantissa 0xAC440000. A zero rate has no bit
    // to bring up and would never leave the loop.
    int exponent = 31;
    uint32_t mantissa = rate;
    while ((mantissa & 0x80000000u) == 0) {
        mantissa <<= 1;
        --exponent;
    }
    appendBE(b, static_cast<uint32_t>(16383 + exponent), 2);
    appendBE(b, mantissa, 4);
    appendBE(b, 0, 4);
}

inline Bytes aiff(const char* formType, int16_t channels, uint32_t frames, int16_t bits, uint32_t rate,
                  const Bytes& samples, const char* compression = nullptr, uint32_t offset = 0) {
    Bytes comm;
    appendBE(comm, static_cast<uint16_t>(channels), 2);
    appendBE(comm, frames, 4);
    appendBE(comm, static_cast<uint16_t>(bits), 2);
    appendExtended(comm, rate);
    // Without a compression id the body has 18 bytes; with one it has 24, the two zeros being an
    // empty compression name and its padding.
    if (compression != nullptr) {
        appendId(comm, compression);
        comm.push_back(0);
        comm.push_back(0);
    }
    Bytes ssnd;
    appendBE(ssnd, offset, 4);
    appendBE(ssnd, 0, 4);
    // As many filler bytes as the offset field announces, so the samples start where a reader that
    // honours it will look.
    ssnd.insert(ssnd.end(), offset, 0);
    ssnd.insert(ssnd.end(), samples.begin(), samples.end());
    Bytes chunks;
    appendChunkBE(chunks, "COMM", comm);
    appendChunkBE(chunks, "SSND", ssnd);
    Bytes b;
    appendId(b, "FORM");
    appendBE(b, static_cast<uint32_t>(chunks.size() + 4), 4);
    appendId(b, formType);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

inline Bytes floatsLE(const std::vector<float>& v) {
    Bytes b;
    for (float x : v) {
        uint32_t bits;
        // Copies the bit pattern instead of converting the value: 1.0f becomes 00 00 80 3F.
        std::memcpy(&bits, &x, 4);
        appendLE(b, bits, 4);
    }
    return b;
}

} // namespace impulse_test
