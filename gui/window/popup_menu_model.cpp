// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/popup_menu_model.h"

#include "gui/window/frame_scaling.h"
#include "gui/window/text_limits.h"

#include <cmath>
#include <cstdio>

namespace Tovik {

namespace {

// Turns an option menu source into a tree of pop-up items, and a chosen identifier back into its
// menu and position. build and resolve share no table: both walk the source in the same order and
// count identifiers the same way. The source must therefore report the same entries to both, and a
// change to one walk must be matched in the other.
std::unique_ptr<CPopupMenu> buildMenu(IOptionMenuSource& source, int& counter, int depth) {
    const int count = source.getEntryCount();
    if (depth > CPopupMenuModel::kMaxDepth || count < 0)
        return nullptr;
    auto menu = std::make_unique<CPopupMenu>();
    const int base = counter;
    // For a menu of three entries whose second opens a sub-menu of two, counter goes to 3 here and
    // the sub-menu takes 3 and 4; the other entries of the top menu answer to 0 and 2.
    counter += count; // the whole range first, then the sub-menus'
    const int perColumn = source.getEntriesPerColumn();
    const bool checks = (source.getStyle() & (IOptionMenuSource::kCheckStyle | IOptionMenuSource::kMultipleCheckStyle));
    for (int i = 0; i < count; ++i) {
        const CMenuEntryInfo entry = source.getEntry(i);
        CPopupMenuItem item;
        if (entry.flags & CMenuEntryInfo::kSeparator) {
            item.separator = true;
            menu->items.push_back(std::move(item));
            continue;
        }
        item.text = CPopupMenuModel::entryText(entry.title, source.getNumberingStyle(), i);
        // With 10 per column, positions 10 and 20 start new columns; a separator was already added
        // above and never starts one.
        item.columnBreak = count < CPopupMenuModel::kNoColumnsFrom && perColumn >= 1 && i != 0 && i % perColumn == 0;
        item.grayed = entry.flags & CMenuEntryInfo::kDisabled;
        item.disabled = entry.flags & CMenuEntryInfo::kTitle;
        item.checked = checks && (entry.flags & CMenuEntryInfo::kChecked);
        if (entry.subMenu) {
            item.subMenu = buildMenu(*entry.subMenu, counter, depth + 1);
            // A sub-menu that cannot be built takes its entry with it; the remaining entries keep
            // the identifiers of their positions.
            if (!item.subMenu)
                continue;
        } else {
            item.identifier = base + i;
        }
        menu->items.push_back(std::move(item));
    }
    return menu;
}

// Visits the sub-menus in the order building gave them their ranges.
PlatformOptionMenuResult searchSubMenus(IOptionMenuSource& source, int identifier, int& counter, int depth) {
    if (depth > CPopupMenuModel::kMaxDepth)
        return {};
    const int count = source.getEntryCount();
    for (int i = 0; i < count; ++i) {
        const CMenuEntryInfo entry = source.getEntry(i);
        if (!entry.subMenu || (entry.flags & CMenuEntryInfo::kSeparator))
            continue;
        // Looking for identifier 4 with three top entries and a sub-menu of two: start is 3,
        // counter becomes 5, and 4 - 3 gives position 1 of the sub-menu.
        const int start = counter;
        counter += entry.subMenu->getEntryCount();
        if (identifier < counter)
            return {entry.subMenu, identifier - start};
        const PlatformOptionMenuResult found = searchSubMenus(*entry.subMenu, identifier, counter, depth + 1);
        if (found.menu)
            return found;
    }
    return {};
}

} // namespace

std::unique_ptr<CPopupMenu> CPopupMenuModel::build(IOptionMenuSource& menu) {
    int counter = 0;
    return buildMenu(menu, counter, 0);
}

PlatformOptionMenuResult CPopupMenuModel::resolve(IOptionMenuSource* menu, int identifier) {
    if (!menu || identifier < 0)
        return {};
    if (identifier < menu->getEntryCount())
        return {menu, identifier};
    int counter = menu->getEntryCount();
    return searchSubMenus(*menu, identifier, counter, 1);
}

std::string CPopupMenuModel::entryText(const char* title, int numberingStyle, int position) {
    static constexpr const char* kFormats[] = {"%1d %s", "%02d %s", "%03d %s"};
    const char* text = title ? title : "";
    std::string out;
    if (numberingStyle >= 2 && numberingStyle <= 4) {
        const char* format = kFormats[numberingStyle - 2];
        // The first call only measures. Position 4 with the title Saw in style 3 gives "05 Saw",
        // so needed is 6; the buffer gets 7 for the terminator and is then cut back.
        const int needed = std::snprintf(nullptr, 0, format, position + 1, text);
        if (needed > 0) {
            out.resize(std::size_t(needed) + 1);
            std::snprintf(out.data(), out.size(), format, position + 1, text);
            out.resize(std::size_t(needed));
        }
    } else {
        out = text;
    }
    return truncateUtf8(out, kMaxEntryCharacters);
}

CPoint CPopupMenuModel::popupPosition(const IOptionMenuSource& menu, const CPoint& framePosition, double guiScale) {
    const CRect rect = scaleRect(menu.getFrameRect(), guiScale);
    // The height is truncated before the sum: frame at 100, top at 20 and height 18.6 give 138. In
    // the pop-up style the drop is 0 and the result 120.
    const double drop = (menu.getStyle() & IOptionMenuSource::kPopupStyle) ? 0.0 : std::trunc(rect.getHeight());
    return CPoint(std::trunc(framePosition.x + rect.left), std::trunc(framePosition.y + rect.top + drop));
}

} // namespace Tovik
