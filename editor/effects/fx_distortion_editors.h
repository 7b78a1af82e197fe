// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the two distortion effects: the multiband one around its band picture (split
// frequencies and band gains) with a drive knob per band and the mix; the plain one with knobs
// and the algorithm menu. Made on the effect's first request. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"

namespace Tovik {

class CMBDisplay;

class CFXMBDistortionEditor final : public CFXGenericEditor {
public:
    explicit CFXMBDistortionEditor(CInsertFX* effect);
    CMBDisplay* getBandDisplay() const { return m_display; }

private:
    CMBDisplay* m_display = nullptr;
};

class CFXDistortionEditor final : public CFXGenericEditor {
public:
    explicit CFXDistortionEditor(CInsertFX* effect);

private:
    COptionMenu* m_algorithmMenu = nullptr;
};

} // namespace Tovik
