// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/resources/resources.h"

#include "framework/resources/resource_container.h"
#include "framework/resources/resource_pack.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Library-wide: shared by every instance in the loaded library.
struct InstalledResources {
    // While this is set, requests go to the pack alone; a name it lacks is not looked up in the
    // container.
    std::unique_ptr<CResourcePack> pack;
    // Packs replaced by a later open without a close; kept so the blocks they handed out stay
    // valid until closeResourceContainers.
    std::vector<std::unique_ptr<CResourcePack>> replacedPacks;
    // Created by the first open whose bytes are not a pack, then kept: closing empties it but does
    // not delete it.
    std::unique_ptr<CResourceContainer> container;
    // Two instances may load states (which open resources) on two host threads at once.
    std::mutex lock;
};

// The local static is built on the first call, and C++ guarantees that this happens once even with
// two threads, so the mutex exists before anyone locks it.
InstalledResources& installed() {
    static InstalledResources resources;
    return resources;
}

} // namespace

bool openResourceContainer(const void* bytes, std::size_t size) {
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    InstalledResources& resources = installed();
    std::lock_guard<std::mutex> hold(resources.lock);
    if (CResourcePack::isPack(data, size)) {
        // Assigning over the old pack would delete it together with the blocks that clients still
        // hold.
        if (resources.pack) {
            resources.replacedPacks.push_back(std::move(resources.pack));
        }
        resources.pack = std::make_unique<CResourcePack>(data, size);
        return true;
    }
    if (!resources.container) {
        resources.container = std::make_unique<CResourceContainer>();
    }
    return resources.container->read(data, size);
}

// A null name returns before the lock and leaves *size untouched.
const void* getResource(const char* name, std::int32_t* size) {
    if (name == nullptr) {
        return nullptr;
    }
    InstalledResources& resources = installed();
    std::lock_guard<std::mutex> hold(resources.lock);
    if (resources.pack) {
        return resources.pack->getResource(name, size);
    }
    if (resources.container && resources.container->isInstalled()) {
        return resources.container->getResource(name, size);
    }
    return nullptr;
}

// Blocks may come from a pack replaced since, so those are searched too. Addresses inside the
// container match no block and fall through without effect.
void freeResource(const void* data) {
    InstalledResources& resources = installed();
    std::lock_guard<std::mutex> hold(resources.lock);
    if (resources.pack && resources.pack->freeResource(data)) {
        return;
    }
    for (const auto& pack : resources.replacedPacks) {
        if (pack->freeResource(data)) {
            return;
        }
    }
}

// Every pointer obtained from a pack is invalid afterwards, including those from replaced packs.
void closeResourceContainers() {
    InstalledResources& resources = installed();
    std::lock_guard<std::mutex> hold(resources.lock);
    resources.pack.reset();
    resources.replacedPacks.clear();
    if (resources.container) {
        resources.container->clear();
    }
}
