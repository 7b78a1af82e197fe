// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A native pop-up menu shown once for an option menu and its sub-menus, and what it reads of the
// option menu. The toolkit's COptionMenu implements IOptionMenuSource; the frame makes the
// platform menu, the caller pops it up and releases it.

#include "gui/drawing/tovik_base_object.h"
#include "gui/drawing/tovik_geometry.h"

#include <functional>

namespace Tovik {

class IOptionMenuSource;

// One entry of an option menu as the pop-up reads it; the title is UTF-8.
struct CMenuEntryInfo {
    enum Flags : int { kDisabled = 0x1, kTitle = 0x2, kChecked = 0x4, kSeparator = 0x8 };
    const char* title = "";
    int flags = 0;
    IOptionMenuSource* subMenu = nullptr;
};

class IOptionMenuSource {
public:
    enum Style : int { kCheckStyle = 0x1, kPopupStyle = 0x200, kMultipleCheckStyle = 0x400 };

    // The option menu's size rectangle moved to frame coordinates (view units).
    virtual CRect getFrameRect() const = 0;
    virtual int getStyle() const = 0;
    // 2, 3 or 4 digit numbering; any other value shows titles only.
    virtual int getNumberingStyle() const = 0;
    virtual int getEntryCount() const = 0;
    virtual int getEntriesPerColumn() const = 0;
    virtual CMenuEntryInfo getEntry(int index) const = 0;

protected:
    ~IOptionMenuSource() = default;
};

// The choice of a pop-up: the menu (the top one or a sub-menu at any depth) and the position in
// it; no menu and 0 when nothing was chosen.
struct PlatformOptionMenuResult {
    IOptionMenuSource* menu = nullptr;
    int index = 0;
    bool operator==(const PlatformOptionMenuResult&) const = default;
};

// What a menu shown without waiting tells when it closes: the choice, or nothing.
using OptionMenuClosed = std::function<void(const PlatformOptionMenuResult&)>;

class IOSOptionMenu : public CBaseObject {
public:
    // Shows the menu and returns the choice once it closes; the caller waits meanwhile.
    virtual PlatformOptionMenuResult popup(IOptionMenuSource* optionMenu) = 0;
    // Shows the menu and returns at once: the window's events drive it from the host's own loop
    // (which goes on running), and the choice goes to onClosed once, when it closes. A menu that
    // cannot stay open on its own answers before it returns.
    virtual void popupAsync(IOptionMenuSource* optionMenu, OptionMenuClosed onClosed) {
        const PlatformOptionMenuResult result = popup(optionMenu);
        if (onClosed)
            onClosed(result);
    }
    // Takes down a menu still open; its onClosed is not called.
    virtual void dismiss() {}
};

} // namespace Tovik
