// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's three list files in the settings folder, "TagList.dat" (tagged files),
// "FavList.dat" (favourite folders) and "LibList.dat" (library folders): one reader and one
// writer over a table of the three formats. Each is a chunk-file container of text sub-chunks,
// every text stored with its terminating NUL:
//   "NUM"          the entry count in decimal
//   path key %i    the path of entry i, for i = 0 .. count - 1
//   type key %i    (favourites only, after each path) the entry's item flags in decimal
// A read checks the count against the sub-chunks present and every text against its sub-chunk;
// entries whose path is missing, too long or could lead out of its folder are dropped. A write
// replaces the file only once the whole new file is on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FileDB {

struct StoredListFormat {
    const char* fileName;
    const char* containerName;
    const char* pathKey; // printf format of the path sub-chunks
    const char* typeKey; // printf format of the type sub-chunks, or null
};

inline constexpr StoredListFormat kTagListFormat = {"TagList.dat", "CORVTAGGEDFILES", "TAG%i", nullptr};
inline constexpr StoredListFormat kFavouriteListFormat = {"FavList.dat", "CORVFAVOURITES", "FAV%i", "FAVTYPE%i"};
// The library list shares the favourites' container name.
inline constexpr StoredListFormat kLibraryListFormat = {"LibList.dat", "CORVFAVOURITES", "FAV%i", nullptr};

struct StoredListEntry {
    std::string path;
    int32_t type = 0;
    bool operator==(const StoredListEntry&) const = default;
};

enum class StoredListRead { kRead, kMissing, kDamaged };

// Longest path a list keeps.
inline constexpr size_t kMaxStoredPathLength = 1023;
// The suffix a damaged list file is kept under, so that the next write does not destroy it.
inline constexpr const char* kDamagedListSuffix = ".damaged";

// Appends the entries of the container bytes; false when the container is not of this format or
// is damaged (nothing is appended then).
bool parseStoredList(const StoredListFormat& format, const void* data, int32_t size,
                     std::vector<StoredListEntry>& entries);
std::vector<uint8_t> buildStoredList(const StoredListFormat& format, const std::vector<StoredListEntry>& entries);

// settingsFolder ends in '/'; an empty one holds no list. A damaged file is renamed with kDamagedListSuffix.
StoredListRead readStoredList(const StoredListFormat& format, const std::string& settingsFolder,
                              std::vector<StoredListEntry>& entries);
// Creates the settings folder; false when the file could not be replaced whole.
bool writeStoredList(const StoredListFormat& format, const std::string& settingsFolder,
                     const std::vector<StoredListEntry>& entries);

// True for a path a list may hold: a content-pack or sibling path ("#CRVN#", "#TMBR#") that
// stays inside its content, or an absolute disk path, neither with a "." or ".." component.
bool isSafeStoredPath(const std::string& path);

} // namespace FileDB
