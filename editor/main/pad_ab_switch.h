// SPDX-License-Identifier: GPL-3.0-or-later
// The A/B switch of a pad tile: which of the pad's two sample layers the editor shows and edits.
// Its two buttons cross-fade between their off and on images; it follows the controller, so a
// pad change or a state load updates it without a press. Owned by its tile. User-interface
// thread.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "gui/views/control.h"

#include <cstdint>

namespace Tovik {

class CBitmap;

// The tile whose shown layer the switch sets.
class IPadLayerTile {
public:
    virtual int32_t getPadIndex() const = 0;
    // Shows that layer (0 A, 1 B); tells the controller when asked.
    virtual void setCurrentSample(int32_t layer, bool tellController) = 0;

protected:
    ~IPadLayerTile() = default;
};

class CDrumPadABSwitch : public CControl, public IDrumPadControllerListener {
public:
    static constexpr const char* kNormalBitmap = "pads/SampleASampleB.png";
    static constexpr const char* kSlimBitmap = "pads/SmallAB.png";
    static constexpr int32_t kFadeStep = 20;

    struct Button {
        CRect drawn[2]; // normal, slim
        CRect hit[2];
        CPoint source[2];
        int32_t alpha = 0;
        bool selected = false;
    };

    CDrumPadABSwitch(const CRect& size, const CPoint& slimOrigin, IPadLayerTile* padView,
                     CDrumPadController* controller);
    ~CDrumPadABSwitch() override;
    CDrumPadABSwitch(const CDrumPadABSwitch&) = delete;
    CDrumPadABSwitch& operator=(const CDrumPadABSwitch&) = delete;

    void setSlimMode(bool slim);
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CDrumPadABSwitch"; }
    CView* newCopy() const override;

    // IDrumPadControllerListener
    void padChanged(int currentPad) override;

    int32_t getSelectedLayer() const { return m_layer; }
    const Button& getButton(int32_t layer) const { return m_buttons[layer == 1 ? 1 : 0]; }

private:
    void select(int32_t layer);

    IPadLayerTile* m_padView;
    int32_t m_layer = 0;
    bool m_slim = false;
    int32_t m_pad;
    CDrumPadController* m_controller;
    CPoint m_slimOrigin;
    Button m_buttons[2];
};

} // namespace Tovik
