// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CMidiPageBrowserIF: the MIDI page's list of chorder presets (".chordPreset" files in the
// chorder folder under the content location), behind the page's chorder preset bar. Loading a
// chorder preset records no undo step (the pattern preset loads do). Owned by the MIDI page;
// Interface thread.

#include "editor/pages/pattern_preset_list.h"

namespace Tovik {

class CMidiPageBrowserIF : public CPadPresetList {
public:
    explicit CMidiPageBrowserIF(IPresetNameDisplay* page) : CPadPresetList(IPadPresetFiles::kChorder, page) {}
};

} // namespace Tovik
