// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/paths.h"

#include <algorithm>
#include <cstring>

namespace {

// Splits, converts and folds paths purely as text, without consulting the file system. The split
// function finds every boundary, the owned-string functions cut their parts from its result, and
// the buffer forms copy those strings out through copyOut. Calls without an output buffer use a
// thread-local one chosen by operation number, so the next such call on the same thread overwrites
// the earlier result. Slash conversion keeps the length of a text, which relativePath relies on to
// turn a match into an offset.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Where the parts of a path lie, per the splitting rules: the drive, then offsets into the text
// after it.
struct PathSplit {
    // Both views point into the caller's text, so a PathSplit must not outlive it.
    std::string_view drive;
    std::string_view rest;
    std::size_t nameStart = 0;
    std::size_t extensionStart = 0;
    bool hasExtension = false;
};

// For 'C:/dir/name.tar.gz' the drive is 'C:', the rest is '/dir/name.tar.gz', nameStart is 5 and
// extensionStart is 13.
PathSplit split(std::string_view path) {
    PathSplit s;
    if (path.size() >= 2 && path[1] == ':') {
        s.drive = path.substr(0, 2);
        s.rest = path.substr(2);
    } else {
        s.rest = path;
    }
    // Without a colon, find returns npos and min turns it into the length. Dots after a colon are
    // not searched: 'a.b:c.d' has the extension '.b:c.d'.
    const std::size_t end = std::min(s.rest.find(':'), s.rest.size());
    s.extensionStart = end;
    // Testing before decrementing lets the unsigned index reach 0 without wrapping. Stopping at a
    // separator keeps a dot in a folder name from counting.
    for (std::size_t i = end; i-- > 0;) {
        if (isSeparator(s.rest[i])) {
            break;
        }
        if (s.rest[i] == '.') {
            s.extensionStart = i;
            s.hasExtension = true;
            break;
        }
    }
    // When no separator is found nameStart stays 0, so the name begins right after the drive.
    for (std::size_t i = s.extensionStart; i-- > 0;) {
        if (isSeparator(s.rest[i])) {
            s.nameStart = i + 1;
            break;
        }
    }
    return s;
}

char* copyOut(const std::string& text, char* output, std::size_t outputSize) {
    if (output == nullptr || outputSize == 0) {
        return output;
    }
    // One byte is reserved for the NUL: a buffer of 4 receives at most three characters.
    const std::size_t length = std::min(text.size(), outputSize - 1);
    std::memmove(output, text.data(), length);
    output[length] = 0;
    return output;
}

std::string_view viewOf(const char* text) {
    // Building a string_view from a null pointer is undefined, so null becomes an empty view here.
    return text ? std::string_view(text) : std::string_view();
}

// One buffer per operation and thread, so workers and the interface thread never see each
// other's results.
template <int Operation> char* threadBuffer() {
    thread_local char buffer[Core::kPathTextSize];
    return buffer;
}

// The values must stay distinct: two operations with the same number would share a buffer and
// overwrite each other's results. The plain forms have their own, so getFileFolder leaves a
// copyPathFolder result intact.
enum {
    kFolderBuffer,
    kBaseNameBuffer,
    kExtensionBuffer,
    kSlashBuffer,
    kPlainFolderBuffer,
    kPlainBaseBuffer,
    kPlainExtBuffer
};

} // namespace

namespace Core {

std::string pathFolder(std::string_view path) {
    const PathSplit s = split(path);
    std::string result(s.drive);
    // The folder keeps its trailing separator; 'C:x' has none and gives just 'C:'.
    result.append(s.rest.substr(0, s.nameStart));
    return result;
}

std::string pathBaseName(std::string_view path) {
    const PathSplit s = split(path);
    return std::string(s.rest.substr(s.nameStart, s.extensionStart - s.nameStart));
}

std::string pathExtension(std::string_view path) {
    const PathSplit s = split(path);
    // The flag is needed because without a dot extensionStart may sit on a colon, and the text
    // from there on would pass for an extension.
    return s.hasExtension ? std::string(s.rest.substr(s.extensionStart)) : std::string();
}

char* copyPathFolder(const char* path, char* output, std::size_t outputSize) {
    return copyOut(pathFolder(viewOf(path)), output, outputSize);
}

char* copyPathFolder(const char* path, std::nullptr_t) {
    return copyPathFolder(path, threadBuffer<kFolderBuffer>(), kPathTextSize);
}

char* copyFileBaseName(const char* path, char* output, std::size_t outputSize) {
    return copyOut(pathBaseName(viewOf(path)), output, outputSize);
}

char* copyFileBaseName(const char* path, std::nullptr_t) {
    return copyFileBaseName(path, threadBuffer<kBaseNameBuffer>(), kPathTextSize);
}

char* copyFileExtension(const char* path, char* output, std::size_t outputSize) {
    return copyOut(pathExtension(viewOf(path)), output, outputSize);
}

char* copyFileExtension(const char* path, std::nullptr_t) {
    return copyFileExtension(path, threadBuffer<kExtensionBuffer>(), kPathTextSize);
}

std::string convertSlashes(std::int32_t style, std::string_view path) {
    std::string result(path);
    const char from = style == kSlashStyleForward ? '\\' : '/';
    const char to = style == kSlashStyleForward ? '/' : '\\';
    std::replace(result.begin(), result.end(), from, to);
    return result;
}

char* convertSlashes(std::int32_t style, const char* path, char* output, std::size_t outputSize) {
    // Unlike the splitters, a null path returns null and leaves the output untouched.
    if (path == nullptr) {
        return nullptr;
    }
    // The converted copy is complete before the output is written, which is what allows converting
    // in place.
    return copyOut(convertSlashes(style, std::string_view(path)), output, outputSize);
}

char* convertSlashes(std::int32_t style, const char* path, std::nullptr_t) {
    return convertSlashes(style, path, threadBuffer<kSlashBuffer>(), kPathTextSize);
}

void appendSlash(std::string& path) {
    if (path.empty() || !isSeparator(path.back())) {
        path.push_back('/');
    }
}

const char* relativePath(const char* base, const char* path) {
    // An empty base matches nothing, which also guarantees that back() below has a character to
    // read.
    if (path == nullptr || base == nullptr || *base == 0) {
        return path;
    }
    const std::string unifiedBase = fileSystemPath(base);
    const std::string unifiedPath = fileSystemPath(path);
    if (unifiedPath.compare(0, unifiedBase.size(), unifiedBase) != 0) {
        return path;
    }
    // Only a whole folder matches: the base must end at a separator of the path.
    const bool atSeparator =
        unifiedBase.back() == '/' || unifiedPath.size() == unifiedBase.size() || unifiedPath[unifiedBase.size()] == '/';
    // The result points into the caller's path and lives only as long as it does. A base of
    // 'C:/lib/' gives 'x/y.wav', and a base equal to the path gives an empty text.
    return atSeparator ? path + unifiedBase.size() : path;
}

void normalizePath(std::string& path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    // Searching again from the start after each removal also shrinks longer runs: 'a///b' becomes
    // 'a//b', then 'a/b'.
    for (std::size_t p = path.find("//"); p != std::string::npos; p = path.find("//")) {
        path.erase(p, 1);
    }
    // For 'a/b/c/../d', p is 5, head 'a/b/c' is cut to 'a/b', and with tail '/d' the path becomes
    // 'a/b/d'. Each pass removes at least three characters, so the loop ends; a match at position
    // 0 has no parent and stops it.
    for (std::size_t p = path.find("/.."); p != std::string::npos && p > 0; p = path.find("/..")) {
        std::string head = path.substr(0, p);
        const std::string tail = path.substr(p + 3);
        const std::size_t lastSlash = head.rfind('/');
        // With no slash to cut at, the head stays whole, so a drive survives: 'C:/../x' becomes
        // 'C:/x'.
        if (lastSlash != std::string::npos && lastSlash > 0) {
            head.erase(lastSlash);
        }
        path = head + tail;
    }
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    std::replace(path.begin(), path.end(), '/', '\\');
}

void formatPath(char* buffer) {
    if (buffer == nullptr) {
        return;
    }
    const std::size_t oldLength = std::strlen(buffer);
    std::string text(buffer, oldLength);
    normalizePath(text);
    // The added separator can make the result one character longer than the buffer's known length,
    // so 'a/b' ends up as 'a\b' without it.
    const std::size_t length = std::min(text.size(), oldLength);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

std::string fileSystemPath(std::string_view path) {
    return convertSlashes(kSlashStyleForward, path);
}

} // namespace Core

const char* getFileFolder(const char* path) {
    return Core::copyPathFolder(path, threadBuffer<kPlainFolderBuffer>(), Core::kPathTextSize);
}

const char* getFileBaseName(const char* path) {
    return Core::copyFileBaseName(path, threadBuffer<kPlainBaseBuffer>(), Core::kPathTextSize);
}

const char* getFileExtension(const char* path) {
    return Core::copyFileExtension(path, threadBuffer<kPlainExtBuffer>(), Core::kPathTextSize);
}
