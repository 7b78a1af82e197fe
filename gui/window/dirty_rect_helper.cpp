// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/dirty_rect_helper.h"

namespace Tovik {

// Keeps the rectangles in a preallocated array whose first m_count entries are valid; add fills
// the next free entry, and only copyFrom can enlarge the array.
CDirtyRectHelper::CDirtyRectHelper(int capacity)
    : m_rects(new CRect[std::size_t(capacity > 0 ? capacity : 1)]()), m_capacity(capacity > 0 ? capacity : 1) {}

void CDirtyRectHelper::add(const CRect& rect) {
    if (m_count < m_capacity)
        m_rects[std::size_t(m_count++)] = rect;
}

void CDirtyRectHelper::copyFrom(const CDirtyRectHelper& other) {
    if (&other == this)
        return;
    if (other.m_capacity > m_capacity) {
        // The old contents can be dropped, because the loop below rewrites the list from index 0.
        m_rects.reset(new CRect[std::size_t(other.m_capacity)]());
        m_capacity = other.m_capacity;
    }
    for (int i = 0; i < other.m_count; ++i)
        m_rects[std::size_t(i)] = other.m_rects[std::size_t(i)];
    m_count = other.m_count;
}

} // namespace Tovik
