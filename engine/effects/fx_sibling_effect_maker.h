// SPDX-License-Identifier: GPL-3.0-or-later
// How the type table makes the sibling effects hosted in a slot. The hosting effect lives in
// the instrument layer, beside the container that loads sibling libraries; it registers its
// maker here. Until it has, or when a row's library was not found, the rows make nothing.
#pragma once

#include "engine/effects/fx_type_table.h"

#include <cstdint>

// variant: 0 the side-chain effect (id 13), 1 the filter effect (id 14), 2 a module of the
// stereo bundle (ids 19 to 21, chosen by subCode).
using FXSiblingEffectMaker = CInsertFX* (*)(int32_t variant, const char* name, const char* libraryPath,
                                            Nubra::NubraCallback* hostCallback, int32_t subCode);

// Interface thread, before chains make effects.
void setSiblingEffectMaker(FXSiblingEffectMaker maker);

// The creator of the sibling rows: null without a maker or a library path.
CInsertFX* createSiblingEffect(const FXTypeRow& row, const FXCreateContext& context);

// The variant of a sibling row's id; -1 for any other id.
int32_t siblingEffectVariant(int32_t effectId);
