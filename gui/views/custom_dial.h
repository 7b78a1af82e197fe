// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CCustomDial: the instrument's small dial on the film-strip knob. While its highlight flag is
// set (the customisation overlay asks the view that holds it to draw what can be assigned) it
// lays the last image of its strip under its normal face. Owned by the container it is added to.

#include "gui/views/anim_knob.h"

namespace Tovik {

class CCustomDial : public Tovik_AnimKnob {
public:
    static constexpr unsigned kHighlightAlpha = 220;

    explicit CCustomDial(const Tovik_AnimKnob::CInfo& info) : Tovik_AnimKnob(info) {}
    CCustomDial(const CCustomDial& other) = default;

    void setHighlight(bool on) { m_highlight = on; }
    bool isHighlight() const { return m_highlight; }

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CCustomDial(*this); }
    const char* getClassName() const override { return "CCustomDial"; }

private:
    bool m_highlight = false;
};

} // namespace Tovik
