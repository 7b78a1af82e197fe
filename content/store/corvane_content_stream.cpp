// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/store/corvane_content_stream.h"

// Reads one pack file through the data manager that opened it. open() first closes the previous
// file and sets isOpen only once both file and manager are held; the other calls test isOpen
// before they touch either.
CCorvaneContentStream::~CCorvaneContentStream() {
    close();
}

bool CCorvaneContentStream::open(const std::string& packPath) {
    close();
    DataManagerRef current = g_dataManager.load();
    if (current == nullptr) {
        return false;
    }
    path = packPath;
    file = current->openFile(packPath);
    if (file == nullptr) {
        return false;
    }
    manager = std::move(current);
    isOpen = true;
    return true;
}

void CCorvaneContentStream::close() {
    if (isOpen) {
        // Has to come before manager.reset(): the file goes back to the manager that opened it,
        // and this may be the last reference to that manager.
        manager->closeFile(file);
    }
    file = nullptr;
    isOpen = false;
    manager.reset();
}

int32_t CCorvaneContentStream::read(void* destination, int32_t byteCount) {
    if (!isOpen || destination == nullptr) {
        return 0;
    }
    return file->read(byteCount, destination);
}

int32_t CCorvaneContentStream::seek(int32_t offset, int32_t origin) {
    if (!isOpen) {
        return -1;
    }
    return file->seek(offset, origin == 1 || origin == 2 ? origin : 0);
}

bool CCorvaneContentStream::isEof() {
    return !isOpen || file->isEof();
}

int32_t CCorvaneContentStream::getFileStamp() const {
    return isOpen ? manager->getFileStamp(file) : 0;
}
