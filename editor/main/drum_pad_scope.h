// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform panel of one sample layer inside a pad tile: the layer's sample as a min/max
// waveform (mirrored when the layer plays reversed, scaled by its gain) with the layer's small
// controls (gain and random-offset fields, offset readout, offset control, delay dial, reverse
// and phase-invert buttons), the layer letter, the scratch marker and the flashes that report an
// all-pads sample step. Laid out normal, slim or expanded. Two per tile, owned by the tile
// (multi-output edition). Interface thread.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/drawing/scope_renderer.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/custom_control.h"
#include "gui/views/view_container.h"

class IEditorDataInterface;
class ISample;

namespace Tovik {

class CDrumPadController;
class CMiniDial;
class CMiniOffsetControl;
class ICustomisationOverlayView;
class Tovik_Label;
class Tovik_TextEdit;

class CDrumPadScope : public CViewContainer, public Nubra::InterfaceParameterListener, public ICustomControl {
public:
    // The layer's pad parameters the tile passes (layer A's rows; layer B's are their padLayerRow
    // counterparts).
    static constexpr int32_t kGainParameter = PadParam::kSampleAGain;
    static constexpr int32_t kOffsetParameter = PadParam::kSampleAOffset;
    static constexpr int32_t kSampleEndParameter = PadParam::kSampleASEnd;
    static constexpr int32_t kRandomOffsetParameter = PadParam::kSampleARandomOffst;
    static constexpr int32_t kSampleDelayParameter = PadParam::kSampleASampleDelay;
    static constexpr int32_t kReverseParameter = PadParam::kSampleAReverse;
    static constexpr int32_t kScratchParameter = PadParam::kScratchEnable;
    static constexpr const char* kLayerOverlay = "pads/ABOverlay.png";
    static constexpr const char* kScratchOverlay = "pads/ScratchOverlay.png";
    static constexpr const char* kInvertHint = "invert sample phase";
    static constexpr const char* kReverseHint = "reverse sample";
    // The delay dial's caption.
    static constexpr const char* kDelayCaption = "Dly";
    // "DisplaySampleSlot": when the layer letter shows.
    enum LetterMode : int32_t { kLetterOff = 0, kLetterCurrent = 1, kLetterAlways = 2 };
    // setIndicatorColours codes.
    enum Indicator : int32_t { kKeep = 0, kGreen = 1, kRed = 2 };

    CDrumPadScope(const CRect& size, CFrame* frame, CDrumPadController* controller, Nubra::ParameterProperty* gain,
                  Nubra::ParameterProperty* offset, Nubra::ParameterProperty* sampleEnd,
                  Nubra::ParameterProperty* randomOffset, Nubra::ParameterProperty* scratchEnable,
                  Nubra::ParameterProperty* sampleDelay, int32_t pad, int32_t layer, IEditorDataInterface* editorData,
                  ICustomisationOverlayView* overlay);
    ~CDrumPadScope() override;
    CDrumPadScope(const CDrumPadScope&) = delete;
    CDrumPadScope& operator=(const CDrumPadScope&) = delete;

    void setParameter(Nubra::ParameterProperty* reverse);
    // Holds a reference on the sample; null shows the empty line.
    void setSample(ISample* sample);
    void setSelected(bool selected) { m_padSelected = selected; }
    // Stored only: the tile's next setViewSize lays the scope out.
    void setSlimMode(bool slim) { m_slim = slim; }
    void setExpandedMode(bool expanded) { m_expanded = expanded; }
    // Per half (left, right): kGreen, kRed (or above), kKeep (or below).
    void setIndicatorColours(int32_t left, int32_t right);
    // The tile's pad hosts the sibling instrument: its sound is not this layer's sample and the
    // tile's sibling overlay lies over the scope, so the reverse and invert buttons do nothing and
    // the customisation overlay is offered none of the layer's parameters.
    void setTambraMode(bool on);
    bool isTambraMode() const { return m_tambraMode; }

    void setViewSize(const CRect& rect, bool invalidate = true) override;
    // Showing the scope shows its children, so the layout's hidden labels and fields stay hidden.
    void setVisible(bool visible) override;
    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CDrumPadScope"; }
    void parameterChanged(Nubra::ParameterProperty* property) override;

    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    using CViewContainer::getView;
    CView* getView() override { return this; }
    int32_t getCustomControlType() override { return kSingleControl; }
    CPoint& convertPoint(CPoint& out, const CPoint& framePoint) override;
    void drawHighlight(CDrawContext* context) override;

    // Read-outs for the tile and for tests.
    int32_t getLayer() const { return m_layer; }
    int32_t getPad() const { return m_pad; }
    bool isReversed() const { return m_reversed; }
    const CRect& getWaveformArea() const { return m_waveformArea; }
    CRect getReverseButtonRect() const;
    CRect getInvertButtonRect() const;
    const CColor& getLeftFlash() const { return m_leftFlash; }
    const CColor& getRightFlash() const { return m_rightFlash; }
    Tovik_TextEdit* getGainField() const { return m_gainField; }
    Tovik_TextEdit* getOffsetReadout() const { return m_offsetReadout; }
    CMiniOffsetControl* getOffsetControl() const { return m_offsetControl; }
    // The progress line reads where the layer's voice stands.
    void followPlayState();
    Tovik_Label* getDelayLabel() const { return m_delayLabel; }

private:
    void layoutControls();
    void showLayoutControls();
    void renderWaveform();
    void drawEmptyLine(CDrawContext* context) const;
    void drawOverlays(CDrawContext* context);
    void drawReverseButton(CDrawContext* context, bool lit);
    void drawFlash(CDrawContext* context, CColor& flash, const CRect& half);
    int32_t layoutIndex() const { return m_slim ? 1 : m_expanded ? 2 : 0; }

    ISample* m_sample = nullptr;
    CScopeRenderer m_renderer;
    int32_t m_layer;
    int32_t m_pad;
    bool m_padSelected = false;
    Nubra::ParameterProperty* m_reverseProperty = nullptr;
    Nubra::ParameterProperty* m_gainProperty;
    Nubra::ParameterProperty* m_scratchProperty;
    bool m_reversed = false;
    bool m_needsRender = true;
    bool m_scratchEnabled = false;
    bool m_slim = false;
    bool m_expanded = false;
    bool m_tambraMode = false;
    Tovik_TextEdit* m_gainField = nullptr;
    Tovik_Label* m_gainLabel = nullptr;
    Tovik_TextEdit* m_randomOffsetField = nullptr;
    Tovik_Label* m_randomOffsetLabel = nullptr;
    Tovik_TextEdit* m_offsetReadout = nullptr;
    CMiniOffsetControl* m_offsetControl = nullptr;
    CMiniDial* m_delayDial = nullptr;
    Tovik_Label* m_delayLabel = nullptr;
    CRect m_waveformArea;
    bool m_invertPressed = false;
    ICustomisationOverlayView* m_overlay;
    CDrumPadController* m_controller;
    CColor m_leftFlash{0, 255, 0, 0};
    CColor m_rightFlash{0, 255, 0, 0};
};

} // namespace Tovik
