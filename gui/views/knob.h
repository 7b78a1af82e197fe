// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rotary knob family. CKnob maps its value to an angle (start and range angle, radius),
// converts between values and handle points, draws a handle over its background and follows the
// mouse around its centre or, with alt, by straight drags. IMultiBitmapControl describes a film
// strip of equal images; CAnimKnob picks its image from the strip by value. Angles are radians,
// counter-clockwise from 3 o'clock, with y growing downward.

#include "gui/drawing/tovik_color.h"
#include "gui/views/control.h"

namespace Tovik {

class IMultiBitmapControl {
public:
    virtual ~IMultiBitmapControl() = default;
    virtual void setHeightOfOneImage(const double& height) { m_heightOfOneImage = height; }
    virtual double getHeightOfOneImage() const { return m_heightOfOneImage; }
    virtual void reserved() {}

    int32_t getNumSubPixmaps() const { return m_subPixmaps; }
    void setInverseBitmap(bool inverse) { m_inverse = inverse; }

protected:
    double m_heightOfOneImage = 0.0;
    int32_t m_subPixmaps = 0;
    bool m_inverse = false;
};

class CKnob : public CControl {
public:
    static constexpr float kPi = 3.14159265358979f;
    static constexpr float kDragPixels = 200.0f;

    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle = nullptr);
    CKnob(const CKnob& other);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    int onKeyDown(CKeyCode& key) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CKnob(*this); }
    const char* getClassName() const override { return "CKnob"; }

    virtual void setStartAngle(float angle);
    virtual float getStartAngle() const { return m_startAngle; }
    virtual void setRangeAngle(float angle);
    virtual float getRangeAngle() const { return m_rangeAngle; }
    virtual void valueToPoint(CPoint& out) const;
    virtual float pointToValue(const CPoint& where) const;
    virtual int32_t getInset() const { return m_inset; }
    virtual void setInset(int32_t inset) { m_inset = inset; }
    virtual CColor getShadowColor() const { return m_shadowColor; }
    virtual void setShadowColor(const CColor& colour);
    virtual CColor getHandleColor() const { return m_handleColor; }
    virtual void setHandleColor(const CColor& colour);
    virtual CBitmap* getHandleBitmap() const { return m_handleBitmap; }
    virtual void setHandleBitmap(CBitmap* bitmap);
    virtual void setFineFactor(float factor) { m_fineFactor = factor; }
    virtual float getFineFactor() const { return m_fineFactor; }
    virtual void drawHandle(CDrawContext* context);

protected:
    void compute();
    // Steps the value by a number of wheel steps and reports it as one gesture.
    void stepValue(float steps);
    void drawBackground(CDrawContext* context);

    CColor m_handleColor = kColorWhite;
    CColor m_shadowColor = kColorGrey;
    CBitmap* m_handleBitmap = nullptr;
    int32_t m_inset = 3;
    float m_startAngle = 5.0f * kPi / 4.0f;
    float m_rangeAngle = -3.0f * kPi / 2.0f;
    float m_halfDeadAngle = kPi / 4.0f;
    float m_valuePerRadian = 0.0f;
    float m_valueAtAngleZero = 0.0f;
    float m_radius = 0.0f;
    float m_fineFactor = 10.0f;

    CPoint m_pressPoint;
    CPoint m_lastPoint{-1.0, -1.0};
    float m_lastAccepted = 0.0f;
    float m_startValue = 0.0f;
    float m_pixelRange = kDragPixels;
    float m_valuePerPixel = 0.0f;
    int32_t m_startButtons = 0;
    bool m_linearMode = false;
};

class CAnimKnob : public CKnob, public IMultiBitmapControl {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps, double heightOfOneImage,
              CBitmap* background);
    CAnimKnob(const CAnimKnob& other);

    void draw(CDrawContext* context) override;
    bool isDirty() const override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CAnimKnob(*this); }
    const char* getClassName() const override { return "CAnimKnob"; }
    void setHeightOfOneImage(const double& height) override;

    // The strip's vertical offset of the image for a value.
    double imageOffsetFor(float value) const;

protected:
    CPoint m_lastDrawnHandle;
};

} // namespace Tovik
