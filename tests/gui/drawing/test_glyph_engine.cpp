// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/glyph_engine.h"

#include "tests/gui/drawing/test_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// DejaVu Sans: 2048 units per em, 'H' advances 1540 units and stands 1493 tall, and the
// pair T–o kerns by −348 units.
constexpr double kUnitsPerEm = 2048;
constexpr double kAdvanceH = 1540;
constexpr double kCapHeight = 1493;
// Negative, so the second glyph moves back towards the first.
constexpr double kKernTo = -348;

// Shares one real font between the tests, which build their own engines and normally load it
// through load(). Measurements are taken from the engine after prepare_glyph, since bounds,
// advance, glyph index and data all describe the glyph prepared last.
class GlyphEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing font is reported
        // once, with its path, instead of as a string of unrelated failures.
        ASSERT_FALSE(test_gui::testFont().empty()) << "test font missing: " << test_gui::testFontPath();
    }

    // The name identifies the face inside the engine independently of the bytes: the same data
    // loaded under 33 names counts as 33 faces in the cache test below.
    bool load(CGlyphEngine& e, int kind, const char* name = "DejaVu Sans") {
        const auto& font = test_gui::testFont();
        return e.load_font(name, 0, kind, font.data(), font.size());
    }

    // Stem width of 'l' (a single vertical stem) in coverage units, summed over one row.
    static double rowCoverage(CGlyphEngine& e, int row) {
        // The glyph is written out in the engine's own serialised form and read back through AGG's
        // adaptor, so a gray8 glyph must already be prepared; the buffer is sized from data_size()
        // for that glyph.
        std::vector<agg::int8u> data(e.data_size());
        e.write_glyph_to(data.data());
        CGlyphEngine::gray8_adaptor_type adaptor;
        adaptor.init(data.data(), data.size(), 0, 0);
        CGlyphEngine::gray8_adaptor_type::embedded_scanline sl;
        double sum = 0;
        if (adaptor.rewind_scanlines()) {
            sl.reset(adaptor.min_x(), adaptor.max_x());
            while (adaptor.sweep_scanline(sl)) {
                // Rows are in glyph coordinates relative to the baseline. With y flipped, row -10
                // lies above the baseline, where it crosses the stem of 'l'.
                if (sl.y() != row)
                    continue;
                auto span = sl.begin();
                // A negative len marks a run of -len pixels sharing covers[0]; a positive one has
                // a cover for each pixel. Dividing by 255 makes a fully covered pixel count as 1,
                // so the sum is a width in pixels.
                for (unsigned n = sl.num_spans(); n; --n, ++span)
                    for (int i = 0; i < std::abs(span->len); ++i)
                        sum += (span->len < 0 ? span->covers[0] : span->covers[i]) / 255.0;
            }
        }
        return sum;
    }
};

TEST_F(GlyphEngineTest, MetricsScaleWithTheSize) {
    for (double size : {10.0, 16.0, 24.0, 48.0}) {
        CGlyphEngine e;
        ASSERT_TRUE(load(e, CGlyphEngine::kGray));
        e.hinting(CGlyphEngine::kNoHinting);
        e.flip_y(true);
        ASSERT_TRUE(e.height(size));
        ASSERT_TRUE(e.prepare_glyph('H'));
        EXPECT_EQ(e.data_type(), agg::glyph_data_gray8);
        // At size 16 this expects 1540 / 2048 × 16 = 12.03. The tolerance is just over half a
        // pixel, so an advance rounded to a whole pixel still passes.
        EXPECT_NEAR(e.advance_x(), kAdvanceH / kUnitsPerEm * size, 0.6) << size;
        // Bounds are whole pixels around a fractional shape (11.66 rows at size 16), hence the
        // wider tolerance.
        EXPECT_NEAR(e.bounds().y2 - e.bounds().y1, kCapHeight / kUnitsPerEm * size, 1.5) << size;
        // With y flipped the glyph stands above the baseline, at negative y.
        EXPECT_LE(e.bounds().y2, 1) << size;
        // The divisor is 2384 here, not kUnitsPerEm: size 24 expects 19.14, where scaling by the
        // em would give 22.28.
        EXPECT_NEAR(e.ascender(), size * 1901.0 / 2384.0, 0.5) << size;
    }
}

TEST_F(GlyphEngineTest, KerningOfAKnownPair) {
    for (double size : {10.0, 20.0, 40.0}) {
        CGlyphEngine e;
        ASSERT_TRUE(load(e, CGlyphEngine::kGray));
        e.height(size);
        ASSERT_TRUE(e.prepare_glyph('T'));
        // Kerning is looked up by glyph index, not by character, and the next prepare_glyph
        // replaces the current glyph, so the index is saved first.
        const unsigned t = e.glyph_index();
        ASSERT_TRUE(e.prepare_glyph('o'));
        const unsigned o = e.glyph_index();
        double x = 0, y = 0;
        ASSERT_TRUE(e.add_kerning(t, o, &x, &y));
        // At size 20 the expected shift is -348 / 2048 × 20, about -3.4 pixels.
        EXPECT_NEAR(x, kKernTo / kUnitsPerEm * size, 1.0) << size;
        EXPECT_LT(x, 0) << size;
        ASSERT_TRUE(e.prepare_glyph('A'));
        const unsigned a = e.glyph_index();
        ASSERT_TRUE(e.prepare_glyph('B'));
        // x still holds the T–o offset; without this reset, a call that changes nothing would fail
        // the check for zero.
        x = 0;
        e.add_kerning(a, e.glyph_index(), &x, &y);
        EXPECT_EQ(x, 0) << "A–B has no kerning";
    }
}

TEST_F(GlyphEngineTest, HeightIsTruncatedToWholePixels) {
    CGlyphEngine a, b;
    ASSERT_TRUE(load(a, CGlyphEngine::kGray));
    ASSERT_TRUE(load(b, CGlyphEngine::kGray));
    a.height(12.9);
    b.height(12.0);
    // The height is kept in 64ths of a pixel: 12.9 × 64 = 825.6 is cut to 825, so 12.890625 is
    // read back.
    EXPECT_DOUBLE_EQ(a.height(), 825 / 64.0);
    ASSERT_TRUE(a.prepare_glyph('H'));
    const agg::rect_i ra = a.bounds();
    const double advA = a.advance_x();
    ASSERT_TRUE(b.prepare_glyph('H'));
    EXPECT_EQ(ra.x1, b.bounds().x1);
    EXPECT_EQ(ra.y1, b.bounds().y1);
    EXPECT_EQ(ra.y2, b.bounds().y2);
    EXPECT_DOUBLE_EQ(advA, b.advance_x());
    // The glyphs match because both are drawn at 12 pixels, yet the signature records the stored
    // height, 825 against 768, so equal pictures can still have different signatures.
    EXPECT_NE(std::string(a.font_signature()), b.font_signature());
}

TEST_F(GlyphEngineTest, LcdGlyphsAreThreeTimesWiderAndFiltered) {
    CGlyphEngine gray, lcd;
    ASSERT_TRUE(load(gray, CGlyphEngine::kGray));
    ASSERT_TRUE(load(lcd, CGlyphEngine::kLcd));
    gray.height(12);
    lcd.height(12);
    // Width is set apart from height to stretch the glyph horizontally: three subpixels per pixel,
    // times lcdFactor(). The 180 expected below means a factor of 5.
    lcd.width(12 * 3 * lcd.lcdFactor());
    EXPECT_DOUBLE_EQ(lcd.width(), 180);
    ASSERT_TRUE(gray.prepare_glyph('H'));
    ASSERT_TRUE(lcd.prepare_glyph('H'));
    // The advance comes out F × 3 times the pixel advance (unhinted), so / F gives subpixels.
    EXPECT_NEAR(lcd.advance_x() / lcd.lcdFactor(), 3 * kAdvanceH / kUnitsPerEm * 12, 0.5);
    const int grayWidth = gray.bounds().x2 - gray.bounds().x1;
    const int lcdWidth = lcd.bounds().x2 - lcd.bounds().x1;
    // Three subpixels per pixel plus the filter's two cells on each side.
    EXPECT_NEAR(lcdWidth, 3 * grayWidth + 4, 4);
}

TEST_F(GlyphEngineTest, LcdFilterSpreadsOverFiveSubpixels) {
    CGlyphEngine e;
    struct Case {
        unsigned v;
        std::array<unsigned, 5> spread;
    };
    // Shares are whole numbers and may add up to less than the input: 255 spreads to 251 in total,
    // and 5 keeps only 1, in the centre.
    const Case cases[] = {
        {255, {25, 50, 101, 50, 25}}, {5, {0, 0, 1, 0, 0}}, {10, {0, 1, 3, 1, 0}}, {0, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(e.lcdSpread(c.v), c.spread) << c.v;
}

TEST_F(GlyphEngineTest, EmboldenWidensStemsAndKeepsTheHeight) {
    CGlyphEngine plain, bold, tiny, thin;
    for (auto* e : {&plain, &bold, &tiny, &thin}) {
        ASSERT_TRUE(load(*e, CGlyphEngine::kGray));
        e->flip_y(true);
        e->hinting(CGlyphEngine::kNoHinting);
        e->height(32);
    }
    bold.setEmbolden(2.0);
    tiny.setEmbolden(0.05);
    thin.setEmbolden(-1.0);
    ASSERT_TRUE(plain.prepare_glyph('l'));
    const double stem = rowCoverage(plain, -10);
    const agg::rect_i pb = plain.bounds();
    ASSERT_TRUE(bold.prepare_glyph('l'));
    // The strength is the total growth of the stem in pixels, not the growth on each side.
    EXPECT_NEAR(rowCoverage(bold, -10), stem + 2.0, 0.3);
    EXPECT_NEAR(bold.bounds().y2 - bold.bounds().y1, pb.y2 - pb.y1, 1);
    ASSERT_TRUE(thin.prepare_glyph('l'));
    EXPECT_NEAR(rowCoverage(thin, -10), stem - 1.0, 0.3);
    ASSERT_TRUE(tiny.prepare_glyph('l'));
    // A strength as small as 0.05 must change nothing at all, hence the exact comparison.
    EXPECT_DOUBLE_EQ(rowCoverage(tiny, -10), stem);
}

TEST_F(GlyphEngineTest, CondenseNarrowsShapesNotAdvances) {
    CGlyphEngine plain, narrow;
    for (auto* e : {&plain, &narrow}) {
        ASSERT_TRUE(load(*e, CGlyphEngine::kGray));
        e->hinting(CGlyphEngine::kNoHinting);
        e->height(40);
    }
    narrow.setCondense(1.2);
    ASSERT_TRUE(plain.prepare_glyph('H'));
    ASSERT_TRUE(narrow.prepare_glyph('H'));
    const double w1 = plain.bounds().x2 - plain.bounds().x1;
    const double w2 = narrow.bounds().x2 - narrow.bounds().x1;
    EXPECT_NEAR(w2, w1 / 1.2, 1.5);
    // The advances must match exactly, so condensing alters the shapes without moving the glyphs
    // that follow.
    EXPECT_DOUBLE_EQ(plain.advance_x(), narrow.advance_x());
}

TEST_F(GlyphEngineTest, MonochromeAndOutlineKinds) {
    CGlyphEngine mono, outline;
    ASSERT_TRUE(load(mono, CGlyphEngine::kMono));
    ASSERT_TRUE(load(outline, CGlyphEngine::kOutline));
    mono.height(20);
    outline.height(20);
    ASSERT_TRUE(mono.prepare_glyph('H'));
    EXPECT_EQ(mono.data_type(), agg::glyph_data_mono);
    EXPECT_GT(mono.data_size(), 0u);
    EXPECT_NEAR(mono.bounds().y2 - mono.bounds().y1, kCapHeight / kUnitsPerEm * 20, 1.5);
    ASSERT_TRUE(outline.prepare_glyph('o'));
    EXPECT_EQ(outline.data_type(), agg::glyph_data_outline);
    EXPECT_GT(outline.data_size(), 0u);
    EXPECT_GT(outline.bounds().x2, outline.bounds().x1);
}

TEST_F(GlyphEngineTest, SpaceHasAnAdvanceButNoData) {
    for (int kind : {CGlyphEngine::kMono, CGlyphEngine::kGray, CGlyphEngine::kLcd, CGlyphEngine::kOutline}) {
        CGlyphEngine e;
        ASSERT_TRUE(load(e, kind));
        e.flip_y(true);
        e.height(16);
        // An empty glyph is a success, not a failure: callers must accept zero bytes of data and
        // still move on by the advance.
        ASSERT_TRUE(e.prepare_glyph(' ')) << kind;
        EXPECT_EQ(e.data_size(), 0u) << kind;
        EXPECT_EQ(e.bounds().x2 - e.bounds().x1, 0) << kind;
        EXPECT_GT(e.advance_x(), 0) << kind;
    }
}

TEST_F(GlyphEngineTest, FailuresLeaveNoFace) {
    CGlyphEngine e;
    EXPECT_FALSE(e.prepare_glyph('A'));
    EXPECT_DOUBLE_EQ(e.ascender(), 0);
    EXPECT_FALSE(e.height(12)); // stored, but no face to size
    const unsigned char junk[16] = {1, 2, 3};
    EXPECT_FALSE(e.load_font("junk", 0, CGlyphEngine::kGray, junk, sizeof junk));
    EXPECT_FALSE(e.hasFace());
    EXPECT_FALSE(e.prepare_glyph('A'));
    // With no data passed, the name is tried as a file path.
    EXPECT_FALSE(e.load_font("/no/such/font.ttf", 0, CGlyphEngine::kGray));
    ASSERT_TRUE(load(e, 7)); // an unknown rendering kind loads but renders nothing
    // A successful load is therefore no promise of glyphs; the result of prepare_glyph has to be
    // checked too.
    EXPECT_FALSE(e.prepare_glyph('A'));
}

TEST_F(GlyphEngineTest, TheThirtyThirdFaceReleasesTheFirst) {
    CGlyphEngine e;
    // Distinct names force a separate face each time. The cache holds 32, so loading "face32"
    // pushes out "face0".
    for (int i = 0; i < 33; ++i)
        ASSERT_TRUE(load(e, CGlyphEngine::kGray, ("face" + std::to_string(i)).c_str()));
    EXPECT_EQ(e.num_faces(), 32u);
    // Without data a face loads only from the cache (or from a file, and there is none).
    EXPECT_TRUE(e.load_font("face1", 0, CGlyphEngine::kGray));
    EXPECT_TRUE(e.load_font("face32", 0, CGlyphEngine::kGray));
    EXPECT_FALSE(e.load_font("face0", 0, CGlyphEngine::kGray));
}

TEST_F(GlyphEngineTest, SameSettingsGiveTheSameSignatureAndData) {
    CGlyphEngine a, b;
    for (auto* e : {&a, &b}) {
        ASSERT_TRUE(load(*e, CGlyphEngine::kLcd));
        e->flip_y(true);
        e->hinting(CGlyphEngine::kFontHinting);
        e->height(11);
        e->width(11 * 15);
    }
    EXPECT_STREQ(a.font_signature(), b.font_signature());
    // Height 11 is stored as 11 × 64 = 704 and width 165 as 165 × 64 = 10560. In the matrix,
    // 00010000 is 1.0, so these digits spell the identity.
    EXPECT_EQ(std::string(a.font_signature()),
              // face, char map, face index, kind, resolution, height:width in 26.6, hinting, flip,
              // the matrix in 16.16, embolden, letter spacing, condense
              "DejaVu "
              "Sans,0,0,2,0:704x10560,1,1,000100000000000000000000000100000000000000000000,0.000000,0.000000,1.000000");
    ASSERT_TRUE(a.prepare_glyph('g'));
    ASSERT_TRUE(b.prepare_glyph('g'));
    ASSERT_EQ(a.data_size(), b.data_size());
    std::vector<agg::int8u> da(a.data_size()), db(b.data_size());
    a.write_glyph_to(da.data());
    b.write_glyph_to(db.data());
    EXPECT_EQ(da, db);
    const int stamp = a.change_stamp();
    a.setEmbolden(0.5);
    // Changing a setting moves the stamp by exactly one at once, before any glyph is prepared, and
    // the signature changes with it.
    EXPECT_EQ(a.change_stamp(), stamp + 1);
    EXPECT_STRNE(a.font_signature(), b.font_signature());
}

} // namespace
