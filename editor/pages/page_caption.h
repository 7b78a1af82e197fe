// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The name of a page control, as a label view beside or above it: one look for every page's
// captions (small, silver, not mouseable), so a knob or menu never shows a bare value. The page
// that adds it owns it.

#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

#include <cstdint>

namespace Tovik {

class CTextLabel;
class CViewContainer;

inline constexpr CColor kPageCaptionColour{190, 193, 204, 255};
inline constexpr int32_t kPageCaptionFontSize = 9;
inline constexpr int32_t kPageCaptionMinimumFontSize = 7;

// Adds a caption with the text in the rectangle (page coordinates) to the container.
CTextLabel* addPageCaption(CViewContainer* container, const CRect& rect, const char* text, int32_t align = 0,
                           int32_t fontSize = kPageCaptionFontSize);

} // namespace Tovik
