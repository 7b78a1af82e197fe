// SPDX-License-Identifier: GPL-3.0-or-later
// A small curve editor bound to a per-pad parameter: the curve from the lower-left to the
// upper-right corner bent by the parameter's value, with a handle that is dragged up and down
// (snapping to the middle of the range) and a middle click that resets the parameter.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/control.h"

namespace Tovik {

class CDrumPadController;

class CListeningCurveDisplay : public CControl, public IDrumPadControllerListener {
public:
    static constexpr float kDragSensitivity = 0.005f;
    static constexpr double kMiddleSnap = 0.015;
    static constexpr double kHandleRadius = 4.5;

    CListeningCurveDisplay(const CRect& size, int32_t parameterId, CDrumPadController* controller);
    CListeningCurveDisplay(const CListeningCurveDisplay& other);
    ~CListeningCurveDisplay() override;

    void padChanged(int pad) override;
    void setParameterProperty(Nubra::ParameterProperty* property) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CListeningCurveDisplay(*this); }
    const char* getClassName() const override { return "CListeningCurveDisplay"; }

    void setCurveColour(const CColor& colour) { m_curveColour = colour; }
    float getCurveValue() const { return m_curveValue; }
    // The handle's rectangle in the view's parent coordinates, as last laid out.
    const CRect& getHandleRect() const { return m_handle; }

private:
    void layoutHandle();
    CRect curveArea() const;

    int32_t m_parameterId;
    CDrumPadController* m_controller;
    bool m_registered;
    float m_curveValue = 0.0f;
    CColor m_curveColour = EditorPalette::kCurve;
    CRect m_handle;
    bool m_dragging = false;
    double m_startValue = 0.0;
    CPoint m_lastPoint;
    CPoint m_downPoint;
};

} // namespace Tovik
