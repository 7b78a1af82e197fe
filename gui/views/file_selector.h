// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CFileSelector: the editor's modal file dialogs (save, open one or several files, choose a
// folder). The caller adds the accepted file types, sets title, starting folder and default name,
// runs it and reads back the chosen paths (UTF-8, '/' separated). A settable handler answers
// dialogs headless (tests); with none set, an open editor draws its own chooser in its frame,
// which answers through a callback so that the host's thread is never held up: views run it
// with runAsync. Without either a run fails and says so. Interface thread.

#include "gui/views/frame_link.h"

#include <cstdint>
#include <functional>
#include <memory>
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
using FileDialogAnswerCallback = std::function<void(const FileDialogAnswer&)>;
// Shows a dialog and answers later through the callback (exactly once); false when it cannot.
using FileDialogPresenter = std::function<bool(const FileDialogRequest&, FileDialogAnswerCallback)>;

// Installs the headless handler; an empty one removes it.
void setFileDialogHandler(FileDialogHandler handler);
// Installs the drawn presenter (the editor's, while a frame is open); an empty one removes it.
void setFileDialogPresenter(FileDialogPresenter presenter);

class CFileSelector {
public:
    // The result of a run (1 confirmed, 0 cancelled or failed) and the chosen paths.
    using Completion = std::function<void(int32_t result, const std::vector<std::string>& files)>;

    explicit CFileSelector(CFrame* owner);
    CFileSelector(const CFileSelector& other);
    CFileSelector& operator=(const CFileSelector& other);
    virtual ~CFileSelector() = default;

    void addFileType(const CFileType& type) { m_fileTypes.push_back(type); }
    void setTitle(const char* title) { m_title = title != nullptr ? title : ""; }
    void setDefaultFileName(const char* name) { m_defaultFileName = name != nullptr ? name : ""; }
    // With always set every run starts in this folder; otherwise in the folder of the last choice.
    void setInitialDirectory(const char* folder, bool always = true);
    void setAllowMultiSelect(bool allow) { m_multipleSelection = allow; }

    // Mode 0 save, 2 folder, any other open. 1 when the user confirmed, 0 on cancel or failure
    // (getLastError tells which). The chooser drawn in an open editor is waited for in the editor
    // windows' own loop when a window is shown in a host; with an editor drawn only in memory the
    // run fails there. Views use runAsync.
    int32_t run(int32_t mode);
    // The same run answered through the completion: at once through the handler, or when the
    // user closes the drawn chooser. The results and the last folder are kept in the selector as
    // by run when it still exists then; the completion is called either way.
    void runAsync(int32_t mode, Completion done);
    std::vector<std::string> getSelectedFiles() const { return m_results; }
    // Empty after a confirmed or cancelled run; the reason after a failed one.
    const std::string& getLastError() const { return m_lastError; }
    const std::string& getLastFolder() const { return m_lastFolder; }

    // The zero-separated filter of the types; false for a type without extensions.
    static bool buildFilter(const std::vector<CFileType>& types, std::string& filter);
    // The paths of a confirmed selection: a full path, or folder, zero, names each closed by a zero.
    static std::vector<std::string> parseSelection(const std::string& selection);

private:
    // The request of a run; false (with the reason kept) when it cannot be made.
    bool makeRequest(int32_t mode, FileDialogRequest& request);
    // The paths of an answer, and the run's result; error says why a run failed.
    static int32_t interpret(const FileDialogRequest& request, const FileDialogAnswer& answer,
                             std::vector<std::string>& results, std::string& error);
    int32_t take(const FileDialogRequest& request, const FileDialogAnswer& answer);

    CFrameLink m_owner;
    std::vector<CFileType> m_fileTypes;
    std::vector<std::string> m_results;
    std::string m_lastFolder;
    std::string m_defaultFileName;
    std::string m_initialFolder;
    std::string m_title;
    bool m_alwaysInitialFolder = true;
    bool m_multipleSelection = false;
    std::string m_lastError;
    // Tells an answer that arrives late whether this selector still exists.
    std::shared_ptr<CFileSelector*> m_self = std::make_shared<CFileSelector*>(this);
};

} // namespace Tovik
