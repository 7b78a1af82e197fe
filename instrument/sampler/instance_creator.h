// SPDX-License-Identifier: GPL-3.0-or-later
// The function every deliverable registers with the instance factory: it makes one instrument
// for the wrapper that calls it.
#pragma once

#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"

Nubra::NubraOS* createCorvaneInstrument(Nubra::NubraCallback* callback);
