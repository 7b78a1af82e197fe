// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the opens of one file by path, on any thread and in any library of the test program
// (the program's replaced file-open functions report every open), so a test can tell how often a
// host's call reads a file. One count at a time.
#pragma once

#include <string>

namespace testing_support {

class CFileOpenCount {
public:
    explicit CFileOpenCount(const std::string& path);
    ~CFileOpenCount();
    CFileOpenCount(const CFileOpenCount&) = delete;
    CFileOpenCount& operator=(const CFileOpenCount&) = delete;

    long opens() const;
};

// Told of every open by the replaced functions.
void noteFileOpen(const char* path);

} // namespace testing_support
