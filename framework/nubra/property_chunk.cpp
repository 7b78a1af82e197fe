// SPDX-License-Identifier: GPL-3.0-or-later
// The "ppCh" property chunk, reader and writer. Little-endian, signed 32-bit integers, IEEE-754
// single-precision floats.
//
//   header, 48 bytes
//     0  char[20] chunk name "ppCh", zero-padded
//    20  int32    header size (48)
//    24  int32    version (4096)
//    28  int32    compressed: 1 when the payload is one zlib stream, else 0
//    32  int32    stored size: payload bytes after the header
//    36  int32    raw size: count x entry size, before compression
//    40  int32    entry size (64)
//    44  int32    count
//   payload at 48: the raw entries, or a zlib stream that inflates to them
//   entry, 64 bytes, one per property in list order (a missing property: 64 zero bytes)
//     0  char[52] ID text, NUL-terminated, zero-padded (at most 51 characters)
//    52  float    value
//    56  float    minimum (information only)
//    60  float    maximum (information only)
//
// The chunk may sit anywhere inside a larger block: the reader looks for the name followed by
// its terminator.
#include "framework/nubra/property_manager.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Nubra {

namespace {

constexpr int32_t kCompressionLevel = 9;
// Room the format gives the compressed payload beyond the raw size.
constexpr int64_t kCompressionSlack = 12;

enum HeaderOffset : int64_t {
    kOffHeaderSize = 20,
    kOffVersion = 24,
    kOffCompressed = 28,
    kOffStoredSize = 32,
    kOffRawSize = 36,
    kOffEntrySize = 40,
    kOffCount = 44,
};
enum EntryOffset : int64_t { kOffValue = 52, kOffMinimum = 56, kOffMaximum = 60 };

void putInt32(uint8_t* at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

void putFloat(uint8_t* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    putInt32(at, static_cast<int32_t>(bits));
}

int32_t getInt32(const uint8_t* at) {
    return static_cast<int32_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24);
}

float getFloat(const uint8_t* at) {
    const auto bits = static_cast<uint32_t>(getInt32(at));
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

int32_t CPropertyManager::writeChunk(const uint8_t** out) {
    const int64_t raw = int64_t{kEntrySize} * static_cast<int64_t>(m_all.size());
    std::vector<uint8_t> entries(static_cast<size_t>(raw), 0);
    for (size_t i = 0; i < m_all.size(); ++i) {
        const ParameterProperty* property = m_all[i];
        if (property == nullptr) {
            continue;
        }
        uint8_t* entry = entries.data() + i * kEntrySize;
        // Cut to the field, so the values never land on the text and the terminator stays.
        std::memcpy(entry, property->getId(), strnlen(property->getId(), kMaxStoredIdLength));
        putFloat(entry + kOffValue, property->getValue());
        putFloat(entry + kOffMinimum, property->getMin());
        putFloat(entry + kOffMaximum, property->getMax());
    }

    const int64_t room =
        std::max<int64_t>(raw + kCompressionSlack, static_cast<int64_t>(compressBound(static_cast<uLong>(raw))));
    m_chunk.assign(static_cast<size_t>(kHeaderSize + room), 0);
    uint8_t* header = m_chunk.data();
    uint8_t* payload = header + kHeaderSize;
    int64_t stored = raw;
    bool compressed = false;
    if (m_compress) {
        uLongf length = static_cast<uLongf>(room);
        // A failed compression stores the entries as they are rather than losing them.
        if (compress2(payload, &length, entries.data(), static_cast<uLong>(raw), kCompressionLevel) == Z_OK) {
            stored = static_cast<int64_t>(length);
            compressed = true;
        }
    }
    if (!compressed && raw > 0) {
        std::memcpy(payload, entries.data(), static_cast<size_t>(raw));
    }

    std::memcpy(header, m_chunkName, sizeof(m_chunkName));
    putInt32(header + kOffHeaderSize, kHeaderSize);
    putInt32(header + kOffVersion, kChunkVersion);
    putInt32(header + kOffCompressed, compressed ? 1 : 0);
    putInt32(header + kOffStoredSize, static_cast<int32_t>(stored));
    putInt32(header + kOffRawSize, static_cast<int32_t>(raw));
    putInt32(header + kOffEntrySize, kEntrySize);
    putInt32(header + kOffCount, static_cast<int32_t>(m_all.size()));
    if (out != nullptr) {
        *out = m_chunk.data();
    }
    return static_cast<int32_t>(kHeaderSize + stored);
}

void CPropertyManager::readChunkWithConverter(const void* data, int64_t size, IIDConverter* converter) {
    if (data == nullptr || size < kHeaderSize) {
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t nameLength = strnlen(m_chunkName, sizeof(m_chunkName));
    // Find the name with its terminator wherever it sits; the header must fit behind it.
    int64_t start = -1;
    for (int64_t at = 0; at + kHeaderSize <= size; ++at) {
        if (std::memcmp(bytes + at, m_chunkName, nameLength) == 0 &&
            bytes[at + static_cast<int64_t>(nameLength)] == 0) {
            start = at;
            break;
        }
    }
    if (start < 0) {
        return;
    }
    const uint8_t* header = bytes + start;
    const int64_t headerSize = getInt32(header + kOffHeaderSize);
    const int32_t version = getInt32(header + kOffVersion);
    const bool compressed = getInt32(header + kOffCompressed) != 0;
    const int64_t stored = getInt32(header + kOffStoredSize);
    const int64_t raw = getInt32(header + kOffRawSize);
    const int64_t entrySize = getInt32(header + kOffEntrySize);
    const int64_t count = getInt32(header + kOffCount);
    const int64_t available = size - start;
    if (headerSize < kHeaderSize || stored < 0 || raw < 0 || headerSize + stored > available) {
        return;
    }
    if (m_checkVersion && (version < m_lowestVersion || version > m_highestVersion)) {
        return;
    }
    constexpr int64_t kMinEntrySize = kOffValue + 4;
    if (entrySize < kMinEntrySize || count < 0 || count * entrySize != raw || raw > kMaxRawSize) {
        return;
    }
    const uint8_t* payload = header + headerSize;
    std::vector<uint8_t> decoded(static_cast<size_t>(raw + kCompressionSlack));
    if (compressed) {
        uLongf length = static_cast<uLongf>(raw);
        if (uncompress(decoded.data(), &length, payload, static_cast<uLong>(stored)) != Z_OK ||
            static_cast<int64_t>(length) != raw) {
            return;
        }
    } else {
        if (stored != raw) {
            return;
        }
        if (raw > 0) {
            std::memcpy(decoded.data(), payload, static_cast<size_t>(raw));
        }
    }

    rebuildIndex();
    for (int64_t k = 0; k < count; ++k) {
        const uint8_t* entry = decoded.data() + k * entrySize;
        const auto* text = reinterpret_cast<const char*>(entry);
        std::string name(text, strnlen(text, kIdFieldSize));
        if (converter != nullptr) {
            name = converter->convert(name.c_str());
        }
        if (name.empty()) {
            continue;
        }
        if (ParameterProperty* property = lookUp(name.substr(0, 63), false)) {
            property->setValue(getFloat(entry + kOffValue));
        }
    }
}

} // namespace Nubra
