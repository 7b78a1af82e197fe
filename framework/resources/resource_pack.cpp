// SPDX-License-Identifier: GPL-3.0-or-later
// Resource pack, all integers signed 32-bit little-endian:
//   0   12  "RESOURCE2", zero-padded
//   12   4  offset of the table of contents from the pack's start
// Table of contents:
//   0    4  table bytes (20 + stored size; not read)
//   4    4  offset of the data area from the table's start
//   8    4  table size after inflating (entry count * 268)
//   12   4  table size as stored
//   16   4  entry count
//   20      the table, one zlib stream
// Entry of the inflated table, 268 bytes:
//   0  256  resource name, NUL-terminated
//   256  4  size of the resource
//   260  4  stored size; 0 or less: stored scrambled and not compressed
//   264  4  offset of the stored bytes in the data area
#include "framework/resources/resource_pack.h"

#include "framework/resources/resource_scramble.h"
#include "framework/settings/le_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The array is 10 bytes with its terminating NUL, and build writes all 10 into the zeroed 12-byte
// field. isPack compares only the first 8, "RESOURCE", so the digit plays no part in recognising a
// pack.
constexpr char kPackTag[] = "RESOURCE2";
constexpr std::size_t kTagCompared = 8;
// zlib cannot expand a stream by more than about 1032 to 1; a larger size is a lie.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// Extra output room in readTable: a table that inflates to up to 100 bytes more than its header
// declares still decodes instead of failing for lack of space.
constexpr std::size_t kTableSlack = 100;
constexpr std::size_t kBlockSlack = 20;

// Called before each output buffer is allocated, so a bad size field cannot ask for a huge block.
// 10 stored bytes may claim at most 10 * 1032 + 64 = 10384 inflated bytes.
bool canInflateTo(std::uint64_t stored, std::uint64_t inflated) {
    return inflated <= stored * kMaxInflateRatio + 64;
}

} // namespace

// The null and length tests must come before memcmp. 8 bytes are enough for a yes here, less than
// a whole header, which is why the constructor tests for kHeaderSize as well.
bool CResourcePack::isPack(const std::uint8_t* bytes, std::size_t size) {
    return bytes != nullptr && size >= kTagCompared && std::memcmp(bytes, kPackTag, kTagCompared) == 0;
}

// When either test or readTable fails, the members keep their defaults: no entries, so getResource
// finds no name and returns null.
CResourcePack::CResourcePack(const std::uint8_t* bytes, std::size_t size) {
    if (isPack(bytes, size) && size >= kHeaderSize) {
        readTable(bytes, size);
    }
}

CResourcePack::~CResourcePack() = default;

// Checks the positions and sizes, inflates the table, then copies its entries. Every early return
// comes before the first member is changed, so the reader ends up either filled or empty.
void CResourcePack::readTable(const std::uint8_t* bytes, std::size_t size) {
    const std::int32_t tableOffset = readLE32(bytes + 12);
    // The sum is made in 64 bits so that an offset near the 32-bit limit cannot wrap and pass. It
    // also guarantees that tableRoom is at least kTableHeaderSize, which the subtraction in the
    // next check relies on.
    if (tableOffset < 0 || static_cast<std::uint64_t>(tableOffset) + kTableHeaderSize > size) {
        return;
    }
    const std::uint8_t* table = bytes + tableOffset;
    const std::size_t tableRoom = size - static_cast<std::size_t>(tableOffset);
    const std::int32_t dataOffset = readLE32(table + 4);
    const std::int32_t inflatedSize = readLE32(table + 8);
    const std::int32_t storedSize = readLE32(table + 12);
    const std::int32_t count = readLE32(table + 16);
    // The data offset counts from the table, not from the pack, so it is held against tableRoom.
    // It may equal tableRoom, which leaves an empty data area.
    if (dataOffset < 0 || static_cast<std::size_t>(dataOffset) > tableRoom || inflatedSize < 0 || storedSize < 0 ||
        static_cast<std::uint64_t>(storedSize) > tableRoom - kTableHeaderSize || count <= 0 ||
        !canInflateTo(static_cast<std::uint64_t>(storedSize), static_cast<std::uint64_t>(inflatedSize))) {
        return;
    }
    std::vector<std::uint8_t> inflated(static_cast<std::size_t>(inflatedSize) + kTableSlack);
    // uncompress takes the buffer's capacity in length and replaces it with the number of bytes it
    // produced; the entry count below depends on that second value.
    uLongf length = static_cast<uLongf>(inflated.size());
    if (uncompress(inflated.data(), &length, table + kTableHeaderSize, static_cast<uLong>(storedSize)) != Z_OK) {
        return;
    }
    // Only the entries that the inflated table really holds.
    const std::size_t entries = std::min<std::size_t>(static_cast<std::size_t>(count), length / kEntrySize);
    // With a declared count of 5 and 1072 inflated bytes, 1072 / 268 = 4 entries are read.
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* raw = inflated.data() + i * kEntrySize;
        Entry entry{};
        std::memcpy(entry.name, raw, kNameSize);
        // A name that fills all 256 bytes loses its last character here; without the NUL, strcmp
        // in getResource would run on into the fields behind the name.
        entry.name[kNameSize - 1] = '\0';
        // The three numbers are taken over unchecked. getResource tests them on each request, so a
        // bad entry makes only its own resource unavailable.
        entry.size = readLE32(raw + 256);
        entry.storedSize = readLE32(raw + 260);
        entry.offset = readLE32(raw + 264);
        m_entries.push_back(entry);
    }
    m_dataArea = table + dataOffset;
    m_dataAreaSize = tableRoom - static_cast<std::size_t>(dataOffset);
}

// Looks up the entry, checks its range, decodes it into a new block and keeps that block in
// m_handedOut. With duplicate names the first entry decides, even if it is damaged and a later one
// is not.
const std::uint8_t* CResourcePack::getResource(const char* name, std::int32_t* size) {
    // Set before any test so that each failing return below already reports 0.
    if (size != nullptr) {
        *size = 0;
    }
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [name](const Entry& entry) { return std::strcmp(entry.name, name) == 0; });
    if (found == m_entries.end() || found->size < 0 || found->offset < 0 ||
        static_cast<std::size_t>(found->offset) > m_dataAreaSize) {
        return nullptr;
    }
    const Entry& entry = *found;
    const std::uint8_t* stored = m_dataArea + entry.offset;
    // Cannot wrap, because the offset was found to be no larger than the data area.
    const std::size_t room = m_dataAreaSize - static_cast<std::size_t>(entry.offset);
    // Uncompressed entries carry no stored length of their own, so their resource size serves.
    // Size 300 with stored size 0 reads 300 bytes; with stored size 120 it reads 120 and inflates
    // them.
    const std::size_t storedBytes =
        entry.storedSize > 0 ? static_cast<std::size_t>(entry.storedSize) : static_cast<std::size_t>(entry.size);
    if (storedBytes > room ||
        (entry.storedSize > 0 && !canInflateTo(storedBytes, static_cast<std::uint64_t>(entry.size)))) {
        return nullptr;
    }
    // make_unique zeroes the array, so an unscrambled resource is followed by 20 zero bytes. An
    // inflated one may run into that slack.
    auto block = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(entry.size) + kBlockSlack);
    std::int32_t length = entry.size;
    if (entry.storedSize <= 0) {
        // Unscrambling works in place, so it is done on the copy: the packed bytes are const and
        // must still be scrambled at the next request for this name.
        std::memcpy(block.get(), stored, storedBytes);
        scrambleResourceBytes(block.get(), storedBytes);
    } else {
        uLongf inflated = static_cast<uLongf>(entry.size) + kBlockSlack;
        if (uncompress(block.get(), &inflated, stored, static_cast<uLong>(storedBytes)) != Z_OK) {
            return nullptr;
        }
        // The length really produced is reported, not the one in the entry: a stream that gives 90
        // bytes for a declared 100 reports 90.
        length = static_cast<std::int32_t>(inflated);
    }
    if (size != nullptr) {
        *size = length;
    }
    // Growth of the vector moves the owning pointers, not the blocks, so addresses handed out
    // earlier stay valid.
    m_handedOut.push_back(std::move(block));
    return m_handedOut.back().get();
}

// Compares addresses only and never reads through data, so a pointer from elsewhere just gives
// false. That lets a caller try several packs in turn.
bool CResourcePack::freeResource(const void* data) {
    const auto found =
        std::find_if(m_handedOut.begin(), m_handedOut.end(), [data](const auto& block) { return block.get() == data; });
    if (data == nullptr || found == m_handedOut.end()) {
        return false;
    }
    m_handedOut.erase(found);
    return true;
}

// Fills the table and the data area side by side, compresses the table, and joins header, table
// and data. An empty list gives an entry count of 0, which readTable turns into a reader without
// entries.
std::vector<std::uint8_t> CResourcePack::build(const std::vector<ResourceFile>& files) {
    std::vector<std::uint8_t> table(files.size() * kEntrySize, 0);
    std::vector<std::uint8_t> dataArea;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ResourceFile& file = files[i];
        std::uint8_t* entry = table.data() + i * kEntrySize;
        // At most 255 bytes are copied into a zeroed field, so the NUL is always there. Names that
        // agree in their first 255 bytes become duplicates, of which getResource finds the first.
        std::memcpy(entry, file.name.data(), std::min(file.name.size(), kNameSize - 1));
        writeLE32(entry + 256, static_cast<std::int32_t>(file.bytes.size()));
        // Must be taken before this resource's bytes are appended. Two resources stored in 120 and
        // 50 bytes get the offsets 0 and 120.
        writeLE32(entry + 264, static_cast<std::int32_t>(dataArea.size()));
        uLongf packedSize = compressBound(static_cast<uLong>(file.bytes.size()));
        std::vector<std::uint8_t> packed(packedSize);
        // An empty resource, or one that compression leaves at the same size or larger, takes the
        // scrambled path, marked by a stored size of 0.
        const bool compressed = !file.bytes.empty() &&
                                compress2(packed.data(), &packedSize, file.bytes.data(),
                                          static_cast<uLong>(file.bytes.size()), 9) == Z_OK &&
                                packedSize < file.bytes.size();
        if (compressed) {
            writeLE32(entry + 260, static_cast<std::int32_t>(packedSize));
            dataArea.insert(dataArea.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
        } else {
            writeLE32(entry + 260, 0);
            std::vector<std::uint8_t> scrambled = file.bytes;
            scrambleResourceBytes(scrambled.data(), scrambled.size());
            dataArea.insert(dataArea.end(), scrambled.begin(), scrambled.end());
        }
    }
    uLongf tableStored = compressBound(static_cast<uLong>(table.size()));
    std::vector<std::uint8_t> tableStream(tableStored);
    compress2(tableStream.data(), &tableStored, table.data(), static_cast<uLong>(table.size()), 9);
    tableStream.resize(tableStored);

    std::vector<std::uint8_t> pack(kHeaderSize + kTableHeaderSize, 0);
    std::memcpy(pack.data(), kPackTag, sizeof(kPackTag));
    writeLE32(pack.data() + 12, static_cast<std::int32_t>(kHeaderSize));
    std::uint8_t* header = pack.data() + kHeaderSize;
    writeLE32(header + 0, static_cast<std::int32_t>(kTableHeaderSize + tableStream.size()));
    // The data follows the table directly, so its offset equals the table bytes: a 200-byte stream
    // gives 220 in both fields.
    writeLE32(header + 4, static_cast<std::int32_t>(kTableHeaderSize + tableStream.size()));
    writeLE32(header + 8, static_cast<std::int32_t>(table.size()));
    writeLE32(header + 12, static_cast<std::int32_t>(tableStream.size()));
    writeLE32(header + 16, static_cast<std::int32_t>(files.size()));
    pack.insert(pack.end(), tableStream.begin(), tableStream.end());
    pack.insert(pack.end(), dataArea.begin(), dataArea.end());
    return pack;
}
