// SPDX-License-Identifier: GPL-3.0-or-later
// Resource container, all integers signed 32-bit little-endian:
//   0   12  "resource", zero-padded
//   12   4  header size: offset of the payload (32)
//   16   4  format number, at most 4096
//   20   4  compressed flag
//   24   4  payload size as stored
//   28   4  payload size after decoding
//   32      payload: compressed (when flagged), then swapped, then scrambled
// Decoded payload, sub-chunks one after another:
//   0    5  "Rcnk" and a NUL
//   5  255  resource name, zero-padded
//   264  4  sub-chunk header size (280)
//   268  4  format number, at most 4096
//   272  4  data size
//   280     the resource's bytes; the next sub-chunk follows at header size + data size
#include "framework/resources/resource_container.h"

#include "framework/resources/resource_scramble.h"
#include "framework/settings/le_bytes.h"
#include "framework/settings/payload_swap.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kContainerName[10] = {'r', 'e', 's', 'o', 'u', 'r', 'c', 'e', 0, 0};
constexpr char kChunkTag[5] = {'R', 'c', 'n', 'k', 0};
// zlib cannot expand a stream by more than about 1032 to 1; a larger size is a lie.
constexpr std::uint64_t kMaxInflateRatio = 1032;

} // namespace

void CResourceContainer::clear() {
    m_block.clear();
    m_block.shrink_to_fit();
    m_resources.clear();
    m_installed = false;
}

bool CResourceContainer::read(const std::uint8_t* bytes, std::size_t size) {
    clear();
    if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, kContainerName, sizeof(kContainerName)) != 0) {
        return false;
    }
    const std::int32_t headerSize = readLE32(bytes + 12);
    const std::int32_t format = readLE32(bytes + 16);
    const std::int32_t compressed = readLE32(bytes + 20);
    const std::int32_t storedSize = readLE32(bytes + 24);
    const std::int32_t decodedSize = readLE32(bytes + 28);
    if (headerSize < static_cast<std::int32_t>(kHeaderSize) || storedSize < 0 || decodedSize < 0 ||
        static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(storedSize) > size ||
        storedSize > decodedSize || format > kFormatNumber) {
        return false;
    }
    std::vector<std::uint8_t> copy(bytes + headerSize, bytes + headerSize + storedSize);
    scrambleResourceBytes(copy.data(), copy.size());
    unswapPayload(copy.data(), copy.size());
    std::size_t length = copy.size();
    if (compressed != 0) {
        if (static_cast<std::uint64_t>(decodedSize) > static_cast<std::uint64_t>(storedSize) * kMaxInflateRatio + 64) {
            return false;
        }
        m_block.assign(static_cast<std::size_t>(decodedSize), 0);
        uLongf inflated = static_cast<uLongf>(decodedSize);
        if (uncompress(m_block.data(), &inflated, copy.data(), static_cast<uLong>(copy.size())) != Z_OK) {
            clear();
            return false;
        }
        length = inflated;
    } else {
        m_block = std::move(copy);
    }
    walk(length);
    m_installed = true;
    return true;
}

void CResourceContainer::walk(std::size_t length) {
    std::size_t cursor = 0;
    while (length - cursor >= kChunkHeaderSize &&
           std::memcmp(m_block.data() + cursor, kChunkTag, sizeof(kChunkTag)) == 0) {
        const std::uint8_t* chunk = m_block.data() + cursor;
        const std::int32_t headerSize = readLE32(chunk + 264);
        const std::int32_t format = readLE32(chunk + 268);
        const std::int32_t dataSize = readLE32(chunk + 272);
        const std::size_t remaining = length - cursor;
        if (headerSize < static_cast<std::int32_t>(kChunkHeaderSize) || dataSize < 0 || format > kFormatNumber ||
            static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(dataSize) > remaining) {
            break;
        }
        Listed listed{};
        std::memcpy(listed.name, chunk + 5, kNameLength);
        listed.offset = cursor + kChunkHeaderSize;
        listed.size = dataSize;
        m_resources.push_back(listed);
        cursor += static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(dataSize);
    }
}

const std::uint8_t* CResourceContainer::getResource(const char* name, std::int32_t* size) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const Listed& listed : m_resources) {
        if (std::strncmp(listed.name, name, kNameLength) == 0) {
            if (size != nullptr) {
                *size = listed.size;
            }
            return m_block.data() + listed.offset;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> CResourceContainer::build(const std::vector<ResourceFile>& files, bool compress) {
    std::vector<std::uint8_t> payload;
    for (const ResourceFile& file : files) {
        std::uint8_t header[kChunkHeaderSize] = {};
        std::memcpy(header, kChunkTag, sizeof(kChunkTag));
        std::memcpy(header + 5, file.name.data(), std::min(file.name.size(), kNameLength));
        writeLE32(header + 264, static_cast<std::int32_t>(kChunkHeaderSize));
        writeLE32(header + 268, kFormatNumber);
        writeLE32(header + 272, static_cast<std::int32_t>(file.bytes.size()));
        payload.insert(payload.end(), header, header + sizeof(header));
        payload.insert(payload.end(), file.bytes.begin(), file.bytes.end());
    }
    std::vector<std::uint8_t> stored = payload;
    bool compressed = false;
    if (compress && !payload.empty()) {
        uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
        std::vector<std::uint8_t> packed(packedSize);
        if (compress2(packed.data(), &packedSize, payload.data(), static_cast<uLong>(payload.size()), 9) == Z_OK &&
            packedSize < payload.size()) {
            packed.resize(packedSize);
            stored = std::move(packed);
            compressed = true;
        }
    }
    swapPayload(stored.data(), stored.size());
    scrambleResourceBytes(stored.data(), stored.size());

    std::vector<std::uint8_t> container(kHeaderSize + stored.size(), 0);
    std::memcpy(container.data(), kContainerName, sizeof(kContainerName));
    writeLE32(container.data() + 12, static_cast<std::int32_t>(kHeaderSize));
    writeLE32(container.data() + 16, kFormatNumber);
    writeLE32(container.data() + 20, compressed ? 1 : 0);
    writeLE32(container.data() + 24, static_cast<std::int32_t>(stored.size()));
    writeLE32(container.data() + 28, static_cast<std::int32_t>(payload.size()));
    std::copy(stored.begin(), stored.end(), container.begin() + kHeaderSize);
    return container;
}
