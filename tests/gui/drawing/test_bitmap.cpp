// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/bitmap.h"
#include "gui/drawing/vector_canvas.h"

#include "framework/resources/built_in_resources.h"
#include "framework/resources/resources.h"
#include "tests/gui/drawing/png_maker.h"
#include "tests/gui/drawing/test_frame.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using test_gui::Bgra;
using test_gui::CMemoryPngStream;
using test_gui::PngSpec;
using Tovik::CBitmap;
using Tovik::CPoint;
using Tovik::CRect;

// At 4 bits a row of 9 samples ends in the middle of a byte, and the size is large enough for each
// of the seven Adam7 passes to hold pixels.
constexpr int kW = 9, kH = 7;

struct Rgba {
    unsigned r, g, b, a;
};

// The straight source picture every encoding case stores in its own way.
Rgba sourcePixel(int x, int y) {
    // The alphas cycle along x and shift by two per row, so fully transparent, partly transparent
    // and opaque pixels all occur. Pixel (2, 3) is 107, 223, 99 with alpha 128.
    static constexpr unsigned kAlphas[] = {255, 0, 128, 64, 255, 200};
    return {unsigned(x * 37 + y * 11) & 255u, unsigned(x * 5 + y * 71) & 255u, unsigned(x * x * 3 + y * 29) & 255u,
            kAlphas[(x + 2 * y) % 6]};
}

// Expected value of a decoded pixel, in blue, green, red, alpha order. The product is shifted by 8
// rather than divided by 255, so a channel of 255 becomes 254 at alpha 255 and 127 at alpha 128;
// alpha itself is kept as it is.
Bgra premultiplied(unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0)
        return {0, 0, 0, 0};
    return {std::uint8_t((b * a) >> 8), std::uint8_t((g * a) >> 8), std::uint8_t((r * a) >> 8), std::uint8_t(a)};
}

// The ways of storing the picture. The two Trns kinds have no alpha channel and mark one colour as
// transparent instead.
enum class Kind { Rgba8, Rgb8, Rgba16, Grey8, Grey16, Grey4, GreyAlpha8, Palette, PaletteAlpha, RgbTrns, GreyTrns };

// A finished file and the pixels it must decode to, row by row, so pixel (x, y) is expected[y * kW
// + x].
struct Encoded {
    std::vector<std::uint8_t> png;
    std::vector<Bgra> expected;
};

// Builds the file's samples and the expected pixels in the same loop, so both follow the same
// order. Kinds that drop information, such as grey or 4-bit, derive the expected pixel from what
// is stored, not from the full source colour.
Encoded encode(Kind kind, bool interlaced) {
    PngSpec spec;
    spec.width = kW;
    spec.height = kH;
    spec.interlaced = interlaced;
    std::vector<Bgra> expected;
    std::vector<std::array<unsigned, 4>> colours; // palette entries
    // Returns the index of a colour, adding it when it is new. Without alpha the key's alpha is
    // fixed at 255, so alpha alone cannot make two entries. There are 63 pixels, so the table
    // stays below the 256 entries a palette may have.
    auto paletteIndex = [&](const Rgba& p, bool withAlpha) {
        const std::array<unsigned, 4> key{p.r, p.g, p.b, withAlpha ? p.a : 255u};
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == key)
                return unsigned(i);
        colours.push_back(key);
        return unsigned(colours.size() - 1);
    };
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Rgba p = sourcePixel(x, y);
            // The top four bits are what a 4-bit file can hold. Scaling back to 8 bits multiplies
            // by 17, so 15 becomes 255, and a red of 107 is stored as 6 and expected as 102.
            const unsigned grey4 = p.r >> 4;
            switch (kind) {
            case Kind::Rgba8:
                spec.colorType = PNG_COLOR_TYPE_RGBA;
                spec.samples.insert(spec.samples.end(), {p.r, p.g, p.b, p.a});
                expected.push_back(premultiplied(p.r, p.g, p.b, p.a));
                break;
            case Kind::Rgba16:
                spec.colorType = PNG_COLOR_TYPE_RGBA;
                spec.bitDepth = 16;
                // Multiplying by 257 repeats the byte in both halves: 107 becomes 0x6B6B. Dropping
                // the low byte or scaling down both give 107 again, so the expected pixels equal
                // those of the 8-bit file.
                spec.samples.insert(spec.samples.end(), {p.r * 257, p.g * 257, p.b * 257, p.a * 257});
                expected.push_back(premultiplied(p.r, p.g, p.b, p.a));
                break;
            case Kind::Rgb8:
            case Kind::RgbTrns:
                spec.colorType = PNG_COLOR_TYPE_RGB;
                spec.samples.insert(spec.samples.end(), {p.r, p.g, p.b});
                // Only the pixel at (2, 3) is expected to vanish. That holds because no other
                // pixel of the picture has its colour; a change to sourcePixel must keep it so.
                expected.push_back(kind == Kind::RgbTrns && x == 2 && y == 3 ? Bgra{0, 0, 0, 0}
                                                                             : premultiplied(p.r, p.g, p.b, 255));
                break;
            case Kind::Grey8:
            case Kind::GreyTrns:
                spec.colorType = PNG_COLOR_TYPE_GRAY;
                spec.samples.push_back(p.r);
                // The test is on the grey value, as the decoder's is: a pixel whose grey equals
                // that of (1, 1), which is 48, becomes fully transparent.
                expected.push_back(kind == Kind::GreyTrns && p.r == sourcePixel(1, 1).r
                                       ? Bgra{0, 0, 0, 0}
                                       : premultiplied(p.r, p.r, p.r, 255));
                break;
            case Kind::Grey16:
                spec.colorType = PNG_COLOR_TYPE_GRAY;
                spec.bitDepth = 16;
                spec.samples.push_back(p.r * 257);
                expected.push_back(premultiplied(p.r, p.r, p.r, 255));
                break;
            case Kind::Grey4:
                spec.colorType = PNG_COLOR_TYPE_GRAY;
                spec.bitDepth = 4;
                spec.samples.push_back(grey4);
                expected.push_back(premultiplied(grey4 * 17, grey4 * 17, grey4 * 17, 255));
                break;
            case Kind::GreyAlpha8:
                spec.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
                spec.samples.insert(spec.samples.end(), {p.g, p.a});
                expected.push_back(premultiplied(p.g, p.g, p.g, p.a));
                break;
            case Kind::Palette:
            case Kind::PaletteAlpha: {
                const bool alpha = kind == Kind::PaletteAlpha;
                spec.colorType = PNG_COLOR_TYPE_PALETTE;
                spec.samples.push_back(paletteIndex(p, alpha));
                expected.push_back(premultiplied(p.r, p.g, p.b, alpha ? p.a : 255));
                break;
            }
            }
        }
    }
    // Colours and alphas are written in the order paletteIndex handed out the indices, so entry i
    // of both tables belongs to sample value i.
    for (const auto& c : colours) {
        spec.palette.insert(spec.palette.end(), {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])});
        if (kind == Kind::PaletteAlpha)
            spec.paletteAlpha.push_back(std::uint8_t(c[3]));
    }
    // The key colour is given as stored sample values, before any premultiplying, and must be the
    // colour of the pixel that the loop above expects to be transparent.
    if (kind == Kind::RgbTrns) {
        const Rgba t = sourcePixel(2, 3);
        spec.hasTransparentColor = true;
        spec.transparentRed = t.r;
        spec.transparentGreen = t.g;
        spec.transparentBlue = t.b;
    }
    if (kind == Kind::GreyTrns) {
        spec.hasTransparentColor = true;
        spec.transparentGrey = sourcePixel(1, 1).r;
    }
    return {test_gui::makePng(spec), expected};
}

// Goes through row(), so it does not depend on how far apart the rows lie in memory.
Bgra pixelOf(const CBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.getImage().row(std::uint32_t(y)) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(BitmapPng, DecodesEveryColourTypeToPremultipliedBgra) {
    struct Case {
        const char* what;
        Kind kind;
        bool interlaced;
    };
    const Case cases[] = {
        {"rgba", Kind::Rgba8, false},
        {"rgba interlaced", Kind::Rgba8, true},
        {"rgb", Kind::Rgb8, false},
        {"rgba 16-bit", Kind::Rgba16, false},
        {"grey", Kind::Grey8, false},
        {"grey 16-bit interlaced", Kind::Grey16, true},
        {"grey 4-bit", Kind::Grey4, false},
        {"grey and alpha", Kind::GreyAlpha8, false},
        {"palette", Kind::Palette, false},
        {"palette with alpha", Kind::PaletteAlpha, true},
        {"rgb with tRNS", Kind::RgbTrns, false},
        {"grey with tRNS", Kind::GreyTrns, false},
    };
    // The assertions end the whole test at the first case that does not load or has the wrong
    // size, since comparing its pixels would make no sense. The label in each message tells which
    // encoding it was.
    for (const Case& c : cases) {
        const Encoded e = encode(c.kind, c.interlaced);
        ASSERT_FALSE(e.png.empty()) << c.what;
        CBitmap bitmap;
        CMemoryPngStream stream(e.png);
        ASSERT_TRUE(bitmap.loadFromStream(&stream)) << c.what;
        EXPECT_TRUE(bitmap.isLoaded());
        ASSERT_EQ(bitmap.getWidth(), kW) << c.what;
        ASSERT_EQ(bitmap.getHeight(), kH) << c.what;
        // Every mismatch is counted, but only the first three are reported one by one, so a broken
        // encoding does not print 63 failures.
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (!(pixelOf(bitmap, x, y) == e.expected[std::size_t(y * kW + x)]) && wrong++ < 3)
                    ADD_FAILURE() << c.what << " at " << x << "," << y;
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

// White pins down the rounding of the premultiply step: (255 * 255) >> 8 is 254 while alpha stays
// 255. The second half checks that going through a palette changes nothing.
TEST(BitmapPng, OpaqueWhiteLoadsAs254AndAPaletteMatchesTheSameRgbPicture) {
    PngSpec white;
    white.width = 1;
    white.height = 1;
    white.colorType = PNG_COLOR_TYPE_RGB;
    white.samples = {255, 255, 255};
    const auto png = test_gui::makePng(white);
    CBitmap bitmap;
    CMemoryPngStream stream(png);
    ASSERT_TRUE(bitmap.loadFromStream(&stream));
    EXPECT_EQ(pixelOf(bitmap, 0, 0), (Bgra{254, 254, 254, 255}));

    const Encoded rgb = encode(Kind::Rgb8, false), palette = encode(Kind::Palette, false);
    CBitmap a, b;
    CMemoryPngStream sa(rgb.png), sb(palette.png);
    ASSERT_TRUE(a.loadFromStream(&sa));
    ASSERT_TRUE(b.loadFromStream(&sb));
    // Compares 9 * 7 * 4 = 252 bytes in one block, alpha included.
    EXPECT_EQ(0, std::memcmp(a.getImage().data, b.getImage().data, kW * kH * 4));
}

TEST(BitmapPng, ADamagedStreamFailsAndLeavesTheBitmapEmpty) {
    const std::vector<std::uint8_t> good = encode(Kind::Rgba8, false).png;
    // Keeps the first n bytes of the good file; n may not exceed its size.
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + long(n)); };
    // Overwrites width and height, each stored high byte first, and leaves the image data as it
    // was. The CRC is redone because otherwise the load would already fail on the checksum and the
    // claimed size would never be put to the test.
    auto withIhdr = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> png = good;
        for (int i = 0; i < 4; ++i) {
            png[test_gui::kIhdrDataOffset + std::size_t(i)] = std::uint8_t(w >> (24 - 8 * i));
            png[test_gui::kIhdrDataOffset + 4 + std::size_t(i)] = std::uint8_t(h >> (24 - 8 * i));
        }
        test_gui::fixChunkCrc(png, test_gui::kIhdrDataOffset);
        return png;
    };
    std::vector<std::uint8_t> badCrc = good;
    // Changes one byte without redoing the CRC, so the chunk's checksum no longer matches its
    // data.
    badCrc[good.size() / 2] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The cuts follow the file layout: 8 bytes are the signature, 20 end inside IHDR just after
    // the width, and the last 12 are the whole IEND chunk, so a picture with complete pixels but
    // no end must fail too. The last case claims 280 rows where the data holds 7.
    const Case cases[] = {
        {"nothing", {}},
        {"not a png", std::vector<std::uint8_t>(64, 'x')},
        {"signature only", cut(8)},
        {"cut in the header", cut(20)},
        {"cut in the image data", cut(good.size() / 2)},
        {"cut before the end chunk", cut(good.size() - 12)},
        {"damaged image data", badCrc},
        {"width beyond the side limit", withIhdr(CBitmap::kMaxSide + 1, 4)},
        {"area beyond the pixel limit", withIhdr(CBitmap::kMaxSide, CBitmap::kMaxSide)},
        {"image data shorter than the header says", withIhdr(kW, kH * 40)},
    };
    for (const Case& c : cases) {
        CBitmap bitmap;
        // A previous good load must not survive a failed one.
        CMemoryPngStream first(good);
        ASSERT_TRUE(bitmap.loadFromStream(&first));
        CMemoryPngStream stream(c.bytes);
        EXPECT_FALSE(bitmap.loadFromStream(&stream)) << c.what;
        // The return value alone is not enough: the pixels and sizes of the earlier good load must
        // be gone as well, or a caller that ignores the result would draw an old picture.
        EXPECT_FALSE(bitmap.isLoaded()) << c.what;
        EXPECT_EQ(bitmap.getWidth(), 0) << c.what;
        EXPECT_EQ(bitmap.getHeight(), 0) << c.what;
        EXPECT_TRUE(bitmap.getImage().empty()) << c.what;
    }
}

TEST(BitmapPng, LoadsFromFilesAndPackedEntriesAndReportsMissingOnes) {
    const testing_support::TempFolder dir;
    const std::string path = dir / "bitmap_test_file.png";
    const Encoded e = encode(Kind::Rgba8, false);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the bitmap opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(e.png.data()), long(e.png.size()));

    CBitmap fromFile(path.c_str(), true);
    EXPECT_TRUE(fromFile.isLoaded());
    EXPECT_EQ(fromFile.getWidth(), kW);
    CBitmap other;
    EXPECT_FALSE(other.loadFromFile((path + ".missing").c_str()));
    EXPECT_FALSE(other.loadFromModuleResource(Tovik::ModuleResourceRef{0, 101, nullptr}));

    // The container has to be open before the two bitmaps are made, as they look up their names in
    // it.
    ASSERT_TRUE(openResourceContainer(builtInResourcePack(), builtInResourcePackSize()));
    CBitmap packed("images/pad_tile.png", false);
    CBitmap missing("images/no_such_picture.png", false);
    // Closed before the checks on purpose of the order: a bitmap that loaded must still report its
    // state and size once the container is gone.
    closeResourceContainers();
    EXPECT_TRUE(packed.isLoaded());
    EXPECT_GT(packed.getWidth(), 0);
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.getWidth(), 0);
    std::filesystem::remove(path);
}

// A size of zero is not the same as an empty bitmap. It counts as loaded and reports 0 by 0, while
// the platform bitmap below it is 1 by 1, so code that reads the platform size gets a different
// answer.
TEST(Bitmap, SetSizeZeroKeepsZeroSizesOverOnePixel) {
    CBitmap bitmap;
    bitmap.setSize(0, 0);
    EXPECT_TRUE(bitmap.isLoaded());
    EXPECT_EQ(bitmap.getWidth(), 0);
    EXPECT_EQ(bitmap.getHeight(), 0);
    EXPECT_EQ(bitmap.getPlatformBitmap()->getWidth(), 1);
    EXPECT_EQ(bitmap.getPlatformBitmap()->getHeight(), 1);
}

// A 4 × 4 opaque picture: red on the left half, blue on the right, drawn into test frames.
struct DrawFixture {
    // The frame starts as 16 by 16 opaque black, so any pixel a test draws can be told from the
    // background. The right and bottom edges of a rectangle are exclusive: columns 0 and 1 become
    // red, 2 and 3 blue.
    DrawFixture() : frame(16, 16, kBlackPixel) {
        context = new Tovik::CDrawContext(&frame, nullptr, nullptr);
        picture.setSize(4, 4);
        Tovik::CDrawContext* own = picture.getDrawContext();
        own->setFillColor(Tovik::kColorRed);
        own->drawRect(CRect(0, 0, 2, 4), Tovik::CDrawContext::kDrawFilled);
        own->setFillColor(Tovik::kColorBlue);
        own->drawRect(CRect(2, 0, 4, 4), Tovik::CDrawContext::kDrawFilled);
    }
    // Runs before the members are destroyed, so the context is released while the frame it draws
    // into still exists.
    ~DrawFixture() { context->release(); }
    static constexpr Bgra kBlackPixel{0, 0, 0, 255};
    test_gui::CTestFrame frame;
    Tovik::CDrawContext* context;
    CBitmap picture;
};

TEST(Bitmap, DrawsItsSourceRectangleAtTheDestinationAndKeepsTheClip) {
    // The picture is opaque, so the transparent variant must give exactly the same pixels as the
    // plain one.
    for (bool transparent : {false, true}) {
        DrawFixture f;
        // The offset moves the destination from (3, 4, 5, 8) to (4, 5, 6, 9) in the frame.
        f.context->setOffset(CPoint(1, 1));
        const CRect clipBefore = f.context->getClipRect();
        const CRect dest(3, 4, 5, 8);
        if (transparent)
            f.picture.drawTransparent(f.context, dest, CPoint(1, 0));
        else
            f.picture.draw(f.context, dest, CPoint(1, 0));
        // Source columns 1 and 2 (red, blue) land at x = 4 and 5, rows 5 to 8.
        EXPECT_EQ(f.frame.surface.pixel(4, 5), (Bgra{0, 0, 255, 255}));
        EXPECT_EQ(f.frame.surface.pixel(5, 8), (Bgra{255, 0, 0, 255}));
        // The destination is 2 wide and 4 high, so 8 changed pixels mean that nothing was drawn
        // beside it although the picture is wider.
        EXPECT_EQ(f.frame.surface.countDiffering(DrawFixture::kBlackPixel), 8);
        EXPECT_EQ(f.context->getClipRect(), clipBefore);
    }
}

TEST(Bitmap, AClipNarrowerThanOnePixelDrawsNothing) {
    DrawFixture f;
    // The clip is half a pixel wide and lies inside the destination. It must neither be widened to
    // a whole pixel for drawing nor come back rounded afterwards.
    f.context->setClipRect(CRect(2, 2, 2.5, 10));
    const CRect before = f.context->getClipRect();
    f.picture.draw(f.context, CRect(0, 0, 4, 4), CPoint(0, 0));
    EXPECT_EQ(f.frame.surface.countDiffering(DrawFixture::kBlackPixel), 0);
    EXPECT_EQ(f.context->getClipRect(), before);
}

TEST(Bitmap, AlphaBlendMixesWithTheBackground) {
    DrawFixture f;
    f.picture.drawAlphaBlend(f.context, CRect(0, 0, 4, 4), CPoint(0, 0), 128);
    const Bgra p = f.frame.surface.pixel(0, 1);
    // Red at alpha 128 over black gives about half of 255; the tolerance leaves room for rounding
    // in the blend. Blue stays exactly 0 because neither side has any.
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(f.frame.surface.pixel(10, 10), DrawFixture::kBlackPixel);
}

TEST(Bitmap, StretchesIntoALargerDestination) {
    DrawFixture f;
    // Each source pixel covers 2 by 2 frame pixels, so red fills columns 0 to 3 and blue 4 to 7.
    // The columns checked, 1 and 6, keep away from the border at 4, where filtering may mix the
    // two colours.
    f.picture.drawStretched(f.context, CRect(0, 0, 4, 4), CRect(0, 0, 8, 8));
    EXPECT_EQ(f.frame.surface.pixel(1, 3).r, 255);
    EXPECT_EQ(f.frame.surface.pixel(6, 3).b, 255);
    EXPECT_EQ(f.frame.surface.pixel(12, 12), DrawFixture::kBlackPixel);
    EXPECT_EQ(f.frame.canvas.getImageFilter(), 1);
}

TEST(Bitmap, CopyFromReplacesPixelsInsteadOfBlending) {
    CBitmap target;
    target.setSize(4, 4);
    target.getDrawContext()->clearWithColor(Tovik::kColorGreen);
    CBitmap source;
    source.setSize(4, 4); // transparent black
    // Blending a fully transparent source would leave the green untouched, so zeros at (1, 1)
    // prove that the pixels were replaced. The pixel at (0, 0) lies outside the rectangle and must
    // stay green.
    target.copyFrom(&source, CRect(1, 1, 3, 3), CPoint(0, 0));
    EXPECT_EQ(pixelOf(target, 1, 1), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(pixelOf(target, 0, 0), (Bgra{0, 255, 0, 255}));
}

} // namespace
