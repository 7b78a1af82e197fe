// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's shared colour constants, the content browser's node colours and the palette a
// pad's colour index picks from; fixed data shared by every editor view.
#pragma once

#include <array>
#include <cstdint>

struct EditorColour {
    uint8_t red, green, blue, alpha;
    friend constexpr bool operator==(const EditorColour&, const EditorColour&) = default;
};

inline constexpr EditorColour kColorAmber{255, 194, 29, 255};
inline constexpr EditorColour kColorAmberDark{125, 100, 30, 225};
inline constexpr EditorColour kColorLavender20{161, 163, 193, 20};
inline constexpr EditorColour kColorLavender60{161, 163, 193, 60};
inline constexpr EditorColour kColorLavender120{161, 163, 193, 120};
inline constexpr EditorColour kColorLavender130{161, 163, 193, 130};
inline constexpr EditorColour kColorLavender200{161, 163, 193, 200};
inline constexpr EditorColour kColorRose{193, 163, 161, 225};
inline constexpr EditorColour kColorGold{255, 198, 33, 255};
inline constexpr EditorColour kColorPaleYellow{255, 253, 133, 255};
inline constexpr EditorColour kColorMauve{190, 134, 172, 255};
inline constexpr EditorColour kColorSteelBlue{122, 138, 176, 255};
inline constexpr EditorColour kColorSage{120, 168, 144, 255};
inline constexpr EditorColour kColorSlate{72, 75, 96, 255};

// Flag bits of a content-browser entry that colour its node.
inline constexpr uint32_t kBrowserNodeFlagMauve = 0x40;
inline constexpr uint32_t kBrowserNodeFlagSage = 0x80;
inline constexpr uint32_t kBrowserNodeFlagSteelBlue = 0x200;

// Amber, then steel blue, mauve and sage for their bits in that order, a later match winning.
constexpr EditorColour browserNodeColour(uint32_t flags) {
    EditorColour colour = kColorAmber;
    if (flags & kBrowserNodeFlagSteelBlue)
        colour = kColorSteelBlue;
    if (flags & kBrowserNodeFlagMauve)
        colour = kColorMauve;
    if (flags & kBrowserNodeFlagSage)
        colour = kColorSage;
    return colour;
}

inline constexpr std::array<EditorColour, 16> padColourPalette = {{{36, 36, 42, 180},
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
constexpr EditorColour padColour(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(padColourPalette.size())
               ? padColourPalette[static_cast<std::size_t>(index)]
               : padColourPalette[0];
}
