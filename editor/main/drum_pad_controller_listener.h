// SPDX-License-Identifier: GPL-3.0-or-later
// The interface of the pages, displays and pad-area views that follow the selected pad. They
// register with the drum-pad controller, which calls them in registration order and marks them
// as loading between a pad load's begin and end.
#pragma once

namespace Tovik {

class CDrumPadController;

class IDrumPadControllerListener {
public:
    virtual ~IDrumPadControllerListener() = default;

    // The selected pad or its shown layer changed (also once on registration).
    virtual void padChanged(int currentPad) = 0;
    // The selected pad's data changed without a change of selection.
    virtual void padDataChanged() {}
    virtual void padNameChanged(int /*pad*/) {}
    virtual void padLoadBegin(int /*pad*/) {}
    virtual void padLoadEnd(int /*pad*/) {}
    // A load on another thread replaced the pad's effects; told at the editor's idle.
    virtual void fxChainReplaced(int /*pad*/) {}
    // What the playing voices show (positions, loop ranges, counts) may have moved: told with
    // every delivery of the meters, which come while a pad sounds and until its meters have
    // fallen, so a quiet editor is told nothing.
    virtual void playStateMoved() {}

    // True between the controller's padLoadBegin and padLoadEnd calls.
    bool isPadLoadInProgress() const { return m_padLoadInProgress; }

private:
    friend class CDrumPadController;
    bool m_padLoadInProgress = false;
};

} // namespace Tovik
