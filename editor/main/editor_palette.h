// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's colours, declared once: every page, display and effect editor draws with these
// by name. The accent and the dim text are the dialogs' own, so both families match.

#include "gui/drawing/tovik_color.h"
#include "gui/views/dialog_look.h"

#include <cstdint>

namespace Tovik {

namespace EditorPalette {
// Values, selected names, lit markers and outlines.
constexpr CColor kAccent = DialogPalette::kAccent;
// The muted blue-grey of secondary texts, grids, lines and waveforms.
constexpr CColor kDim = DialogPalette::kDimText;
// The slightly warmer amber of drawn curves (envelopes, filter responses, velocity curves).
constexpr CColor kCurve{255, 198, 33, 255};
// Labels drawn in a darkened accent (scale figures, band names).
constexpr CColor kDimAccent{125, 100, 30, 225};
// The rosy grey of the loop and scratch displays' and the browser's labels.
constexpr CColor kWarmLabel{193, 163, 161, 225};
// The handle of every scroll bar.
constexpr CColor kScrollHandle{72, 75, 96, 255};

// A palette colour at another opacity.
constexpr CColor withAlpha(CColor colour, std::uint8_t alpha) {
    colour.alpha = alpha;
    return colour;
}
constexpr CColor accent(std::uint8_t alpha) {
    return withAlpha(kAccent, alpha);
}
constexpr CColor dim(std::uint8_t alpha) {
    return withAlpha(kDim, alpha);
}
// Black at an opacity: the veils and shades laid over views.
constexpr CColor shade(std::uint8_t alpha) {
    return CColor{0, 0, 0, alpha};
}
} // namespace EditorPalette

} // namespace Tovik
