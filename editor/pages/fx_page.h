// SPDX-License-Identifier: GPL-3.0-or-later
// The effect page: the selected pad's insert-effect chain with its slot list, the open slot's
// editor, the equaliser editor, the button that bypasses the whole chain and the chain's preset
// field. The page holds no pad state: its children follow the selected pad themselves.
// Interface thread.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/main_frame.h"
#include "editor/undo/undo_property_registration.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/action_button.h"
#include "gui/views/control_listener.h"
#include "gui/views/view_container.h"

#include <memory>

class CFXManager;

namespace Tovik {

class CDrumPadController;
class CFXListView;
class CFXPresetInterface;
class CFrame;
class CPadFiles;

// The power button that bypasses every effect of the selected pad's chain while it is on.
class CMuteAllFXControl : public Tovik_ActionButton, public IDrumPadControllerListener, public CControlListener {
public:
    static constexpr const char* kHint = "bypass all fx";

    CMuteAllFXControl(const CRect& size, CDrumPadController* controller);
    ~CMuteAllFXControl() override;

    void draw(CDrawContext* context) override;
    void updateHintText() override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    void padChanged(int pad) override;
    void valueChanged(CView* control) override;

private:
    CDrumPadController* m_controller;
    CFXManager* m_chain = nullptr;
};

class CFXPage : public CViewContainer, public IChainPresetTarget {
public:
    CFXPage(const CRect& size, CDrumPadController* controller, CFrame* frame, CPadFiles* files);
    ~CFXPage() override;
    CFXPage(const CFXPage&) = delete;
    CFXPage& operator=(const CFXPage&) = delete;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CFXPage"; }
    CView* newCopy() const override { return nullptr; }

    CFXPresetInterface* getPresetList() const { return m_presets.get(); }
    CMuteAllFXControl* getBypassAllButton() const { return m_bypassAll; }
    // Shown, the page shows the editor a load on another thread left for it.
    void setVisible(bool visible) override;
    // A chain preset dropped on the window, through the page's preset list.
    bool loadChainPresetFile(const std::string& path) override;

private:
    CDrumPadController* m_controller;
    std::unique_ptr<CFXPresetInterface> m_presets;
    Nubra::ParameterProperty m_name;
    char m_nameText[256] = "Untitled";
    CUndoPropertyRegistration m_nameUndo;
    CMuteAllFXControl* m_bypassAll = nullptr;
    CFXListView* m_list = nullptr;
};

} // namespace Tovik
