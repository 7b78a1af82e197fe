// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/preset_browser.h"

#include "framework/core/paths.h"
#include "framework/nubra/parameter_property.h"
#include "framework/ui/folder_opener.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/message_box.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Tovik;

namespace {

// Draws previous, next and menu buttons and turns clicks, wheel turns and menu choices into calls
// on a preset list. Stepping and picking a preset both end in loadByIndex, and both save commands
// end in savePreset; each of these passes the preset's name to the list and to the bound property.
// Menu entries carry a tag, either a fixed action or kPresetTagBase plus a list index, which
// runAction decodes after the menu closes. The list is rescanned before a step or a menu, so
// indices are taken from its fresh state. The three constants below index the bitmaps, rectangles
// and pressed flags alike.
constexpr int kPrevious = 0;
constexpr int kNext = 1;
constexpr int kMenu = 2;
// Serves as the preset name when Save Preset is chosen with no property bound.
constexpr const char* kErrorName = "Error";
constexpr const char* kSaveAsTitle = "Save Preset as...";

std::string numbered(int32_t position, const std::string& name) {
    return std::to_string(position) + " - " + name;
}

} // namespace

void CPresetBrowser::CInfo::create() {
    view = new CPresetBrowser(*this);
}

CPresetBrowser::CPresetBrowser(const CInfo& info)
    : CControl(info.size, nullptr, 0, nullptr), m_list(info.presetList), m_nameDisplay(info.nameDisplay),
      m_ownerFrame(info.frame) {
    m_menu = new COptionMenu(CRect(), nullptr, 0);
    m_menu->setFrame(info.frame);
    layoutButtons(info.previousBitmap, info.nextBitmap, info.menuBitmap, info.buttonOffset);
    setParameter(info.property);
    setDirty(true);
}

// The copy shares the list, name display and frame but has a menu of its own and takes its own
// reference to each bitmap. The property is bound through setParameter, because the copy must be
// registered as a listener itself.
CPresetBrowser::CPresetBrowser(const CPresetBrowser& other)
    : CControl(other), m_list(other.m_list), m_nameDisplay(other.m_nameDisplay), m_ownerFrame(other.m_ownerFrame),
      m_lastFolder(other.m_lastFolder), m_previousRect(other.m_previousRect), m_nextRect(other.m_nextRect),
      m_menuRect(other.m_menuRect) {
    m_menu = new COptionMenu(CRect(), nullptr, 0);
    m_menu->setFrame(m_ownerFrame);
    for (int i = 0; i < 3; ++i) {
        m_bitmaps[i] = other.m_bitmaps[i];
        if (m_bitmaps[i] != nullptr)
            m_bitmaps[i]->addRef();
    }
    setParameter(other.m_boundProperty);
}

CPresetBrowser::~CPresetBrowser() {
    // Listening ends first, so the property cannot call into an object that is being taken apart.
    setParameter(nullptr);
    releaseSubMenus();
    m_menu->removeAllItems();
    m_menu->release();
    for (CBitmap* bitmap : m_bitmaps) {
        if (bitmap != nullptr)
            bitmap->release();
    }
}

// Each bitmap holds two states one above the other, so a button is half as high as its bitmap.
// With a previous bitmap 20 wide and origin 0, previous spans 0 to 20, next 23 to 43, and the menu
// button starts at 45. Next takes its size from the previous bitmap. If either of those two is
// missing, both rectangles stay empty and the menu button moves to the origin.
std::array<CRect, 3> CPresetBrowser::buttonRects(const CBitmap* previous, const CBitmap* next, const CBitmap* menu,
                                                 const CPoint& origin) {
    std::array<CRect, 3> rects{};
    const double x0 = origin.x, y0 = origin.y;
    if (previous != nullptr && next != nullptr) {
        const double w = previous->getWidth();
        const double h = previous->getHeight() / 2;
        rects[kPrevious] = CRect(x0, y0, x0 + w, y0 + h);
        rects[kNext] = rects[kPrevious];
        // Whole-pixel buttons stand three pixels apart.
        rects[kNext].offset(std::trunc(w + 2) + 1, 0);
    }
    if (menu != nullptr) {
        const double a = rects[kPrevious].getWidth() > 0 ? std::trunc(3 + rects[kPrevious].getWidth()) : 0;
        const double d = rects[kNext].getWidth() > 0 ? std::trunc(2 + rects[kNext].getWidth() + a) : a;
        rects[kMenu] = CRect(x0 + d, y0, x0 + d + menu->getWidth(), y0 + menu->getHeight() / 2);
    }
    return rects;
}

// Measured from origin 0, so the right-most edge is the width: 20-pixel step buttons and a
// 16-pixel menu button give 61.
double CPresetBrowser::buttonsWidth(const CBitmap* previous, const CBitmap* next, const CBitmap* menu) {
    double right = 0;
    for (const CRect& r : buttonRects(previous, next, menu, CPoint(0, 0)))
        right = std::max(right, r.right);
    return right;
}

// Takes a reference to each bitmap, which the destructor gives back. Bitmaps already held are not
// released here, so it is meant to run once, during construction. The rectangles are in the
// parent's coordinates, like m_size.
void CPresetBrowser::layoutButtons(CBitmap* previous, CBitmap* next, CBitmap* menu, const CPoint& offset) {
    CBitmap* given[3] = {previous, next, menu};
    for (int i = 0; i < 3; ++i) {
        m_bitmaps[i] = given[i];
        if (m_bitmaps[i] != nullptr)
            m_bitmaps[i]->addRef();
    }
    const std::array<CRect, 3> rects =
        buttonRects(previous, next, menu, CPoint(m_size.left + offset.x, m_size.top + offset.y));
    m_previousRect = rects[kPrevious];
    m_nextRect = rects[kNext];
    m_menuRect = rects[kMenu];
}

// The frame given at creation wins; the view's own frame serves when none was given.
CFrame* CPresetBrowser::ownerFrame() const {
    return m_ownerFrame != nullptr ? m_ownerFrame : m_frame;
}

// The old property is left before the new one is joined, so binding the same one again does not
// register twice. Null only unbinds.
void CPresetBrowser::setParameter(Nubra::ParameterProperty* property) {
    if (m_boundProperty != nullptr)
        m_boundProperty->removeListener(this);
    m_boundProperty = property;
    if (m_boundProperty != nullptr)
        m_boundProperty->addListener(this, false);
}

void CPresetBrowser::drawButton(CDrawContext* context, CBitmap* bitmap, const CRect& rect, bool pressed) {
    // The pressed state is the lower half of the bitmap, one button height down.
    if (bitmap != nullptr)
        bitmap->draw(context, rect, CPoint(0, pressed ? rect.getHeight() : 0));
}

void CPresetBrowser::draw(CDrawContext* context) {
    drawButton(context, m_bitmaps[kPrevious], m_previousRect, m_pressed[kPrevious]);
    drawButton(context, m_bitmaps[kNext], m_nextRect, m_pressed[kNext]);
    drawButton(context, m_bitmaps[kMenu], m_menuRect, m_pressed[kMenu]);
    setDirty(false);
}

int CPresetBrowser::onMouseDown(CPoint& where, const int& buttons) {
    const bool left = (buttons & kLButton) != 0;
    // The step buttons act on the press, not on the release. The flag is set before the step,
    // whose redraw then shows the button down; onMouseUp clears it.
    if (left && m_previousRect.pointInside(where)) {
        m_pressed[kPrevious] = true;
        stepPreset(false);
        return kMouseEventHandled;
    }
    if (left && m_nextRect.pointInside(where)) {
        m_pressed[kNext] = true;
        stepPreset(true);
        return kMouseEventHandled;
    }
    const bool onMenu = left && m_menuRect.pointInside(where);
    // The right button opens the menu from anywhere on the control, the left button only from the
    // menu button.
    if ((buttons & kRButton) != 0 || onMenu) {
        if (onMenu)
            m_pressed[kMenu] = true;
        openPresetMenu();
        // The return value below asks for no further tracking, so the flag is cleared here instead
        // of waiting for a mouse-up.
        m_pressed[kMenu] = false;
        setDirty(true);
        return kMouseEventHandledNoTracking;
    }
    return kMouseEventNotHandled;
}

int CPresetBrowser::onMouseUp(CPoint&, const int&) {
    m_pressed[kPrevious] = m_pressed[kNext] = m_pressed[kMenu] = false;
    setDirty(true);
    return kMouseEventHandled;
}

int CPresetBrowser::onMouseMoved(CPoint&, const int&) {
    return kMouseEventNotHandled;
}

// Each wheel event moves by one preset however large the distance: a positive distance goes back,
// anything else goes forward.
bool CPresetBrowser::onWheel(const CPoint&, const float& distance, const int&) {
    stepPreset(!(distance > 0));
    return true;
}

bool CPresetBrowser::isTypeOf(const char* className) const {
    return nameIs(className, "CPresetBrowser") || nameIs(className, "CControl") || nameIs(className, "CView");
}

// Any change redraws the control. While a rename started by startRename is pending, the next
// change of the bound property also delivers the new name as its text. The mode is cleared before
// the list is called, so a further change made during the rename cannot start a second one.
void CPresetBrowser::parameterChanged(Nubra::ParameterProperty* property) {
    setDirty(true);
    if (property == m_boundProperty && m_renameMode && m_list != nullptr) {
        m_renameMode = false;
        const auto* text = static_cast<const char*>(property->getFormatUserData());
        const std::string name = text != nullptr ? text : "";
        m_list->renameCurrentPreset(name.c_str());
    }
}

// Lists the presets in subfolders first and then those in the folder itself, as the menu puts
// submenus above loose presets. If entries 1 and 3 of four lie in subfolders, the order is 1, 3,
// 0, 2. Null entries are left out.
std::vector<int32_t> CPresetBrowser::navigationOrder() {
    std::vector<int32_t> order;
    if (m_list == nullptr)
        return order;
    const int32_t count = m_list->getPresetCount();
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < count; ++i) {
            const PresetEntry* entry = m_list->getPresetEntry(i);
            if (entry != nullptr && entry->inSubFolder == (pass == 0))
                order.push_back(i);
        }
    }
    return order;
}

// Needs a list; its callers see to that. An index of -1, which stepPreset sends for an empty list,
// still reaches loadPreset, but no name is then passed on.
void CPresetBrowser::loadByIndex(int32_t index) {
    m_list->loadPreset(index);
    if (const PresetEntry* entry = m_list->getPresetEntry(index)) {
        // The entry belongs to the list, so name and path are copied before further calls into the
        // list could change it.
        const std::string name = entry->name;
        const std::string path = entry->path;
        m_list->onPresetSelected(name.c_str());
        if (m_boundProperty != nullptr)
            m_boundProperty->setValueFromText(name.c_str());
        // The next Save As dialog opens in the folder of the preset loaded last.
        m_lastFolder = Core::pathFolder(path);
    }
    setDirty(true);
    if (CFrame* frame = ownerFrame())
        frame->setDirty(true);
}

// Moves by position in the navigation order, not by list index, and wraps at both ends. With the
// order 1, 3, 0, 2 and index 2 current, the position is 3; next gives 4, which wraps to 0 and
// loads index 1. A current preset that is not found counts as position -1, so next loads the first
// preset and previous, at -2, loads the last.
void CPresetBrowser::stepPreset(bool next) {
    if (m_list == nullptr)
        return;
    m_list->rescan();
    const std::vector<int32_t> order = navigationOrder();
    const int32_t count = int32_t(order.size());
    const auto found = std::find(order.begin(), order.end(), m_list->getCurrentIndex());
    const int32_t position = found != order.end() ? int32_t(found - order.begin()) : -1;
    int32_t target = next ? position + 1 : position - 1;
    if (target < 0)
        target = count - 1;
    if (target >= count)
        target = 0;
    loadByIndex(count > 0 ? order[std::size_t(target)] : -1);
}

void CPresetBrowser::releaseSubMenus() {
    for (SubMenu& sub : m_subMenus) {
        if (sub.menu != nullptr)
            sub.menu->release();
    }
    m_subMenus.clear();
}

bool CPresetBrowser::openPresetMenu() {
    if (m_list == nullptr)
        return false;
    m_menu->removeAllItems();
    m_menu->setFrame(ownerFrame());
    m_menu->setStyle(COptionMenu::kCheckStyle);
    m_menu->setItemsPerColumn(kMenuEntriesPerColumn);
    // The menu is no child of this view, so its rectangle is worked out in frame coordinates.
    CPoint origin(m_size.left, m_size.top);
    localToFrame(origin);
    m_menu->setViewSize(CRect(origin.x, origin.y, origin.x + m_size.getWidth(), origin.y + m_size.getHeight()), false);
    m_list->rescan();
    releaseSubMenus();

    const int32_t flags = m_list->getMenuFlags();
    const int32_t current = m_list->getCurrentIndex();
    // Delete and Rename act on the current preset, so they are disabled when there is none.
    const bool hasCurrent = m_list->getPresetEntry(current) != nullptr;
    m_menu->addEntry("Save Preset")->setTag(kSave);
    m_menu->addEntry("Save Preset as..")->setTag(kSaveAs);
    m_menu->appendSeparator();
    if ((flags & IPresetBrowserInterface::kMenuDeleteRename) != 0) {
        const int32_t disabled = hasCurrent ? 0 : CMenuItem::kDisabled;
        m_menu->addEntry("Delete Preset", -1, disabled)->setTag(kDelete);
        m_menu->addEntry("Rename Preset", -1, disabled)->setTag(kRename);
        m_menu->appendSeparator();
    }
    if ((flags & IPresetBrowserInterface::kMenuPresetFolder) != 0) {
        m_menu->addEntry("Go to Preset folder")->setTag(kPresetFolder);
        m_menu->appendSeparator();
    }
    if ((flags & IPresetBrowserInterface::kMenuDefaultSettings) != 0) {
        m_menu->addEntry("Default Settings")->setTag(kDefaultSettings);
        m_menu->appendSeparator();
    }

    const int32_t count = m_list->getPresetCount();
    for (int32_t i = 0; i < count; ++i) {
        const PresetEntry* entry = m_list->getPresetEntry(i);
        if (entry == nullptr || !entry->inSubFolder)
            continue;
        // Submenus are made in the order in which their folders first appear, and entries of one
        // folder are gathered even when the list does not keep them together.
        auto sub = std::find_if(m_subMenus.begin(), m_subMenus.end(),
                                [&](const SubMenu& s) { return s.name == entry->subFolder; });
        if (sub == m_subMenus.end()) {
            m_subMenus.push_back(SubMenu{entry->subFolder, new COptionMenu(CRect(), nullptr, 0), {}, false});
            // Adding to the vector may move its elements, so the iterator is taken anew.
            sub = m_subMenus.end() - 1;
        }
        // Presets beyond the limit get no menu entry, though the step buttons still reach them.
        if (int32_t(sub->presets.size()) >= kMaxSubMenuPresets)
            continue;
        sub->presets.push_back(i);
        const int32_t position = int32_t(sub->presets.size()) - 1;
        // The shown number counts from 1 within the submenu, while the tag keeps the list index:
        // entry 7, if second in its folder, reads "2 - name" and carries kPresetTagBase + 7.
        CMenuItem* item = sub->menu->addEntry(numbered(position + 1, entry->name).c_str());
        item->setTag(kPresetTagBase + i);
        if (i == current) {
            sub->menu->setStyle(COptionMenu::kCheckStyle);
            sub->menu->checkOnly(position);
            sub->menu->setValue(float(position));
            sub->holdsCurrent = true;
        }
    }
    for (SubMenu& sub : m_subMenus) {
        CMenuItem* item = m_menu->addSubMenuEntry(sub.menu, sub.name.c_str());
        if (sub.holdsCurrent) {
            // The entry was just appended, so it is the last one. Its position counts separators
            // and action entries too.
            const int32_t position = m_menu->getItemCount() - 1;
            item->setChecked(true);
            m_menu->setValue(float(position));
        }
    }
    // Loose presets are numbered on their own from 1, whatever their list index.
    int32_t folderPosition = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PresetEntry* entry = m_list->getPresetEntry(i);
        if (entry == nullptr || entry->inSubFolder)
            continue;
        ++folderPosition;
        CMenuItem* item = m_menu->addEntry(numbered(folderPosition, entry->name).c_str());
        item->setTag(kPresetTagBase + i);
        if (i == current) {
            const int32_t position = m_menu->getItemCount() - 1;
            m_menu->checkOnly(position);
            m_menu->setValue(float(position));
        }
    }

    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this](bool picked) {
        // The result names the menu picked from, which may be a submenu, and the position in it.
        // The tag then suffices to act, and closing without a choice does nothing.
        int32_t position = -1;
        COptionMenu* chosenMenu = picked ? m_menu->getLastResult(position) : nullptr;
        CMenuItem* chosen = chosenMenu != nullptr ? chosenMenu->getItemAt(position) : nullptr;
        if (chosen != nullptr)
            runAction(chosen->getTag());
    });
    // True means that the menu was opened, not that something was chosen.
    return true;
}

// Tags from kPresetTagBase up are list indices, so action tags must stay below it. The list is
// used unchecked here because openPresetMenu opens no menu without one.
void CPresetBrowser::runAction(int32_t tag) {
    if (tag >= kPresetTagBase) {
        loadByIndex(tag - kPresetTagBase);
        return;
    }
    switch (tag) {
    case kSave: {
        const char* text =
            m_boundProperty != nullptr ? static_cast<const char*>(m_boundProperty->getFormatUserData()) : kErrorName;
        const std::string name = text != nullptr ? text : "";
        savePreset(name.c_str(), true);
        break;
    }
    case kSaveAs:
        savePresetAs();
        break;
    case kDelete:
        m_list->deletePreset(m_list->getCurrentIndex());
        break;
    case kRename:
        startRename();
        break;
    case kPresetFolder:
        // The folder is the opener's one argument: no character of its name can change the command.
        openFolder(m_list->getPresetFolder(), m_folderOpener);
        break;
    case kDefaultSettings:
        m_list->loadDefault();
        break;
    default:
        break;
    }
}

// Works out the target path, then writes and selects it. Inside the folder, an unchanged name
// reuses the current preset's path; a new name goes beside the current preset, so saving "Snare"
// while "Kick" is current lands in the folder of "Kick". With no current preset the list's preset
// folder is used. With inFolder false the text is already the full path.
void CPresetBrowser::savePreset(const char* text, bool inFolder) {
    if (m_list == nullptr || text == nullptr)
        return;
    const std::string given = text;
    const std::string baseName = Core::pathBaseName(given);
    const std::string extension = m_list->getFileFormat().getExtension(0);
    std::string target;
    const PresetEntry* current = m_list->getPresetEntry(m_list->getCurrentIndex());
    if (inFolder && current != nullptr) {
        if (baseName == current->name) {
            target = current->path;
        } else {
            // Nothing is put between folder and name, so the folder text must bring its own
            // trailing separator.
            target = Core::pathFolder(current->path) + baseName + "." + extension;
            std::replace(target.begin(), target.end(), '/', '\\');
        }
    } else if (inFolder) {
        target = std::string(m_list->getPresetFolder()) + given + "." + extension;
    } else {
        target = given;
    }
    // A refusal ends the save before any name or file has been touched.
    if (!m_list->checkOverwrite(target.c_str(), false))
        return;
    m_list->onPresetSelected(baseName.c_str());
    if (m_boundProperty != nullptr)
        m_boundProperty->setValueFromText(baseName.c_str());
    if (!m_list->writePresetFile(target.c_str(), false)) {
        showMessageBox(ownerFrame(), kMessageKindStop, "Error!", "Some error occurred while saving Preset!\n%s",
                       target.c_str());
    }
    // The pad now names the saved preset, and a project's save writes that name; no undo step.
    if (CFrame* frame = ownerFrame())
        frame->noteStateEdited();
    // Selecting by path, not by index, finds the preset even when the save has just added it to
    // the list.
    m_list->selectPresetByPath(target.c_str(), false);
    m_lastFolder = Core::pathFolder(target);
}

void CPresetBrowser::savePresetAs() {
    if (m_list == nullptr)
        return;
    CFileSelector selector(ownerFrame());
    selector.addFileType(m_list->getFileFormat());
    selector.setTitle(kSaveAsTitle);
    // Until a preset has been loaded or saved, the dialog starts in the list's preset folder.
    if (m_lastFolder.empty())
        m_lastFolder = m_list->getPresetFolder();
    selector.setInitialDirectory(m_lastFolder.c_str());
    if (const char* name = m_list->getCurrentPresetName())
        selector.setDefaultFileName(name);
    if (selector.run(FileDialogRequest::kSave) == 0)
        return;
    const std::vector<std::string> chosen = selector.getSelectedFiles();
    if (chosen.empty())
        return;
    // The dot is added when missing, so "xyz" becomes ".xyz" for both the test and the append. A
    // chosen file that already has the extension does not get it twice.
    std::string extension = m_list->getFileFormat().getExtension(0);
    if (extension.empty() || extension[0] != '.')
        extension = "." + extension;
    std::string path = chosen.front();
    if (!Tovik::hasFileExtension(path.c_str(), extension.c_str()))
        path += extension;
    savePreset(path.c_str(), false);
}

// Opens the name display for editing by sending it a double click two pixels inside its corner.
// Nothing is renamed here: parameterChanged does that when the bound property next changes. The
// mode is set after the click, so a change raised while the click is being handled is not taken
// for the new name. Without a name display nothing happens.
void CPresetBrowser::startRename() {
    if (m_nameDisplay == nullptr)
        return;
    const CRect& field = m_nameDisplay->getViewSize();
    CPoint where(field.left + 2, field.top + 2);
    m_nameDisplay->onMouseDown(where, kLButton | kDoubleClick);
    m_renameMode = true;
}
