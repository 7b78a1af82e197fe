// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the waveform displays ask of the pad preview renderer, which keeps offline renders of
// each pad's layers and draws them. The displays never compute a waveform themselves. The
// renderer is the editor's CPadPreviewRenderer (editor/main/pad_preview_renderer.h); the
// displays' tests hand in renderers of their own.

namespace Tovik {

class CDrawContext;
struct CRect;

class IPadPreviewRenderer {
public:
    virtual ~IPadPreviewRenderer() = default;
    virtual void setDisplayMode(int mode) = 0;
    // Scales the drawn waveform's height (1 at creation); a renderer that draws at a fixed height
    // keeps it unused.
    virtual void setDisplayGain(float /*gain*/) {}
    // Draws the current pad's layer into rect: span ms of it from viewStart ms, with leading ms of
    // silence ahead of the sample's first frame.
    virtual void drawPreview(CDrawContext* context, const CRect& rect, double viewStart, double span,
                             double leading) = 0;
    // True after a draw that showed the last render because a new one came too soon after it: the
    // display draws again later so that the new render happens.
    virtual bool isRenderPending() const { return false; }
};

} // namespace Tovik
