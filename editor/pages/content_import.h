// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CContentImport: installs ".delivery" content packages into the content folder on a worker
// thread of its own, one package after the other. The worker knows no view: it only writes the
// import state below under a lock, and the user-interface side reads a copy of it (progress for
// the overlay, the report once the run is over). Packages handed over while a run is in progress
// are queued and installed by the same run. Destruction waits for a running worker.

#include "content/delivery/delivery_manager.h"
#include "framework/core/locks.h"
#include "framework/core/threads.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Tovik {

class CContentImport : public IDeliveryCallback {
public:
    // The error code the report shows after a package reported a failed installation.
    static constexpr int32_t kErrorInstallFailed = 37507;
    // The report lists at most this many installed packages.
    static constexpr size_t kMaxReportedNames = 20;

    struct Progress {
        bool importing = false;
        std::string name; // the package's file name, then the base name of the entry in hand
        float percent = 0.0f;
    };

    CContentImport();
    ~CContentImport() override;
    CContentImport(const CContentImport&) = delete;
    CContentImport& operator=(const CContentImport&) = delete;

    // Interface thread. Replaces the packages waiting for the next run; while a run is in
    // progress they are added to the ones it still has to install.
    void setImportFiles(const std::vector<std::string>& paths);
    // Every entry of the desktop folder becomes a waiting package (folders are skipped later).
    void setDesktopFiles();
    // Starts a worker at below-normal priority unless one runs (that one takes the waiting
    // packages). False when no thread could be made.
    bool startImportThread();
    static uint32_t importThread(void* importer);

    // Copies for the interface thread.
    Progress getProgress() const;
    bool isRunning() const;
    // True once after the worker changed what the overlay shows or finished a run.
    bool takeChanged() { return m_changed.exchange(false); }
    // The report of the run that ended last, once; false while there is none (or a run goes on).
    bool takeReport(std::string& report);
    // Waits for the worker to end and closes its thread.
    void join();

    // The folder the packages are installed into: the content folder, unless one was given.
    void setTargetFolder(const std::string& folder);

protected:
    // IDeliveryCallback, on the worker.
    void onInstallBegin() override {}
    void onInstallEnd(CDeliveryManager* manager, bool failed) override;
    void onInstallProgress(CDeliveryManager* manager, float percent, uint32_t bytesDone) override;
    void onInstallFile(CDeliveryManager* manager, const char* entryName) override;

private:
    void run();
    void installPackage(const std::string& path, const std::string& target);
    std::string targetFolder() const;

    LockHandle m_runLock = nullptr;
    // Held by the worker for its whole run.
    LockHandle m_listLock = nullptr;

    mutable std::mutex m_state;
    // Under m_state.
    std::vector<std::string> m_waiting;
    bool m_active = false;
    bool m_finished = false;
    Progress m_progress;
    int32_t m_errorCode = 0;
    std::vector<std::string> m_importedNames;
    std::string m_targetFolder;

    std::atomic<bool> m_changed{false};
    Core::ThreadHandle m_thread = nullptr;
};

} // namespace Tovik
