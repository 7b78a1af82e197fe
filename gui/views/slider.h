// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tovik_Slider: the linear fader. A handle bitmap moves along a horizontal or vertical travel
// inside the view and sets the linked parameter directly, with an optional snap zone and an
// inverted sense for vertical faders whose zero is at the top. Only the handle is drawn.

#include "gui/views/constructor_info.h"
#include "gui/views/control.h"
#include "gui/views/midi_learn_control.h"

namespace Tovik {

class Tovik_Slider : public CControl {
public:
    enum Orientation : int32_t { kHorizontal = 1, kVertical = 2 };

    struct CInfo : Tovik_ObjectConstructorInfoBase {
        CInfo() { type = 110; }
        void create() override;

        int32_t orientation = kHorizontal;
        CBitmap* handle = nullptr;
        bool inverted = false;
        bool snapOn = false;
        float snapCentre = 0.5f;
        float snapWidth = 0.0f;
    };

    explicit Tovik_Slider(const CInfo& info);
    Tovik_Slider(const Tovik_Slider& other);
    ~Tovik_Slider() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new Tovik_Slider(*this); }
    const char* getClassName() const override { return "Tovik_Slider"; }
    void parameterChanged(Nubra::ParameterProperty* property) override;

    const CRect& getTravel() const { return m_travel; }
    const CRect& getHandleRect() const { return m_handleRect; }

protected:
    void computeTravel();
    // Places the handle for the current value.
    void placeHandle();
    // The value of a position along the travel (not clamped); 0 without travel.
    float positionToValue(const CPoint& p) const;
    // Sends the value to the linked parameter, inverted when asked, without telling the slider.
    void sendValue();
    bool horizontal() const { return m_orientation == kHorizontal; }

    CBitmap* m_handle = nullptr;
    CRect m_handleRect;
    bool m_dragging = false;
    bool m_editOpen = false;
    CPoint m_lastPoint;
    CPoint m_grabOffset;
    CRect m_travel;
    int32_t m_orientation = kHorizontal;
    bool m_inverted = false;
    bool m_snapOn = false;
    float m_snapCentre = 0.5f;
    float m_snapWidth = 0.0f;
};

// The same control taking part in MIDI learn and customisation.
using Tovik_Slider_MIDI = TMidiLearnControl<Tovik_Slider>;

} // namespace Tovik
