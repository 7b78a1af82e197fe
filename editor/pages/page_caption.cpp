// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/page_caption.h"

#include "gui/drawing/font_desc.h"
#include "gui/views/labels.h"
#include "gui/views/view_container.h"

namespace Tovik {

CTextLabel* addPageCaption(CViewContainer* container, const CRect& rect, const char* text, int32_t align,
                           int32_t fontSize) {
    auto* label = new CTextLabel(rect, text);
    label->setFont(editorFontDesc(), fontSize);
    label->setFontColor(kPageCaptionColour);
    label->setHoriAlign(align);
    label->setTransparency(true);
    label->setMouseEnabled(false);
    // A name never loses letters: in a narrow place it steps its font down.
    label->setShrinkToFit(kPageCaptionMinimumFontSize);
    container->addView(label);
    return label;
}

} // namespace Tovik
