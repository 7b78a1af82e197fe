// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of a page's per-pad controls as data: each page keeps one PageLayoutRule for what
// its rows share (where a knob's value field goes, how tall fields and menus are, where captions
// stand, the text sizes) and writes its controls as knobRow / menuRow / switchRow rows naming the
// parameter, the place and the caption. The page's CPageParameterControls places the rows.
#pragma once

#include "gui/views/control_row.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tovik {

struct PageLayoutRule {
    // A knob's value field from the knob's corner, for rows that give no field of their own.
    ValueFieldPlacement valueField{};
    // The height of a value field or menu a row gives by its left, top and width.
    double fieldHeight = 0;
    // A caption above a knob's value field or a menu, and above a switch; height 0: the caption
    // has no place of its own, and the page's controls put it over the control.
    CaptionPlacement caption{};
    CaptionPlacement switchCaption{};
    // The text sizes of value fields and menus (0: the controls' own).
    int32_t fieldFontSize = 0;
    int32_t menuFontSize = 0;
    // A menu's text alignment as the draw context names it (-1: the menu's own).
    int32_t menuTextAlign = -1;
};

// A value field's or menu's left, top and width; its height is the rule's.
struct FieldPlace {
    double x = 0;
    double y = 0;
    double width = 0;
};

namespace PageLayoutDetail {
constexpr std::array<double, 4> rectOf(const PageLayoutRule& rule, const FieldPlace& place) {
    return {place.x, place.y, place.x + place.width, place.y + rule.fieldHeight};
}
// The caption above under where the rule gives captions a place, else only the text.
constexpr ControlRow withCaption(ControlRow row, const std::array<double, 4>& under, const char* caption,
                                 const CaptionPlacement& placement) {
    if (caption != nullptr && placement.height > 0)
        return captionedAbove(row, under, caption, placement);
    row.caption = caption;
    return row;
}
} // namespace PageLayoutDetail

// A knob at (x, y) with its value field where the rule puts it.
constexpr ControlRow knobRow(const PageLayoutRule& rule, int32_t parameter, double x, double y, const char* caption) {
    ControlRow row = knobControl(parameter, x, y, valueFieldOf(x, y, rule.valueField));
    row.fontSize = rule.fieldFontSize;
    return PageLayoutDetail::withCaption(row, row.field, caption, rule.caption);
}
// A knob at (x, y) with a value field of its own.
constexpr ControlRow knobRow(const PageLayoutRule& rule, int32_t parameter, double x, double y, FieldPlace field,
                             const char* caption) {
    ControlRow row = knobControl(parameter, x, y, PageLayoutDetail::rectOf(rule, field));
    row.fontSize = rule.fieldFontSize;
    return PageLayoutDetail::withCaption(row, row.field, caption, rule.caption);
}
// A knob without a value field; its caption stands over the knob.
constexpr ControlRow bareKnobRow(int32_t parameter, double x, double y, const char* caption = nullptr) {
    ControlRow row = knobControl(parameter, x, y);
    row.caption = caption;
    return row;
}

// A menu of count entries, a new column after perColumn of them (0: one column).
constexpr ControlRow menuRow(const PageLayoutRule& rule, int32_t parameter, FieldPlace place,
                             const char* const* entries, int32_t count, int32_t perColumn, const char* caption) {
    ControlRow row = menuControl(parameter, PageLayoutDetail::rectOf(rule, place), entries, count, perColumn);
    row.fontSize = rule.menuFontSize;
    row.textAlign = rule.menuTextAlign;
    return PageLayoutDetail::withCaption(row, row.place, caption, rule.caption);
}
template <std::size_t N>
constexpr ControlRow menuRow(const PageLayoutRule& rule, int32_t parameter, FieldPlace place,
                             const char* const (&entries)[N], int32_t perColumn, const char* caption) {
    return menuRow(rule, parameter, place, entries, int32_t(N), perColumn, caption);
}

// A switch in rect showing bitmap, each state stateHeight tall.
constexpr ControlRow switchRow(const PageLayoutRule& rule, int32_t parameter, std::array<double, 4> rect,
                               const char* bitmap, int32_t stateHeight, const char* caption = nullptr) {
    return PageLayoutDetail::withCaption(switchControl(parameter, rect, bitmap, stateHeight), rect, caption,
                                         rule.switchCaption);
}
// The pages' small square toggle button with its top left corner at (x, y).
inline constexpr const char* kPageSmallButton = "pages/common/SmallButton.png";
inline constexpr double kPageSmallButtonSize = 25;
constexpr ControlRow smallButtonRow(int32_t parameter, double x, double y) {
    return switchControl(parameter, {x, y, x + kPageSmallButtonSize, y + kPageSmallButtonSize}, kPageSmallButton,
                         int32_t(kPageSmallButtonSize), true);
}

// The same row changed in one respect.
constexpr ControlRow stepped(ControlRow row, int32_t steps) {
    row.steps = steps;
    return row;
}
constexpr ControlRow snapping(ControlRow row) {
    row.snap = true;
    return row;
}
constexpr ControlRow fading(ControlRow row) {
    row.fade = true;
    return row;
}
// A knob of its own film strip, a menu of its own text size or style.
constexpr ControlRow drawnWith(ControlRow row, const char* bitmap) {
    row.bitmap = bitmap;
    return row;
}
constexpr ControlRow withFontSize(ControlRow row, int32_t fontSize) {
    row.fontSize = fontSize;
    return row;
}
// The caption in a place of its own (where the usual place would reach past the page's frame).
constexpr ControlRow withCaptionPlace(ControlRow row, const std::array<double, 4>& place) {
    row.captionPlace = place;
    row.captionCentred = true;
    return row;
}
constexpr ControlRow withMenuStyle(ControlRow row, int32_t style) {
    row.menuStyle = style;
    return row;
}
// The same row shown by the control of another parameter (a layer's or a voice's own).
constexpr ControlRow forParameter(ControlRow row, int32_t parameter) {
    row.parameter = parameter;
    return row;
}

} // namespace Tovik
