// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_synced_value_text.h"

#include "framework/nubra/parameter_property.h"

#include <cstdio>

// Writes a control's value as text, choosing between number and division name by the state of the
// sync switch.
void formatSyncedValue(const Nubra::ParameterProperty* syncProperty, float value, const char* unit,
                       SyncedValueName syncedName, char* text, int32_t size, bool appendUnit) {
    if (text == nullptr || size <= 0) {
        return;
    }
    if (syncProperty == nullptr) {
        std::snprintf(text, size_t(size), "Error");
    } else if (!syncProperty->getValueBool()) {
        // 0.25 reads as 0.250 and 12.5 as 12.50. The unit follows directly, so any space between
        // them must be part of unit.
        std::snprintf(text, size_t(size), value < 1.0f ? "%0.3f%s" : "%.2f%s", double(value), appendUnit ? unit : "");
    } else {
        const char* name = syncedName(value);
        std::snprintf(text, size_t(size), "%s", name != nullptr ? name : "");
    }
}
