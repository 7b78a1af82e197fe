// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An option menu stand-in for the pop-up menu tests: entries with titles, flags and sub-menus,
// and settable style, numbering, columns and place in the frame.

#include "gui/window/ios_option_menu.h"

#include <string>
#include <vector>

namespace testing_support {

class CTestMenu : public Tovik::IOptionMenuSource {
public:
    struct Entry {
        std::string title;
        int flags = 0;
        Tovik::IOptionMenuSource* sub = nullptr;
    };
    std::vector<Entry> entries;
    int style = 0;
    int numbering = 0;
    int perColumn = 0;
    Tovik::CRect frameRect{10, 20, 110, 38};

    explicit CTestMenu(int count = 0) {
        for (int i = 0; i < count; ++i)
            entries.push_back({"Item " + std::to_string(i)});
    }
    Tovik::CRect getFrameRect() const override { return frameRect; }
    int getStyle() const override { return style; }
    int getNumberingStyle() const override { return numbering; }
    int getEntryCount() const override { return int(entries.size()); }
    int getEntriesPerColumn() const override { return perColumn; }
    Tovik::CMenuEntryInfo getEntry(int index) const override {
        const Entry& e = entries[std::size_t(index)];
        return Tovik::CMenuEntryInfo{e.title.c_str(), e.flags, e.sub};
    }
};

} // namespace testing_support
