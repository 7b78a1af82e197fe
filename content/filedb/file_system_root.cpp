// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/file_system_root.h"

#include "content/filedb/file_item_store.h"
#include "framework/core/folders.h"
#include "framework/core/paths.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace FileDB {

namespace {

// Mount points of the system itself, never shown as drives ("/run/media/" holds the user's
// removable volumes and is let through before this table is asked).
constexpr std::string_view kSystemMountPrefixes[] = {"/boot", "/proc", "/sys", "/dev", "/run",
                                                     "/snap", "/var",  "/tmp", "/efi"};
// Volumes that are not block devices but are shown like network drives.
constexpr std::string_view kNetworkFileSystems[] = {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs"};

// /proc/self/mounts writes blanks, tabs, newlines and backslashes in octal escapes.
std::string unescapeMountField(std::string_view field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape counts only when three octal digits follow the backslash inside the field;
        // anything else, such as a backslash at the end, is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4, [](char c) { return c >= '0' && c <= '7'; })) {
            // The digits weigh 64, 8 and 1, so "\040" gives 0 + 4 * 8 + 0 = 32, a blank.
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The character after the prefix must be a slash, so "/var/lib" is under "/var" but "/variant" is
// not. The folder has to be passed without a trailing slash.
bool isUnderFolder(std::string_view path, std::string_view folder) {
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool isVolume(std::string_view device, std::string_view type, std::string_view mountPoint) {
    const bool network = std::find(std::begin(kNetworkFileSystems), std::end(kNetworkFileSystems), type) !=
                         std::end(kNetworkFileSystems);
    // Network shares name a server rather than a device file, so their type alone lets them past
    // this test; pseudo file systems such as proc or tmpfs stop here.
    if (!network && !device.starts_with("/dev/"))
        return false;
    if (isUnderFolder(mountPoint, "/run/media"))
        return mountPoint != "/run/media";
    return std::none_of(std::begin(kSystemMountPrefixes), std::end(kSystemMountPrefixes),
                        [&](std::string_view prefix) { return isUnderFolder(mountPoint, prefix); });
}

// The slash is added before the duplicate test, so "/mnt/data" and "/mnt/data/" count as one root.
// Empty and relative paths are dropped, which also keeps back() off an empty string.
void addRoot(std::vector<std::string>& roots, std::string path) {
    if (path.empty() || path[0] != '/')
        return;
    if (path.back() != '/')
        path += '/';
    if (std::find(roots.begin(), roots.end(), path) == roots.end())
        roots.push_back(std::move(path));
}

} // namespace

DriveEnumerator::DriveEnumerator() : m_roots(listSystemDrives()) {}

bool DriveEnumerator::next(std::string& rootPath) {
    if (m_next >= m_roots.size())
        return false;
    rootPath = m_roots[m_next++];
    return true;
}

std::vector<std::string> DriveEnumerator::listDrives(std::string_view mountsText, const std::string& home) {
    std::vector<std::string> roots = {"/"};
    addRoot(roots, home);
    std::istringstream lines{std::string(mountsText)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // Only the first three fields matter; a line with fewer is skipped.
        if (!(fields >> device >> mountPoint >> type))
            continue;
        // Unescaping has to wait until the line is split, because a decoded blank would cut the
        // mount point in two.
        mountPoint = unescapeMountField(mountPoint);
        if (mountPoint != "/" && isVolume(device, type, mountPoint))
            addRoot(roots, mountPoint);
    }
    return roots;
}

std::vector<std::string> DriveEnumerator::listSystemDrives() {
    // If the file can't be opened the text stays empty, and the list still holds "/" and a usable
    // home folder.
    std::ifstream mounts("/proc/self/mounts");
    std::stringstream text;
    text << mounts.rdbuf();
    return listDrives(text.str(), Core::homeFolder());
}

CFileSystemRootNode::CFileSystemRootNode(CFileItemStore* store, FileItem* item, DriveSource drives)
    : CNode(nullptr, store, item), m_drives(std::move(drives)) {
    m_expanded = true;
}

void CFileSystemRootNode::populate() {
    DriveEnumerator drives = m_drives ? DriveEnumerator(m_drives()) : DriveEnumerator();
    // All marks are cleared first; the loop sets them again for drives still listed, and
    // deleteUnkept destroys the nodes left unmarked, with everything below them.
    setChildrenKeep(false);
    std::string rootPath;
    while (drives.next(rootPath)) {
        // A drive's folder keeps its own name, which it shows where it is listed in another folder
        // (and where it is also a library root); the drive's row shows its whole path.
        FileItem* item = getStore()->findOrAdd(folderDisplayName(rootPath).c_str(), rootPath.c_str(), ITEM_FOLDER);
        std::string shown = Core::convertSlashes(Core::kSlashStyleForward, rootPath);
        // "/mnt/data/" is shown as "/mnt/data", while the size test keeps "/" from becoming empty.
        if (shown.size() > 1 && shown.back() == '/')
            shown.pop_back();
        CNode* drive = findChildByItem(item);
        if (drive != nullptr) {
            drive->setKeep(true);
        } else {
            // A new node starts out kept, so it survives the deleteUnkept below without being
            // marked.
            drive = new CNode(this, getStore(), item);
            addChild(drive);
        }
        drive->setShownName(shown);
    }
    deleteUnkept();
}

} // namespace FileDB
