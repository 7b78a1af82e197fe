// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's colours, declared once: every page, display and effect editor draws with these
// by name. The accent and the dim text are the dialogs' own, so both families match. Below the
// role names, the same colours under the names the views' data has always given them, the list
// rows' shades, the content browser's node colours and the palette a pad's colour index picks from.

#include "gui/drawing/tovik_color.h"
#include "gui/views/dialog_look.h"

#include <array>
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
// The pad strip's marker of the selected pad, red as the selected tile's frame, and the pad's name
// on it.
constexpr CColor kPadMarker{160, 32, 37, 255};
constexpr CColor kPadMarkerText = DialogPalette::kText;
// The window's upper panel (under the pad area and the browser) and the edge of every panel.
constexpr CColor kUpperPanel{24, 25, 33, 255};
constexpr CColor kPanelEdge{58, 61, 80, 255};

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

constexpr CColor kColorAmber = kAccent;
constexpr CColor kColorAmberDark = kDimAccent;
constexpr CColor kColorLavender20 = dim(20);
constexpr CColor kColorLavender60 = dim(60);
constexpr CColor kColorLavender120 = dim(120);
constexpr CColor kColorLavender130 = dim(130);
constexpr CColor kColorLavender200 = dim(200);
constexpr CColor kColorRose = kWarmLabel;
constexpr CColor kColorGold = kCurve;
constexpr CColor kColorPaleYellow{255, 253, 133, 255};
constexpr CColor kColorMauve{190, 134, 172, 255};
constexpr CColor kColorSteelBlue{122, 138, 176, 255};
constexpr CColor kColorSage{120, 168, 144, 255};
constexpr CColor kColorSlate = kScrollHandle;

// The rows of every list: even and odd rows, the selected row and the row under the mouse.
constexpr CColor kListEvenRow{22, 24, 39, 255};
constexpr CColor kListOddRow{27, 29, 44, 255};
constexpr CColor kListSelectedRow{48, 52, 79, 255};
constexpr CColor kListHoveredRow{37, 40, 61, 255};
constexpr CColor listRow(int32_t row) {
    return row % 2 == 0 ? kListEvenRow : kListOddRow;
}

// Flag bits of a content-browser entry that colour its node.
inline constexpr uint32_t kBrowserNodeFlagMauve = 0x40;
inline constexpr uint32_t kBrowserNodeFlagSage = 0x80;
inline constexpr uint32_t kBrowserNodeFlagSteelBlue = 0x200;

// Amber, then steel blue, mauve and sage for their bits in that order, a later match winning.
constexpr CColor browserNodeColour(uint32_t flags) {
    CColor colour = kColorAmber;
    if (flags & kBrowserNodeFlagSteelBlue)
        colour = kColorSteelBlue;
    if (flags & kBrowserNodeFlagMauve)
        colour = kColorMauve;
    if (flags & kBrowserNodeFlagSage)
        colour = kColorSage;
    return colour;
}

inline constexpr std::array<CColor, 16> padColourPalette = {{{36, 36, 42, 180},
                                                             {166, 0, 0, 180},
                                                             {166, 66, 0, 180},
                                                             {166, 133, 0, 180},
                                                             {0, 150, 117, 180},
                                                             {0, 66, 166, 180},
                                                             {0, 20, 50, 180},
                                                             {0, 160, 0, 180},
                                                             {37, 100, 14, 180},
                                                             {18, 37, 7, 180},
                                                             {166, 0, 166, 180},
                                                             {80, 0, 100, 180},
                                                             {33, 10, 66, 180},
                                                             {166, 166, 166, 180},
                                                             {0, 0, 0, 255},
                                                             {0, 0, 0, 0}}};

// The colour of a pad's colour index; an index from outside 0..15 (a damaged state) takes entry 0.
constexpr CColor padColour(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(padColourPalette.size())
               ? padColourPalette[static_cast<std::size_t>(index)]
               : padColourPalette[0];
}
} // namespace EditorPalette

} // namespace Tovik
