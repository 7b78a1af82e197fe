// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/temporary_files.h"

#include <unistd.h>

#include <algorithm>

CTemporaryFiles& CTemporaryFiles::process() {
    // Never destroyed: a stop may come while the program exits.
    static CTemporaryFiles* files = new CTemporaryFiles;
    return *files;
}

void CTemporaryFiles::add(const std::string& path) {
    m_paths.push_back(path);
}

void CTemporaryFiles::drop(const std::string& path) {
    const auto found = std::find(m_paths.begin(), m_paths.end(), path);
    if (found != m_paths.end()) {
        m_paths.erase(found);
    }
}

size_t CTemporaryFiles::removeAllForGood() {
    m_lock.lock(); // never unlocked: the program ends holding it
    size_t removed = 0;
    for (const std::string& path : m_paths) {
        removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
    }
    m_paths.clear();
    return removed;
}
