// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/file_selector.h"

#include "framework/core/paths.h"

#include <algorithm>
#include <cstdarg>

namespace Tovik {
namespace {

FileDialogHandler& installedHandler() {
    static FileDialogHandler handler;
    return handler;
}

} // namespace

void setFileDialogHandler(FileDialogHandler handler) {
    installedHandler() = std::move(handler);
}

CFileType::CFileType(const char* name, const char* extension, const char* typeCode) : m_name(name ? name : "") {
    m_extensions.emplace_back(extension != nullptr ? extension : "");
    m_typeCodes.emplace_back(typeCode != nullptr ? typeCode : "");
}

CFileType::CFileType(const char* name, int count, ...) : m_name(name ? name : "") {
    va_list arguments;
    va_start(arguments, count);
    for (int i = 0; i < count; ++i) {
        const char* extension = va_arg(arguments, const char*);
        m_extensions.emplace_back(extension != nullptr ? extension : "");
    }
    va_end(arguments);
    m_typeCodes = m_extensions;
}

std::string CFileType::getExtension(int index) const {
    return index >= 0 && index < int(m_extensions.size()) ? m_extensions[size_t(index)] : std::string();
}

CFileSelector::CFileSelector(CFrame* owner) : m_owner(owner) {}

void CFileSelector::setInitialDirectory(const char* folder, bool always) {
    m_initialFolder = folder != nullptr ? folder : "";
    m_alwaysInitialFolder = always;
}

bool CFileSelector::buildFilter(const std::vector<CFileType>& types, std::string& filter) {
    filter.clear();
    for (size_t t = 0; t < types.size(); ++t) {
        if (types[t].getExtensions().empty()) {
            return false;
        }
        std::string patterns;
        for (const std::string& extension : types[t].getExtensions()) {
            patterns += "*." + extension + ";";
        }
        patterns.pop_back();
        filter += types[t].getName() + " (" + patterns + ")";
        filter += '\0';
        filter += patterns;
        if (t + 1 < types.size()) {
            filter += ';';
            filter += '\0';
        }
    }
    filter += '\0';
    filter += '\0';
    return true;
}

std::vector<std::string> CFileSelector::parseSelection(const std::string& selection) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < selection.size()) {
        const size_t end = std::min(selection.find('\0', start), selection.size());
        if (end == start) {
            break; // the closing zero
        }
        parts.push_back(selection.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() <= 1) {
        return parts;
    }
    std::string folder = parts[0];
    if (folder.back() != '/') {
        folder += '/';
    }
    std::vector<std::string> paths;
    for (size_t i = 1; i < parts.size(); ++i) {
        paths.push_back(folder + parts[i]);
    }
    return paths;
}

int32_t CFileSelector::run(int32_t mode) {
    m_results.clear();
    m_lastError.clear();
    FileDialogRequest request;
    request.mode = mode == 0   ? FileDialogRequest::kSave
                   : mode == 2 ? FileDialogRequest::kFolder
                               : FileDialogRequest::kOpen;
    request.owner = m_owner;
    if (request.mode == FileDialogRequest::kFolder) {
        request.title = "Select a folder";
        request.startFolder = m_initialFolder;
    } else {
        if (!buildFilter(m_fileTypes, request.filter)) {
            m_lastError = "A file type has no extensions.";
            return 0;
        }
        if (m_alwaysInitialFolder || m_lastFolder.empty()) {
            m_lastFolder = m_initialFolder;
        }
        request.startFolder = m_initialFolder.empty() ? std::string() : m_lastFolder;
        request.title = m_title;
        request.defaultName = m_defaultFileName;
        request.multipleSelection = m_multipleSelection;
    }
    const FileDialogHandler& handler = installedHandler();
    if (!handler) {
        m_lastError = "No file dialog is available.";
        return 0;
    }
    const FileDialogAnswer answer = handler(request);
    if (answer.status != FileDialogAnswer::kConfirmed) {
        if (answer.status == FileDialogAnswer::kFailed) {
            m_lastError = answer.error.empty() ? "The file dialog failed." : answer.error;
        }
        return 0;
    }
    if (request.mode == FileDialogRequest::kFolder) {
        if (answer.selection.empty()) {
            m_lastError = "The chosen folder has no path.";
            return 0;
        }
        m_results.push_back(answer.selection.substr(0, answer.selection.find('\0')));
        return 1;
    }
    m_results = request.multipleSelection
                    ? parseSelection(answer.selection)
                    : std::vector<std::string>{answer.selection.substr(0, answer.selection.find('\0'))};
    if (m_results.empty() || m_results[0].empty()) {
        m_results.clear();
        m_lastError = "The file dialog confirmed without a file.";
        return 0;
    }
    m_lastFolder = Core::pathFolder(m_results[0]);
    return 1;
}

} // namespace Tovik
