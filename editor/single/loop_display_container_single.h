// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CLoopDisplayContainerSingle: one of the single-output edition's two sample containers, fixed
// to sample layer A or B of its only pad. It holds the layer's loop display with its scroll bar
// and zoom button, the sample's name, the layer's loop knobs, value fields, switches and mode
// menu, the reverse, phase-invert and previous/next buttons and the zero-snap and loop-link
// switches; it takes dropped samples, pad presets and banks (loaded through the pad operations
// with an undo step), shows the drop highlight and hands the layer's gain to its preview
// renderer as the display gain. Built by the editor and owned by the frame; interface thread only.

#include "editor/main/drum_pad_views.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/control_listener.h"
#include "gui/views/view_container.h"

#include <cstdint>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;
class CLoopDisplay;
class CPadFiles;
class CTextLabel;
class IPadPreviewRenderer;

class CLoopDisplayContainerSingle : public CViewContainer,
                                    public Nubra::InterfaceParameterListener,
                                    public CControlListener,
                                    public ILoopDisplayView {
public:
    enum Role : int32_t {
        kMicroFade,
        kCrossFadeTime,
        kCrossFadeCurve,
        kLoopOn,
        kLoopMode,
        kReverse,
        kGain,
        kRandomOffset,
        kLoopLink,
        kSampleDelay,
        kRoleCount
    };
    // The per-pad parameter of each role for layer A; layer B's are their padLayerRow counterparts.
    static constexpr int32_t kLayerAIndexes[kRoleCount] = {
        PadParam::kSampleALoopMCFade, PadParam::kSampleALoopXFade,   PadParam::kSampleALoopXFadeCRV,
        PadParam::kSampleALoopEnable, PadParam::kSampleALoopMode,    PadParam::kSampleAReverse,
        PadParam::kSampleAGain,       PadParam::kSampleARandomOffst, PadParam::kSampleALoopLink,
        PadParam::kSampleASampleDelay};
    static constexpr int32_t kInvertTag = 0x494E5654;   // 'INVT'
    static constexpr int32_t kPreviousTag = 0x50524556; // 'PREV'
    static constexpr int32_t kNextTag = 0x4E455854;     // 'NEXT'
    static constexpr int32_t kRandomTag = 0x52414E44;   // 'RAND'
    static constexpr int32_t kCrossFadeMode = 3;
    static constexpr const char* kNoSample = "no sample";

    // layer 0 is A, any other B. padFiles loads what is dropped (none: drops load nothing).
    CLoopDisplayContainerSingle(const CRect& size, CFrame* frame, int32_t layer, CDrumPadController* controller,
                                IPadPreviewRenderer* renderer, Nubra::ParameterProperty* snapProperty,
                                CPadFiles* padFiles);
    ~CLoopDisplayContainerSingle() override;
    CLoopDisplayContainerSingle(const CLoopDisplayContainerSingle&) = delete;
    CLoopDisplayContainerSingle& operator=(const CLoopDisplayContainerSingle&) = delete;

    // The per-pad parameter index of a role for a layer.
    static int32_t parameterIndex(int32_t role, int32_t layer);

    // CView
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;

    // Nubra::ParameterChangeListener: the loop mode and the gain.
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // CControlListener: the phase-invert and previous / next buttons.
    void valueChanged(CView* control) override;

    // ILoopDisplayView, for the controller.
    void reloadSample() override { refreshSampleName(); }
    void setDropState(int32_t active, int32_t kind) override;

    // One of the editor's own drags (a browser item) at a point of the container's parent.
    bool isDropHoverAt(const CPoint& where) const override;
    int32_t setDropHover(const CPoint& where) override;
    void clearDropHover() override;
    void refreshSampleName();

    int32_t getLayer() const { return m_layer; }
    CLoopDisplay* getLoopDisplay() const { return m_loopDisplay; }
    CTextLabel* getNameLabel() const { return m_nameLabel; }
    // The four views that only the cross-fade loop mode uses (null without the knob strip).
    CView* getCrossFadeView(int32_t index) const;
    bool isDragActive() const { return m_dragActive; }
    bool isDragInside() const { return m_dragInside; }
    int32_t getDragKind() const { return m_dragKind; }

private:
    Nubra::ParameterProperty* roleProperty(int32_t role) const;
    void buildKnobPair(int32_t role, const CPoint& knobAt, const CRect& valueRect, CView** knob, CView** value);
    void addValueField(int32_t role, const CRect& rect);
    void addLabel(const char* text, const CRect& rect);
    void addButton(CView* button);

    CDrumPadController* m_controller;
    IPadPreviewRenderer* m_renderer;
    CPadFiles* m_padFiles;
    CLoopDisplay* m_loopDisplay = nullptr;
    Nubra::ParameterProperty* m_snapProperty;
    Nubra::ParameterProperty* m_loopModeProperty = nullptr;
    Nubra::ParameterProperty* m_gainProperty = nullptr;
    CView* m_crossFade[4] = {};
    CTextLabel* m_nameLabel = nullptr;
    int32_t m_layer;
    bool m_dragActive = false;
    bool m_dragInside = false;
    int32_t m_dragKind = -1;
};

} // namespace Tovik
