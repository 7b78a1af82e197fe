// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CZoomButton: the small button of the waveform displays that resets the zoom; it flashes its
// picture when pressed and tells its listener.

#include "gui/views/control.h"

#include <cstdint>

namespace Tovik {

class CZoomButton : public CControl {
public:
    static constexpr int32_t kTag = 0x5A4F4F4D; // 'ZOOM'
    static constexpr const char* kBitmapName = "pages/common/BackOn.png";

    explicit CZoomButton(const CRect& size);
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CZoomButton(*this); }
    const char* getClassName() const override { return "CZoomButton"; }
    int32_t getFlashLevel() const { return m_flash; }

private:
    int32_t m_flash = 0;
};

} // namespace Tovik
