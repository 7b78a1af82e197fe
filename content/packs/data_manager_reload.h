// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuilds the shared data manager from the content location after new content was imported,
// and tells every registered listener (the browsers' content trees) of the new one. The list and
// the reload belong to the interface thread; readers elsewhere hold their own reference to
// the manager they read from (shared_data_manager.h), so the old one goes only after them.
#pragma once

class CCorvaneDataManager;

namespace FileDB {

class IDataManagerUpdateListener {
public:
    // The new shared manager, null when none could be made. A listener replaces everything that
    // points into the old manager's packs before it returns.
    virtual void dataManagerUpdated(CCorvaneDataManager* manager) = 0;

protected:
    ~IDataManagerUpdateListener() = default;
};

} // namespace FileDB

// Listeners add themselves when made and remove themselves when destroyed; a listener may add
// and remove listeners (itself included) while it is being told.
void addDataManagerUpdateListener(FileDB::IDataManagerUpdateListener* listener);
void removeDataManagerUpdateListener(FileDB::IDataManagerUpdateListener* listener);

void reloadDataManager();
