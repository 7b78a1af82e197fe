// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the single-effect preset reader as a compressor preset file. Whatever
// the header's name and data size claim, nothing may be read outside the bytes given, and an
// applied state must leave every parameter inside its range.
#include "editor/browser/single_preset_file.h"
#include "engine/effects/fx_compressor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One effect for every input: an applied state starts from the defaults each time.
    static CFXCompressor* effect = [] {
        auto* made = new CFXCompressor;
        made->setPadAndSlot(0, 1);
        return made;
    }();
    Tovik::CSinglePresetFile file;
    if (file.readFromMemory(effect, data, size) == Tovik::CSinglePresetFile::Result::kApplied) {
        for (int32_t i = 0; i < effect->getNumParameters(); ++i) {
            const Nubra::ParameterProperty* property = effect->getParameter(i);
            if (property->getValue() < property->getMin() || property->getValue() > property->getMax()) {
                std::abort();
            }
        }
    }
    return 0;
}
