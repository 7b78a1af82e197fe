// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/file_copy.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Copies one file in steps and reports the share done after each. The tests for null names, equal
// text and equal identity all come before the destination is opened for writing. From then on,
// every failure leaves through fail, which reports it and closes both streams.
constexpr uint64_t kCopyStep = 65535;

// Both files must exist to count as the same, so a destination that is not there yet lets the copy
// go ahead. Links to one file under different names are caught here.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool fail(CFileStream& in, CFileStream& out, void* user, CopyProgressCallback callback) {
    if (callback != nullptr) {
        callback(-1.0f, user, 1);
    }
    out.close();
    in.close();
    return false;
}

} // namespace

bool copyFileWithProgress(const char* source, const char* destination, void* user, CopyProgressCallback callback) {
    if (source == nullptr || destination == nullptr) {
        return false;
    }
    if (std::strcmp(source, destination) == 0) {
        return true;
    }
    const std::string from = Core::fileSystemPath(source);
    const std::string to = Core::fileSystemPath(destination);
    if (sameFile(from, to)) {
        return true;
    }
    struct stat info {};
    // An empty source skips the loop, so true comes back without any progress call.
    const uint64_t size = stat(from.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    CFileStream in;
    CFileStream out;
    if (!in.open(from.c_str(), CFileStream::kShareRead) || !out.open(to.c_str(), CFileStream::kWrite)) {
        return fail(in, out, user, callback);
    }
    std::vector<uint8_t> buffer(65536);
    uint64_t remaining = size;
    while (remaining > 0) {
        // The request is capped by what is left, so a source that grows meanwhile is copied only
        // up to the size taken above.
        const uint64_t got = in.read(buffer.data(), std::min(kCopyStep, remaining));
        // A source that ends before its size is a failed copy, not a finished one.
        if (got == 0 || out.write(buffer.data(), got) != got) {
            return fail(in, out, user, callback);
        }
        remaining -= got;
        if (callback != nullptr) {
            // A source of 131070 bytes takes two full steps and reports 50, then 100. The size
            // cannot be zero inside the loop.
            const float left = static_cast<float>(remaining) / static_cast<float>(size);
            callback(static_cast<float>((1.0 - left) * 100.0), user, 0);
        }
    }
    out.close();
    in.close();
    return true;
}
