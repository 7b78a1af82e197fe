// SPDX-License-Identifier: GPL-3.0-or-later
// What a system drag onto a pad tile carries: the first item of the drag, a file path or the
// host's drag text of an audio region ("vst-xml" with <filename>, <start>, <end>), read into one
// file with an optional frame range. Used by the tile's drop handlers. Interface thread.
#pragma once

#include <cstdint>
#include <string>

namespace Tovik {

class CDragContainer;

struct PadDropItem {
    // False for an empty drag or an item that is neither a file nor accepted text.
    bool accepted = false;
    std::string path;
    int64_t start = -1;
    int64_t end = -1;
    // The range travels with the file only when start >= 0 and end > 0.
    bool hasRange() const { return start >= 0 && end > 0; }
};

// The text after tag up to the next '<' (or the end); false when the tag is missing.
bool getXmlTagValue(const std::string& text, const char* tag, std::string& value);
// The host drag text of a region; not accepted without "vst-xml" or without a file name.
PadDropItem readHostDragText(const std::string& text);
PadDropItem getDroppedFile(CDragContainer* drag);

} // namespace Tovik
