// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// COptionMenu: a display of its current item that opens the platform pop-up of its items (with
// sub-menus, separators, disabled and title entries, check marks, numbering and columns) when
// clicked. A choice becomes the value of the menu it was made in, goes to that menu's linked
// parameter and listener, inside one edit gesture of the top menu. Positions count every item,
// separators included. Interface thread.

#include "gui/views/param_display.h"
#include "gui/window/ios_option_menu.h"

#include <functional>
#include <string>
#include <vector>

namespace Tovik {

class COptionMenu;

class CMenuItem : public CBaseObject {
public:
    enum Flags : int32_t { kDisabled = 0x1, kTitle = 0x2, kChecked = 0x4, kSeparator = 0x8 };

    explicit CMenuItem(const char* title = nullptr, int32_t flags = 0);
    ~CMenuItem() override;
    CMenuItem(const CMenuItem&) = delete;
    CMenuItem& operator=(const CMenuItem&) = delete;

    virtual void setTitle(const char* title);
    virtual void setSubMenu(COptionMenu* menu);
    virtual void setShortcut(const char* shortcut, int32_t modifiers = 0);
    virtual void setEnabled(bool enabled) { setFlag(kDisabled, !enabled); }
    virtual void setChecked(bool checked) { setFlag(kChecked, checked); }
    virtual void setTitleItem(bool title) { setFlag(kTitle, title); }
    virtual void setSeparator(bool separator) { setFlag(kSeparator, separator); }
    virtual void setIcon(CBitmap* icon);

    const char* getTitle() const { return m_hasTitle ? m_title.c_str() : nullptr; }
    COptionMenu* getSubMenu() const { return m_subMenu; }
    int32_t getFlags() const { return m_flags; }
    bool isSeparator() const { return (m_flags & kSeparator) != 0; }
    bool isChecked() const { return (m_flags & kChecked) != 0; }
    void setTag(int32_t tag) { m_tag = tag; }
    int32_t getTag() const { return m_tag; }

private:
    void setFlag(int32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

    std::string m_title;
    bool m_hasTitle = false;
    std::string m_shortcut;
    COptionMenu* m_subMenu = nullptr;
    CBitmap* m_icon = nullptr;
    int32_t m_flags = 0;
    int32_t m_shortcutModifiers = 0;
    int32_t m_tag = 0;
};

class COptionMenu : public CParamDisplay, public IOptionMenuSource {
public:
    static constexpr int32_t kCheckStyle = IOptionMenuSource::kCheckStyle;
    static constexpr int32_t kPopupStyle = IOptionMenuSource::kPopupStyle;
    static constexpr int32_t kMultipleCheckStyle = IOptionMenuSource::kMultipleCheckStyle;

    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* pressedBackground = nullptr, int32_t style = 0);
    // Items from texts ("-" a separator), following the property's plain value.
    COptionMenu(const CRect& size, Nubra::ParameterProperty* property, const char* const* texts, int32_t count);
    COptionMenu(const COptionMenu& other);
    ~COptionMenu() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new COptionMenu(*this); }
    const char* getClassName() const override { return "COptionMenu"; }
    void setValue(float value) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;

    virtual CMenuItem* addEntry(const char* title, int32_t position = -1, int32_t flags = 0);
    virtual CMenuItem* addSubMenuEntry(COptionMenu* subMenu, const char* title);
    // Takes over the caller's reference.
    virtual CMenuItem* insertItem(CMenuItem* item, int32_t position);
    virtual CMenuItem* appendSeparator();
    virtual CMenuItem* getCurrentItem() const { return getItemAt(m_currentPosition); }
    virtual int32_t getCurrentPosition(bool countSeparators = true) const;
    virtual CMenuItem* getItemAt(int32_t position) const;
    virtual const std::vector<CMenuItem*>& getItemList() const { return m_items; }
    virtual int32_t getItemCount() const { return int32_t(m_items.size()); }
    virtual bool selectItem(int32_t position, bool countSeparators = true);
    virtual bool removeItemAt(int32_t position);
    virtual bool removeAllItems();
    // The name the effect editors use for the same.
    bool removeAllEntry() { return removeAllItems(); }
    virtual bool setItemChecked(int32_t position, bool checked);
    virtual bool checkOnly(int32_t position);
    virtual bool isItemChecked(int32_t position) const;
    virtual void setItemsPerColumn(int32_t count) { m_itemsPerColumn = count; }
    virtual int32_t getItemsPerColumn() const { return m_itemsPerColumn; }
    virtual void setNumbering(int32_t numbering);
    // Shows the pop-up and waits for it: true when something was chosen (the choice applied).
    virtual bool showPopup();
    // Shows the pop-up without waiting: the choice is applied when the menu closes, then
    // onClosed hears whether something was chosen (at once where the window cannot wait). The
    // menu going first takes its pop-up down untold.
    void showPopup(std::function<void(bool chosen)> onClosed);

    // The menu of the last choice (null if none) and its value as a whole number (−1 without).
    COptionMenu* getLastResult(int32_t& position) const;

    // What the platform pop-up reads.
    CRect getFrameRect() const override;
    int getStyle() const override { return CParamDisplay::getStyle(); }
    int getNumberingStyle() const override { return m_numbering; }
    int getEntryCount() const override { return getItemCount(); }
    int getEntriesPerColumn() const override { return m_itemsPerColumn; }
    CMenuEntryInfo getEntry(int index) const override;

private:
    std::vector<CMenuItem*> m_items;
    int32_t m_currentPosition = -1;
    CBitmap* m_pressedBackground = nullptr;
    int32_t m_itemsPerColumn = -1;
    int32_t m_lastResultPosition = -1;
    int32_t m_numbering = 0;
    COptionMenu* m_lastResultMenu = nullptr;
    IOSOptionMenu* m_openPopup = nullptr;

    bool applyChoice(const PlatformOptionMenuResult& result);
};

} // namespace Tovik
