// SPDX-License-Identifier: GPL-3.0-or-later
// The editor of the modulation-master effect ("Multi Mod"): knobs for the ring modulator, its
// LFO and the mix, and menus for the mode, LFO shape, sync and retrigger. Made by the editor
// factory on the effect's first request. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"

namespace Tovik {

class CFXModMasterEditor final : public CFXGenericEditor {
public:
    explicit CFXModMasterEditor(CInsertFX* effect);
};

} // namespace Tovik
