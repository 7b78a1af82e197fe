// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide table of the effect types a slot can be given (kNumEffectTypes rows, in the
// order of the slot menu), the per-chain list built from it, and the factory that turns an effect
// id into an effect. A row whose effect class is not part of this build has no creator: the
// factory refuses it and the slot stays empty. The equaliser is not a row; it belongs to every
// chain. A built-in row takes its id from its class's kEffectId.
#pragma once

#include "engine/effects/fx_editor_interfaces.h"
#include "engine/effects/fx_preset_source.h"
#include "framework/nubra/nubra_callback.h"

#include <cstdint>
#include <vector>

class CInsertFX;
struct FXTypeRow;

// What a creator may need besides its row: sibling effects load a library and talk to the
// host; every effect may show an editor and read its default preset.
struct FXCreateContext {
    const char* libraryPath = nullptr;
    Nubra::NubraCallback* hostCallback = nullptr;
    IFXEditorFactory* editorFactory = nullptr;
    IFXPresetSource* presetSource = nullptr;
};

// Returns a new effect holding one reference for the caller, or null.
using FXEffectCreator = CInsertFX* (*)(const FXTypeRow& row, const FXCreateContext& context);

struct FXTypeRow {
    const char* code;
    const char* name;
    int32_t id;
    // 0 built-in; otherwise the product number under which the sibling library is registered.
    int32_t hostKind;
    // Module of a multi-effect sibling library, 0 for every other row.
    int32_t subCode;
    FXEffectCreator create;
};

inline constexpr int32_t kNumEffectTypes = 22;
inline constexpr int32_t kDeleteEffectId = 0;

// The rows in menu order.
const FXTypeRow* effectTypeRows();
// Row index of an effect id, -1 when no row has it (the equaliser's 16555 included).
int32_t findEffectTypeRow(int32_t effectId);
// Display name of the row with that id; "" when none.
const char* getEffectTypeName(int32_t effectId);
// Id of the row with that display name (exactly as the table gives it), -1 when none.
int32_t findEffectTypeIdByName(const char* name);

// Sibling rows become available once their library is found and stay so for the process; the
// rows not found are looked up again on the next refresh. Interface thread only.
void refreshEffectTypeAvailability();
bool isEffectTypeRowAvailable(int32_t row);
// The found library of a sibling row, null otherwise.
const char* effectTypeLibraryPath(int32_t row);

// One entry of a chain's slot menu.
struct FXTypeListEntry {
    const char* name;
    bool available;
    int32_t id;
};

// Makes effects by id. The default walks the table; a chain may be given another (a preview
// renderer, a test).
class IFXEffectFactory {
public:
    // Whether createEffect can succeed for the id now.
    virtual bool canCreate(int32_t effectId) = 0;
    virtual CInsertFX* createEffect(int32_t effectId, const FXCreateContext& context) = 0;

protected:
    ~IFXEffectFactory() = default;
};

class CFXTypeTableFactory final : public IFXEffectFactory {
public:
    bool canCreate(int32_t effectId) override;
    CInsertFX* createEffect(int32_t effectId, const FXCreateContext& context) override;
    static CFXTypeTableFactory* instance();
};
