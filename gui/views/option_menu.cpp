// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/option_menu.h"

#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Tovik {

// ---- CMenuItem

CMenuItem::CMenuItem(const char* title, int32_t flags) : m_flags(flags) {
    // A null title and an empty one stay distinct: after null, getTitle returns null, after "" it
    // returns an empty string.
    setTitle(title);
}

CMenuItem::~CMenuItem() {
    // Gives back the references taken in setSubMenu and setIcon. A sub-menu or icon that someone
    // else still holds lives on.
    if (m_subMenu != nullptr) {
        m_subMenu->release();
    }
    if (m_icon != nullptr) {
        m_icon->release();
    }
}

void CMenuItem::setTitle(const char* title) {
    m_hasTitle = title != nullptr;
    m_title = title != nullptr ? title : "";
}

void CMenuItem::setSubMenu(COptionMenu* menu) {
    // The new menu is remembered before the old one is released. Setting the same menu again would
    // otherwise drop what may be its last reference before taking the new one.
    if (menu != nullptr) {
        menu->remember();
    }
    if (m_subMenu != nullptr) {
        m_subMenu->release();
    }
    m_subMenu = menu;
}

void CMenuItem::setShortcut(const char* shortcut, int32_t modifiers) {
    m_shortcut = shortcut != nullptr ? shortcut : "";
    m_shortcutModifiers = modifiers;
}

void CMenuItem::setIcon(CBitmap* icon) {
    // Same order as in setSubMenu, so that setting the current icon again cannot destroy it
    // halfway.
    if (icon != nullptr) {
        icon->remember();
    }
    if (m_icon != nullptr) {
        m_icon->release();
    }
    m_icon = icon;
}

// ---- COptionMenu

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* pressedBackground, int32_t style)
    : CParamDisplay(size, background, style), m_pressedBackground(pressedBackground) {
    m_listener = listener;
    m_tag = tag;
    if (m_pressedBackground != nullptr) {
        m_pressedBackground->remember();
    }
}

COptionMenu::COptionMenu(const CRect& size, Nubra::ParameterProperty* property, const char* const* texts, int32_t count)
    : CParamDisplay(size, nullptr, 0) {
    // The items are added before the property is listened to, because setValue drops an index
    // outside the list and a value arriving at an empty menu would be lost. A "-" takes up an
    // index too: in "A", "-", "B" the entry B answers to 2.
    for (int32_t i = 0; i < count && texts != nullptr; ++i) {
        addEntry(texts[i]);
    }
    // Set before addListener, since parameterChanged compares the property it is handed with this
    // member.
    m_property = property;
    if (property != nullptr) {
        property->addListener(this, true);
    }
}

COptionMenu::COptionMenu(const COptionMenu& other)
    : CParamDisplay(other), IOptionMenuSource(), m_items(other.m_items), m_pressedBackground(other.m_pressedBackground),
      m_itemsPerColumn(other.m_itemsPerColumn) {
    // The items are shared with the other menu, not cloned, so each needs one more reference. A
    // check mark or title changed through one menu shows in the other. The current position is not
    // taken over: the copy starts at -1, which getItemAt shows as the first item.
    for (CMenuItem* item : m_items) {
        item->remember();
    }
    if (m_pressedBackground != nullptr) {
        m_pressedBackground->remember();
    }
}

COptionMenu::~COptionMenu() {
    // A menu still open on the screen goes with the control it was opened for.
    if (IOSOptionMenu* open = std::exchange(m_openPopup, nullptr)) {
        open->dismiss();
        open->release();
    }
    removeAllItems();
    if (m_pressedBackground != nullptr) {
        m_pressedBackground->release();
    }
    // The property holds a pointer to this menu as its listener and would otherwise notify a
    // destroyed object.
    if (m_property != nullptr) {
        m_property->removeListener(this);
    }
}

CMenuItem* COptionMenu::addEntry(const char* title, int32_t position, int32_t flags) {
    // A separator made this way goes to the end of the list; position and flags play no part on
    // this path.
    if (title != nullptr && std::strcmp(title, "-") == 0) {
        return appendSeparator();
    }
    // The reference the new item is born with passes to the list, which releases it in
    // removeItemAt or removeAllItems.
    return insertItem(new CMenuItem(title, flags), position);
}

CMenuItem* COptionMenu::addSubMenuEntry(COptionMenu* subMenu, const char* title) {
    auto* item = new CMenuItem(title, 0);
    // The item takes a reference of its own here, so the caller still has to release the one it
    // holds on subMenu.
    item->setSubMenu(subMenu);
    return insertItem(item, -1);
}

CMenuItem* COptionMenu::insertItem(CMenuItem* item, int32_t position) {
    if (item == nullptr) {
        return nullptr;
    }
    // With three items, position 1 inserts before the second one, while 3 or -1 appends.
    if (position < 0 || position >= getItemCount()) {
        m_items.push_back(item);
    } else {
        m_items.insert(m_items.begin() + position, item);
    }
    return item;
}

CMenuItem* COptionMenu::appendSeparator() {
    return insertItem(new CMenuItem("", CMenuItem::kSeparator), -1);
}

int32_t COptionMenu::getCurrentPosition(bool countSeparators) const {
    if (countSeparators) {
        return m_currentPosition;
    }
    // Subtracts the separators up to the current position. In "A", "-", "B" with B current,
    // position 2 less one separator gives 1.
    int32_t separators = 0;
    for (int32_t i = 0; i < getItemCount(); ++i) {
        if ((m_currentPosition < 0 || i <= m_currentPosition) && m_items[size_t(i)]->isSeparator()) {
            ++separators;
        }
    }
    return m_currentPosition - separators;
}

CMenuItem* COptionMenu::getItemAt(int32_t position) const {
    // A negative position stands for the first item, so a menu in which nothing was picked yet
    // still displays something. Null comes back for an empty menu or a position past the end.
    if (m_items.empty() || position >= getItemCount()) {
        return nullptr;
    }
    return m_items[size_t(position < 0 ? 0 : position)];
}

bool COptionMenu::selectItem(int32_t position, bool countSeparators) {
    if (countSeparators) {
        if (position < 0 || position >= getItemCount() || m_items[size_t(position)]->isSeparator()) {
            return false;
        }
    } else {
        // Turns a position counted without separators into an index of the list. The limit grows
        // with each separator passed: in "A", "-", "B", position 1 meets the separator at index 1,
        // becomes 2 and ends on B.
        for (int32_t i = 0; i < getItemCount() && i <= position; ++i) {
            if (m_items[size_t(i)]->isSeparator()) {
                ++position;
            }
        }
    }
    m_currentPosition = position;
    // With kCheckStyle a selection toggles the mark, so selecting the same item twice clears it
    // again. Neither m_value nor the property or the listener is touched by selectItem.
    if ((getStyle() & kCheckStyle) != 0 && position >= 0 && position < getItemCount()) {
        CMenuItem* item = m_items[size_t(position)];
        item->setChecked(!item->isChecked());
    }
    setDirty(true);
    return true;
}

bool COptionMenu::removeItemAt(int32_t position) {
    if (position < 0 || position >= getItemCount()) {
        return false;
    }
    CMenuItem* item = m_items[size_t(position)];
    m_items.erase(m_items.begin() + position);
    item->release();
    return true;
}

bool COptionMenu::removeAllItems() {
    for (CMenuItem* item : m_items) {
        item->release();
    }
    m_items.clear();
    return true;
}

bool COptionMenu::setItemChecked(int32_t position, bool checked) {
    if (position < 0 || position >= getItemCount()) {
        return false;
    }
    m_items[size_t(position)]->setChecked(checked);
    return true;
}

bool COptionMenu::checkOnly(int32_t position) {
    // A position outside the list, such as -1, clears every mark.
    for (int32_t i = 0; i < getItemCount(); ++i) {
        m_items[size_t(i)]->setChecked(i == position);
    }
    return true;
}

bool COptionMenu::isItemChecked(int32_t position) const {
    return position >= 0 && position < getItemCount() && m_items[size_t(position)]->isChecked();
}

void COptionMenu::setNumbering(int32_t numbering) {
    // Values outside 0 to 4 are ignored and the previous numbering stays.
    if (numbering >= 0 && numbering <= 4) {
        m_numbering = numbering;
    }
}

void COptionMenu::setValue(float value) {
    // A menu of a property picks what the property's engine plays; a free menu rounds down.
    const int32_t position = m_property != nullptr ? ValueForm::index(m_property->valueReading(), value)
                                                   : ValueForm::index(ValueForm::Reading::kMenuIndexRoundedDown, value);
    // An index without an item changes nothing: position, value and check marks stay as they were.
    if (position < 0 || position >= getItemCount()) {
        return;
    }
    m_currentPosition = position;
    // Under this style exactly one item carries the mark, the current one, unlike the toggling in
    // selectItem.
    if ((getStyle() & kMultipleCheckStyle) != 0) {
        checkOnly(position);
    }
    // The value is kept as given, not as the index: in a free menu 2.7 selects position 2 and
    // leaves m_value at 2.7.
    m_value = value;
    setDirty(true);
}

void COptionMenu::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_property) {
        setValue(property->getValue());
    } else {
        CControl::parameterChanged(property);
    }
    setDirty(true);
    if (m_frame != nullptr) {
        m_frame->setDirty(true);
    }
}

void COptionMenu::draw(CDrawContext* context) {
    const CMenuItem* item = getCurrentItem();
    // The pressed picture shows while this menu has the frame's focus. When it is null,
    // drawBoxAndText falls back to the ordinary background.
    CBitmap* pressed = m_frame != nullptr && m_frame->getFocusView() == this ? m_pressedBackground : nullptr;
    drawText(context, item != nullptr ? item->getTitle() : nullptr, pressed);
}

int COptionMenu::onMouseDown(CPoint&, const int& buttons) {
    if ((buttons & (kLButton | kRButton)) == 0) {
        return kMouseEventNotHandled;
    }
    if (m_pressedBackground != nullptr) {
        setDirty(true);
    }
    // The choice reaches the property and the listener when the menu closes; the host's loop
    // runs on meanwhile.
    showPopup([](bool) {});
    return kMouseEventHandledNoTracking;
}

bool COptionMenu::showPopup() {
    if (m_frame == nullptr || m_openPopup != nullptr) {
        return false;
    }
    // Cleared before the menu opens, so after a cancelled pop-up getLastResult reports no menu and
    // -1 instead of the previous choice.
    m_lastResultMenu = nullptr;
    m_lastResultPosition = -1;
    IOSOptionMenu* platform = m_frame->createPlatformOptionMenu();
    if (platform == nullptr) {
        return false;
    }
    const bool chosen = applyChoice(platform->popup(this));
    platform->release();
    return chosen;
}

void COptionMenu::showPopup(std::function<void(bool chosen)> onClosed) {
    // A menu has at most one waiting pop-up: a second call while it is open, or a call without a
    // frame, ends in onClosed(false) at once.
    IOSOptionMenu* platform =
        m_frame != nullptr && m_openPopup == nullptr ? m_frame->createPlatformOptionMenu() : nullptr;
    if (platform == nullptr) {
        if (onClosed)
            onClosed(false);
        return;
    }
    m_lastResultMenu = nullptr;
    m_lastResultPosition = -1;
    // Stored before popupAsync, because the closing callback may run inside that call and must
    // find the pointer here to release it.
    m_openPopup = platform;
    platform->popupAsync(this, [this, onClosed = std::move(onClosed)](const PlatformOptionMenuResult& result) {
        // Cleared before the choice is applied, so a listener reacting to the choice can already
        // open this menu again.
        IOSOptionMenu* closed = std::exchange(m_openPopup, nullptr);
        const bool chosen = applyChoice(result);
        // Told last: the caller may rebuild or release this menu.
        const std::function<void(bool)> tell = onClosed;
        // From the release on, just the locals chosen and tell are used: the pop-up could take
        // this lambda and its captures with it, which is why tell is a copy.
        if (closed != nullptr)
            closed->release();
        if (tell)
            tell(chosen);
    });
}

bool COptionMenu::applyChoice(const PlatformOptionMenuResult& result) {
    // Only a menu of this tree can come back; anything else is taken as cancelled.
    auto* chosen = static_cast<COptionMenu*>(result.menu);
    if (chosen != nullptr) {
        // The edit gesture belongs to the menu that was opened, while value, property and listener
        // are those of the menu the item sits in, which can be a sub-menu.
        beginEdit();
        // The result and the new value are stored before the property and the listener hear of it,
        // so a listener can already call getLastResult and getValue.
        m_lastResultMenu = chosen;
        m_lastResultPosition = result.index;
        chosen->setValue(float(result.index));
        setDirty(true);
        if (chosen->m_property != nullptr) {
            chosen->m_property->setValue(float(result.index));
        }
        if (chosen->m_listener != nullptr) {
            chosen->m_listener->valueChanged(chosen);
        }
        endEdit();
    }
    return chosen != nullptr;
}

COptionMenu* COptionMenu::getLastResult(int32_t& position) const {
    // Reads the menu's present value, not the index stored at the choice: if 3 was chosen and the
    // menu has since been set to 1, this gives 1.
    position = m_lastResultMenu != nullptr ? int32_t(m_lastResultMenu->getValue()) : -1;
    return m_lastResultMenu;
}

CRect COptionMenu::getFrameRect() const {
    // Just the corner is converted; width and height are carried over. A view at (10, 20, 110, 40)
    // whose corner lands on (60, 70) gives (60, 70, 160, 90).
    CPoint origin(m_size.left, m_size.top);
    localToFrame(origin);
    return CRect(origin.x, origin.y, origin.x + m_size.getWidth(), origin.y + m_size.getHeight());
}

CMenuEntryInfo COptionMenu::getEntry(int index) const {
    CMenuEntryInfo info;
    if (index < 0 || index >= getItemCount()) {
        return info;
    }
    const CMenuItem* item = m_items[size_t(index)];
    // An item without a title is passed on with an empty one, so the reader of the entry needs no
    // null check.
    info.title = item->getTitle() != nullptr ? item->getTitle() : "";
    info.flags = item->getFlags();
    info.subMenu = item->getSubMenu();
    return info;
}

bool COptionMenu::isTypeOf(const char* className) const {
    // Matches by text, then asks the base class, so the names of the ancestors match too. The name
    // must not be null.
    return std::strcmp(className, "COptionMenu") == 0 || CParamDisplay::isTypeOf(className);
}

} // namespace Tovik
