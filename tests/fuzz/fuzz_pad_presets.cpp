// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the pad's preset readers: the trance-gate and arpeggiator blobs
// directly and inside a settings blob (as their preset files hold them).
// Whatever the counts and sizes claim, nothing may be read outside the bytes given.
#include "engine/presets/arp_preset.h"
#include "engine/presets/trance_gate_preset.h"
#include "framework/settings/setting_store.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) {
        return 0;
    }
    // An exact copy, so the sanitizer sees the first byte past the input.
    const std::vector<uint8_t> bytes(data, data + size);
    const auto length = static_cast<int32_t>(size);

    TranceGateSettings gate;
    (void)readTranceGateBlob(bytes.data(), length, gate);
    (void)readArpBlob(bytes.data(), length);

    CSettingStore store;
    store.deserialize(bytes.data(), length);
    (void)readTranceGateState(store);
    (void)readArpPresetEntry(store);
    return 0;
}
