// SPDX-License-Identifier: GPL-3.0-or-later
// Builds content-package images for the container and installer tests. Each entry can be made
// to lie (sizes, name length) or be cut short, so the readers' checks can be exercised.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Tests fill this by position, as in {"a", data, -1, -1, -1, 10}, so the order of the fields
// matters. An override below zero writes the true value.
struct PackageEntry {
    std::string name;
    std::vector<uint8_t> data;
    int64_t uncompressedSizeOverride = -1;
    int64_t compressedSizeOverride = -1;
    int64_t nameLengthOverride = -1;
    size_t cutCompressedTo = SIZE_MAX; // keep only this many compressed bytes
    // The zlib level; 0 stores the data without compressing it, which keeps the compressed size
    // close to the original.
    int level = 9;
};

// Also filled by position. A negative count writes the real number of entries.
struct PackageOptions {
    const char* magic = "CRZP";
    uint32_t version = 1;
    uint32_t mustBeZero = 0;
    int64_t countOverride = -1;
};

// Writes the low 32 bits, lowest byte first: 24 becomes 18 00 00 00 in hex. Higher bits are
// dropped.
inline void putLE32(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

inline std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& data, int level) {
    // An upper bound for the buffer; compress2 then replaces size with the length really used.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> package(const std::vector<PackageEntry>& entries, const PackageOptions& options = {}) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(options.magic[i]));
    }
    putLE32(out, options.version);
    putLE32(out, 0);
    // The header's own length: four magic bytes and five fields of four bytes each.
    putLE32(out, 24);
    putLE32(out, options.mustBeZero);
    putLE32(out, options.countOverride >= 0 ? static_cast<uint64_t>(options.countOverride) : entries.size());
    for (const PackageEntry& e : entries) {
        std::vector<uint8_t> compressed = deflateBytes(e.data, e.level);
        // Taken before the cut, so a shortened entry still promises its full length.
        const size_t declaredCompressed = compressed.size();
        if (e.cutCompressedTo < compressed.size()) {
            compressed.resize(e.cutCompressedTo);
        }
        // Head of 24 bytes, name and terminating zero: "a.txt" gives 24 + 5 + 1 = 30. The true
        // name length is used even when the declared one is overridden.
        const uint64_t dataOffset = 24 + e.name.size() + 1;
        // Counted after the cut, so the next record starts right behind the bytes really written.
        const uint64_t record = dataOffset + compressed.size();
        putLE32(out, 0);
        putLE32(out, record);
        putLE32(out, e.nameLengthOverride >= 0 ? static_cast<uint64_t>(e.nameLengthOverride) : e.name.size());
        putLE32(out, dataOffset);
        putLE32(out,
                e.uncompressedSizeOverride >= 0 ? static_cast<uint64_t>(e.uncompressedSizeOverride) : e.data.size());
        putLE32(out,
                e.compressedSizeOverride >= 0 ? static_cast<uint64_t>(e.compressedSizeOverride) : declaredCompressed);
        for (char c : e.name) {
            out.push_back(static_cast<uint8_t>(c));
        }
        out.push_back(0);
        for (uint8_t b : compressed) {
            out.push_back(b);
        }
    }
    return out;
}

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace testing_support
