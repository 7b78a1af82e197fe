// SPDX-License-Identifier: GPL-3.0-or-later
// The mute and solo buttons of a pad tile, side by side. Each shows and toggles one on/off
// parameter of the pad; its flags follow the parameters whoever changes them. A right click
// offers "Unmute/Unsolo all". Owned by its tile (multi-output edition). Interface thread.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "gui/views/view.h"

#include <memory>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CBitmap;
class CDrumPadController;
class COptionMenu;
class CFrame;

class CDrumPadMuteSolo : public CView, public Nubra::InterfaceParameterListener {
public:
    static constexpr const char* kMuteBitmap = "pads/Mute.png";
    static constexpr const char* kSoloBitmap = "pads/Solo.png";
    static constexpr const char* kClearAllEntry = "Unmute/Unsolo all";
    // Where the solo button sits relative to the mute button, and the hit inset of both.
    static constexpr double kSoloShift = 24.0;
    static constexpr double kHitInset = 3.0;

    CDrumPadMuteSolo(const CRect& size, CFrame* frame, Nubra::ParameterProperty* mute, Nubra::ParameterProperty* solo,
                     CDrumPadController* controller);
    ~CDrumPadMuteSolo() override;
    // Shares parameters and bitmaps but has a menu of its own.
    CDrumPadMuteSolo(const CDrumPadMuteSolo&) = delete;
    CDrumPadMuteSolo& operator=(const CDrumPadMuteSolo&) = delete;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;

    bool isMuted() const { return m_muted; }
    bool isSoloed() const { return m_soloed; }
    const CRect& getMuteRect() const { return m_muteRect; }
    const CRect& getSoloRect() const { return m_soloRect; }

private:
    void layoutButtons();
    void toggle(Nubra::ParameterProperty* property);

    Nubra::ParameterProperty* m_mute;
    Nubra::ParameterProperty* m_solo;
    CDrumPadController* m_controller;
    bool m_muted = false;
    bool m_soloed = false;
    std::unique_ptr<COptionMenu> m_menu;
    CBitmap* m_muteBitmap;
    CBitmap* m_soloBitmap;
    CRect m_muteRect, m_soloRect;
    CRect m_muteHit, m_soloHit;
};

} // namespace Tovik
