// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/file_item_store.h"

#include "framework/core/paths.h"

#include <algorithm>
#include <cstring>

// Keeps one shared item for each distinct path, so a flag set through one holder is seen by the
// others. Both adding methods hash the path with find, merge the flags into a hit, and call add
// only on a miss. find leaves its digest in m_context and add takes the id from there, so nothing
// may hash another path in between.
FileItem::FileItem(const std::string& name, const std::string& path, const unsigned char id[kIdSize], int32_t flags)
    : name(name), path(path), flags(flags) {
    std::memcpy(this->id, id, kIdSize);
}

bool FileItem::hasId(const unsigned char other[kIdSize]) const {
    return std::memcmp(id, other, kIdSize) == 0;
}

CFileItemStore::CFileItemStore() {
    MD5Init(&m_context);
}

CFileItemStore::~CFileItemStore() = default;

FileItem* CFileItemStore::find(const char* path) {
    // Keyed character for character: no separator, case or trailing-slash folding.
    MD5Init(&m_context);
    MD5Update(&m_context, reinterpret_cast<const unsigned char*>(path), static_cast<uint32_t>(std::strlen(path)));
    MD5Final(&m_context);
    IdKey key;
    std::memcpy(key.bytes, m_context.digest, sizeof key.bytes);
    const auto found = m_byId.find(key);
    return found != m_byId.end() ? found->second : nullptr;
}

FileItem* CFileItemStore::add(const std::string& name, const char* path, int32_t flags) {
    // Items are held by pointer, so the addresses given out stay valid when the vector grows.
    m_items.push_back(std::make_unique<FileItem>(name, path, m_context.digest, flags));
    FileItem* item = m_items.back().get();
    IdKey key;
    std::memcpy(key.bytes, item->id, sizeof key.bytes);
    m_byId.emplace(key, item);
    return item;
}

FileItem* CFileItemStore::addPath(const char* path, int32_t flags) {
    // find measures the path with strlen, so null is turned into the empty path first.
    if (path == nullptr)
        path = "";
    std::string name = Core::pathBaseName(path) + Core::pathExtension(path);
    if (name.empty()) {
        // A folder or a bare drive: "C:\" is shown as "C:".
        name = Core::convertSlashes(Core::kSlashStyleForward, path);
        if (!name.empty() && name.back() == '/')
            name.pop_back();
    }
    if (FileItem* item = find(path)) {
        item->flags |= flags;
        return item;
    }
    return add(name, path, flags);
}

FileItem* CFileItemStore::findOrAdd(const char* name, const char* path, int32_t flags) {
    if (path == nullptr)
        path = "";
    if (FileItem* item = find(path)) {
        item->flags |= flags;
        return item;
    }
    return add(name != nullptr ? name : "", path, flags);
}

void CFileItemStore::collect(std::vector<FileItem*>& out, int32_t value, int32_t mask) const {
    out.clear();
    for (const auto& item : m_items) {
        // With mask 0x9 (ITEM_FOLDER and ITEM_FAVOURITE), value 0x9 picks favourite folders and
        // value 0x8 picks favourites that are not folders; flags outside the mask do not matter.
        if ((item->flags & mask) == value)
            out.push_back(item.get());
    }
}
