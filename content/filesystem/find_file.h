// SPDX-License-Identifier: GPL-3.0-or-later
// The walk over the names of one folder that the data manager and the pack builder list with:
// folders come back with a leading '/' (the dot entries too); an entry the include flags leave
// out (hidden: a leading '.') comes back as an empty name. Used on the stack, one walk per object.
#pragma once

#include "framework/core/files.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFindFile {
public:
    static constexpr uint32_t kIncludeHidden = 1;
    static constexpr uint32_t kIncludeSystem = 2;

    // A null folder walks the current folder; with createFolder set the folder itself is made.
    CFindFile(const char* folder, bool createFolder, uint32_t includeFlags);
    CFindFile(const CFindFile&) = delete;
    CFindFile& operator=(const CFindFile&) = delete;

    // False when the walk cannot start or has no further entry; the name is cut to fit.
    bool next(char* name, std::size_t nameSize = Core::kDirectoryEntrySize);
    bool next(std::string& name);
    void close();

    const std::string& getPattern() const { return pattern; }

private:
    std::string pattern;
    uint32_t includeFlags = 0;
    Core::CDirectoryIterator search;
};
