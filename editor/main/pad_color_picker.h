// SPDX-License-Identifier: GPL-3.0-or-later
// The colour hot spot of a pad tile: a click unfolds a list of colour rows that grows to full
// size over a few frames; a click on a row gives the pad that colour, and any click closes the
// list again. The tile stores the chosen index; the picker only reads the palette. Owned by its
// tile (multi-output edition). Interface thread.
#pragma once

#include "editor/main/editor_palette.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/view.h"

#include <array>
#include <cstdint>

namespace Tovik {

// The tile whose colour the picker sets.
class IPadColorTarget {
public:
    // 0 no colour, 1..15 a palette entry.
    virtual void setColorIndex(int32_t index) = 0;
    virtual void setBackgroundColor(const CColor& colour) = 0;

protected:
    ~IPadColorTarget() = default;
};

// The pad colour palette; entry 0 stands for no colour.
inline constexpr int32_t kPadColorCount = static_cast<int32_t>(EditorPalette::padColourPalette.size());
inline constexpr const std::array<CColor, kPadColorCount>& kPadColorPalette = EditorPalette::padColourPalette;

class CDrumPadColorPicker : public CView {
public:
    static constexpr double kOpenWidth = 45.0;
    static constexpr double kListMargin = 6.0;

    CDrumPadColorPicker(const CRect& size, const CColor* palette, int32_t count, IPadColorTarget* padView);

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    void loseFocus() override;

    bool isOpen() const { return m_open; }
    int32_t getHoverRow() const { return m_hoverRow; }
    const CRect& getShownRect() const { return m_shown; }

private:
    int32_t rowAt(const CPoint& where) const;
    void closeTo(const CRect& rect);

    const CColor* m_palette;
    int32_t m_count;
    IPadColorTarget* m_padView;
    bool m_open = false;
    CRect m_closed;
    CRect m_openRect;
    CRect m_target;
    CRect m_shown;
    int32_t m_hoverRow = -1;
    uint32_t m_lastTick = 0;
};

} // namespace Tovik
