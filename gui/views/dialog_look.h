// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the toolkit's own dialogs look (the message box and the file chooser drawn in a frame): one
// palette, and the panel, title and button every dialog draws the same way.

#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

namespace Tovik {

class CDrawContext;

namespace DialogPalette {
// Darkens the editor behind the dialog.
constexpr CColor kShade{0, 0, 0, 120};
constexpr CColor kPanel{38, 40, 52, 255};
// The panel's outline, the title and a folder's name.
constexpr CColor kAccent{255, 194, 29, 255};
constexpr CColor kText{230, 231, 240, 255};
constexpr CColor kDimText{161, 163, 193, 255};
constexpr CColor kField{24, 25, 34, 255};
constexpr CColor kButtonFace{70, 72, 92, 255};
constexpr CColor kButtonPressed{110, 112, 140, 255};
constexpr CColor kChosenRow{255, 194, 29, 90};
// A list's scroll bar: a faint track and a handle in the dim text's colour, no outline.
constexpr CColor kScrollTrack{kDimText.red, kDimText.green, kDimText.blue, 20};
constexpr CColor kScrollHandle{kDimText.red, kDimText.green, kDimText.blue, 90};
constexpr CColor kScrollOutline{0, 0, 0, 0};
constexpr CColor kErrorText{240, 110, 100, 255};
} // namespace DialogPalette

// The shade over the whole area, then the outlined panel.
void drawDialogPanel(CDrawContext* context, const CRect& area, const CRect& panel);
// The title in the dialog's bold accent; leaves the title font selected.
void drawDialogTitle(CDrawContext* context, const char* title, const CRect& box);
// The size of the dialogs' plain text.
inline constexpr double kDialogTextFontSize = 11.0;
// Selects the dialog's plain text font.
void selectDialogTextFont(CDrawContext* context);
// A button face with its caption centred.
void drawDialogButton(CDrawContext* context, const CRect& box, const char* caption, bool pressed);

} // namespace Tovik
