// SPDX-License-Identifier: GPL-3.0-or-later
// The items of one editor's browser databases, keyed by the MD5 of their path, so every tree
// node and row that shows a path shares one item and its flags. Items are only ever added and
// live as long as the store. Interface thread only; no lock.
#pragma once

#include "content/filedb/file_item.h"
#include "framework/core/md5.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

class CFileItemStore {
public:
    CFileItemStore();
    ~CFileItemStore();
    CFileItemStore(const CFileItemStore&) = delete;
    CFileItemStore& operator=(const CFileItemStore&) = delete;

    // The item of a path, named by its base name and extension (a path ending in a separator by
    // the path itself, forward slashes, no trailing '/'). An existing item gets the flags ORed in.
    FileItem* addPath(const char* path, int32_t flags);
    // The same with a caller's name, used only when the item is new.
    FileItem* findOrAdd(const char* name, const char* path, int32_t flags);
    // Replaces out with every item, in store order, whose flags & mask equal value.
    void collect(std::vector<FileItem*>& out, int32_t value, int32_t mask) const;

    int getCount() const { return static_cast<int>(m_items.size()); }

private:
    // Digests the path into the context's digest and returns the item with that id, or null.
    FileItem* find(const char* path);
    FileItem* add(const std::string& name, const char* path, int32_t flags);

    struct IdKey {
        unsigned char bytes[FileItem::kIdSize];
        bool operator==(const IdKey& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
    };
    struct IdHash {
        size_t operator()(const IdKey& key) const {
            size_t value;
            std::memcpy(&value, key.bytes, sizeof value); // an MD5 digest is already well mixed
            return value;
        }
    };

    std::vector<std::unique_ptr<FileItem>> m_items;
    // The items by id, so that listing a large library stays linear; m_items keeps store order.
    std::unordered_map<IdKey, FileItem*, IdHash> m_byId;
    MD5_CTX m_context;
};
