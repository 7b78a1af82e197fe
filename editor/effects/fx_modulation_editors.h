// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the phaser, chorus and flanger. The phaser and flanger share a tempo-sync
// switch: on, the speed knob and its field follow the synced rate (a note value; stepped and
// slower to drag) and the LFO phase knob is enabled; off, the reverse. The phaser also has the
// sweep-range slider, the flanger two phase switches. Made on the effect's first request.
// Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"
#include "framework/nubra/parameter_listener.h"

namespace Tovik {

// The sync rule of the phaser and flanger editors.
class CFXSyncedRateEditor : public CFXGenericEditor, public Nubra::InterfaceParameterListener {
public:
    static constexpr float kSyncedDragPixels = 800.0f;
    static constexpr float kFreeDragPixels = 200.0f;
    static constexpr int32_t kSyncedSteps = 30;

    struct RateParameters {
        int32_t freeRate;
        int32_t syncedRate;
        int32_t sync;
    };

    ~CFXSyncedRateEditor() override;
    void parameterChanged(Nubra::ParameterProperty* property) override;

    Tovik_AnimKnob* getSpeedKnob() const { return m_speedKnob; }
    Tovik_TextEdit* getSpeedField() const { return m_speedField; }
    Tovik_AnimKnob* getPhaseKnob() const { return m_phaseKnob; }

protected:
    CFXSyncedRateEditor(CInsertFX* effect, const RateParameters& rates);
    // Remembers the speed and phase controls (the first two rows of the layout) and applies the
    // sync switch's state at once.
    void followSync(const std::vector<KnobAndField>& made);

private:
    RateParameters m_rates;
    Tovik_AnimKnob* m_speedKnob = nullptr;
    Tovik_TextEdit* m_speedField = nullptr;
    Tovik_AnimKnob* m_phaseKnob = nullptr;
    Nubra::ParameterProperty* m_syncParameter = nullptr;
};

class CFXPhaserEditor final : public CFXSyncedRateEditor {
public:
    explicit CFXPhaserEditor(CInsertFX* effect);
};

class CFXFlangerEditor final : public CFXSyncedRateEditor {
public:
    explicit CFXFlangerEditor(CInsertFX* effect);
};

class CFXChorusEditor final : public CFXGenericEditor {
public:
    explicit CFXChorusEditor(CInsertFX* effect);
};

} // namespace Tovik
