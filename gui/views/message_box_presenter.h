// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drawn side of the one message-box presenter: while an editor frame is open it is the
// framework's drawn presenter, and shows each box as a CMessageBoxView, modal in the frame that
// owns the box (or the frame opened last), one at a time in the order asked. It answers only
// on the thread that opened the frame (the host's interface thread); a box asked for on
// another thread, or over a frame that already shows a modal view of its own, is declined and
// takes the default answer. Closing a frame answers its boxes as not shown (cancel).

namespace Tovik {

class CFrame;
class CMessageBoxView;

class CMessageBoxPresenter {
public:
    // The editor opened a frame on the calling thread / is about to close it.
    static void frameOpened(CFrame* frame);
    static void frameClosing(CFrame* frame);
    // The box shown in a frame now, or null.
    static CMessageBoxView* shownBox(const CFrame* frame);
    // Boxes of a frame still waiting behind the shown one.
    static int waitingBoxes(const CFrame* frame);
};

} // namespace Tovik
