// SPDX-License-Identifier: GPL-3.0-or-later
// Resolves a row's text-hook column to the functions a property is given, so the instrument and
// the preview pads attach the same hooks. The arpeggiator's and trance gate's hooks are theirs to
// supply; until they do, those rows keep the built-in text.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"

struct PadTextHookFunctions {
    Nubra::ValueToTextFunction plain = nullptr;
    Nubra::ValueToTextFunctionEx withUserData = nullptr;
    // Reads the hook's texts back, where the unit code's own reading would not.
    Nubra::TextToValueFunction read = nullptr;
};

PadTextHookFunctions padTextHookFunctions(PadTextHook hook);
// Installs the hook's functions on the property; kBuiltIn installs nothing.
void attachPadTextHook(Nubra::ParameterProperty& property, PadTextHook hook);
// The row of the same pad whose property a row's hook takes as its user data: each LFO rate reads
// its LFO's Sync switch. -1 for the other rows.
int32_t padTextHookUserDataRow(int32_t row);
