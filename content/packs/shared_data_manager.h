// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide data manager that every plug-in instance, the sample store and the browsers
// share. It is held by counted reference: a reader takes a reference for as long as it reads
// (a content stream from open to close), so a manager replaced by a reload is finalized and
// deleted only once the last reader has let it go.
#pragma once

#include "content/packs/corvane_data_manager.h"

#include <atomic>
#include <cstdint>
#include <memory>

using DataManagerRef = std::shared_ptr<CCorvaneDataManager>;

// Null when no manager could be made. Load it once per use and keep the reference.
extern std::atomic<DataManagerRef> g_dataManager;
// The plug-in instances that use the manager; changed on the thread that creates or deletes one.
extern int32_t g_dataManagerUsers;

// A manager initialised with the content folder, or null (finalized and deleted) when that
// fails. The reference finalizes and deletes the manager when the last holder drops it.
DataManagerRef createDataManager(const char* contentFolder);
// What an instance does when it is made: the first one creates the shared manager.
void addDataManagerUser(const char* contentFolder);
// What an instance does when it goes: the last one drops the shared manager.
void removeDataManagerUser();
