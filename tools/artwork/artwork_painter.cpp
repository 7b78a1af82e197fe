// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/artwork_painter.h"

#include "editor/displays/drum_pad_layout.h"

#include "gui/drawing/vector_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace artwork {
namespace {

// Paints interface pictures from short descriptions and returns them as raw 32-bit pixels. paint()
// cuts the picture into equal frames stacked from top to bottom and moves the origin to each one,
// and paintFrame() picks the method for the entry's style. Those methods build everything from
// rectangles, gradients, text and glyphs, and read the frame index as a state, a value or a key.
// One canvas is shared by all of them and keeps its colours and line settings between calls, so
// each helper sets what it depends on.
constexpr std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The theme: near-black blue-greys from the window to the raised controls.
constexpr std::uint32_t kWindow = rgba(21, 22, 29);
constexpr std::uint32_t kPanelTop = rgba(36, 38, 50);
constexpr std::uint32_t kPanelBottom = rgba(27, 28, 38);
constexpr std::uint32_t kSection = rgba(31, 33, 44);
constexpr std::uint32_t kEdge = rgba(58, 61, 80);
// The window's upper panel, darker than the pages' (the browser paints the same where it reaches past it).
constexpr std::uint32_t kUpperPanelTop = rgba(26, 27, 36);
constexpr std::uint32_t kUpperPanelBottom = rgba(22, 23, 31);
constexpr double kCustomsListTop = 416.0;
constexpr std::uint32_t kEdgeLight = rgba(78, 82, 106);
constexpr std::uint32_t kRaisedTop = rgba(58, 61, 79);
constexpr std::uint32_t kRaisedBottom = rgba(40, 42, 56);
constexpr std::uint32_t kPressedTop = rgba(30, 31, 41);
constexpr std::uint32_t kPressedBottom = rgba(44, 46, 61);
constexpr std::uint32_t kSecondaryText = rgba(161, 163, 193);
constexpr std::uint32_t kShadow = rgba(0, 0, 0, 110);
// Zero doubles as "no fill" or "no line" in roundRect() and as "no line" in gradientRect().
constexpr std::uint32_t kNone = 0;
// Labels step down to fit their room, but no smaller than this.
constexpr double kSmallestLabel = 5.0;

// Shift 0 is red, 8 green, 16 blue and 24 alpha, as packed by rgba(): the accent (255, 194, 29) at
// full alpha is 0xFF1DC2FF.
unsigned channel(std::uint32_t c, int shift) {
    return (c >> shift) & 0xFF;
}

// Replaces the alpha instead of scaling it, so any earlier transparency is lost. The value must
// not exceed 255.
std::uint32_t withAlpha(std::uint32_t c, unsigned a) {
    return (c & 0x00FFFFFFu) | (a << 24);
}

// Blends each channel, alpha included; 0 gives the first colour and 1 the second. Halfway between
// 60 and 255 is 157.5, rounded to 158. Keep t within 0 to 1, or a channel can leave its byte and
// spill into its neighbours.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    auto m = [&](int s) { return unsigned(std::lround(channel(a, s) * (1.0 - t) + channel(b, s) * t)); };
    return m(0) | (m(8) << 8) | (m(16) << 16) | (m(24) << 24);
}

// Splits at '|': "A|B" gives two entries, "A|" gives "A" and an empty one, and an empty string
// gives none. Callers use the empty list to tell that there is no caption. The label must not be
// null.
std::vector<std::string> splitLabels(const char* label) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = label; *p; ++p) {
        if (*p == '|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty() || !out.empty())
        out.push_back(cur);
    return out;
}

} // namespace

std::uint32_t toneColour(ETone tone, unsigned alpha) {
    switch (tone) {
    case ETone::kAccent:
        return rgba(255, 194, 29, alpha);
    case ETone::kSilver:
        return rgba(161, 163, 193, alpha);
    case ETone::kRed:
        return rgba(232, 64, 56, alpha);
    case ETone::kWhite:
        return rgba(236, 237, 242, alpha);
    case ETone::kGreen:
        return rgba(92, 206, 120, alpha);
    case ETone::kPurple:
        return rgba(168, 120, 232, alpha);
    case ETone::kBlue:
        return rgba(72, 156, 240, alpha);
    case ETone::kYellow:
        return rgba(255, 226, 120, alpha);
    case ETone::kGrey:
        return rgba(110, 112, 128, alpha);
    }
    // Reached only by a value outside the enumeration; white is the fallback.
    return rgba(255, 255, 255, alpha);
}

// An empty font is accepted: fittingSize() then returns the size it was given and text() draws
// nothing.
CArtworkPainter::CArtworkPainter(std::vector<unsigned char> fontData)
    : m_font(std::move(fontData)), m_canvas(new CVectorCanvas) {}

CArtworkPainter::~CArtworkPainter() {
    delete m_canvas;
}

std::vector<std::uint8_t> CArtworkPainter::paint(const ArtworkEntry& e) {
    // The buffer starts fully transparent, so whatever a style leaves unpainted stays see-through.
    std::vector<std::uint8_t> pixels(std::size_t(e.width) * std::size_t(e.height) * 4, 0);
    m_canvas->attach(pixels.data(), std::uint32_t(e.width), std::uint32_t(e.height), e.width * 4);
    // A frame count of zero or less counts as one. A picture 120 high with 3 frames gives frames
    // of 40.
    const int frames = std::max(1, e.frames);
    const double fh = double(e.height) / frames;
    for (int i = 0; i < frames; ++i) {
        // Translations add up, so each frame starts from a clean transformation; without the
        // reset, frame 2 would begin at 3 × fh instead of 2 × fh. The clip box, given in picture
        // coordinates, keeps a frame from painting into its neighbours.
        m_canvas->resetTransformations();
        m_canvas->setClipBox(0, i * fh, e.width, (i + 1) * fh);
        m_canvas->translate(0, i * fh);
        paintFrame(e, Frame{double(e.width), fh, i, frames});
    }
    // The canvas outlives this call while the buffer leaves with the caller, so it must not keep
    // the pointer.
    m_canvas->attach(nullptr, 0, 0, 0);
    return pixels;
}

void CArtworkPainter::paintFrame(const ArtworkEntry& e, const Frame& f) {
    switch (e.style) {
    case EStyle::kPanel:
        return panel(e, f);
    case EStyle::kTile:
        return tile(e, f);
    case EStyle::kButton:
        return button(e, f);
    case EStyle::kLed:
        return led(e, f);
    case EStyle::kKnob:
        return knob(e, f);
    case EStyle::kFader:
        return fader(e, f);
    case EStyle::kWheel:
        return wheel(e, f);
    case EStyle::kHandle:
        return handle(e, f);
    case EStyle::kMeter:
        return meter(e, f);
    case EStyle::kIcon:
        return icon(e, f);
    case EStyle::kKeys:
        return keys(e, f);
    case EStyle::kPageBar:
        return bar(e, f, true);
    case EStyle::kTabBar:
        return bar(e, f, false);
    case EStyle::kOverlay:
        return overlay(e, f);
    case EStyle::kEffect:
        return effect(e, f);
    case EStyle::kScrollBar:
        return scrollBar(e, f);
    }
}

// A line is drawn inside the bounds: one unit wide on a rectangle from 0 to 10, its path runs from
// 0.5 to 9.5 and covers the outermost pixels. Fill and line are both set on every call, so nothing
// is carried over from the previous shape.
void CArtworkPainter::roundRect(double x1, double y1, double x2, double y2, double r, std::uint32_t fill,
                                std::uint32_t line, double lineWidth) {
    CVectorCanvas& c = *m_canvas;
    if (fill)
        c.setFillColor(fill);
    else
        c.noFill();
    if (line)
        c.setLineColor(line);
    else
        c.noLine();
    c.setLineWidth(lineWidth);
    // Strokes sit on pixel centres so one-pixel edges stay crisp.
    const double inset = line ? lineWidth * 0.5 : 0.0;
    if (r > 0)
        c.drawRoundedRect(x1 + inset, y1 + inset, x2 - inset, y2 - inset, r);
    else
        c.drawRectangle(x1 + inset, y1 + inset, x2 - inset, y2 - inset);
}

void CArtworkPainter::gradientRect(double x1, double y1, double x2, double y2, double r, std::uint32_t top,
                                   std::uint32_t bottom, std::uint32_t line) {
    CVectorCanvas& c = *m_canvas;
    // Both ends share the same x, so the colour runs straight down from top to bottom.
    c.fillLinearGradient(x1, y1, x1, y2, top, bottom, 1.0);
    if (line)
        c.setLineColor(line);
    else
        c.noLine();
    c.setLineWidth(1.0);
    const double inset = line ? 0.5 : 0.0;
    if (r > 0)
        c.drawRoundedRect(x1 + inset, y1 + inset, x2 - inset, y2 - inset, r);
    else
        c.drawRectangle(x1 + inset, y1 + inset, x2 - inset, y2 - inset);
    // Takes the gradient off the canvas, so a later shape that sets no fill of its own does not
    // pick it up.
    c.setFillColor(kNone);
}

// Besides returning the size, this leaves the font selected at that size, and text() draws with
// it. A maxWidth of zero or less means no limit. Steps are half a unit, and a label that is still
// too wide at the smallest size is drawn over its room.
double CArtworkPainter::fittingSize(const std::string& s, double size, double maxWidth) {
    if (m_font.empty() || s.empty())
        return size;
    CVectorCanvas& c = *m_canvas;
    c.setFont("artwork-label", m_font.data(), unsigned(m_font.size()), size, CVectorCanvas::kTextGray, 0.0);
    // A label never loses letters: its size steps down until it fits.
    while (maxWidth > 0.0 && size > kSmallestLabel && c.textWidth(s) > maxWidth) {
        size -= 0.5;
        c.setFont("artwork-label", m_font.data(), unsigned(m_font.size()), size, CVectorCanvas::kTextGray, 0.0);
    }
    return size;
}

// The meaning of cx depends on the alignment: left edge, centre or right edge of the text. cy is
// the middle of its height.
void CArtworkPainter::text(const std::string& s, double cx, double cy, double size, std::uint32_t colour,
                           CVectorCanvasTypes::EAlignX align, double maxWidth) {
    if (m_font.empty() || s.empty())
        return;
    CVectorCanvas& c = *m_canvas;
    size = fittingSize(s, size, maxWidth);
    c.setTextAlignment(align, CVectorCanvas::kAlignMiddle);
    c.setFillColor(colour);
    c.setLineColor(colour);
    c.drawText(cx, cy, s);
}

void CArtworkPainter::panel(const ArtworkEntry& e, const Frame& f) {
    // Size alone picks one of three forms: at least 600 wide and over 800 high is the whole
    // window, other wide pictures are pages or large panels, and anything narrower is a small
    // framed panel.
    const bool large = f.w >= 600;
    if (large && f.h > 800) {
        // The editor window: top bar, pad area, page bar slot, page area and a status strip.
        roundRect(0, 0, f.w, f.h, 0, kWindow, kNone);
        gradientRect(0, 0, f.w, 46, 0, kPanelTop, kPanelBottom, kNone);
        roundRect(0, 45, f.w, 46, 0, kEdge, kNone);
        text(e.label, kWindowTitleLeft, kWindowTitleMiddle, kWindowTitleSize, toneColour(e.tone),
             CVectorCanvas::kAlignLeft);
        const PanelRect upper = windowUpperPanel(f.w);
        gradientRect(upper.left, upper.top, upper.right, upper.bottom, 6, kUpperPanelTop, kUpperPanelBottom, kEdge);
        const PanelRect pages = windowPageArea(f.w);
        gradientRect(pages.left, pages.top, pages.right, pages.bottom, 6, kPanelTop, kPanelBottom, kEdge);
        gradientRect(0, 864, f.w, f.h, 0, kPanelBottom, kWindow, kNone);
        roundRect(0, 864, f.w, 865, 0, withAlpha(kEdge, 160), kNone);
        // The short underline is drawn straight on the canvas, so it has to set its own colour and
        // width; the rectangles before it leave theirs behind.
        m_canvas->setLineColor(toneColour(e.tone, 200));
        m_canvas->setLineWidth(2.0);
        m_canvas->drawLine(18, 40, 60, 40);
        return;
    }
    if (large) {
        roundRect(0, 0, f.w, f.h, 0, kWindow, kNone);
        const PanelRect frame = pageFrame(f.w, f.h);
        gradientRect(frame.left, frame.top, frame.right, frame.bottom, 6, kPanelTop, kPanelBottom, kEdge);
        // A header strip with the title, and an inner well for the page's controls.
        const bool page = f.h <= 400;
        // Pictures up to 400 high count as pages and use the shared page measures; taller ones get
        // a header of 40 and a larger title.
        const double header = page ? kPageHeader : 40;
        const PanelRect well = pageWell(f.w, f.h, e.name);
        // A well without width means that the page has none, so nothing is drawn.
        if (well.right > well.left)
            roundRect(well.left, page ? well.top : header + kPanelWellGap, well.right, well.bottom, 5, kSection,
                      withAlpha(kEdge, 200));
        const double left = titleLeft(e.name);
        // A panel without a title (a list's background) has no underline either.
        if (e.label[0] != 0) {
            m_canvas->setLineColor(toneColour(e.tone, 200));
            m_canvas->setLineWidth(2.0);
            m_canvas->drawLine(left - 2, header + 1, left + 46, header + 1);
        }
        text(e.label, left, page ? kPageTitleMiddle : header * 0.5 + 2, page ? kPageTitleSize : 20, toneColour(e.tone),
             CVectorCanvas::kAlignLeft);
    } else {
        gradientRect(0, 0, f.w, f.h, 4, kPanelTop, kPanelBottom, kEdge);
        roundRect(1, 1, f.w - 1, 2, 0, withAlpha(kEdgeLight, 90), kNone);
        text(e.label, 8, 9, 9, toneColour(e.tone), CVectorCanvas::kAlignLeft);
    }
}

namespace {

// The bottom of the scopes' box of the tile table whose picture this is.
double scopeBoxBottom(std::string_view name) {
    // The picture's name is looked up among the backgrounds of the four tile layouts, so the
    // painted box follows the table that places the scopes. A name that none of them uses falls
    // back to 110.
    for (const Tovik::PadTileLayout& layout : {Tovik::initPadTileLayoutFull(), Tovik::initPadTileLayoutFullExpanded(),
                                               Tovik::initPadTileLayoutSlim(), Tovik::initPadTileLayoutSlimExpanded()})
        if (name == layout.background) {
            const Tovik::PadTileRect& scopes = layout[Tovik::kSlotScopes];
            return scopes.y + scopes.height;
        }
    return 110;
}

} // namespace

void CArtworkPainter::tile(const ArtworkEntry& e, const Frame& f) {
    gradientRect(0, 0, f.w, f.h, 5, kPanelTop, kPanelBottom, kEdge);
    // The header holds the pad's name and the sample slot below it.
    roundRect(3, 3, f.w - 3, 22, 3, kSection, kEdge);
    roundRect(3, Tovik::kPadTileScopeBoxTop, f.w - 3, scopeBoxBottom(e.name), 3, rgba(17, 18, 24), kEdge);
    // Faint stripes 6 apart fill the tile's foot: at a height of 400 they start at 340 and the
    // last stands at 388.
    for (double y = f.h - 60; y < f.h - 8; y += 6)
        roundRect(6, y, f.w - 6, y + 1, 0, withAlpha(kEdge, 80), kNone);
    // The expanded tiles frame the custom-controls list, which starts 416 units down.
    if (e.glyph == EGlyph::kCustomize)
        roundRect(1, kCustomsListTop - 3, f.w - 1, f.h - 1, 3, kSection, withAlpha(toneColour(e.tone), 90));
    if (e.glyph == EGlyph::kPad) {
        roundRect(3, 26, f.w - 3, f.h - 3, 3, withAlpha(toneColour(e.tone), 14), withAlpha(toneColour(e.tone), 120));
        glyph(EGlyph::kPad, f.w * 0.5 - 12, f.h * 0.55, 24, 24, toneColour(e.tone, 180));
    }
    // Drawn last so that the tone's line lies over the top edge of everything else.
    roundRect(0.5, 0.5, f.w - 0.5, 1.5, 0, withAlpha(toneColour(e.tone), 140), kNone);
}

void CArtworkPainter::button(const ArtworkEntry& e, const Frame& f) {
    // Only frame 1 is the lit picture; any other index gives the unlit one.
    const bool on = f.index == 1;
    // Wide buttons keep a margin for their glow; small ones fill their cell.
    const double m = f.w >= 40 && f.h >= 40 ? std::min(f.w, f.h) * 0.22 : 0.5;
    // In a cell of 60 × 40 the margin is 22% of 40, that is 8.8, so the face runs from 8.8 to 51.2
    // across and from 8.8 to 31.2 down.
    const double x1 = m, y1 = m, x2 = f.w - m, y2 = f.h - m;
    const double r = std::min(4.0, (y2 - y1) * 0.3);
    const std::uint32_t accent = toneColour(e.tone);
    // Shadow and glow reach up to 3 units outside the face, so they are drawn only when the margin
    // leaves room. Both come before the face, which covers their middle.
    if (m > 2)
        roundRect(x1 + 1, y1 + 2, x2 + 1, y2 + 2, r, kShadow, kNone);
    if (on) {
        if (m > 2)
            roundRect(x1 - 3, y1 - 3, x2 + 3, y2 + 3, r + 3,
                      withAlpha(e.tone == ETone::kSilver ? kEdgeLight : accent, 40), kNone);
        gradientRect(x1, y1, x2, y2, r, kPressedTop, kPressedBottom,
                     withAlpha(e.tone == ETone::kSilver ? kEdgeLight : accent, 230));
    } else {
        gradientRect(x1, y1, x2, y2, r, kRaisedTop, kRaisedBottom, kEdgeLight);
    }
    // Silver buttons light up white, coloured ones in their colour.
    const std::uint32_t lit = e.tone == ETone::kSilver ? rgba(240, 241, 246) : accent;
    // The silver tone equals kSecondaryText, so lighting a silver caption in its own tone would
    // look the same as the unlit one.
    const std::uint32_t ink = on ? lit : kSecondaryText;
    const auto labels = splitLabels(e.label);
    const double bw = x2 - x1, bh = y2 - y1;
    if (e.glyph != EGlyph::kNone) {
        // A glyph alone is centred at 62% of the face's smaller side. Beside a caption it shrinks
        // to 50% and moves to the left edge. Only the first label is used in either case.
        const double s = std::min(bw, bh) * (labels.empty() ? 0.62 : 0.5);
        const double gx = labels.empty() ? x1 + (bw - s) * 0.5 : x1 + 6;
        glyph(e.glyph, gx, y1 + (bh - s) * 0.5, s, s, ink);
        if (!labels.empty())
            text(labels[0], gx + s + 5, y1 + bh * 0.5, std::min(11.0, bh * 0.42), ink, CVectorCanvas::kAlignLeft);
    } else if (!labels.empty()) {
        text(labels[0], x1 + bw * 0.5, y1 + bh * 0.5, buttonCaptionSize(e), ink, CVectorCanvas::kAlignCenter, bw - 4);
    }
}

void CArtworkPainter::led(const ArtworkEntry& e, const Frame& f) {
    bool onAbove = false;
    for (const char* name : kOnImageAbove)
        onAbove = onAbove || std::string_view(name) == e.name;
    // Entries named in kOnImageAbove have their lit picture first; for the others it is frame 1.
    const bool on = onAbove ? f.index == 0 : f.index == 1;
    const std::uint32_t accent = toneColour(e.tone);
    const double s = std::min(f.w, f.h);
    // The radius below is half the cell less 6.5, so it would shrink to nothing at 13. From 20
    // upwards at least 3.5 is left; a smaller power entry is drawn as a flat button instead.
    if (e.glyph == EGlyph::kPower && s >= 20) {
        // The round on/off switch of a page section.
        const double cx = f.w * 0.5, cy = f.h * 0.5, r = s * 0.5 - 6.5;
        m_canvas->setFillColor(on ? kPressedTop : kRaisedBottom);
        m_canvas->setLineColor(on ? accent : kEdgeLight);
        m_canvas->setLineWidth(1.0);
        m_canvas->drawEllipse(cx, cy, r, r);
        glyph(EGlyph::kPower, cx - r * 0.6, cy - r * 0.6, r * 1.2, r * 1.2, on ? accent : kSecondaryText);
        return;
    }
    const auto labels = splitLabels(e.label);
    if (!labels.empty() || e.glyph != EGlyph::kNone) {
        // A flat text or arrow button in a tight row.
        roundRect(0, 0, f.w, f.h, 2, on ? withAlpha(accent, 60) : kRaisedBottom, on ? accent : kEdge);
        if (!labels.empty())
            text(labels[0], f.w * 0.5, f.h * 0.5, std::max(5.0, f.h - 1.0), on ? accent : kSecondaryText);
        else
            glyph(e.glyph, f.w * 0.5 - f.h * 0.35, f.h * 0.15, f.h * 0.7, f.h * 0.7, on ? accent : kSecondaryText);
        return;
    }
    // A small lamp or dip switch: a dark socket, a lit core when on.
    const bool tall = f.h > f.w * 1.2;
    roundRect(0.5, 0.5, f.w - 0.5, f.h - 0.5, std::min(f.w, f.h) * 0.25, kPressedTop, kEdge);
    // The dip switch's slider fills the upper half when on and the lower when off: at a height of
    // 20 it spans 2 to 10 or 10 to 18.
    if (tall) {
        const double knobTop = on ? 2 : f.h * 0.5;
        gradientRect(2, knobTop, f.w - 2, knobTop + f.h * 0.5 - 2, 1.5, on ? accent : kRaisedTop,
                     on ? mix(accent, kWindow, 0.35) : kRaisedBottom, kNone);
    } else {
        const double r = s * 0.5 - 2;
        m_canvas->setFillColor(on ? accent : kRaisedBottom);
        m_canvas->noLine();
        m_canvas->drawEllipse(f.w * 0.5, f.h * 0.5, r, r);
    }
}

void CArtworkPainter::knob(const ArtworkEntry& e, const Frame& f) {
    CVectorCanvas& c = *m_canvas;
    // The first frame is 0 and the last is 1. A single frame gives 0, which also avoids dividing
    // by zero.
    const double v = f.count > 1 ? double(f.index) / (f.count - 1) : 0.0;
    const double cx = f.w * 0.5, cy = f.h * 0.5, r = std::min(f.w, f.h) * 0.5 - 1.0;
    // Angles grow clockwise because y points down. The track starts at 135°, lower left, and
    // sweeps 270° over the top to the lower right, leaving the gap at the bottom; a value of 0.5
    // points straight up at 270°.
    const double start = std::numbers::pi * 0.75, sweep = std::numbers::pi * 1.5;
    const std::uint32_t accent = toneColour(e.tone);
    // Track and value arc.
    c.noFill();
    c.setLineWidth(std::max(1.5, r * 0.2));
    c.setLineColor(rgba(14, 15, 20));
    c.drawArc(cx, cy, r - 1, r - 1, start, sweep);
    // At zero only the dark track is drawn.
    if (v > 0) {
        c.setLineColor(accent);
        c.drawArc(cx, cy, r - 1, r - 1, start, sweep * v);
    }
    // Cap with its pointer.
    const double cap = r * 0.62;
    // The gradient's centre sits up and to the left of the cap, so the light seems to fall from
    // there.
    c.fillRadialGradient(cx - cap * 0.3, cy - cap * 0.3, cap * 1.6, kRaisedTop, kRaisedBottom, 1.0);
    c.setLineColor(rgba(12, 13, 18));
    c.setLineWidth(1.0);
    c.drawEllipse(cx, cy, cap, cap);
    // Ends the radial gradient so that it does not remain as the canvas's fill.
    c.setFillColor(kNone);
    // The pointer uses the angle at which the value arc ends, so the two always agree.
    const double a = start + sweep * v;
    c.setLineColor(rgba(240, 240, 245));
    c.setLineWidth(std::max(1.2, r * 0.14));
    c.drawLine(cx + std::cos(a) * cap * 0.25, cy + std::sin(a) * cap * 0.25, cx + std::cos(a) * cap * 0.92,
               cy + std::sin(a) * cap * 0.92);
}

void CArtworkPainter::fader(const ArtworkEntry& e, const Frame& f) {
    const double v = f.count > 1 ? double(f.index) / (f.count - 1) : 0.0;
    const double cy = f.h * 0.5;
    roundRect(2, cy - 1.5, f.w - 2, cy + 1.5, 1.5, rgba(14, 15, 20), kNone);
    // The cap keeps 2 units clear at both ends: in a frame 100 wide its left edge travels from 2
    // to 92 and its right edge ends at 98.
    const double knobW = 6, x = 2 + (f.w - 4 - knobW) * v;
    // The coloured track ends under the middle of the cap, which is painted afterwards and hides
    // the end.
    roundRect(2, cy - 1.5, x + knobW * 0.5, cy + 1.5, 1.5, toneColour(e.tone), kNone);
    gradientRect(x, 2, x + knobW, f.h - 2, 1.5, kRaisedTop, kRaisedBottom, kEdgeLight);
    roundRect(x + knobW * 0.5 - 0.5, 4, x + knobW * 0.5 + 0.5, f.h - 4, 0, toneColour(e.tone), kNone);
}

void CArtworkPainter::wheel(const ArtworkEntry& e, const Frame& f) {
    // A wheel seen from its edge: ribs move along it, the centre mark shows the value.
    const double v = f.count > 1 ? double(f.index) / (f.count - 1) : 0.5;
    gradientRect(0, 0, f.w, f.h, 3, rgba(18, 19, 25), rgba(30, 32, 42), kEdge);
    for (int i = 0; i < 16; ++i) {
        // Sixteen ribs share half a turn, and the value shifts them by up to a quarter turn more.
        // The negative cosine turns the angle into a place across the width, so ribs crowd
        // together near the edges as on a real cylinder.
        const double phase = (i / 16.0 + v * 0.5) * std::numbers::pi;
        const double x = f.w * 0.5 - std::cos(phase) * (f.w * 0.5 - 3);
        const double shade = std::sin(phase);
        // Past half a turn the sine goes negative and the sum could drop below zero. It is held at
        // zero because converting a negative double to unsigned is undefined.
        const unsigned alpha = unsigned(std::max(0.0, 40 + 120 * shade)); // ribs turned away stay unlit
        roundRect(x - 0.5, 2, x + 0.5, f.h - 2, 0, withAlpha(kEdgeLight, alpha), kNone);
    }
    const double x = 3 + (f.w - 6) * v;
    roundRect(x - 1.5, 1, x + 1.5, f.h - 1, 1, toneColour(e.tone), kNone);
}

void CArtworkPainter::handle(const ArtworkEntry& e, const Frame& f) {
    const std::uint32_t accent = toneColour(e.tone);
    // More than one frame marks a round node with states; a single frame is a drag bar.
    if (f.count > 1) {
        // Envelope node: normal, hovered, grabbed.
        const double r = std::min(f.w, f.h) * 0.5 - 1;
        m_canvas->setFillColor(f.index == 0 ? kRaisedTop : withAlpha(accent, f.index == 1 ? 160 : 255));
        m_canvas->setLineColor(f.index == 0 ? accent : rgba(255, 255, 255));
        m_canvas->setLineWidth(1.0);
        m_canvas->drawEllipse(f.w * 0.5, f.h * 0.5, r, r);
        return;
    }
    gradientRect(0, 0, f.w, f.h, 2, kRaisedTop, kRaisedBottom, kEdgeLight);
    // The accent line follows the longer side; a square handle gets the upright one.
    if (f.w > f.h)
        roundRect(3, f.h * 0.5 - 0.5, f.w - 3, f.h * 0.5 + 0.5, 0, accent, kNone);
    else
        roundRect(f.w * 0.5 - 0.5, 3, f.w * 0.5 + 0.5, f.h - 3, 0, accent, kNone);
}

void CArtworkPainter::meter(const ArtworkEntry&, const Frame& f) {
    // Fully lit, green at the bottom through amber to red at the top, in 2-pixel segments.
    for (double y = 0; y + 2 <= f.h; y += 3) {
        // t is 1 at the top and falls towards the bottom. Both ramps give the same amber at 0.7,
        // so the colour does not jump there. Halfway up, t is 0.5 and the first ramp stands at 0.5
        // / 0.7, about 71% of the way from green to amber.
        const double t = 1.0 - y / f.h;
        const std::uint32_t c = t < 0.7 ? mix(rgba(60, 190, 100), rgba(255, 194, 29), t / 0.7)
                                        : mix(rgba(255, 194, 29), rgba(232, 64, 56), (t - 0.7) / 0.3);
        roundRect(0, y, f.w, y + 2, 0, c, kNone);
    }
}

void CArtworkPainter::icon(const ArtworkEntry& e, const Frame& f) {
    glyph(e.glyph, 0, 0, f.w, f.h, toneColour(e.tone));
}

void CArtworkPainter::keys(const ArtworkEntry& e, const Frame& f) {
    // The frame index is a semitone counted from C, so 1, 3, 6, 8 and 10 are black. Index 12 is
    // the C that closes the octave; the check below keeps it out of the table.
    static constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    const bool black = f.index < 12 && kBlack[f.index];
    const std::uint32_t tint = toneColour(e.tone);
    // The tone carries the state: white and grey are keys at rest, and any other tone is a pressed
    // key tinted in that colour.
    const bool pressed = e.tone != ETone::kWhite && e.tone != ETone::kGrey;
    if (black) {
        // A black key takes 62% of the cell both ways. The rest of its frame stays transparent.
        const double w = f.w * 0.62;
        const std::uint32_t top = pressed ? mix(tint, rgba(20, 20, 26), 0.35) : rgba(36, 37, 46);
        gradientRect((f.w - w) * 0.5, 0, (f.w + w) * 0.5, f.h * 0.62, 2, rgba(20, 21, 27), top, rgba(8, 8, 12));
        return;
    }
    const std::uint32_t top = pressed ? mix(tint, rgba(255, 255, 255), 0.45) : mix(tint, rgba(255, 255, 255), 0.2);
    const std::uint32_t bottom = pressed ? tint : mix(tint, rgba(150, 152, 170), 0.25);
    gradientRect(0.5, 0, f.w - 0.5, f.h, 2, top, bottom, rgba(40, 42, 54));
    // The key that closes the keyboard carries the case's edge on its right.
    if (f.index == 12)
        gradientRect(f.w - 3, 0, f.w, f.h, 0, rgba(30, 31, 41), rgba(14, 15, 20), kNone);
}

void CArtworkPainter::cellBar(const ArtworkEntry& e, const Frame& f, const BarLayout& layout) {
    // Some bars hold both states in one picture, the unlit row above the lit one. The others have
    // a frame for each state and draw a single row per call.
    if (e.frames == 1 && layout.rowHeight > 0) {
        for (int row = 0; row < 2; ++row) {
            // The translations add up: with a top of 2 and rows of 20, the first row starts at 2
            // and the second at 22.
            m_canvas->translate(0, row == 0 ? layout.top : layout.rowHeight);
            cellRow(e, layout, layout.rowHeight, row == 1);
        }
        return;
    }
    cellRow(e, layout, f.h, f.index == 1);
}

void CArtworkPainter::cellRow(const ArtworkEntry& e, const BarLayout& layout, double height, bool lit) {
    const auto labels = splitLabels(e.label);
    const std::uint32_t accent = toneColour(e.tone);
    // The row gets a frame of its own, because its height may be only part of the picture's.
    const Frame f{double(e.width), height, lit ? 1 : 0, 2};
    // The row's labels stand at one size: the largest at which each fits its cell.
    double size = std::min(13.0, f.h * 0.45);
    // A first pass over the labels settles the size before anything is drawn. Each step starts
    // from the size found so far, so it can only shrink. Labels are matched by cell index, which
    // means a glyph cell uses up its place in the list too.
    for (int i = 0; i < layout.count && std::size_t(i) < labels.size(); ++i) {
        const BarCell& cell = layout.cells[i];
        if (cell.glyph == EGlyph::kNone)
            size = std::min(size, fittingSize(labels[std::size_t(i)], size, cell.labelRight - cell.labelLeft - 2));
    }
    for (int i = 0; i < layout.count; ++i) {
        const BarCell& cell = layout.cells[i];
        const double x1 = cell.left + 1, x2 = cell.left + cell.width - 1, y1 = 1, y2 = f.h - 1;
        // Each cell stops one unit short of its bounds on every side, which leaves a gap of two
        // between neighbours.
        if (lit)
            gradientRect(x1, y1, x2, y2, 3, kPressedTop, kPressedBottom, accent);
        else
            gradientRect(x1, y1, x2, y2, 3, kRaisedTop, kRaisedBottom, kEdge);
        const double left = cell.left + cell.labelLeft, right = cell.left + cell.labelRight;
        const std::uint32_t ink = lit ? accent : kSecondaryText;
        if (cell.glyph != EGlyph::kNone) {
            // The glyph takes 60% of the smaller of its room and the row's height, and is centred
            // in the space meant for the label.
            const double g = std::min(right - left, f.h) * 0.6;
            glyph(cell.glyph, (left + right - g) * 0.5, (f.h - g) * 0.5, g, g, ink);
        } else if (std::size_t(i) < labels.size()) {
            text(labels[std::size_t(i)], (left + right) * 0.5, f.h * 0.5, size, ink, CVectorCanvas::kAlignCenter,
                 right - left - 2);
        }
    }
}

void CArtworkPainter::bar(const ArtworkEntry& e, const Frame& f, bool pageBar) {
    // A bar whose name has a layout uses that layout's cells; any other is divided evenly among
    // its labels.
    for (const BarLayout& layout : kBarLayouts)
        if (std::string_view(layout.name) == e.name)
            return cellBar(e, f, layout);
    const auto labels = splitLabels(e.label);
    const int n = std::max<int>(1, int(labels.size()));
    const double step = f.w / n;
    const std::uint32_t accent = toneColour(e.tone);
    // The page bar's ground runs behind its buttons and above them, where the pad strip's scroll bar
    // stands; below them it is left clear, so that the page's header under the bar's lower band
    // shows.
    if (pageBar)
        gradientRect(0, 0, f.w, f.h - kPageBarButtonInsetY, 0, kPanelTop, kPanelBottom, kNone);
    for (int i = 0; i < n; ++i) {
        // In a page bar, frame i lights button i alone. In a tab bar, frame 1 lights every tab at
        // once and the other frames light none.
        const bool lit = pageBar ? i == f.index : f.index == 1;
        const double insetX = pageBar ? kPageBarButtonInsetX : 2, insetY = pageBar ? kPageBarButtonInsetY : 1;
        const double x1 = i * step + insetX, x2 = (i + 1) * step - insetX;
        const double y1 = insetY, y2 = f.h - insetY;
        if (lit)
            gradientRect(x1, y1, x2, y2, 3, kPressedTop, kPressedBottom, accent);
        else
            gradientRect(x1, y1, x2, y2, 3, kRaisedTop, kRaisedBottom, kEdge);
        if (lit && pageBar)
            roundRect(x1 + 8, y2 - 3, x2 - 8, y2 - 1, 1, accent, kNone);
        // The width is estimated at 0.7 of the size per letter plus one spare: a button 60 wide
        // and 30 high with 8 letters gives 60 / 6.6, about 9. text() measures the real width and
        // can still shrink it.
        const double size =
            std::clamp(std::min((y2 - y1) * 0.5, (x2 - x1) / (0.7 * double(labels[i].size()) + 1)), 6.0, 13.0);
        text(labels.empty() ? "" : labels[std::size_t(i)], (x1 + x2) * 0.5, (y1 + y2) * 0.5, size,
             lit ? accent : kSecondaryText, CVectorCanvas::kAlignCenter, x2 - x1 - 4);
    }
}

void CArtworkPainter::overlay(const ArtworkEntry& e, const Frame& f) {
    const std::uint32_t accent = toneColour(e.tone);
    const auto labels = splitLabels(e.label);
    if (labels.size() == 2) {
        // Four quarter pictures: A and B, each in a normal and a highlighted form.
        for (int q = 0; q < 4; ++q) {
            // The column picks the label and the row the form: q = 3 is the right column of the
            // lower row, B highlighted.
            const double w = f.w / 2, h = f.h / 2, x = (q % 2) * w, y = (q / 2) * h;
            roundRect(x + 3, y + 3, x + w - 3, y + h - 3, 6, withAlpha(kWindow, q / 2 ? 170 : 120),
                      withAlpha(accent, q / 2 ? 255 : 150), 1.5);
            text(labels[std::size_t(q % 2)], x + w * 0.5, y + h * 0.5, h * 0.45, withAlpha(accent, q / 2 ? 255 : 170));
        }
        return;
    }
    // The glyph only selects this form and is not drawn; the result is a plain translucent wash in
    // the tone.
    if (labels.empty() && e.glyph != EGlyph::kNone) {
        roundRect(0, 0, f.w, f.h, 3, withAlpha(accent, 70), kNone);
        return;
    }
    roundRect(0, 0, f.w, f.h, std::min(6.0, f.h * 0.3), withAlpha(kWindow, 200), withAlpha(accent, 160));
    double x = f.w * 0.5;
    if (e.glyph != EGlyph::kNone) {
        const double s = f.h * 0.5;
        glyph(e.glyph, 10, (f.h - s) * 0.5, s, s, accent);
        // The caption's centre moves right by half the glyph's size to balance the space taken at
        // the left.
        x += s * 0.5;
    }
    if (!labels.empty())
        text(labels[0], x, f.h * 0.5, std::min(14.0, f.h * 0.6), accent);
}

void CArtworkPainter::effect(const ArtworkEntry& e, const Frame& f) {
    const std::uint32_t accent = toneColour(e.tone);
    gradientRect(0, 0, f.w, f.h, 5, kPanelTop, kPanelBottom, kEdge);
    // The preset bar sits at (2, 2) over 182 × 21; the controls below it on a well.
    roundRect(2, 2, f.w - 2, 23, 3, rgba(17, 18, 24), kEdge);
    // The well is painted before the accent line, which then lies on its top edge.
    roundRect(4, 28, f.w - 4, f.h - 4, 4, kSection, withAlpha(kEdge, 200));
    roundRect(4, 28, f.w - 4, 29, 0, withAlpha(accent, 160), kNone);
    const EffectTitlePlace title = effectTitlePlace(e);
    text(e.label, title.right, title.middle, kEffectTitleSize, withAlpha(accent, 210), CVectorCanvas::kAlignRight);
}

void CArtworkPainter::scrollBar(const ArtworkEntry&, const Frame& f) {
    roundRect(0, 0, f.w, f.h, f.w * 0.5, rgba(12, 13, 18, 200), withAlpha(kEdge, 160));
}

// Draws one symbol inside the given box. Most shapes are measured in fractions of its smaller side
// from the centre, so they keep their proportions in a box that is not square; a few stretch with
// the width and height. Colour, line width and an empty fill are set up front as the defaults for
// every case.
void CArtworkPainter::glyph(EGlyph g, double x, double y, double w, double h, std::uint32_t colour) {
    CVectorCanvas& c = *m_canvas;
    const double s = std::min(w, h);
    const double cx = x + w * 0.5, cy = y + h * 0.5;
    const double lw = std::max(1.0, s * 0.11);
    c.setLineColor(colour);
    c.setLineWidth(lw);
    c.noFill();
    // Points are fractions of s from the centre, with y downwards: at a size of 20, {-0.3, 0.22}
    // lies 6 to the left and 4.4 below. A filled shape gets no outline, and the fill is switched
    // off again so that strokes later in the same glyph stay hollow.
    auto poly = [&](std::initializer_list<std::pair<double, double>> pts, bool fill, bool close) {
        c.resetPath();
        bool first = true;
        for (const auto& [px, py] : pts) {
            if (first)
                c.moveTo(cx + px * s, cy + py * s);
            else
                c.lineTo(cx + px * s, cy + py * s);
            first = false;
        }
        if (close)
            c.closePolygon();
        if (fill) {
            c.setFillColor(colour);
            c.drawPath(CVectorCanvas::kFill);
            c.noFill();
        } else {
            c.drawPath(CVectorCanvas::kStroke);
        }
    };
    switch (g) {
    case EGlyph::kNone:
        break;
    case EGlyph::kArrowLeft:
        poly({{0.18, -0.3}, {-0.2, 0.0}, {0.18, 0.3}}, true, true);
        break;
    case EGlyph::kArrowRight:
        poly({{-0.18, -0.3}, {0.2, 0.0}, {-0.18, 0.3}}, true, true);
        break;
    case EGlyph::kArrowDown:
        poly({{-0.3, -0.15}, {0.3, -0.15}, {0.0, 0.22}}, true, true);
        break;
    case EGlyph::kCheck:
        c.setLineWidth(std::max(1.5, s * 0.16));
        poly({{-0.3, 0.0}, {-0.08, 0.22}, {0.32, -0.22}}, false, false);
        break;
    case EGlyph::kLink:
        c.setLineWidth(std::max(1.0, s * 0.07));
        // The two links overlap around the centre by 12% of the size, which makes them look
        // joined.
        c.drawRoundedRect(cx - s * 0.42, cy - s * 0.14, cx + s * 0.06, cy + s * 0.14, s * 0.14);
        c.drawRoundedRect(cx - s * 0.06, cy - s * 0.14, cx + s * 0.42, cy + s * 0.14, s * 0.14);
        break;
    case EGlyph::kLock:
        c.setFillColor(colour);
        c.noLine();
        c.drawRoundedRect(x + w * 0.1, y + h * 0.45, x + w * 0.9, y + h, 1);
        c.noFill();
        // The body was filled without a line, so the line has to be switched on again before the
        // shackle. Its arc starts at 180° and sweeps another 180°, which is the upper half.
        c.setLineColor(colour);
        c.setLineWidth(std::max(1.0, w * 0.14));
        c.drawArc(cx, y + h * 0.45, w * 0.26, h * 0.28, std::numbers::pi, std::numbers::pi);
        break;
    case EGlyph::kTrash:
        c.setLineWidth(1.0);
        c.setFillColor(withAlpha(colour, 60));
        // The half-unit offsets put the one-unit lines on pixel centres.
        c.drawRoundedRect(x + w * 0.2 + 0.5, y + h * 0.3 + 0.5, x + w * 0.8 - 0.5, y + h - 0.5, 1);
        c.noFill();
        c.drawLine(x + 1, y + h * 0.2 + 0.5, x + w - 1, y + h * 0.2 + 0.5);
        c.drawLine(x + w * 0.38, y + 0.5, x + w * 0.62, y + 0.5);
        break;
    case EGlyph::kFolder:
        c.setFillColor(colour);
        c.noLine();
        c.drawRoundedRect(x + 1, y + 1, x + w * 0.45, y + h * 0.4, 1);
        c.drawRoundedRect(x + 1, y + h * 0.25, x + w - 1, y + h - 1, 1.5);
        // A translucent black strip darkens the upper edge of the front, whatever the glyph's
        // colour.
        c.setFillColor(withAlpha(rgba(0, 0, 0), 50));
        c.drawRectangle(x + 1, y + h * 0.25, x + w - 1, y + h * 0.35);
        break;
    case EGlyph::kWave:
        c.setLineWidth(1.2);
        c.resetPath();
        for (int i = 0; i <= 24; ++i) {
            const double t = i / 24.0;
            const double px = x + 1 + t * (w - 2);
            // The curve runs through two full periods while its height falls from 38% of the box
            // to about 15%.
            const double py = cy + std::sin(t * std::numbers::pi * 4) * (h * 0.38) * (1 - t * 0.6);
            if (i == 0)
                c.moveTo(px, py);
            else
                c.lineTo(px, py);
        }
        c.drawPath(CVectorCanvas::kStroke);
        break;
    case EGlyph::kBank:
        c.setFillColor(colour);
        c.noLine();
        for (int i = 0; i < 3; ++i)
            c.drawRectangle(x + 1 + i * w * 0.32, y + 2, x + w * 0.28 + i * w * 0.32, y + h - 1);
        break;
    case EGlyph::kPreset:
        c.setFillColor(colour);
        c.noLine();
        c.drawRoundedRect(x + w * 0.2, y + 1, x + w * 0.8, y + h - 1, 1.5);
        // The same colour as kWindow, so the two bars look like slots cut through the shape.
        c.setFillColor(rgba(21, 22, 29));
        c.drawRectangle(x + w * 0.3, y + h * 0.35, x + w * 0.7, y + h * 0.45);
        c.drawRectangle(x + w * 0.3, y + h * 0.6, x + w * 0.7, y + h * 0.7);
        break;
    case EGlyph::kUndo:
        // The arc runs from 198° through 252° and ends at the bottom; the arrowhead sits over its
        // start on the left.
        c.drawArc(cx, cy + s * 0.05, s * 0.3, s * 0.3, std::numbers::pi * 1.1, std::numbers::pi * 1.4);
        poly({{-0.42, -0.12}, {-0.2, -0.18}, {-0.3, 0.05}}, true, true);
        break;
    case EGlyph::kDice:
        c.setLineWidth(std::max(1.0, s * 0.08));
        c.drawRoundedRect(cx - s * 0.36, cy - s * 0.36, cx + s * 0.36, cy + s * 0.36, s * 0.1);
        c.setFillColor(colour);
        c.noLine();
        for (auto [px, py] : {std::pair{-0.17, -0.17}, {0.17, 0.17}, {0.0, 0.0}, {0.17, -0.17}, {-0.17, 0.17}})
            c.drawEllipse(cx + px * s, cy + py * s, s * 0.06, s * 0.06);
        break;
    case EGlyph::kSpinner:
        c.setLineWidth(s * 0.05);
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            // Twelve spokes stand 30° apart and grow more solid in order: the first has an alpha
            // of 40, the sixth 137 and the last 255.
            c.setLineColor(withAlpha(colour, unsigned(40 + 215 * i / 11)));
            c.drawLine(cx + std::cos(a) * s * 0.25, cy + std::sin(a) * s * 0.25, cx + std::cos(a) * s * 0.42,
                       cy + std::sin(a) * s * 0.42);
        }
        break;
    case EGlyph::kPower:
        // The arc covers 288° from -54°, so the remaining gap of 72° is centred at the top, where
        // the upright stroke stands.
        c.drawArc(cx, cy + s * 0.04, s * 0.32, s * 0.32, -std::numbers::pi * 0.3, std::numbers::pi * 1.6);
        c.drawLine(cx, cy - s * 0.42, cx, cy - s * 0.02);
        break;
    case EGlyph::kSnap:
        c.drawLine(x + w * 0.15, cy, x + w * 0.85, cy);
        c.setLineWidth(std::max(1.0, lw * 0.8));
        c.drawLine(cx, cy - s * 0.35, cx, cy + s * 0.35);
        break;
    case EGlyph::kEnvelope:
        poly({{-0.42, 0.3}, {-0.25, -0.3}, {0.0, 0.0}, {0.25, 0.0}, {0.42, 0.3}}, false, false);
        break;
    case EGlyph::kCross:
        c.setLineWidth(std::max(1.2, s * 0.15));
        c.drawLine(cx - s * 0.3, cy - s * 0.3, cx + s * 0.3, cy + s * 0.3);
        c.drawLine(cx - s * 0.3, cy + s * 0.3, cx + s * 0.3, cy - s * 0.3);
        break;
    case EGlyph::kExpand:
        poly({{-0.35, -0.1}, {0.0, 0.2}, {0.35, -0.1}}, false, false);
        poly({{-0.35, -0.3}, {0.0, 0.0}, {0.35, -0.3}}, false, false);
        break;
    case EGlyph::kSlim:
        for (int i = -1; i <= 1; ++i)
            c.drawLine(cx + i * s * 0.25, cy - s * 0.32, cx + i * s * 0.25, cy + s * 0.32);
        break;
    case EGlyph::kMemory:
        c.setLineWidth(std::max(1.0, s * 0.08));
        c.drawRoundedRect(cx - s * 0.3, cy - s * 0.36, cx + s * 0.3, cy + s * 0.36, s * 0.06);
        for (int i = -1; i <= 1; ++i)
            c.drawLine(cx - s * 0.45, cy + i * s * 0.2, cx + s * 0.45, cy + i * s * 0.2);
        break;
    case EGlyph::kCustomize:
        c.setLineWidth(std::max(1.0, s * 0.08));
        for (int i = 0; i < 3; ++i) {
            const double ly = cy + (i - 1) * s * 0.28;
            c.drawLine(cx - s * 0.4, ly, cx + s * 0.4, ly);
            c.setFillColor(colour);
            // The three knobs sit at -0.22 s, 0 and 0.22 s, stepping to the right from line to
            // line.
            c.drawEllipse(cx + (i - 1) * s * 0.22 * (i == 1 ? -1 : 1), ly, s * 0.08, s * 0.08);
            c.noFill();
        }
        break;
    case EGlyph::kLearn:
        c.setLineWidth(std::max(1.0, s * 0.08));
        c.drawEllipse(cx, cy, s * 0.38, s * 0.38);
        c.setFillColor(colour);
        c.noLine();
        for (int i = 0; i < 5; ++i) {
            // Five dots stand 45° apart from 180° to 360°, the upper half of a circle that is
            // shifted down a little inside the ring.
            const double a = std::numbers::pi * (1.0 + i * 0.25);
            c.drawEllipse(cx + std::cos(a) * s * 0.22, cy + std::sin(a) * s * 0.22 + s * 0.08, s * 0.05, s * 0.05);
        }
        break;
    case EGlyph::kPhase:
        c.drawEllipse(cx, cy, s * 0.28, s * 0.28);
        c.drawLine(cx - s * 0.35, cy + s * 0.35, cx + s * 0.35, cy - s * 0.35);
        break;
    case EGlyph::kReverse:
        poly({{0.3, -0.25}, {-0.1, 0.0}, {0.3, 0.25}}, true, true);
        c.drawLine(cx - s * 0.3, cy - s * 0.25, cx - s * 0.3, cy + s * 0.25);
        break;
    case EGlyph::kLamp:
        // The dark socket has its own fixed colours; only the core on top takes the glyph's
        // colour.
        c.setFillColor(rgba(14, 15, 20));
        c.setLineColor(rgba(58, 61, 80));
        c.setLineWidth(1.0);
        c.drawEllipse(cx, cy, s * 0.5 - 0.5, s * 0.5 - 0.5);
        c.setFillColor(colour);
        c.noLine();
        c.drawEllipse(cx, cy, s * 0.3, s * 0.3);
        break;
    case EGlyph::kPad:
        c.setLineWidth(std::max(1.0, s * 0.08));
        c.drawRoundedRect(cx - s * 0.42, cy - s * 0.42, cx + s * 0.42, cy + s * 0.42, s * 0.12);
        c.setFillColor(colour);
        c.noLine();
        c.drawEllipse(cx, cy, s * 0.18, s * 0.18);
        break;
    }
    // Leaves no fill and no half-built path behind for the next drawing. Some cases leave the line
    // switched off, so callers set their own line before stroking.
    c.setFillColor(kNone);
    c.resetPath();
}

} // namespace artwork
