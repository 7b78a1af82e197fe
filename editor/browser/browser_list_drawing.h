// SPDX-License-Identifier: GPL-3.0-or-later
// The look of the browser's four file lists: one row of the content tree (folders with icons and
// tree lines, files with their TAG box, hover, selection and stripe colours, the green preview
// bar and the fade of removed tags), the path header above the rows, and the scroll bar thumb.
// Plain drawing functions over what the list's adapter knows, so the data browser that calls
// them keeps the state and these keep the look. Interface thread only.
#pragma once

#include "editor/main/editor_palette.h"
#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovik {

class CDrawContext;

// Which database a list shows.
enum BrowserListKind : int32_t { kListFileSystem = 0, kListLibrary = 1, kListFavourites = 2, kListTagged = 3 };

inline constexpr int32_t kBrowserRowFolder = 0;
inline constexpr int32_t kBrowserRowFile = 1;
inline constexpr int32_t kBrowserRowOther = 4;
inline constexpr int32_t kTagFadeMs = 2000;

// Everything one row shows.
struct BrowserRowLook {
    int32_t listKind = kListFileSystem;
    int32_t row = 0;
    int32_t rowType = kBrowserRowFile;
    int32_t depth = 0;
    std::string name;
    int32_t itemFlags = 0;     // the row's library item flags; 0 for a row without one
    int32_t fadeCountdown = 0; // ms left of a removed tag's fade
    int32_t nodeIndex = -1;    // the folder node's index value; below 0 for none
    CColor rowColour = EditorPalette::kAccent;
    bool selected = false;
    bool hovered = false;
    bool inLibrary = false;
    bool favourite = false;
    // The preview bar: shown on the previewed row while the preview plays and the bar is allowed.
    bool previewRow = false;
    bool previewPlaying = false;
    bool previewBarAllowed = false;
    float previewPosition = 0.0f; // 0..1
};

// Draws the row into its cell; true when it is a tagged-list row whose fade has run out, so the
// list purges it before its next drawing.
bool drawBrowserRow(CDrawContext* context, const CRect& cell, const BrowserRowLook& look);

// One folder of the selected row's path, root first.
struct BrowserPathSegment {
    std::string name;
    float width = 0.0f; // the name's width in the header's font
    bool highlighted = false;
    CRect rect{-1, -1, -1, -1}; // where it was drawn; the header clicks test it
};

struct BrowserHeaderLook {
    int32_t listKind = kListFileSystem;
    std::vector<BrowserPathSegment>* segments = nullptr; // rectangles are written back
    bool backHovered = false;
    bool clearTagsPressed = false;
};

// The rectangles the header clicks test; (-1, -1, -1, -1) for what is not shown.
struct BrowserHeaderAreas {
    CRect header;
    CRect backButton{-1, -1, -1, -1};
    CRect clearTags{-1, -1, -1, -1};
};

// Measures each segment's name in the header's font (Roboto 10, bold).
void measureBrowserPath(CDrawContext* context, std::vector<BrowserPathSegment>& segments);
BrowserHeaderAreas drawBrowserHeader(CDrawContext* context, const CRect& rect, const BrowserHeaderLook& look);
void drawBrowserScrollThumb(CDrawContext* context, const CRect& thumb);

} // namespace Tovik
