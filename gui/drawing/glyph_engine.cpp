// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/glyph_engine.h"

#include <agg_bitset_iterator.h>
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_transform.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The LCD filter weights: the doubles one unit in the last place below 0.4, 0.2 and 0.1, so
// that a weak coverage (5 × 0.4) rounds down and never brightens a neighbour.
constexpr double kLcdPrimary = 0.39999999999999997;
constexpr double kLcdSecondary = 0.19999999999999998;
constexpr double kLcdTertiary = 0.09999999999999999;

// Embolden widths at or below this do nothing.
constexpr double kEmboldenThreshold = 1.0 / 16.0;
// Emboldening runs on an outline stretched this much vertically, so strokes widen sideways only.
constexpr double kEmboldenStretch = 100.0;

// Rounds the weighted coverage down. Full coverage, 255, gives 101, 50 and 25 for the three
// weights, so one cell spread over five adds up to 101 + 2 × 50 + 2 × 25 = 251 and fits a byte.
agg::int8u filterEntry(int i, double weight) {
    return agg::int8u(std::clamp(int(std::floor(i * weight)), 0, 255));
}

int loadFlags(int hinting) {
    switch (hinting) {
    case CGlyphEngine::kFontHinting:
        return FT_LOAD_DEFAULT;
    case CGlyphEngine::kAutoHinting:
        return FT_LOAD_FORCE_AUTOHINT;
    default:
        return FT_LOAD_NO_HINTING;
    }
}

// Walks a FreeType outline into any AGG-style path sink (26.6 coordinates in, our units out).
template <class Sink> struct OutlineWalker {
    Sink& sink;
    bool flip;
    const agg::trans_affine& mtx;

    void point(const FT_Vector* v, double& x, double& y) const {
        x = v->x / 64.0;
        y = v->y / 64.0;
        if (flip)
            y = -y;
        mtx.transform(&x, &y);
    }

    // FreeType calls this at the start of each contour, so the previous one is closed first. The
    // callbacks return 0 because any other value would stop the decomposition.
    static int moveTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        double x, y;
        w->point(to, x, y);
        w->sink.closePolygon();
        w->sink.moveTo(x, y);
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        double x, y;
        w->point(to, x, y);
        w->sink.lineTo(x, y);
        return 0;
    }
    static int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        double cx, cy, x, y;
        w->point(c, cx, cy);
        w->point(to, x, y);
        w->sink.curve3(cx, cy, x, y);
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        double x1, y1, x2, y2, x, y;
        w->point(c1, x1, y1);
        w->point(c2, x2, y2);
        w->point(to, x, y);
        w->sink.curve4(x1, y1, x2, y2, x, y);
        return 0;
    }

    bool walk(FT_Outline& outline) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = moveTo;
        funcs.line_to = lineTo;
        funcs.conic_to = conicTo;
        funcs.cubic_to = cubicTo;
        const bool ok = FT_Outline_Decompose(&outline, &funcs, this) == 0;
        // No move follows the last contour, so it is closed here.
        sink.closePolygon();
        return ok;
    }
};

struct DoublePathSink {
    agg::path_storage& path;
    void closePolygon() { path.close_polygon(); }
    void moveTo(double x, double y) { path.move_to(x, y); }
    void lineTo(double x, double y) { path.line_to(x, y); }
    void curve3(double cx, double cy, double x, double y) { path.curve3(cx, cy, x, y); }
    void curve4(double x1, double y1, double x2, double y2, double x, double y) { path.curve4(x1, y1, x2, y2, x, y); }
};

// The integer path keeps 26.6 coordinates.
struct IntegerPathSink {
    agg::path_storage_integer<agg::int32, 6>& path;
    static agg::int32 fx(double v) { return agg::int32(agg::iround(v * 64.0)); }
    void closePolygon() { path.close_polygon(); }
    void moveTo(double x, double y) { path.move_to(fx(x), fx(y)); }
    void lineTo(double x, double y) { path.line_to(fx(x), fx(y)); }
    void curve3(double cx, double cy, double x, double y) { path.curve3(fx(cx), fx(cy), fx(x), fx(y)); }
    void curve4(double x1, double y1, double x2, double y2, double x, double y) {
        path.curve4(fx(x1), fx(y1), fx(x2), fx(y2), fx(x), fx(y));
    }
};

// Data size and bounds of stored spans. A glyph without ink (a space) stores no data at all:
// the empty storage's extent is a pair of sentinels that would overflow once offset.
template <class Storage> void spanExtent(const Storage& st, unsigned& size, agg::rect_i& bounds) {
    if (st.min_x() > st.max_x() || st.min_y() > st.max_y()) {
        size = 0;
        bounds = {0, 0, 0, 0};
        return;
    }
    size = st.byte_size();
    // The storage's maxima are inclusive; adding 1 makes the far edges exclusive, so cells 3 to 7
    // give 3 and 8.
    bounds = {st.min_x(), st.min_y(), st.max_x() + 1, st.max_y() + 1};
}

} // namespace

// Keeps room for at least one face, because load_font evicts the front entry of a full list and a
// limit of 0 would leave it none to evict. If FreeType fails to start, m_library stays null and
// load_font returns false.
CGlyphEngine::CGlyphEngine(unsigned maxFaces) : m_maxFaces(std::max(1u, maxFaces)) {
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
    for (int i = 0; i < 256; ++i) {
        m_primary[i] = filterEntry(i, kLcdPrimary);
        m_secondary[i] = filterEntry(i, kLcdSecondary);
        m_tertiary[i] = filterEntry(i, kLcdTertiary);
    }
    m_ras.gamma(agg::gamma_none());
}

// Faces go before the library, since FT_Done_FreeType also destroys faces still open and would
// leave these handles dangling.
CGlyphEngine::~CGlyphEngine() {
    for (auto& f : m_faces)
        FT_Done_Face(f.face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

// Selects a face by name, opening it on first use from memory, or from a file path when no data is
// given. FreeType reads a memory face in place, so the caller's bytes must live as long as the
// face stays in the list.
bool CGlyphEngine::load_font(const char* name, unsigned faceIndex, int renderingKind, const unsigned char* data,
                             unsigned long dataSize) {
    // Until a face loads the engine has none, and a signature of its own: the glyph cache then
    // moves away from the previous face's glyphs instead of serving them for the missing face.
    m_face = nullptr;
    m_name.clear();
    m_signature.clear();
    m_signatureStale = false;
    ++m_changeStamp;
    if (!m_library)
        return false;
    const std::string_view wanted = name ? name : "";
    auto found = std::find_if(m_faces.begin(), m_faces.end(), [&](const Face& f) { return f.name == wanted; });
    if (found != m_faces.end()) {
        m_face = found->face;
    } else {
        // Evicts the face opened longest ago; selecting a face again does not move it back in the
        // list. m_face is already null, so it cannot point at the closed face.
        if (m_faces.size() >= m_maxFaces) {
            FT_Done_Face(m_faces.front().face);
            m_faces.erase(m_faces.begin());
        }
        FT_Face face = nullptr;
        FT_Error err;
        if (data && dataSize)
            err = FT_New_Memory_Face(m_library, data, FT_Long(dataSize), FT_Long(faceIndex), &face);
        else
            err = FT_New_Face(m_library, std::string(wanted).c_str(), FT_Long(faceIndex), &face);
        if (err != 0 || !face)
            return false;
        m_faces.push_back({face, std::string(wanted)});
        m_face = face;
    }
    m_name.assign(wanted);
    m_faceIndex = faceIndex;
    m_rendering = renderingKind;
    // A cached face may still hold the size of an earlier selection, so the engine's current size
    // is set again.
    applyPixelSize();
    updateSignature();
    return true;
}

// FreeType gets whole pixels: a height of 12.75 is stored as 816, and 816 >> 6 gives 12. A width
// of 0 makes FreeType use the height for both.
void CGlyphEngine::applyPixelSize() {
    if (m_face)
        FT_Set_Pixel_Sizes(m_face, m_width >> 6, m_height >> 6);
}

// The size is kept even when no face is selected and false is returned; the next successful
// load_font applies it.
bool CGlyphEngine::height(double pixels) {
    m_height = unsigned(long(std::trunc(pixels * 64.0)));
    if (!m_face)
        return false;
    applyPixelSize();
    updateSignature();
    return true;
}

bool CGlyphEngine::width(double pixels) {
    m_width = unsigned(long(std::trunc(pixels * 64.0)));
    if (!m_face)
        return false;
    applyPixelSize();
    updateSignature();
    return true;
}

void CGlyphEngine::hinting(int mode) {
    m_hinting = mode;
    updateSignature();
}

void CGlyphEngine::flip_y(bool flip) {
    m_flipY = flip;
    updateSignature();
}

void CGlyphEngine::setEmbolden(double width) {
    m_embolden = width;
    updateSignature();
}

void CGlyphEngine::setCondense(double divisor) {
    m_condense = divisor;
    updateSignature();
}

// Ascender and face height are both in font units, which cancel: 1500 and 2000 with a height() of
// 16 give 12. A face height of 0 yields 0 instead of a division by zero.
double CGlyphEngine::ascender() const {
    if (!m_face || m_face->height == 0)
        return 0.0;
    return m_face->ascender * height() / m_face->height;
}

// Only marks the text stale, so several setters in a row cost one rebuild. Without a face the
// signature stays empty, as load_font left it.
void CGlyphEngine::updateSignature() {
    if (!m_face)
        return;
    m_signatureStale = true;
    ++m_changeStamp;
}

// The pointer refers to m_signature's own buffer, so it holds only until the signature is next
// rebuilt or cleared.
const char* CGlyphEngine::font_signature() const {
    if (m_signatureStale)
        buildSignature();
    return m_signature.c_str();
}

// A setting that changes how glyphs look must appear here, or two different looks would share one
// signature. Matrix entries are written as 16.16 hex: 1.0 becomes 00010000.
void CGlyphEngine::buildSignature() const {
    // Built in place: the string keeps its capacity, so selecting a known font allocates nothing.
    double mtx[6];
    m_affine.store_to(mtx);
    char rest[1024];
    std::snprintf(rest, sizeof rest, ",%u,%d,%d,%d:%dx%d,%d,%d,%08X%08X%08X%08X%08X%08X,%f,%f,%f", m_charMap,
                  int(m_faceIndex), m_rendering, m_resolution, int(m_height), int(m_width), m_hinting, m_flipY ? 1 : 0,
                  unsigned(int(mtx[0] * 65536.0)), unsigned(int(mtx[1] * 65536.0)), unsigned(int(mtx[2] * 65536.0)),
                  unsigned(int(mtx[3] * 65536.0)), unsigned(int(mtx[4] * 65536.0)), unsigned(int(mtx[5] * 65536.0)),
                  m_embolden, 0.0, m_condense);
    m_signature.assign(m_name);
    m_signature.append(rest);
    m_signatureStale = false;
}

// Input above 255 is capped to stay inside the tables; 255 itself gives 25, 50, 101, 50, 25.
std::array<unsigned, 5> CGlyphEngine::lcdSpread(unsigned coverage) const {
    const unsigned v = std::min(coverage, 255u);
    return {m_tertiary[v], m_secondary[v], m_primary[v], m_secondary[v], m_tertiary[v]};
}

// Reads the glyph slot that FT_Load_Glyph filled last, so the glyph must be loaded first. The path
// is emptied because the sinks append to it.
bool CGlyphEngine::decomposeOutline(bool integer) {
    FT_Outline& outline = m_face->glyph->outline;
    if (integer) {
        m_path32.remove_all();
        IntegerPathSink sink{m_path32};
        OutlineWalker<IntegerPathSink> walker{sink, m_flipY, m_affine};
        return walker.walk(outline);
    }
    m_path.remove_all();
    DoublePathSink sink{m_path};
    OutlineWalker<DoublePathSink> walker{sink, m_flipY, m_affine};
    return walker.walk(outline);
}

void CGlyphEngine::storeFilteredLcd(const agg::scanline_u8& sl) {
    // The row buffer spans the rasteriser's extent plus the filter's two cells on each side.
    const int base = m_ras.min_x() - 2;
    // With an extent of 10 to 12, base is 8 and cells is 7: x = 10 lands on index 2 and writes 0
    // to 4, x = 12 writes 2 to 6.
    const std::size_t cells = std::size_t(m_ras.max_x() - m_ras.min_x() + 5);
    if (m_lcdRow.size() < cells)
        m_lcdRow.resize(cells);
    std::fill(m_lcdRow.begin(), m_lcdRow.begin() + std::ptrdiff_t(cells), agg::int8u(0));
    auto span = sl.begin();
    for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
        for (int i = 0; i < span->len; ++i) {
            const unsigned v = span->covers[i];
            const std::size_t j = std::size_t(span->x + i - base);
            // These sums cannot wrap: a cell receives at most one share from each of the five
            // filter positions, 251 in all.
            m_lcdRow[j - 2] = agg::int8u(m_lcdRow[j - 2] + m_tertiary[v]);
            m_lcdRow[j - 1] = agg::int8u(m_lcdRow[j - 1] + m_secondary[v]);
            m_lcdRow[j] = agg::int8u(m_lcdRow[j] + m_primary[v]);
            m_lcdRow[j + 1] = agg::int8u(m_lcdRow[j + 1] + m_secondary[v]);
            m_lcdRow[j + 2] = agg::int8u(m_lcdRow[j + 2] + m_tertiary[v]);
        }
    }
    m_slFiltered.reset_spans();
    for (std::size_t j = 0; j < cells; ++j)
        if (m_lcdRow[j])
            m_slFiltered.add_cell(base + int(j), m_lcdRow[j]);
    if (m_slFiltered.num_spans()) {
        m_slFiltered.finalize(sl.y());
        m_scanlinesAa.render(m_slFiltered);
    }
}

// Turns m_path into stored coverage spans. The converters only refer to their sources and matrices
// and produce vertices when add_path pulls them, so these locals must stay alive until then.
void CGlyphEngine::rasteriseCoverage(bool lcd) {
    const double condense = m_condense != 0.0 ? m_condense : 1.0;
    const double sx = lcd ? 1.0 / (kLcdFactor * condense) : 1.0 / condense;
    agg::trans_affine scale = agg::trans_affine_scaling(sx, 1.0);
    agg::conv_transform<agg::path_storage> scaled(m_path, scale);
    // Curves are flattened after scaling, so their precision suits the final size.
    agg::conv_curve<agg::conv_transform<agg::path_storage>> curves(scaled);

    double w = m_embolden * (lcd ? 3.0 : 1.0);
    // The side a contour's offset falls on depends on its winding, which differs between outline
    // formats and is reversed by a vertical flip. The sign is chosen so that a positive embolden
    // width thickens the glyph.
    const bool reverseFill = (m_face->glyph->outline.flags & FT_OUTLINE_REVERSE_FILL) != 0;
    if (reverseFill == m_flipY)
        w = -w;

    m_ras.reset();
    // The limit applies after the LCD factor: a width of 0.03 does nothing in gray mode but counts
    // as 0.09 in LCD mode and takes effect.
    if (std::fabs(w) <= kEmboldenThreshold) {
        m_ras.add_path(curves);
    } else {
        agg::trans_affine stretch = agg::trans_affine_scaling(1.0, kEmboldenStretch);
        agg::trans_affine squeeze = agg::trans_affine_scaling(1.0, 1.0 / kEmboldenStretch);
        agg::trans_affine scaleAndStretch = scale * stretch;
        agg::conv_transform<agg::path_storage> stretched(m_path, scaleAndStretch);
        agg::conv_curve<agg::conv_transform<agg::path_storage>> stretchedCurves(stretched);
        agg::conv_contour<decltype(stretchedCurves)> contour(stretchedCurves);
        contour.width(w);
        agg::conv_transform<decltype(contour)> back(contour, squeeze);
        m_ras.add_path(back);
    }

    m_scanlinesAa.prepare();
    // False means there are no cells, as for a space, and the storage stays empty. The extent is
    // read after this call because closing the last polygon here may still add cells.
    if (m_ras.rewind_scanlines()) {
        m_sl.reset(m_ras.min_x(), m_ras.max_x());
        if (lcd) {
            m_slFiltered.reset(m_ras.min_x() - 2, m_ras.max_x() + 2);
            while (m_ras.sweep_scanline(m_sl))
                storeFilteredLcd(m_sl);
        } else {
            while (m_ras.sweep_scanline(m_sl))
                m_scanlinesAa.render(m_sl);
        }
    }
}

// Loads one character and leaves its type, size, bounds and advance for the caller, who then gives
// write_glyph_to a buffer of that size. Type and size are cleared first, so nothing can be written
// after a failure. A character the face lacks maps to glyph index 0, the font's missing-glyph
// shape.
bool CGlyphEngine::prepare_glyph(unsigned code) {
    m_dataType = agg::glyph_data_invalid;
    m_dataSize = 0;
    if (!m_face)
        return false;
    m_glyphIndex = FT_Get_Char_Index(m_face, FT_ULong(code));
    if (FT_Load_Glyph(m_face, m_glyphIndex, loadFlags(m_hinting)) != 0)
        return false;
    FT_GlyphSlot slot = m_face->glyph;

    switch (m_rendering) {
    case kMono: {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return false;
        const FT_Bitmap& bm = slot->bitmap;
        const int x = slot->bitmap_left;
        // bitmap_top counts up from the baseline. For a value of 10 the first two rows land on y =
        // 9 and 8, or on -10 and -9 when flipped.
        const int y = m_flipY ? -slot->bitmap_top : slot->bitmap_top;
        m_scanlinesBin.prepare();
        if (bm.buffer && bm.width > 0 && bm.rows > 0) {
            m_slBin.reset(x, x + int(bm.width));
            const agg::int8u* row = bm.buffer;
            for (unsigned i = 0; i < bm.rows; ++i, row += bm.pitch) {
                m_slBin.reset_spans();
                agg::bitset_iterator bits(row, 0);
                for (unsigned j = 0; j < bm.width; ++j, ++bits)
                    if (bits.bit())
                        m_slBin.add_cell(x + int(j), agg::cover_full);
                if (m_slBin.num_spans()) {
                    // Bitmap rows run top-down; with y pointing down the top row is the smallest y.
                    m_slBin.finalize(m_flipY ? y + int(i) : y - int(i) - 1);
                    m_scanlinesBin.render(m_slBin);
                }
            }
        }
        spanExtent(m_scanlinesBin, m_dataSize, m_bounds);
        m_dataType = agg::glyph_data_mono;
        m_advanceX = slot->advance.x / 64.0;
        m_advanceY = slot->advance.y / 64.0;
        return true;
    }
    case kGray:
    case kLcd: {
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || !decomposeOutline(false))
            return false;
        const bool lcd = m_rendering == kLcd;
        rasteriseCoverage(lcd);
        spanExtent(m_scanlinesAa, m_dataSize, m_bounds);
        m_dataType = agg::glyph_data_gray8;
        // linearHoriAdvance is the unhinted 16.16 advance, so LCD text keeps fractions: 491520 /
        // 65536 is 7.5. The 26.6 advance may have been rounded to whole pixels by hinting.
        m_advanceX = lcd ? slot->linearHoriAdvance / 65536.0 : slot->advance.x / 64.0;
        m_advanceY = slot->advance.y / 64.0;
        // An advance is a distance, so the matrix's translation is left out.
        m_affine.transform_2x2(&m_advanceX, &m_advanceY);
        return true;
    }
    // Embolden and condense play no part in this mode, because rasteriseCoverage is not run.
    case kOutline: {
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || !decomposeOutline(true))
            return false;
        const agg::rect_d bnd = m_path32.bounding_rect();
        m_dataSize = m_path32.byte_size();
        m_dataType = agg::glyph_data_outline;
        // Rounded outwards so the integer box contains the whole path: -0.3 to 7.2 becomes -1 to
        // 8.
        m_bounds = {int(std::floor(bnd.x1)), int(std::floor(bnd.y1)), int(std::ceil(bnd.x2)), int(std::ceil(bnd.y2))};
        m_advanceX = slot->advance.x / 64.0;
        m_advanceY = slot->advance.y / 64.0;
        m_affine.transform_2x2(&m_advanceX, &m_advanceY);
        return true;
    }
    default:
        return false;
    }
}

// The buffer must hold at least m_dataSize bytes, and it receives the glyph of the last
// prepare_glyph. A glyph without ink has size 0 and writes nothing.
void CGlyphEngine::write_glyph_to(agg::int8u* data) const {
    if (!data || m_dataSize == 0)
        return;
    switch (m_dataType) {
    case agg::glyph_data_mono:
        m_scanlinesBin.serialize(data);
        break;
    case agg::glyph_data_gray8:
        m_scanlinesAa.serialize(data);
        break;
    case agg::glyph_data_outline:
        m_path32.serialize(data);
        break;
    default:
        break;
    }
}

// Takes glyph indices, not character codes. The kerning is added to x and y, which stay unchanged
// when false is returned.
bool CGlyphEngine::add_kerning(unsigned first, unsigned second, double* x, double* y) {
    if (!m_face || !first || !second || !FT_HAS_KERNING(m_face))
        return false;
    FT_Vector delta;
    if (FT_Get_Kerning(m_face, first, second, FT_KERNING_DEFAULT, &delta) != 0)
        return false;
    double dx = delta.x / 64.0;
    double dy = delta.y / 64.0;
    // Follows prepare_glyph, which leaves mono advances untouched by the matrix too.
    if (m_rendering != kMono)
        m_affine.transform_2x2(&dx, &dy);
    *x += dx;
    *y += dy;
    return true;
}
