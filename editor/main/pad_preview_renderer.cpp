// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_preview_renderer.h"

#include "content/samples/sample.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "engine/voice/sample_voice_preview.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/view_clock.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {

constexpr CColor kTransparent{0, 0, 0, 0};

struct BandColours {
    CColor frame;
    CColor fill;
};
// The sample band by display mode (both bands, sample band only), then the voice band.
constexpr BandColours kSampleBand[2] = {{EditorPalette::dim(60), EditorPalette::dim(20)},
                                        {EditorPalette::dim(200), EditorPalette::dim(120)}};
constexpr BandColours kVoiceBand = {EditorPalette::dim(200), EditorPalette::dim(120)};

// Accepts null, so a holder that is already empty needs no test by the caller.
void releaseBitmap(CBitmap* bitmap) {
    if (bitmap != nullptr)
        bitmap->release();
}

// Grows a bitmap to hold the rectangle and clears it.
void prepareBitmap(CBitmap& bitmap, int32_t width, double height) {
    // Each side grows on its own and neither shrinks: a 200 by 41 bitmap asked for 150 by 59.5
    // becomes 200 by 60. The bitmap can therefore be larger than the band drawn in it.
    if (width > bitmap.getWidth() || height > bitmap.getHeight())
        bitmap.setSize(uint32_t(std::max<double>(width, bitmap.getWidth())),
                       uint32_t(std::max(std::ceil(height), bitmap.getHeight())));
    if (CDrawContext* context = bitmap.getDrawContext())
        context->clearWithColor(kTransparent);
}

} // namespace

// A fixedLayer other than 0 or 1 is taken as following the layer the controller shows.
CPadPreviewRenderer::CPadPreviewRenderer(CDrumPadController* controller, int32_t fixedLayer)
    : m_controller(controller), m_left(std::size_t(kBufferFrames), 0.0f), m_right(std::size_t(kBufferFrames), 0.0f),
      m_sampleBitmap(new CBitmap()), m_voiceBitmap(new CBitmap()),
      m_fixedLayer(fixedLayer == 0 || fixedLayer == 1 ? fixedLayer : kFollowCurrentLayer) {
    // Its immediate padChanged finds the renderer not ready and does nothing.
    if (m_controller != nullptr)
        m_controller->addListener(this);
    m_ready = true;
}

// Listening stops first, so no pad notice arrives while the bitmaps are being given up. Each
// pointer is taken out of its holder and given back once, through the bitmap's own release().
CPadPreviewRenderer::~CPadPreviewRenderer() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    releaseBitmap(m_sampleBitmap.release());
    releaseBitmap(m_voiceBitmap.release());
}

// Brings the preview voice to the start of the pad's note, with fresh layer data. Both buffers are
// zeroed because renderVoice may report more frames than it wrote, and those must read as silence.
// Returns null when there is no pad, leaving the buffers as they were.
CSampleVoicePreview* CPadPreviewRenderer::restartVoice() {
    const CSamplerPad* pad = m_controller->getPad(m_padIndex);
    if (pad == nullptr)
        return nullptr;
    CSampleVoicePreview& voice = m_voice.setUp(pad->getVoiceHandler());
    voice.reset();
    voice.updateLayerSampleInfo(0);
    voice.updateLayerSampleInfo(1);
    voice.start(voice.getPadNote(0), 1.0f, 0);
    std::fill(m_left.begin(), m_left.end(), 0.0f);
    std::fill(m_right.begin(), m_right.end(), 0.0f);
    return &voice;
}

// Publishes the layer lengths without rendering. The stale mark is cleared here, so
// m_padChangedPending carries the need for a new picture to the next drawPreview. Without a pad,
// neither is touched.
void CPadPreviewRenderer::prepareVoice() {
    CSampleVoicePreview* voice = restartVoice();
    if (voice == nullptr)
        return;
    m_layerLengths[0] = voice->getLayerLength(0);
    m_layerLengths[1] = voice->getLayerLength(1);
    m_controller->clearPadPreviewStale(m_padIndex, staleIndex());
    m_controller->setCurrentPadPreviewLength(0, m_layerLengths[0]);
    m_controller->setCurrentPadPreviewLength(1, m_layerLengths[1]);
    m_padChangedPending = true;
}

void CPadPreviewRenderer::padChanged(int pad) {
    if (!m_ready || m_controller == nullptr)
        return;
    // A renderer with a fixed layer works on pad 0, whatever pad is reported.
    m_padIndex = m_fixedLayer == kFollowCurrentLayer ? pad : 0;
    prepareVoice();
}

void CPadPreviewRenderer::padDataChanged() {
    if (!m_ready || m_controller == nullptr)
        return;
    prepareVoice();
    m_controller->invalidatePadPreviews(m_padIndex);
}

// Renders only when something changed and enough time has passed since the last render; otherwise
// the bitmaps from before are drawn again. start, span and leadIn are in milliseconds. A null
// context still allows the render but draws nothing.
void CPadPreviewRenderer::drawPreview(CDrawContext* context, const CRect& rect, float start, float span, float leadIn) {
    if (!m_ready || m_controller == nullptr)
        return;
    const bool needed = span != m_lastSpan || start != m_lastStart ||
                        m_controller->isPadPreviewStale(m_padIndex, staleIndex()) ||
                        rect.getWidth() > double(m_voiceColumns.size()) || (m_padChangedPending && m_renderedOnce);
    const uint32_t now = viewTicks();
    const bool due = int64_t(now) - int64_t(m_lastRenderTick) > int64_t(kMinRenderInterval);
    // Needed but too early: the flag records that a render is still owed.
    m_renderPending = needed && !due;
    if (needed && due)
        render(rect, start, span, leadIn);
    if (context == nullptr)
        return;
    m_sampleBitmap->draw(context, rect, CPoint(0, 0));
    if (m_displayMode != kSampleBandOnly)
        m_voiceBitmap->draw(context, rect, CPoint(0, 0));
}

void CPadPreviewRenderer::render(const CRect& rect, float start, float span, float leadIn) {
    m_lastRenderTick = viewTicks();
    m_renderedOnce = true;
    ++m_renderCount;
    const auto width = int32_t(rect.right - rect.left);
    const double height = rect.bottom - rect.top;
    // The column arrays only grow.
    for (std::vector<Column>* columns : {&m_voiceColumns, &m_sampleColumns})
        if (width > 0 && columns->size() < std::size_t(width))
            columns->assign(std::size_t(width), Column{});

    // The layer picks both the sample and its reverse parameter, so the two stay matched.
    const int32_t layer = m_fixedLayer != kFollowCurrentLayer ? m_fixedLayer : m_controller->getShownLayer(m_padIndex);
    CSampleVoicePreview* voice = restartVoice();
    ISample* sample = m_controller->getCurrentPadSample(layer);
    if (sample != nullptr) {
        // Types 0, 1 and 2 give 1, 2 and 3 frames, and type 4 gives 4 % 3 + 1 = 2. computeColumns
        // draws the sample band that many frames later. A negative type keeps the previous delay.
        if (voice != nullptr && voice->getFilterType() >= 0)
            m_filterDelayFrames = voice->getFilterType() % 3 + 1;
        const Nubra::ParameterProperty* reverse = m_controller->getCurrentPadParameter(kReverseParameter[layer]);
        const bool reversed = reverse != nullptr && reverse->getValueBool();
        float** data = sample->getData();
        computeColumns(data != nullptr ? data[0] : nullptr, data != nullptr ? data[1] : nullptr, m_sampleColumns, start,
                       span, leadIn, rect, sample->getFrameCount(), sample->getSampleRate(), true, reversed);
    } else {
        // Zero columns draw as a flat line, so the last sample's shape doesn't linger.
        std::fill(m_sampleColumns.begin(), m_sampleColumns.end(), Column{});
    }

    if (m_displayMode != kSampleBandOnly) {
        m_voiceFrames = voice != nullptr ? renderVoice(*voice, span + start + leadIn) : 0;
        computeColumns(m_left.data(), m_right.data(), m_voiceColumns, start, span, leadIn, rect, m_voiceFrames,
                       kRenderRate, false, false);
    }

    prepareBitmap(*m_sampleBitmap, width, height);
    const BandColours& sampleColours = kSampleBand[m_displayMode == kSampleBandOnly ? 1 : 0];
    drawBand(*m_sampleBitmap, m_sampleColumns, width, height, sampleColours.frame, sampleColours.fill);
    // Cleared even when only the sample band is shown, so no older voice band stays in it.
    prepareBitmap(*m_voiceBitmap, width, height);
    if (m_displayMode != kSampleBandOnly)
        drawBand(*m_voiceBitmap, m_voiceColumns, width, height, kVoiceBand.frame, kVoiceBand.fill);

    // drawPreview compares the next request's start and span with these to decide whether to
    // render again.
    m_lastRect = rect;
    m_lastSpan = span;
    m_lastStart = start;
    m_padChangedPending = false;
    m_controller->clearPadPreviewStale(m_padIndex, staleIndex());
}

// Runs the voice one frame at a time until it ends, the buffer is full or the requested time is
// covered. At 44100 frames a second, a total of 500 ms gives a limit of 22050 + 10 = 22060 frames.
// Returns the number of frames that computeColumns may read.
int32_t CPadPreviewRenderer::renderVoice(CSampleVoicePreview& voice, float total) {
    int32_t frames = 0;
    const auto limit = int32_t(total * kRenderRate * 0.001f + 10.0f);
    if (total > 0.0f) {
        // The voice is this renderer's alone: its cursors need no lock.
        voice.prepareOfflineRender(nullptr);
        AudioStereoBus out;
        while (voice.isActive() && frames < kBufferFrames && frames < limit) {
            m_left[std::size_t(frames)] = m_right[std::size_t(frames)] = 0.0f;
            out.attach(&m_left[std::size_t(frames)], &m_right[std::size_t(frames)], 1);
            voice.renderOffline(out, 1);
            ++frames;
            // Tested after the count goes up, so the note is released once, when exactly
            // kNoteOffFrame frames exist.
            if (frames == kNoteOffFrame)
                voice.release(0);
        }
    }
    // A voice that stops at frame 1000 with an envelope of 3000 samples counts as 3000 plus the
    // tail; the extra frames are the zeros left by restartVoice. The clamp below keeps the count
    // inside the buffers.
    if (frames < voice.getAmpEnvelopeSamples())
        frames = voice.getAmpEnvelopeSamples() + kEnvelopeTailFrames;
    frames = std::min(frames, kBufferFrames);
    m_layerLengths[0] = voice.getLayerLength(0);
    m_layerLengths[1] = voice.getLayerLength(1);
    m_controller->clearPadPreviewStale(m_padIndex, staleIndex());
    m_controller->setCurrentPadPreviewLength(0, m_layerLengths[0]);
    m_controller->setCurrentPadPreviewLength(1, m_layerLengths[1]);
    return frames;
}

// Turns a time window of audio into one lower and upper offset per pixel column, measured from the
// middle line. With more frames than pixels a column holds the extremes of its frames; otherwise
// it holds one interpolated value. Null left data leaves the columns unchanged.
void CPadPreviewRenderer::computeColumns(const float* left, const float* right, std::vector<Column>& columns,
                                         float start, float span, float leadIn, const CRect& rect, int32_t frames,
                                         float rate, bool shift, bool reversed) const {
    if (!m_ready || left == nullptr)
        return;
    // A mono sample has one channel: it reads as both.
    if (right == nullptr)
        right = left;
    const float r = rate * 0.001f;
    const auto n = int32_t(span * r);
    // First frame of the window. At 48000 a second, start 100 and leadIn 10 give 4800 - 480 =
    // 4320; start 0 gives -480, and frames before 0 read as silence.
    const float s = std::max(0.0f, start * r) - leadIn * r;
    // Negative because y grows downwards: in a band 80 high, a value of 0.5 lands at -20, above
    // the middle.
    const auto h = float(-(rect.bottom - rect.top) * 0.5);
    const float w = float(rect.right - rect.left);
    const auto count = int32_t(std::min<std::size_t>(columns.size(), std::size_t(std::max(0.0f, w))));
    if (count <= 0 || !(w > 0.0f))
        return;
    const float step = float(n) / w;
    const int32_t delay = shift ? m_filterDelayFrames : 0;
    const auto value = [&](int64_t i) -> float {
        if (i < 0 || i >= frames)
            return 0.0f;
        // Reversed playback mirrors the index: with 1000 frames, 0 reads frame 999.
        const int64_t k = reversed ? frames - 1 - i : i;
        return (left[k] + right[k]) * 0.5f;
    };

    if (float(n) > w) {
        int64_t i = int64_t(s) - delay;
        // Both start outside the normal range, on the wrong side, so the column's first value
        // replaces them.
        float lo = 2.0f, hi = -2.0f;
        int32_t col = 0;
        for (int32_t j = 0; j < n; ++j) {
            // With 1000 frames over 300 pixels a step is 3.33, so frames 0 to 3 fall in column 0
            // and frame 4 opens column 1. The limit keeps the index inside the columns being
            // filled.
            const auto m = std::min(int32_t(std::floor(float(j) / step)), count - 1);
            if (m != col) {
                // A column is stored only when the next one begins.
                columns[std::size_t(col)] = {std::clamp(lo, -1.0f, 1.0f) * h, std::clamp(hi, -1.0f, 1.0f) * h};
                lo = 2.0f;
                hi = -2.0f;
                col = m;
            }
            const float v = value(i);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++i;
        }
        // The last, partial column repeats the one before it.
        if (col > 0)
            columns[std::size_t(col)] = columns[std::size_t(col - 1)];
        return;
    }
    // With 100 frames over 400 pixels a step is 0.25, so column 3 lies three quarters of the way
    // from the first frame to the second.
    double t = double(s) - delay;
    for (int32_t p = 0; p < count; ++p) {
        const auto k = int64_t(t);
        const auto f = float(t - double(k));
        const float a = value(k);
        // At the last frame there is no neighbour, so its value is held instead of sloping to
        // zero.
        const float b = k + 1 >= 0 && k + 1 < frames ? value(k + 1) : a;
        const float y = (a + f * (b - a)) * h;
        columns[std::size_t(p)] = {y, y};
        t += step;
    }
}

void CPadPreviewRenderer::drawBand(CBitmap& bitmap, const std::vector<Column>& columns, int32_t width, double height,
                                   const CColor& frame, const CColor& fill) {
    CDrawContext* context = bitmap.getDrawContext();
    CVectorCanvas* canvas = bitmap.getCanvas();
    const int32_t count = std::min(width, int32_t(columns.size()));
    if (context == nullptr || canvas == nullptr || count <= 0)
        return;
    context->setFrameColor(frame);
    context->setFillColor(fill);
    context->setLineWidth(1.0);
    // The half pixel centres the one-pixel outline on the pixel column. The context's offset is
    // added by hand to each point of the path.
    const double x0 = 0.5 + context->getOffset().x;
    const double yc = height * 0.5 + context->getOffset().y;
    canvas->resetPath();
    canvas->moveTo(x0, columns[0].lower + yc);
    // The outline runs right along the lower edge and back along the upper one. With 4 columns it
    // visits lower 0, 1, 2, then upper 3, 2, 1, 0, and closes at the start.
    for (int32_t j = 0; j <= count - 2; ++j)
        canvas->lineTo(x0 + j, columns[std::size_t(j)].lower + yc);
    for (int32_t i = count - 1; i >= 0; --i)
        canvas->lineTo(x0 + i, columns[std::size_t(i)].upper + yc);
    canvas->lineTo(x0, columns[0].lower + yc);
    canvas->drawPath(CVectorCanvas::kFillAndStroke);
}

} // namespace Tovik
