// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CScopeRenderer: the oscilloscope engine of a pad scope. The audio side pushes stereo blocks,
// reduced to one minimum and one maximum per display column over a time window; the view's
// drawing turns the columns into a filled band around a centre line, drawn into the renderer's
// own bitmap and from there into the view. Embedded in its view.
//
// Threads: pushSamples runs on the audio thread and only try-locks the buffer lock (a block that
// meets a resize or a snapshot is skipped); render and the setters run on the user-interface
// thread, which holds the lock only to resize or to copy the columns.

#include "gui/drawing/bitmap.h"
#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

#include "framework/core/locks.h"

#include <atomic>
#include <vector>

class CScopeRenderer {
public:
    enum EScrollMode { kScroll = 0, kFillHoldScroll = 1, kFillHold = 2 };
    enum EDisplayMode { kHorizontal = 0, kVertical = 1 };

    CScopeRenderer();
    ~CScopeRenderer();
    CScopeRenderer(const CScopeRenderer&) = delete;
    CScopeRenderer& operator=(const CScopeRenderer&) = delete;

    // audio thread
    void pushSamples(const float* left, const float* right, int frames, int sync);
    void render(Tovik::CDrawContext* context, const Tovik::CRect& rect);
    void setSize(const Tovik::CRect& rect);
    void setTimeWindow(float milliseconds);
    void setSampleRate(float sampleRate);
    void clear();
    void setRedraw(bool redraw) { m_redraw = redraw; }
    void setScrollMode(int mode) { m_scrollMode = mode; }
    void setCurvedScale(bool curved) { m_curvedScale = curved; }
    void setDrawOption(int option) { zeroLine = option == 1; }
    void setDisplayMode(int mode) {
        m_displayMode = mode;
        m_redraw = true;
    }
    void setGainDb(float decibels);

    int getColumnCount() const { return m_columnCount; }
    int getSamplesPerColumn() const { return m_samplesPerColumn; }
    float getDisplayGain() const { return m_displayGain; }
    float getAutoGainFactor() const { return m_autoGainFactor; }
    bool needsRedraw() const { return m_redraw; }
    // The columns as last written (minimum and maximum, shaped).
    const std::vector<float>& minimumColumns() const { return m_min; }
    const std::vector<float>& maximumColumns() const { return m_max; }
    Tovik::CBitmap& image() { return m_image; }

    // Set directly by the using view; the first two colours are the view's own.
    Tovik::CColor colors[4] = {Tovik::kColorWhite, Tovik::kColorWhite, Tovik::kColorWhite, Tovik::kColorWhite};
    float lineWidth = 1.0f;
    // Read by the audio side as well, so these two are atomic.
    std::atomic<int> holdColumns{50};
    bool zeroLine = true;
    std::atomic<bool> autoGain{false};

private:
    // Both need the buffer lock held.
    void ensureColumns(int columns);
    void computeSamplesPerColumn();
    void resizeImage(const Tovik::CRect& rect);
    void writeColumn(float lo, float hi);
    void prepareImage();

    float m_sampleRate = 44100.0f;
    float m_timeWindow = 15000.0f;
    std::vector<float> m_min, m_max;
    std::vector<float> m_snapMin, m_snapMax;
    int m_capacity = 0;
    int m_columnCount = 0;
    int m_samplesPerColumn = 1;
    int m_samplesTaken = 0;
    std::atomic<bool> m_redraw{true};
    Tovik::CBitmap m_image;
    std::atomic<int> m_scrollMode{kFillHoldScroll};
    int m_writePosition = 0;
    bool m_sweepToggle = true;
    int m_sweepCountdown = 0;
    std::atomic<bool> m_curvedScale{true};
    float m_columnMin = 2.0f;
    float m_columnMax = -2.0f;
    float m_autoGainFactor = 1.0f;
    float m_displayGain = 1.0f;
    int m_displayMode = kHorizontal;
    LockHandle m_lock = nullptr;
};
