// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden temporary files the outputs of this process are writing, so that a program stopped
// by a signal leaves none behind. A file is listed before it is made and taken off once it was
// renamed into place or removed, each under the list's lock; a stop takes the lock for good,
// removes every listed file and ends the program, so none is made, renamed or left after it.
// One list per process, used by the output files and the offline host's stop watcher.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class CTemporaryFiles {
public:
    static CTemporaryFiles& process();

    // Held while a temporary file is made, renamed or removed, and over a whole commit of several,
    // so a stop finds either the temporary files or the files in place. It may be taken again by
    // the thread that holds it.
    std::unique_lock<std::recursive_mutex> hold() { return std::unique_lock<std::recursive_mutex>(m_lock); }
    // Under hold().
    void add(const std::string& path);
    void drop(const std::string& path);

    // Takes the lock and never gives it back, then removes every listed file; the number removed.
    // For a program that is ending.
    size_t removeAllForGood();

private:
    std::recursive_mutex m_lock;
    std::vector<std::string> m_paths;
};
