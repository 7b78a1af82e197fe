// SPDX-License-Identifier: GPL-3.0-or-later
// The meters and curve of the dynamics editors: the compressor's threshold control with its
// input-peak bars, its transfer-curve picture, and the gain-reduction bar the compressor and
// limiter editors share. The editors' timers feed the meters on the interface thread from
// values the audio thread publishes atomically; nothing here is touched by the audio thread.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "gui/views/view.h"

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

// Levels in dB on the 48 dB scale of every dynamics meter.
inline constexpr float kMeterFloorDb = -48.0f;
float levelToDb(float level);
// The fraction of the scale a level lies below 0 dB, 0..1.
float meterFraction(float level);

// A horizontal threshold marker over two input-peak bars (left above right), -48 dB at the
// left edge and 0 dB at the right. Dragging with the left button sets the threshold.
class CTresholdView : public CView, public Nubra::InterfaceParameterListener {
public:
    static constexpr float kMeterFall = 0.4f;
    static constexpr float kMarkerEasing = 0.5f;
    static constexpr float kSettled = 0.001f;
    static constexpr double kMarkerWidth = 5;

    CTresholdView(const CRect& size, Nubra::ParameterProperty* threshold);
    ~CTresholdView() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    CView* newCopy() const override { return nullptr; }

    // The timer's new peaks: a higher one is taken at once, a lower one is fallen toward.
    void feedPeaks(float left, float right);
    float getLeftPeak() const { return m_leftPeak; }

private:
    Nubra::ParameterProperty* m_threshold;
    float m_targetThreshold = 0.0f;
    float m_shownThreshold = 0.0f;
    float m_leftPeak = 0.0f;
    float m_rightPeak = 0.0f;
    bool m_gesture = false;
    CPoint m_lastPress;
};

// The transfer curve of threshold and ratio: unity below the knee, 1/ratio above it (55:1 for
// the top ratio of 10).
class CRatioDisplay : public CView, public Nubra::InterfaceParameterListener {
public:
    // The input axis runs from -kSpanDb at the left edge to 0 dB at the right.
    static constexpr float kSpanDb = 48.0f;
    static constexpr float kTopRatio = 10.0f;
    static constexpr float kTopSlope = 1.0f / 55.0f;

    CRatioDisplay(const CRect& size, Nubra::ParameterProperty* ratio, Nubra::ParameterProperty* threshold);
    ~CRatioDisplay() override;

    void draw(CDrawContext* context) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    CView* newCopy() const override { return nullptr; }

    float getSlope() const { return m_slope; }
    float getKneeDepth() const { return m_kneeDepth; }

private:
    Nubra::ParameterProperty* m_ratio;
    Nubra::ParameterProperty* m_threshold;
    float m_slope = 1.0f;
    float m_kneeDepth = 0.0f;
};

// The present gain reduction as a bar growing leftwards from the right edge, full at 48 dB.
class CGainReductionView : public CView {
public:
    explicit CGainReductionView(const CRect& size) : CView(size) {}
    void draw(CDrawContext* context) override;
    CView* newCopy() const override { return new CGainReductionView(*this); }
    // The linear gain factor (1 no reduction); 0 draws nothing.
    void setValue(float gain);
    float getValue() const { return m_value; }
    // The bar's left edge for the present value.
    double barLeft() const;

private:
    float m_value = 0.0f;
};

// The limiter editor's meter: the same bar.
class CGainReductionView_Limiter final : public CGainReductionView {
public:
    using CGainReductionView::CGainReductionView;
};

} // namespace Tovik
