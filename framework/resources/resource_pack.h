// SPDX-License-Identifier: GPL-3.0-or-later
// The resource pack ("RESOURCE2") in which the library's built-in resources travel: a zlib
// table of contents over a data area of compressed or scrambled resources. The reader refers to
// the packed bytes without copying them and owns every block it hands out until it is given
// back or the reader is deleted.
#pragma once

#include "framework/resources/resource_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CResourcePack {
public:
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kTableHeaderSize = 20;
    static constexpr std::size_t kEntrySize = 268;
    static constexpr std::size_t kNameSize = 256;

    // True when the bytes start with the pack's tag.
    static bool isPack(const std::uint8_t* bytes, std::size_t size);
    // The bytes must stay valid while the reader lives. A damaged pack gives a reader without
    // entries.
    CResourcePack(const std::uint8_t* bytes, std::size_t size);
    ~CResourcePack();
    CResourcePack(const CResourcePack&) = delete;
    CResourcePack& operator=(const CResourcePack&) = delete;

    std::size_t getEntryCount() const { return m_entries.size(); }
    // Null past the end.
    const char* getEntryName(std::size_t index) const {
        return index < m_entries.size() ? m_entries[index].name : nullptr;
    }
    // A new block holding the resource; null (and size 0) when the pack lacks it or it is damaged.
    const std::uint8_t* getResource(const char* name, std::int32_t* size);
    // True when the block was one this reader handed out; it is freed then.
    bool freeResource(const void* data);
    std::size_t getHandedOutCount() const { return m_handedOut.size(); }

    // The writer: each resource compressed when that makes it smaller, else scrambled.
    static std::vector<std::uint8_t> build(const std::vector<ResourceFile>& files);

private:
    struct Entry {
        char name[kNameSize];
        std::int32_t size;
        std::int32_t storedSize; // 0 or less: scrambled, not compressed
        std::int32_t offset;     // into the data area
    };

    void readTable(const std::uint8_t* bytes, std::size_t size);

    const std::uint8_t* m_dataArea = nullptr;
    std::size_t m_dataAreaSize = 0;
    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_handedOut;
};
