// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CFFTRenderer: the spectrum behind the equaliser's curve. Mono samples are collected into
// 2048-sample windows; each completed window is handed to the drawing side, which weights it
// with a Blackman window, takes its power spectrum, turns it into levels and draws them, smoothed
// from draw to draw, as a filled curve over the frequency axis its owner gives (the one the
// curves beside it are drawn on), each bin at its frequency for the rate the samples were taken
// at. Owned by the editor that draws it.
//
// Threads: pushSamples runs on the audio thread; everything else on the interface thread.
// A completed window passes through a three-slot exchange: the audio side never waits and never
// writes into the slot being analysed, and a window completed while an older one is still
// pending replaces it. Nothing allocates after construction.

#include "editor/displays/frequency_axis.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"
#include "platform/ipp/ipp_fft.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Tovik {

class CDrawContext;
class CView;

// The face a block-stream consumer shows its source; the renderer's first operation is unused.
class CDataStreamCallback {
public:
    virtual void processBlock(const float* samples, int32_t count) {
        (void)samples;
        (void)count;
    }
    virtual void drawCurve(CDrawContext* context, const float* values, int32_t count, int32_t binDivisor,
                           const CRect& rect, bool closed, const CColor& stroke, const CColor& fill) = 0;
    virtual bool analyse() = 0;

protected:
    ~CDataStreamCallback() = default;
};

class CFFTRenderer final : public CDataStreamCallback {
public:
    static constexpr int32_t kWindowLength = 2048;
    static constexpr int32_t kOrder = 11;
    static constexpr float kLevelFloor = 90.0f;
    static constexpr float kLevelCeiling = 100.0f;
    // The rate the samples are read at until their own is given.
    static constexpr float kDefaultSampleRate = 44100.0f;
    static constexpr int32_t kInterpolationSize = 65535;

    explicit CFFTRenderer(const CFrequencyAxis& axis);
    ~CFFTRenderer();
    CFFTRenderer(const CFFTRenderer&) = delete;
    CFFTRenderer& operator=(const CFFTRenderer&) = delete;

    void setCurveColour(const CColor& colour) { m_curveColour = colour; }
    void setFillColour(const CColor& colour) { m_fillColour = colour; }
    const CColor& getCurveColour() const { return m_curveColour; }
    const CColor& getFillColour() const { return m_fillColour; }
    // The rate the pushed samples were taken at, which places each bin on the axis; a rate that
    // cannot play (not a positive number) leaves the last one.
    void setSampleRate(float rate);
    float getSampleRate() const { return m_sampleRate; }

    // audio thread: appends count samples. The view is never touched from here (marking a view
    // dirty is the interface thread's business); its owner polls hasNewWindow instead.
    void pushSamples(const float* samples, int32_t count, int32_t unused, CView* view);
    // Any thread: a completed window waits for analysis.
    bool hasNewWindow() const { return (m_pending.load(std::memory_order_acquire) & kNewWindowBit) != 0; }

    // Analyses a waiting window, updates the smoothing and draws the curve into rect.
    void draw(CDrawContext* context, const CRect& rect);
    void drawCurve(CDrawContext* context, const float* values, int32_t count, int32_t binDivisor, const CRect& rect,
                   bool closed, const CColor& stroke, const CColor& fill) override;
    // True when it consumed a window.
    bool analyse() override;
    // Drawing side: the last analysis and the smoothed curve are both at the level floor, so
    // further silence changes nothing drawn.
    bool showsSilence() const;

    // Levels in dB of the last analysis (kWindowLength bins), the smoothed display values, the
    // samples of the window analysed last, and the audio side's fill position.
    const float* levels() const { return m_levels.data(); }
    const float* displayValues() const { return m_display.data(); }
    const float* lastWindow() const { return m_slots[m_readSlot].data(); }
    int32_t fillPosition() const { return m_fill; }
    const CFrequencyAxis& getAxis() const { return m_axis; }

    // (1 - cos(pi k / 65535)) / 2 for k in 0 .. 65534, made once per process.
    static const float* interpolationTable();

private:
    static constexpr int32_t kNewWindowBit = 4;
    static constexpr int32_t kSlotMask = 3;

    CFrequencyAxis m_axis;
    float m_sampleRate = kDefaultSampleRate;
    CColor m_curveColour = EditorPalette::dim(200);
    CColor m_fillColour = EditorPalette::dim(60);
    int32_t m_hop = kWindowLength;

    // Audio side: the collection and the slot it hands over next.
    std::vector<float> m_collection;
    int32_t m_fill = 0;
    int32_t m_writeSlot = 0;
    // The slot handed over last, with kNewWindowBit while it waits for the drawing side.
    std::atomic<int32_t> m_pending{1};
    // Drawing side.
    int32_t m_readSlot = 2;
    std::vector<float> m_slots[3];
    std::vector<float> m_window;
    std::vector<float> m_work;
    std::vector<float> m_power;
    std::vector<float> m_levels;
    std::vector<float> m_display;
    ipp::CRealFFT m_fft;
};

} // namespace Tovik
