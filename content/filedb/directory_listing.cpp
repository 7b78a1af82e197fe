// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/directory_listing.h"

#include "content/filesystem/find_file.h"
#include "framework/core/paths.h"
#include "framework/core/string_helpers.h"

#include <algorithm>
#include <cstdarg>

namespace {

// Lists one disk folder into separate file and folder names, filtered by extension; the
// constructor fills the lists at once and refresh replaces them.
constexpr const char* kAllFilesPattern = "*.*";

std::string lowerCase(std::string text) {
    stringToLower(text);
    return text;
}

} // namespace

CDirectoryListing::CDirectoryListing(const std::string& folder, const std::string& pattern, int32_t flags)
    : m_folder(folder), m_pattern(pattern), m_extension(lowerCase(Core::pathExtension(pattern))),
      m_allFiles(pattern == kAllFilesPattern), m_flags(flags) {
    refresh();
}

void CDirectoryListing::refresh() {
    m_folders.clear();
    m_files.clear();
    // The stored folder itself is rewritten, so getFolder returns backslashes afterwards.
    std::replace(m_folder.begin(), m_folder.end(), '/', '\\');
    CFindFile walk(m_folder.c_str(), false, 0);
    std::string name;
    while (walk.next(name)) {
        if (name.empty())
            continue; // hidden or system
        if (name[0] == '/') {
            // Folder names arrive with a leading '/', which is dropped; "." and ".." go, as does
            // any other folder starting with a dot.
            if (name.size() > 1 && name[1] != '.')
                m_folders.push_back(name.substr(1));
            continue;
        }
        // Both sides are in lower case: the pattern "*.wav" is kept as ".wav" and matches
        // "Kick.WAV".
        if (!m_allFiles && lowerCase(Core::pathExtension(name)) != m_extension)
            continue;
        m_files.push_back((m_flags & kWithoutExtension) != 0 ? Core::pathBaseName(name) : name);
    }
    walk.close();
}

void assignFormatted(std::string& text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The result is complete before text is assigned, so an argument may point into text.
    text = formatStringV(format, arguments);
    va_end(arguments);
}
