// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/tambra_pad_instance.h"

#include "instrument/sibling/tambra_library_path.h"

#include <utility>

// Gives a pad its own hosted sibling by owning a wrapper and forwarding to it. The factory looks
// the library path up on each call, so a sibling installed later is still found, and returns null
// unless an instance was made.
CTambraPadInstance::CTambraPadInstance(std::unique_ptr<CTambraWrapper> bridge) : m_bridge(std::move(bridge)) {}

void CTambraPadInstance::getState(std::vector<uint8_t>& data) {
    const void* chunk = nullptr;
    int32_t size = 0;
    m_bridge->getState(&chunk, &size);
    const auto* bytes = static_cast<const uint8_t*>(chunk);
    // The chunk is copied into the caller's vector; a null or empty chunk clears it, so no earlier
    // state remains.
    if (bytes != nullptr && size > 0)
        data.assign(bytes, bytes + size);
    else
        data.clear();
}

TambraInstanceFactory makeTambraPadInstanceFactory(Nubra::NubraCallback* hostCallback) {
    return [hostCallback]() -> std::unique_ptr<ITambraInstance> {
        const char* path = getTambraLibraryPath();
        if (path == nullptr || path[0] == 0)
            return nullptr;
        auto bridge = std::make_unique<CTambraWrapper>(path, hostCallback);
        // A library that loads but makes no instance is no sibling to play.
        if (bridge->getInstance() == nullptr)
            return nullptr;
        return std::make_unique<CTambraPadInstance>(std::move(bridge));
    };
}
