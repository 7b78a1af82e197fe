// SPDX-License-Identifier: GPL-3.0-or-later
// The control of a preset bar: previous, next and menu buttons over the bar, beside a separate
// name field. It steps through a preset list, opens the preset menu (save, save as, delete,
// rename, folder, default settings and the presets with one level of sub-menus) and runs the
// save dialogs. It is bound to a text property that carries the shown name. Made by the code
// that builds the bar (through its CInfo record) and owned by the bar's container. Interface thread.
#pragma once

#include "editor/browser/preset_interface.h"
#include "framework/ui/folder_opener.h"
#include "gui/views/constructor_info.h"
#include "gui/views/control.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tovik {
class COptionMenu;
class CTextEdit;
} // namespace Tovik

class CPresetBrowser : public Tovik::CControl {
public:
    struct CInfo : Tovik::Tovik_ObjectConstructorInfoBase {
        void create() override;

        Tovik::CFrame* frame = nullptr;
        IPresetBrowserInterface* presetList = nullptr;
        // The base record's property is the bound text property.
        Tovik::CBitmap* previousBitmap = nullptr;
        Tovik::CBitmap* nextBitmap = nullptr;
        Tovik::CBitmap* menuBitmap = nullptr;
        Tovik::CPoint buttonOffset;
        Tovik::CTextEdit* nameDisplay = nullptr;
    };

    // Tags of the menu's action entries; presets carry kPresetTagBase plus their index.
    enum ActionTag : int32_t {
        kSave = 0,
        kSaveAs = 1,
        kDelete = 2,
        kRename = 3,
        kPresetFolder = 4,
        kDefaultSettings = 6,
        kPresetTagBase = 1000,
    };
    // A sub-menu lists at most this many presets; stepping still reaches the others.
    static constexpr int32_t kMaxSubMenuPresets = 255;
    static constexpr int32_t kMenuEntriesPerColumn = 32;

    explicit CPresetBrowser(const CInfo& info);
    CPresetBrowser(const CPresetBrowser& other);
    ~CPresetBrowser() override;

    void draw(Tovik::CDrawContext* context) override;
    int onMouseDown(Tovik::CPoint& where, const int& buttons) override;
    int onMouseUp(Tovik::CPoint& where, const int& buttons) override;
    int onMouseMoved(Tovik::CPoint& where, const int& buttons) override;
    bool onWheel(const Tovik::CPoint& where, const float& distance, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    Tovik::CView* newCopy() const override { return new CPresetBrowser(*this); }
    const char* getClassName() const override { return "CPresetBrowser"; }
    void parameterChanged(Nubra::ParameterProperty* property) override;

    // Rebinds the field to another text property (or none).
    void setParameter(Nubra::ParameterProperty* property);
    Nubra::ParameterProperty* getBoundProperty() const { return m_boundProperty; }

    void stepPreset(bool next);
    // Builds the menu, shows it and runs the choice; false when nothing was chosen.
    bool openPresetMenu();
    // Saves under a text: with inFolder the shown name next to the current preset, otherwise a
    // full path.
    void savePreset(const char* text, bool inFolder);
    void savePresetAs();
    void startRename();

    // The previous, next and menu buttons' rectangles for their pictures, from the row's origin, and
    // the width the row takes: what a bar's owner leaves free for them.
    static std::array<Tovik::CRect, 3> buttonRects(const Tovik::CBitmap* previous, const Tovik::CBitmap* next,
                                                   const Tovik::CBitmap* menu, const Tovik::CPoint& origin);
    static double buttonsWidth(const Tovik::CBitmap* previous, const Tovik::CBitmap* next, const Tovik::CBitmap* menu);

    const Tovik::CRect& getPreviousRect() const { return m_previousRect; }
    const Tovik::CRect& getNextRect() const { return m_nextRect; }
    const Tovik::CRect& getMenuRect() const { return m_menuRect; }
    const std::string& getLastFolder() const { return m_lastFolder; }
    bool isRenaming() const { return m_renameMode; }
    Tovik::COptionMenu* getMenu() const { return m_menu; }
    // Sub-folders first, then the presets of the preset folder, in list order.
    std::vector<int32_t> navigationOrder();
    // What "Go to Preset folder" launches the desktop's opener with; the process launcher when
    // empty.
    void setFolderOpener(Tovik::ProcessLauncher launcher) { m_folderOpener = std::move(launcher); }

private:
    struct SubMenu {
        std::string name;
        Tovik::COptionMenu* menu = nullptr;
        std::vector<int32_t> presets;
        bool holdsCurrent = false;
    };

    void layoutButtons(Tovik::CBitmap* previous, Tovik::CBitmap* next, Tovik::CBitmap* menu,
                       const Tovik::CPoint& offset);
    // The record's frame, or the one the field was added to.
    Tovik::CFrame* ownerFrame() const;
    void releaseSubMenus();
    void loadByIndex(int32_t index);
    void runAction(int32_t tag);
    void drawButton(Tovik::CDrawContext* context, Tovik::CBitmap* bitmap, const Tovik::CRect& rect, bool pressed);

    IPresetBrowserInterface* m_list = nullptr;
    Nubra::ParameterProperty* m_boundProperty = nullptr;
    Tovik::CTextEdit* m_nameDisplay = nullptr;
    Tovik::CFrameLink m_ownerFrame;
    Tovik::COptionMenu* m_menu = nullptr;
    std::vector<SubMenu> m_subMenus;
    bool m_renameMode = false;
    std::string m_lastFolder;
    Tovik::CBitmap* m_bitmaps[3] = {};
    Tovik::CRect m_previousRect;
    Tovik::CRect m_nextRect;
    Tovik::CRect m_menuRect;
    bool m_pressed[3] = {};
    Tovik::ProcessLauncher m_folderOpener;
};
