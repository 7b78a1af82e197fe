// SPDX-License-Identifier: GPL-3.0-or-later
// The root of the browser's file-system tree: one ordinary folder node per drive. Here the drives
// are the root folder, the home folder and the mounted volumes of /proc/self/mounts (block
// devices and network shares, not the system's own mounts). The root is always open; drives that
// go lose their nodes, new ones are appended. Owned by the file-system database.
#pragma once

#include "content/filedb/node.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace FileDB {

// The drives' root paths, each ending in '/', reported once each in list order.
class DriveEnumerator {
public:
    // The system's drives (listDrives over /proc/self/mounts and the home folder).
    DriveEnumerator();
    explicit DriveEnumerator(std::vector<std::string> roots) : m_roots(std::move(roots)) {}

    // The next drive's root path; false once every drive has been reported.
    bool next(std::string& rootPath);

    // "/", then the home folder, then every mount point of a volume in the mounts text (the
    // format of /proc/self/mounts), in its order, without repeats.
    static std::vector<std::string> listDrives(std::string_view mountsText, const std::string& home);
    static std::vector<std::string> listSystemDrives();

private:
    std::vector<std::string> m_roots;
    size_t m_next = 0;
};

class CFileSystemRootNode : public CNode {
public:
    using DriveSource = std::function<std::vector<std::string>()>;

    // drives lists the drives at each populate; empty for the system's drives.
    CFileSystemRootNode(CFileItemStore* store, FileItem* item, DriveSource drives = {});

    void populate() override;
    // Takes effect at the next populate; empty for the system's drives.
    void setDriveSource(DriveSource drives) { m_drives = std::move(drives); }
    void setExpanded(bool) override { m_expanded = true; }
    int32_t getKind() const override { return kKindRoot; }

private:
    DriveSource m_drives;
};

} // namespace FileDB
