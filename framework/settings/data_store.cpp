// SPDX-License-Identifier: GPL-3.0-or-later
// Serialised data store, all integers 32-bit little-endian; the flags are not stored:
//   0   64  store name, NUL-padded
//   64   4  total size = 72 + the sum of the record sizes
//   68   4  record count
//   72      records, each: 128-byte entry name (NUL-padded), 4-byte data size, the data
#include "framework/settings/data_store.h"

#include "framework/settings/le_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Core {

namespace {

// Used when the constructor is given null. The name matters beyond display: deserialize rejects
// data written under another store name.
constexpr const char* kDefaultName = "DSTORE";
constexpr std::size_t kRecordNameSize = 128;

// Names are cut to 127 characters before every lookup, so the full name finds its entry.
void cutName(char (&field)[CDataStore::kEntryNameLength + 1], const char* name, std::size_t available) {
    // Clearing the whole field ends the text and leaves no stray bytes behind it, which matters
    // because serialize copies the field whole. A null name becomes the empty name.
    std::memset(field, 0, sizeof(field));
    if (name != nullptr) {
        std::memcpy(field, name, strnlen(name, std::min<std::size_t>(available, CDataStore::kEntryNameLength)));
    }
}

} // namespace

CDataStore::CDataStore(const char* name) {
    std::memset(m_name, 0, sizeof(m_name));
    std::strncpy(m_name, name != nullptr ? name : kDefaultName, kStoreNameLength);
}

CDataStore::~CDataStore() = default;

// All include bits must be set and no exclude bit may be. With include 1 and exclude 4, flags 3
// pass, while 2 and 5 do not; 0 and 0 select every entry.
bool CDataStore::isSelected(std::int32_t flags, std::int32_t include, std::int32_t exclude) {
    return (flags & include) == include && (flags & exclude) == 0;
}

// Cuts the key just as create cuts stored names; otherwise a longer name would never match its own
// entry and getEntry would add it again.
CDataStore::Entry* CDataStore::find(const char* name) const {
    char key[kEntryNameLength + 1];
    cutName(key, name, kEntryNameLength);
    for (const auto& entry : m_entries) {
        if (std::strcmp(entry->name, key) == 0) {
            return entry.get();
        }
    }
    return nullptr;
}

// Does not look for an existing entry, so callers call find first. If either nothrow allocation
// fails, null is returned and the list is unchanged.
CDataStore::Entry* CDataStore::create(const char* name, std::uint32_t size, const void* initial, std::int32_t flags) {
    auto entry = std::unique_ptr<Entry>(new (std::nothrow) Entry{});
    if (!entry) {
        return nullptr;
    }
    cutName(entry->name, name, kEntryNameLength);
    entry->flags = flags;
    entry->size = size;
    // Remembers how much was allocated, as deserialize may later lower size.
    entry->capacity = size;
    // One byte at least, so that an empty block still has an address of its own.
    entry->data.reset(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]());
    if (!entry->data) {
        return nullptr;
    }
    // The block was zeroed when allocated, so without initial data the client sees zeros.
    if (initial != nullptr && size > 0) {
        std::memcpy(entry->data.get(), initial, size);
    }
    // Entries are held by pointer, so growth of the list leaves the blocks already given to
    // clients where they are.
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

// Creates the entry on first use and afterwards returns the same block, ignoring initial. If the
// entry holds 16 bytes, a request for 8 gets the block and one for 32 gets null.
void* CDataStore::getEntry(const char* name, std::uint32_t size, const void* initial, std::int32_t flags) {
    if (name == nullptr) {
        return nullptr;
    }
    if (Entry* entry = find(name)) {
        // 0 means "leave the flags alone", so this call cannot reset them to 0. The change is made
        // even if the size test below then returns null.
        if (flags != 0) {
            entry->flags = flags;
        }
        return entry->size >= size ? entry->data.get() : nullptr;
    }
    Entry* entry = create(name, size, initial, flags);
    return entry != nullptr ? entry->data.get() : nullptr;
}

std::int32_t CDataStore::getFlags(const char* name) const {
    const Entry* entry = find(name);
    return entry != nullptr ? entry->flags : 0;
}

// Clients may still hold block addresses, so the entries are moved to m_retired, not freed. A
// later getEntry with the same name no longer finds them and creates a fresh block.
void CDataStore::clear() {
    for (auto& entry : m_entries) {
        m_retired.push_back(std::move(entry));
    }
    m_entries.clear();
}

// One selected entry of 10 bytes gives 72 + 132 + 10 = 214.
std::uint32_t CDataStore::getSerializedSize(std::int32_t include, std::int32_t exclude) const {
    std::uint32_t size = kHeaderSize;
    for (const auto& entry : m_entries) {
        if (isSelected(entry->flags, include, exclude)) {
            size += kRecordHeaderSize + entry->size;
        }
    }
    return size;
}

// With a null *buffer the store uses its own m_output, valid until the next such call. A caller's
// buffer must hold at least getSerializedSize bytes for the same include and exclude flags; its
// size is not checked here.
int CDataStore::serialize(void** buffer, std::uint32_t* size, std::int32_t include, std::int32_t exclude) {
    if (size == nullptr || buffer == nullptr) {
        return kResultNoSize;
    }
    const std::uint32_t total = getSerializedSize(include, exclude);
    *size = total;
    std::uint8_t* out = static_cast<std::uint8_t*>(*buffer);
    if (out == nullptr) {
        // Lets go of the previous output first, so that old and new need not be in memory
        // together.
        m_output.clear();
        m_output.shrink_to_fit();
        try {
            m_output.assign(total, 0);
        } catch (const std::bad_alloc&) {
            return kResultNoMemory;
        }
        out = m_output.data();
        *buffer = out;
    }
    std::memset(out, 0, kHeaderSize);
    std::memcpy(out, m_name, sizeof(m_name));
    writeLE32(out + 64, total);
    std::uint32_t count = 0;
    std::uint8_t* cursor = out + kHeaderSize;
    for (const auto& entry : m_entries) {
        if (!isSelected(entry->flags, include, exclude)) {
            continue;
        }
        std::memset(cursor, 0, kRecordNameSize);
        std::memcpy(cursor, entry->name, sizeof(entry->name));
        writeLE32(cursor + kRecordNameSize, entry->size);
        std::memcpy(cursor + kRecordHeaderSize, entry->data.get(), entry->size);
        cursor += kRecordHeaderSize + entry->size;
        ++count;
    }
    // Written last, since the number of selected entries is known only after the loop.
    writeLE32(out + 68, count);
    return kResultOk;
}

// Merges records into the store: entries the data does not mention keep their contents. Once the
// header is accepted the result is kResultOk, even if the records end early.
int CDataStore::deserialize(const void* data, std::uint32_t length, std::int32_t include, std::int32_t exclude) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (bytes == nullptr || length < kHeaderSize) {
        return kResultTooShort;
    }
    if (std::strncmp(reinterpret_cast<const char*>(bytes), m_name, sizeof(m_name)) != 0) {
        return kResultWrongName;
    }
    if (readLEU32(bytes + 64) != length) {
        return kResultWrongSize;
    }
    const std::uint32_t count = readLEU32(bytes + 68);
    std::uint32_t remaining = length - kHeaderSize;
    const std::uint8_t* cursor = bytes + kHeaderSize;
    // Stop at the first record that runs past the bytes given.
    for (std::uint32_t taken = 0; taken < count && remaining != 0; ++taken) {
        // Also keeps the subtraction in the next test from wrapping. With 140 bytes remaining, a
        // record may hold at most 140 - 132 = 8 data bytes.
        if (remaining < kRecordHeaderSize) {
            break;
        }
        const std::uint32_t dataSize = readLEU32(cursor + kRecordNameSize);
        if (dataSize > remaining - kRecordHeaderSize) {
            break;
        }
        char name[kEntryNameLength + 1];
        // The limit matters because the stored name field may lack a NUL.
        cutName(name, reinterpret_cast<const char*>(cursor), kEntryNameLength);
        Entry* entry = find(name);
        // Flags are not part of the data, so a new entry gets the include bits, which lets it pass
        // the include test below.
        if (entry == nullptr) {
            entry = create(name, dataSize, nullptr, include);
        }
        // A record larger than the live block is skipped: the block cannot grow under its client.
        if (entry != nullptr && isSelected(entry->flags, include, exclude) && dataSize <= entry->capacity) {
            std::memcpy(entry->data.get(), cursor + kRecordHeaderSize, dataSize);
            // Only size shrinks, not capacity: a 16-byte block that took an 8-byte record can
            // still take a 16-byte one later.
            entry->size = dataSize;
        }
        // Skipped records are stepped over too, so the next one is read from its proper start.
        cursor += kRecordHeaderSize + dataSize;
        remaining -= kRecordHeaderSize + dataSize;
    }
    return kResultOk;
}

} // namespace Core
