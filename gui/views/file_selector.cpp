// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/file_selector.h"

#include "framework/ui/message_box.h"

#include "framework/core/paths.h"

#include <algorithm>
#include <cstdarg>

namespace Tovik {
namespace {

// The handler lives in a function-local static, so it is built on first use and can be set from
// another file's static initialiser. The setter writes through the returned reference and both run
// methods read the same object; an empty function means that none is installed.
FileDialogHandler& installedHandler() {
    static FileDialogHandler handler;
    return handler;
}

FileDialogPresenter& installedPresenter() {
    static FileDialogPresenter presenter;
    return presenter;
}

} // namespace

void setFileDialogHandler(FileDialogHandler handler) {
    installedHandler() = std::move(handler);
}

void setFileDialogPresenter(FileDialogPresenter presenter) {
    installedPresenter() = std::move(presenter);
}

// A null argument becomes an empty string, so after this constructor both lists hold exactly one
// entry and buildFilter accepts the type.
CFileType::CFileType(const char* name, const char* extension, const char* typeCode) : m_name(name ? name : "") {
    m_extensions.emplace_back(extension != nullptr ? extension : "");
    m_typeCodes.emplace_back(typeCode != nullptr ? typeCode : "");
}

// count must match the const char* arguments really passed, since va_arg reads them unchecked. A
// count of zero or less leaves the list empty, and buildFilter then refuses the type.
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

// m_self is left out of the list, so its default initialiser gives the copy a token pointing at
// itself. A shared token would send the copy's late answers into the original.
CFileSelector::CFileSelector(const CFileSelector& other)
    : m_owner(other.m_owner), m_fileTypes(other.m_fileTypes), m_results(other.m_results),
      m_lastFolder(other.m_lastFolder), m_defaultFileName(other.m_defaultFileName),
      m_initialFolder(other.m_initialFolder), m_title(other.m_title),
      m_alwaysInitialFolder(other.m_alwaysInitialFolder), m_multipleSelection(other.m_multipleSelection),
      m_lastError(other.m_lastError) {}

// The strings and lists are copied before a member changes, so a failed allocation there leaves
// this selector as it was. m_self is not assigned: it must go on pointing at this object, or a run
// still waiting for its answer would lose it.
CFileSelector& CFileSelector::operator=(const CFileSelector& other) {
    if (this != &other) {
        CFileSelector copy(other);
        std::swap(m_owner, copy.m_owner);
        m_fileTypes = std::move(copy.m_fileTypes);
        m_results = std::move(copy.m_results);
        m_lastFolder = std::move(copy.m_lastFolder);
        m_defaultFileName = std::move(copy.m_defaultFileName);
        m_initialFolder = std::move(copy.m_initialFolder);
        m_title = std::move(copy.m_title);
        m_alwaysInitialFolder = copy.m_alwaysInitialFolder;
        m_multipleSelection = copy.m_multipleSelection;
        m_lastError = std::move(copy.m_lastError);
    }
    return *this;
}

void CFileSelector::setInitialDirectory(const char* folder, bool always) {
    m_initialFolder = folder != nullptr ? folder : "";
    m_alwaysInitialFolder = always;
}

// One type "Bank" with the extensions a and b gives "Bank (*.a;*.b)", a zero, "*.a;*.b" and two
// zeros. When another type follows, the patterns end in a semicolon and one zero instead. On false
// the filter may already hold the types before the refused one.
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
        // The check above guarantees at least one pattern, so there is a last semicolon to drop.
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

// "/a", zero, "x", zero, "y", zero gives "/a/x" and "/a/y". A single part is already a full path
// and is returned unchanged; an empty selection gives an empty list.
std::vector<std::string> CFileSelector::parseSelection(const std::string& selection) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < selection.size()) {
        // find returns npos when the last part has no closing zero; the minimum turns that into
        // the string's end, so the part is still taken.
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

// The old results and error go first, so a run that fails here leaves no paths of an earlier one.
// A folder request returns early and keeps the default filter, name and single choice.
bool CFileSelector::makeRequest(int32_t mode, FileDialogRequest& request) {
    m_results.clear();
    m_lastError.clear();
    request.mode = mode == 0   ? FileDialogRequest::kSave
                   : mode == 2 ? FileDialogRequest::kFolder
                               : FileDialogRequest::kOpen;
    request.owner = m_owner;
    if (request.mode == FileDialogRequest::kFolder) {
        request.title = "Select a folder";
        request.startFolder = m_initialFolder;
        return true;
    }
    if (!buildFilter(m_fileTypes, request.filter)) {
        m_lastError = "A file type has no extensions.";
        return false;
    }
    // With always off, a first run starts in "/banks" if that was set; after a file is taken from
    // "/user", the next run starts there.
    if (m_alwaysInitialFolder || m_lastFolder.empty()) {
        m_lastFolder = m_initialFolder;
    }
    request.startFolder = m_initialFolder.empty() ? std::string() : m_lastFolder;
    request.title = m_title;
    request.defaultName = m_defaultFileName;
    request.multipleSelection = m_multipleSelection;
    return true;
}

// Static, because runAsync also needs it after the selector is gone. A cancel does not touch
// error, so the caller passes it in empty.
int32_t CFileSelector::interpret(const FileDialogRequest& request, const FileDialogAnswer& answer,
                                 std::vector<std::string>& results, std::string& error) {
    results.clear();
    if (answer.status != FileDialogAnswer::kConfirmed) {
        if (answer.status == FileDialogAnswer::kFailed) {
            error = answer.error.empty() ? "The file dialog failed." : answer.error;
        }
        return 0;
    }
    if (request.mode == FileDialogRequest::kFolder) {
        if (answer.selection.empty()) {
            error = "The chosen folder has no path.";
            return 0;
        }
        results.push_back(answer.selection.substr(0, answer.selection.find('\0')));
        return 1;
    }
    results = request.multipleSelection
                  ? parseSelection(answer.selection)
                  : std::vector<std::string>{answer.selection.substr(0, answer.selection.find('\0'))};
    // A single choice with an empty selection still yields one empty path, hence the test of the
    // first entry as well as of the list.
    if (results.empty() || results[0].empty()) {
        results.clear();
        error = "The file dialog confirmed without a file.";
        return 0;
    }
    return 1;
}

// Result 1 guarantees a first path, so m_results[0] exists here. Choosing a folder leaves
// m_lastFolder as it was.
int32_t CFileSelector::take(const FileDialogRequest& request, const FileDialogAnswer& answer) {
    m_lastError.clear();
    const int32_t result = interpret(request, answer, m_results, m_lastError);
    if (result == 1 && request.mode != FileDialogRequest::kFolder) {
        m_lastFolder = Core::pathFolder(m_results[0]);
    }
    return result;
}

int32_t CFileSelector::run(int32_t mode) {
    FileDialogRequest request;
    if (!makeRequest(mode, request)) {
        return 0;
    }
    const FileDialogHandler& handler = installedHandler();
    if (handler)
        return take(request, handler(request));
    // The editor's drawn chooser is waited for in the editor windows' own loop.
    if (installedPresenter() && canWaitModally()) {
        struct Wait {
            bool answered = false;
            int32_t result = 0;
        };
        // Shared with the completion, because the wait can end when the window closes, before an
        // answer has come. A local variable would be gone if the answer arrived after run
        // returned.
        const auto wait = std::make_shared<Wait>();
        runAsync(mode, [wait](int32_t result, const std::vector<std::string>&) {
            wait->result = result;
            wait->answered = true;
        });
        waitModally([wait] { return wait->answered; });
        if (!wait->answered)
            m_lastError = "The editor's window closed before a file was chosen.";
        return wait->answered ? wait->result : 0;
    }
    m_lastError = installedPresenter() ? "The editor's file dialog answers only an asynchronous run."
                                       : "No file dialog is available.";
    return 0;
}

void CFileSelector::runAsync(int32_t mode, Completion done) {
    FileDialogRequest request;
    if (!makeRequest(mode, request)) {
        if (done) {
            done(0, {});
        }
        return;
    }
    // Request and completion are captured by value, as the answer may come long after this call
    // has returned. The weak pointer expires with the selector.
    const auto finish = [self = std::weak_ptr<CFileSelector*>(m_self), request,
                         done = std::move(done)](const FileDialogAnswer& answer) {
        std::vector<std::string> results;
        int32_t result = 0;
        if (const std::shared_ptr<CFileSelector*> alive = self.lock()) {
            CFileSelector* selector = *alive;
            result = selector->take(request, answer);
            // Copied out so that the completion may start another run, which clears m_results, or
            // destroy the selector while it still reads the paths.
            results = selector->m_results;
        } else {
            std::string error;
            result = interpret(request, answer, results, error);
        }
        if (done) {
            done(result, results);
        }
    };
    if (const FileDialogHandler& handler = installedHandler()) {
        finish(handler(request));
        return;
    }
    // The presenter is copied, so replacing the installed one during the call does not destroy the
    // function being run. One that returns false must not have answered, since the failure below
    // calls the completion itself.
    if (const FileDialogPresenter presenter = installedPresenter(); presenter && presenter(request, finish)) {
        return;
    }
    FileDialogAnswer failed;
    failed.status = FileDialogAnswer::kFailed;
    failed.error = "No file dialog is available.";
    finish(failed);
}

} // namespace Tovik
