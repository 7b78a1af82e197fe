// SPDX-License-Identifier: GPL-3.0-or-later
// The two small controls of a pad scope. CMiniDial is a 12 x 12 knob drawn with vector shapes
// (the layer's sample delay). CMiniOffsetControl lies over the scope's waveform: it shows the
// layer's start offset as a marker, the playing voice's progress as a faint line and shades the
// part after the sample end; a click or drag sets the offset. The progress is read when the scope
// follows its pad's play state, not on a timer. Both are owned by their scope
// (multi-output edition). Interface thread.
#pragma once

#include "gui/views/anim_knob.h"

class IEditorDataInterface;

namespace Tovik {

class CMiniDial : public Tovik_AnimKnob {
public:
    CMiniDial(const CRect& size, Nubra::ParameterProperty* property);

    void draw(CDrawContext* context) override;
    // The pointer's end for a normalised value, in the dial's coordinates (v 0.5 points up).
    static CPoint pointerEnd(const CRect& size, float value);
};

class CMiniOffsetControl : public Tovik_AnimKnob {
public:
    CMiniOffsetControl(const CRect& size, Nubra::ParameterProperty* offset, IEditorDataInterface* editorData,
                       Nubra::ParameterProperty* sampleEnd, int32_t layer, int32_t pad);
    CMiniOffsetControl(const CMiniOffsetControl& other);
    ~CMiniOffsetControl() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CMiniOffsetControl(*this); }
    const char* getClassName() const override { return "CMiniOffsetControl"; }
    void setViewSizeAndBuffer(const CRect& rect) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // Reads the playing voice's progress through the layer; redrawn only when it moved.
    void followProgress();

    void setSlimMode(bool slim) { m_slim = slim; }
    void setExpandedMode(bool expanded) { m_expanded = expanded; }
    bool isVertical() const { return m_slim && !m_expanded; }
    float getProgress() const { return m_progress; }
    float getSampleEnd() const { return m_sampleEnd; }

private:
    // The offset a point stands for, limited to 0 .. sample end.
    float positionAt(const CPoint& where) const;
    void drawMarker(CDrawContext* context, float value) const;

    bool m_dragging = false;
    float m_progress = 0.0f;
    IEditorDataInterface* m_editorData;
    Nubra::ParameterProperty* m_sampleEndProperty;
    int32_t m_layer;
    int32_t m_pad;
    bool m_slim = false;
    bool m_expanded = false;
    float m_sampleEnd = 1.0f;
};

} // namespace Tovik
