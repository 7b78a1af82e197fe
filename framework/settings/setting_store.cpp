// SPDX-License-Identifier: GPL-3.0-or-later
// Settings blob, all integers 32-bit little-endian:
//   0  32  identifier "ID_STORED_SETTING", NUL-padded
//   32  4  total size = 52 + stored size
//   36  4  stored size (payload bytes in the blob)
//   40  4  raw size (payload bytes once decoded, the sum of the entry sizes)
//   44  4  mode: 0 plain, 1 zlib stream, 5 scrambled with the fixed table; others read as plain
//   48  4  entry count
//   52     payload: the entries one after another, each an 84-byte header and its value
// The writer always produces mode 5; the reader takes all three. The entries fill the decoded
// payload exactly and are as many as the count says; a blob that breaks any of this is refused
// whole, since the entries it would keep are not the ones that were written.
#include "framework/settings/setting_store.h"

#include "framework/settings/le_bytes.h"
#include "framework/settings/scramble_table.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <limits>
#include <new>

// serialize copies SettingsBlob and SettingEntry structures straight into the blob, and
// deserialize copies entries straight back, so their integers must already have the stored byte
// order in memory.
static_assert(std::endian::native == std::endian::little, "entries and headers are kept in memory as they are stored");

namespace {

constexpr std::int32_t kEntryHeaderSize = static_cast<std::int32_t>(sizeof(SettingEntry));
constexpr std::int32_t kNameFieldSize = 64;
// zlib cannot expand a stream by more than about 1032 to 1; a larger raw size is a lie.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Compares at most 63 characters, the length appendEntry keeps, so a longer name still finds its
// cut entry; two names that differ only after the 63rd character count as the same one.
bool namesMatch(const char* stored, const char* name) {
    return std::strncmp(stored, name, CSettingStore::kNameLength) == 0;
}

struct FaultText {
    SettingsFault fault;
    const char* text;
};

constexpr FaultText kFaultTexts[] = {
    {SettingsFault::kNone, "its settings were read whole"},
    {SettingsFault::kCutShort, "a block of its settings is shorter than a block's header"},
    {SettingsFault::kSizesDisagree, "a block of its settings gives sizes that disagree with its bytes"},
    {SettingsFault::kStreamBroken, "a compressed block of its settings does not unpack to its stated size"},
    {SettingsFault::kEntryBroken, "an entry of its settings gives sizes that do not fit its block"},
    {SettingsFault::kCountPastEntries, "a block of its settings counts more entries than it holds"},
    {SettingsFault::kEntriesPastCount, "a block of its settings holds more entries than it counts"},
};

} // namespace

const char* settingsFaultText(SettingsFault fault) {
    for (const FaultText& row : kFaultTexts) {
        if (row.fault == fault) {
            return row.text;
        }
    }
    return "its settings cannot be read";
}

// An entry is a raw block larger than SettingEntry, taken with ::operator new, so it goes back the
// same way; the structure has nothing to destroy first.
void CSettingStore::EntryDeleter::operator()(SettingEntry* entry) const {
    ::operator delete(entry);
}

CSettingStore::CSettingStore() : CSettingStore("CSET") {}

// Only the pointer is kept, and appendEntry copies four bytes from it each time, so the tag text
// must outlive the store and be at least four bytes long.
CSettingStore::CSettingStore(const char* tag) : m_tag(tag) {}

CSettingStore::~CSettingStore() = default;

// Ends the life of every pointer handed out by getString, getBlob, allocBlob, getEntry and the
// last serialize.
void CSettingStore::clear() {
    m_entries.clear();
    m_output.clear();
    m_output.shrink_to_fit();
}

// One byte beyond the entry is always NUL, so a text value is terminated whatever it holds.
CSettingStore::EntryPtr CSettingStore::allocateEntry(std::int32_t entrySize) {
    void* block = ::operator new(static_cast<std::size_t>(entrySize) + 1);
    std::memset(block, 0, static_cast<std::size_t>(entrySize) + 1);
    return EntryPtr(new (block) SettingEntry);
}

// Each set method goes through here. A negative size becomes 0, and a four-byte value gives an
// entry size of 88. The returned pointer survives later appends, because the vector moves only the
// owning pointers and not the blocks.
SettingEntry* CSettingStore::appendEntry(const char* name, std::int32_t valueSize) {
    if (valueSize < 0) {
        valueSize = 0;
    }
    EntryPtr entry = allocateEntry(kEntryHeaderSize + valueSize);
    std::memcpy(entry->tag, m_tag, sizeof(entry->tag));
    entry->reserved = 0;
    entry->entrySize = kEntryHeaderSize + valueSize;
    entry->nameSize = kNameFieldSize;
    entry->valueSize = valueSize;
    if (name != nullptr) {
        std::strncpy(entry->name, name, kNameLength);
    }
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

// Walks from the back, so after two sets of one name the later value is found. The cost grows with
// the number of entries, and a null name finds nothing.
const SettingEntry* CSettingStore::findLast(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (namesMatch((*it)->name, name)) {
            return it->get();
        }
    }
    return nullptr;
}

void CSettingStore::setInt(const char* name, std::int32_t value) {
    std::memcpy(appendEntry(name, sizeof(value))->value(), &value, sizeof(value));
}

void CSettingStore::setFloat(const char* name, float value) {
    std::memcpy(appendEntry(name, sizeof(value))->value(), &value, sizeof(value));
}

// The terminating NUL is stored as part of the value: "ab" takes 3 bytes, and a null or empty text
// takes 1, so hasValue is true for it.
void CSettingStore::setString(const char* name, const char* text) {
    if (text == nullptr) {
        text = "";
    }
    const std::size_t length = std::strlen(text);
    std::memcpy(appendEntry(name, static_cast<std::int32_t>(length + 1))->value(), text, length + 1);
}

// Null data gives an entry with no value whatever the size says; that entry still becomes the
// latest of its name and hides earlier ones from the getters.
void CSettingStore::setBlob(const char* name, const void* data, std::int32_t size) {
    SettingEntry* entry = appendEntry(name, data != nullptr ? size : 0);
    if (entry->valueSize > 0) {
        std::memcpy(entry->value(), data, static_cast<std::size_t>(entry->valueSize));
    }
}

// Hands out the zeroed value bytes for the caller to fill in place. For size 0 the pointer is not
// null but addresses the single spare byte, which has to stay NUL.
void* CSettingStore::allocBlob(const char* name, std::int32_t size) {
    return appendEntry(name, size)->value();
}

// Erases just the first entry of the name and appends the new one at the end, so the entry order
// changes. Further entries of that name stay, but the new one is last and is therefore the one
// read.
void CSettingStore::replaceInt(const char* name, std::int32_t value) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (name != nullptr && namesMatch((*it)->name, name)) {
            m_entries.erase(it);
            break;
        }
    }
    setInt(name, value);
}

// Entries carry no value type: the first four bytes are taken as the integer, even if the entry
// was set as a float, text or longer blob.
std::int32_t CSettingStore::getInt(const char* name) const {
    const SettingEntry* entry = findLast(name);
    std::int32_t value = 0;
    if (entry != nullptr && entry->valueSize >= static_cast<std::int32_t>(sizeof(value))) {
        std::memcpy(&value, entry->value(), sizeof(value));
    }
    return value;
}

float CSettingStore::getFloat(const char* name) const {
    const SettingEntry* entry = findLast(name);
    float value = 0.0f;
    if (entry != nullptr && entry->valueSize >= static_cast<std::int32_t>(sizeof(value))) {
        std::memcpy(&value, entry->value(), sizeof(value));
    }
    return value;
}

// An entry without value bytes reads as "" and not as null, thanks to the spare NUL byte. The text
// belongs to the entry and is not a copy.
const char* CSettingStore::getString(const char* name) const {
    const SettingEntry* entry = findLast(name);
    return entry != nullptr ? reinterpret_cast<const char*>(entry->value()) : nullptr;
}

// Either output may be null. Both are reset first, so a missing name gives null and 0, while an
// entry without a value gives a non-null pointer and 0.
void CSettingStore::getBlob(const char* name, const void** data, std::int32_t* size) const {
    if (data != nullptr) {
        *data = nullptr;
    }
    if (size != nullptr) {
        *size = 0;
    }
    const SettingEntry* entry = findLast(name);
    if (entry == nullptr) {
        return;
    }
    if (data != nullptr) {
        *data = entry->value();
    }
    if (size != nullptr) {
        *size = entry->valueSize;
    }
}

bool CSettingStore::hasValue(const char* name) const {
    const SettingEntry* entry = findLast(name);
    return entry != nullptr && entry->valueSize > 0;
}

SettingEntry* CSettingStore::getEntry(int index) const {
    if (index < 0 || index >= getCount()) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(index)].get();
}

void CSettingStore::serialize(const void** data, std::int32_t* size) {
    m_output.clear();
    m_output.shrink_to_fit();
    *data = nullptr;
    *size = 0;
    if (m_entries.empty()) {
        return;
    }
    // Summed in 64 bits so that many large entries cannot wrap the total before it is compared
    // with the limit.
    std::uint64_t rawSize = 0;
    for (const EntryPtr& entry : m_entries) {
        rawSize += static_cast<std::uint64_t>(entry->entrySize);
    }
    // The blob's total size must fit a signed 32-bit field, which leaves at most 2147483647 - 52 =
    // 2147483595 payload bytes.
    if (rawSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max() - kBlobHeaderSize)) {
        return;
    }
    const auto raw = static_cast<std::int32_t>(rawSize);
    m_output.assign(static_cast<std::size_t>(kBlobHeaderSize + raw), 0);
    std::uint8_t* blob = m_output.data();
    SettingsBlob header{};
    std::memcpy(header.identifier, kBlobIdentifier, std::strlen(kBlobIdentifier) + 1);
    // A store holding one integer has a raw size of 88 and a total size of 140.
    header.totalSize = kBlobHeaderSize + raw;
    header.storedSize = raw;
    header.rawSize = raw;
    header.mode = kModeScrambled;
    header.entryCount = static_cast<std::uint32_t>(m_entries.size());
    std::memcpy(blob, &header, sizeof(header));
    std::uint8_t* cursor = blob + kBlobHeaderSize;
    for (const EntryPtr& entry : m_entries) {
        // The entry size covers the header and value but not the spare NUL byte, which never
        // reaches the blob.
        std::memcpy(cursor, entry.get(), static_cast<std::size_t>(entry->entrySize));
        cursor += entry->entrySize;
    }
    // The header stays unscrambled, since the reader needs its sizes and mode before it can decode
    // the payload.
    scrambleSettingsPayload(blob + kBlobHeaderSize, static_cast<std::size_t>(raw));
    *data = blob;
    *size = kBlobHeaderSize + raw;
}

// Decodes the payload into exactly raw-size bytes; a fault when the header's sizes disagree with
// the bytes given or the zlib stream does not inflate to the raw size.
SettingsFault CSettingStore::decodePayload(const std::uint8_t* bytes, std::int32_t length,
                                           std::vector<std::uint8_t>& payload) const {
    const std::int32_t storedSize = readLE32(bytes + 36);
    const std::int32_t rawSize = readLE32(bytes + 40);
    const std::int32_t mode = readLE32(bytes + 44);
    // The caller has checked that length is at least 52, so the subtraction cannot go negative.
    // Bytes beyond the stored size are tolerated and ignored.
    if (storedSize < 0 || rawSize < 0 || storedSize > length - kBlobHeaderSize) {
        return SettingsFault::kSizesDisagree;
    }
    const std::uint8_t* stored = bytes + kBlobHeaderSize;
    if (mode == kModeZlib) {
        // Tested before the buffer is allocated, so a tiny stream cannot demand a huge one: 10
        // stored bytes allow a raw size of at most 10 * 1032 + 64 = 10384.
        if (static_cast<std::uint64_t>(rawSize) > static_cast<std::uint64_t>(storedSize) * kMaxInflateRatio + 64) {
            return SettingsFault::kSizesDisagree;
        }
        payload.assign(static_cast<std::size_t>(rawSize), 0);
        uLongf inflated = static_cast<uLongf>(rawSize);
        const int result = uncompress(payload.data(), &inflated, stored, static_cast<uLong>(storedSize));
        // A stream that ends early still returns Z_OK with a smaller count, so the inflated length
        // is compared too.
        return result == Z_OK && inflated == static_cast<uLongf>(rawSize) ? SettingsFault::kNone
                                                                          : SettingsFault::kStreamBroken;
    }
    if (rawSize > storedSize) {
        return SettingsFault::kSizesDisagree;
    }
    payload.assign(stored, stored + rawSize);
    if (mode == kModeScrambled) {
        scrambleSettingsPayload(payload.data(), payload.size());
    }
    return SettingsFault::kNone;
}

SettingsFault CSettingStore::deserialize(const void* data, std::int32_t length) {
    if (data == nullptr || length <= 0) {
        clear();
        return SettingsFault::kNone;
    }
    // The fixed-offset header reads below and in decodePayload reach up to byte 51, so this check
    // has to come before them.
    if (length < kBlobHeaderSize) {
        return SettingsFault::kCutShort;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint32_t count = readLEU32(bytes + 48);
    std::vector<std::uint8_t> payload;
    if (const SettingsFault fault = decodePayload(bytes, length, payload); fault != SettingsFault::kNone) {
        return fault;
    }
    // Built aside: the store changes only once every entry is in.
    std::vector<EntryPtr> entries;
    std::size_t cursor = 0;
    while (cursor < payload.size()) {
        // Checked before the next entry is parsed, so no more entries are allocated than the
        // header counts.
        if (entries.size() == count) {
            return SettingsFault::kEntriesPastCount;
        }
        const std::size_t remaining = payload.size() - cursor;
        if (remaining < static_cast<std::size_t>(kEntryHeaderSize)) {
            return SettingsFault::kEntryBroken;
        }
        const std::uint8_t* header = payload.data() + cursor;
        const std::int32_t entrySize = readLE32(header + 8);
        const std::int32_t valueSize = readLE32(header + 16);
        // The first test keeps the later subtraction from going negative. With an entry size of
        // 88, a value size of 4 passes and 5 is refused; a smaller value is allowed and leaves
        // unused bytes inside the entry.
        if (entrySize < kEntryHeaderSize || static_cast<std::size_t>(entrySize) > remaining || valueSize < 0 ||
            valueSize > entrySize - kEntryHeaderSize) {
            return SettingsFault::kEntryBroken;
        }
        EntryPtr entry = allocateEntry(entrySize);
        std::memcpy(entry.get(), header, static_cast<std::size_t>(entrySize));
        // A stored name may fill all 64 bytes; ending it here lets users of getEntry treat it as a
        // C string.
        entry->name[kNameLength] = '\0';
        entries.push_back(std::move(entry));
        // Steps by the entry size, not by 84 plus the value size, so unused bytes are skipped.
        // Each step is at least 84, so the loop ends.
        cursor += static_cast<std::size_t>(entrySize);
    }
    if (entries.size() != count) {
        return SettingsFault::kCountPastEntries;
    }
    // Nothing reads the caller's bytes after this point, so they may lie in this store's own last
    // blob, which is released here.
    clear();
    m_entries = std::move(entries);
    return SettingsFault::kNone;
}
