// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tovik_ActionButton: the two-state image button. The bitmap holds the off and the on image of
// one height each; the button shows one or cross-fades between them, as a toggle or while
// pressed, driven by a linked parameter or by a listener and tag.

#include "gui/views/control.h"

namespace Tovik {

class Tovik_ActionButton : public CControl {
public:
    enum Mode : int32_t { kMomentary = 0, kToggle = 1 };
    // The fade's speed unit: one full fade over 6 x 60 ms at speed 1.
    static constexpr float kFadeStepFactor = 6.0f;

    Tovik_ActionButton(const CRect& size, Nubra::ParameterProperty* property, CBitmap* bitmap, int32_t stateHeight,
                       bool fade, float fadeSpeed);
    Tovik_ActionButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap, int32_t stateHeight,
                       bool fade, float fadeSpeed);
    Tovik_ActionButton(const Tovik_ActionButton& other);
    ~Tovik_ActionButton() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new Tovik_ActionButton(*this); }
    const char* getClassName() const override { return "Tovik_ActionButton"; }
    void setValue(float value) override;
    void beginEdit() override;
    void endEdit() override;
    using CControl::beginEdit;
    using CControl::endEdit;
    void setParameterProperty(Nubra::ParameterProperty* property) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    virtual void setSourceOffset(const CPoint& offset) { m_sourceOffset = offset; }

    void setButtonMode(int32_t mode) { m_buttonMode = mode; }
    bool getState() const { return m_state; }
    float getAlpha() const { return m_alpha; }
    const CRect& getImageRect() const { return m_imageRect; }
    int32_t getStateHeight() const { return m_stateHeight; }

    // When set the on image is the upper one in the bitmap.
    bool swapImages = false;

protected:
    void computeImageRect();
    CPoint imageOffset(bool on) const;

    CRect m_imageRect;
    bool m_state = false;
    int32_t m_buttonMode = kToggle;
    int32_t m_stateHeight = 0;
    float m_alpha = 0.0f;
    uint32_t m_fadeTick = 0;
    int32_t m_fade = 0;
    float m_fadeSpeed = 1.0f;
    CPoint m_sourceOffset;
};

} // namespace Tovik
