// SPDX-License-Identifier: GPL-3.0-or-later
// The flat key/value store in which every saved state is written, and its settings blob. Entries
// are appended in order and never replaced on set; the last entry of a name is the one read.
// The store owns its entries and the blob of its last serialize.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One entry, the same 84-byte header in memory and inside a blob, followed by its value.
struct SettingEntry {
    char tag[4];
    std::int32_t reserved;
    std::int32_t entrySize; // 84 + value size
    std::int32_t nameSize;  // always 64
    std::int32_t valueSize;
    char name[64];

    std::uint8_t* value() { return reinterpret_cast<std::uint8_t*>(this) + sizeof(SettingEntry); }
    const std::uint8_t* value() const { return reinterpret_cast<const std::uint8_t*>(this) + sizeof(SettingEntry); }
};
static_assert(sizeof(SettingEntry) == 84, "the entry header is part of the stored format");

// The 52-byte header at the start of every settings blob; the payload follows it.
struct SettingsBlob {
    char identifier[32]; // "ID_STORED_SETTING", NUL-padded
    std::int32_t totalSize;
    std::int32_t storedSize;
    std::int32_t rawSize;
    std::int32_t mode;
    std::uint32_t entryCount;
};
static_assert(sizeof(SettingsBlob) == 52, "the blob header is part of the stored format");

// Why a settings blob was refused: a blob is read whole or not at all. kNone when it was read.
enum class SettingsFault : std::uint8_t {
    kNone,
    kCutShort,         // fewer bytes than a blob's header
    kSizesDisagree,    // the header's sizes disagree with the bytes given
    kStreamBroken,     // the compressed payload does not inflate to its raw size
    kEntryBroken,      // an entry's sizes do not fit what is left of the payload
    kCountPastEntries, // the header counts more entries than the payload holds
    kEntriesPastCount, // the payload holds more than the header counts
};

// The fault in words, for a person told why a file was refused ("its entry count ...").
const char* settingsFaultText(SettingsFault fault);

class CSettingStore {
public:
    static constexpr int kNameLength = 63;
    static constexpr std::int32_t kBlobHeaderSize = 52;
    // What every settings blob starts with (SettingsBlob::identifier).
    static constexpr const char* kBlobIdentifier = "ID_STORED_SETTING";
    static constexpr std::int32_t kModePlain = 0;
    static constexpr std::int32_t kModeZlib = 1;
    static constexpr std::int32_t kModeScrambled = 5;

    CSettingStore();
    // The four-character tag copied into every entry this store creates ("CSET" by default).
    explicit CSettingStore(const char* tag);
    virtual ~CSettingStore();
    CSettingStore(const CSettingStore&) = delete;
    CSettingStore& operator=(const CSettingStore&) = delete;

    virtual void clear();

    void setInt(const char* name, std::int32_t value);
    void setFloat(const char* name, float value);
    void setString(const char* name, const char* text);
    void setBlob(const char* name, const void* data, std::int32_t size);
    void* allocBlob(const char* name, std::int32_t size);
    void replaceInt(const char* name, std::int32_t value);

    // 0 when no entry matches or its value is shorter than four bytes.
    std::int32_t getInt(const char* name) const;
    float getFloat(const char* name) const;
    // Always a terminated text (a value without a NUL ends at its last byte); null when no entry matches.
    const char* getString(const char* name) const;
    void getBlob(const char* name, const void** data, std::int32_t* size) const;
    bool hasValue(const char* name) const;

    int getCount() const { return static_cast<int>(m_entries.size()); }
    SettingEntry* getEntry(int index) const;

    void setCompressFlag(std::uint8_t flag) { m_compressFlag = flag; }
    std::uint8_t getCompressFlag() const { return m_compressFlag; }

    // The blob stays owned by the store until its next serialize, clear or deserialize.
    void serialize(const void** data, std::int32_t* size);
    // Replaces the entries with the blob's. A refused blob leaves the store as it was; no bytes
    // at all read as an empty store.
    SettingsFault deserialize(const void* data, std::int32_t length);

private:
    struct EntryDeleter {
        void operator()(SettingEntry* entry) const;
    };
    using EntryPtr = std::unique_ptr<SettingEntry, EntryDeleter>;

    static EntryPtr allocateEntry(std::int32_t entrySize);
    SettingEntry* appendEntry(const char* name, std::int32_t valueSize);
    const SettingEntry* findLast(const char* name) const;
    SettingsFault decodePayload(const std::uint8_t* bytes, std::int32_t length,
                                std::vector<std::uint8_t>& payload) const;

    const char* m_tag;
    std::vector<EntryPtr> m_entries;
    std::vector<std::uint8_t> m_output;
    std::uint8_t m_compressFlag = 0;
};
