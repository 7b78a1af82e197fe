// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The look of the pages' list scroll bars: a faint track and handle on the dark panels instead
// of the toolkit's plain blue and white.

namespace Tovik {

class CScrollView;

// Gives the view's vertical scroll bar, if it has one, the editor's list colours.
void applyListScrollbarLook(CScrollView* view);

} // namespace Tovik
