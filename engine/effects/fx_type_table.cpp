// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_type_table.h"

#include "engine/effects/fx_impulse.h"
#include "engine/effects/insert_fx.h"
#include "framework/core/files.h"
#include "framework/nubra/four_char_code.h"
#include "framework/plugins/registered_plugins.h"

#include <string>

namespace {

using Nubra::makeFourCharCode;

// Effect classes join their rows here as they are built; until then a row has no creator.
constexpr FXTypeRow kEffectTypeRows[kNumEffectTypes] = {
    {"NULL", "Delete FX", 0, 0, 0, nullptr},
    {"DELY", "Delay", 1, 0, 0, nullptr},
    {"FLNG", "Flanger", 2, 0, 0, nullptr},
    {"CHRS", "Chorus", 3, 0, 0, nullptr},
    {"PHSR", "Phaser", 4, 0, 0, nullptr},
    {"RING", "Multi Mod", 17, 0, 0, nullptr},
    {"AREV", "AA Reverb", 15, 0, 0, nullptr},
    {"REVB", "Duduv Izor", 5, 0, 0, nullptr},
    {"ROOM", "RoomSim", 16, 0, 0, nullptr},
    {"IMPU", "Impulse", 18, 0, 0, createFXImpulse},
    {"GREV", "Gated Reverb", 6, 0, 0, nullptr},
    {"BITC", "Bitcrusher / Reducer", 9, 0, 0, nullptr},
    {"DIST", "Distortion", 7, 0, 0, nullptr},
    {"MBDS", "MB Distortion", 8, 0, 0, nullptr},
    {"STMX", "Stereo Matrix", 10, 0, 0, nullptr},
    {"LMTR", "Limiter", 11, 0, 0, nullptr},
    {"CMPR", "Compressor", 12, 0, 0, nullptr},
    {"SIDE", "JTV MB Sidechain", 13, 2, 0, nullptr},
    {"VLXL", "JTV vellox XL", 14, 4, 0, nullptr},
    {"SBLE", "Ostrel Stereo Bundle - Expander", 19, 3, makeFourCharCode("SBLE"), nullptr},
    {"SBLS", "Ostrel Stereo Bundle - Shifter", 20, 3, makeFourCharCode("SBLS"), nullptr},
    {"SBLM", "Ostrel Stereo Bundle - Splitter", 21, 3, makeFourCharCode("SBLM"), nullptr},
};

// What the process learns about the sibling rows while it runs.
struct RowAvailability {
    bool found = false;
    std::string libraryPath;
};

RowAvailability gRowAvailability[kNumEffectTypes];

bool validRow(int32_t row) {
    return row >= 0 && row < kNumEffectTypes;
}

} // namespace

const FXTypeRow* effectTypeRows() {
    return kEffectTypeRows;
}

int32_t findEffectTypeRow(int32_t effectId) {
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        if (kEffectTypeRows[row].id == effectId) {
            return row;
        }
    }
    return -1;
}

const char* getEffectTypeName(int32_t effectId) {
    const int32_t row = findEffectTypeRow(effectId);
    return row >= 0 ? kEffectTypeRows[row].name : "";
}

void refreshEffectTypeAvailability() {
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        const FXTypeRow& type = kEffectTypeRows[row];
        RowAvailability& state = gRowAvailability[row];
        if (type.hostKind == 0 || state.found) {
            continue;
        }
        const char* path = getRegisteredPluginPath(type.hostKind, kFormatVst);
        if (path == nullptr) {
            path = getRegisteredPluginPath(type.hostKind, kFormatAny);
        }
        if (path != nullptr && Core::fileExists(path)) {
            state.found = true;
            state.libraryPath = path;
        }
    }
}

bool isEffectTypeRowAvailable(int32_t row) {
    return validRow(row) && (kEffectTypeRows[row].hostKind == 0 || gRowAvailability[row].found);
}

const char* effectTypeLibraryPath(int32_t row) {
    return validRow(row) && gRowAvailability[row].found ? gRowAvailability[row].libraryPath.c_str() : nullptr;
}

bool CFXTypeTableFactory::canCreate(int32_t effectId) {
    const int32_t row = findEffectTypeRow(effectId);
    return row >= 0 && kEffectTypeRows[row].create != nullptr && isEffectTypeRowAvailable(row);
}

CInsertFX* CFXTypeTableFactory::createEffect(int32_t effectId, const FXCreateContext& context) {
    if (!canCreate(effectId)) {
        return nullptr;
    }
    const int32_t row = findEffectTypeRow(effectId);
    FXCreateContext rowContext = context;
    rowContext.libraryPath = effectTypeLibraryPath(row);
    return kEffectTypeRows[row].create(kEffectTypeRows[row], rowContext);
}

CFXTypeTableFactory* CFXTypeTableFactory::instance() {
    static CFXTypeTableFactory factory;
    return &factory;
}
