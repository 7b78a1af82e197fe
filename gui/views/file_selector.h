// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CFileSelector: the editor's modal file dialogs (save, open one or several files, choose a
// folder). The caller adds the accepted file types, sets title, starting folder and default name,
// runs it and reads back the chosen paths (UTF-8, '/' separated). Every dialog goes through one
// settable presenter, as message boxes do: the editor installs the one it draws, tests a scripted
// one; with none installed a run fails and says so. UI thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tovik {

class CFrame;

class CFileType {
public:
    CFileType(const char* name, const char* extension, const char* typeCode);
    // count extensions follow as const char* arguments; the type codes are a copy of them.
    CFileType(const char* name, int count, ...);

    // The extension at the index, or "" outside the list.
    std::string getExtension(int index) const;
    const std::string& getName() const { return m_name; }
    const std::vector<std::string>& getExtensions() const { return m_extensions; }
    const std::vector<std::string>& getTypeCodes() const { return m_typeCodes; }

private:
    std::string m_name;
    std::vector<std::string> m_extensions; // without dot or star
    std::vector<std::string> m_typeCodes;
};

// One dialog as the presenter gets it.
struct FileDialogRequest {
    enum Mode : int32_t { kSave = 0, kOpen = 1, kFolder = 2 };
    Mode mode = kOpen;
    const CFrame* owner = nullptr;
    // Description and patterns, zero separated, closed by two zeros ("Bank File (*.bank)\0*.bank;\0...").
    std::string filter;
    std::string title;       // empty: the dialog's own
    std::string startFolder; // empty: wherever the dialog likes
    std::string defaultName; // preset in the name field
    bool multipleSelection = false;
};

// What the presenter answers. A confirmed file choice carries the full path of one file, or, for
// several files, the folder and the names each followed by a zero (any length).
struct FileDialogAnswer {
    enum Status { kConfirmed, kCancelled, kFailed };
    Status status = kCancelled;
    std::string selection;
    std::string error; // why a dialog failed
};

using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest&)>;

// Installs the presenter; an empty one removes it.
void setFileDialogHandler(FileDialogHandler handler);

class CFileSelector {
public:
    explicit CFileSelector(CFrame* owner);
    virtual ~CFileSelector() = default;

    void addFileType(const CFileType& type) { m_fileTypes.push_back(type); }
    void setTitle(const char* title) { m_title = title != nullptr ? title : ""; }
    void setDefaultFileName(const char* name) { m_defaultFileName = name != nullptr ? name : ""; }
    // With always set every run starts in this folder; otherwise in the folder of the last choice.
    void setInitialDirectory(const char* folder, bool always = true);
    void setAllowMultiSelect(bool allow) { m_multipleSelection = allow; }

    // Mode 0 save, 2 folder, any other open. 1 when the user confirmed, 0 on cancel or failure
    // (getLastError tells which).
    int32_t run(int32_t mode);
    std::vector<std::string> getSelectedFiles() const { return m_results; }
    // Empty after a confirmed or cancelled run; the reason after a failed one.
    const std::string& getLastError() const { return m_lastError; }
    const std::string& getLastFolder() const { return m_lastFolder; }

    // The zero-separated filter of the types; false for a type without extensions.
    static bool buildFilter(const std::vector<CFileType>& types, std::string& filter);
    // The paths of a confirmed selection: a full path, or folder, zero, names each closed by a zero.
    static std::vector<std::string> parseSelection(const std::string& selection);

private:
    CFrame* m_owner;
    std::vector<CFileType> m_fileTypes;
    std::vector<std::string> m_results;
    std::string m_lastFolder;
    std::string m_defaultFileName;
    std::string m_initialFolder;
    std::string m_title;
    bool m_alwaysInitialFolder = true;
    bool m_multipleSelection = false;
    std::string m_lastError;
};

} // namespace Tovik
