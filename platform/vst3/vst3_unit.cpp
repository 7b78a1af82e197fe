// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst3/vst3_unit.h"

#include "platform/vst3/vst3_strings.h"

namespace Steinberg::Vst {

// Copies the identifiers and widens the name into the one record that getInfo later hands out by
// constant reference.
Unit::Unit(const char* name, UnitID unitId, UnitID parentUnitId, ProgramListID programListId) {
    m_info.id = unitId;
    m_info.parentUnitId = parentUnitId;
    widenText(m_info.name, name);
    m_info.programListId = programListId;
}

} // namespace Steinberg::Vst
