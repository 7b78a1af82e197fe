// SPDX-License-Identifier: GPL-3.0-or-later
// One unit of a plug-in's unit tree (a group of parameters with an optional program list), as
// the controller answers it through IUnitInfo.
#pragma once

#include "platform/vst3/vst3_controller.h"

namespace Steinberg::Vst {

class Unit {
public:
    Unit(const char* name, UnitID unitId, UnitID parentUnitId = kRootUnitId,
         ProgramListID programListId = kNoProgramListId);

    const UnitInfo& getInfo() const { return m_info; }

private:
    UnitInfo m_info{};
};

} // namespace Steinberg::Vst
