// SPDX-License-Identifier: GPL-3.0-or-later
// A list of named blocks of bytes with a flags word each: clients ask for a block by name and
// keep its pointer as their own storage. Blocks selected by include and exclude masks are
// serialised into one flat record ("DSTORE" by default) and merged back from it.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Core {

class CDataStore {
public:
    static constexpr int kStoreNameLength = 63;
    static constexpr int kEntryNameLength = 127;
    static constexpr std::uint32_t kHeaderSize = 72;
    static constexpr std::uint32_t kRecordHeaderSize = 132;

    static constexpr int kResultOk = 0;
    static constexpr int kResultNoSize = -1;   // serialize: no out-size pointer
    static constexpr int kResultNoMemory = 1;  // serialize: the buffer cannot be allocated
    static constexpr int kResultTooShort = -1; // deserialize: fewer than 72 bytes
    static constexpr int kResultWrongName = 2; // deserialize: another store's name
    static constexpr int kResultWrongSize = 3; // deserialize: total size is not the length

    explicit CDataStore(const char* name = nullptr);
    ~CDataStore();
    CDataStore(const CDataStore&) = delete;
    CDataStore& operator=(const CDataStore&) = delete;

    // Get or create. An existing entry keeps its contents; non-zero flags replace its flags; null
    // when it is smaller than asked. The block stays valid as long as the store lives.
    void* getEntry(const char* name, std::uint32_t size, const void* initial, std::int32_t flags);
    std::int32_t getFlags(const char* name) const;
    // Empties the list. Blocks already handed out stay allocated until the store is destroyed,
    // since clients keep their pointers.
    void clear();

    std::uint32_t getSerializedSize(std::int32_t include, std::int32_t exclude) const;
    // *buffer non-null: written there (at least getSerializedSize bytes); null: into the store's
    // own buffer, returned through it.
    int serialize(void** buffer, std::uint32_t* size, std::int32_t include, std::int32_t exclude);
    // Merges the records into the live entries.
    int deserialize(const void* data, std::uint32_t length, std::int32_t include, std::int32_t exclude);

    const char* getName() const { return m_name; }

private:
    struct Entry {
        char name[kEntryNameLength + 1];
        std::int32_t flags;
        std::uint32_t size;
        std::uint32_t capacity;
        std::unique_ptr<std::uint8_t[]> data;
    };

    static bool isSelected(std::int32_t flags, std::int32_t include, std::int32_t exclude);
    Entry* find(const char* name) const;
    Entry* create(const char* name, std::uint32_t size, const void* initial, std::int32_t flags);

    std::list<std::unique_ptr<Entry>> m_entries;
    std::vector<std::unique_ptr<Entry>> m_retired;
    char m_name[kStoreNameLength + 1];
    std::vector<std::uint8_t> m_output;
};

} // namespace Core
