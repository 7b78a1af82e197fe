// SPDX-License-Identifier: GPL-3.0-or-later
// The module's entry points behind the exported GetPluginFactory, ModuleEntry and ModuleExit.
// Each deliverable's own entry source names its edition and instance class here, so one build of
// the program serves both editions.
#pragma once

#include "framework/nubra/instance_factory.h"
#include "platform/vst3/vst3_factory.h"

namespace Nubra::VST3 {

// Called by the deliverable's entry before anything else of the module runs.
void selectModuleEdition(Edition edition, InstanceCreator creator);
// Hosts may enter and exit several times; only the count is kept.
bool moduleEntry(void* libraryHandle);
bool moduleExit();

} // namespace Nubra::VST3
