// SPDX-License-Identifier: GPL-3.0-or-later
// The file names matching a pattern and the sub-folder names of one disk folder, in the order
// the folder walk gives them. A small value object that its owners (the missing-sample search,
// the sample stepping of the pad area, the envelope preset lists, the preview cache) make on the
// spot or keep and refresh. One thread at a time.
#pragma once

#include "framework/core/string_helpers.h"

#include <cstdint>
#include <string>
#include <vector>

class CDirectoryListing {
public:
    // Flag bit 0: file names are listed without their extension.
    static constexpr int32_t kWithoutExtension = 1;

    // pattern "*.*" lists every file; any other pattern lists the files of its extension (any case).
    CDirectoryListing(const std::string& folder, const std::string& pattern, int32_t flags);

    // Lists the folder again; owners may point the listing elsewhere first (setFolder).
    void refresh();
    void setFolder(const std::string& folder) { m_folder = folder; }
    const std::string& getFolder() const { return m_folder; }

    const std::vector<std::string>& getFiles() const { return m_files; }
    const std::vector<std::string>& getFolders() const { return m_folders; }

private:
    std::string m_folder;
    std::string m_pattern;
    std::string m_extension; // lower-case, with its dot
    bool m_allFiles;
    std::vector<std::string> m_files;
    std::vector<std::string> m_folders;
    int32_t m_flags;
};

// Replaces text with the formatted result. A text that is no format (a folder path) goes in as
// the argument of "%s".
void assignFormatted(std::string& text, const char* format, ...) CORVANE_PRINTF_FORMAT(2, 3);
