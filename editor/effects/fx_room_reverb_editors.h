// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the room effect ("RoomSim") and the algorithmic reverb ("AAReverb"): a type
// menu, knobs, the tone band's frequency slider and the mix. Both effects make their editor in
// their own constructor. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"

namespace Tovik {

class CFXAARoomEditor final : public CFXGenericEditor {
public:
    explicit CFXAARoomEditor(CInsertFX* effect);
};

class CFXAAReverbEditor final : public CFXGenericEditor {
public:
    explicit CFXAAReverbEditor(CInsertFX* effect);
};

} // namespace Tovik
