// SPDX-License-Identifier: GPL-3.0-or-later
// The editor layer's maker of effect editors: the effects ask it (through the effect layer's
// IFXEditorFactory, handed to each pad's effect chain) for the editor of their type. One per
// process; the instrument's editor gives it to the chains. The equaliser's two editors come from
// two makers of their own, which tests may replace. Interface thread.
#pragma once

#include "engine/effects/fx_editor_interfaces.h"

namespace Tovik {

class CDrumPadController;

class CFXEditorFactory final : public IFXEditorFactory {
public:
    using EffectEditorMaker = IFXEditorView* (*)(CInsertFX* effect);
    using EqEditorMaker = IFXEqEditorView* (*)(CInsertFX* equalizer);

    CFXEditorFactory();
    static CFXEditorFactory& instance();

    // A new editor for the effect's type with one reference for the caller; null for a type
    // without an editor here.
    IFXEditorView* createEffectEditor(CInsertFX* effect) override;
    IFXEditorView* createSmallEqEditor(CInsertFX* equalizer) override;
    IFXEqEditorView* createLargeEqEditor(CInsertFX* equalizer) override;

    // Whether the type name has an editor maker here.
    static bool hasEditorFor(const char* typeName);
    // Gives the factory and the single-effect preset reader to every pad's effect chain, whose
    // new effects then make their editors here and read their default presets from the content
    // folder; the instrument's editor calls it once its controller is linked to the pads.
    static void installInto(CDrumPadController& controller);

private:
    EffectEditorMaker m_smallEq;
    EqEditorMaker m_largeEq;
};

} // namespace Tovik
