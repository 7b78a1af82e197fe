// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of an effect editor as data: its class name, background picture and the rows of
// knobs, menus and switches bound to the effect's parameters by index, in the order they are
// added. CFXGenericEditor::build walks it; each editor adds only its own views beside it.
#pragma once

#include "gui/views/control_row.h"

#include <array>
#include <cstdint>
#include <span>

namespace Tovik {

// The effect editors' rows are the shared control rows.
using FXControl = ControlKind;
using FXControlRow = ControlRow;

// A knob's own value field, right of the knob.
inline constexpr ValueFieldPlacement kFXValueField{29, 5, 50, 12};
inline constexpr double kValueFieldWidth = kFXValueField.width;
inline constexpr double kValueFieldHeight = kFXValueField.height;

// A knob with its value field where addKnobWithValueField puts it.
constexpr FXControlRow knobRow(int32_t parameter, double x, double y, bool snap = false) {
    return knobControl(parameter, x, y, valueFieldOf(x, y, kFXValueField), snap);
}
// A knob with a value field of its own.
constexpr FXControlRow knobRow(int32_t parameter, double x, double y, std::array<double, 4> field, bool snap = false) {
    return knobControl(parameter, x, y, field, snap);
}
template <std::size_t N>
constexpr FXControlRow menuRow(int32_t parameter, std::array<double, 4> rect, const std::array<const char*, N>& entries,
                               int32_t perColumn) {
    return menuControl(parameter, rect, entries.data(), int32_t(N), perColumn);
}
constexpr FXControlRow switchRow(int32_t parameter, std::array<double, 4> rect, const char* bitmap, bool fade,
                                 bool momentary = false) {
    return switchControl(parameter, rect, bitmap, 0, fade, momentary);
}

// A caption's height, and a knob's centre from its left edge.
inline constexpr double kFXCaptionHeight = 9;
inline constexpr double kFXKnobCentre = 12;
// A caption stands just above its control, as wide as it; a bare knob's stands centred on the
// knob, wide enough for a short name.
inline constexpr CaptionPlacement kFXCaption{kFXCaptionHeight, 1};
inline constexpr CaptionPlacement kFXBareKnobCaption{kFXCaptionHeight, 1, 50};

// A caption's place just above a control, as wide as it.
constexpr std::array<double, 4> captionPlaceAbove(const std::array<double, 4>& control) {
    return captionPlaceAbove(control, kFXCaption);
}

// The same row named by a caption: a label just above its value field or menu, or above the knob
// itself when the knob shows no value text.
constexpr FXControlRow captioned(FXControlRow row, const char* caption) {
    const bool knob = row.kind == FXControl::kKnob;
    const std::array<double, 4>& under = knob ? row.field : row.place;
    if (knob && under[2] <= under[0]) {
        const double left = row.place[0], top = row.place[1];
        return captionedAbove(row, {left, top, left + 2 * kFXKnobCentre, top}, caption, kFXBareKnobCaption);
    }
    return captionedAbove(row, under, caption, kFXCaption);
}
// A caption in a place of its own.
constexpr FXControlRow captioned(FXControlRow row, const char* caption, std::array<double, 4> place) {
    row.caption = caption;
    row.captionPlace = place;
    row.captionCentred = true;
    return row;
}

struct FXEditorLayout {
    const char* className;
    // Under "pages/fx/singe_fx/".
    const char* background;
    std::span<const FXControlRow> controls;
};

inline constexpr const char* kWhiteSwitch = "pages/fx/singe_fx/SmallSoftButtonWhite.png";
inline constexpr const char* kRedSwitch = "pages/fx/singe_fx/SmallSoftButtonRed.png";
inline constexpr int32_t kSwitchStateHeight = 10;

} // namespace Tovik
