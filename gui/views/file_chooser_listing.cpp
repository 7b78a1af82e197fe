// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/file_chooser_listing.h"

#include "gui/views/message_box.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Tovik {
namespace {

// Turns a folder path and a zero-separated filter text into sorted entries, keeps the picks made
// among them and builds the answer from those. parseFilters yields the Filter given to open, which
// stores it so that enter and up list the next folder under the same one. Picks are indices into
// the entry list, so open drops them along with the old entries.
std::vector<std::string> splitZeros(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\0', start), text.size());
        // An empty part ends the text, as the double zero does: "a\0b\0\0c" gives "a" and "b", and
        // "c" is not reached.
        if (end == start) {
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string lowered(std::string text) {
    for (char& c : text) {
        // Only the ASCII letters are folded, whatever the locale; the bytes of multi-byte
        // characters stay as they are.
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

bool accepts(const CFileChooserListing::Filter& filter, const std::string& name) {
    if (filter.extensions.empty()) {
        return true;
    }
    return std::any_of(filter.extensions.begin(), filter.extensions.end(),
                       [&](const std::string& extension) { return hasFileExtension(name.c_str(), extension.c_str()); });
}

std::string withSlash(std::string folder) {
    // An empty folder becomes "/", the root.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

std::vector<CFileChooserListing::Filter> CFileChooserListing::parseFilters(const std::string& filter) {
    const std::vector<std::string> parts = splitZeros(filter);
    std::vector<Filter> filters;
    // Descriptions and patterns come in pairs; a last description without its patterns is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        Filter f;
        f.description = parts[i];
        size_t start = 0;
        const std::string& patterns = parts[i + 1];
        while (start <= patterns.size()) {
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            const std::string pattern = patterns.substr(start, end - start);
            // "*.wav" is kept as ".wav", while the empty piece after a closing ';' is skipped. A
            // filter left with no extension accepts every file.
            if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0) {
                f.extensions.push_back(pattern.substr(1));
            }
            start = end + 1;
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

bool CFileChooserListing::open(const std::string& folder, const Filter& filter) {
    m_entries.clear();
    m_selection.clear();
    m_error.clear();
    m_filter = filter;
    // A caller may pass this listing's own folder() here: withSlash works on a copy, so the
    // assignment doesn't disturb its source.
    m_folder = withSlash(folder);
    std::error_code error;
    std::filesystem::directory_iterator it(m_folder, error);
    if (error) {
        m_error = "Cannot read the folder " + m_folder + ": " + error.message();
        return false;
    }
    std::vector<Entry> folders;
    std::vector<Entry> files;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            m_error = "Cannot read the folder " + m_folder + ": " + error.message();
            break;
        }
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;
        }
        // Has its own error code so that an entry whose kind can't be read doesn't end the loop;
        // it counts as no folder and goes to the filter. A link to a folder is listed as a folder.
        std::error_code kindError;
        if (it->is_directory(kindError)) {
            folders.push_back({name, true});
        } else if (accepts(m_filter, name)) {
            files.push_back({name, false});
        }
    }
    const auto byName = [](const Entry& a, const Entry& b) {
        const std::string la = lowered(a.name);
        const std::string lb = lowered(b.name);
        // Names that differ only in case are ordered by their bytes, "A.wav" before "a.wav", so
        // the result doesn't depend on the order the directory was read in.
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_entries = std::move(folders);
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    return m_error.empty();
}

bool CFileChooserListing::enter(size_t index) {
    if (index >= m_entries.size() || !m_entries[index].folder) {
        return false;
    }
    // The sum is a new string, so open may clear m_entries while it uses the path.
    return open(m_folder + m_entries[index].name, m_filter);
}

// "/home/me/" loses its slash and is cut after the one before, giving "/home/". False means either
// the root or a parent that can't be read; in the second case m_folder has already changed to the
// parent.
bool CFileChooserListing::up() {
    std::string folder = m_folder;
    if (folder.size() <= 1) {
        return false;
    }
    folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    return open(folder.substr(0, slash + 1), m_filter);
}

bool CFileChooserListing::select(size_t index, bool add) {
    if (index >= m_entries.size() || m_entries[index].folder) {
        return false;
    }
    if (!add) {
        m_selection.clear();
    }
    // With add, picking a chosen file again takes it out. Without add the list was just cleared,
    // so the file always ends up chosen.
    const auto at = std::find(m_selection.begin(), m_selection.end(), index);
    if (at != m_selection.end()) {
        m_selection.erase(at);
    } else {
        m_selection.push_back(index);
    }
    return true;
}

FileDialogAnswer CFileChooserListing::answer(const std::string& typedName) const {
    FileDialogAnswer result;
    // A typed name goes before any picks.
    if (!typedName.empty()) {
        result.status = FileDialogAnswer::kConfirmed;
        result.selection = typedName[0] == '/' ? typedName : m_folder + typedName;
        return result;
    }
    if (m_selection.empty()) {
        return result; // nothing chosen: cancelled
    }
    result.status = FileDialogAnswer::kConfirmed;
    if (m_selection.size() == 1) {
        result.selection = m_folder + m_entries[m_selection[0]].name;
        return result;
    }
    // Picks "x" and "y" in "/a/" give "/a/\0x\0y\0\0", in the order they were picked. The zeros
    // are part of the string, so its length counts, not its first zero.
    result.selection = m_folder;
    result.selection += '\0';
    for (size_t index : m_selection) {
        result.selection += m_entries[index].name;
        result.selection += '\0';
    }
    result.selection += '\0';
    return result;
}

} // namespace Tovik
