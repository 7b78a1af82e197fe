// SPDX-License-Identifier: GPL-3.0-or-later
// The three process-wide font descriptions, read from the built-in resource pack the first time
// each is asked for and kept until the program ends.
#include "gui/drawing/font_desc.h"

#include "framework/resources/built_in_resources.h"

namespace Tovik {
namespace {

constexpr double kBuiltInFontSize = 12.0;

} // namespace

CFontDesc* defaultFontDesc() {
    static CFontDesc desc(builtInResourcePack(), builtInResourcePackSize(), "arial.ttf", "arialbd.ttf",
                          kBuiltInFontSize, CVectorCanvasTypes::kTextLcd);
    return &desc;
}

CFontDesc* secondFontDesc() {
    static CFontDesc desc(builtInResourcePack(), builtInResourcePackSize(), "arial.ttf", "arialbd.ttf",
                          kBuiltInFontSize, CVectorCanvasTypes::kTextGray);
    return &desc;
}

CFontDesc* editorFontDesc() {
    static CFontDesc desc(builtInResourcePack(), builtInResourcePackSize(), "font/Roboto-Regular.ttf",
                          "font/Roboto-Bold.ttf", kBuiltInFontSize, CVectorCanvasTypes::kTextLcd);
    return &desc;
}

} // namespace Tovik
