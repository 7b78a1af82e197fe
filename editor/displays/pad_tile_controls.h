// SPDX-License-Identifier: GPL-3.0-or-later
// Two menus of a pad tile that act on pad settings which are not parameters. CMidiOptionMenu
// picks the MIDI channel a pad listens on (multi-output edition only) and rebuilds itself on
// every click and whenever another tile's menu changed a channel, so all tiles show the same
// drum-kit state. CDrumPadVoiceLimitControl shows "voices/limit" of its pad, read again whenever
// the tile follows its pad's play state, and sets the pad's voice limit directly. Both are owned by their tile. Interface thread.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "gui/views/option_menu.h"

#include <cstdint>
#include <string>

namespace Tovik {

class CDrumPadController;

class CMidiOptionMenu : public COptionMenu {
public:
    static constexpr int32_t kAllToOneTag = 0x616C6C31;       // 'all1'
    static constexpr int32_t kAllIncrementalTag = 0x616C6C69; // 'alli'
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kDrumKitMode = 1;

    CMidiOptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CDrumPadController* controller,
                    int32_t pad);

    // Rebuilds, pops up, applies the choice and tells the other menus; 3 (handled, not tracked).
    int onMouseDown(CPoint& where, const int& buttons) override;
    // A channel change of another menu: refills and follows the pad's channel.
    int notify(CBaseObject* sender, const char* message) override;
    // Inactive while the pad listens in drum-kit mode; then drawn grey.
    void setActive(bool active) override;

    // The entries as the pad's MIDI settings say now.
    void rebuildEntries();
    int32_t getPad() const { return m_pad; }

private:
    CDrumPadController* m_controller;
    int32_t m_pad;
};

class CDrumPadVoiceLimitControl : public COptionMenu, public IDrumPadControllerListener {
public:
    static constexpr int32_t kMaxLimit = 16;

    CDrumPadVoiceLimitControl(const CRect& size, int32_t pad, CDrumPadController* controller);
    CDrumPadVoiceLimitControl(const CDrumPadVoiceLimitControl&) = delete;
    CDrumPadVoiceLimitControl& operator=(const CDrumPadVoiceLimitControl&) = delete;

    void draw(CDrawContext* context) override;
    // A chosen "max n" sets the limit at once; no undo step, no parameter.
    int onMouseDown(CPoint& where, const int& buttons) override;
    // Reads the pad's voice count and limit; redrawn only when either changed.
    void followVoices();

    // The tile keeps it unregistered; these do nothing.
    void padChanged(int) override {}
    void padDataChanged() override {}
    void padNameChanged(int) override {}
    void padLoadBegin(int) override {}
    void padLoadEnd(int) override {}

    const std::string& getDisplayText() const { return m_text; }

private:
    CDrumPadController* m_controller;
    std::string m_text = "0/16";
    int32_t m_voices = 0;
    int32_t m_limit = kMaxLimit;
    int32_t m_pad;
};

} // namespace Tovik
