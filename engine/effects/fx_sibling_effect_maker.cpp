// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_sibling_effect_maker.h"

#include <atomic>

namespace {
// Holds the one maker function shared by the whole process and calls it for effect ids that map to
// a variant.
std::atomic<FXSiblingEffectMaker> gMaker{nullptr};
}

void setSiblingEffectMaker(FXSiblingEffectMaker maker) {
    // Release here pairs with the acquire in createSiblingEffect, so whatever was set up before
    // registering is visible to the caller of the maker.
    gMaker.store(maker, std::memory_order_release);
}

int32_t siblingEffectVariant(int32_t effectId) {
    switch (effectId) {
    case 13:
        return 0;
    case 14:
        return 1;
    case 19:
    case 20:
    case 21:
        return 2;
    default:
        return -1;
    }
}

CInsertFX* createSiblingEffect(const FXTypeRow& row, const FXCreateContext& context) {
    const FXSiblingEffectMaker maker = gMaker.load(std::memory_order_acquire);
    const int32_t variant = siblingEffectVariant(row.id);
    if (maker == nullptr || variant < 0 || context.libraryPath == nullptr) {
        return nullptr;
    }
    // The sub code only selects a module for variant 2; the others get 0.
    return maker(variant, row.name, context.libraryPath, context.hostCallback, variant == 2 ? row.subCode : 0);
}
