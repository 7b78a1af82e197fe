// SPDX-License-Identifier: GPL-3.0-or-later
// The small bar that switches one half of the modulation page between its views: the matrix
// bar (matrix, LFOs) and the loop bar (loop, modulation envelope, scratch). Its choice lives in
// the editor state; the loop bar shows only the controls of the pad's selected sample layer and
// makes the cross-fade controls active only in the XFade loop mode. Views are not owned.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/view.h"

#include <utility>
#include <vector>

namespace Tovik {

class CBitmap;
class CDrumPadController;

class CModPageButtonBar : public CView, public IDrumPadControllerListener, public Nubra::InterfaceParameterListener {
public:
    enum Kind : int32_t { kLoopBar = 0, kMatrixBar = 1 };
    // Conditions of a view: shown for layer A (bit 0) or B (bit 1); active only in XFade mode
    // of layer A (bit 2) or B (bit 3). 0 shows the view whatever the layer.
    enum Condition : int32_t { kAlways = 0, kLayerA = 1, kLayerB = 2, kXFadeA = 4, kXFadeB = 8 };
    static constexpr int32_t kXFadeLoopMode = 3;
    static constexpr int32_t kMaxButtons = 3;
    static constexpr int32_t kFadeStep = 20;
    static constexpr const char* kMatrixEntry = "MODPAGE_BAR_MATRIX";
    static constexpr const char* kLoopEntry = "MODPAGE_BAR_LOOP";

    CModPageButtonBar(const CRect& size, CDrumPadController* controller, int32_t kind);
    ~CModPageButtonBar() override;

    void addView(int32_t button, CView* view, int32_t condition);
    void applyVisibility();
    int32_t getSelectedIndex() const;
    void setLoopModeParameterA(int32_t id) { setLoopModeParameter(0, id); }
    void setLoopModeParameterB(int32_t id) { setLoopModeParameter(1, id); }

    void padChanged(int pad) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CModPageButtonBar"; }
    const CRect& getHitRect(int32_t button) const { return m_buttons[std::size_t(button)].hit; }
    // Where a button's picture is drawn; the lit one is drawn over the others.
    const CRect& getButtonRect(int32_t button) const { return m_buttons[std::size_t(button)].rect; }
    int32_t getButtonCount() const { return m_buttonCount; }

private:
    struct Button {
        CRect rect;
        CRect hit;
        CPoint imageOffset;
        int32_t fade = 0;
    };
    void setLoopModeParameter(int32_t layer, int32_t id);
    void bindLoopMode(int32_t layer);

    std::vector<std::pair<CView*, int32_t>> m_views[kMaxButtons];
    int32_t* m_selection = nullptr;
    CDrumPadController* m_controller;
    int32_t m_layer = 0;
    int32_t m_buttonCount;
    int32_t m_kind;
    Nubra::ParameterProperty* m_loopMode[2] = {nullptr, nullptr};
    int32_t m_loopModeId[2] = {-1, -1};
    bool m_xfade[2] = {false, false};
    CBitmap* m_bitmap = nullptr;
    double m_buttonHeight = 0;
    Button m_buttons[kMaxButtons];
};

} // namespace Tovik
