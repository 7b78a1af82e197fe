// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/pack_file.h"

#include "content/filesystem/block_codec.h"
#include "content/filesystem/find_file.h"
#include "content/filesystem/pack_names.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace FileSystem {

namespace {

CResult failure(const std::string& text) {
    return CResult(1, 0, text.c_str());
}

// Writes the lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02
// 01.
void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t get32(const uint8_t* at) {
    // Each byte is widened to unsigned before its shift. Left as uint8_t it would be promoted to
    // int, and a top byte of 0x80 or more would be shifted into the sign bit.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

} // namespace

void PlainPackHeader::encode(uint8_t bytes[kSize]) const {
    // Clearing the whole buffer first gives the reserved bytes from +40 on, which no line below
    // writes, their zero value.
    std::memset(bytes, 0, kSize);
    std::memcpy(bytes, id, kIdSize);
    put32(bytes + 28, entryCount);
    put32(bytes + 32, blockSize);
    put32(bytes + 36, version);
}

void PlainPackHeader::decode(const uint8_t bytes[kSize]) {
    std::memcpy(id, bytes, kIdSize);
    // The bytes come from disk and may hold no terminator. Forcing one keeps the string comparison
    // in loadHeader inside the array, at the price of the last byte: at most 27 characters count.
    id[kIdSize - 1] = '\0';
    entryCount = get32(bytes + 28);
    blockSize = get32(bytes + 32);
    version = get32(bytes + 36);
}

CPackFile::CPackFile(const char* text) : idText(text != nullptr ? text : "") {}

CPackFile::~CPackFile() {
    freeEntries();
}

// The table owns the entry, and the returned pointer stays valid until freeEntries. Appending at
// the end fixes the order in which saveBodies writes the bodies.
PackEntry* CPackFile::appendEntry() {
    auto* entry = new PackEntry();
    entry->previous = lastEntry;
    if (lastEntry != nullptr) {
        lastEntry->next = entry;
    } else {
        firstEntry = entry;
    }
    lastEntry = entry;
    return entry;
}

void CPackFile::freeEntries() {
    for (PackEntry* entry = firstEntry; entry != nullptr;) {
        PackEntry* following = entry->next;
        delete entry;
        entry = following;
    }
    // Both ends are reset so that the destructor finds an empty table after finalize, and
    // appendEntry can start a new one.
    firstEntry = nullptr;
    lastEntry = nullptr;
}

CResult CPackFile::initialize() {
    header = PlainPackHeader();
    // The header was zeroed just above and at most 27 bytes are copied, so the ID stays terminated
    // and padded with zeros, as encode writes all 28 bytes.
    std::strncpy(header.id, idText, PlainPackHeader::kIdSize - 1);
    freeEntries();
    return CBaseObject::initialize();
}

CResult CPackFile::finalize() {
    // The entries are freed even when the base finalize fails; its result is still the one
    // returned.
    const CResult result = CBaseObject::finalize();
    freeEntries();
    return result;
}

CResult CPackFile::open(const char* packPath, CDataManager*) {
    const CResult result = initialize();
    if (result != CResult::success) {
        return result;
    }
    // Kept because no handle stays open between calls: extractFile opens the pack again by this
    // path.
    path = packPath != nullptr ? packPath : "";
    return loadFromFile(path.c_str());
}

CResult CPackFile::loadFromFile(const char* packPath) {
    std::FILE* file = std::fopen(Core::fileSystemPath(packPath != nullptr ? packPath : "").c_str(), "rb");
    if (file == nullptr) {
        return failure("CPackFile::loadFromFile couldn't open input file");
    }
    // The header is read first, which leaves the file just past it for loadToc. Both steps share
    // one handle, closed here whatever they return.
    CResult result = loadHeader(file);
    if (result == CResult::success) {
        result = loadToc(file);
    }
    std::fclose(file);
    return result;
}

CResult CPackFile::loadHeader(std::FILE* file) {
    uint8_t bytes[PlainPackHeader::kSize];
    // Decoded into a local, so a file that is too short or carries another ID leaves the member
    // header unchanged. The ID comparison ignores case, and only the entry count and block size
    // are taken over.
    PlainPackHeader read;
    if (std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes) {
        read.decode(bytes);
        if (strcasecmp(read.id, idText) == 0) {
            header.entryCount = read.entryCount;
            header.blockSize = read.blockSize;
            return CResult::success;
        }
    }
    return failure("CPackFile::loadHeader input file its not a  pack file.");
}

CResult CPackFile::initialize(const char* sourceFolder, const char* outputPath, uint32_t blockSize) {
    CResult result = initialize();
    if (result != CResult::success) {
        return result;
    }
    path = outputPath != nullptr ? outputPath : "";
    // Must follow initialize, which resets the header and with it the block size that saveFileBody
    // hands to the codec.
    header.blockSize = blockSize;
    result = makeFromDir(sourceFolder);
    if (result != CResult::success) {
        return result;
    }
    // A folder holding only its dot entries passes addFolder, so an empty tree is caught here,
    // before the output file is created.
    if (firstEntry == nullptr) {
        return failure("CPackFile::initialize couldn't find any file.");
    }
    return saveToFile(path.c_str());
}

CResult CPackFile::makeFromDir(const char* folder) {
    std::string full = folder != nullptr ? Core::fileSystemPath(folder) : "";
    // A ':' also counts as absolute, which covers drive paths such as "C:/data". Other paths are
    // put below the current directory.
    const bool absolute = !full.empty() && (full.front() == '/' || full.find(':') != std::string::npos);
    if (!absolute) {
        std::vector<char> current(4096);
        if (getcwd(current.data(), current.size()) == nullptr) {
            return failure("CPackFile::makeFromDir couldn't find current directory.");
        }
        full = std::string(current.data()) + "/" + full;
    }
    // addFile cuts names at the base length plus one. With base "/src/" the file "/src/a.txt"
    // would lose its first letter, so trailing slashes go; the size test keeps the root "/"
    // itself.
    while (full.size() > 1 && full.back() == '/') {
        full.pop_back();
    }
    return addFolder(full.c_str(), full.c_str());
}

CResult CPackFile::addFolder(const char* folder, const char* baseFolder) {
    // Listing order depends on the file system; sorted, a folder always packs the same way.
    std::vector<std::string> names;
    {
        CFindFile find(folder, false, CFindFile::kIncludeHidden | CFindFile::kIncludeSystem);
        std::string name;
        bool any = false;
        while (find.next(name)) {
            // Set before the filter, so dot entries count: the call fails only when the walk
            // yields nothing at all.
            any = true;
            if (!name.empty() && name != "/." && name != "/..") {
                names.push_back(name);
            }
        }
        if (!any) {
            return failure("CPackFile::makeFromDir couldn't find any file.");
        }
    }
    // The folder marker '/' is left out of the comparison, so "/b" sorts between "a" and "c".
    // Empty names were filtered above, which keeps front() valid.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.substr(a.front() == '/' ? 1 : 0) < b.substr(b.front() == '/' ? 1 : 0);
    });
    const std::string prefix = std::string(folder) + "/";
    for (const std::string& name : names) {
        if (name.front() == '/') {
            const std::string sub = prefix + name.substr(1);
            // A linked folder may point back up the tree and would be walked for ever.
            struct stat info {};
            // lstat reports on the link itself; stat would follow it, and S_ISLNK would never
            // hold.
            const bool linked = lstat(sub.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
            if (name.find("..") == std::string::npos && !linked) {
                // The base is passed down unchanged, so names stay relative to the top folder at
                // every depth. The result is not used: a subfolder that cannot be listed does not
                // stop the others.
                addFolder(sub.c_str(), baseFolder);
            }
        } else {
            addFile((prefix + name).c_str(), baseFolder);
        }
    }
    return CResult::success;
}

CResult CPackFile::addFile(const char* filePath, const char* baseFolder) {
    // Counted while the table is built, because saveHeader writes the count before any body is
    // stored.
    ++header.entryCount;
    PackEntry* entry = appendEntry();
    entry->sourcePath = Core::convertSlashes(Core::kSlashStyleForward, std::string_view(filePath));
    const size_t baseLength = baseFolder != nullptr ? std::strlen(baseFolder) : 0;
    // The extra one skips the slash after the base: with base "/src", length 4, "/src/gfx/a.png"
    // is cut at 5 and gives "gfx/a.png".
    entry->name = entry->sourcePath.size() > baseLength ? entry->sourcePath.substr(baseLength + 1) : std::string();
    return CResult::success;
}

CResult CPackFile::saveToFile(const char* packPath) {
    std::FILE* file = std::fopen(Core::fileSystemPath(packPath != nullptr ? packPath : "").c_str(), "wb");
    if (file == nullptr) {
        return failure("Error couldn't save pack file");
    }
    CResult result = saveHeader(file);
    if (result == CResult::success) {
        // The bodies precede the table because the sizes and offsets of the entries are known only
        // once they are written.
        result = saveBodies(file);
    }
    if (result == CResult::success) {
        result = saveToc(file);
    }
    // fclose flushes buffered data, so a failed write may show up only here. An earlier failure
    // keeps its own message.
    if (std::fclose(file) != 0 && result == CResult::success) {
        result = failure("Error couldn't save pack file");
    }
    return result;
}

CResult CPackFile::saveHeader(std::FILE* file) {
    uint8_t bytes[PlainPackHeader::kSize];
    header.encode(bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes) {
        return failure("Error couldn't save pack file");
    }
    return CResult::success;
}

CResult CPackFile::saveBodies(std::FILE* file) {
    const off_t start = ftello(file);
    CResult result;
    for (PackEntry* entry = firstEntry; entry != nullptr && result == CResult::success; entry = entry->next) {
        const off_t noted = ftello(file);
        result = saveFileBody(file, entry);
        // Positions count from the end of the header, whose size comes from a virtual call. With
        // the plain header the first body gets 0 + 48 + 1 = 49; if it takes 100 bytes, the second
        // gets 149. The added one keeps 0 free for an entry without a body.
        entry->offsetPlusOne = static_cast<uint32_t>(noted - start + getHeaderSize() + 1);
    }
    return result;
}

CResult CPackFile::saveToc(std::FILE*) {
    return CResult::success;
}

CResult CPackFile::loadToc(std::FILE*) {
    return CResult::success;
}

CResult CPackFile::saveFileBody(std::FILE* file, PackEntry* entry) {
    std::FILE* source = std::fopen(Core::fileSystemPath(entry->sourcePath).c_str(), "rb");
    if (source == nullptr) {
        return failure("CPackFile::saveFileBody - couldn't open file " + entry->sourcePath);
    }
    const int64_t length = measureFile(source);
    // The reader's positions are 32-bit.
    if (length > INT32_MAX) {
        std::fclose(source);
        return failure("CPackFile::saveFileBody - file too large " + entry->sourcePath);
    }
    uint32_t stored = 0;
    const CResult result = compressBlockStream(source, file, header.blockSize, stored);
    entry->storedSize = stored;
    entry->size = static_cast<uint32_t>(length);
    std::fclose(source);
    return result;
}

CResult CPackFile::extractFile(PackEntry* entry, const char* destFolder) {
    // Checked before any path is built, so a refused name leaves no folder or file behind.
    if (entry == nullptr || !isConfinedPackName(entry->name)) {
        return failure("CPackFile::extractFile - name leaves the destination folder");
    }
    std::string output = Core::fileSystemPath(destFolder != nullptr ? destFolder : "");
    Core::appendSlash(output);
    output += Core::fileSystemPath(entry->name);
    Core::createDirectories(output.c_str());
    std::FILE* out = std::fopen(output.c_str(), "wb");
    if (out == nullptr) {
        return failure("Couldn't open output file");
    }
    std::FILE* in = std::fopen(Core::fileSystemPath(path).c_str(), "rb");
    if (in == nullptr) {
        std::fclose(out);
        return failure("Couldn't open input file");
    }
    CResult result;
    // Zero is tested first, since subtracting one from it would wrap to 4294967295. A value of 49
    // seeks to byte 48, the first one after the plain header.
    if (entry->offsetPlusOne == 0 || fseeko(in, static_cast<off_t>(entry->offsetPlusOne - 1), SEEK_SET) != 0) {
        result = failure("Couldn't open input file");
    } else {
        result = uncompressBlockStream(in, out, header.blockSize, entry->storedSize);
    }
    std::fclose(in);
    // The close runs in every case, but its error is reported only when unpacking succeeded, so
    // the first failure is the one returned.
    if (std::fclose(out) != 0 && result == CResult::success) {
        result = failure("Couldn't open output file");
    }
    return result;
}

} // namespace FileSystem
