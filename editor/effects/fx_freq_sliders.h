// SPDX-License-Identifier: GPL-3.0-or-later
// The two-ended range sliders of the effect editors: a thin bar whose left end is a low cut and
// right end a high cut, each bound to one effect parameter. Either end is dragged (one edit
// gesture per drag, no closer than 4 pixels to the other end); changes from elsewhere make the
// band ease to its new place. The frequency sliders map 0..22050 Hz on a square-root axis; the
// phaser's sweep slider maps 0..1 linearly. Children of their editor, registered with both
// parameters for their whole life. Interface thread.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "gui/views/view.h"

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CFXRangeSlider : public CView, public Nubra::InterfaceParameterListener {
public:
    // What the members of the family differ in.
    struct Behaviour {
        // Square-root axis over 0..22050 Hz; otherwise linear over 0..1.
        bool frequencyAxis;
        // The parameters hold the frequency divided by 22050.
        bool normalised;
        // When both ends are within reach the upper end is taken (the lower one otherwise).
        bool upperEndWins;
        // The release clears the frame's hint text as well.
        bool clearHintOnRelease;
    };

    static constexpr float kMaxFrequency = 22050.0f;
    static constexpr double kPickDistance = 7;
    static constexpr double kEndGap = 4;
    static constexpr float kEasing = 0.3f;
    static constexpr double kSettled = 0.5;
    static constexpr double kCapWidth = 4;
    static constexpr float kCornerRadius = 3;

    CFXRangeSlider(const CRect& size, Nubra::ParameterProperty* upper, Nubra::ParameterProperty* lower,
                   const Behaviour& behaviour);
    ~CFXRangeSlider() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    CView* newCopy() const override { return nullptr; }

    // The x offset from the left edge of an axis value, and the value at an offset.
    double offsetOf(float value) const;
    float valueAt(double offset) const;

    const CRect& getShownBand() const { return m_shownBand; }
    const CRect& getTargetBand() const { return m_targetBand; }
    Nubra::ParameterProperty* getDraggedProperty() const { return m_dragged; }

private:
    // The end within reach of the point, by the family's rule; null for none.
    Nubra::ParameterProperty* endAt(const CPoint& where) const;
    void showHint(Nubra::ParameterProperty* property);
    float axisMaximum() const { return m_behaviour.frequencyAxis ? kMaxFrequency : 1.0f; }

    Nubra::ParameterProperty* m_upper;
    Nubra::ParameterProperty* m_lower;
    float m_upperValue;
    float m_lowerValue = 0.0f;
    CRect m_shownBand;
    CRect m_targetBand;
    float m_dragLimit = 0.0f;
    bool m_limitFromAbove = true;
    Behaviour m_behaviour;
    Nubra::ParameterProperty* m_dragged = nullptr;
};

// The convolution editor's filter band (parameters 0..1).
class CImpulseFreqSlider : public CFXRangeSlider {
public:
    CImpulseFreqSlider(const CRect& size, Nubra::ParameterProperty* upper, Nubra::ParameterProperty* lower)
        : CFXRangeSlider(size, upper, lower, {true, true, false, false}) {}
};

// The room editor's tone band (Hz).
class CRoomFreqSlider : public CFXRangeSlider {
public:
    CRoomFreqSlider(const CRect& size, Nubra::ParameterProperty* upper, Nubra::ParameterProperty* lower)
        : CFXRangeSlider(size, upper, lower, {true, false, false, false}) {}
};

// The reverb editor's tone band (Hz); its release clears the hint text.
class CReverbFreqSlider : public CFXRangeSlider {
public:
    CReverbFreqSlider(const CRect& size, Nubra::ParameterProperty* upper, Nubra::ParameterProperty* lower)
        : CFXRangeSlider(size, upper, lower, {true, false, false, true}) {}
};

// The delay editor's feedback filter band (Hz).
class CDelayFreqSlider : public CFXRangeSlider {
public:
    CDelayFreqSlider(const CRect& size, Nubra::ParameterProperty* upper, Nubra::ParameterProperty* lower)
        : CFXRangeSlider(size, upper, lower, {true, false, false, false}) {}
};

// The phaser editor's sweep range (0..1, linear); the upper end wins a press near both ends.
class CPhaserColorSlider : public CFXRangeSlider {
public:
    CPhaserColorSlider(const CRect& size, Nubra::ParameterProperty* upper, Nubra::ParameterProperty* lower)
        : CFXRangeSlider(size, upper, lower, {false, false, true, false}) {}
};

} // namespace Tovik
