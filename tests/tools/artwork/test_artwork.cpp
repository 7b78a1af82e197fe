// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture of the artwork manifest is in the built-in resource pack and loads through
// CBitmap with the size its views expect; stacked states and film-strip frames really differ.
#include "gui/drawing/bitmap.h"
#include "resources/artwork_manifest.h"

#include "framework/resources/built_in_resources.h"
#include "framework/resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

// True when frame a and frame b of a vertically stacked picture hold different pixels.
bool framesDiffer(const Tovik::CBitmap& bitmap, int frames, int a, int b) {
    const CanvasImage& image = bitmap.getImage();
    const std::uint32_t fh = image.height / std::uint32_t(frames);
    for (std::uint32_t y = 0; y < fh; ++y)
        if (std::memcmp(image.row(std::uint32_t(a) * fh + y), image.row(std::uint32_t(b) * fh + y), image.width * 4))
            return true;
    return false;
}

class Artwork : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(openResourceContainer(builtInResourcePack(), builtInResourcePackSize())); }
    void TearDown() override { closeResourceContainers(); }
};

TEST_F(Artwork, EveryManifestPictureLoadsWithItsGeometry) {
    std::set<std::string> names;
    for (const artwork::ArtworkEntry& entry : artwork::kArtwork) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(names.insert(entry.name).second) << "listed twice";
        ASSERT_GE(entry.frames, 1);
        EXPECT_EQ(entry.height % entry.frames, 0) << "frames of unequal height";
        auto bitmap = std::make_unique<Tovik::CBitmap>(entry.name, false);
        ASSERT_TRUE(bitmap->isLoaded());
        EXPECT_EQ(bitmap->getWidth(), entry.width);
        EXPECT_EQ(bitmap->getHeight(), entry.height);
        // A picture with nothing drawn in it would pass unnoticed in a view.
        const CanvasImage& image = bitmap->getImage();
        bool inked = false;
        for (std::uint32_t y = 0; y < image.height && !inked; ++y)
            for (std::uint32_t x = 0; x < image.width && !inked; ++x)
                inked = image.row(y)[x * 4 + 3] != 0;
        EXPECT_TRUE(inked) << "empty picture";
    }
}

TEST_F(Artwork, StackedStatesAndFilmStripFramesDiffer) {
    for (const artwork::ArtworkEntry& entry : artwork::kArtwork) {
        if (entry.frames < 2)
            continue;
        SCOPED_TRACE(entry.name);
        Tovik::CBitmap bitmap(entry.name, false);
        ASSERT_TRUE(bitmap.isLoaded());
        EXPECT_TRUE(framesDiffer(bitmap, entry.frames, 0, entry.frames - 1));
        if (entry.frames > 2) {
            EXPECT_TRUE(framesDiffer(bitmap, entry.frames, 0, 1)) << "neighbouring frames are equal";
        }
    }
}

// The manifest stands beside the pictures in the resources' folder, but is source, not a picture.
TEST_F(Artwork, TheManifestIsNotPackedWithThePictures) {
    std::int32_t size = 0;
    const void* packed = getResource("artwork_manifest.h", &size);
    EXPECT_EQ(packed, nullptr);
    freeResource(packed);
}

TEST(ArtworkManifest, PicturesLitAboveAreTwoStateEntries) {
    for (const char* name : artwork::kOnImageAbove) {
        const auto* found =
            std::find_if(std::begin(artwork::kArtwork), std::end(artwork::kArtwork),
                         [&](const artwork::ArtworkEntry& e) { return std::strcmp(e.name, name) == 0; });
        ASSERT_NE(found, std::end(artwork::kArtwork)) << name;
        EXPECT_EQ(found->frames, 2) << name;
    }
}

TEST(ArtworkManifest, BarCellsLieInTheirPictureAndCarryOneLabelEach) {
    for (const artwork::BarLayout& layout : artwork::kBarLayouts) {
        SCOPED_TRACE(layout.name);
        const auto* found =
            std::find_if(std::begin(artwork::kArtwork), std::end(artwork::kArtwork),
                         [&](const artwork::ArtworkEntry& e) { return std::strcmp(e.name, layout.name) == 0; });
        ASSERT_NE(found, std::end(artwork::kArtwork));
        EXPECT_EQ(found->style, artwork::EStyle::kTabBar);
        // One label (empty for a glyph cell) per cell.
        EXPECT_EQ(1 + std::count(found->label, found->label + std::strlen(found->label), '|'), layout.count);
        // A view cuts each cell out whole, so a cell past the picture's edge shows a cut word.
        for (int i = 0; i < layout.count; ++i) {
            const artwork::BarCell& cell = layout.cells[i];
            EXPECT_LE(cell.left + cell.width, found->width) << "cell " << i;
            EXPECT_GE(cell.labelLeft, 0) << "cell " << i;
            EXPECT_LT(cell.labelLeft, cell.labelRight) << "cell " << i;
            EXPECT_LE(cell.labelRight, cell.width) << "cell " << i;
        }
        const int rows = layout.rowHeight > 0 ? 2 : found->frames;
        EXPECT_LE(layout.top + (layout.rowHeight > 0 ? layout.rowHeight * rows : 0), found->height);
    }
}

// The rows of a bar cell's label area that its letters ink (brighter than the button under them).
int inkedRows(const CanvasImage& image, double left, double right, double top, double bottom) {
    constexpr int kInk = 3 * 120;
    int rows = 0;
    for (auto y = std::uint32_t(top); y < std::uint32_t(bottom); ++y) {
        bool inked = false;
        for (auto x = std::uint32_t(left); x < std::uint32_t(right) && !inked; ++x) {
            const std::uint8_t* p = image.row(y) + x * 4;
            inked = p[0] + p[1] + p[2] > kInk;
        }
        rows += inked ? 1 : 0;
    }
    return rows;
}

// A row of tabs is read as one row: its labels (capitals all) stand at one size, so their letters
// are as tall as each other.
TEST_F(Artwork, EveryBarsLabelsShareOneSize) {
    for (const artwork::BarLayout& layout : artwork::kBarLayouts) {
        SCOPED_TRACE(layout.name);
        const auto* entry =
            std::find_if(std::begin(artwork::kArtwork), std::end(artwork::kArtwork),
                         [&](const artwork::ArtworkEntry& e) { return std::strcmp(e.name, layout.name) == 0; });
        ASSERT_NE(entry, std::end(artwork::kArtwork));
        Tovik::CBitmap bitmap(entry->name, false);
        ASSERT_TRUE(bitmap.isLoaded());
        const double top = layout.rowHeight > 0 ? layout.top : 0;
        const double height = layout.rowHeight > 0 ? layout.rowHeight : double(entry->height) / entry->frames;
        std::set<int> heights;
        for (int i = 0; i < layout.count; ++i) {
            const artwork::BarCell& cell = layout.cells[i];
            if (cell.glyph != artwork::EGlyph::kNone)
                continue;
            heights.insert(inkedRows(bitmap.getImage(), cell.left + cell.labelLeft, cell.left + cell.labelRight,
                                     top + 2, top + height - 2));
        }
        ASSERT_FALSE(heights.empty());
        EXPECT_LE(*heights.rbegin() - *heights.begin(), 1)
            << "letters from " << *heights.begin() << " to " << *heights.rbegin() << " pixels tall";
    }
}

} // namespace
