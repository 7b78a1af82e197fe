// SPDX-License-Identifier: GPL-3.0-or-later
// What a VST2 deliverable's entry point does: choose the edition, register the instance class,
// check the host and make the effect. The deliverable links an instance library that defines
// createCorvaneInstance.
#pragma once

#include "framework/nubra/instance_factory.h"
#include "platform/vst2/aeffect.h"

class AudioEffect;

// The new effect for the host; null when the effect has no instance to drive (the factory made
// none), so a host never loads a silent plug-in.
AudioEffect* createEffectInstance(audioMasterCallback host);

// The whole entry: null without a host, for a host that answers no version, or when no effect
// could be made.
AEffect* vst2PluginMain(audioMasterCallback host, Nubra::Edition edition, Nubra::InstanceCreator creator);

// Defined by the instance library a deliverable is built around.
Nubra::NubraOS* createCorvaneInstance(Nubra::NubraCallback* callback);
