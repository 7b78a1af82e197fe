// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's text: font selection, measuring and drawing through the glyph cache.
#include "gui/drawing/vector_canvas_impl.h"

#include "gui/drawing/utf8_decoder.h"
#include "gui/drawing/vector_canvas_paint.h"

#include <agg_renderer_scanline.h>

#include <cmath>

namespace {

// Rotated text only from this angle on; smaller angles draw upright.
constexpr double kMinTextAngle = 0.01;

} // namespace

// Fixes the units the other text methods work in. Outline fonts are loaded at the world-space
// height and drawn as paths; the other modes load the height in screen pixels, which is why
// textWidth() and glyphAscent() convert back to world units except in outline mode. A null face
// name becomes an empty string, and an unlisted mode is loaded as mono.
void CVectorCanvasImpl::setFont(const char* faceName, const unsigned char* faceData, unsigned faceSize, double height,
                                ETextMode mode, double angle) {
    m_textAngle = angle;
    m_fontHeight = height;
    m_textMode = mode;
    const int kind = (mode == kTextGray || mode == kTextLcd || mode == kTextOutline) ? mode : kTextMono;
    m_engine.load_font(faceName ? faceName : "", 0, kind, faceData, faceSize);
    m_engine.hinting((m_hinting == CGlyphEngine::kFontHinting || m_hinting == CGlyphEngine::kAutoHinting)
                         ? m_hinting
                         : CGlyphEngine::kNoHinting);
    m_engine.height(mode == kTextOutline ? height : worldToScreen(height));
    // LCD glyphs are made three times as wide, times lcdFactor(): a 12 pixel height with factor 1
    // gives a width of 36. textWidth() and the pen in drawText() have to undo this.
    m_engine.width(mode == kTextLcd ? worldToScreen(height) * 3.0 * m_engine.lcdFactor() : 0.0);
}

void CVectorCanvasImpl::setTextAlignment(EAlignX x, EAlignY y) {
    m_alignX = x;
    m_alignY = y;
}

void CVectorCanvasImpl::setFontEmbolden(double width) {
    m_embolden = width;
    m_engine.setEmbolden(worldToScreen(width));
}

void CVectorCanvasImpl::setFontCondense(double divisor) {
    m_condense = divisor;
    m_engine.setCondense(divisor);
}

// A character without a glyph adds nothing, just as drawText() skips it, so alignment matches what
// is drawn. An LCD advance of 30 with factor 1 counts as 10 pixels.
double CVectorCanvasImpl::textWidth(std::string_view text) {
    double sum = 0.0;
    CUtf8Decoder decoder(text);
    char32_t cp;
    while (decoder.next(cp)) {
        if (const agg::glyph_cache* gl = m_fontCache.glyph(unsigned(cp)))
            sum += usesLcdPen() ? gl->advance_x / (3.0 * m_engine.lcdFactor()) : gl->advance_x;
    }
    return m_textMode == kTextOutline ? sum : screenToWorld(sum);
}

double CVectorCanvasImpl::glyphAscent() {
    double a;
    if (const agg::glyph_cache* h = m_fontCache.glyph('H'))
        a = h->bounds.y2 - h->bounds.y1;
    else
        a = m_engine.ascender();
    return m_textMode == kTextOutline ? a : screenToWorld(a);
}

void CVectorCanvasImpl::drawText(double x, double y, std::string_view text, bool truncate, double extraDx,
                                 double extraDy) {
    double dx = 0.0;
    if (m_alignX == kAlignCenter)
        dx = -textWidth(text) / 2.0;
    else if (m_alignX == kAlignRight)
        dx = -textWidth(text);
    const double ascent = glyphAscent();
    double dy = 0.0;
    if (m_alignY == kAlignMiddle)
        dy = -ascent / 2.0;
    else if (m_alignY == kAlignTop)
        dy = -ascent;
    if (m_engine.flip_y())
        dy = -dy;

    // Cut to whole units before the extra offsets are added, so these keep their fraction: 10.7
    // with an extraDx of 0.5 starts at 10.5.
    double sx = x + dx, sy = y + dy;
    if (truncate) {
        sx = std::trunc(sx);
        sy = std::trunc(sy);
    }
    sx += extraDx;
    sy += extraDy;

    agg::trans_affine glyphMatrix;
    // Turns about the anchor x, y rather than the aligned start, so text keeps its alignment to
    // that point at an angle. Only outline glyphs go through this matrix.
    if (m_textAngle > kMinTextAngle) {
        glyphMatrix *= agg::trans_affine_translation(-x, -y);
        glyphMatrix *= agg::trans_affine_rotation(m_textAngle);
        glyphMatrix *= agg::trans_affine_translation(x, y);
    }

    double penX = sx, penY = sy;
    if (m_textMode != kTextOutline) {
        m_transform.transform(&penX, &penY);
        // From here the LCD pen counts thirds of a pixel, so the factor may only be applied after
        // the transform.
        if (usesLcdPen())
            penX *= 3.0;
    }

    CUtf8Decoder decoder(text);
    char32_t cp;
    while (decoder.next(cp)) {
        const agg::glyph_cache* gl = m_fontCache.glyph(unsigned(cp));
        if (!gl)
            continue;
        // Bitmaps land on whole positions, but penX keeps its fraction, so rounding does not add
        // up: advances of 7.4 from 0 place glyphs at 0, 7 and 15.
        if (gl->data_type == agg::glyph_data_outline)
            m_fontCache.init_embedded_adaptors(gl, penX, penY, 1.0);
        else
            m_fontCache.init_embedded_adaptors(gl, agg::iround(penX), agg::iround(penY));

        switch (gl->data_type) {
        case agg::glyph_data_mono:
            if (m_fillColor.a != 0) {
                agg::renderer_scanline_bin_solid<BaseStraight> ren(m_baseStraight);
                ren.color(m_fillColor);
                agg::render_scanlines(m_fontCache.mono_adaptor(), m_fontCache.mono_scanline(), ren);
            }
            break;
        case agg::glyph_data_gray8:
            if (usesLcdPen()) {
                if (m_fillColor.a != 0)
                    agg::render_scanlines_aa_solid(m_fontCache.gray8_adaptor(), m_fontCache.gray8_scanline(), m_baseLcd,
                                                   m_fillColor);
            } else if (m_fillColor.a != 0) {
                renderPaint(m_fontCache.gray8_adaptor(), m_fontCache.gray8_scanline(), m_fillColor, true);
            }
            break;
        case agg::glyph_data_outline: {
            // Replaces whatever path the canvas held, so outline text must not be drawn while a
            // path is being built.
            resetPath();
            agg::conv_transform<CGlyphEngine::path_adaptor_type> placed(m_fontCache.path_adaptor(), glyphMatrix);
            m_path.concat_path(placed);
            drawPath(kFillAndStroke);
            break;
        }
        default:
            break;
        }
        // penX is already in thirds here, so only lcdFactor() is divided out, without the 3 that
        // textWidth() uses.
        penX += usesLcdPen() ? gl->advance_x / m_engine.lcdFactor() : gl->advance_x;
        penY += gl->advance_y;
    }
}
