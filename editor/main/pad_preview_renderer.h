// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform strips behind the selected pad's loop, scratch and envelope displays: the layer's
// sample as stored (mixed to mono, reversed with the layer), and what the pad sounds like now,
// played offline through a preview voice of the renderer's own, set up from the pad's parameter
// values at every render. A render runs inside a display's draw only when something changed and
// at most every 50 ms; between renders the strips stay in two bitmaps that every draw copies.
// Owned by the instrument's editor for the instance's life. Interface thread only.
#pragma once

#include "editor/displays/pad_preview_renderer_interface.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/pad_preview_voice.h"
#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSampleVoicePreview;

namespace Tovik {

class CBitmap;
class CDrawContext;

class CPadPreviewRenderer : public IDrumPadControllerListener, public IPadPreviewRenderer {
public:
    // 4 s at 44.1 kHz.
    static constexpr int32_t kBufferFrames = 176400;
    static constexpr float kRenderRate = CPadPreviewVoice::kSampleRate;
    // A sustaining voice gets its note-off here.
    static constexpr int32_t kNoteOffFrame = 100000;
    // Frames past the amplitude envelope that a short render still shows.
    static constexpr int32_t kEnvelopeTailFrames = 2205;
    static constexpr uint32_t kMinRenderInterval = 50;
    // Display modes: sample strip only (loop and scratch displays), or both (envelope display).
    static constexpr int32_t kBothBands = 0;
    static constexpr int32_t kSampleBandOnly = 1;
    // Follows the current pad and its shown layer.
    static constexpr int32_t kFollowCurrentLayer = -1;
    // The reverse switches of layer A and B.
    static constexpr int32_t kReverseParameter[2] = {PadParam::kSampleAReverse, PadParam::kSampleBReverse};

    struct Column {
        float lower = 0.0f;
        float upper = 0.0f;
        bool operator==(const Column&) const = default;
    };

    // fixedLayer -1 follows the current pad's shown layer; 0 or 1 draws that layer of pad 0.
    CPadPreviewRenderer(CDrumPadController* controller, int32_t fixedLayer);
    ~CPadPreviewRenderer() override;
    CPadPreviewRenderer(const CPadPreviewRenderer&) = delete;
    CPadPreviewRenderer& operator=(const CPadPreviewRenderer&) = delete;

    // IDrumPadControllerListener
    void padChanged(int pad) override;
    void padDataChanged() override;

    void setDisplayMode(int32_t mode) override { m_displayMode = mode; }
    // Times in milliseconds: start at the rectangle's left edge, span across its width, and a
    // stretch of silence shown before start.
    void drawPreview(CDrawContext* context, const CRect& rect, float start, float span, float leadIn);
    // The waveform displays' form of the same call.
    void drawPreview(CDrawContext* context, const CRect& rect, double viewStart, double span, double leading) override {
        drawPreview(context, rect, float(viewStart), float(span), float(leading));
    }
    bool isRenderPending() const override { return m_renderPending; }

    // Read-outs of the last render.
    const std::vector<Column>& getSampleColumns() const { return m_sampleColumns; }
    const std::vector<Column>& getVoiceColumns() const { return m_voiceColumns; }
    int32_t getLayerLength(int32_t layer) const { return layer == 0 || layer == 1 ? m_layerLengths[layer] : 0; }
    // Frames the last voice band was drawn from.
    int32_t getVoiceFrames() const { return m_voiceFrames; }
    int32_t getPadIndex() const { return m_padIndex; }
    int32_t getRenderCount() const { return m_renderCount; }

private:
    // The preview voice set up from the pad as it is now and started from the beginning, both
    // buffers cleared; null without a pad.
    CSampleVoicePreview* restartVoice();
    void prepareVoice();
    int32_t staleIndex() const { return m_fixedLayer + 1; }
    void render(const CRect& rect, float start, float span, float leadIn);
    int32_t renderVoice(CSampleVoicePreview& voice, float total);
    void computeColumns(const float* left, const float* right, std::vector<Column>& columns, float start, float span,
                        float leadIn, const CRect& rect, int32_t frames, float rate, bool shift, bool reversed) const;
    static void drawBand(CBitmap& bitmap, const std::vector<Column>& columns, int32_t width, double height,
                         const CColor& frame, const CColor& fill);

    int32_t m_layerLengths[2] = {0, 0};
    std::vector<Column> m_voiceColumns;
    std::vector<Column> m_sampleColumns;
    CDrumPadController* m_controller;
    int32_t m_padIndex = 0;
    bool m_padChangedPending = true;
    std::vector<float> m_left;
    std::vector<float> m_right;
    CRect m_lastRect;
    float m_lastSpan = 0.0f;
    float m_lastStart = 0.0f;
    std::unique_ptr<CBitmap> m_sampleBitmap;
    std::unique_ptr<CBitmap> m_voiceBitmap;
    bool m_renderedOnce = false;
    int32_t m_displayMode = kBothBands;
    uint32_t m_lastRenderTick = 0;
    bool m_renderPending = false;
    int32_t m_filterDelayFrames = 1;
    int32_t m_fixedLayer;
    bool m_ready = false;
    int32_t m_voiceFrames = 0;
    int32_t m_renderCount = 0;
    CPadPreviewVoice m_voice;
};

} // namespace Tovik
