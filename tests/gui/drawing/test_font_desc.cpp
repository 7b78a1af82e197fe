// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/font_desc.h"

#include "framework/resources/built_in_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Tovik::CFontDesc;

// Checks that a font description hands out the right face name and bytes for each style, for the
// three built-in descriptions and for ones made straight from the built-in resource pack. The
// chosen style is state inside the description, so getFaceName and getFaceData answer for the last
// setStyle. Face bytes are compared by address to tell a shared copy from a separate one.
// isTrueType knows a loaded face by its first four bytes, 00 01 00 00, after ruling out null and
// blocks of 12 bytes or fewer.
bool isTrueType(const unsigned char* data, int length) {
    return data && length > 12 && std::memcmp(data, "\x00\x01\x00\x00", 4) == 0;
}

TEST(FontDesc, BuiltInDescriptionsCarryTheirPackedFaces) {
    struct Case {
        CFontDesc* desc;
        const char* regular;
        const char* bold;
        int mode;
    };
    const Case cases[] = {{Tovik::defaultFontDesc(), "arial.ttf", "arialbd.ttf", 2},
                          {Tovik::secondFontDesc(), "arial.ttf", "arialbd.ttf", 1},
                          {Tovik::editorFontDesc(), "font/Roboto-Regular.ttf", "font/Roboto-Bold.ttf", 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.desc->getSize(), 12.0);
        EXPECT_EQ(c.desc->getTextRenderMode(), c.mode);
        const unsigned char *regular = nullptr, *bold = nullptr;
        int regularLength = 0, boldLength = 0;
        c.desc->setStyle(0);
        EXPECT_STREQ(c.desc->getFaceName(), c.regular);
        c.desc->getFaceData(regular, regularLength);
        c.desc->setStyle(1);
        EXPECT_STREQ(c.desc->getFaceName(), c.bold);
        c.desc->getFaceData(bold, boldLength);
        // Any other style falls back to the regular face.
        c.desc->setStyle(5);
        EXPECT_STREQ(c.desc->getFaceName(), c.regular);
        // The description came from an accessor and is not released here, so a style left at 5
        // could outlast this test.
        c.desc->setStyle(0);
        EXPECT_TRUE(isTrueType(regular, regularLength)) << c.regular;
        EXPECT_TRUE(isTrueType(bold, boldLength)) << c.bold;
        EXPECT_NE(regular, bold);
    }
}

TEST(FontDesc, OneNamePointerSharesOneCopyAndEqualTextGetsItsOwn) {
    const char* name = "arial.ttf";
    // Same characters at another address, so comparing names by pointer and comparing them by text
    // give different answers.
    std::string sameText = name;
    auto* shared = new CFontDesc(builtInResourcePack(), builtInResourcePackSize(), name, name, 14.0,
                                 CVectorCanvasTypes::kTextGray);
    auto* separate = new CFontDesc(builtInResourcePack(), builtInResourcePackSize(), name, sameText.c_str(), 14.0,
                                   CVectorCanvasTypes::kTextGray);
    const unsigned char *a = nullptr, *b = nullptr;
    int la = 0, lb = 0;
    shared->getFaceData(a, la);
    shared->setStyle(1);
    shared->getFaceData(b, lb);
    EXPECT_EQ(a, b);
    EXPECT_EQ(la, lb);
    separate->getFaceData(a, la);
    separate->setStyle(1);
    separate->getFaceData(b, lb);
    EXPECT_NE(a, b);
    EXPECT_EQ(la, lb);
    // The sanitizers see a double free here if the shared copy were freed twice.
    shared->release();
    separate->release();
}

TEST(FontDesc, AMissingEntryLeavesItsFaceEmpty) {
    auto* desc = new CFontDesc(builtInResourcePack(), builtInResourcePackSize(), "arial.ttf", "no-such-face.ttf", 12.0,
                               CVectorCanvasTypes::kTextLcd);
    desc->setStyle(1);
    // Neither 1 nor -1 can pass for the expected result, so getFaceData has to write both outputs
    // even when the face is empty.
    const unsigned char* data = reinterpret_cast<const unsigned char*>(1);
    int length = -1;
    desc->getFaceData(data, length);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(desc->getFaceName(), nullptr);
    desc->release();
}

} // namespace
