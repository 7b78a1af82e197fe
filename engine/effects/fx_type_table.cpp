// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_type_table.h"

#include "engine/effects/fx_aa_reverb.h"
#include "engine/effects/fx_aa_room.h"
#include "engine/effects/fx_bitcrusher.h"
#include "engine/effects/fx_chorus.h"
#include "engine/effects/fx_compressor.h"
#include "engine/effects/fx_delay.h"
#include "engine/effects/fx_distortion.h"
#include "engine/effects/fx_flanger.h"
#include "engine/effects/fx_gated_reverb.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_limiter.h"
#include "engine/effects/fx_mb_distortion.h"
#include "engine/effects/fx_mod_master.h"
#include "engine/effects/fx_phaser.h"
#include "engine/effects/fx_reverb.h"
#include "engine/effects/fx_sibling_effect_maker.h"
#include "engine/effects/fx_stereo_matrix.h"
#include "engine/effects/insert_fx.h"
#include "framework/core/files.h"
#include "framework/nubra/four_char_code.h"
#include "framework/plugins/registered_plugins.h"

#include <cstring>
#include <string>

namespace {

using Nubra::makeFourCharCode;

// When a new table effect reads its default preset.
enum class DefaultPreset {
    kNever,      // it starts from its table's defaults
    kAgain,      // its constructor read it already; again once presets have a place
    kOnCreation, // built at the initial values, it reads it (or resets) here
};

// A built-in table effect. Its constructor runs before the chain hands over where presets
// live, so the preset source comes from the context; the chain hands over the editor layer.
template <class Effect, DefaultPreset When = DefaultPreset::kOnCreation>
CInsertFX* createTableEffect(const FXTypeRow&, const FXCreateContext& context) {
    auto* effect = new Effect();
    // The source has to be in place before loadDefaultPreset runs below, as the constructor could
    // not be given it.
    effect->setPresetSource(context.presetSource);
    // With kAgain and no source the second read is skipped, since the constructor has already done
    // its own. With kOnCreation the call is made even without a source, because nothing else has
    // set the effect up yet.
    if (When == DefaultPreset::kOnCreation || (When == DefaultPreset::kAgain && context.presetSource != nullptr)) {
        effect->loadDefaultPreset();
    }
    return effect;
}

// Effect classes join their rows here as they are built; until then a row has no creator.
constexpr FXTypeRow kEffectTypeRows[kNumEffectTypes] = {
    {"NULL", "Delete FX", kDeleteEffectId, 0, 0, nullptr},
    {"DELY", "Delay", CFXDelay::kEffectId, 0, 0, createTableEffect<CFXDelay, DefaultPreset::kAgain>},
    {"FLNG", "Flanger", CFXFlanger::kEffectId, 0, 0, &createTableEffect<CFXFlanger>},
    {"CHRS", "Chorus", CFXChorus::kEffectId, 0, 0, &createTableEffect<CFXChorus>},
    {"PHSR", "Phaser", CFXPhaser::kEffectId, 0, 0, &createTableEffect<CFXPhaser>},
    {"RING", "Multi Mod", CFXModMaster::kEffectId, 0, 0, &createTableEffect<CFXModMaster>},
    {"AREV", "AA Reverb", CFXAA_Reverb::kEffectId, 0, 0, &createTableEffect<CFXAA_Reverb>},
    {"REVB", "Duduv Izor", CFXReverb::kEffectId, 0, 0, &createTableEffect<CFXReverb>},
    {"ROOM", "RoomSim", CFXAA_Room::kEffectId, 0, 0, &createTableEffect<CFXAA_Room>},
    {"IMPU", "Impulse", CFXImpulse::kEffectId, 0, 0, createFXImpulse},
    {"GREV", "Gated Reverb", CFXGatedReverb::kEffectId, 0, 0, &createTableEffect<CFXGatedReverb>},
    {"BITC", "Bitcrusher / Reducer", CFXBitcrusher::kEffectId, 0, 0,
     createTableEffect<CFXBitcrusher, DefaultPreset::kAgain>},
    {"DIST", "Distortion", CFXDistortion::kEffectId, 0, 0, createTableEffect<CFXDistortion, DefaultPreset::kAgain>},
    {"MBDS", "MB Distortion", CFXMBDistortion::kEffectId, 0, 0,
     createTableEffect<CFXMBDistortion, DefaultPreset::kAgain>},
    {"STMX", "Stereo Matrix", CFXStereoMatrix::kEffectId, 0, 0,
     createTableEffect<CFXStereoMatrix, DefaultPreset::kAgain>},
    {"LMTR", "Limiter", CFXLimiter::kEffectId, 0, 0, createTableEffect<CFXLimiter, DefaultPreset::kNever>},
    {"CMPR", "Compressor", CFXCompressor::kEffectId, 0, 0, createTableEffect<CFXCompressor, DefaultPreset::kNever>},
    {"SIDE", "JTV MB Sidechain", 13, 2, 0, &createSiblingEffect},
    {"VLXL", "JTV vellox XL", 14, 4, 0, &createSiblingEffect},
    {"SBLE", "Ostrel Stereo Bundle - Expander", 19, 3, makeFourCharCode("SBLE"), &createSiblingEffect},
    {"SBLS", "Ostrel Stereo Bundle - Shifter", 20, 3, makeFourCharCode("SBLS"), &createSiblingEffect},
    {"SBLM", "Ostrel Stereo Bundle - Splitter", 21, 3, makeFourCharCode("SBLM"), &createSiblingEffect},
};

// A count raised without its row would leave a row of nulls at the end.
constexpr bool rowsAreWhole() {
    for (const FXTypeRow& row : kEffectTypeRows) {
        if (row.code == nullptr || row.name == nullptr)
            return false;
    }
    return true;
}
// This catches too few rows at compile time. Too many rows do not compile either, because the
// array has a fixed size.
static_assert(rowsAreWhole(), "kNumEffectTypes counts the rows written");

// Compares every pair of rows once, with b starting after a. Lookups by id stop at the first
// match, so a second row with the same id could never be reached through findEffectTypeRow.
constexpr bool idsAreUnique() {
    for (int32_t a = 0; a < kNumEffectTypes; ++a) {
        for (int32_t b = a + 1; b < kNumEffectTypes; ++b) {
            if (kEffectTypeRows[a].id == kEffectTypeRows[b].id)
                return false;
        }
    }
    return true;
}
static_assert(idsAreUnique(), "each effect type has an id of its own");

// What the process learns about the sibling rows while it runs.
struct RowAvailability {
    // Goes from false to true once, in refreshEffectTypeAvailability, and is not cleared again;
    // libraryPath means something only while it is true.
    bool found = false;
    std::string libraryPath;
};

// Runs parallel to kEffectTypeRows, index for index. Entries of built-in rows keep their defaults,
// because the refresh skips them.
RowAvailability gRowAvailability[kNumEffectTypes];

// Guards the functions that take a row index from outside, and also covers the -1 that
// findEffectTypeRow returns for an unknown id.
bool validRow(int32_t row) {
    return row >= 0 && row < kNumEffectTypes;
}

} // namespace

const FXTypeRow* effectTypeRows() {
    return kEffectTypeRows;
}

// An id is not a row index: id 13 belongs to the sidechain effect in row 17. Anything that holds
// an id has to go through this search before it indexes either table.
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
    // The pointer refers to constant text, so the caller neither frees it nor needs to copy it.
    return row >= 0 ? kEffectTypeRows[row].name : "";
}

int32_t findEffectTypeIdByName(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    for (const FXTypeRow& row : kEffectTypeRows) {
        // The comparison is exact, including case and spaces. "Delete FX" yields id 0, so a caller
        // has to test for -1 and not for zero to detect a failed search.
        if (std::strcmp(row.name, name) == 0) {
            return row.id;
        }
    }
    return -1;
}

void refreshEffectTypeAvailability() {
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        const FXTypeRow& type = kEffectTypeRows[row];
        RowAvailability& state = gRowAvailability[row];
        // Passing over rows already found also leaves their libraryPath string untouched, which
        // keeps pointers handed out by effectTypeLibraryPath valid.
        if (type.hostKind == 0 || state.found) {
            continue;
        }
        // The lookup goes by product number, so the three rows with hostKind 3 ask for the same
        // product and differ only in their subCode.
        const char* path = getRegisteredPluginPath(type.hostKind, kFormatVst);
        if (path == nullptr) {
            // The wider lookup runs only when no VST path is registered. A registered path whose
            // file does not exist leaves the row unavailable until a later refresh.
            path = getRegisteredPluginPath(type.hostKind, kFormatAny);
        }
        if (path != nullptr && Core::fileExists(path)) {
            state.found = true;
            // Kept as an own copy, so the row does not depend on how long the registry's pointer
            // lives.
            state.libraryPath = path;
        }
    }
}

bool isEffectTypeRowAvailable(int32_t row) {
    // validRow has to be evaluated first, as it keeps the index within both arrays. Row 0 counts
    // as available although it has no creator; canCreate is what refuses it.
    return validRow(row) && (kEffectTypeRows[row].hostKind == 0 || gRowAvailability[row].found);
}

const char* effectTypeLibraryPath(int32_t row) {
    // The pointer leads into the row's own string. It is null for built-in rows, for which found
    // stays false.
    return validRow(row) && gRowAvailability[row].found ? gRowAvailability[row].libraryPath.c_str() : nullptr;
}

bool CFXTypeTableFactory::canCreate(int32_t effectId) {
    const int32_t row = findEffectTypeRow(effectId);
    // The tests depend on their order: an unknown id stops at row >= 0 before the table is indexed
    // with -1. Id 0 finds row 0 and is refused by its null creator.
    return row >= 0 && kEffectTypeRows[row].create != nullptr && isEffectTypeRowAvailable(row);
}

CInsertFX* CFXTypeTableFactory::createEffect(int32_t effectId, const FXCreateContext& context) {
    // Passing this test guarantees a valid row and a non-null creator for the lines below.
    if (!canCreate(effectId)) {
        return nullptr;
    }
    const int32_t row = findEffectTypeRow(effectId);
    // The caller's context is const, so the path goes into a copy. Whatever libraryPath the caller
    // supplied is replaced, with null for a built-in row.
    FXCreateContext rowContext = context;
    rowContext.libraryPath = effectTypeLibraryPath(row);
    return kEffectTypeRows[row].create(kEffectTypeRows[row], rowContext);
}

CFXTypeTableFactory* CFXTypeTableFactory::instance() {
    // Built on the first call and kept until the process ends; callers share it and must not
    // delete it.
    static CFXTypeTableFactory factory;
    return &factory;
}
