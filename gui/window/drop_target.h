// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frame window's drop target: wraps what a drag offers in a CDragContainer when it enters,
// passes it with the pointer position in view coordinates to the frame's drag operations, and
// picks the drop effect. One drag at a time in the process: the current container is shared by
// every frame window. Interface thread only.

#include "gui/drawing/tovik_geometry.h"
#include "gui/window/drag_container.h"

namespace Tovik {

class IFrame;
class IFrameEvents;

enum CDropEffect : int { kDropEffectNone = 0, kDropEffectCopy = 1, kDropEffectMove = 2, kDropEffectLink = 4 };

class CDropTarget {
public:
    CDropTarget(IFrame* window, IFrameEvents* frame) : m_window(window), m_frame(frame) {}
    ~CDropTarget();
    CDropTarget(const CDropTarget&) = delete;
    CDropTarget& operator=(const CDropTarget&) = delete;

    // effect: in, the effects the source allows; out, the one chosen (none without data).
    void dragEnter(const CDropData* data, int& effect);
    void dragOver(int& effect);
    void dragLeave();
    // Drops the data seen at dragEnter; true when the frame took it.
    bool drop();

    static CDragContainer* currentContainer();

private:
    CPoint position() const;
    static void chooseEffect(int& effect);
    void releaseCurrent();

    IFrame* m_window;
    IFrameEvents* m_frame;
    bool m_owner = false; // this target made the current container
};

} // namespace Tovik
