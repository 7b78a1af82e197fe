// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tovik_EQPlot: the summed magnitude response of a set of equaliser bands, drawn as one curve
// over a logarithmic frequency axis. Each band's response is cached and recomputed only when one
// of its settings changed; the enabled bands are summed into a point list that is stroked (and
// filled toward the 0 dB line) in the context's colours. A member of the EQ curve display;
// Interface thread only.

#include "editor/displays/frequency_axis.h"
#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

#include <cstdint>
#include <vector>

namespace Tovik {

class CDrawContext;

// What a plot asks of its axis: the frequency at a horizontal position, and a second value.
class IPlotFunctionCallback {
public:
    virtual double frequencyAt(double x, double width) = 0;
    virtual double valueAt(double x, double width) = 0;

protected:
    ~IPlotFunctionCallback() = default;
};

class Tovik_EQPlot : public IPlotFunctionCallback {
public:
    static constexpr int32_t kMaxBands = 64;
    // The rate the responses are computed for, whatever the equaliser runs at.
    static constexpr double kPlotSampleRate = 96000.0;
    static constexpr double kLowestFrequency = 10.0;

    enum EBandType : int32_t { kPeak = 0, kLowShelf = 1, kHighShelf = 2, kLowPass = 3, kHighPass = 4 };

    Tovik_EQPlot();
    Tovik_EQPlot(const Tovik_EQPlot&) = delete;
    Tovik_EQPlot& operator=(const Tovik_EQPlot&) = delete;

    // The caller sets every band's type, frequency, gain and Q before the next draw; a band is
    // computed once one of its settings has been stored.
    void setBandCount(int32_t count);
    // The EQ display's name for setBandCount.
    void setPointCount(int32_t count) { setBandCount(count); }
    int32_t getBandCount() const { return m_bandCount; }

    // Each stores the value and marks the band stale; indices outside the bands are ignored.
    void setBandType(int32_t band, int32_t type);
    void setBandFrequency(int32_t band, float hertz);
    void setBandGain(int32_t band, float decibels);
    // For the peaking type the band width in octaves.
    void setBandQ(int32_t band, float q);
    // Each stores the value and marks the sum dirty.
    void setBandEnabled(int32_t band, bool on);
    void setGainRange(float decibels);
    void setFilled(bool filled);
    // Store only: an existing curve keeps its place until a band setting changes.
    void setAxis(const CFrequencyAxis& axis) { m_axis = axis; }
    const CFrequencyAxis& getAxis() const { return m_axis; }

    double frequencyAt(double x, double width) override;
    double valueAt(double, double) override { return 0.0; }

    // Draws in the context's current frame colour, fill colour and line width.
    void draw(CDrawContext* context, const CRect& rect);
    // The EQ display's form: sets the line and fill colours and the line width first.
    void draw(CDrawContext* context, const CRect& rect, const CColor& line, const CColor& fill, double lineWidth);

    // The last drawn points (0 .. pointsDrawn()) and a band's cached response in dB.
    const std::vector<CPoint>& points() const { return m_points; }
    int32_t pointsDrawn() const { return m_pointsDrawn; }
    const std::vector<float>& bandResponse(int32_t band) const;
    bool isBandStale(int32_t band) const;
    bool isSumDirty() const { return m_sumDirty; }
    float getGainRange() const { return m_gainRange; }

private:
    struct Band {
        float frequency = 0.0f;
        float q = 0.0f;
        float gain = 0.0f;
        bool stale = false;
        std::vector<float> response;
    };

    bool validBand(int32_t band) const { return band >= 0 && band < m_bandCount; }
    Band* band(int32_t index) { return validBand(index) ? &m_bands[size_t(index)] : nullptr; }
    void computeBand(int32_t index, double width, int32_t step);

    int32_t m_bandCount = 0;
    std::vector<Band> m_bands;
    std::vector<int32_t> m_types;
    bool m_enabled[kMaxBands];
    std::vector<CPoint> m_points;
    int32_t m_pointsDrawn = 0;
    int32_t m_step = 1;
    float m_gainRange = 20.0f;
    CFrequencyAxis m_axis{22.0, 18000.0};
    bool m_filled = true;
    bool m_sumDirty = true;
};

} // namespace Tovik
