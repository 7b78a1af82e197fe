// SPDX-License-Identifier: GPL-3.0-or-later
// The instance of the shipped VST2 libraries: the instrument with its editor.
#include "editor/main/corvane_instance.h"
#include "wrappers/vst2/vst2_main.h"

Nubra::NubraOS* createCorvaneInstance(Nubra::NubraCallback* callback) { return createCorvaneInstanceWithEditor(callback); }
