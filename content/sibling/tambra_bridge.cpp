// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/sibling/tambra_bridge.h"

#include <atomic>

namespace {

// Publishes the bridge in use through one atomic pointer, so threads may fetch and install at the
// same time; a swap does not wait for callers still using the old bridge, whose owner must keep it
// alive for them.
CNoTambraBridge g_noBridge;
std::atomic<ITambraBridge*> g_bridge{&g_noBridge};

} // namespace

bool CNoTambraBridge::renderSample(const char*, void** block, int32_t* size) {
    if (block != nullptr) {
        *block = nullptr;
    }
    if (size != nullptr) {
        *size = 0;
    }
    return false;
}

void CNoTambraBridge::renderPreset(const char*, TambraRenderedPreset** record) {
    if (record != nullptr) {
        *record = nullptr;
    }
}

ITambraBridge* getTambraBridge() {
    return g_bridge.load();
}

void setTambraBridge(ITambraBridge* bridge) {
    g_bridge.store(bridge != nullptr ? bridge : &g_noBridge);
}
