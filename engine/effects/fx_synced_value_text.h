// SPDX-License-Identifier: GPL-3.0-or-later
// The display of a control that reads as a free value in its unit or, while its sync switch is
// on, as the name of a note division (the room's pre-delay, the mod master's LFO rate).
#pragma once

#include <cstdint>

namespace Nubra {
class ParameterProperty;
}

// The division's name for a knob value, null when it names none.
using SyncedValueName = const char* (*)(float value);

// "Error" without a sync property; free: "%0.3f" below 1, "%.2f" from 1, with the unit when
// appendUnit; synced: the division's name, empty for none. Cut to the size bytes of text;
// nothing for a null text.
void formatSyncedValue(const Nubra::ParameterProperty* syncProperty, float value, const char* unit,
                       SyncedValueName syncedName, char* text, int32_t size, bool appendUnit);
