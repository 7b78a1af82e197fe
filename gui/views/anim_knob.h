// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tovik_AnimKnob: the editor's knob. A film-strip knob bound to a parameter, dragged vertically
// with a fine mode, with an optional snap zone around a centre, a stepped mode, a spring-back to
// the default on release and a circular hit area. It composes the two strip images around the
// shown value into a buffer of its own and blends that onto the frame, easing the shown value
// toward the value; an inactive knob is drawn faintly.

#include "gui/drawing/canvas_image.h"
#include "gui/views/constructor_info.h"
#include "gui/views/knob.h"
#include "gui/views/midi_learn_control.h"

#include <memory>
#include <vector>

class CVectorCanvas;

namespace Tovik {

// An integer parameter gets a stepped knob, one step per whole value of its range: the step
// count, or 0 (not stepped) for a parameter of another unit or none.
int32_t knobStepCount(const Nubra::ParameterProperty* property);

struct CMultiBMPControlInfo {
    int32_t subPixmaps = 0;
    double heightOfOneImage = 0.0;
};

class Tovik_AnimKnob : public CAnimKnob {
public:
    struct CInfo : CMultiBMPControlInfo, Tovik_ObjectConstructorInfoBase {
        CInfo() { type = 110; }
        void create() override;

        CPoint backOffset;
        bool snapOn = false;
        float snapWidth = 0.03f;
        float snapCentre = 0.5f;
        float fineFactor = 10.0f;
        float hitRadius = 0.0f;
        bool circularHit = true;
        bool resetOnRelease = false;
        bool stepped = false;
        int32_t stepCount = 0;
        bool easing = false;
        Nubra::ParameterProperty* secondProperty = nullptr;
    };
    static constexpr unsigned kInactiveAlpha = 60;

    explicit Tovik_AnimKnob(const CInfo& info);
    Tovik_AnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                   double heightOfOneImage, CBitmap* strip, const CPoint& backOffset,
                   Nubra::ParameterProperty* property);
    Tovik_AnimKnob(const Tovik_AnimKnob& other);
    ~Tovik_AnimKnob() override;

    void draw(CDrawContext* context) override;
    void setVisible(bool visible) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool hitTest(const CPoint& where, const int& buttons = -1) const override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new Tovik_AnimKnob(*this); }
    const char* getClassName() const override { return "Tovik_AnimKnob"; }
    void setValue(float value) override;
    void setParameterProperty(Nubra::ParameterProperty* property) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;

    virtual void setSnapCentre(float centre) { m_snapCentre = centre; }
    virtual void setSnapWidth(float width) { m_snapWidth = width; }
    virtual void setSnapOn(bool on) { m_snapOn = on; }
    virtual void setPixelRange(float range) { m_pixelRangeSetting = range; }
    virtual void setExtraBitmap(CBitmap* bitmap);
    virtual void setViewSizeAndBuffer(const CRect& rect);
    virtual void setStepped(bool stepped);
    virtual void setStepCount(int32_t count) { m_stepCount = count; }
    // The drag distance between two points; upward is positive.
    virtual double dragDistance(const CPoint& start, const CPoint& current) const { return start.y - current.y; }

    float getShownValue() const { return m_shownValue; }
    // Stepping needs at least two positions; fewer leave the knob continuous.
    bool isStepped() const { return m_stepped && m_stepCount >= 2; }

protected:
    void allocateBuffer();
    float effectivePixelRange(int buttons) const;
    // Blends one strip image onto the buffer, cut to the strip's and the buffer's bounds.
    void blendStripImage(int index, unsigned alpha);

    float m_snapCentre = 0.5f;
    float m_snapWidth = 0.03f;
    bool m_snapOn = false;
    CPoint m_dragStart;
    CPoint m_lastDragPoint;
    float m_startValue = 0.0f;
    float m_pixelRangeSetting = kDragPixels;
    float m_pixelRange = kDragPixels;
    float m_valuePerPixel = 0.0f;
    int32_t m_startButtons = 0;
    bool m_dragActive = false;
    int32_t m_hitRadius = 0;
    bool m_circularHit = true;
    bool m_resetOnRelease = false;
    bool m_mouseHeld = false;
    CBitmap* m_extraBitmap = nullptr;
    Nubra::ParameterProperty* m_secondProperty = nullptr;
    float m_secondValue = 0.0f;
    std::vector<uint32_t> m_pixels;
    CanvasImage m_image;
    std::unique_ptr<CVectorCanvas> m_canvas;
    float m_shownValue = 0.0f;
    bool m_stepped = false;
    int32_t m_stepCount = 0;
    bool m_easing = false;
};

// The same control taking part in MIDI learn and customisation.
using TovikAnimKnob_MIDI = TMidiLearnControl<Tovik_AnimKnob>;

} // namespace Tovik
