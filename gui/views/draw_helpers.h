// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small drawing and timing helpers shared by the controls and the editor's displays: three
// curve laws for bent segments and a routine that strokes the rational one, the bypass power
// symbol, colour mixing, frame-rate independent animation steps and a simple animation timer.
// Times come from the views' clock (view_clock.h).

#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

#include <cstdint>
#include <string>

namespace Tovik {

class CDrawContext;

// The rational law of bent segments and skewed parameters: 0 at t = 0, 1 at t = 1, bent by k.
float rationalCurve(float k, float t);

// Each gives x = a.x + (b.x - a.x) t and y = a.y + (b.y - a.y) f(t); k in (-1, 1) bends the
// segment (0 is straight), t in 0..1.
CPoint& curvePoint(CPoint& out, const CPoint& a, const CPoint& b, double k, float t);
CPoint& curvePointCubic(CPoint& out, const CPoint& a, const CPoint& b, double k, float t);
CPoint& curvePointPower(CPoint& out, const CPoint& a, const CPoint& b, double k, float t);

// Strokes the rational curve from a to b, one segment per horizontal pixel, in the context's
// line colour and width.
void drawCurve(CDrawContext* context, const CPoint& a, const CPoint& b, double k);
// The bypass symbol: an open circle with a bar from its centre to the top.
void drawPowerSymbol(const CRect& rect, CDrawContext* context, const CColor& colour);

// The text as it fits a width at the context's font: whole where it fits, else its longest start
// (never cut inside a character) ended with an ellipsis; the ellipsis alone where nothing more fits.
std::string fitWithEllipsis(CDrawContext* context, const std::string& text, double width);

// a at t <= 0, b at t >= 1, every channel (alpha too) mixed and truncated between.
CColor& blendColor(CColor& out, const CColor& a, const CColor& b, float t);
// Colour multiplied by its alpha over an opaque result.
CColor& premultiplyColor(CColor& out, const CColor& colour);

// Animation step since the tick (in 60 ms units, 0..1000); the tick becomes now.
float animationStep(uint32_t& tick);
// The same over 60 x factor ms, clamped to 0..1.
float animationStepScaled(uint32_t& tick, float factor);

class Tovik_Animation {
public:
    Tovik_Animation() = default;
    void start();
    // 0..1 of the duration since start (modulo the duration when looping).
    float getProgress();
    // Judged at the last start or getProgress, not now.
    bool isFinished() const;

    bool loop = false;
    int32_t duration = 100;
    uint32_t lastTick = 0;
    uint32_t startTick = 0;
};

} // namespace Tovik
