// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the built-in initial pad preset, "presets/init.padPreset": pad data in the group
// "SINGLE_PAD_DATA" whose "PPDATA" holds every pad parameter at its table default, keyed as the
// first pad's with its row as its id. It carries no pad state group, so loading it resets a pad's
// parameters and leaves its samples. Run by the build before the resources are packed (the
// packed resources are part of the instrument, so this links only the layers below it).
//
//   init_pad_preset <output file>
#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/files.h"
#include "framework/nubra/property_manager.h"
#include "framework/settings/settings_group_store.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: init_pad_preset <output file>\n");
        return 2;
    }
    Nubra::CPropertyManager parameters;
    parameters.setCompressChunk(false);
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        ParameterTableEntry entry;
        if (!makePadParameterEntry(row, 0, entry))
            continue;
        entry.value = entry.defaultValue;
        entry.fourCharCode = row;
        if (Nubra::ParameterProperty* property = parameters.createProperty(entry))
            property->fourCharCode = row;
    }
    const uint8_t* chunk = nullptr;
    const int32_t chunkSize = parameters.writeChunk(&chunk);

    CSettingsGroupStore file;
    file.setString("CORVANE_PAD_VERSION", "1.5.8");
    file.setInt("EXP_ID", 127834);
    file.getOrCreateGroup("SINGLE_PAD_DATA")->setBlob("PPDATA", chunk, chunkSize);
    const void* bytes = nullptr;
    int32_t size = 0;
    file.serialize(&bytes, &size);
    if (bytes == nullptr || size <= 0 || !writeWholeFile(argv[1], bytes, size)) {
        std::fprintf(stderr, "init_pad_preset: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
