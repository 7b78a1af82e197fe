// SPDX-License-Identifier: GPL-3.0-or-later
// One entry of the content browser (folder, file, drive, pack entry, sibling content, a database
// root): its display name, its path, the MD5 of the path as its id, and the flags that say what
// it is and what the user did with it. Items belong to the editor's CFileItemStore.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t ITEM_FOLDER = 0x1;
inline constexpr int32_t ITEM_FILE = 0x2;
inline constexpr int32_t ITEM_LIBRARY = 0x4;
inline constexpr int32_t ITEM_FAVOURITE = 0x8;
inline constexpr int32_t ITEM_TAGGED = 0x10;
inline constexpr int32_t ITEM_MARKED = 0x20;
inline constexpr int32_t ITEM_PACK_SAMPLE = 0x40;
inline constexpr int32_t ITEM_PRESET = 0x80;
inline constexpr int32_t ITEM_PACK_PRESET = 0x100;
inline constexpr int32_t ITEM_TAMBRA = 0x200;
inline constexpr int32_t ITEM_ROOT = 0x400;
inline constexpr int32_t ITEM_TAMBRA_SAMPLE = 0x800;
inline constexpr int32_t ITEM_TAMBRA_PRESET = 0x1000;
inline constexpr int32_t ITEM_NOTICE = 0x1000000;

struct FileItem {
    static constexpr int kIdSize = 16;

    FileItem(const std::string& name, const std::string& path, const unsigned char id[kIdSize], int32_t flags);
    bool hasId(const unsigned char other[kIdSize]) const;

    std::string name;
    std::string path; // exactly as given when the item was made
    unsigned char id[kIdSize];
    int32_t flags;
    int32_t highlightTime = 0;
};
