// SPDX-License-Identifier: GPL-3.0-or-later
// The length of the instrument's host list, from the tables it is made of: the automation slots,
// then every automatable row of the pad table once per pad. A row added at the end of the table
// publishes after every earlier entry, so the host indices saved sessions hold stay as they were.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "instrument/sampler/instrument_parameters.h"

#include <cstdint>

namespace InstrumentTest {

inline int32_t automatablePadRowCount() {
    int32_t count = 0;
    for (const PadParameterRow& row : padParameterTable)
        count += row.automatable ? 1 : 0;
    return count;
}

inline int32_t hostParameterCount(int32_t padCount) {
    return CInstrumentParameters::kAutomationSlotCount + padCount * automatablePadRowCount();
}

} // namespace InstrumentTest
