// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_snapshot_store.h"

#include "framework/core/folders.h"
#include "framework/core/md5.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

namespace {

// Another name is drawn when the drawn one is taken; after this many tries the block stays in
// memory.
constexpr int kFileNameTries = 16;
constexpr int kNameBytes = 16;

void fillRandom(uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = getrandom(bytes + done, count - done, 0);
        if (got <= 0) {
            break;
        }
        done += size_t(got);
    }
    if (done < count) {
        std::random_device device; // a kernel without getrandom
        for (; done < count; ++done) {
            bytes[done] = uint8_t(device());
        }
    }
}

std::string randomName() {
    uint8_t bytes[kNameBytes];
    fillRandom(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (uint8_t b : bytes) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name;
}

void digestOf(const uint8_t* data, int32_t size, uint8_t digest[CUndoSnapshotStore::kDigestSize]) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, data, uint32_t(size));
    MD5Final(&context);
    std::memcpy(digest, context.digest, CUndoSnapshotStore::kDigestSize);
}

} // namespace

CUndoSnapshotStore::CUndoSnapshotStore() {
    // The runtime folder counts only as the session's own: the user's, closed to everyone else.
    const std::string runtime = Core::runtimeFolder();
    if (!runtime.empty()) {
        const Core::PrivateFolder state = Core::checkPrivateFolder(runtime.c_str());
        if (state == Core::PrivateFolder::kOk && usePlace(runtime)) {
            return;
        }
        if (state != Core::PrivateFolder::kOk && m_refusal == Core::PrivateFolder::kOk) {
            m_refusal = state;
        }
    }
    const std::string cache = Core::cacheFolder();
    // The cache folder itself may be missing; its own permissions are the user's business.
    Core::createDirectories((cache + "/").c_str());
    usePlace(cache);
}

bool CUndoSnapshotStore::usePlace(const std::string& base) {
    const std::string root = (base == "/" ? std::string() : base) + "/" + kFolderName + "/";
    const std::string folder = root + kSubfolderName + "/";
    for (const std::string& step : {root, folder}) {
        const Core::PrivateFolder state = Core::makePrivateFolder(step.c_str());
        if (state != Core::PrivateFolder::kOk) {
            if (m_refusal == Core::PrivateFolder::kOk) {
                m_refusal = state;
            }
            return false;
        }
    }
    m_folder = folder;
    return true;
}

bool CUndoSnapshotStore::folderStillPrivate() const {
    if (m_folder.empty()) {
        return false;
    }
    const std::string root = m_folder.substr(0, m_folder.size() - std::strlen(kSubfolderName) - 1);
    return Core::checkPrivateFolder(root.c_str()) == Core::PrivateFolder::kOk &&
           Core::checkPrivateFolder(m_folder.c_str()) == Core::PrivateFolder::kOk;
}

bool CUndoSnapshotStore::write(const uint8_t* data, int32_t size, std::string& path, uint8_t digest[kDigestSize]) {
    // Checked again: the folder may have been replaced since it was made.
    if (size < 0 || !folderStillPrivate()) {
        return false;
    }
    for (int attempt = 0; attempt < kFileNameTries; ++attempt) {
        const std::string candidate = m_folder + randomName();
        const int32_t written = Core::writeNewPrivateFile(candidate.c_str(), data, uint64_t(size));
        if (written == Core::kFileExists) {
            continue;
        }
        if (written != Core::kFileOk) {
            return false;
        }
        digestOf(data, size, digest);
        path = candidate;
        return true;
    }
    return false;
}

CUndoSnapshotStore::Check CUndoSnapshotStore::read(const std::string& path, int32_t size,
                                                   const uint8_t digest[kDigestSize], uint8_t** data) const {
    char* bytes = nullptr;
    int64_t length = 0;
    if (!Core::readPrivateFile(path.c_str(), &bytes, &length)) {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 ? Check::kChanged : Check::kMissing;
    }
    uint8_t found[kDigestSize];
    if (length == size) {
        digestOf(reinterpret_cast<const uint8_t*>(bytes), size, found);
    }
    if (length != size || std::memcmp(found, digest, kDigestSize) != 0) {
        delete[] bytes;
        return Check::kChanged;
    }
    *data = reinterpret_cast<uint8_t*>(bytes);
    return Check::kIntact;
}

void CUndoSnapshotStore::remove(const std::string& path) {
    unlink(path.c_str());
}
