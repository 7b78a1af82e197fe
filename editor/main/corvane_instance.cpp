// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/corvane_instance.h"

#include "editor/main/jtv_sampler_editor.h"
#include "instrument/sampler/instance_creator.h"

// Registers the editor before the instrument is made, then passes the callback on to the new
// instance.
Nubra::NubraOS* createCorvaneInstanceWithEditor(Nubra::NubraCallback* callback) {
    registerCorvaneEditor();
    return createCorvaneInstrument(callback);
}
