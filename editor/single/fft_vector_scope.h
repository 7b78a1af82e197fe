// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CDrumPadFFT_VectorScope: one of the single-output edition's two analyser views over the pad
// view's analysisRecord. It shows either the pad output's spectrum in dB over a logarithmic
// frequency axis (mode 0), with falling bars and held peaks, or a mid/side vector scope (mode 1).
// The small view keeps its mode in the editor state ("MINIFFTMODE") and a left click on it swaps
// the modes of both views; the large one always shows the other mode. Owned by the pad view;
// Interface thread (its timer takes the record's newest window and analyses it there).

#include "editor/single/analysis_record.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/view.h"

#include <array>
#include <cstdint>

namespace Tovik {

class CDrumPadController;

class CDrumPadFFT_VectorScope : public CView, public CTimerObject {
public:
    static constexpr int32_t kSpectrumMode = 0;
    static constexpr int32_t kScopeMode = 1;
    static constexpr int32_t kTimerPeriodMs = 50;
    static constexpr int32_t kPeakHoldMs = 1000;
    // Changes below these (a small fraction of a pixel in either view) leave the picture alone.
    static constexpr float kRedrawDb = 0.05f;
    static constexpr double kRedrawPixels = 0.05;
    static constexpr const char* kSettingName = "MINIFFTMODE";

    struct ScopePoint {
        double x = 0.0;
        double y = 0.0;
    };

    // record and controller may be null (the view then keeps its picture and its mode unstored).
    CDrumPadFFT_VectorScope(const CRect& size, analysisRecord* record, CDrumPadController* controller,
                            bool bindSetting);
    ~CDrumPadFFT_VectorScope() override;
    CDrumPadFFT_VectorScope(const CDrumPadFFT_VectorScope&) = delete;
    CDrumPadFFT_VectorScope& operator=(const CDrumPadFFT_VectorScope&) = delete;

    // CView
    int notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    // CTimerObject
    void onTimer(int elapsedMs) override;

    // 0 or 1 (others are ignored); the partner takes the other mode.
    void setMode(int32_t mode);
    void loadModeFromSetting();
    // A null view is ignored.
    void setPartner(CDrumPadFFT_VectorScope* partner);

    int32_t getMode() const { return m_mode; }
    float getSmoothDb(int32_t bin) const { return m_smoothDb[std::size_t(bin)]; }
    float getPeakDb(int32_t bin) const { return m_peakDb[std::size_t(bin)]; }
    const ScopePoint& getPoint(int32_t index) const { return m_points[std::size_t(index)]; }
    const CRect& getOuterRect() const { return m_outer; }
    const CRect& getPlotRect() const { return m_plot; }
    // The bin a spectrum column at x (0 .. width of the area) shows, for a sample rate.
    static int32_t columnBin(double x, double width, float sampleRate);
    // The x of a frequency line in the large view's plot.
    static double frequencyLineX(const CRect& plot, double hz);

private:
    // The stored mode entry, fetched each time: a state load may replace the store's entries.
    int32_t* setting() const;
    void storeMode();
    void updateGeometry();
    float sampleRate() const;
    void drawSpectrum(CDrawContext* context);
    void drawSpectrumGrid(CDrawContext* context);
    void drawScope(CDrawContext* context);
    void drawScopeGrid(CDrawContext* context, double cx, double cy);
    void dot(CDrawContext* context, double x, double y);
    // Whether what the timer computed differs visibly from the picture last drawn.
    bool differsFromDrawn() const;

    analysisRecord* m_record;
    CDrumPadController* m_controller;
    bool m_bindSetting;
    int32_t m_mode = kSpectrumMode;
    CDrumPadFFT_VectorScope* m_partner = nullptr;
    std::array<float, analysisRecord::kBins> m_smoothDb;
    std::array<float, analysisRecord::kBins> m_peakDb;
    std::array<int32_t, analysisRecord::kBins> m_peakHold;
    std::array<ScopePoint, analysisRecord::kScopePoints> m_points{};
    // What the last drawing showed: a tick that changes nothing visible draws nothing.
    std::array<float, analysisRecord::kBins> m_drawnSmoothDb{};
    std::array<float, analysisRecord::kBins> m_drawnPeakDb{};
    std::array<ScopePoint, analysisRecord::kScopePoints> m_drawnPoints{};
    bool m_drawn = false;
    CRect m_outer;
    CRect m_plot;
};

} // namespace Tovik
