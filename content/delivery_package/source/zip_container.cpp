// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/delivery_package/source/zip_container.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Reads a package through one open file: a header, a chain of entry records, and zlib data that is
// inflated to a file or to memory. open comes first, then readDirectory, which collects the record
// offsets that all access by index depends on. loadEntryHead checks and caches one record head,
// and the name and extraction methods work from that cache. They share the file position, so each
// seeks before it reads. Failures go to fail, which keeps the first, and callers ask for the error
// afterwards.
constexpr uint8_t kMagic[4] = {'C', 'R', 'Z', 'P'};
// Versions 0 and 1 pass the check in readDirectory; a higher one is refused.
constexpr uint32_t kMaxVersion = 1;
// Deflate cannot expand data by more than about 1032 to 1; a larger declared size is a lie.
constexpr uint64_t kMaxInflateRatio = 1032;
// Leaves room for very small entries: 8 compressed bytes may declare up to 1032 * 8 + 64 = 8320
// bytes.
constexpr uint64_t kInflateSlack = 64;

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of p
// matters. The top byte is widened first because shifting it as an int could reach the sign bit.
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bytes an extraction may still put on the disk that holds the folder; no bound when the disk
// cannot be asked (the file's creation then reports the folder).
uint64_t roomOnDisk(const std::string& folder) {
    struct statvfs disk {};
    if (statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0) {
        return UINT64_MAX;
    }
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Both are
    // widened before the product is taken.
    const uint64_t free = static_cast<uint64_t>(disk.f_bavail) * static_cast<uint64_t>(disk.f_frsize);
    // Below the margin the answer is 0, since the unsigned subtraction would wrap to a huge
    // number.
    return free > CZipContainer::kDiskMargin ? free - CZipContainer::kDiskMargin : 0;
}

// The folders along the path that do not exist yet, deepest last.
std::vector<std::string> missingFolders(const std::string& folder) {
    std::vector<std::string> missing;
    // Takes one step per '/': "a/b/" is tested as "a/" and then "a/b/". A leading '/' is skipped,
    // and text after the last '/' is not looked at.
    for (std::size_t slash = folder.find('/'); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string step = folder.substr(0, slash + 1);
        if (slash > 0 && !fileExists(step.c_str())) {
            missing.push_back(step);
        }
    }
    return missing;
}

void removeFolders(const std::vector<std::string>& folders) {
    // Goes from the deepest folder up, as a parent can be removed only once its children are gone.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        rmdir(it->c_str()); // only when empty: another writer's files stay
    }
}

} // namespace

CZipContainer::CZipContainer() = default;

CZipContainer::~CZipContainer() {
    close();
}

// Later failures mostly follow from the first, so the first code is kept. extractToFile makes one
// exception for an overrun.
void CZipContainer::fail(int32_t code) {
    if (error == kNoError) {
        error = code;
    }
}

void CZipContainer::open(const std::string& path) {
    // Releases a package that is still open, so its handle is not lost.
    close();
    file = std::fopen(Core::fileSystemPath(path).c_str(), "rb");
    if (file == nullptr) {
        fail(kErrorOpen);
        return;
    }
    // If the size cannot be found it stays 0, and readDirectory then rejects any entry as lying
    // past the end.
    fileSize = 0;
    if (fseeko(file, 0, SEEK_END) == 0) {
        const off_t end = ftello(file);
        fileSize = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    std::rewind(file);
}

void CZipContainer::close() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

// A short read counts as failure, and a count of 0 succeeds, which is what an empty name needs.
bool CZipContainer::readAt(uint64_t offset, void* destination, uint32_t count) {
    if (file == nullptr || offset > static_cast<uint64_t>(INT64_MAX) ||
        fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return false;
    }
    return std::fread(destination, 1, count, file) == count;
}

void CZipContainer::readDirectory() {
    // The cached head must be dropped with the old directory, or an equal index in a new package
    // would be answered from the previous one.
    currentEntry = -1;
    entryOffsets.clear();
    declaredTotal = 0;
    writtenTotal = 0;
    if (file == nullptr) {
        // Adds no error, because a failed open has already recorded its own.
        return;
    }
    uint8_t header[kHeaderSize];
    if (!readAt(0, header, kHeaderSize) || std::memcmp(header, kMagic, 4) != 0) {
        fail(kErrorMagic);
        return;
    }
    if (le32(header + 4) > kMaxVersion || le32(header + 16) != 0) {
        fail(kErrorVersion);
        return;
    }
    const uint32_t count = le32(header + 20);
    // Held in 64 bits so that adding a record length cannot wrap. A record at 100 with length 80
    // puts the next one at 180.
    uint64_t offset = le32(header + 12);
    uint8_t entry[kEntryHeadSize];
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Each entry's offset comes from the head before it. A record shorter than its own head
            // (which would visit one place for ever) ends the directory with an error.
            if (le32(entry + 4) < kEntryHeadSize) {
                fail(kErrorStream);
                return;
            }
            offset += le32(entry + 4);
        }
        // Offsets are stored in 32 bits, hence the first test. As each step moves on by at least
        // one head and must stay within the file, a huge count ends at the file's end.
        if (offset > UINT32_MAX || offset + kEntryHeadSize > fileSize || !readAt(offset, entry, kEntryHeadSize)) {
            fail(kErrorStream);
            return;
        }
        entryOffsets.push_back(static_cast<uint32_t>(offset));
        // The sum of declared sizes becomes the budget that extractToFile draws on.
        declaredTotal += le32(entry + 16);
    }
}

// Decodes the cached bytes, so loadEntryHead must have succeeded for the wanted entry first.
// dataOffset counts from the start of the record.
CZipContainer::EntryHead CZipContainer::head() const {
    EntryHead h;
    h.recordLength = le32(entryHeader + 4);
    h.nameLength = le32(entryHeader + 8);
    h.dataOffset = le32(entryHeader + 12);
    h.uncompressedSize = le32(entryHeader + 16);
    h.compressedSize = le32(entryHeader + 20);
    return h;
}

bool CZipContainer::loadEntryHead(int32_t index) {
    // A closed file or an index out of range returns false without recording an error.
    // installContent relies on the difference when it gets a null name.
    if (file == nullptr || index < 0 || index >= getEntryCount()) {
        return false;
    }
    if (index == currentEntry) {
        return true;
    }
    uint8_t bytes[kEntryHeadSize];
    if (!readAt(entryOffsets[static_cast<size_t>(index)], bytes, kEntryHeadSize)) {
        fail(kErrorStream);
        return false;
    }
    // The name must fit the name buffer and lie before the data; a head that breaks this is
    // never cached, so every operation on the entry fails.
    const uint32_t nameLength = le32(bytes + 8);
    if (nameLength >= kNameBufferSize || static_cast<uint64_t>(nameLength) + 1 > le32(bytes + 12)) {
        fail(kErrorStream);
        return false;
    }
    std::memcpy(entryHeader, bytes, kEntryHeadSize);
    currentEntry = index;
    return true;
}

// The name ends one byte before the data. For a record at 100 with dataOffset 60 and nameLength
// 10, it is read from 149 to 158, and the data starts at 160. The returned pointer holds until the
// next call.
const char* CZipContainer::getEntryName(int32_t index) {
    entryName.clear();
    if (!loadEntryHead(index)) {
        return nullptr;
    }
    const EntryHead h = head();
    // Clears one byte more than the name needs, which supplies the terminator. loadEntryHead has
    // made sure that this fits the buffer.
    std::memset(nameBuffer, 0, h.nameLength + 1);
    const uint64_t at =
        static_cast<uint64_t>(entryOffsets[static_cast<size_t>(index)]) + h.dataOffset - h.nameLength - 1;
    if (!readAt(at, nameBuffer, h.nameLength)) {
        fail(kErrorStream);
        return nullptr;
    }
    entryName = nameBuffer;
    return entryName.c_str();
}

// Expects the head of this very index in the cache; both extract methods load it beforehand.
// Success requires zlib's end marker, so data that merely stops early fails even if all of it
// inflated.
bool CZipContainer::inflateEntry(int32_t index, I_Zip_Stream& output) {
    const EntryHead h = head();
    const uint64_t start = static_cast<uint64_t>(entryOffsets[static_cast<size_t>(index)]) + h.dataOffset;
    if (start > static_cast<uint64_t>(INT64_MAX) || fseeko(file, static_cast<off_t>(start), SEEK_SET) != 0) {
        fail(kErrorStream);
        return false;
    }
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        fail(kErrorStream);
        return false;
    }
    auto inBuffer = std::make_unique<uint8_t[]>(kInflateChunk);
    auto outBuffer = std::make_unique<uint8_t[]>(kInflateChunk);
    ZipFileStream input(file);
    uint32_t remaining = h.compressedSize;
    uint32_t consumed = 0;
    bool ended = false;
    bool failed = false;
    while (!ended && !failed && remaining > 0) {
        // Never asks for more than the entry's remaining compressed bytes, so the read cannot run
        // into the next record.
        const int32_t got = input.read(inBuffer.get(), static_cast<int32_t>(std::min(remaining, kInflateChunk)));
        if (input.hasError()) {
            failed = true;
            break;
        }
        if (got <= 0) {
            break;
        }
        // Count what really came: a short read must not be taken for a full piece.
        remaining -= static_cast<uint32_t>(got);
        consumed += static_cast<uint32_t>(got);
        zs.next_in = inBuffer.get();
        zs.avail_in = static_cast<uInt>(got);
        // A full output buffer may mean that zlib holds more, so it is called again until space is
        // left over. If the data ended exactly at the buffer's edge, the extra call gives
        // Z_BUF_ERROR with nothing produced, which is not treated as a failure.
        do {
            zs.next_out = outBuffer.get();
            zs.avail_out = kInflateChunk;
            const int status = inflate(&zs, Z_NO_FLUSH);
            if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
                failed = true;
                break;
            }
            const auto produced = static_cast<int32_t>(kInflateChunk - zs.avail_out);
            // A short write is how an output stream with a size limit stops data longer than
            // declared.
            if (produced > 0 && (output.write(outBuffer.get(), produced) != produced || output.hasError())) {
                failed = true;
                break;
            }
            if (status == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (zs.avail_out == 0);
        if (progress != nullptr && !failed) {
            progress->onProgress(consumed, h.compressedSize);
        }
    }
    // Reached on every path after inflateInit, because the loops leave by break and not by return;
    // otherwise zlib's state would leak.
    inflateEnd(&zs);
    if (failed || !ended) {
        fail(kErrorStream);
        return false;
    }
    return true;
}

void CZipContainer::extractToFile(int32_t index, const std::string& destinationPath) {
    if (!loadEntryHead(index)) {
        return;
    }
    const EntryHead h = head();
    const std::string target = Core::fileSystemPath(destinationPath);
    const std::string folder = Core::pathFolder(target);
    // Must be listed before the folders are created, so that a failure removes just the ones that
    // were missing.
    const std::vector<std::string> made = missingFolders(folder);
    Core::createDirectories(folder.c_str());
    // The declared size bounds the bytes written below; refused here, the entry writes nothing.
    if (h.uncompressedSize > declaredTotal - writtenTotal || h.uncompressedSize > roomOnDisk(folder)) {
        // With declared sizes 200 and 100, extracting the first entry twice is refused: after one
        // run the budget is 300 - 200 = 100.
        fail(kErrorTooLarge);
        removeFolders(made);
        return;
    }
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (out == nullptr) {
        fail(kErrorCreate);
        removeFolders(made);
        return;
    }
    // This local hides the member of the same name: here it is the output, while inflateEntry
    // reads the package through the member.
    ZipFileStream file(out);
    ZipBoundedStream stream(file, h.uncompressedSize);
    // Noted before inflating, since inflateEntry records a stream error on an overrun. Only if no
    // error stood before may that code be replaced below.
    const bool clean = error == kNoError;
    bool ok = inflateEntry(index, stream);
    // Buffered bytes may first meet a full disk here, so the flush is checked before the entry
    // counts as written.
    if (std::fflush(out) != 0) {
        fail(kErrorStream);
        ok = false;
    }
    file.close();
    // Bytes of a failed extraction are counted against the budget too.
    writtenTotal += stream.written();
    if (stream.overran()) {
        // The overrun is the cause; the stream failure it brought is only its echo.
        if (clean) {
            error = kErrorTooLarge;
        }
        ok = false;
    }
    if (!ok) {
        // The file has to go first, as rmdir leaves a folder that is not empty.
        std::remove(target.c_str());
        removeFolders(made);
    }
}

// buffer and size are set on success alone, so the caller should preset them. The block then
// belongs to the caller, who returns it through freeBuffer.
void CZipContainer::extractToMemory(int32_t index, uint8_t** buffer, uint32_t* size) {
    if (!loadEntryHead(index)) {
        return;
    }
    const EntryHead h = head();
    const uint64_t dataStart = static_cast<uint64_t>(entryOffsets[static_cast<size_t>(index)]) + h.dataOffset;
    // Sizes the file cannot back are refused before any memory is taken for them.
    if (dataStart > fileSize || h.compressedSize > fileSize - dataStart ||
        h.uncompressedSize > kMaxInflateRatio * h.compressedSize + kInflateSlack ||
        h.uncompressedSize > static_cast<uint32_t>(INT32_MAX) - kMemorySpare) {
        fail(kErrorStream);
        return;
    }
    // The spare bytes let readConfig put a terminator behind the data.
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(h.uncompressedSize) + kMemorySpare));
    if (block == nullptr) {
        fail(kErrorMemory);
        return;
    }
    ZipMemoryStream stream(block, static_cast<int32_t>(h.uncompressedSize));
    // Data longer than declared fails on the short write; shorter data fails here.
    if (!inflateEntry(index, stream) || static_cast<uint32_t>(stream.getPosition()) != h.uncompressedSize) {
        fail(kErrorStream);
        std::free(block);
        return;
    }
    *buffer = block;
    *size = h.uncompressedSize;
}

// Matches the malloc in extractToMemory. Null is accepted, which readConfig makes use of.
void CZipContainer::freeBuffer(uint8_t* buffer) {
    std::free(buffer);
}
