// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of the multi-output VST2 library: sixteen pads on sixteen stereo outputs.
#include "wrappers/vst2/vst2_main.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    return vst2PluginMain(host, Nubra::Edition::multiOutput, &createCorvaneInstance);
}
