// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/frame_link.h"

#include "gui/views/frame.h"

namespace Tovik {

// Threads each borrowing link onto a doubly linked list whose head sits with the frame. Resetting
// a link unhooks it from the old frame's list before it joins the new one, and emptying the list
// nulls the links one by one.
void CFrameLink::reset(CFrame* frame) {
    if (frame == m_frame)
        return;
    if (m_frame != nullptr)
        m_frame->getFrameLinks().remove(*this);
    m_frame = frame;
    if (m_frame != nullptr)
        m_frame->getFrameLinks().add(*this);
}

void CFrameLinks::add(CFrameLink& link) {
    link.m_previous = nullptr;
    link.m_next = m_first;
    if (m_first != nullptr)
        m_first->m_previous = &link;
    m_first = &link;
}

void CFrameLinks::remove(CFrameLink& link) {
    if (link.m_previous != nullptr)
        link.m_previous->m_next = link.m_next;
    else
        m_first = link.m_next;
    if (link.m_next != nullptr)
        link.m_next->m_previous = link.m_previous;
    link.m_previous = link.m_next = nullptr;
}

void CFrameLinks::takeBackAll() {
    // Reads the head afresh on each turn. A link destroyed later holds a null frame, so its reset
    // returns early and touches no list.
    while (CFrameLink* link = m_first) {
        m_first = link->m_next;
        link->m_frame = nullptr;
        link->m_previous = link->m_next = nullptr;
    }
}

int CFrameLinks::count() const {
    int n = 0;
    for (const CFrameLink* link = m_first; link != nullptr; link = link->m_next)
        ++n;
    return n;
}

} // namespace Tovik
