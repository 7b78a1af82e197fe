// SPDX-License-Identifier: GPL-3.0-or-later
// One placed control as data: the parameter it binds, its kind, where the control, its value
// field and its caption go. The effect editors and the pages keep their layouts as tables of
// these rows; the editor that owns a table walks it and makes the controls.
#pragma once

#include <array>
#include <cstdint>

namespace Tovik {

enum class ControlKind : int32_t { kKnob, kMenu, kSwitch };

struct ControlRow {
    ControlKind kind = ControlKind::kKnob;
    int32_t parameter = 0;
    // A knob's position (x, y); a menu's or switch's rectangle (left, top, right, bottom).
    std::array<double, 4> place{};
    // A knob's value field (left, top, right, bottom).
    std::array<double, 4> field{};
    bool snap = false;
    // A stepped knob's step count (0: not stepped).
    int32_t steps = 0;
    // Menus: the entry texts and a new column after this many (0: one column).
    const char* const* entries = nullptr;
    int32_t entryCount = 0;
    int32_t perColumn = 0;
    // Switches: the picture, fading and momentary (instead of toggle) mode.
    const char* bitmap = nullptr;
    bool fade = false;
    bool momentary = false;
    // The caption and the rectangle it stands in (left, top, right, bottom); null: none.
    const char* caption = nullptr;
    std::array<double, 4> captionPlace{};
    bool captionCentred = false;
    // A switch picture's state height; the text size of a value field or menu (0: the maker's own).
    int32_t stateHeight = 0;
    int32_t fontSize = 0;
    // A menu's text alignment as the draw context names it (-1: the menu's own), and its style
    // flags (0: the maker's own).
    int32_t textAlign = -1;
    int32_t menuStyle = 0;
};

// Where a layout puts a knob's value field: its offset from the knob's top left corner and its
// size. Each page and the effect editors keep one of these as their rule.
struct ValueFieldPlacement {
    double offsetX = 0;
    double offsetY = 0;
    double width = 0;
    double height = 0;
};
// The value field (left, top, right, bottom) of a knob at (x, y).
constexpr std::array<double, 4> valueFieldOf(double x, double y, const ValueFieldPlacement& placement) {
    return {x + placement.offsetX, y + placement.offsetY, x + placement.offsetX + placement.width,
            y + placement.offsetY + placement.height};
}

// Where a layout puts a caption above a control: its height, its gap to the control and its width
// (0: as wide as the control). A caption of its own width is centred over the control, its text
// centred, or starts at the control's left edge, its text left-aligned.
struct CaptionPlacement {
    double height = 0;
    double gap = 0;
    double width = 0;
    bool centred = true;
};
// The caption's place (left, top, right, bottom) above a control's rectangle.
constexpr std::array<double, 4> captionPlaceAbove(const std::array<double, 4>& control,
                                                  const CaptionPlacement& placement) {
    const double bottom = control[1] - placement.gap, top = bottom - placement.height;
    if (placement.width <= 0)
        return {control[0], top, control[2], bottom};
    if (!placement.centred)
        return {control[0], top, control[0] + placement.width, bottom};
    const double middle = (control[0] + control[2]) / 2;
    return {middle - placement.width / 2, top, middle + placement.width / 2, bottom};
}
// The same row with its caption above the rectangle under (the row's field or control).
constexpr ControlRow captionedAbove(ControlRow row, const std::array<double, 4>& under, const char* caption,
                                    const CaptionPlacement& placement) {
    row.caption = caption;
    row.captionPlace = captionPlaceAbove(under, placement);
    row.captionCentred = placement.centred;
    return row;
}

// The rows every layout is made of; a layout adds its captions and text sizes to them.
// A knob at (x, y), its value field in field (all zero: none).
constexpr ControlRow knobControl(int32_t parameter, double x, double y, std::array<double, 4> field = {},
                                 bool snap = false, int32_t steps = 0) {
    return ControlRow{ControlKind::kKnob, parameter, {x, y, 0, 0}, field, snap, steps};
}
// A menu in rect with count entries, a new column after perColumn of them (0: one column).
constexpr ControlRow menuControl(int32_t parameter, std::array<double, 4> rect, const char* const* entries,
                                 int32_t count, int32_t perColumn) {
    ControlRow row{ControlKind::kMenu, parameter, rect};
    row.entries = entries;
    row.entryCount = count;
    row.perColumn = perColumn;
    return row;
}
// A switch in rect showing bitmap, each state stateHeight tall (0: the maker's own).
constexpr ControlRow switchControl(int32_t parameter, std::array<double, 4> rect, const char* bitmap,
                                   int32_t stateHeight = 0, bool fade = false, bool momentary = false) {
    ControlRow row{ControlKind::kSwitch, parameter, rect};
    row.bitmap = bitmap;
    row.stateHeight = stateHeight;
    row.fade = fade;
    row.momentary = momentary;
    return row;
}

} // namespace Tovik
