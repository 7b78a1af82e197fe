// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/list_scrollbar.h"

#include "editor/main/editor_palette.h"
#include "gui/views/scroll_view.h"

namespace Tovik {

namespace {

// Paints a list view's vertical scroll bar in three palette colours fixed at compile time.
constexpr CColor kTrack = EditorPalette::dim(20);
constexpr CColor kHandle = EditorPalette::dim(90);
constexpr CColor kNoOutline = EditorPalette::shade(0);

} // namespace

void applyListScrollbarLook(CScrollView* view) {
    // A null view and a view without a vertical bar both end as a null bar, and nothing is
    // changed.
    CScrollViewScrollbar* bar = view != nullptr ? view->getVerticalScrollbar() : nullptr;
    if (bar == nullptr)
        return;
    bar->setBarColor(kTrack);
    bar->setHandleColor(kHandle);
    bar->setOutlineColor(kNoOutline);
}

} // namespace Tovik
