// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing shared by the two pattern editors: a step bar is a rounded rectangle filled with a
// vertical gradient over the editor's height and outlined in one colour.

#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

namespace Tovik {

class CDrawContext;

struct GradientBar {
    CRect rect;
    float radius = 2.0f;
    // The gradient runs from top (colour top) to bottom (colour bottom), in view coordinates.
    double gradientTop = 0.0;
    double gradientBottom = 1.0;
    CColor top;
    CColor bottom;
    CColor outline;
    double lineWidth = 1.4;
};

void drawGradientBar(CDrawContext* context, const GradientBar& bar);

// Half-pixel alignment that keeps one-pixel lines sharp: left and top floor + 0.5, right and
// bottom floor - 0.5.
CRect alignedRect(const CRect& rect);

} // namespace Tovik
