// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/preset_interface.h"

#include "content/filesystem/find_file.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/ui/message_box.h"
#include "gui/views/text_edit.h"
#include "gui/views/view.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Keeps a list of preset files in memory in step with a folder on disk, and renames, deletes and
// selects among them. A rescan walks the folder and one level below it, and passes each candidate
// to addPresetFile, which filters by extension and appends to entries. Select, rename and delete
// work through that rescan, so pointers into entries do not survive them. The current preset is
// held as an index into the same list, which is why select looks it up again by path once the list
// is rebuilt.
constexpr std::size_t kWalkNameSize = 1024;

void toForwardSlashes(std::string& text) {
    std::replace(text.begin(), text.end(), '\\', '/');
}

// The names of one folder as the walk gives them, without hidden and system entries.
std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    CFindFile walk(folder.c_str(), false, 0);
    char name[kWalkNameSize];
    // The buffer is overwritten on each turn, so each name is copied into its own string.
    while (walk.next(name, sizeof name)) {
        names.emplace_back(name);
    }
    return names;
}

} // namespace

// The kernel refuses an existing target in the same step as the rename, so no other process can
// slip a file in between a check and the move. Where that flag is not supported, a second name is
// linked to the file and the old name is then removed.
bool renameFileNoReplace(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) {
        return false;
    }
    const std::string source = Core::fileSystemPath(from);
    const std::string target = Core::fileSystemPath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two codes mean the flag or the call is not supported; another error, such as EEXIST
    // for a taken name, is a real refusal and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace rename: a hard link fails on an existing target too.
    if (::link(source.c_str(), target.c_str()) != 0) {
        return false;
    }
    ::unlink(source.c_str());
    return true;
}

// The pointer goes straight into entries, so it is good only until the list is next cleared or
// grown.
const PresetEntry* CPresetInterface::getPresetEntry(int32_t index) {
    if (index < 0 || index >= getPresetCount()) {
        return nullptr;
    }
    return &entries[std::size_t(index)];
}

const char* CPresetInterface::getPresetName(int32_t index) {
    const PresetEntry* entry = getPresetEntry(index);
    return entry != nullptr ? entry->name.c_str() : nullptr;
}

const char* CPresetInterface::getCurrentPresetName() {
    return nameDisplay != nullptr ? nameDisplay->getText() : "NoName";
}

Tovik::CFrame* CPresetInterface::ownerFrame() const {
    return owner != nullptr ? owner->getFrame() : nullptr;
}

// getFileFormat is virtual, so a derived list that returns another type changes both which files
// are listed and the path checkOverwrite builds.
std::string CPresetInterface::listExtension() {
    return "." + getFileFormat().getExtension(0);
}

const Tovik::CFileType& CPresetInterface::getFileFormat() {
    static const Tovik::CFileType type("Corvane FX Preset", "corvaneFX", "corvaneFX");
    return type;
}

void CPresetInterface::rescan() {
    // The folder is created first, so a first run walks an empty folder instead of a missing one.
    createDirectories(presetFolder.c_str());
    const std::vector<std::string> names = listFolder(presetFolder);
    clearList();
    for (const std::string& name : names) {
        if (name.empty() || name == "/." || name == "/..") {
            continue;
        }
        // The walk marks a folder with a leading slash: with the preset folder "/p/", the name
        // "/Bass" loses its slash and becomes "/p/Bass".
        if (name.find('/') != std::string::npos) {
            std::string subFolder = presetFolder + name.substr(1);
            toForwardSlashes(subFolder);
            for (const std::string& inner : listFolder(subFolder)) {
                // Folders below the first sub-folder level are not entered.
                if (!inner.empty() && inner.find('/') == std::string::npos) {
                    addPresetFile(subFolder.c_str(), inner.c_str(), true);
                }
            }
        } else {
            toForwardSlashes(presetFolder);
            addPresetFile(presetFolder.c_str(), name.c_str(), false);
        }
    }
}

void CPresetInterface::addPresetFile(const char* folder, const char* name, bool inSubFolder) {
    if (folder == nullptr || name == nullptr) {
        return;
    }
    const std::string file = name;
    const std::string extension = listExtension();
    if (file.empty() || file.find('/') != std::string::npos) {
        return;
    }
    // Only a name whose first occurrence of the extension ends it: "a.fxPreset.bak" is no preset.
    const std::size_t at = file.find(extension);
    // With the extension ".abc", "Pad.abc" matches at 3 and 3 + 4 equals its length 7, so it is
    // listed; "Pad.abc.bak" has length 11 and is dropped.
    if (at == std::string::npos || at + extension.size() != file.size()) {
        return;
    }
    PresetEntry entry;
    // The preset folder already ends in a slash, while a sub-folder path arrives without one and
    // needs it added.
    entry.path = std::string(folder) + (inSubFolder ? "/" : "") + file;
    entry.name = Core::pathBaseName(file);
    entry.inSubFolder = inSubFolder;
    if (inSubFolder) {
        const std::string folderText = folder;
        // Just the last part is kept as the group name: "/p/Bass" gives "Bass".
        const std::size_t slash = folderText.find_last_of('/');
        entry.subFolder = slash == std::string::npos ? folderText : folderText.substr(slash + 1);
    }
    entries.push_back(std::move(entry));
}

void CPresetInterface::selectPresetByPath(const char* path, bool relative) {
    if (path == nullptr) {
        currentIndex = -1;
        return;
    }
    std::string wanted = relative ? presetFolder + path : std::string(path);
    rescan();
    // Entry paths use forward slashes and the comparison below is exact, so a path given with
    // backslashes would otherwise not match.
    toForwardSlashes(wanted);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].path == wanted) {
            currentIndex = int32_t(i);
            return;
        }
    }
}

void CPresetInterface::renameCurrentPreset(const char* newName) {
    const PresetEntry* current = getPresetEntry(currentIndex);
    if (current == nullptr || newName == nullptr) {
        return;
    }
    // A rename keeps the file where it is and visible: a name with a separator would move it
    // elsewhere, an empty one would turn it into a hidden file the list no longer shows.
    const std::string name = newName;
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
        return;
    }
    // The new path is built before the rescan because current points into entries, which the
    // rescan clears.
    const std::string newPath = Core::pathFolder(current->path) + name + Core::pathExtension(current->path);
    const bool renamed = renameFileNoReplace(current->path.c_str(), newPath.c_str());
    rescan();
    // A refused rename (the name is taken) leaves the current preset where it was.
    if (renamed) {
        selectPresetByPath(newPath.c_str(), false);
    }
}

bool CPresetInterface::checkOverwrite(const char* text, bool inFolder) {
    if (text == nullptr) {
        return false;
    }
    std::string path = inFolder ? presetFolder + text + listExtension() : std::string(text);
    std::replace(path.begin(), path.end(), '/', '\\');
    return confirmOverwrite(path.c_str(), true, ownerFrame());
}

// A negative index changes nothing. Otherwise the list is read again and the selection dropped,
// even when the user declines the question.
void CPresetInterface::deletePreset(int32_t index) {
    if (index < 0) {
        return;
    }
    if (const PresetEntry* entry = getPresetEntry(index)) {
        // A copy, so the path stays valid even if the list is rebuilt while the question is open.
        const std::string path = entry->path;
        if (confirmDelete(path.c_str(), true, ownerFrame())) {
            std::remove(Core::fileSystemPath(path).c_str());
        }
    }
    rescan();
    currentIndex = -1;
}

std::string CPresetInterface::toRelativePath(const char* path) const {
    // A null result must not reach the std::string constructor, so it becomes an empty string.
    const char* relative = Core::relativePath(presetFolder.c_str(), path);
    return relative != nullptr ? relative : "";
}
