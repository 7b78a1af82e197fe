// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/shared_data_manager.h"

// Counts the users of one shared manager: the first publishes it in the atomic pointer and the
// last clears it, while a reader that still holds a reference keeps the old manager alive until it
// lets go.
std::atomic<DataManagerRef> g_dataManager;
int32_t g_dataManagerUsers = 0;

namespace {

void finalizeAndDelete(CCorvaneDataManager* manager) {
    manager->finalize();
    delete manager;
}

} // namespace

DataManagerRef createDataManager(const char* contentFolder) {
    auto* manager = new CCorvaneDataManager();
    // The reference owns the manager before initialize runs, so the failure return below also goes
    // through finalizeAndDelete.
    DataManagerRef ref(manager, finalizeAndDelete);
    if (manager->initialize(contentFolder) != FileSystem::CResult::success) {
        return nullptr;
    }
    return ref;
}

void addDataManagerUser(const char* contentFolder) {
    if (g_dataManagerUsers == 0 && g_dataManager.load() == nullptr) {
        g_dataManager.store(createDataManager(contentFolder));
    }
    ++g_dataManagerUsers;
}

void removeDataManagerUser() {
    if (g_dataManagerUsers > 0 && --g_dataManagerUsers == 0) {
        g_dataManager.store(nullptr);
    }
}
