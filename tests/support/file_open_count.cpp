// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/file_open_count.h"

#include <atomic>
#include <cstring>

namespace testing_support {

namespace {

// Written before the count is armed and only read while it is, so readers need no lock.
char g_path[4096];
std::atomic<bool> g_armed{false};
std::atomic<long> g_opens{0};

} // namespace

CFileOpenCount::CFileOpenCount(const std::string& path) {
    std::strncpy(g_path, path.c_str(), sizeof g_path - 1);
    g_path[sizeof g_path - 1] = 0;
    g_opens = 0;
    g_armed = true;
}

CFileOpenCount::~CFileOpenCount() {
    g_armed = false;
}

long CFileOpenCount::opens() const {
    return g_opens.load();
}

void noteFileOpen(const char* path) {
    if (g_armed.load() && path != nullptr && std::strcmp(path, g_path) == 0) {
        g_opens.fetch_add(1);
    }
}

} // namespace testing_support
