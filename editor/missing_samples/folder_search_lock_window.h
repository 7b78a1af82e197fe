// SPDX-License-Identifier: GPL-3.0-or-later
// The window that covers the editor while a folder search runs: a dark band across the middle
// with accent lines and the folder being searched. As the frame's modal view it takes every
// click and wheel movement, so nothing below changes meanwhile. Interface thread only: the search's
// status reaches it from the idle that polls the search. The frame adds and removes it as its
// modal view (setModalView).
#pragma once

#include "gui/views/view.h"

#include <string>

namespace Tovik {

class CFolderSearchLockWindow : public CView {
public:
    static constexpr double kBandHeight = 400.0;

    explicit CFolderSearchLockWindow(const CRect& size);
    CFolderSearchLockWindow(const CFolderSearchLockWindow& other);

    void setStatusText(const std::string& text);
    const std::string& getStatusText() const { return m_status; }

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CFolderSearchLockWindow(*this); }
    const char* getClassName() const override { return "CFolderSearchLockWindow"; }

private:
    std::string m_status;
};

} // namespace Tovik
