// SPDX-License-Identifier: GPL-3.0-or-later
// The folder search for sample files a load could not find: a worker thread walks a folder tree
// (depth first, a folder's own files before its sub-folders) and compares file names, without
// regard to case, with those of the wanted paths. It never touches a view: what it finds and
// which folder it is in wait here until the interface thread takes them. Linked folders
// are not followed and the walk goes at most kMaxDepth folders deep, so a loop of links or a
// huge tree cannot keep it running. Cancelling (or destroying) the search joins the thread.
#pragma once

#include "framework/core/threads.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Tovik {

struct MissingSampleMatch {
    std::string wanted; // as the load reported it
    std::string found;  // the folder, a slash and the file's name
    bool operator==(const MissingSampleMatch&) const = default;
};

class CMissingSampleSearch {
public:
    static constexpr int32_t kMaxDepth = 32;

    // How a walk differs for its caller: the pad panels' search ends as soon as every wanted file
    // is found. (Names beginning with "." never reach the walk: the listing leaves them out.)
    struct Options {
        bool stopWhenAllFound = false;
    };

    struct Progress {
        std::string status; // empty until the walk reached its first folder
        std::vector<MissingSampleMatch> matches;
        bool finished = false;
    };

    CMissingSampleSearch() = default;
    ~CMissingSampleSearch();
    CMissingSampleSearch(const CMissingSampleSearch&) = delete;
    CMissingSampleSearch& operator=(const CMissingSampleSearch&) = delete;

    // Starts the walk at root for the wanted paths (Windows or POSIX separators); false when a
    // walk is running or no thread could be started.
    bool start(const std::string& root, std::vector<std::string> wanted, Options options);
    bool start(const std::string& root, std::vector<std::string> wanted) {
        return start(root, std::move(wanted), Options{});
    }
    // Stops the walk at its next folder and waits for the thread.
    void cancel();
    bool isRunning() const;
    // What happened since the last call: the latest status text and the new matches (each wanted
    // path matches at most once). finished is set once, after the walk ended.
    Progress takeProgress();

    // "Folder: " and the folder, shortened to "..." and its last 47 characters when it has 50 or
    // more.
    static std::string statusText(const std::string& folder);
    // The file name of a stored path, after its last '/' or '\'.
    static std::string fileNameOf(const std::string& path);

private:
    static std::uint32_t threadProc(void* argument);
    void walk(const std::string& folder, int32_t depth);
    void report(std::string status, const std::string* wanted, const std::string* found);

    Core::ThreadHandle m_thread = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    std::string m_root;
    std::vector<std::string> m_wanted;
    std::vector<std::string> m_wantedNames; // lower-case file names
    std::vector<bool> m_matched;
    std::size_t m_unmatched = 0;
    Options m_options;

    std::mutex m_mutex;
    Progress m_pending;
    bool m_finishedTaken = false;
};

// The error box text for the missing files: "Following samples cannot be located:\n" and the
// paths one per line; past maxPaths paths, a last line "… and k more".
std::string missingSamplesMessage(const std::vector<std::string>& paths, std::size_t maxPaths = 10);

} // namespace Tovik
