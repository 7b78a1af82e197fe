// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/shared_tambra_bridge.h"

#include "instrument/sibling/tambra_library_path.h"
#include "instrument/sibling/tambra_wrapper.h"

namespace {

CTambraWrapper* g_bridge = nullptr;
int32_t g_bridgeUsers = 0;

} // namespace

void addTambraBridgeUser() {
    if (g_bridge == nullptr) {
        const char* path = getTambraLibraryPath();
        // An empty path means not installed: nothing to load, nothing to log.
        if (path != nullptr && path[0] != 0) {
            auto* bridge = new CTambraWrapper(path, nullptr);
            if (bridge->hasSamplerInterface()) {
                bridge->setSampleRate(kSharedBridgeSampleRate);
                bridge->setBlockSize(kSharedBridgeBlockSize);
                g_bridge = bridge;
            } else {
                delete bridge;
            }
        }
    }
    ++g_bridgeUsers;
}

void removeTambraBridgeUser() {
    --g_bridgeUsers;
    if (g_bridgeUsers == 0) {
        delete g_bridge;
        g_bridge = nullptr;
    }
}

CTambraWrapper* getSharedTambraBridge() {
    return g_bridge;
}

int32_t getTambraBridgeUsers() {
    return g_bridgeUsers;
}
