// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/scope_renderer.h"

#include "gui/drawing/vector_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reduces incoming sample blocks to a lowest and a highest value per display column and draws the
// columns as a filled shape into an off-screen image. pushSamples() produces columns and render()
// consumes them, sharing the arrays under m_lock. pushSamples() only tries that lock, so it never
// waits for the drawing side. m_redraw marks the image as out of date; while it is clear, render()
// just draws the existing image again. Columns are stored only once ensureColumns() has sized the
// arrays.
constexpr float kColumnLimit = 2.0f;

// Cubic ease that lifts quiet columns: x = v / 2, odd-symmetric around 0.
float shapeCurved(float v) {
    // An input of 1 gives x = 0.5, t = 0.5 and y = 1 - 0.125 = 0.875; an input of 2 gives exactly
    // 1.
    const float x = v * 0.5f;
    float y;
    if (x < 0.0f) {
        const float t = x + 1.0f;
        y = -(1.0f - t * t * t);
    } else {
        const float t = 1.0f - x;
        y = 1.0f - t * t * t;
    }
    // Negative zero and subnormal results become a plain 0.
    return std::fpclassify(y) == FP_ZERO || std::fpclassify(y) == FP_SUBNORMAL ? 0.0f : y;
}

} // namespace

CScopeRenderer::CScopeRenderer() {
    Core::createCriticalSection(&m_lock);
}

CScopeRenderer::~CScopeRenderer() {
    Core::deleteCriticalSection(&m_lock);
}

// Callers hold m_lock, because pushSamples() compares its running count with this result. A window
// of 1000 ms at 44100 Hz over 400 columns gives 110.25, floored to 110 samples per column.
void CScopeRenderer::computeSamplesPerColumn() {
    const int columns = std::max(1, m_columnCount);
    const float span = m_timeWindow * m_sampleRate;
    m_samplesPerColumn = std::max(1, int(std::floor(double(span) * 0.001 / columns)));
}

void CScopeRenderer::ensureColumns(int columns) {
    // A display needs at least one column, whatever size it is given.
    columns = std::max(1, columns);
    m_columnCount = columns;
    // Needs m_lock held. A smaller count keeps the arrays and their contents, while growth resets
    // all four to zero. The snapshot arrays grow along with the others so that render() can copy
    // into them without allocating.
    if (columns > m_capacity || m_min.empty()) {
        m_min.assign(std::size_t(columns), 0.0f);
        m_max.assign(std::size_t(columns), 0.0f);
        m_snapMin.assign(std::size_t(columns), 0.0f);
        m_snapMax.assign(std::size_t(columns), 0.0f);
        m_capacity = columns;
    }
}

void CScopeRenderer::resizeImage(const Tovik::CRect& rect) {
    // Negative sizes are raised to 0 first, since casting a negative double to an unsigned type is
    // undefined.
    const auto w = std::uint32_t(std::max(0.0, std::trunc(rect.getWidth())));
    const auto h = std::uint32_t(std::max(0.0, std::trunc(rect.getHeight())));
    m_image.setSize(w, h);
}

void CScopeRenderer::setSize(const Tovik::CRect& rect) {
    if (m_image.getWidth() != std::trunc(rect.getWidth()) || m_image.getHeight() != std::trunc(rect.getHeight()))
        resizeImage(rect);
    int columns;
    if (m_displayMode == kHorizontal)
        columns = int(rect.getWidth());
    else if (m_displayMode == kVertical)
        columns = int(rect.getHeight());
    else
        return;
    // The image is resized before the lock is taken, so pushSamples() loses blocks only while the
    // columns change.
    Core::CScopedLock lock(&m_lock);
    ensureColumns(columns);
    computeSamplesPerColumn();
}

void CScopeRenderer::setTimeWindow(float milliseconds) {
    Core::CScopedLock lock(&m_lock);
    m_timeWindow = milliseconds;
    computeSamplesPerColumn();
}

void CScopeRenderer::setSampleRate(float sampleRate) {
    Core::CScopedLock lock(&m_lock);
    m_sampleRate = sampleRate;
    computeSamplesPerColumn();
}

void CScopeRenderer::clear() {
    Core::CScopedLock lock(&m_lock);
    std::fill(m_min.begin(), m_min.end(), 0.0f);
    std::fill(m_max.begin(), m_max.end(), 0.0f);
    m_writePosition = 0;
    m_sweepToggle = false;
    m_samplesTaken = 0;
    // Without this, render() would keep showing the trace drawn before the clear.
    m_redraw = true;
}

void CScopeRenderer::setGainDb(float decibels) {
    // Decibels become an amplitude factor: 0 dB gives 1 and -20 dB gives 0.1. It is applied when
    // drawing, so stored columns follow a gain change too.
    m_displayGain = float(std::pow(10.0f, decibels * 0.05f));
    m_redraw = true;
}

// Runs under m_lock and needs at least one column, as n - 1 serves as both an index and a move
// length.
void CScopeRenderer::writeColumn(float lo, float hi) {
    const int n = m_columnCount;
    auto shiftLeft = [&] {
        std::memmove(m_min.data(), m_min.data() + 1, std::size_t(n - 1) * sizeof(float));
        std::memmove(m_max.data(), m_max.data() + 1, std::size_t(n - 1) * sizeof(float));
    };
    int index = n - 1;
    switch (m_scrollMode) {
    case kScroll:
        shiftLeft();
        break;
    case kFillHoldScroll:
        // With n = 4 and holdColumns = 2, positions 0 to 3 fill the columns and 4 to 6 overwrite
        // the last one. From position 7 on the columns shift, and the decrement keeps the position
        // there, so each further column scrolls.
        if (m_writePosition > holdColumns + n) {
            shiftLeft();
            --m_writePosition;
        }
        index = m_writePosition < n ? m_writePosition : n - 1;
        ++m_writePosition;
        break;
    case kFillHold:
        index = m_writePosition < n ? m_writePosition : n - 1;
        ++m_writePosition;
        break;
    default:
        return;
    }
    m_min[std::size_t(index)] = lo;
    m_max[std::size_t(index)] = hi;
}

void CScopeRenderer::pushSamples(const float* left, const float* right, int frames, int sync) {
    if (!left || !right || frames < 1)
        return;
    // Never wait for the user-interface side: a block that meets a resize or a snapshot is dropped.
    if (!Core::tryEnterCriticalSection(&m_lock))
        return;
    // sync counts samples from the start of this block to the sweep point, and a negative value
    // means none. A pending countdown is kept: sync 100 with 64-frame blocks is reached at sample
    // 36 of the next block.
    if (m_sweepCountdown < 0)
        m_sweepCountdown = sync;
    m_autoGainFactor = 1.0f;
    float peak = 0.0f;
    const bool haveColumns = m_columnCount >= 1 && !m_min.empty() && !m_max.empty();
    for (int i = 0; i < frames; ++i) {
        const float mid = (left[i] + right[i]) * 0.5f;
        const float value = float(double(mid) + double((left[i] - mid) + mid - right[i]) * 0.5);
        if (value > m_columnMax) {
            m_columnMax = value;
            peak = std::max(peak, std::fabs(value));
        }
        if (value < m_columnMin) {
            m_columnMin = value;
            peak = std::max(peak, std::fabs(value));
        }
        // The count carries over between blocks, so a column of 120 samples fed by 64-frame blocks
        // ends in the second one.
        if (++m_samplesTaken >= m_samplesPerColumn) {
            m_samplesTaken = 0;
            if (haveColumns) {
                // Clamping comes before shaping because the cubic stays within ±1 only for inputs
                // within ±2; an input of 3 would give 1.125.
                float lo = std::max(m_columnMin, -kColumnLimit);
                float hi = std::min(m_columnMax, kColumnLimit);
                if (m_curvedScale) {
                    lo = shapeCurved(lo);
                    hi = shapeCurved(hi);
                }
                writeColumn(lo, hi);
                m_redraw = true;
            }
            // The limits are reset crosswise, so the next sample between them sets both the
            // minimum and the maximum.
            m_columnMin = kColumnLimit;
            m_columnMax = -kColumnLimit;
        }
        if (m_scrollMode == kScroll || m_scrollMode == kFillHoldScroll) {
            if (m_sweepCountdown == 0) {
                // The toggle lets only every second sweep point restart the trace at the left.
                m_sweepToggle = !m_sweepToggle;
                if (m_sweepToggle) {
                    m_writePosition = 0;
                    m_samplesTaken = 0;
                }
            }
            --m_sweepCountdown;
        }
    }
    // A peak of 0.25 gives a factor of 4. The test also avoids dividing by zero, and a silent
    // block keeps the factor of 1 set above.
    if (peak > 0.0f && autoGain)
        m_autoGainFactor = 1.0f / peak;
    Core::leaveCriticalSection(&m_lock);
}

void CScopeRenderer::prepareImage() {
    Tovik::CDrawContext* dc = m_image.getDrawContext();
    dc->clearWithColor(Tovik::CColor{0, 0, 0, 0});
    dc->setLineWidth(lineWidth);
    dc->setFrameColor(colors[2]);
    dc->setFillColor(colors[3]);
}

void CScopeRenderer::render(Tovik::CDrawContext* context, const Tovik::CRect& rect) {
    const double width = std::trunc(rect.getWidth()), height = std::trunc(rect.getHeight());
    if (m_displayMode == kHorizontal) {
        if (m_image.getWidth() != width || m_image.getHeight() != height) {
            // The image is replaced only when the rectangle outgrows it in some direction;
            // otherwise only the column count follows the new size.
            if (width > m_image.getWidth() || height > m_image.getHeight())
                resizeImage(rect);
            Core::CScopedLock lock(&m_lock);
            ensureColumns(int(rect.getWidth()));
            computeSamplesPerColumn();
        }
    } else if (m_displayMode == kVertical) {
        if (m_columnCount != int(height))
            m_redraw = true;
    } else {
        return;
    }

    // The columns are copied under the lock and drawn outside it, so the audio side is kept out
    // only for the copy.
    int columns = 0;
    // If the lock is busy, m_redraw stays set, so this call shows the old image and the next one
    // tries again.
    if (m_redraw && Core::tryEnterCriticalSection(&m_lock)) {
        if (m_displayMode == kVertical) {
            if (width > m_image.getWidth() || height > m_image.getHeight())
                resizeImage(rect);
            if (m_columnCount != int(height)) {
                ensureColumns(int(height));
                computeSamplesPerColumn();
            }
        }
        columns = std::min<int>(m_columnCount, int(m_min.size()));
        std::copy_n(m_min.begin(), columns, m_snapMin.begin());
        std::copy_n(m_max.begin(), columns, m_snapMax.begin());
        m_redraw = false;
        // Read before the lock is released, because pushSamples() rewrites the automatic gain for
        // every block it accepts.
        const double scale = double(m_autoGainFactor) * double(m_displayGain);
        Core::leaveCriticalSection(&m_lock);

        CVectorCanvas* canvas = m_image.getCanvas();
        prepareImage();
        if (m_displayMode == kHorizontal) {
            // The half height less one pixel keeps a value of ±1 inside the image. At height 100,
            // a is 49 and m is 49.5, so a value of 1 lands at 0.5. Adding 0.5 after the floor puts
            // points on pixel centres.
            const float a = float(height * 0.5 - 1.0);
            const double m = std::floor(a) + 0.5;
            canvas->resetPath();
            canvas->moveTo(0, m);
            // The path runs right along the minima and back left along the maxima, so the fill
            // covers the band between them.
            for (int i = 0; i < columns; ++i)
                canvas->lineTo(i, std::floor(m - m_snapMin[std::size_t(i)] * a * scale) + 0.5);
            for (int i = columns - 1; i >= 0; --i)
                canvas->lineTo(i, std::floor(m - m_snapMax[std::size_t(i)] * a * scale) + 0.5);
            canvas->drawPath(CVectorCanvas::kFillAndStroke);
            if (zeroLine)
                m_image.getDrawContext()->drawLine(0, m, m_image.getWidth(), m);
        } else {
            const float a = float(width * 0.5 - 1.0);
            const double m = std::floor(a) + 0.5;
            // Column 0 sits at the bottom and later columns go upward, with positive values to the
            // right.
            const double y0 = height - 1.0;
            canvas->resetPath();
            canvas->moveTo(m, y0);
            for (int i = 0; i < columns; ++i)
                canvas->lineTo(std::floor(m + m_snapMin[std::size_t(i)] * a * scale) + 0.5, y0 - i);
            // Each side is closed against the centre line as its own subpath, unlike the single
            // band of the horizontal display.
            canvas->lineTo(m, 0);
            canvas->moveTo(m, 0);
            for (int i = columns - 1; i >= 0; --i)
                canvas->lineTo(std::floor(m + m_snapMax[std::size_t(i)] * a * scale) + 0.5, y0 - i);
            canvas->lineTo(m, y0);
            canvas->drawPath(CVectorCanvas::kFillAndStroke);
            if (zeroLine)
                m_image.getDrawContext()->drawLine(m, 0, m, y0);
        }
    }
    // A null context still brings the image up to date; it only skips this copy.
    if (context)
        m_image.draw(context, rect, Tovik::CPoint(0, 0));
}
