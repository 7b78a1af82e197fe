// SPDX-License-Identifier: GPL-3.0-or-later
// Where a pad tile's children stand in each of its four modes (full or slim, normal or expanded
// height) and in each edition, the tile's knob column and its background pictures: fixed data,
// walked by the tile's one layout routine. A zero rectangle means the child is not shown.
#pragma once

#include "gui/drawing/tovik_geometry.h"

#include <array>
#include <cstdint>

namespace Tovik {

// The tile's children that the tables place, by row number.
enum PadTileSlot : int32_t {
    kSlotNameField = 0,
    kSlotABSwitch,
    kSlotScopes,
    kSlotSampleNames,
    kSlotCrossFade,
    kSlotPan,
    kSlotLevel,
    kSlotOutputMenu,
    kSlotMidiMenu,
    kSlotVoiceLimit,
    kSlotMuteSolo,
    kSlotCustoms,
    kSlotMultiParameter,
    kSlotSiblingOverlay,
    kSlotAuditionA,
    kSlotAuditionB,
    kSlotPrevious,
    kSlotNext,
    kPadTileSlotCount
};

struct PadTileRect {
    double x = 0, y = 0, width = 0, height = 0;
    constexpr bool isEmpty() const { return width == 0 && height == 0; }
    CRect toRect() const { return CRect(x, y, x + width, y + height); }
};

struct PadTileLayout {
    std::array<PadTileRect, kPadTileSlotCount> rects;
    const char* background;
    constexpr const PadTileRect& operator[](PadTileSlot slot) const { return rects[std::size_t(slot)]; }
};

inline constexpr double kPadTileFullWidth = 160.0;
inline constexpr double kPadTileSlimWidth = 60.0;
inline constexpr double kPadTileHeight = 527.0;

constexpr PadTileLayout initPadTileLayoutFull() {
    return {{{{18, 3, 126, 15},
              {0, 17, 157, 24},
              {4, 38, 149, 122},
              {5, 172, 120, 15},
              {0, 199, 156, 21},
              {106, 257, 45, 16},
              {110, 268, 43, 230},
              {101, 493, 55, 11},
              {101, 508, 55, 11},
              {38, 227, 59, 14},
              {102, 225, 53, 18},
              {5, 425, 150, 102},
              {5, 425, 150, 102},
              {3, 21, 151, 197},
              {3, 186, 26, 18},
              {128, 186, 26, 18},
              {130, 174, 9, 22},
              {142, 174, 9, 22}}},
            "pads/MainChannelGroup.png"};
}

constexpr PadTileLayout initPadTileLayoutFullExpanded() {
    return {{{{18, 3, 126, 15},
              {0, 17, 157, 24},
              {4, 38, 149, 74},
              {5, 121, 120, 15},
              {0, 151, 156, 21},
              {106, 209, 45, 16},
              {110, 220, 43, 167},
              {101, 383, 55, 11},
              {101, 398, 55, 11},
              {38, 179, 59, 14},
              {102, 177, 52, 18},
              {4, 416, 149, 111},
              {5, 425, 150, 102},
              {3, 21, 151, 149},
              {3, 136, 26, 18},
              {128, 136, 26, 18},
              {130, 123, 9, 22},
              {142, 123, 9, 22}}},
            "pads/CustomizableChannelGroup.png"};
}

constexpr PadTileLayout initPadTileLayoutSlim() {
    return {{{{0, 0, 0, 0},
              {-2, 17, 61, 22},
              {4, 38, 49, 102},
              {5, 214, 150, 15},
              {1, 199, 55, 21},
              {24, 252, 34, 16},
              {22, 269, 38, 232},
              {1, 493, 55, 11},
              {1, 508, 55, 11},
              {6, 196, 47, 9},
              {2, 225, 63, 29},
              {5, 425, 50, 102},
              {4, 172, 49, 15},
              {3, 21, 51, 197},
              {-1, 186, 26, 18},
              {32, 186, 26, 18},
              {0, 0, 0, 0},
              {0, 0, 0, 0}}},
            "pads/SlimChannelGroup.png"};
}

constexpr PadTileLayout initPadTileLayoutSlimExpanded() {
    return {{{{0, 0, 0, 0},
              {3, 21, 54, 14},
              {4, 38, 49, 74},
              {0, 0, 0, 0},
              {1, 151, 55, 21},
              {24, 203, 34, 16},
              {22, 220, 38, 232},
              {7, 384, 43, 11},
              {7, 398, 43, 11},
              {0, 0, 0, 0},
              {2, 177, 63, 29},
              {2, 416, 53, 110},
              {4, 121, 49, 15},
              {3, 21, 151, 149},
              {-1, 136, 26, 18},
              {32, 136, 26, 18},
              {0, 0, 0, 0},
              {0, 0, 0, 0}}},
            "pads/CustomizableSlimChannelGroup.png"};
}

// The single-output edition's tile differs in three places: a wider name field, a wider
// voice-limit menu in both full tables and the audition buttons of the full expanded table.
constexpr PadTileLayout singleEditionLayout(PadTileLayout layout, bool full, bool expanded) {
    if (!full)
        return layout;
    layout.rects[kSlotNameField] = {3, 3, 151, 15};
    layout.rects[kSlotVoiceLimit].width = 114;
    if (expanded) {
        layout.rects[kSlotAuditionA].y = 138;
        layout.rects[kSlotAuditionB].y = 138;
    }
    return layout;
}

// The table of a mode and edition.
const PadTileLayout& padTileLayout(bool slim, bool expanded, bool singleEdition);

// The single edition's two spectrum / vector-scope views, full mode only: the large one where
// the scopes stand, the small one beside the level meter.
inline constexpr PadTileRect kSingleLargeScope{4, 38, 149, 137};
inline constexpr PadTileRect kSingleLargeScopeExpanded{4, 38, 149, 89};
inline constexpr PadTileRect kSingleSmallScope{107, 494, 43, 25};
inline constexpr PadTileRect kSingleSmallScopeExpanded{107, 384, 43, 25};

// The knob column: rows 1-7 per layer (local parameter ids of A and B), row 8 shared.
struct PadKnobRow {
    int32_t idA, idB;
    bool snapsToCentre;
};
inline constexpr std::array<PadKnobRow, 8> kPadKnobRows{{
    {60, 84, true},    // Transpose
    {59, 83, true},    // Fine Tune
    {66, 90, false},   // LPF
    {67, 91, false},   // HPF
    {65, 89, false},   // LoFi
    {68, 92, false},   // Spike
    {62, 86, true},    // Pan
    {106, 106, false}, // Retrigger, one row for both layers
}};
inline constexpr int32_t kSharedKnobRow = 7;

struct PadKnobColumn {
    double x, top, step;
    double fieldDy, labelDy;
};
inline constexpr PadKnobColumn kKnobColumnNormal{10, 252, 35, 10, -3};
inline constexpr PadKnobColumn kKnobColumnExpanded{10, 200, 27, 9, -1};
// The slim tile shows the knobs alone, in a tighter column left of the pan slider and the
// level meter, between the mute and solo buttons and the output menus; their value fields and
// names have no room there.
inline constexpr PadKnobColumn kKnobColumnSlim{1, 256, 30, 10, -3};
inline constexpr PadKnobColumn kKnobColumnSlimExpanded{1, 207, 22, 9, -1};
constexpr const PadKnobColumn& padKnobColumn(bool slim, bool expanded) {
    return slim ? (expanded ? kKnobColumnSlimExpanded : kKnobColumnSlim)
                : (expanded ? kKnobColumnExpanded : kKnobColumnNormal);
}
inline constexpr double kKnobSize = 21;
inline constexpr double kKnobFieldDx = 27;
inline constexpr double kKnobFieldWidth = 59, kKnobFieldHeight = 14;
inline constexpr double kKnobLabelWidth = 63, kKnobLabelHeight = 11;

} // namespace Tovik
