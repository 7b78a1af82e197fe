// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_parameter_rows.h"

// Copies rows into table entries field by field, leaving the format strings unexpanded, so pad and
// slot are still open in the result. A count of zero or less gives an empty table.
std::vector<ParameterTableEntry> makeParameterTable(const FXParameterRow* rows, int32_t count) {
    std::vector<ParameterTableEntry> table;
    table.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) {
        const FXParameterRow& row = rows[i];
        ParameterTableEntry entry;
        entry.idText = row.idFormat;
        entry.name = row.displayFormat;
        entry.shortName = row.shortName;
        entry.minimum = row.minimum;
        entry.maximum = row.maximum;
        entry.value = row.initial;
        entry.defaultValue = row.defaultValue;
        entry.automatable = row.automatable;
        entry.skew = row.skew;
        entry.unitCode = row.unitCode;
        // The number is the row's position, so inserting or reordering rows shifts it.
        entry.fourCharCode = i;
        table.push_back(std::move(entry));
    }
    return table;
}
