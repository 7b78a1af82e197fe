// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws one manifest entry with the vector canvas into a straight BGRA buffer, frame by frame:
// one dark theme for the whole editor, the editor's amber accent, pixel-aligned edges.

#include "gui/drawing/canvas_types.h"
#include "resources/artwork_manifest.h"

#include <cstdint>
#include <string>
#include <vector>

class CVectorCanvas;

namespace artwork {

class CArtworkPainter {
public:
    // fontData: the TrueType face for labels (may be empty: no labels).
    explicit CArtworkPainter(std::vector<unsigned char> fontData);
    ~CArtworkPainter();

    // width × height straight BGRA pixels, rows top-down.
    std::vector<std::uint8_t> paint(const ArtworkEntry& entry);

private:
    struct Frame {
        double w, h;
        int index, count;
    };
    void paintFrame(const ArtworkEntry& e, const Frame& f);
    void panel(const ArtworkEntry& e, const Frame& f);
    void tile(const ArtworkEntry& e, const Frame& f);
    void button(const ArtworkEntry& e, const Frame& f);
    void led(const ArtworkEntry& e, const Frame& f);
    void knob(const ArtworkEntry& e, const Frame& f);
    void fader(const ArtworkEntry& e, const Frame& f);
    void wheel(const ArtworkEntry& e, const Frame& f);
    void handle(const ArtworkEntry& e, const Frame& f);
    void meter(const ArtworkEntry& e, const Frame& f);
    void icon(const ArtworkEntry& e, const Frame& f);
    void keys(const ArtworkEntry& e, const Frame& f);
    void bar(const ArtworkEntry& e, const Frame& f, bool pageBar);
    void overlay(const ArtworkEntry& e, const Frame& f);
    void effect(const ArtworkEntry& e, const Frame& f);
    void scrollBar(const ArtworkEntry& e, const Frame& f);

    // Draws a glyph centred in the box with a stroke colour.
    void glyph(EGlyph g, double x, double y, double w, double h, std::uint32_t colour);
    // A label at a size, stepped down until it is no wider than maxWidth (0: any width).
    // The size, at most the one given, at which the text fits the width (no limit for 0).
    double fittingSize(const std::string& s, double size, double maxWidth);
    void text(const std::string& s, double cx, double cy, double size, std::uint32_t colour,
              CVectorCanvasTypes::EAlignX align = CVectorCanvasTypes::kAlignCenter, double maxWidth = 0.0);
    void cellBar(const ArtworkEntry& e, const Frame& f, const BarLayout& layout);
    void cellRow(const ArtworkEntry& e, const BarLayout& layout, double height, bool lit);
    void roundRect(double x1, double y1, double x2, double y2, double r, std::uint32_t fill, std::uint32_t line,
                   double lineWidth = 1.0);
    void gradientRect(double x1, double y1, double x2, double y2, double r, std::uint32_t top, std::uint32_t bottom,
                      std::uint32_t line);

    std::vector<unsigned char> m_font;
    CVectorCanvas* m_canvas;
};

// The packed colour of a tone (red in the low byte), with an alpha.
std::uint32_t toneColour(ETone tone, unsigned alpha = 255);

} // namespace artwork
