// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/fft_vector_scope.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tovik {

namespace {

// Draws the pad's output either as spectrum bars with held peaks or as a mid/side scope, and keeps
// two views in opposite modes. A timer tick takes the newest spectrum from the shared record,
// smooths it into m_smoothDb and m_peakDb, copies the scope points and asks for a redraw once the
// result has moved away from the last picture. draw() renders from these arrays and then saves
// them as the new baseline. The view that was given a partner is the small one: it takes clicks,
// draws without a grid and sets the other view's mode directly.
constexpr CColor kGrid = EditorPalette::dim(20);
constexpr CColor kPeakDot = EditorPalette::withAlpha(kColorWhite, 200);
constexpr CColor kScopeDot = EditorPalette::accent(80);
constexpr int kNormalDrawMode = 3;

// The frequency axis: 60 x 1.02^i over 298.28006 steps spans 60 Hz to 22.05 kHz of twice the bin
// frequency.
constexpr double kAxisSteps = 298.28006;
constexpr double kAxisLowest = 60.0;
constexpr double kAxisHighest = 22050.0;
constexpr double kLogStep = 0.0198026;  // ln 1.02
// Subtracting this from ln(u / 10) / ln 1.02 leaves ln(u / 60) / ln 1.02, the number of 2 % steps
// above the lowest axis value.
constexpr double kLogOffset = 90.48098; // ln 6 / ln 1.02
constexpr float kLevelTop = -18.0f;     // and louder: the top
constexpr float kLevelRange = -60.0f;   // from the top to the bottom
// Both fall rates apply per tick and not per millisecond, so a change of kTimerPeriodMs also
// changes how fast bars and peaks fall.
constexpr float kFallRate = 0.06f;      // of the distance per tick
constexpr float kPeakFallRate = 0.04f;
constexpr float kDenormalGuard = 1e-19f;
constexpr double kGridFrequencies[] = {65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr double kLabelledFrequencies[] = {65, 250, 1000, 4000, 8000};
constexpr int kLevelSteps[] = {-6, -18, -30, -42, -54};
constexpr double kLabelWidth = 30.0;
constexpr double kLabelHeight = 12.0;
// A point at 0.8 reaches the frame, since 0.8 * 1.25 is one half width. The limit of 2.0 holds a
// point within 2.5 half widths of the centre, and drawScope drops what lies outside the frame.
constexpr double kScopeScale = 1.25;
constexpr double kScopeLimit = 2.0;
constexpr double kDiagonalMark = 50.0;
constexpr int32_t kCurveSteps = 6;

// Maps dB to a distance from the top: -18 dB and louder give 0, -48 dB gives 0.5, -78 dB and
// quieter give 1. Both terms of the division are negative below the top, so the result grows as
// the sound gets quieter.
float level(float db) {
    return std::clamp((db - kLevelTop) / kLevelRange, 0.0f, 1.0f);
}

void selectFont(CDrawContext* context, double size, int style) {
    double fontSize = size;
    int fontStyle = style;
    context->setFont(defaultFontDesc(), fontSize, fontStyle);
}

} // namespace

CDrumPadFFT_VectorScope::CDrumPadFFT_VectorScope(const CRect& size, analysisRecord* record,
                                                 CDrumPadController* controller, bool bindSetting)
    : CView(size), m_record(record), m_controller(controller), m_bindSetting(bindSetting) {
    // The timer skips the last bin, so that bin keeps the floor value set here.
    m_smoothDb.fill(analysisRecord::kFloorDb);
    m_peakDb.fill(analysisRecord::kFloorDb);
    m_peakHold.fill(kPeakHoldMs);
    updateGeometry();
    // Creates the entry (0, the spectrum) when the state holds none.
    setting();
    CTimerObject::startTimer(this, kTimerPeriodMs, false);
}

CDrumPadFFT_VectorScope::~CDrumPadFFT_VectorScope() {
    CTimerObject::stopTimer(this);
}

// Null when the view is not bound to the setting or has no controller; storeMode and
// loadModeFromSetting then do nothing.
int32_t* CDrumPadFFT_VectorScope::setting() const {
    if (!m_bindSetting || m_controller == nullptr)
        return nullptr;
    return static_cast<int32_t*>(
        m_controller->getRegisteredSettings().getEntry(kSettingName, sizeof(int32_t), nullptr, 1));
}

void CDrumPadFFT_VectorScope::storeMode() {
    if (int32_t* stored = setting())
        *stored = m_mode;
}

// Sets this view's mode and gives the partner the opposite one. Both views are marked dirty here
// because differsFromDrawn compares levels and points but not the mode.
void CDrumPadFFT_VectorScope::setMode(int32_t mode) {
    if (mode != kSpectrumMode && mode != kScopeMode)
        return;
    m_mode = mode;
    storeMode();
    // The partner's own setMode would call back; it is told directly.
    if (m_partner != nullptr) {
        // With modes 0 and 1, 1 - mode is the other one; the range test above keeps it valid.
        m_partner->m_mode = 1 - mode;
        m_partner->storeMode();
        m_partner->setDirty();
    }
    setDirty();
}

void CDrumPadFFT_VectorScope::loadModeFromSetting() {
    const int32_t* stored = setting();
    if (stored == nullptr || (*stored != kSpectrumMode && *stored != kScopeMode))
        return;
    // Going through setMode also switches the partner; the value it writes back is the one just
    // read.
    setMode(*stored);
}

// Having a partner also makes this the small view, for drawing and for clicks. The pointer is not
// owned, so the partner must still exist whenever setMode runs here.
void CDrumPadFFT_VectorScope::setPartner(CDrumPadFFT_VectorScope* partner) {
    if (partner != nullptr && partner != this)
        m_partner = partner;
}

int CDrumPadFFT_VectorScope::notify(CBaseObject* /*sender*/, const char* message) {
    if (message == CDrumPadController::kRegisteredSettingsChangedMessage)
        loadModeFromSetting();
    return 0;
}

int CDrumPadFFT_VectorScope::onMouseDown(CPoint& /*where*/, const int& buttons) {
    // The button value must equal kLButton exactly, so a left click combined with another flag is
    // left unhandled.
    if (m_partner == nullptr || buttons != kLButton)
        return kMouseEventNotHandled;
    setMode(1 - m_mode);
    return kMouseEventHandled;
}

void CDrumPadFFT_VectorScope::onTimer(int elapsedMs) {
    // Behind a hidden window nothing is analysed: the audio side's windows wait in their queue
    // (or are dropped there) and the newest is analysed once the window shows again.
    if (m_record == nullptr || (m_frame != nullptr && !m_frame->isWindowShown()))
        return;
    // The analysis of what the audio thread handed over runs here; the partner's tick finds the
    // spectrum made.
    takeAnalysisRecord(*m_record);
    // The last bin and point stay as they are.
    for (int32_t i = 0; i < analysisRecord::kBins - 1; ++i) {
        const std::size_t k = std::size_t(i);
        const float d = m_record->spectrumDb[k];
        float& smooth = m_smoothDb[k];
        // A louder value is taken at once and a quieter one is approached by 6 % of the gap: from
        // -20 dB towards -60 dB the first tick gives -22.4 dB. This also runs when no new window
        // came, so the bars keep falling towards the last spectrum.
        smooth = d > smooth ? d : smooth + kDenormalGuard + (d - smooth) * kFallRate;
        float& peak = m_peakDb[k];
        int32_t& hold = m_peakHold[k];
        if (d > peak) {
            peak = d;
            // The hold restarts only on a strictly higher value. At 50 ms per tick the peak stands
            // for 20 ticks and starts to fall on the 21st.
            hold = kPeakHoldMs;
        } else if (hold >= 1) {
            hold -= elapsedMs;
        } else {
            peak = peak + kDenormalGuard + (d - peak) * kPeakFallRate;
        }
        // The scope points share the bin index, so kBins - 1 must not exceed kScopePoints.
        m_points[k].x = scopeSide(*m_record, i);
        m_points[k].y = scopeMid(*m_record, i);
    }
    if (!m_drawn || differsFromDrawn())
        setDirty();
}

// The comparison is with the last picture and not with the last tick, so a slow drift adds up
// until it passes the threshold and is drawn.
bool CDrumPadFFT_VectorScope::differsFromDrawn() const {
    for (std::size_t k = 0; k < m_smoothDb.size(); ++k)
        if (std::fabs(m_smoothDb[k] - m_drawnSmoothDb[k]) > kRedrawDb ||
            std::fabs(m_peakDb[k] - m_drawnPeakDb[k]) > kRedrawDb)
            return true;
    for (std::size_t k = 0; k < m_points.size(); ++k)
        if (std::fabs(m_points[k].x - m_drawnPoints[k].x) > kRedrawPixels ||
            std::fabs(m_points[k].y - m_drawnPoints[k].y) > kRedrawPixels)
            return true;
    return false;
}

void CDrumPadFFT_VectorScope::updateGeometry() {
    const CRect& r = viewSizeRef();
    // The half-pixel offsets put one-pixel lines on pixel centres: a left edge of 10 gives 13.5,
    // and a right edge of 200 gives 196.5.
    m_outer = CRect(std::floor(r.left + 3) + 0.5, std::floor(r.top + 3) + 0.5, std::floor(r.right - 3) - 0.5,
                    std::floor(r.bottom - 3) - 0.5);
    // Leaves 16 pixels on the left for the level labels and 11 at the bottom for the frequency
    // labels.
    m_plot = CRect(m_outer.left + 16, m_outer.top, m_outer.right - 1, m_outer.bottom - 11);
}

// Falls back to 44100 when there is no controller, no editor data or no positive rate, which keeps
// columnBin from dividing by zero.
float CDrumPadFFT_VectorScope::sampleRate() const {
    IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
    const float rate = data != nullptr ? data->getSampleRate() : 0.0f;
    return rate > 0.0f ? rate : 44100.0f;
}

// Takes the column's place on the logarithmic axis and turns it into a bin, rounding down. With
// 2048 bins at 44100 Hz, x = 0 gives 60 * 2048 / 44100 = 2.79, so bin 2, and the right edge gives
// about bin 1024. The width must not be zero; drawSpectrum returns before that can happen.
int32_t CDrumPadFFT_VectorScope::columnBin(double x, double width, float sampleRate) {
    const float s = float(kAxisSteps / width);
    const float hz = float(kAxisLowest) * std::pow(1.02f, float(x) * s);
    const int32_t bin = int32_t(hz * float(analysisRecord::kBins) / sampleRate);
    return std::clamp(bin, 0, analysisRecord::kBins - 1);
}

double CDrumPadFFT_VectorScope::frequencyLineX(const CRect& plot, double hz) {
    // The axis counts twice the frequency, so 1000 Hz is placed as 2000, about 177 of the 298.28
    // steps or 59 % of the width. Frequencies from 11025 Hz up are clamped to the right edge.
    const double u = std::clamp(2.0 * hz, kAxisLowest, kAxisHighest);
    const double steps = std::log(u * 0.1) / kLogStep - kLogOffset;
    return std::floor(plot.left + steps * (plot.right - plot.left) / kAxisSteps) + 0.5;
}

void CDrumPadFFT_VectorScope::dot(CDrawContext* context, double x, double y) {
    // One whole pixel.
    const double px = std::floor(x);
    const double py = std::floor(y);
    context->drawRect(CRect(px, py, px + 1, py + 1), CDrawContext::kDrawFilled);
}

void CDrumPadFFT_VectorScope::draw(CDrawContext* context) {
    // Done before the null test, so the rectangles follow the view's current size even when
    // nothing is drawn.
    updateGeometry();
    if (context == nullptr)
        return;
    if (m_mode == kScopeMode)
        drawScope(context);
    else
        drawSpectrum(context);
    // These copies are the baseline for differsFromDrawn; without them the timer would ask for a
    // redraw again and again.
    m_drawnSmoothDb = m_smoothDb;
    m_drawnPeakDb = m_peakDb;
    m_drawnPoints = m_points;
    m_drawn = true;
    setDirty(false);
}

void CDrumPadFFT_VectorScope::drawSpectrumGrid(CDrawContext* context) {
    context->setLineWidth(1.0);
    context->setFrameColor(kGrid);
    selectFont(context, 8, 0);
    context->setFontColor(EditorPalette::kDimAccent);
    context->drawRect(m_outer, CDrawContext::kDrawStroked);
    context->drawLine(m_plot.left, m_plot.top + 1, m_plot.left, m_plot.bottom);
    context->drawLine(m_plot.left + 1, m_plot.bottom, m_plot.right, m_plot.bottom);
    for (double hz : kGridFrequencies) {
        const double x = frequencyLineX(m_plot, hz);
        // Leaves out a line that would fall on the plot's right edge, as the 16000 Hz one does
        // after clamping.
        if (x < m_plot.right - 1)
            context->drawLine(x, m_plot.top + 1, x, m_plot.bottom - 1);
    }
    for (double hz : kLabelledFrequencies) {
        const double x = frequencyLineX(m_plot, hz);
        char text[16];
        if (hz < 1000)
            std::snprintf(text, sizeof text, "%.0f", hz);
        else
            std::snprintf(text, sizeof text, "%ik", int(hz / 1000));
        const double top = m_outer.bottom - 11;
        context->drawString(text, CRect(x - 15, top, x - 15 + kLabelWidth, top + kLabelHeight), true,
                            CDrawContext::kCenterText);
    }
    for (int step : kLevelSteps) {
        // Steps count down from the top level of -18 dB: -6 lies at 0.1 of the height and is
        // labelled -24, which is where level() puts -24 dB.
        const double f = std::clamp(step / -60.0, 0.0, 1.0);
        const double y = std::floor(m_plot.top + f * (m_plot.bottom - m_plot.top)) + 0.5;
        context->drawLine(m_plot.left + 1, y, m_plot.right, y);
        char text[16];
        std::snprintf(text, sizeof text, "%i", step - 18);
        const CRect box(m_outer.left + 1, y - 6, m_outer.left + 1 + kLabelWidth, y - 6 + kLabelHeight);
        context->drawString(text, box, true, CDrawContext::kLeftText);
    }
}

void CDrumPadFFT_VectorScope::drawSpectrum(CDrawContext* context) {
    const bool small = m_partner != nullptr;
    const CRect area = small ? viewSizeRef() : m_plot;
    if (!small)
        drawSpectrumGrid(context);
    const double w = area.getWidth();
    const double h = area.getHeight();
    if (w <= 1)
        return;
    const float rate = sampleRate();
    // The stride is one pixel more than the column width, which leaves a one-pixel gap between
    // columns.
    const int32_t stride = small ? 2 : 3;
    const int32_t columnWidth = small ? 1 : 2;
    for (int32_t x = 1; x < w; x += stride) {
        const int32_t from = columnBin(x, w, rate);
        const int32_t to = columnBin(x + stride, w, rate);
        // A column shows the loudest of the bins from this one up to the next column's first. At
        // the low end both can be the same bin; the loop is then empty and neighbouring columns
        // repeat one value.
        float v = m_smoothDb[std::size_t(from)];
        float p = m_peakDb[std::size_t(from)];
        for (int32_t k = from + 1; k < to; ++k) {
            v = std::max(v, m_smoothDb[std::size_t(k)]);
            p = std::max(p, m_peakDb[std::size_t(k)]);
        }
        const double columnX = double(int32_t(area.left + x));
        const int32_t bar = int32_t((1.0f - level(v)) * h);
        // The upper limit for dots, two pixels below the top edge, as y grows downwards.
        const double floorY = area.top + 2;
        if (bar > 1) {
            context->setFillColor(EditorPalette::kAccent);
            // Stacks dots upwards on alternate rows: at -48 dB in an area 100 high, bar is 50 and
            // 25 dots are drawn.
            for (int32_t d = 0; d < bar - 1; d += 2) {
                const double y = std::max(area.bottom - d, floorY);
                for (int32_t i = 0; i < columnWidth; ++i)
                    dot(context, columnX + i, y);
            }
        }
        context->setFillColor(kPeakDot);
        const double peakY = std::max(area.bottom - int32_t((1.0f - level(p)) * h), floorY);
        for (int32_t i = 0; i < columnWidth; ++i)
            dot(context, columnX + i, peakY);
    }
}

void CDrumPadFFT_VectorScope::drawScopeGrid(CDrawContext* context, double cx, double cy) {
    context->setLineWidth(1.0);
    context->setFrameColor(kGrid);
    selectFont(context, 9, 1);
    context->setFontColor(EditorPalette::kDimAccent);
    context->drawRect(m_outer, CDrawContext::kDrawStroked);
    context->drawLine(m_outer.left, cy, m_outer.right, cy);
    // Rounded here because the centre can fall on a whole pixel, where a one-pixel line would
    // spread over two columns.
    const double vx = std::floor(cx) + 0.5;
    context->drawLine(vx, m_outer.top, vx, m_outer.bottom);
    struct Label {
        const char* text;
        double left, top;
    };
    const Label labels[] = {
        {"S+", m_outer.left, cy - kLabelHeight},
        {"S-", m_outer.right - kLabelWidth, cy - kLabelHeight},
        {"M+", cx, m_outer.top},
        {"M-", cx, m_outer.bottom - kLabelHeight},
        {"R", cx + kDiagonalMark, cy - kDiagonalMark},
        {"L", cx - kDiagonalMark, cy - kDiagonalMark},
    };
    for (const Label& label : labels) {
        const CRect box(label.left, label.top, label.left + kLabelWidth, label.top + kLabelHeight);
        context->drawString(label.text, box, true, CDrawContext::kCenterText);
    }
    context->drawLine(cx, cy, cx + kDiagonalMark, cy - kDiagonalMark);
    context->drawLine(cx, cy, cx - kDiagonalMark, cy - kDiagonalMark);
}

void CDrumPadFFT_VectorScope::drawScope(CDrawContext* context) {
    const double cx = (m_outer.left + m_outer.right) * 0.5;
    const double cy = (m_outer.top + m_outer.bottom) * 0.5;
    const double hw = m_outer.getWidth() * 0.5;
    const double hh = m_outer.getHeight() * 0.5;
    const bool small = m_partner != nullptr;
    if (!small)
        drawScopeGrid(context, cx, cy);
    // Dots add to what lies beneath, so places the trace crosses often become brighter.
    context->setDrawMode(CDrawContext::kAdditiveMode);
    context->setFillColor(kScopeDot);
    const auto placed = [&](int32_t index) {
        // Indexes before the start use point 0, so the first curves have all four control points.
        const ScopePoint& p = m_points[std::size_t(std::max(index, 0))];
        return ScopePoint{cx + std::clamp(p.x, -kScopeLimit, kScopeLimit) * kScopeScale * hw,
                          cy - std::clamp(p.y, -kScopeLimit, kScopeLimit) * kScopeScale * hh};
    };
    // The small view takes each eighth point, which cuts the dots per drawing from at most 12282
    // to at most 1530.
    const int32_t m = small ? 8 : 1;
    // With a step of 1 the last index read is 2046, so the final point, which the timer does not
    // refresh, stays out of the trace.
    for (int32_t k = 0; k <= analysisRecord::kScopePoints - 2 * m; k += m) {
        const ScopePoint q0 = placed(k), q1 = placed(k - m), q2 = placed(k - 2 * m), q3 = placed(k - 3 * m);
        // The cubic through q1 and q2 with the tangents q2 - q0 and q3 - q1.
        const double c3x = q3.x - q0.x + q1.x - q2.x, c3y = q3.y - q0.y + q1.y - q2.y;
        const double c2x = 2 * q0.x - 2 * q1.x - q3.x + q2.x, c2y = 2 * q0.y - 2 * q1.y - q3.y + q2.y;
        const double c1x = q2.x - q0.x, c1y = q2.y - q0.y;
        float t = 0.0f;
        // t runs from 0 to 5/6, from q1 towards q2. The end at q2 is not drawn because it was the
        // start of the previous pass's curve, or is the same point 0 at the beginning.
        for (int32_t step = 0; step < kCurveSteps; ++step, t += 1.0f / kCurveSteps) {
            const double x = ((c3x * t + c2x) * t + c1x) * t + q1.x;
            const double y = ((c3y * t + c2y) * t + c1y) * t + q1.y;
            if (x >= m_outer.left + 1 && x < m_outer.right - 1 && y >= m_outer.top + 2 && y < m_outer.bottom)
                dot(context, x, y);
        }
    }
    // The context is used after this view too, so it must not stay in additive mode.
    context->setDrawMode(kNormalDrawMode);
}

} // namespace Tovik
