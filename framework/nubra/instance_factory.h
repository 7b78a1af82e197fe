// SPDX-License-Identifier: GPL-3.0-or-later
// The library's plug-in: its descriptor list and the factory of its instances. The deliverable
// chooses the edition and registers the instance class at its entry point; the exports keep the
// names under which sibling libraries are looked up.
#pragma once

#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/plugin_descriptor.h"

#include <cstdint>

namespace Nubra {

enum class Edition { multiOutput, singleOutput };

// Makes one instance bound to the wrapper's callback (which may be null).
using InstanceCreator = NubraOS* (*)(NubraCallback* callback);

// Library-wide; set once at the entry point, before the first description or instance.
void setEdition(Edition edition);
Edition currentEdition();
void registerInstanceCreator(InstanceCreator creator);

const PluginDescriptor& editionDescriptor(Edition edition);

} // namespace Nubra

extern "C" {
// A new list with the edition's one descriptor; the caller owns it.
CPluginList* getNubraPluginListPTR();
// A new instance of the registered class whatever the plug-in ID (one plug-in per library);
// null while no class is registered. The caller owns it.
Nubra::NubraOS* createNubraInstance(Nubra::NubraCallback* callback, int32_t pluginId);
}
