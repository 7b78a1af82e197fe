// SPDX-License-Identifier: GPL-3.0-or-later
// Chunk file, all integers 32-bit little-endian:
//   0  20  container name, NUL-padded (no terminator when 20 characters long)
//   20  4  reserved, 0
//   24  4  header size (44); the payload starts there
//   28  4  format number 4096; above it the file is rejected
//   32  4  compressed flag: 1 when the payload is a zlib stream
//   36  4  stored size
//   40  4  raw size (decoded payload)
//   44     payload, swapped after compression
// Decoded payload: sub-chunks, each
//   0   5  "KCnk" and a NUL
//   5  20  sub-chunk name, NUL-padded
//   25  3  filler
//   28  4  header size (40)
//   32  4  format number (4096)
//   36  4  data size
//   40     data; the next sub-chunk follows at header size + data size
#include "framework/settings/chunk_file.h"

#include "framework/settings/le_bytes.h"
#include "framework/settings/payload_swap.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The NUL belongs to the tag: sizeof covers it both where addChunk writes the tag and where
// walkPayload compares it.
constexpr char kChunkTag[5] = {'K', 'C', 'n', 'k', '\0'};
// Ties the two directions together: write adds the preset name under this name and walkPayload
// takes it back from there.
constexpr const char* kPresetNameChunk = "PresetName";
// Room by which a compressed payload may exceed the raw one: 100 raw bytes get 112. If zlib needs
// more, compress2 fails and write stores the payload raw.
constexpr std::int32_t kCompressSlack = 12;
// zlib cannot expand a stream by more than about 1032 to 1; a larger raw size is a lie.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// A 20-character name fills the field and leaves no NUL, so these fields must be compared with a
// length limit, as getChunk and read do. Passing the array by reference keeps sizeof at 20.
void copyName(char (&field)[CChunkFile::kNameSize], const char* name) {
    std::memset(field, 0, sizeof(field));
    if (name != nullptr) {
        std::memcpy(field, name, strnlen(name, sizeof(field)));
    }
}

} // namespace

// Until setName is called, read accepts only containers named "ppst".
CChunkFile::CChunkFile() {
    copyName(m_name, "ppst");
    std::memset(m_presetName, 0, sizeof(m_presetName));
}

CChunkFile::~CChunkFile() = default;

void CChunkFile::setName(const char* name) {
    if (name != nullptr) {
        copyName(m_name, name);
    }
}

// strncpy adds no terminator to a name of 40 characters or more; the 41st byte, zeroed just
// before, ends it. Null clears the preset name, and write then adds no sub-chunk for it.
void CChunkFile::setPresetName(const char* name) {
    std::memset(m_presetName, 0, sizeof(m_presetName));
    if (name != nullptr) {
        std::strncpy(m_presetName, name, kPresetNameLength);
    }
}

// Appends header and data to m_built, where they wait for write; 10 data bytes add 50. Null data
// or a negative size is ignored without notice, while size 0 with a valid pointer adds an empty
// sub-chunk.
void CChunkFile::addChunk(const char* name, const void* data, std::int32_t size) {
    if (data == nullptr || size < 0) {
        return;
    }
    std::uint8_t header[kChunkHeaderSize] = {};
    std::memcpy(header, kChunkTag, sizeof(kChunkTag));
    char field[kNameSize];
    copyName(field, name);
    std::memcpy(header + 5, field, sizeof(field));
    writeLE32(header + 28, kChunkHeaderSize);
    writeLE32(header + 32, kFormatNumber);
    writeLE32(header + 36, size);
    m_built.insert(m_built.end(), header, header + sizeof(header));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_built.insert(m_built.end(), bytes, bytes + size);
}

void CChunkFile::addTextChunk(const char* name, const char* value) {
    if (value == nullptr) {
        value = "";
    }
    // The terminator is stored too, so "abc" takes 4 bytes and a null value 1.
    addChunk(name, value, static_cast<std::int32_t>(std::strlen(value) + 1));
}

// Lays out the header, compresses the payload straight into the file buffer behind it, swaps it
// and trims the buffer. The pointer in out belongs to this object.
std::int32_t CChunkFile::write(const std::uint8_t** out) {
    *out = nullptr;
    if (m_built.empty()) {
        return 0;
    }
    // Has to happen before payloadSize is taken, so that the added sub-chunk is counted. As the
    // empty test comes earlier, a preset name alone produces no file.
    if (m_presetName[0] != '\0') {
        addTextChunk(kPresetNameChunk, m_presetName);
    }
    const auto payloadSize = static_cast<std::int32_t>(m_built.size());
    // Filling with zeros also sets the reserved field at offset 20, which no later line writes.
    m_file.assign(static_cast<std::size_t>(kHeaderSize + payloadSize + kCompressSlack), 0);
    std::uint8_t* file = m_file.data();
    std::memcpy(file, m_name, sizeof(m_name));
    writeLE32(file + 24, kHeaderSize);
    writeLE32(file + 28, kFormatNumber);
    writeLE32(file + 40, payloadSize);

    std::uint8_t* stored = file + kHeaderSize;
    std::int32_t storedSize = 0;
    bool compressed = false;
    if (m_compressFlag != 0) {
        uLongf capacity = static_cast<uLongf>(payloadSize + kCompressSlack);
        if (compress2(stored, &capacity, m_built.data(), static_cast<uLong>(payloadSize), 9) == Z_OK) {
            compressed = true;
            storedSize = static_cast<std::int32_t>(capacity);
        }
    }
    // Overwrites whatever a failed compress2 left behind; the raw payload fits because the buffer
    // was sized for it plus the slack.
    if (!compressed) {
        std::memcpy(stored, m_built.data(), m_built.size());
        storedSize = payloadSize;
    }
    writeLE32(file + 32, compressed ? 1 : 0);
    writeLE32(file + 36, storedSize);
    // With the flag at its default of 1 the raw fallback is swapped as well. That matches read,
    // which unswaps before it looks at the compressed flag.
    if (m_compressFlag != 0) {
        swapPayload(stored, static_cast<std::size_t>(storedSize));
    }
    // Drops the unused slack. The address is given out only after this last change to the buffer.
    m_file.resize(static_cast<std::size_t>(kHeaderSize + storedSize));
    *out = m_file.data();
    return kHeaderSize + storedSize;
}

// Everything from earlier work is dropped before the first check, so even a rejected read loses
// the added sub-chunks, the table and the last written file. The container name and preset name
// survive.
int CChunkFile::read(const void* data, std::int32_t length) {
    m_file.clear();
    m_table.clear();
    m_built.clear();
    m_decoded.clear();
    m_chunkCount = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (bytes == nullptr || length < kHeaderSize) {
        return kResultRejected;
    }
    // All 20 bytes count, padding included, so a name that merely begins the same way is rejected.
    if (std::memcmp(bytes, m_name, sizeof(m_name)) != 0) {
        return kResultRejected;
    }
    const std::int32_t headerSize = readLE32(bytes + 24);
    const std::int32_t format = readLE32(bytes + 28);
    const std::int32_t compressedFlag = readLE32(bytes + 32);
    const std::int32_t storedSize = readLE32(bytes + 36);
    const std::int32_t rawSize = readLE32(bytes + 40);
    // A header longer than 44 bytes is accepted, since the payload is found through its size. The
    // sum is made in 64 bits because two large 32-bit values could overflow.
    if (headerSize < kHeaderSize || storedSize < 0 ||
        static_cast<std::int64_t>(headerSize) + storedSize > static_cast<std::int64_t>(length)) {
        return kResultRejected;
    }
    if (format > kFormatNumber || rawSize < 0) {
        return kResultRejected;
    }
    if (compressedFlag == 0 && storedSize > rawSize) {
        return kResultRejected;
    }

    // Unswap a copy: the caller's bytes stay as they were.
    std::vector<std::uint8_t> stored(bytes + headerSize, bytes + headerSize + storedSize);
    unswapPayload(stored.data(), stored.size());
    // A stream that claims too much or fails to inflate leaves m_decoded empty. The result is
    // still kResultOk, as it speaks for the header only; getChunkCount then gives 0.
    if (compressedFlag != 0) {
        if (static_cast<std::uint64_t>(rawSize) <= static_cast<std::uint64_t>(storedSize) * kMaxInflateRatio + 64) {
            m_decoded.assign(static_cast<std::size_t>(rawSize), 0);
            // Holds the capacity going in and the real length coming out. A stream shorter than
            // the raw size is accepted and trimmed; a longer one fails.
            uLongf inflated = static_cast<uLongf>(rawSize);
            if (uncompress(m_decoded.data(), &inflated, stored.data(), static_cast<uLong>(storedSize)) == Z_OK) {
                m_decoded.resize(inflated);
            } else {
                m_decoded.clear();
            }
        }
    } else {
        m_decoded = std::move(stored);
    }
    // Must wait until m_decoded is final, because the table entries point into it.
    walkPayload();
    return kResultOk;
}

// Lists sub-chunks until the first one that is malformed or runs past the end; those before it
// stay usable. The entries' pointers hold until the next read clears m_decoded.
void CChunkFile::walkPayload() {
    std::size_t cursor = 0;
    std::size_t remaining = m_decoded.size();
    while (remaining >= static_cast<std::size_t>(kChunkHeaderSize)) {
        const std::uint8_t* chunk = m_decoded.data() + cursor;
        if (std::memcmp(chunk, kChunkTag, sizeof(kChunkTag)) != 0) {
            break;
        }
        const std::int32_t headerSize = readLE32(chunk + 28);
        const std::int32_t format = readLE32(chunk + 32);
        const std::int32_t dataSize = readLE32(chunk + 36);
        // Besides rejecting bad fields, this keeps the step below from exceeding remaining, which
        // is unsigned and would wrap.
        if (headerSize < kChunkHeaderSize || dataSize < 0 || format > kFormatNumber ||
            static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(dataSize) > remaining) {
            break;
        }
        TableEntry entry{};
        std::memcpy(entry.name, chunk + 5, sizeof(entry.name));
        entry.data = chunk + kChunkHeaderSize;
        entry.size = dataSize;
        m_table.push_back(entry);
        ++m_chunkCount;
        // A 40-byte header with 10 data bytes moves the cursor by 50.
        const std::size_t step = static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(dataSize);
        cursor += step;
        remaining -= step;
    }

    const std::uint8_t* preset = nullptr;
    const std::int32_t presetSize = getChunk(kPresetNameChunk, &preset);
    if (preset != nullptr) {
        // The search stops at presetSize because the stored text need not end in a NUL. A name
        // over 40 characters is ignored, and the earlier preset name stays.
        const std::size_t length = strnlen(reinterpret_cast<const char*>(preset), static_cast<std::size_t>(presetSize));
        if (length <= static_cast<std::size_t>(kPresetNameLength)) {
            std::memset(m_presetName, 0, sizeof(m_presetName));
            std::memcpy(m_presetName, preset, length);
        }
    }
}

// Searches what the last read found, not what addChunk has added since. An empty sub-chunk also
// returns 0 but sets out, so the pointer tells it from a missing one.
std::int32_t CChunkFile::getChunk(const char* name, const std::uint8_t** out) const {
    *out = nullptr;
    if (name == nullptr) {
        return 0;
    }
    for (const TableEntry& entry : m_table) {
        if (std::strncmp(entry.name, name, kNameSize) == 0) {
            *out = entry.data;
            return entry.size;
        }
    }
    return 0;
}
