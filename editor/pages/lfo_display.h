// SPDX-License-Identifier: GPL-3.0-or-later
// The modulation page's view of one of the selected pad's two LFOs: one period of its wave,
// computed with the LFO class the voices use, under dials for shape, rate, phase and offset, a
// sync switch, a retrigger menu and value fields; dragging across the wave shifts the phase.
// The modulation page owns two of them.
#pragma once

#include "dsp/modulation/lfo.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/custom_control.h"
#include "gui/views/custom_dial.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "gui/views/view_container.h"

#include <vector>

namespace Tovik {

class CDrumPadController;

// The transparent control over the wave: a horizontal drag of the phase.
class CLFOPhaseControl : public Tovik_AnimKnob {
public:
    explicit CLFOPhaseControl(const CInfo& info) : Tovik_AnimKnob(info) {}
    void draw(CDrawContext*) override { setDirty(false); }
    double dragDistance(const CPoint& start, const CPoint& current) const override { return current.x - start.x; }
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
};

class CLFODisplay : public CViewContainer,
                    public IDrumPadControllerListener,
                    public Nubra::InterfaceParameterListener,
                    public ICustomControl {
public:
    enum Role : int32_t { kShape, kRate, kSync, kRetrigger, kPhase, kOffset, kSyncedRate, kRoleCount };
    static constexpr int32_t kIds[2][kRoleCount] = {
        {PadParam::kLFO1Shape, PadParam::kLFO1Rate, PadParam::kLFO1Sync, PadParam::kLFO1Retrigger, PadParam::kLFO1Phase,
         PadParam::kLFO1DCOffset, PadParam::kLFO1SyncRate},
        {PadParam::kLFO2Shape, PadParam::kLFO2Rate, PadParam::kLFO2Sync, PadParam::kLFO2Retrigger, PadParam::kLFO2Phase,
         PadParam::kLFO2DCOffset, PadParam::kLFO2SyncRate}};
    static constexpr double kWaveLeft = 1, kWaveTop = 15, kWaveWidth = 142, kWaveHalfHeight = 24;

    CLFODisplay(const CRect& size, CDrumPadController* controller, int32_t lfoIndex, CFrame* frame);
    ~CLFODisplay() override;

    void padChanged(int pad) override;
    void padLoadEnd(int) override { setDirty(true); }
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CLFODisplay"; }

    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    using CViewContainer::getView;
    CView* getView() override { return this; }
    void drawHighlight(CDrawContext* context) override;

    // The wave's y coordinates (in the display's parent coordinates), one per pixel column, as
    // the last draw computed them.
    const std::vector<double>& getWave() const { return m_wave; }
    void computeWave();
    CCustomDial* getShapeDial() const { return m_shapeDial; }
    CCustomDial* getRateDial() const { return m_rateDial; }
    CCustomDial* getPhaseDial() const { return m_phaseDial; }
    CCustomDial* getOffsetDial() const { return m_offsetDial; }
    Tovik_TextEdit* getRateField() const { return m_rateField; }
    CLFOPhaseControl* getPhaseControl() const { return m_phaseControl; }

private:
    void unbind();
    // With the highlight flag: every child clipped to itself, the three assignable dials over
    // their highlight, and no wave.
    void drawChildrenHighlighted(CDrawContext* context);
    void bindRate(bool synced);
    Nubra::ParameterProperty* padParameter(Role role) const;

    CDrumPadController* m_controller;
    int32_t m_lfo;
    float m_shape = 0, m_rate = 0, m_phase = 0;
    DSP::Generators::LFO m_preview;
    bool m_highlight = false;
    CCustomDial* m_shapeDial = nullptr;
    CCustomDial* m_rateDial = nullptr;
    CCustomDial* m_phaseDial = nullptr;
    Tovik_ActionButton* m_syncSwitch = nullptr;
    COptionMenu* m_retriggerMenu = nullptr;
    CLFOPhaseControl* m_phaseControl = nullptr;
    CCustomDial* m_offsetDial = nullptr;
    Tovik_TextEdit* m_shapeField = nullptr;
    Tovik_TextEdit* m_rateField = nullptr;
    Tovik_TextEdit* m_phaseField = nullptr;
    Nubra::ParameterProperty* m_syncedRate = nullptr;
    Nubra::ParameterProperty* m_freeRate = nullptr;
    Nubra::ParameterProperty* m_offsetProperty = nullptr;
    Nubra::ParameterProperty* m_syncProperty = nullptr;
    float m_offset = 0;
    std::vector<double> m_wave;
};

} // namespace Tovik
