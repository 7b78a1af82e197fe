// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/data_manager_reload.h"

#include "content/packs/content_location.h"
#include "content/packs/shared_data_manager.h"

#include <algorithm>
#include <list>

namespace {

using Listener = FileDB::IDataManagerUpdateListener;

// A listener removed during a walk is blanked and dropped after it, so the walk's position stays
// valid whatever the listeners do.
std::list<Listener*> g_listeners;
int g_walks = 0;

void notifyListeners(CCorvaneDataManager* manager) {
    ++g_walks;
    for (auto it = g_listeners.begin(); it != g_listeners.end(); ++it) {
        if (*it != nullptr) {
            (*it)->dataManagerUpdated(manager);
        }
    }
    if (--g_walks == 0) {
        g_listeners.remove(nullptr);
    }
}

} // namespace

void addDataManagerUpdateListener(Listener* listener) {
    g_listeners.push_back(listener);
}

void removeDataManagerUpdateListener(Listener* listener) {
    const auto it = std::find(g_listeners.begin(), g_listeners.end(), listener);
    if (it == g_listeners.end() || listener == nullptr) {
        return;
    }
    if (g_walks > 0) {
        *it = nullptr;
    } else {
        g_listeners.erase(it);
    }
}

void reloadDataManager() {
    const std::string location = readContentLocation(true);
    DataManagerRef old = g_dataManager.load();
    // Made whole before it is published, so no reader ever sees a manager still scanning.
    DataManagerRef fresh = createDataManager(location.c_str());
    g_dataManager.store(fresh);
    notifyListeners(fresh.get());
    // The old manager is finalized and deleted here, or when its last reader lets it go.
    old.reset();
}
