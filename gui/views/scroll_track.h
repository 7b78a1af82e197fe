// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The geometry and plain drawing both scroll bars share: the track lies 2 px inside the bar; the
// handle is as long as the bar's share of the content (none while the content fits) and travels
// along the track with the value; without a drawer of its own a bar is drawn as an outlined
// background with an outlined handle. Plain functions over plain values.

#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

namespace Tovik {

class CDrawContext;

namespace ScrollTrack {

CRect trackOf(const CRect& bar);
// Edges count as inside.
bool within(const CRect& r, const CPoint& p);
// The bar's share of the content (own over content lengths); 0 when the content fits.
float handleFraction(double own, double content);
// The handle's rectangle at value (0..1) along the track.
CRect handleRect(const CRect& track, double length, double value, bool horizontal);

struct Colours {
    CColor frame{0, 0, 0, 255};
    CColor handle{0, 0, 255, 255};
    CColor background{255, 255, 255, 200};
};
void drawPlainBackground(CDrawContext* context, const CRect& bar, const Colours& colours);
void drawPlainHandle(CDrawContext* context, const CRect& handle, const Colours& colours);

} // namespace ScrollTrack

} // namespace Tovik
