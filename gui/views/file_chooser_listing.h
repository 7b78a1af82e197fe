// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the editor's own file chooser lists and returns: the entries of the current folder
// (folders first, then the files the chosen filter accepts, each group in name order without
// case, hidden entries left out), the filters of a dialog's filter text, the selection and the
// answer it gives the file selector. Interface thread.

#include "gui/views/file_selector.h"

#include <string>
#include <vector>

namespace Tovik {

class CFileChooserListing {
public:
    struct Entry {
        std::string name;
        bool folder = false;
        bool operator==(const Entry&) const = default;
    };
    struct Filter {
        std::string description;
        std::vector<std::string> extensions; // with their dot: ".wav"; empty accepts every file
    };

    // The filters of a zero-separated filter text ("Wave (*.wav)\0*.wav;\0...\0\0").
    static std::vector<Filter> parseFilters(const std::string& filter);

    // Lists a folder with a filter; false (and the listing emptied) when the folder cannot be read.
    bool open(const std::string& folder, const Filter& filter);
    // Into a listed folder, or up to the parent; false when there is none.
    bool enter(size_t index);
    bool up();

    const std::string& folder() const { return m_folder; }
    const std::vector<Entry>& entries() const { return m_entries; }
    const std::string& error() const { return m_error; }

    // Picks a file entry; with add the pick joins the earlier ones (multiple selection).
    bool select(size_t index, bool add);
    const std::vector<size_t>& selection() const { return m_selection; }
    // The answer for the selector: the full path of one file, or folder, zero, names each
    // closed by a zero for several. A typed name (the path field) stands for a single file.
    FileDialogAnswer answer(const std::string& typedName = std::string()) const;

private:
    std::string m_folder; // ends in '/'
    Filter m_filter;
    std::vector<Entry> m_entries;
    std::vector<size_t> m_selection;
    std::string m_error;
};

} // namespace Tovik
