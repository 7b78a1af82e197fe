// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pad preview renderer for the waveform displays' tests: it draws nothing and keeps what the
// display last asked of it (the mode, the rectangle, the span in ms from where, the silence ahead)
// and how often it was asked to draw.

#include "editor/displays/pad_preview_renderer_interface.h"
#include "gui/drawing/tovik_geometry.h"

namespace testing_support {

class CRecordingPreviewRenderer : public Tovik::IPadPreviewRenderer {
public:
    void setDisplayMode(int m) override { mode = m; }
    void drawPreview(Tovik::CDrawContext*, const Tovik::CRect& r, double start, double s, double leading) override {
        rect = r;
        viewStart = start;
        span = s;
        lead = leading;
        ++draws;
    }
    int mode = -1, draws = 0;
    Tovik::CRect rect;
    double viewStart = -1, span = -1, lead = -1;
};

} // namespace testing_support
