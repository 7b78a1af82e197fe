// SPDX-License-Identifier: GPL-3.0-or-later
// Where a pad tile's children stand in each of its four modes (full or slim, normal or expanded
// height) and in each edition, the tile's knob column and its background pictures: fixed data,
// walked by the tile's one layout routine. Each row names the child it places; a child a table
// leaves out is not shown.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "gui/drawing/tovik_geometry.h"

#include <array>
#include <cstddef>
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

// One row of a table: the child it places and where.
struct PadTilePlacement {
    PadTileSlot slot;
    PadTileRect rect;
};

// A table from its rows, each named by the child it places; children it leaves out stay zero
// (not shown). A child placed twice throws, which stops a constant table from compiling.
template <std::size_t N>
constexpr PadTileLayout makePadTileLayout(const PadTilePlacement (&rows)[N], const char* background) {
    PadTileLayout layout{{}, background};
    std::array<bool, kPadTileSlotCount> placed{};
    for (const PadTilePlacement& row : rows) {
        if (placed[std::size_t(row.slot)])
            throw "a pad tile child placed twice";
        placed[std::size_t(row.slot)] = true;
        layout.rects[std::size_t(row.slot)] = row.rect;
    }
    return layout;
}

inline constexpr double kPadTileFullWidth = 160.0;
inline constexpr double kPadTileSlimWidth = 60.0;
inline constexpr double kPadTileHeight = 527.0;

// Each table's picture paints a dark box from just under the header down to the bottom of its
// scopes' row, which the scopes draw into.
inline constexpr double kPadTileScopeBoxTop = 26.0;

constexpr PadTileLayout initPadTileLayoutFull() {
    // clang-format off
    const PadTilePlacement rows[] = {
        {kSlotNameField, {18, 3, 126, 15}},
        {kSlotABSwitch, {0, 17, 157, 24}},
        {kSlotScopes, {4, 38, 149, 122}},
        {kSlotSampleNames, {5, 172, 120, 15}},
        {kSlotCrossFade, {0, 199, 156, 21}},
        {kSlotPan, {106, 257, 45, 16}},
        {kSlotLevel, {110, 268, 43, 230}},
        {kSlotOutputMenu, {101, 493, 55, 11}},
        {kSlotMidiMenu, {101, 508, 55, 11}},
        {kSlotVoiceLimit, {38, 227, 59, 14}},
        {kSlotMuteSolo, {102, 225, 53, 18}},
        {kSlotCustoms, {5, 425, 150, 102}},
        {kSlotMultiParameter, {5, 425, 150, 102}},
        {kSlotSiblingOverlay, {3, 21, 151, 197}},
        {kSlotAuditionA, {3, 186, 26, 18}},
        {kSlotAuditionB, {128, 186, 26, 18}},
        {kSlotPrevious, {130, 174, 9, 22}},
        {kSlotNext, {142, 174, 9, 22}},
    };
    // clang-format on
    return makePadTileLayout(rows, "pads/MainChannelGroup.png");
}

constexpr PadTileLayout initPadTileLayoutFullExpanded() {
    // clang-format off
    const PadTilePlacement rows[] = {
        {kSlotNameField, {18, 3, 126, 15}},
        {kSlotABSwitch, {0, 17, 157, 24}},
        {kSlotScopes, {4, 38, 149, 74}},
        {kSlotSampleNames, {5, 121, 120, 15}},
        {kSlotCrossFade, {0, 151, 156, 21}},
        {kSlotPan, {106, 209, 45, 16}},
        {kSlotLevel, {110, 220, 43, 167}},
        {kSlotOutputMenu, {101, 383, 55, 11}},
        {kSlotMidiMenu, {101, 398, 55, 11}},
        {kSlotVoiceLimit, {38, 179, 59, 14}},
        {kSlotMuteSolo, {102, 177, 52, 18}},
        {kSlotCustoms, {4, 416, 149, 111}},
        {kSlotMultiParameter, {5, 425, 150, 102}},
        {kSlotSiblingOverlay, {3, 21, 151, 149}},
        {kSlotAuditionA, {3, 136, 26, 18}},
        {kSlotAuditionB, {128, 136, 26, 18}},
        {kSlotPrevious, {130, 123, 9, 22}},
        {kSlotNext, {142, 123, 9, 22}},
    };
    // clang-format on
    return makePadTileLayout(rows, "pads/CustomizableChannelGroup.png");
}

constexpr PadTileLayout initPadTileLayoutSlim() {
    // clang-format off
    const PadTilePlacement rows[] = {
        {kSlotABSwitch, {-2, 17, 61, 22}},
        {kSlotScopes, {4, 38, 49, 102}},
        {kSlotSampleNames, {5, 214, 150, 15}},
        {kSlotCrossFade, {1, 199, 55, 21}},
        {kSlotPan, {24, 252, 34, 16}},
        {kSlotLevel, {22, 269, 38, 232}},
        {kSlotOutputMenu, {1, 493, 55, 11}},
        {kSlotMidiMenu, {1, 508, 55, 11}},
        {kSlotVoiceLimit, {6, 196, 47, 9}},
        {kSlotMuteSolo, {2, 225, 63, 29}},
        {kSlotCustoms, {5, 425, 50, 102}},
        {kSlotMultiParameter, {4, 172, 49, 15}},
        {kSlotSiblingOverlay, {3, 21, 51, 197}},
        {kSlotAuditionA, {-1, 186, 26, 18}},
        {kSlotAuditionB, {32, 186, 26, 18}},
    };
    // clang-format on
    return makePadTileLayout(rows, "pads/SlimChannelGroup.png");
}

constexpr PadTileLayout initPadTileLayoutSlimExpanded() {
    // clang-format off
    const PadTilePlacement rows[] = {
        {kSlotABSwitch, {3, 21, 54, 14}},
        {kSlotScopes, {4, 38, 49, 74}},
        {kSlotCrossFade, {1, 151, 55, 21}},
        {kSlotPan, {24, 203, 34, 16}},
        {kSlotLevel, {22, 220, 38, 232}},
        {kSlotOutputMenu, {7, 384, 43, 11}},
        {kSlotMidiMenu, {7, 398, 43, 11}},
        {kSlotMuteSolo, {2, 177, 63, 29}},
        {kSlotCustoms, {2, 416, 53, 110}},
        {kSlotMultiParameter, {4, 121, 49, 15}},
        {kSlotSiblingOverlay, {3, 21, 151, 149}},
        {kSlotAuditionA, {-1, 136, 26, 18}},
        {kSlotAuditionB, {32, 136, 26, 18}},
    };
    // clang-format on
    return makePadTileLayout(rows, "pads/CustomizableSlimChannelGroup.png");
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
// the scopes stand, in the box the tile's picture paints for them, the small one beside the level
// meter.
inline constexpr PadTileRect kSingleLargeScope = initPadTileLayoutFull()[kSlotScopes];
inline constexpr PadTileRect kSingleLargeScopeExpanded = initPadTileLayoutFullExpanded()[kSlotScopes];
inline constexpr PadTileRect kSingleSmallScope{107, 494, 43, 25};
inline constexpr PadTileRect kSingleSmallScopeExpanded{107, 384, 43, 25};

// The knob column: rows 1-7 per layer (local parameter ids of A and B), row 8 shared.
struct PadKnobRow {
    int32_t idA, idB;
    bool snapsToCentre;
};
inline constexpr std::array<PadKnobRow, 8> kPadKnobRows{{
    {PadParam::kSampleATranspose, PadParam::kSampleBTranspose, true},
    {PadParam::kSampleAFineTune, PadParam::kSampleBFineTune, true},
    {PadParam::kSampleALPF, PadParam::kSampleBLPF, false},
    {PadParam::kSampleAHPF, PadParam::kSampleBHPF, false},
    {PadParam::kSampleALoFi, PadParam::kSampleBLoFi, false},
    {PadParam::kSampleASpike, PadParam::kSampleBSpike, false},
    {PadParam::kSampleAPan, PadParam::kSampleBPan, true},
    // One row for both layers.
    {PadParam::kRetriggerSpeed, PadParam::kRetriggerSpeed, false},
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
