// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/missing_samples/missing_sample_search.h"

#include "content/filedb/directory_listing.h"
#include "framework/core/string_helpers.h"

#include <algorithm>
#include <filesystem>

namespace Tovik {
namespace {

// A shortened folder shows three dots and 47 characters, which makes 50 again.
constexpr std::size_t kStatusLimit = 50;
constexpr std::size_t kStatusTail = 47;

std::string lowerCase(std::string text) {
    stringToLower(text);
    return text;
}

// A folder that already ends in a slash gets no second one: "/" and "a.wav" give "/a.wav", "/kits"
// and "a.wav" give "/kits/a.wav".
std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// symlink_status looks at the link itself and not at its target. If it fails, the reason goes to
// error instead of an exception, and the folder counts as not linked.
bool isLinkedFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

} // namespace

CMissingSampleSearch::~CMissingSampleSearch() {
    cancel();
}

std::string CMissingSampleSearch::statusText(const std::string& folder) {
    if (folder.size() < kStatusLimit)
        return "Folder: " + folder;
    return "Folder: ..." + folder.substr(folder.size() - kStatusTail);
}

std::string CMissingSampleSearch::fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The worker reads the root, the wanted lists and the options without the lock, so they are set
// before the thread starts and left alone until it is joined.
bool CMissingSampleSearch::start(const std::string& root, std::vector<std::string> wanted, Options options) {
    if (isRunning())
        return false;
    cancel(); // joins a walk that ended but was not yet taken down
    m_root = root;
    m_wanted = std::move(wanted);
    m_wantedNames.clear();
    for (const std::string& path : m_wanted)
        m_wantedNames.push_back(lowerCase(fileNameOf(path)));
    m_matched.assign(m_wanted.size(), false);
    m_unmatched = m_wanted.size();
    m_options = options;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pending = Progress{};
        m_finishedTaken = false;
    }
    // The cancel above left this flag set; uncleared, the walk would return at its first folder.
    m_cancel = false;
    // Set before the thread starts, as a short walk may clear it before startThread returns.
    m_running = true;
    m_thread = Core::startThread(&CMissingSampleSearch::threadProc, this, THREAD_PRIORITY_BELOW_NORMAL);
    if (m_thread == nullptr) {
        m_running = false;
        return false;
    }
    return true;
}

// Both stop signals take effect at the walk's next check, and the handle is closed only after the
// wait. Results not yet taken stay in m_pending for a last takeProgress.
void CMissingSampleSearch::cancel() {
    m_cancel = true;
    if (m_thread) {
        Core::requestStop(m_thread);
        Core::waitForHandle(m_thread);
        Core::closeHandle(m_thread);
        m_thread = nullptr;
    }
    m_running = false;
}

bool CMissingSampleSearch::isRunning() const {
    return m_running.load();
}

CMissingSampleSearch::Progress CMissingSampleSearch::takeProgress() {
    std::lock_guard<std::mutex> guard(m_mutex);
    Progress progress = std::move(m_pending);
    m_pending.matches.clear();
    m_pending.status = progress.status; // the status stays until the walk moves on
    m_pending.finished = false;
    if (progress.finished) {
        if (m_finishedTaken)
            progress.finished = false;
        m_finishedTaken = true;
    }
    return progress;
}

std::uint32_t CMissingSampleSearch::threadProc(void* argument) {
    auto* search = static_cast<CMissingSampleSearch*>(argument);
    search->walk(search->m_root, 0);
    {
        // finished is set before m_running drops, so whoever sees isRunning turn false after a
        // walk finds it waiting.
        std::lock_guard<std::mutex> guard(search->m_mutex);
        search->m_pending.finished = true;
    }
    search->m_running = false;
    return 0;
}

void CMissingSampleSearch::report(std::string status, const std::string* wanted, const std::string* found) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!status.empty())
        m_pending.status = std::move(status);
    if (wanted && found)
        m_pending.matches.push_back({*wanted, *found});
}

// The stop conditions are checked on entering a folder, so one already begun is compared to its
// end. The first file with a wanted name wins, and two wanted paths with the same file name both
// get that file.
void CMissingSampleSearch::walk(const std::string& folder, int32_t depth) {
    if (m_cancel || Core::stopRequested() || (m_options.stopWhenAllFound && m_unmatched == 0))
        return;
    const CDirectoryListing listing(folder, "*.*", 0);
    report(statusText(folder), nullptr, nullptr);
    const std::vector<std::string>& files = listing.getFiles();
    for (std::size_t w = 0; w < m_wanted.size() && !files.empty(); ++w) {
        if (m_matched[w])
            continue;
        for (const std::string& file : files) {
            if (lowerCase(file) == m_wantedNames[w]) {
                m_matched[w] = true;
                --m_unmatched;
                const std::string found = joinPath(folder, file);
                report({}, &m_wanted[w], &found);
                break;
            }
        }
    }
    // The root has depth 0, so a folder at depth 31 is still searched but its sub-folders are not.
    if (depth + 1 >= kMaxDepth)
        return;
    for (const std::string& name : listing.getFolders()) {
        const std::string path = joinPath(folder, name);
        if (!isLinkedFolder(path))
            walk(path, depth + 1);
    }
}

// With 12 paths and a limit of 10, ten paths are followed by "… and 2 more"; with no paths only
// the heading line comes back.
std::string missingSamplesMessage(const std::vector<std::string>& paths, std::size_t maxPaths) {
    std::string text = "Following samples cannot be located:\n";
    const std::size_t shown = std::min(paths.size(), maxPaths);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += "\n";
        text += paths[i];
    }
    if (paths.size() > shown)
        text += "\n\u2026 and " + std::to_string(paths.size() - shown) + " more";
    return text;
}

} // namespace Tovik
