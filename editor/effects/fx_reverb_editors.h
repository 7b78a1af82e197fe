// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the gated reverb (its time a note value from a menu) and the effect reverb
// ("DuduvIzor"): knobs, value fields and the preset bar. Made on the effect's first request.
// Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"

namespace Tovik {

class CFXGatedReverbEditor final : public CFXGenericEditor {
public:
    explicit CFXGatedReverbEditor(CInsertFX* effect);
};

class CFXReverbEditor final : public CFXGenericEditor {
public:
    explicit CFXReverbEditor(CInsertFX* effect);
};

} // namespace Tovik
