// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CArpTGPage: the editor page of the selected pad's pattern arpeggiator (left) and trance gate
// (right): both pattern editors, a preset name field and preset list per half, the lock buttons
// that keep a pad's arpeggiator or gate settings over a pad data load, the shuffle link and the
// trance-gate mode menu. The editor builds it, ticks its play positions and reports changed pad
// patterns. Interface thread, except refreshPatternDisplays and onPresetChanged (below),
// which posts the page's notice of the changed half for the next idle.

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/editor_views.h"
#include "editor/pages/arp_tg_page_undo.h"
#include "editor/pages/page_parameter_controls.h"
#include "editor/pages/pattern_preset_list.h"
#include "editor/pages/preset_name_bar.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/interface_notice.h"
#include "gui/views/action_button.h"
#include "gui/views/control_listener.h"
#include "gui/views/view_container.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovik {

class CDrumPadController;
class CEditorUndo;
class COptionMenu;
class CPatternArpDisplay;
class CTranceGateDisplay;
class Tovik_TextEdit;

// A lock button: a toggle image button that names its lock in the frame's hint area.
class CArpTGLockButton : public Tovik_ActionButton {
public:
    static constexpr const char* kArpHint = "Lock Arpeggiator Settings";
    static constexpr const char* kTGHint = "Lock Trance Gate Settings";

    using Tovik_ActionButton::Tovik_ActionButton;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    CView* newCopy() const override { return new CArpTGLockButton(*this); }
};

class CArpTGPage : public CViewContainer,
                   public CControlListener,
                   public IDrumPadControllerListener,
                   public IArpTGPageView,
                   public IPresetNameDisplay {
public:
    static constexpr int32_t kShuffleTag = 0x5348464C;     // 'SHFL'
    static constexpr int32_t kShuffleLinkTag = 0x4753464C; // 'GSFL'
    static constexpr int32_t kArpLockTag = 0x414C4F4B;     // 'ALOK'
    static constexpr int32_t kTGLockTag = 0x544C4F4B;      // 'TLOK'
    static constexpr int32_t kArpNameTag = 0x41524E41;     // 'ARNA'
    static constexpr int32_t kTGNameTag = 0x54474E41;      // 'TGNA'
    static constexpr int32_t kTGModeTag = 0x54475354;      // 'TGST'
    static constexpr int32_t kTGModeParameter = PadParam::kTGMode;
    static constexpr int32_t kShuffleParameter = PadParam::kArpShuffle;
    static constexpr int32_t kStereoWidthParameter = PadParam::kTGWidth;
    static constexpr const char* kBackground = "pages/arp_tg/ArpTGBackground.png";
    static constexpr const char* kLockBitmap = "pages/arp_tg/LockButton.png";
    static constexpr const char* kSmallButtonBitmap = "pages/common/SmallButton.png";

    // undo may be null (the pattern editors and preset lists then record nothing).
    CArpTGPage(const CRect& size, CFrame* frame, CDrumPadController* controller, CEditorUndo* undo = nullptr);
    ~CArpTGPage() override;
    CArpTGPage(const CArpTGPage&) = delete;
    CArpTGPage& operator=(const CArpTGPage&) = delete;

    // IArpTGPageView
    // audio thread (the editor's timer tick): both editors take their play positions.
    void refreshPatternDisplays() override;
    // Any thread (a host's state restore among them): pad points at a pad index, -1 for the
    // current pad. Taken over at the next idle.
    void onPresetChanged(PresetChangeCode kind, void* pad) override;

    // CControlListener
    void valueChanged(CView* control) override;
    // IDrumPadControllerListener
    void padChanged(int pad) override;
    // IPresetNameDisplay: both name fields show the current pad's preset names.
    void refreshPresetNames() override;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CArpTGPage"; }
    // The page is tied to its controller and lists; it is not copied.
    CView* newCopy() const override { return nullptr; }

    CTranceGateDisplay* getTranceGateDisplay() const { return m_tgDisplay; }
    CPatternArpDisplay* getArpDisplay() const { return m_arpDisplay; }
    CPadPresetList& getTGPresetList() { return *m_tgList; }
    CPadPresetList& getArpPresetList() { return *m_arpList; }
    CArpTGLockButton* getArpLockButton() const { return m_arpLock; }
    CArpTGLockButton* getTGLockButton() const { return m_tgLock; }
    Tovik_ActionButton* getShuffleLinkButton() const { return m_shuffleLink; }
    COptionMenu* getTGModeMenu() const { return m_tgMode; }
    // The control bound to a pad parameter row, or null.
    CControl* findBoundControl(int32_t row) const { return m_controls.find(row); }
    // The "TG Stereo Width" knob and its value field are active only for a stereo gate.
    bool isStereoWidthActive() const;
    Tovik_TextEdit* getArpNameField() const { return m_arpName; }
    Tovik_TextEdit* getTGNameField() const { return m_tgName; }
    // The preset bars over the name fields.
    CPresetNameBar& getTGNameBar() { return m_tgNameBar; }
    CPresetNameBar& getArpNameBar() { return m_arpNameBar; }
    int32_t getCurrentPad() const { return m_currentPad.load(std::memory_order_relaxed); }

private:
    void createControls();
    void applyTGPresetChange();
    void applyArpPresetChange();
    void addTranceGateControls();
    void addArpeggiatorControls();
    void showStereoWidth(bool stereo);
    bool isStereoGate() const;

    CDrumPadController* m_controller;
    std::unique_ptr<CPatternUndoSteps> m_patternUndo;
    std::unique_ptr<CTGBrowserInterface> m_tgList;
    std::unique_ptr<CTGBrowserInterface> m_arpList;
    CPresetNameBar m_tgNameBar;
    CPresetNameBar m_arpNameBar;
    CPageParameterControls m_controls;
    // The fade menu's entries ("Off", "in 1/16" ... "out 4/1").
    std::vector<std::string> m_fadeEntries;
    std::atomic<int32_t> m_currentPad{0};
    CTranceGateDisplay* m_tgDisplay = nullptr;
    CPatternArpDisplay* m_arpDisplay = nullptr;
    Tovik_TextEdit* m_tgName = nullptr;
    Tovik_TextEdit* m_arpName = nullptr;
    CArpTGLockButton* m_arpLock = nullptr;
    CArpTGLockButton* m_tgLock = nullptr;
    Tovik_ActionButton* m_shuffleLink = nullptr;
    COptionMenu* m_tgMode = nullptr;
    // A changed preset of either half, raised on any thread; last, so they stop being delivered
    // before anything they reach goes.
    Nubra::CInterfaceNoticeOf<CArpTGPage, &CArpTGPage::applyTGPresetChange> m_tgPresetChanged{*this};
    Nubra::CInterfaceNoticeOf<CArpTGPage, &CArpTGPage::applyArpPresetChange> m_arpPresetChanged{*this};
};

} // namespace Tovik
