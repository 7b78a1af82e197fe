// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/dialog_look.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"

namespace Tovik {

namespace {

// Paints a dialog's parts by setting state on the drawing context and then drawing with it.
// Nothing is put back afterwards, so a part inherits whatever the last call left selected, and the
// order of panel, title, text font and buttons matters.
constexpr double kTitleFontSize = 12.0;
constexpr int kBold = 1;
constexpr int kPlain = 0;

void selectFont(CDrawContext* context, double size, int style) {
    // The context may step the size or style to what the face has.
    context->setFont(defaultFontDesc(), size, style);
}

} // namespace

void drawDialogPanel(CDrawContext* context, const CRect& area, const CRect& panel) {
    context->setFillColor(DialogPalette::kShade);
    context->drawRect(area, CDrawContext::kDrawFilled);
    context->setFillColor(DialogPalette::kPanel);
    context->setFrameColor(DialogPalette::kAccent);
    context->setLineWidth(1);
    context->drawRect(panel, CDrawContext::kDrawFilledAndStroked);
}

void drawDialogTitle(CDrawContext* context, const char* title, const CRect& box) {
    selectFont(context, kTitleFontSize, kBold);
    context->setFontColor(DialogPalette::kAccent);
    context->drawString(title, box, true, 0);
}

void selectDialogTextFont(CDrawContext* context) {
    selectFont(context, kDialogTextFontSize, kPlain);
}

// Sets neither outline nor font. The border takes the frame colour and line width in force
// (accent, width 1 after drawDialogPanel), and the caption takes the selected font, so after a
// title call selectDialogTextFont first.
void drawDialogButton(CDrawContext* context, const CRect& box, const char* caption, bool pressed) {
    context->setFillColor(pressed ? DialogPalette::kButtonPressed : DialogPalette::kButtonFace);
    context->drawRect(box, CDrawContext::kDrawFilledAndStroked);
    context->setFontColor(DialogPalette::kText);
    context->drawString(caption, box, true, 1);
}

} // namespace Tovik
