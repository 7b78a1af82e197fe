// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/missing_samples/missing_sample_locator.h"

#include "editor/missing_samples/folder_search_lock_window.h"
#include "framework/ui/message_box.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"

#include <algorithm>

namespace Tovik {
namespace {

constexpr int32_t kSearchFolder = 1;
constexpr int32_t kSelectFile = 0;

} // namespace

// m_self is a shared cell holding this pointer. Answers to boxes and choosers capture it weakly,
// so they can tell whether the locator still exists without keeping anything alive.
CMissingSampleLocator::CMissingSampleLocator(CFrame& frame)
    : m_frame(frame), m_self(std::make_shared<CMissingSampleLocator*>(this)) {}

CMissingSampleLocator::~CMissingSampleLocator() {
    *m_self = nullptr; // answers that arrive later find no locator
    shutdown();
}

// May be called more than once, as the destructor calls it too: the lock window is lifted only if
// there is one, while the cancel is issued each time.
void CMissingSampleLocator::shutdown() {
    m_search.cancel();
    if (m_lockWindow)
        endSearch();
}

CMissingSampleLocator* CMissingSampleLocator::alive(const std::weak_ptr<CMissingSampleLocator*>& self) {
    auto locator = self.lock();
    // Null comes back in two cases: the cell is gone, or it still exists but the destructor has
    // already cleared it.
    return locator ? *locator : nullptr;
}

void CMissingSampleLocator::showWarning(std::vector<Entry> entries) {
    // A running search still reports matches against m_entries, so the list is not replaced under
    // it.
    if (entries.empty() || isSearching())
        return;
    m_entries = std::move(entries);
    std::vector<std::string> paths;
    for (const Entry& entry : m_entries)
        paths.push_back(entry.reason.empty() ? entry.path : entry.path + " (" + entry.reason + ")");
    std::weak_ptr<CMissingSampleLocator*> self = m_self;
    showMessageBoxAsync(&m_frame, kMessageKindStop, "Error: Missing Samples!", missingSamplesMessage(paths),
                        [self](bool) {
                            if (CMissingSampleLocator* locator = alive(self))
                                locator->askToLocate();
                        });
}

void CMissingSampleLocator::askToLocate() {
    std::weak_ptr<CMissingSampleLocator*> self = m_self;
    showMessageBoxAsync(&m_frame, kMessageKindYesNo, "Error: Missing Samples", "Do you want to locate them now?",
                        [self](bool yes) {
                            if (CMissingSampleLocator* locator = alive(self); locator && yes)
                                locator->askHowToLocate();
                        });
}

void CMissingSampleLocator::askHowToLocate() {
    // chooseFile comes back here after each picked file, so an empty list is what ends that round.
    if (m_entries.empty())
        return;
    std::weak_ptr<CMissingSampleLocator*> self = m_self;
    Core::messageBoxWithButtonsAsync(0, "Search Folder|Select File|Cancel", "Question",
                                     "How do you want to locate the missing file?\n" + m_entries.front().path,
                                     [self](int32_t choice) {
                                         CMissingSampleLocator* locator = alive(self);
                                         // Any other answer, Cancel among them, falls through and
                                         // ends the dialogue with the entries kept.
                                         if (locator && choice == kSearchFolder)
                                             locator->askSearchScope();
                                         else if (locator && choice == kSelectFile)
                                             locator->chooseFile();
                                     });
}

void CMissingSampleLocator::askSearchScope() {
    std::weak_ptr<CMissingSampleLocator*> self = m_self;
    showMessageBoxAsync(&m_frame, kMessageKindYesNo, "Question:",
                        "Search for all missing samples in folders/subfolders?", [self](bool all) {
                            if (CMissingSampleLocator* locator = alive(self))
                                locator->chooseFolder(all);
                        });
}

void CMissingSampleLocator::chooseFolder(bool all) {
    // The callback holds the selector too, which keeps it alive until the answer arrives, after
    // this method has returned.
    auto selector = std::make_shared<CFileSelector>(&m_frame);
    selector->setTitle("Select root folder for search");
    std::weak_ptr<CMissingSampleLocator*> self = m_self;
    selector->runAsync(FileDialogRequest::kFolder, [self, selector, all](int32_t result,
                                                                       const std::vector<std::string>& files) {
        CMissingSampleLocator* locator = alive(self);
        if (!locator || result != 1 || files.empty())
            return;
        CMissingSampleLocator& l = *locator;
        std::vector<std::string> wanted;
        // With all set, every entry's path is searched for, otherwise just the first one. Two
        // layers missing the same file put its path in twice.
        if (all) {
            for (const Entry& entry : l.m_entries)
                wanted.push_back(entry.path);
        } else if (!l.m_entries.empty()) {
            wanted.push_back(l.m_entries.front().path);
        }
        l.startSearch(files.front(), std::move(wanted));
    });
}

void CMissingSampleLocator::chooseFile() {
    if (m_entries.empty())
        return;
    auto selector = std::make_shared<CFileSelector>(&m_frame);
    selector->setTitle("Select File");
    selector->addFileType(CFileType("Audio Files", 4, "wav", "aif", "aiff", "WAV"));
    // Copied now because the list may have changed by the time the user answers; loadFound then
    // simply finds no entry for it.
    const std::string wanted = m_entries.front().path;
    std::weak_ptr<CMissingSampleLocator*> self = m_self;
    selector->runAsync(FileDialogRequest::kOpen, [self, selector, wanted](int32_t result,
                                                                        const std::vector<std::string>& files) {
        CMissingSampleLocator* locator = alive(self);
        if (!locator)
            return;
        CMissingSampleLocator& l = *locator;
        if (result == 1 && !files.empty())
            l.loadFound(wanted, files.front());
        // What is still missing is asked for again; Cancel in the next box ends it.
        if (result == 1)
            l.askHowToLocate();
    });
}

// The lock window is also the mark of a running search (isSearching), so it is made only once the
// worker has started. If the frame refuses it, window and search are both undone and the locator
// is idle again.
void CMissingSampleLocator::startSearch(const std::string& root, std::vector<std::string> wanted) {
    if (isSearching() || wanted.empty())
        return;
    if (!m_search.start(root, std::move(wanted)))
        return;
    m_lockWindow = new CFolderSearchLockWindow(m_frame.getViewSize());
    if (!m_frame.setModalView(m_lockWindow)) {
        m_lockWindow->release();
        m_lockWindow = nullptr;
        m_search.cancel();
        return;
    }
    m_frame.setFocusView(m_lockWindow);
}

void CMissingSampleLocator::idle() {
    if (!isSearching())
        return;
    // Matches delivered together with the finished flag are loaded before endSearch runs, so the
    // last finds are not lost.
    CMissingSampleSearch::Progress progress = m_search.takeProgress();
    if (!progress.status.empty())
        m_lockWindow->setStatusText(progress.status);
    for (const MissingSampleMatch& match : progress.matches)
        loadFound(match.wanted, match.found);
    if (progress.finished)
        endSearch();
}

// Requires a lock window, which callers check first. Focus and modal view are taken off it before
// the release, so the frame does not keep pointing at a view that may be gone.
void CMissingSampleLocator::endSearch() {
    m_search.cancel(); // joins the walk that has ended
    if (m_frame.getFocusView() == m_lockWindow)
        m_frame.setFocusView(nullptr);
    m_frame.setModalView(nullptr);
    m_lockWindow->release();
    m_lockWindow = nullptr;
    m_frame.setDirty(true);
}

// Walks the whole list, since several layers can miss the same file. If two of three entries have
// the path and one loads, two remain and the result is true. wanted must not refer into m_entries,
// because erasing would change it during the loop.
bool CMissingSampleLocator::loadFound(const std::string& wanted, const std::string& found) {
    bool loaded = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->path == wanted && m_loader && m_loader(it->pad, it->layer, found)) {
            loaded = true;
            // erase returns the following entry, so the iterator is advanced only in the other
            // branch.
            it = m_entries.erase(it);
        } else {
            // The load failed or no loader is set: the entry stays listed and remembers the file
            // that was tried.
            if (it->path == wanted)
                it->foundPath = found;
            ++it;
        }
    }
    return loaded;
}

} // namespace Tovik
