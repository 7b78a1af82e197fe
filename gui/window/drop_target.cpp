// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/drop_target.h"

#include "gui/window/frame_events.h"
#include "gui/window/iframe.h"

namespace Tovik {

namespace {
CDragContainer* g_currentDrag = nullptr;
}

CDragContainer* CDropTarget::currentContainer() {
    return g_currentDrag;
}

CDropTarget::~CDropTarget() {
    if (m_owner)
        releaseCurrent();
}

CPoint CDropTarget::position() const {
    // The pointer as the window sees it now, in view coordinates.
    CPoint where;
    if (m_window)
        m_window->getCurrentMouseLocation(where);
    return where;
}

void CDropTarget::chooseEffect(int& effect) {
    for (int choice : {kDropEffectCopy, kDropEffectMove, kDropEffectLink})
        if (effect & choice) {
            effect = choice;
            return;
        }
}

void CDropTarget::releaseCurrent() {
    if (g_currentDrag)
        g_currentDrag->release();
    g_currentDrag = nullptr;
    m_owner = false;
}

void CDropTarget::dragEnter(const CDropData* data, int& effect) {
    if (!data || !m_window || !m_frame) {
        effect = kDropEffectNone;
        return;
    }
    // A drag that never left or dropped (its source vanished) gives way to the new one.
    if (g_currentDrag)
        g_currentDrag->release();
    g_currentDrag = new CDragContainer(data);
    m_owner = true;
    m_frame->onDragEnter(g_currentDrag, position());
    chooseEffect(effect);
}

void CDropTarget::dragOver(int& effect) {
    if (!g_currentDrag || !m_window || !m_frame)
        return;
    m_frame->onDragMove(g_currentDrag, position());
    chooseEffect(effect);
}

void CDropTarget::dragLeave() {
    if (!g_currentDrag || !m_window || !m_frame)
        return;
    m_frame->onDragLeave(g_currentDrag, position());
    releaseCurrent();
}

bool CDropTarget::drop() {
    if (!g_currentDrag || !m_window || !m_frame)
        return false;
    const bool taken = m_frame->onDrop(g_currentDrag, position());
    releaseCurrent();
    return taken;
}

} // namespace Tovik
