// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/content_import.h"

#include "content/filesystem/find_file.h"
#include "content/packs/content_location.h"
#include "framework/core/files.h"
#include "framework/core/folders.h"
#include "framework/core/paths.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace Tovik {

namespace {

// Only packages whose extension is exactly this (letters' case included) are installed.
constexpr const char* kPackageExtension = ".delivery";
constexpr int32_t kDesktopFolderKind = 0;

} // namespace

// The run lock admits one worker to run(), and the list lock marks the span that destruction waits
// out. Neither guards the import state, which belongs to m_state.
CContentImport::CContentImport() {
    Core::createCriticalSection(&m_runLock);
    Core::createCriticalSection(&m_listLock);
}

CContentImport::~CContentImport() {
    // A running worker holds the list lock until its run is over.
    Core::enterCriticalSection(&m_listLock);
    Core::leaveCriticalSection(&m_listLock);
    // Waiting on the list lock is not enough: a worker may not have reached it yet, or may still
    // be returning after leaving it. Only after the join can both locks be deleted. The wait lasts
    // until the queue is empty, not just until the package in hand is done.
    join();
    Core::deleteCriticalSection(&m_runLock);
    Core::deleteCriticalSection(&m_listLock);
}

// With no run active, a second call replaces the first: {a} then {b} leaves {b}. During a run the
// same two calls leave {a, b}, so nothing already handed over is dropped.
void CContentImport::setImportFiles(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> guard(m_state);
    if (m_active)
        m_waiting.insert(m_waiting.end(), paths.begin(), paths.end());
    else
        m_waiting = paths;
}

// Takes every named entry unfiltered, since installPackage sorts out what is a package. The walk
// runs without m_state, which setImportFiles takes itself. An empty desktop clears the waiting
// list when no run is active, and the next run then reports that no files were found.
void CContentImport::setDesktopFiles() {
    char desktop[Core::kDirectoryEntrySize * 4] = {};
    Core::getSpecialFolderPath(desktop, sizeof desktop, kDesktopFolderKind, nullptr);
    std::vector<std::string> paths;
    CFindFile walk(desktop, false, 0);
    std::string name;
    while (walk.next(name)) {
        if (!name.empty())
            paths.push_back(std::string(desktop) + name);
    }
    setImportFiles(paths);
}

void CContentImport::setTargetFolder(const std::string& folder) {
    std::lock_guard<std::mutex> guard(m_state);
    m_targetFolder = folder;
}

// A given folder comes back with a trailing slash, so "a/b" becomes "a/b/". An empty one means the
// content location, read anew on each call.
std::string CContentImport::targetFolder() const {
    std::lock_guard<std::mutex> guard(m_state);
    if (!m_targetFolder.empty())
        return m_targetFolder.back() == '/' ? m_targetFolder : m_targetFolder + "/";
    return readContentLocation(true);
}

bool CContentImport::startImportThread() {
    {
        std::lock_guard<std::mutex> guard(m_state);
        // The running worker looks for waiting packages before it ends.
        if (m_active)
            return true;
        // Set before the thread exists, so from here on setImportFiles adds to the queue and a
        // second start returns early.
        m_active = true;
    }
    // The previous worker has left its run; wait for its last instructions.
    join();
    m_thread = Core::startThread(&CContentImport::importThread, this, THREAD_PRIORITY_BELOW_NORMAL);
    if (m_thread == nullptr) {
        std::lock_guard<std::mutex> guard(m_state);
        // Without a worker nobody else would clear the flag, and every later start would return
        // true with nothing running. The waiting packages stay queued.
        m_active = false;
        return false;
    }
    return true;
}

// Does nothing without a thread, so it can be called repeatedly: by the view after a report,
// before a start and on destruction. Clearing the handle keeps it from being closed twice.
void CContentImport::join() {
    if (m_thread == nullptr)
        return;
    Core::waitForHandle(m_thread);
    Core::closeHandle(m_thread);
    m_thread = nullptr;
}

uint32_t CContentImport::importThread(void* importer) {
    static_cast<CContentImport*>(importer)->run();
    return 0;
}

void CContentImport::run() {
    // startImportThread joins the previous worker first, so the lock is normally free here. A
    // worker that finds it taken gives up its active mark and installs nothing.
    if (!Core::tryEnterCriticalSection(&m_runLock)) {
        std::lock_guard<std::mutex> guard(m_state);
        m_active = false;
        return;
    }
    Core::enterCriticalSection(&m_listLock);
    // Read once for the whole run: a folder set meanwhile counts from the next run on, even for
    // packages queued during this one.
    const std::string target = targetFolder();
    Core::createDirectories(target.c_str());
    {
        std::lock_guard<std::mutex> guard(m_state);
        // A report not shown yet stays and grows with this run.
        m_finished = false;
        m_progress = Progress{};
    }
    for (;;) {
        // The queue is swapped out under the lock and installed without it, so the interface
        // thread can read progress and add packages meanwhile. Additions are picked up on the next
        // pass, and the run ends only when a pass finds the queue empty.
        std::vector<std::string> batch;
        {
            std::lock_guard<std::mutex> guard(m_state);
            if (m_waiting.empty()) {
                // Under the same lock as startImportThread's test, so no hand-over is missed.
                m_progress = Progress{};
                // Finished is set and active cleared under one lock, because takeReport needs both
                // before it hands out a report.
                m_finished = true;
                m_active = false;
                break;
            }
            batch.swap(m_waiting);
        }
        for (const std::string& path : batch)
            installPackage(path, target);
    }
    m_changed = true;
    Core::leaveCriticalSection(&m_runLock);
    Core::leaveCriticalSection(&m_listLock);
}

// Installs one package and blocks until it is done, with this object as the listener for its
// progress. A skipped path leaves no trace in the state, so a run of nothing but skipped paths
// ends with the "No files found" report.
void CContentImport::installPackage(const std::string& path, const std::string& target) {
    const std::string folder = getFileFolder(path.c_str());
    const std::string extension = getFileExtension(path.c_str());
    const std::string fileName = getFileBaseName(path.c_str()) + extension;
    // Folders (a desktop walk lists them too) are skipped, whatever their name.
    std::error_code ignored;
    // The extension is compared letter by letter: "Kit.delivery" passes, "Kit.DELIVERY" does not.
    // The error code overload keeps is_directory from throwing on the worker; a path it can't
    // examine counts as no folder and goes on to the manager.
    if (fileName.empty() || fileName[0] == '/' || extension != kPackageExtension ||
        std::filesystem::is_directory(Core::fileSystemPath(path), ignored))
        return;
    {
        std::lock_guard<std::mutex> guard(m_state);
        m_progress = Progress{true, fileName, 0.0f};
    }
    m_changed = true;

    CDeliveryManager manager;
    manager.setProgressListener(this);
    manager.setTargetFolder(target);
    manager.open(folder + fileName);
    manager.installContent();

    std::lock_guard<std::mutex> guard(m_state);
    // Added whether or not the installation failed; after a failure takeReport shows the error
    // text in place of the names.
    m_importedNames.push_back(fileName);
    m_progress.name.clear();
    m_progress.percent = 0.0f;
    m_changed = true;
}

// A failure does not stop the run. The code stays until a report takes it, so one failed package
// among five turns the whole report into the error text.
void CContentImport::onInstallEnd(CDeliveryManager*, bool failed) {
    if (failed) {
        std::lock_guard<std::mutex> guard(m_state);
        m_errorCode = kErrorInstallFailed;
    }
    m_changed = true;
}

void CContentImport::onInstallProgress(CDeliveryManager*, float percent, uint32_t) {
    {
        std::lock_guard<std::mutex> guard(m_state);
        m_progress.percent = percent;
    }
    // Raised after the state is written. A reader that clears the flag and then copies the
    // progress sees this value, or finds the flag raised again.
    m_changed = true;
}

void CContentImport::onInstallFile(CDeliveryManager*, const char* entryName) {
    // A null entry name becomes an empty one, as std::string can't be built from null.
    const std::string name = getFileBaseName(entryName != nullptr ? entryName : "");
    {
        std::lock_guard<std::mutex> guard(m_state);
        m_progress.percent = 0.0f;
        m_progress.name = name;
    }
    m_changed = true;
}

CContentImport::Progress CContentImport::getProgress() const {
    std::lock_guard<std::mutex> guard(m_state);
    return m_progress;
}

bool CContentImport::isRunning() const {
    std::lock_guard<std::mutex> guard(m_state);
    return m_active;
}

bool CContentImport::takeReport(std::string& report) {
    std::lock_guard<std::mutex> guard(m_state);
    // If a new run starts before the old report is taken, this holds it back. Names and error code
    // are kept meanwhile, so the later report covers both runs.
    if (!m_finished || m_active)
        return false;
    m_finished = false;
    char title[128];
    // Each "%30s" pads a single space to 30 characters, so the title is 30 + 15 + 30 characters
    // and two line breaks, 77 in all, and fits the buffer.
    std::snprintf(title, sizeof title, "%30s%s%30s\n\n", " ", "Files imported:", " ");
    if (m_errorCode != 0) {
        report = "Some error occurred while importing files! (err-code: unknown error)";
        m_errorCode = 0;
    } else if (m_importedNames.empty()) {
        report = "No files found for import!";
    } else {
        report = title;
        // Names past the limit are left out without a note: 25 installed packages list the first
        // 20.
        for (size_t i = 0; i < m_importedNames.size() && i < kMaxReportedNames; ++i)
            report += m_importedNames[i] + "\n";
    }
    m_importedNames.clear();
    return true;
}

} // namespace Tovik
