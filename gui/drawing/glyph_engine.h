// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CGlyphEngine turns characters of a TrueType face into the glyph records that the canvas's
// glyph cache (agg::font_cache_manager) stores and replays: monochrome spans, grey or LCD
// coverage spans, or integer outlines. FreeType loads and sizes the faces; AGG rasterises the
// outlines so that shapes can be condensed, emboldened and rendered three times wider for LCD
// text. Each canvas owns one engine, with its own FreeType library.

#include <agg_basics.h>
#include <agg_font_cache_manager.h>
#include <agg_path_storage.h>
#include <agg_path_storage_integer.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_storage_bin.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

class CGlyphEngine {
public:
    using path_adaptor_type = agg::serialized_integer_path_adaptor<agg::int32, 6>;
    using gray8_adaptor_type = agg::serialized_scanlines_adaptor_aa<agg::int8u>;
    using mono_adaptor_type = agg::serialized_scanlines_adaptor_bin;
    using scanlines_aa_type = agg::scanline_storage_aa8;
    using scanlines_bin_type = agg::scanline_storage_bin;

    // Rendering kinds; the canvas's text render modes carry the same numbers.
    enum ERenderingKind { kMono = 0, kGray = 1, kLcd = 2, kOutline = 3 };
    // Hinting modes.
    enum EHinting { kNoHinting = 0, kFontHinting = 1, kAutoHinting = 2 };

    static constexpr unsigned kDefaultMaxFaces = 32;
    static constexpr double kLcdFactor = 5.0;

    explicit CGlyphEngine(unsigned maxFaces = kDefaultMaxFaces);
    ~CGlyphEngine();
    CGlyphEngine(const CGlyphEngine&) = delete;
    CGlyphEngine& operator=(const CGlyphEngine&) = delete;

    // Face by name among the loaded faces, else from the data (when pointer and size are both
    // non-zero), else from the file of that name. False (and no current face) when it fails.
    bool load_font(const char* name, unsigned faceIndex, int renderingKind, const unsigned char* data = nullptr,
                   unsigned long dataSize = 0);
    bool height(double pixels);
    bool width(double pixels);
    double height() const { return m_height / 64.0; }
    double width() const { return m_width / 64.0; }
    void hinting(int mode);
    int hinting() const { return m_hinting; }
    void flip_y(bool flip);
    bool flip_y() const { return m_flipY; }
    void setEmbolden(double width);
    double embolden() const { return m_embolden; }
    void setCondense(double divisor);
    double condense() const { return m_condense; }
    int rendering() const { return m_rendering; }
    double lcdFactor() const { return kLcdFactor; }
    double ascender() const;
    unsigned num_faces() const { return unsigned(m_faces.size()); }
    bool hasFace() const { return m_face != nullptr; }

    // The glyph-engine interface of agg::font_cache_manager.
    bool prepare_glyph(unsigned code);
    unsigned glyph_index() const { return m_glyphIndex; }
    unsigned data_size() const { return m_dataSize; }
    agg::glyph_data_type data_type() const { return m_dataType; }
    const agg::rect_i& bounds() const { return m_bounds; }
    double advance_x() const { return m_advanceX; }
    double advance_y() const { return m_advanceY; }
    void write_glyph_to(agg::int8u* data) const;
    bool add_kerning(unsigned first, unsigned second, double* x, double* y);
    const char* font_signature() const;
    int change_stamp() const { return m_changeStamp; }

    // The LCD filter's spread of one coverage value over five subpixels (j − 2 … j + 2).
    std::array<unsigned, 5> lcdSpread(unsigned coverage) const;

private:
    struct Face {
        FT_FaceRec_* face;
        std::string name;
    };

    // A setting changed: the signature is rebuilt when next asked for, so that selecting a font
    // (several settings at once, for every string drawn) formats it once at most.
    void updateSignature();
    void buildSignature() const;
    void applyPixelSize();
    bool decomposeOutline(bool integer);
    void rasteriseCoverage(bool lcd);
    void storeFilteredLcd(const agg::scanline_u8& sl);

    FT_LibraryRec_* m_library = nullptr;
    unsigned m_maxFaces;
    std::vector<Face> m_faces;
    FT_FaceRec_* m_face = nullptr;
    std::string m_name;
    unsigned m_faceIndex = 0;
    unsigned m_charMap = 0;
    unsigned m_height = 0;
    unsigned m_width = 0;
    int m_hinting = kAutoHinting;
    bool m_flipY = false;
    int m_resolution = 0;
    int m_rendering = kLcd;
    agg::trans_affine m_affine;
    double m_embolden = 0.0;
    double m_condense = 1.0;
    mutable std::string m_signature;
    mutable bool m_signatureStale = false;
    int m_changeStamp = 0;

    unsigned m_glyphIndex = 0;
    unsigned m_dataSize = 0;
    agg::glyph_data_type m_dataType = agg::glyph_data_invalid;
    agg::rect_i m_bounds{1, 1, 0, 0};
    double m_advanceX = 0.0;
    double m_advanceY = 0.0;

    std::array<agg::int8u, 256> m_primary{};
    std::array<agg::int8u, 256> m_secondary{};
    std::array<agg::int8u, 256> m_tertiary{};

    agg::path_storage m_path;
    agg::path_storage_integer<agg::int32, 6> m_path32;
    agg::rasterizer_scanline_aa<> m_ras;
    agg::scanline_u8 m_sl;
    agg::scanline_u8 m_slFiltered;
    agg::scanline_bin m_slBin;
    scanlines_aa_type m_scanlinesAa;
    scanlines_bin_type m_scanlinesBin;
    std::vector<agg::int8u> m_lcdRow;
};
