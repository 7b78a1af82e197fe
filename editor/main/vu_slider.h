// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's level fader combined with a two-channel level meter with peak hold. Fader and meter
// share one scale, so unity gain on the fader meets 0 dB on the meter. Takes part in the
// customisation overlay's learn mode. Owned by its pad tile. Interface thread.
#pragma once

#include "gui/views/control.h"
#include "gui/views/custom_control.h"

#include <cstdint>

namespace Tovik {

class CBitmap;
class ICustomisationOverlayView;

class CVUSliderCombi : public CControl, public ICustomControl {
public:
    static constexpr float kFloorDb = -96.0f;
    static constexpr float kCeilingDb = 6.0f;
    static constexpr int32_t kMeterStep = 3;
    static constexpr double kTallMeter = 194.0;
    static constexpr double kShortMeter = 131.0;
    static constexpr float kTallKnee = 0.7989f;
    static constexpr float kShortKnee = 0.79f;
    static constexpr uint32_t kPeakHoldMs = 1000;
    static constexpr const char* kMeterBitmap = "pads/LongestVUFull.png";
    static constexpr const char* kHandleBitmap = "pads/MainLevelSliderHandle.png";

    struct Meter {
        CRect rect;
        float level = kFloorDb;
        float peak = kFloorDb;
        uint32_t peakTime = 0;
    };

    CVUSliderCombi(const CRect& size, Nubra::ParameterProperty* level, Nubra::ParameterProperty* hint,
                   ICustomisationOverlayView* overlay);
    ~CVUSliderCombi() override;
    CVUSliderCombi(const CVUSliderCombi&) = delete;
    CVUSliderCombi& operator=(const CVUSliderCombi&) = delete;

    // The pad's output peaks since the last refresh, as linear amplitudes.
    void setLevels(float left, float right);
    // Stored only: the next setViewSize lays the meters and handle out closer together.
    void setSlimMode(bool slim) { m_slim = slim; }
    void setExpandedMode(bool expanded) { m_customsShown = expanded; }

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CVUSliderCombi"; }
    // A slider over the same parameters, registered on its own.
    CView* newCopy() const override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void updateHintText() override;

    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    CView* getView() override { return this; }
    int32_t getCustomControlType() override { return kLearnOnly; }
    void drawHighlight(CDrawContext* context) override;

    // The track position of a gain on a meter of a height, from its top, and back.
    static double trackPosition(float gain, double height, float knee);
    static float gainAt(double distance, double height, float knee);

    const Meter& getMeter(int channel) const { return channel == 0 ? m_meters[0] : m_meters[1]; }
    const CRect& getHandleRect() const { return m_handleRect; }
    const char* getHintText() const { return m_hint; }

private:
    void layout();
    void placeHandle();
    void drawMeter(CDrawContext* context, const Meter& meter, float db, double height, unsigned alpha);
    // The number of lit steps a level shows (-1: none); a new level redraws only when it changes.
    int shownSteps(const Meter& meter, float db) const;

    Nubra::ParameterProperty* m_level;
    CBitmap* m_meterBitmap;
    CBitmap* m_handleBitmap;
    Meter m_meters[2];
    uint32_t m_lastLevelTime = 0;
    bool m_levelsSeen = false;
    float m_knee = kTallKnee;
    float m_value = 1.0f;
    CRect m_handleRect;
    bool m_dragging = false;
    int32_t m_dragButtons = 0;
    CPoint m_startPoint;
    CPoint m_lastPoint;
    float m_grabOffset = 0.0f;
    Nubra::ParameterProperty* m_hintProperty;
    ICustomisationOverlayView* m_overlay;
    bool m_slim = false;
    bool m_customsShown = false;
    bool m_highlighting = false;
    char m_hint[256] = {};
};

} // namespace Tovik
