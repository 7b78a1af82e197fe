// SPDX-License-Identifier: GPL-3.0-or-later
// The modulation page, split in two halves with a bar each: on the right the matrix list or the
// two LFO previews, on the left the sample loop editor, the modulation envelope or the scratch
// editor (CScratchPageContainer) of the selected pad, with the controls of its selected sample
// layer; below the right half the pad's three GUI-modifier dials with their names. The editor's
// frame owns the page.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/pages/page_parameter_controls.h"
#include "editor/undo/undo_property_registration.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/action_button.h"
#include "gui/views/control_listener.h"
#include "gui/views/view_container.h"

#include <vector>

namespace Tovik {

class CDrumPadController;
class CEnvelopeDisplayContainer;
class CLFODisplay;
class CModPageButtonBar;
class CModPageListView;
class IPadPreviewRenderer;

class CScratchPageContainer : public CViewContainer,
                              public CControlListener,
                              public IDrumPadControllerListener,
                              public Nubra::InterfaceParameterListener {
public:
    static constexpr int32_t kEnvelopeEnabledId = PadParam::kScratchEnvOnOff;

    CScratchPageContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                          IPadPreviewRenderer* renderer);
    ~CScratchPageContainer() override;

    void valueChanged(CView*) override {}
    void padChanged(int pad) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // The container alone: its children keep their own visibility.
    void setVisible(bool visible) override { CView::setVisible(visible); }

    CEnvelopeDisplayContainer* getEnvelopeContainer() const { return m_envelope; }

private:
    int32_t m_layer = 0;
    int32_t m_pad = -1;
    CDrumPadController* m_controller;
    CPageParameterControls m_controls;
    CEnvelopeDisplayContainer* m_envelope = nullptr;
    Nubra::ParameterProperty* m_envelopeEnabled = nullptr;
    Tovik_ActionButton* m_envelopeButton = nullptr;
    std::vector<CView*> m_layerControls[2];
};

class CModPage : public CViewContainer, public IDrumPadControllerListener {
public:
    static constexpr int32_t kSnapCode = 0x465A4552; // 'FZER'

    CModPage(const CRect& size, CFrame* frame, CDrumPadController* controller, Nubra::ParameterProperty* textProperty,
             IPadPreviewRenderer* renderer);
    ~CModPage() override;

    void padChanged(int pad) override;
    void setVisible(bool visible) override;
    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;

    CModPageButtonBar* getLoopBar() const { return m_loopBar; }
    CModPageButtonBar* getMatrixBar() const { return m_matrixBar; }
    CModPageListView* getMatrixList() const { return m_matrixList; }
    CViewContainer* getLFOContainer() const { return m_lfoContainer; }
    CScratchPageContainer* getScratchContainer() const { return m_scratch; }
    CViewContainer* getRightPanel() const { return m_rightPanel; }

private:
    void buildControls(CFrame* frame, IPadPreviewRenderer* renderer);

    CDrumPadController* m_controller;
    Nubra::ParameterProperty* m_textProperty;
    CPageParameterControls m_controls;
    CEnvelopeDisplayContainer* m_modEnvelope = nullptr;
    CModPageButtonBar* m_loopBar = nullptr;
    CModPageButtonBar* m_matrixBar = nullptr;
    CModPageListView* m_matrixList = nullptr;
    CViewContainer* m_lfoContainer = nullptr;
    CScratchPageContainer* m_scratch = nullptr;
    CViewContainer* m_rightPanel = nullptr;
    Nubra::ParameterProperty m_snap;
    CUndoPropertyRegistration m_snapUndo;
};

} // namespace Tovik
