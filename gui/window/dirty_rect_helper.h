// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frame's list of rectangles waiting to be repainted: a fixed capacity (64 at first) that
// drops what does not fit, so the frame turns an overflow into one full redraw.

#include "gui/drawing/tovik_geometry.h"

#include <memory>

namespace Tovik {

class CDirtyRectHelper {
public:
    static constexpr int kInitialCapacity = 64;

    CDirtyRectHelper();
    virtual ~CDirtyRectHelper() = default;
    CDirtyRectHelper(const CDirtyRectHelper&) = delete;
    CDirtyRectHelper& operator=(const CDirtyRectHelper&) = delete;

    void clear() { m_count = 0; }
    int getCount() const { return m_count; }
    int getCapacity() const { return m_capacity; }
    const CRect& get(int index) const { return m_rects[index]; }
    // Appended while there is room; dropped silently otherwise.
    void add(const CRect& rect);
    // Takes the other list's rectangles, growing to its capacity when that is larger.
    void copyFrom(const CDirtyRectHelper& other);

private:
    std::unique_ptr<CRect[]> m_rects;
    int m_capacity = kInitialCapacity;
    int m_count = 0;
};

} // namespace Tovik
