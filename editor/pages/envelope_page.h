// SPDX-License-Identifier: GPL-3.0-or-later
// The amplitude, filter and pitch envelope pages: one class built with a kind. Each shows the
// selected pad's envelope in the envelope display, the envelope presets of its kind and the
// envelope's mode, sync, retrigger and time-scale controls, the filter page the filter's own
// controls and the pitch page portamento. While the pad hosts the sibling instrument the page
// is dimmed and takes no mouse input. The editor's frame owns the pages.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/pages/envelope_page_messages.h"
#include "editor/pages/page_parameter_controls.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/view_container.h"

#include <vector>

namespace Tovik {

class CDrumPadController;
class CEnvelopeDisplayContainer;
class CEnvelopePresetBrowser;
class CListeningAnimKnob;
class CListeningTextEdit;
class IPadPreviewRenderer;

class CEnvelopePage : public CViewContainer,
                      public IDrumPadControllerListener,
                      public Nubra::InterfaceParameterListener {
public:
    static constexpr int32_t kFilterTypeId = PadParam::kFilterType;

    // The pad rows of a kind's knobs, in the order the page places them: the kind's own knobs,
    // then the envelope's time scale.
    static std::vector<int32_t> knobRows(int32_t kind);

    CEnvelopePage(const CRect& size, CFrame* frame, int32_t kind, CDrumPadController* controller,
                  Nubra::ParameterProperty* textProperty, IPadPreviewRenderer* renderer);
    ~CEnvelopePage() override;

    void padChanged(int pad) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void setVisible(bool visible) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;

    int32_t getKind() const { return m_kind; }
    bool isOverlaid() const { return m_overlay; }
    CEnvelopeDisplayContainer* getDisplayContainer() const { return m_container; }
    CEnvelopePresetBrowser* getPresetBrowser() const { return m_presets; }
    CListeningAnimKnob* getResonanceKnob() const { return m_resonanceKnob; }
    CListeningTextEdit* getResonanceField() const { return m_resonanceField; }

private:
    void buildControls(CFrame* frame, IPadPreviewRenderer* renderer);

    CDrumPadController* m_controller;
    Nubra::ParameterProperty* m_textProperty;
    int32_t m_kind;
    CPageParameterControls m_controls;
    CEnvelopeDisplayContainer* m_container = nullptr;
    CEnvelopePresetBrowser* m_presets = nullptr;
    Nubra::ParameterProperty* m_modeProperty = nullptr;
    bool m_overlay = false;
    Nubra::ParameterProperty* m_filterType = nullptr;
    CListeningAnimKnob* m_resonanceKnob = nullptr;
    CListeningTextEdit* m_resonanceField = nullptr;
    int32_t m_currentPad = -1;
};

} // namespace Tovik
