// SPDX-License-Identifier: GPL-3.0-or-later
// The mix control of the reverb-engine effects (AA reverb, room simulator).
#pragma once

#include "engine/effects/aar_refx.h"

// Full dry up to the middle of the knob, full wet from it; the wet level is then scaled.
void sendEngineMix(IAAR_ReFx& engine, float mix, float wetScale);
