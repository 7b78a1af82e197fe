// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_editor_factory.h"

#include "editor/browser/single_preset_source.h"
#include "editor/effects/fx_compressor_editor.h"
#include "editor/effects/fx_delay_editor.h"
#include "editor/effects/fx_distortion_editors.h"
#include "editor/effects/fx_eq_editors.h"
#include "editor/effects/fx_impulse_editor.h"
#include "editor/effects/fx_limiter_matrix_crusher_editors.h"
#include "editor/effects/fx_mod_master_editor.h"
#include "editor/effects/fx_modulation_editors.h"
#include "editor/effects/fx_reverb_editors.h"
#include "editor/effects/fx_room_reverb_editors.h"
#include "editor/effects/nubra_insert_fx_editor.h"
#include "editor/main/drum_pad_controller.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/insert_fx.h"
#include "instrument/sibling/nubra_insert_fx.h"

#include <array>
#include <cstring>

namespace Tovik {
namespace {

// Through the generic base: the convolution editor is an effect editor by two faces.
template <class Editor> IFXEditorView* make(CInsertFX* effect) {
    // The step through CFXGenericEditor picks one base path. For an editor that reaches
    // IFXEditorView by two paths, a direct conversion would be ambiguous and not compile.
    CFXGenericEditor* editor = new Editor(effect);
    return editor;
}

struct EditorRow {
    const char* typeName;
    CFXEditorFactory::EffectEditorMaker make;
};

// The names must equal what the effects return from getTypeName, character for character; a
// mismatch leaves that effect without an editor. The names are distinct, so the order of rows has
// no effect. The equaliser's editors are not listed, as they have their own makers.
constexpr std::array kEditors = {
    EditorRow{"Multi Mod", &make<CFXModMasterEditor>},   EditorRow{"RoomSim", &make<CFXAARoomEditor>},
    EditorRow{"AAReverb", &make<CFXAAReverbEditor>},     EditorRow{"Compressor", &make<CFXCompressorEditor>},
    EditorRow{"Limiter", &make<CFXLimiterEditor>},       EditorRow{"Stereo Matrix", &make<CFXStereoMatrixEditor>},
    EditorRow{"BitCrusher", &make<CFXBitcrusherEditor>}, EditorRow{"MB Distortion", &make<CFXMBDistortionEditor>},
    EditorRow{"Distortion", &make<CFXDistortionEditor>}, EditorRow{"Gated Reverb", &make<CFXGatedReverbEditor>},
    EditorRow{"DuduvIzor", &make<CFXReverbEditor>},      EditorRow{"Phaser", &make<CFXPhaserEditor>},
    EditorRow{"Chorus", &make<CFXChorusEditor>},         EditorRow{"Flanger", &make<CFXFlangerEditor>},
    EditorRow{"Delay", &make<CFXDelayEditor>},           EditorRow{"Impulse", &make<CFXImpulseEditor>},
};

IFXEqEditorView* makeLargeEq(CInsertFX* equalizer) {
    return new CFXEqEditor(equalizer);
}

// The result points into the constant table, so it stays valid for the life of the process and
// nobody frees it.
const EditorRow* findRow(const char* typeName) {
    if (typeName == nullptr)
        return nullptr;
    for (const EditorRow& row : kEditors) {
        // The whole name is compared, case included, so "Distortion" does not match "MB
        // Distortion".
        if (std::strcmp(row.typeName, typeName) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace

// The small equaliser editor fits the common maker template. The large one needs a maker of its
// own because it is returned through a different interface, IFXEqEditorView.
CFXEditorFactory::CFXEditorFactory() : m_smallEq(&make<CFXSmallEqEditor>), m_largeEq(&makeLargeEq) {}

CFXEditorFactory& CFXEditorFactory::instance() {
    // Built on the first call and kept until the process ends, so the address handed to the effect
    // chains stays good while they use it.
    static CFXEditorFactory factory;
    return factory;
}

void CFXEditorFactory::installInto(CDrumPadController& controller) {
    for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
        // A pad without an effect chain is skipped.
        if (CFXManager* chain = controller.getFXManager(pad)) {
            chain->setPresetSource(&CSinglePresetSource::instance());
            chain->setEditorFactory(&instance());
        }
    }
}

// Looks only at the name table. The hosted sibling effects are recognised by class in
// createEffectEditor, so this answer does not cover them.
bool CFXEditorFactory::hasEditorFor(const char* typeName) {
    return findRow(typeName) != nullptr;
}

IFXEditorView* CFXEditorFactory::createEffectEditor(CInsertFX* effect) {
    // The hosted sibling effects have no type name of their own: one editor serves every kind.
    if (auto* hosted = dynamic_cast<CNubraInsertFX*>(effect)) {
        // This test comes before the name lookup, so a hosted effect never reaches the table. A
        // null effect fails the cast and falls through to the null check below.
        CFXGenericEditor* editor = new CNubraInsertFXEditor(hosted);
        return editor;
    }
    const EditorRow* row = effect != nullptr ? findRow(effect->getTypeName()) : nullptr;
    // An unknown type name gives null, so callers must be ready for an effect without an editor.
    return row != nullptr ? row->make(effect) : nullptr;
}

IFXEditorView* CFXEditorFactory::createSmallEqEditor(CInsertFX* equalizer) {
    return m_smallEq != nullptr ? m_smallEq(equalizer) : nullptr;
}

// Null here means that no maker is set; the equaliser itself is passed on unchecked.
IFXEqEditorView* CFXEditorFactory::createLargeEqEditor(CInsertFX* equalizer) {
    return m_largeEq != nullptr ? m_largeEq(equalizer) : nullptr;
}

} // namespace Tovik
