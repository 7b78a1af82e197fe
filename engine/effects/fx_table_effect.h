// SPDX-License-Identifier: GPL-3.0-or-later
// The shared frame of the effects that listen to their own parameters: the parameter table,
// one modulation pair per parameter, the effective value of a parameter under its pair, and
// the editor made on first request. Each effect supplies parameterChanged and its signal path.
#pragma once

#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"

#include <cstdint>
#include <vector>

class CListeningInsertFX : public CInsertFX, public Nubra::ParameterChangeListener {
public:
    static constexpr int32_t kMaxParameters = 32;

    ~CListeningInsertFX() override;

    int32_t getNumParameters() override { return static_cast<int32_t>(table.size()); }
    const ParameterTableEntry* getParameterTableEntry(int32_t index) override;
    float* getModulationPair(int32_t index) override;
    // audio thread: recomputes the parameter as a parameter change would.
    void onModulationChanged(int32_t index, Nubra::ParameterProperty* property) override;
    // Made by the editor factory on the first call; the effect keeps one reference.
    IFXEditorView* getEditor() override;

protected:
    explicit CListeningInsertFX(const std::vector<ParameterTableEntry>& table);
    // Creates the properties and listens to each (notified once now, in index order).
    void buildParameters();
    // The value the effect uses: the property's own value moved by its modulation pair.
    float effectiveValue(Nubra::ParameterProperty* property) const;
    // Index of a property of this effect, -1 for a foreign or out-of-range one.
    int32_t indexOf(Nubra::ParameterProperty* property) const;
    // Runs parameterChanged for parameter index as a change of its property would.
    void refreshParameter(int32_t index);
    // Applies the property again with its current modulation.
    void reapplyParameter(Nubra::ParameterProperty* property) {
        if (property != nullptr) {
            parameterChanged(property);
        }
    }
    // Sets a parameter to its default and tells the listeners at once.
    void resetParameterNow(int32_t index);

private:
    const std::vector<ParameterTableEntry>& table;
    float pairs[kMaxParameters][2] = {};
    IFXEditorView* editor = nullptr;
};

// The factory's creator of a table effect: built with every parameter at its initial value,
// then given the context's editor layer and preset folder and its default preset.
template <class Effect> CInsertFX* createTableEffect(const FXTypeRow& /*row*/, const FXCreateContext& context) {
    auto* effect = new Effect();
    effect->setPresetSource(context.presetSource);
    effect->setEditorFactory(context.editorFactory);
    effect->loadDefaultPreset();
    return effect;
}
