// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/stored_lists.h"

#include "framework/core/files.h"
#include "framework/core/string_helpers.h"
#include "framework/settings/chunk_file.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace FileDB {

namespace {

constexpr const char* kCountKey = "NUM";
constexpr const char* kContentMarkers[] = {"#CRVN#", "#TMBR#"};
constexpr size_t kMarkerLength = 6;

// The text of a sub-chunk: up to its NUL, never past its data. False when there is none.
bool readText(const CChunkFile& file, const std::string& name, std::string& text) {
    const uint8_t* data = nullptr;
    const int32_t size = file.getChunk(name.c_str(), &data);
    if (data == nullptr || size <= 0)
        return false;
    const auto* chars = reinterpret_cast<const char*>(data);
    text.assign(chars, strnlen(chars, static_cast<size_t>(size)));
    return true;
}

// A decimal number, with an optional sign; 0 when the text is not one or does not fit.
int32_t readNumber(const CChunkFile& file, const std::string& name) {
    std::string text;
    if (!readText(file, name, text))
        return 0;
    const char* begin = text.c_str();
    if (*begin == '+')
        ++begin;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), value);
    return error == std::errc() && end != begin ? value : 0;
}

bool hasDotComponent(const std::string& path, size_t from) {
    size_t start = from;
    for (size_t i = from; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            const std::string_view part(path.data() + start, i - start);
            if (part == "." || part == "..")
                return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace

bool isSafeStoredPath(const std::string& path) {
    if (path.empty() || path.size() > kMaxStoredPathLength)
        return false;
    for (const char* marker : kContentMarkers) {
        if (path.compare(0, kMarkerLength, marker) == 0) {
            const size_t rest = kMarkerLength;
            return path.size() > rest && path[rest] != '/' && path[rest] != '\\' && !hasDotComponent(path, rest);
        }
    }
    return (path[0] == '/' || path[0] == '\\') && !hasDotComponent(path, 0);
}

bool parseStoredList(const StoredListFormat& format, const void* data, int32_t size,
                     std::vector<StoredListEntry>& entries) {
    CChunkFile file;
    file.setName(format.containerName);
    if (file.read(data, size) != CChunkFile::kResultOk)
        return false;
    // Every entry needs a sub-chunk of its own, so no honest count exceeds the sub-chunks held.
    const int32_t count = std::min(readNumber(file, kCountKey), file.getChunkCount());
    for (int32_t i = 0; i < count; ++i) {
        StoredListEntry entry;
        if (!readText(file, formatString(format.pathKey, i), entry.path) || !isSafeStoredPath(entry.path))
            continue;
        if (format.typeKey != nullptr)
            entry.type = readNumber(file, formatString(format.typeKey, i));
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<uint8_t> buildStoredList(const StoredListFormat& format, const std::vector<StoredListEntry>& entries) {
    CChunkFile file;
    file.setName(format.containerName);
    file.addTextChunk(kCountKey, formatString("%i", static_cast<int>(entries.size())).c_str());
    for (size_t i = 0; i < entries.size(); ++i) {
        file.addTextChunk(formatString(format.pathKey, static_cast<int>(i)).c_str(), entries[i].path.c_str());
        if (format.typeKey != nullptr)
            file.addTextChunk(formatString(format.typeKey, static_cast<int>(i)).c_str(),
                              formatString("%i", entries[i].type).c_str());
    }
    const uint8_t* bytes = nullptr;
    const int32_t length = file.write(&bytes);
    return length > 0 && bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
}

StoredListRead readStoredList(const StoredListFormat& format, const std::string& settingsFolder,
                              std::vector<StoredListEntry>& entries) {
    // Without a settings folder there is no list: the current folder is nobody's settings folder.
    const std::string path = settingsFolder + format.fileName;
    char* data = nullptr;
    int32_t size = 0;
    if (settingsFolder.empty() || !fileExists(path.c_str()))
        return StoredListRead::kMissing;
    if (readWholeFile(path.c_str(), &data, &size)) {
        const std::unique_ptr<char[]> owned(data);
        if (parseStoredList(format, data, size, entries))
            return StoredListRead::kRead;
    }
    // Kept aside: the list written when the database goes must not be the only copy left.
    const std::string kept = path + kDamagedListSuffix;
    std::rename(path.c_str(), kept.c_str());
    return StoredListRead::kDamaged;
}

bool writeStoredList(const StoredListFormat& format, const std::string& settingsFolder,
                     const std::vector<StoredListEntry>& entries) {
    const std::vector<uint8_t> bytes = buildStoredList(format, entries);
    if (bytes.empty() || settingsFolder.empty() || !createDirectories(settingsFolder.c_str()))
        return false;
    const std::string path = settingsFolder + format.fileName;
    return writeWholeFile(path.c_str(), bytes.data(), static_cast<int64_t>(bytes.size()));
}

} // namespace FileDB
