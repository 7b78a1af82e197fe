// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/list_scrollbar.h"

#include "gui/drawing/tovik_color.h"
#include "gui/views/scroll_view.h"

namespace Tovik {

namespace {

constexpr CColor kTrack{161, 163, 193, 20};
constexpr CColor kHandle{161, 163, 193, 90};
constexpr CColor kNoOutline{0, 0, 0, 0};

} // namespace

void applyListScrollbarLook(CScrollView* view) {
    CScrollViewScrollbar* bar = view != nullptr ? view->getVerticalScrollbar() : nullptr;
    if (bar == nullptr)
        return;
    bar->setBarColor(kTrack);
    bar->setHandleColor(kHandle);
    bar->setOutlineColor(kNoOutline);
}

} // namespace Tovik
