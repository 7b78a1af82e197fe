// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor does after a load that could not find some sample files: it lists them in an
// error box, offers to locate them, and either lets the user pick a file for the first one or
// searches a chosen folder tree on a worker thread (CMissingSampleSearch) while a lock window
// covers the editor. Every file found is loaded into its pad layer; an entry leaves the list only
// once its load worked. All of it runs on the interface thread through the boxes' and the
// chooser's answers, so the host's thread is never held; the search is joined when the window
// closes. Lives with the editor's frame.
#pragma once

#include "editor/missing_samples/missing_sample_search.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tovik {

class CFrame;
class CFolderSearchLockWindow;

class CMissingSampleLocator {
public:
    struct Entry {
        int32_t pad = 0;
        int32_t layer = 0;
        std::string path;
        std::string foundPath;
        // Why the file did not load, as the load kept it; empty when not known.
        std::string reason;
    };
    // Loads the file into the pad layer; true when it worked.
    using SampleLoader = std::function<bool(int32_t pad, int32_t layer, const std::string& path)>;

    explicit CMissingSampleLocator(CFrame& frame);
    ~CMissingSampleLocator();
    CMissingSampleLocator(const CMissingSampleLocator&) = delete;
    CMissingSampleLocator& operator=(const CMissingSampleLocator&) = delete;

    void setSampleLoader(SampleLoader loader) { m_loader = std::move(loader); }
    // The error box for the entries, then the question whether to locate them; nothing for none.
    void showWarning(std::vector<Entry> entries);
    // The search's progress reaches the lock window; its matches are loaded; its end lifts the
    // lock window. UI idle.
    void idle();
    // Ends a running search (joined) and lifts its lock window; the window's views go next.
    void shutdown();

    bool isSearching() const { return m_lockWindow != nullptr; }
    const std::vector<Entry>& getEntries() const { return m_entries; }
    CFolderSearchLockWindow* getLockWindow() const { return m_lockWindow; }

private:
    void askToLocate();
    void askHowToLocate();
    void askSearchScope();
    void chooseFolder(bool all);
    void chooseFile();
    void startSearch(const std::string& root, std::vector<std::string> wanted);
    void endSearch();
    // Loads the file for every entry of that path; true when at least one took it.
    bool loadFound(const std::string& wanted, const std::string& found);
    // The locator an answer arrives for, or null when it has gone meanwhile.
    static CMissingSampleLocator* alive(const std::weak_ptr<CMissingSampleLocator*>& self);

    CFrame& m_frame;
    SampleLoader m_loader;
    std::vector<Entry> m_entries;
    CMissingSampleSearch m_search;
    CFolderSearchLockWindow* m_lockWindow = nullptr;
    std::shared_ptr<CMissingSampleLocator*> m_self;
};

} // namespace Tovik
