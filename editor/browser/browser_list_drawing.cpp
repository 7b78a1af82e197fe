// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/browser_list_drawing.h"

#include "content/filedb/file_item.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/draw_helpers.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {

// Draws the browser's rows, path header and scroll thumb from state handed in, and keeps none
// between calls. drawBrowserRow sends folder rows to drawFolderRow and the rest to drawFileRow,
// whose result tells the list that a faded row can go. The two row drawers share the indent step
// and the tree-line offsets, so their lines meet from row to row. The header relies on
// measureBrowserPath having filled in the segment widths first, and it writes each drawn segment's
// rectangle back for hit testing.
constexpr CColor kListText{220, 188, 190, 225};
constexpr CColor kTreeLine = EditorPalette::dim(60);
constexpr CColor kTagBoxHovered{40, 43, 66, 255};
constexpr CColor kTagBox{35, 37, 57, 128};
constexpr CColor kFolderLabelBox = EditorPalette::shade(128);
constexpr CColor kBackButton{61, 63, 77, 255};
constexpr CColor kBarStart{0, 20, 0, 50};
constexpr CColor kBarEnd{100, 255, 0, 50};

constexpr double kIndent = 9.0;
constexpr double kTreeLineWidth = 1.5;
// Wide enough for the arrow drawSegment puts between two names: it covers 4.5 to 10.5 of these 14
// pixels.
constexpr double kSegmentGap = 14.0;
// Bounds the loop in drawFolderRow, which starts at 1, so a folder gets at most four full-height
// lines beside its own elbow.
constexpr int32_t kMaxFolderLines = 5;

// Folder-kind bits of an item that choose the icon and keep a folder from being plain.
constexpr int32_t kFolderKindBits = ITEM_PACK_SAMPLE | ITEM_PRESET | ITEM_PACK_PRESET | ITEM_TAMBRA;

// Name colour weights towards the half-bright colour by depth 0..5.
constexpr float kPlainFolderShade[6] = {0.0f, 0.1f, 0.4f, 0.6f, 0.75f, 0.9f};
constexpr float kKindFolderShade[6] = {0.0f, 0.1f, 0.5f, 0.6f, 0.7f, 0.8f};

// The small boxes at a row's right end: edges floored, then half a pixel inwards.
CRect rowBox(const CRect& cell) {
    // Flooring first gives the same box for fractional cell edges: with cell.right at 200 or 200.7
    // it runs from 168.5 to 197.5.
    return CRect(std::floor(cell.right - 32.0) + 0.5, std::floor(cell.top + 2.0) + 0.5,
                 std::floor(cell.right - 2.0) - 0.5, std::floor(cell.top + 18.0) - 0.5);
}

void setFont(CDrawContext* context, CFontDesc* font, double size, int style) {
    context->setFont(font, size, style);
}

void fillRound(CDrawContext* context, const CRect& rect, float radius, const CColor& colour) {
    context->setFillColor(colour);
    context->drawRoundRect(rect, radius, 1);
}

// A box's caption: lit in the accent, else small and grey.
void drawBoxCaption(CDrawContext* context, const char* caption, const CRect& box, bool lit) {
    if (lit) {
        setFont(context, defaultFontDesc(), 10.0, 1);
        context->setFontColor(EditorPalette::kAccent);
    } else {
        setFont(context, defaultFontDesc(), 9.0, 0);
        context->setFontColor(EditorPalette::kWarmLabel);
    }
    context->drawString(caption, box, true, 1);
}

void drawVerticalLine(CDrawContext* context, double x, double top, double bottom) {
    context->drawLine(x, top, x, bottom);
}

void drawRowBackground(CDrawContext* context, const CRect& cell, const BrowserRowLook& look) {
    // Selection wins over hover, and hover over the stripe colour picked by row number.
    const CColor colour = look.selected  ? EditorPalette::kListSelectedRow
                          : look.hovered ? EditorPalette::kListHoveredRow
                                         : EditorPalette::listRow(look.row);
    fillRound(context, cell, 2.0f, colour);
    if (!(look.previewPlaying && look.previewRow && look.previewBarAllowed))
        return;
    const double position = std::clamp(static_cast<double>(look.previewPosition), 0.0, 1.0);
    // Grows with the position inside a margin of 2 pixels: in a cell 200 wide starting at 0,
    // position 0.5 gives 2 to 98. While position times width is 4 or less the bar is empty and
    // nothing is drawn.
    const CRect bar(cell.left + 2.0, cell.top + 2.0, cell.left + position * cell.getWidth() - 2.0, cell.bottom - 2.0);
    if (bar.right <= bar.left)
        return;
    CVectorCanvas* canvas = context->getCanvas();
    if (canvas == nullptr)
        return;
    // The gradient goes straight to the canvas, so the context's offset has to be added by hand;
    // drawRoundRect below takes the bar without it.
    const CPoint& offset = context->getOffset();
    context->setDrawMode(CDrawContext::kAdditiveMode);
    canvas->noLine();
    canvas->fillLinearGradient(bar.left + offset.x, bar.top + offset.y, bar.right + offset.x, bar.bottom + offset.y,
                               kBarStart.packed(), kBarEnd.packed(), 1.0);
    context->drawRoundRect(bar, 2.0f, 3);
    // Ends additive mode before the boxes, name and tree lines of the same row are drawn.
    context->setDrawMode(3);
}

// Draws a row that is not a folder, and returns true only for a marked row of the tagged list
// whose countdown has reached 0. It may leave the canvas's master alpha lowered, which
// drawBrowserRow puts back.
bool drawFileRow(CDrawContext* context, const CRect& cell, const BrowserRowLook& look) {
    bool purge = false;
    const bool marked = (look.itemFlags & ITEM_MARKED) != 0;
    if (look.listKind == kListTagged) {
        if (marked) {
            // A negative countdown counts as 0. With 500 of 2000 ms left, the master alpha is 0.25
            // and the red's own alpha is 25; at 0 both are 0 and the row asks to be purged.
            const int32_t t = std::max(look.fadeCountdown, 0);
            if (CVectorCanvas* canvas = context->getCanvas())
                canvas->setMasterAlpha(static_cast<double>(t) / kTagFadeMs);
            context->setFillColor(CColor{255, 0, 0, static_cast<uint8_t>(100 * t / kTagFadeMs)});
            context->drawRect(cell, 1);
            purge = t == 0;
        }
        // The tagged list's background waits until here so that it fades with the row and lies
        // over the red; drawBrowserRow skips it for this list.
        drawRowBackground(context, cell, look);
    }
    double rightLimit = cell.right - 3.5;
    // Notices and other row types get no TAG box, so their names may use the full width.
    if (look.rowType == kBrowserRowFile && (look.itemFlags & ITEM_NOTICE) == 0) {
        const CRect box = rowBox(cell);
        fillRound(context, box, 3.0f, look.hovered ? kTagBoxHovered : kTagBox);
        // A marked item's caption goes dark at once, even while its row is still fading.
        drawBoxCaption(context, "TAG", box, (look.itemFlags & ITEM_TAGGED) != 0 && !marked);
        rightLimit = box.left - 1.0;
    }
    const double n = look.depth;
    setFont(context, editorFontDesc(), 12.0, 0);
    context->setFontColor(kListText);
    const CRect nameBox(cell.left + kIndent * n + 1.5, cell.top - 0.5, rightLimit, cell.bottom - 1.5);
    context->drawString(fitWithEllipsis(context, look.name, nameBox.getWidth()).c_str(), nameBox, true, 0);
    if (look.depth >= 2) {
        context->setFrameColor(kTreeLine);
        context->setLineWidth(kTreeLineWidth);
        // One line for each level above the row's own, going left in steps of kIndent: at depth 3
        // they stand 15.5 and 6.5 from the cell's left edge, just where drawFolderRow puts its
        // lines for level 3.
        const double first = cell.left + kIndent * n - 11.5;
        for (int32_t k = 0; k < look.depth - 1; ++k)
            drawVerticalLine(context, first - kIndent * k, cell.top + 0.5, cell.bottom + 0.5);
    }
    return purge;
}

// A node index of 0 or more decides alone; the flags count only without one, and the first match
// wins. A folder with just ITEM_PACK_PRESET matches none of the tests and gets the last icon,
// although it isn't plain.
const char* folderIconName(const BrowserRowLook& look) {
    if (look.nodeIndex >= 0)
        return look.nodeIndex == 1 || look.nodeIndex == 2 ? "browser/FolderIconG.png" : "browser/FolderIconP.png";
    if (look.itemFlags & ITEM_PACK_SAMPLE)
        return "browser/FolderIconP.png";
    if (look.itemFlags & ITEM_PRESET)
        return "browser/FolderIconG.png";
    if (look.itemFlags & ITEM_TAMBRA)
        return "browser/FolderIconB.png";
    return "browser/FolderIconY.png";
}

void drawFolderRow(CDrawContext* context, const CRect& cell, const BrowserRowLook& look) {
    const bool plain = look.rowType != kBrowserRowOther && (look.itemFlags & kFolderKindBits) == 0;
    int32_t d = look.depth;
    // Plain folders, and all folders in the favourites list, are drawn one level further out than
    // their depth. A plain folder at depth 2 gets level 1, so it is indented by 9 and has no tree
    // lines; depth 0 stays at 0.
    if (plain || look.listKind == kListFavourites)
        d = std::max(d - 1, 0);
    const double x0 = cell.left + kIndent * d + 1.0;

    double nameStart = x0;
    // Without the bitmap the name simply starts at the indent.
    if (CBitmap* icon = getSharedBitmap(folderIconName(look))) {
        icon->draw(context,
                   CRect(x0 + 1.0, cell.top + 4.0, x0 + 1.0 + icon->getWidth(), cell.top + 4.0 + icon->getHeight()),
                   CPoint());
        nameStart = x0 + 2.0 + icon->getWidth();
    }

    // Folders deeper than level 5 share the last entry of the shade table.
    const int32_t shadeIndex = std::clamp(d, 0, 5);
    const float weight = plain ? kPlainFolderShade[shadeIndex] : kKindFolderShade[shadeIndex];
    const CColor half{static_cast<uint8_t>(look.rowColour.red * 0.5f),
                      static_cast<uint8_t>(look.rowColour.green * 0.5f),
                      static_cast<uint8_t>(look.rowColour.blue * 0.5f), look.rowColour.alpha};
    CColor nameColour;
    blendColor(nameColour, look.rowColour, half, weight);

    double rightLimit = cell.right - 2.0;
    // Only a hovered folder shows a box, and only in two lists: LIB in the file system, FAV in the
    // library. The caption is lit when the folder already belongs there. Elsewhere the name keeps
    // the whole width.
    const bool libraryLabel = look.hovered && look.listKind == kListFileSystem;
    const bool favouriteLabel = look.hovered && look.listKind == kListLibrary;
    if (libraryLabel || favouriteLabel) {
        const CRect box = rowBox(cell);
        fillRound(context, box, 3.0f, kFolderLabelBox);
        drawBoxCaption(context, libraryLabel ? "LIB" : "FAV", box, libraryLabel ? look.inLibrary : look.favourite);
        rightLimit = box.left - 1.0;
    }

    setFont(context, editorFontDesc(), 12.0, 1);
    context->setFontColor(nameColour);
    // A name longer than its row ends in an ellipsis before the row's edge.
    const CRect nameBox(nameStart + 0.5, cell.top - 1.5, rightLimit - 0.5, cell.bottom - 0.5);
    context->drawString(fitWithEllipsis(context, look.name, nameBox.getWidth()).c_str(), nameBox, true, 0);

    if (d >= 2) {
        context->setFrameColor(kTreeLine);
        context->setLineWidth(kTreeLineWidth);
        // The folder's own line stops halfway down and turns right towards the icon; the loop
        // below adds the lines of outer levels, which run through the full row height.
        const double middle = cell.top + cell.getHeight() * 0.5;
        context->drawLine(x0 - 3.5, cell.top + 0.5, x0 - 3.5, middle);
        context->drawLine(x0 - 3.5, middle, x0 - 0.5, middle);
        for (int32_t k = 1; k < std::min(d, kMaxFolderLines); ++k)
            drawVerticalLine(context, x0 - 3.5 - kIndent * k, cell.top + 0.5, cell.bottom + 0.5);
    }
}

CRect segmentRect(const CRect& header, double left, const BrowserPathSegment& segment) {
    return CRect(left, header.top, left + segment.width + 2.0, header.bottom);
}

// Uses the font and the segment rectangle that the caller has already set. The arrow is drawn in
// the gap to the right, so the last segment goes without one.
void drawSegment(CDrawContext* context, const CRect& header, BrowserPathSegment& segment, bool arrowAfter) {
    context->setFontColor(segment.highlighted ? EditorPalette::kAccent : kListText);
    context->drawString(segment.name.c_str(), segment.rect, true, 1);
    if (!arrowAfter)
        return;
    const double g = segment.rect.right + 7.5;
    const CPoint arrow[3] = {CPoint(g - 3.0, header.top + 7.0), CPoint(g + 3.0, header.top + 10.5),
                             CPoint(g - 3.0, header.top + 14.0)};
    context->setFillColor(kListText);
    context->setFrameColor(kListText);
    context->drawPolygon(arrow, 3, 1, true, false);
}

} // namespace

bool drawBrowserRow(CDrawContext* context, const CRect& cell, const BrowserRowLook& look) {
    if (context == nullptr)
        return false;
    // Remembered because a fading row changes the canvas-wide alpha; if it weren't restored at the
    // end, whatever is drawn next would be faded too.
    CVectorCanvas* canvas = context->getCanvas();
    const double alphaAtEntry = canvas != nullptr ? canvas->getMasterAlpha() : 1.0;
    if (look.listKind != kListTagged)
        drawRowBackground(context, cell, look);
    bool purge = false;
    if (look.rowType != kBrowserRowFolder)
        purge = drawFileRow(context, cell, look);
    else
        drawFolderRow(context, cell, look);
    if (canvas != nullptr)
        canvas->setMasterAlpha(alphaAtEntry);
    return purge;
}

void measureBrowserPath(CDrawContext* context, std::vector<BrowserPathSegment>& segments) {
    if (context == nullptr)
        return;
    // Must match the font drawBrowserHeader sets for the segments, or the rectangles would no
    // longer fit the names.
    setFont(context, editorFontDesc(), 10.0, 1);
    for (BrowserPathSegment& segment : segments)
        segment.width = static_cast<float>(context->getStringWidth(segment.name.c_str()));
}

// Lays out the path, or a caption when there is none, and returns the areas that can be clicked.
// Without a context only the header rectangle is filled in.
BrowserHeaderAreas drawBrowserHeader(CDrawContext* context, const CRect& rect, const BrowserHeaderLook& look) {
    BrowserHeaderAreas areas;
    areas.header = CRect(rect.left, rect.top, rect.right, rect.bottom - 1.0);
    if (context == nullptr)
        return areas;
    const CRect header = areas.header;
    const CRect oldClip = context->getClipRect();
    const CPoint& offset = context->getOffset();
    CRect clip(header.left + 1.0, header.top + 1.0, header.right - 1.0, header.bottom - 1.0);
    CRect previous = oldClip;
    // Shifts the current clip into the local coordinates that setClipRect is given here. The new
    // clip is bounded by it, and the same shifted rectangle is put back at the end.
    previous.offset(-offset.x, -offset.y);
    clip.bound(previous);
    context->setClipRect(clip);
    setFont(context, editorFontDesc(), 10.0, 1);

    std::vector<BrowserPathSegment>* segments = look.segments;
    if (look.listKind != kListTagged && segments != nullptr && !segments->empty()) {
        const auto n = static_cast<double>(segments->size());
        double total = 0.0;
        for (const BrowserPathSegment& s : *segments)
            total += s.width;
        // Clears the last drawing's rectangles, since the right-aligned loop may stop early and an
        // undrawn segment must not keep a clickable area.
        for (BrowserPathSegment& s : *segments)
            s.rect = CRect(-1, -1, -1, -1);
        // With names 30, 40 and 50 wide the sum is 120 plus two gaps of 14, or 148, so the path is
        // left-aligned only in a header wider than 150.
        if (total + kSegmentGap * (n - 1.0) < header.getWidth() - 2.0) {
            double left = header.left + 2.0;
            for (size_t i = 0; i < segments->size(); ++i) {
                BrowserPathSegment& s = (*segments)[i];
                s.rect = segmentRect(header, left, s);
                drawSegment(context, header, s, i + 1 < segments->size());
                left = s.rect.right + kSegmentGap;
            }
        } else {
            // A path that is too long is laid out from its last folder backwards, so the deepest
            // folders stay visible and the root end runs off to the left.
            double right = header.right - 3.0;
            double leftmost = header.right;
            // Tests before it decrements, so the unsigned index reaches 0 and the loop ends there.
            for (size_t i = segments->size(); i-- > 0;) {
                BrowserPathSegment& s = (*segments)[i];
                s.rect = CRect(right - s.width - 2.0, header.top, right, header.bottom);
                drawSegment(context, header, s, i + 1 < segments->size());
                leftmost = s.rect.left;
                right = s.rect.left - kSegmentGap;
                // This segment lies wholly left of the header, so those before it would be out of
                // sight as well.
                if (s.rect.right <= header.left)
                    break;
            }
            // Appears only when part of the path is cut off at the left, and is drawn last so that
            // it covers the names beneath it.
            if (leftmost < header.left) {
                areas.backButton = CRect(header.left + 1.0, header.top + 1.0, header.left + 14.0, header.bottom - 2.0);
                fillRound(context, areas.backButton, 2.0f, kBackButton);
                setFont(context, editorFontDesc(), 12.0, 1);
                context->setFontColor(look.backHovered ? EditorPalette::kAccent : kListText);
                context->drawString("<<", areas.backButton, true, 1);
            }
        }
    } else {
        context->setFontColor(kListText);
        context->drawString(look.listKind == kListTagged ? "Tagged Files" : "Nothing Selected", header, true, 1);
        if (look.listKind == kListTagged) {
            // Set before the bitmap is looked up, so the area is returned even if the icon can't
            // be drawn.
            areas.clearTags = CRect(header.right - 26.0, header.top + 2.0, header.right - 12.0, header.top + 18.0);
            if (CBitmap* trash = getSharedBitmap("pages/system/TrashBin.png"))
                trash->drawAlphaBlend(context, areas.clearTags, CPoint(), look.clearTagsPressed ? 255u : 200u);
        }
    }
    context->setClipRect(previous);
    return areas;
}

void drawBrowserScrollThumb(CDrawContext* context, const CRect& thumb) {
    if (context == nullptr)
        return;
    const CRect inner(std::floor(thumb.left) + 2.0, std::floor(thumb.top) + 2.0, std::floor(thumb.right) - 2.0,
                      std::floor(thumb.bottom) - 2.0);
    fillRound(context, inner, 2.0f, EditorPalette::kScrollHandle);
}

} // namespace Tovik
