// SPDX-License-Identifier: GPL-3.0-or-later
// The module's one plug-in factory: one audio-module class per entry of the framework's
// descriptor list (at most ten), each creating Nubra_VST3 objects bound to its entry. Made by the
// first GetPluginFactory; every later call hands out the same factory with one more reference.
#pragma once

#include "framework/nubra/plugin_descriptor.h"
#include "platform/vst3/plugin_factory.h"

#include <cstdint>

namespace Nubra::VST3 {

inline constexpr int32_t kMaxClasses = 10;

void fillFactoryInfo(Steinberg::PFactoryInfo& info);
// Class ID: 'tAud', 'DNMW', 'RPRW' each least significant byte first, then the plug-in ID in
// reading order.
void makeClassId(int32_t pluginId, char cid[16]);
void fillClassInfo(const PluginDescriptor& descriptor, Steinberg::PClassInfo2& info);
// Registers the first min(count, 10) entries; returns how many were registered.
int32_t registerPluginClasses(Steinberg::CPluginFactory& factory, const CPluginList& descriptors);

// The process-wide factory with one added reference; null when it cannot be made.
Steinberg::IPluginFactory* getPluginFactory();

} // namespace Nubra::VST3

// Creation callback of descriptor position 0 (its nine siblings differ only in the position).
Steinberg::FUnknown* createNubraVST3Instance(void* context);
