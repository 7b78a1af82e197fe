// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-assembles block streams and pack images for the pack tests, independently of the writers
// under test: each block is compressed here with zlib and its head laid out byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace PackBytes {

using Bytes = std::vector<uint8_t>;

inline void putLE32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

inline void setLE32(Bytes& out, size_t at, uint32_t value) {
    if (at + 4 > out.size()) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint32_t getLE32(const Bytes& in, size_t at) {
    return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
           static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

inline void putText(Bytes& out, const std::string& text, size_t fieldSize) {
    for (size_t i = 0; i < fieldSize; ++i) {
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}

inline Bytes compressed(const uint8_t* data, size_t length) {
    uLongf packed = compressBound(length);
    Bytes out(packed);
    compress2(out.data(), &packed, data, length, 9);
    out.resize(packed);
    return out;
}

// The block stream of the bytes: blocks of blockSize, a closing empty block when the length is a
// multiple of it.
inline Bytes blockStream(const Bytes& file, uint32_t blockSize) {
    Bytes out;
    size_t at = 0;
    for (;;) {
        const size_t n = std::min<size_t>(blockSize, file.size() - at);
        const Bytes packed = compressed(file.data() + at, n);
        putLE32(out, static_cast<uint32_t>(n));
        putLE32(out, static_cast<uint32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
        at += n;
        if (n < blockSize) {
            return out;
        }
    }
}

// Bytes that compress poorly and differ at every position.
inline Bytes pattern(size_t length, uint32_t seed = 1) {
    Bytes out(length);
    uint32_t state = seed;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        out[i] = static_cast<uint8_t>((state >> 24) ^ (i % 7 == 0 ? i : 0));
    }
    return out;
}

struct HandFile {
    std::string name;
    Bytes bytes;
};

// A content pack laid out byte by byte: 96-byte header, bodies, 512 zero bytes, 284-byte records
// (names padded with 0xAB after their NUL), the table length.
inline Bytes contentPack(const std::vector<HandFile>& files, uint32_t blockSize, const std::string& packName = "Hand") {
    Bytes image;
    putText(image, "CRVN", 4);
    putLE32(image, static_cast<uint32_t>(files.size()));
    putLE32(image, blockSize);
    putLE32(image, 0);
    putText(image, packName, 64);
    for (int i = 0; i < 16; ++i) {
        image.push_back(static_cast<uint8_t>(0xC0 + i));
    }
    std::vector<uint32_t> offsets, stored;
    for (const HandFile& f : files) {
        offsets.push_back(static_cast<uint32_t>(image.size()));
        const Bytes body = blockStream(f.bytes, blockSize);
        stored.push_back(static_cast<uint32_t>(body.size()));
        image.insert(image.end(), body.begin(), body.end());
    }
    const size_t tocStart = image.size();
    image.insert(image.end(), 512, 0);
    for (size_t i = 0; i < files.size(); ++i) {
        putLE32(image, static_cast<uint32_t>(files[i].bytes.size()));
        putLE32(image, stored[i]);
        putLE32(image, offsets[i] + 1);
        image.insert(image.end(), 16, 0); // digest: not read back by the data manager
        Bytes name(256, 0xAB);
        std::memcpy(name.data(), files[i].name.c_str(), files[i].name.size() + 1);
        image.insert(image.end(), name.begin(), name.end());
    }
    putLE32(image, static_cast<uint32_t>(image.size() - tocStart));
    return image;
}

// Where record i of an n-entry content pack image starts.
inline size_t recordAt(const Bytes& image, size_t i, size_t n) {
    return image.size() - 4 - 284 * (n - i);
}

} // namespace PackBytes
