// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drawn side of the file selector's dialogs: while an editor frame is open it is the
// selector's presenter and shows each dialog as a CFileChooserView, modal in the frame that owns
// the selector (or the frame opened last). Only the thread that opened the frame is answered; a
// dialog asked for over a frame that already shows a modal view fails and says why. Closing the
// frame answers an open chooser as failed.

namespace Tovik {

class CFileChooserView;
class CFrame;

class CFileChooserPresenter {
public:
    static void frameOpened(CFrame* frame);
    static void frameClosing(CFrame* frame);
    // The chooser shown in a frame now, or null.
    static CFileChooserView* shownChooser(const CFrame* frame);
};

} // namespace Tovik
