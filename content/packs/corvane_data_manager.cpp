// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/corvane_data_manager.h"

#include "content/packs/custom_pack.h"

#include <new>
#include <string>

using FileSystem::CResult;

namespace {

// Collects packs into a list and one folder tree, then finds, opens and closes single files by
// pack path. addPackFile calls the base class first and then works on newestPack; openFile walks
// the same list from oldestPack onwards. An opened file remembers its list node, which is how
// getFileStamp gets from a file back to its pack. The case folding here touches A to Z alone, so
// other bytes of a name must match exactly, whatever the locale.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

} // namespace

CCorvaneDataManager::CCorvaneDataManager() {
    initPackTree(&folderTree);
}

CCorvaneDataManager::~CCorvaneDataManager() {
    freePackTree(&folderTree);
}

CResult CCorvaneDataManager::addPackFile(const char* fileName, FileSystem::CPackFile* pack) {
    if (pack == nullptr && fileName != nullptr) {
        pack = new (std::nothrow) CCustomPack("", nullptr);
        if (pack == nullptr) {
            return CResult(1, CResult::kTagNoMemory, "CDataManager:Could not allocate packfile");
        }
    }
    const CResult result = FileSystem::CDataManager::addPackFile(fileName, pack);
    // newestPack stands for the new pack only after a success, so a failed add has to leave before
    // the stamp and the tree are touched.
    if (result != CResult::success) {
        return result;
    }
    if (const auto* custom = dynamic_cast<const CCustomPack*>(newestPack->pack)) {
        newestPack->stamp = custom->getStamp();
    }
    for (const PackEntry* entry = newestPack->pack->getFirstEntry(); entry != nullptr; entry = entry->next) {
        addPathToTree(&folderTree, entry);
    }
    return result;
}

FileSystem::CDataFile* CCorvaneDataManager::openFile(std::string_view path) {
    std::string wanted(path);
    // Only the wanted path is normalised; table names are compared as they are stored.
    for (char& c : wanted) {
        if (c == '\\') {
            c = '/';
        }
    }
    for (PackListNode* node = oldestPack; node != nullptr; node = node->newer) {
        for (const PackEntry* entry = node->pack->getFirstEntry(); entry != nullptr; entry = entry->next) {
            if (equalsIgnoringAsciiCase(entry->name, wanted)) {
                auto* file = new FileSystem::CCompressFile();
                // A file whose stream is damaged still comes back: it reads as empty or fails.
                file->initialize(this, node, *entry);
                return file;
            }
        }
    }
    return nullptr;
}

CResult CCorvaneDataManager::closeFile(FileSystem::CDataFile* file) {
    if (file == nullptr) {
        return CResult(1, 0, "Error try to close a null file");
    }
    // Finalize has to run while the object still exists. The file is deleted whatever finalize
    // answers, so the pointer is dead afterwards.
    const CResult result = file->finalize();
    delete file;
    return result;
}

int32_t CCorvaneDataManager::getFileStamp(FileSystem::CDataFile* file) const {
    // A null file, or one of another type, comes out of the cast as null and gives stamp 0.
    const auto* compressed = dynamic_cast<const FileSystem::CCompressFile*>(file);
    if (compressed == nullptr || compressed->getPackNode() == nullptr) {
        return 0;
    }
    return compressed->getPackNode()->stamp;
}
