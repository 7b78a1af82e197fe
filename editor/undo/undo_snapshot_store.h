// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CUndoSnapshotStore: the folder of the user's own that holds the undo history's large snapshots,
// and the snapshot files in it. No other user may read a snapshot or swap one: the folder is the
// user's alone (0700, no link), each file is new (0600, random name), and a read-back must match
// the digest taken when the file was written. Owned by CUndoHistory; interface thread.

#include "framework/core/files.h"

#include <cstdint>
#include <string>

class CUndoSnapshotStore {
public:
    // The folders made under the runtime folder (else the cache folder), each private.
    static constexpr const char* kFolderName = "JTV Corvane";
    static constexpr const char* kSubfolderName = "undo";
    static constexpr int32_t kDigestSize = 16;

    enum class Check : int32_t {
        kIntact,
        kMissing, // nothing under the snapshot's name
        kChanged, // something else there: other bytes, a link, not the user's own file
    };

    // Picks the folder: the first place whose folders pass makePrivateFolder.
    CUndoSnapshotStore();

    // The folder in use, ending in '/'; empty when every place was refused (snapshots then stay
    // in memory).
    const std::string& getFolder() const { return m_folder; }
    // Why a place was refused (the first refusal), kOk when none was.
    Core::PrivateFolder getRefusal() const { return m_refusal; }

    // Writes the bytes to a new file; its path and the bytes' digest go to the outputs. False
    // when the folder is unusable or changed, or the file cannot be written.
    bool write(const uint8_t* data, int32_t size, std::string& path, uint8_t digest[kDigestSize]);
    // Reads a snapshot back into a new array (release with delete[]) when it is intact.
    Check read(const std::string& path, int32_t size, const uint8_t digest[kDigestSize], uint8_t** data) const;
    void remove(const std::string& path);

private:
    bool usePlace(const std::string& base);
    bool folderStillPrivate() const;

    std::string m_folder;
    Core::PrivateFolder m_refusal = Core::PrivateFolder::kOk;
};
