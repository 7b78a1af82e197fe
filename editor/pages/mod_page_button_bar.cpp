// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/mod_page_button_bar.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cstring>

namespace Tovik {

namespace {

// Draws a row of tab buttons and shows the views registered under the selected one, filtered by
// sample layer. The selection lives in the controller's registered settings and is written by a
// click. Pad changes and loop mode changes update the layer and cross-fade state, and
// applyVisibility turns all of this into calls on the views. Drawing also advances the fade
// between the old and the new button.
struct BarGeometry {
    int32_t buttons;
    const char* bitmap;
    double width, height, step;
    // The pictures overlap, so the insets separate the clickable areas: the first loop button
    // takes 9 to 69 and the second, 61 further on, 70 to 130.
    double insetLeft, insetTop, insetRight, insetBottom;
    const char* labels[CModPageButtonBar::kMaxButtons];
};

// m_kind is the index into this table, so the order must follow the kind values.
constexpr BarGeometry kGeometry[] = {
    {3, "pages/loop/LoopModEnvScratch.png", 76, 33, 61, 9, 3, 7, 12, {"Loop", "Mod. Env", "Scratch"}},
    {2, "pages/loop/MatrixLFO.png", 160, 35, 151, 5, 5, 5, 12, {"Matrix", "LFOs", ""}},
};

} // namespace

// Any kind other than the matrix bar becomes the loop bar, which keeps the table index valid.
CModPageButtonBar::CModPageButtonBar(const CRect& size, CDrumPadController* controller, int32_t kind)
    : CView(size), m_controller(controller), m_kind(kind == kMatrixBar ? kMatrixBar : kLoopBar) {
    const BarGeometry& g = kGeometry[m_kind];
    m_buttonCount = g.buttons;
    m_bitmap = getSharedBitmap(g.bitmap);
    m_buttonHeight = g.height;
    for (int32_t i = 0; i < m_buttonCount; ++i) {
        Button& b = m_buttons[i];
        const double left = size.left + g.step * i;
        b.rect = CRect(left, size.top, left + g.width, size.top + g.height);
        b.hit = CRect(b.rect.left + g.insetLeft, b.rect.top + g.insetTop, b.rect.right - g.insetRight,
                      b.rect.bottom - g.insetBottom);
        // The picture has one column per button, with the unselected state above and the selected
        // state one button height below.
        b.imageOffset = CPoint(g.width * i, 0);
    }
    if (m_controller != nullptr) {
        const int32_t initial = 0;
        // Each kind has its own entry, so the two bars remember their tabs separately. The bar
        // keeps the pointer and writes clicks through it.
        m_selection = static_cast<int32_t*>(m_controller->getRegisteredSettings().getEntry(
            m_kind == kMatrixBar ? kMatrixEntry : kLoopEntry, sizeof(int32_t), &initial, 3));
    }
    const int32_t selected = getSelectedIndex();
    // The fades start at their end values, so opening the editor shows no animation.
    for (int32_t i = 0; i < m_buttonCount; ++i)
        m_buttons[i].fade = i == selected ? 255 : 0;
    if (m_controller != nullptr)
        m_controller->addListener(this);
    applyVisibility();
    setDirty(true);
}

CModPageButtonBar::~CModPageButtonBar() {
    for (Nubra::ParameterProperty*& p : m_loopMode)
        if (p != nullptr)
            p->removeListener(this);
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

int32_t CModPageButtonBar::getSelectedIndex() const {
    // A stored choice from another editor state may be out of range.
    return m_selection != nullptr ? std::clamp(*m_selection, 0, m_buttonCount - 1) : 0;
}

// A bad button number or a null view is ignored. The bar does not own the views, and the caller
// must run applyVisibility after adding them.
void CModPageButtonBar::addView(int32_t button, CView* view, int32_t condition) {
    if (button < 0 || button >= m_buttonCount || view == nullptr)
        return;
    m_views[button].emplace_back(view, condition);
}

void CModPageButtonBar::applyVisibility() {
    const int32_t selected = getSelectedIndex();
    for (int32_t i = 0; i < m_buttonCount; ++i)
        for (const auto& [view, condition] : m_views[i]) {
            bool shown = i == selected;
            // A conditional view needs a layer flag: with a cross-fade flag alone it would never
            // be shown.
            if (condition != kAlways)
                shown = shown &&
                        (((condition & kLayerA) != 0 && m_layer == 0) || ((condition & kLayerB) != 0 && m_layer == 1));
            // The active state is set even on hidden views, so it is right once their layer
            // appears.
            if ((condition & kXFadeA) != 0)
                view->setActive(m_xfade[0]);
            if ((condition & kXFadeB) != 0)
                view->setActive(m_xfade[1]);
            view->setVisible(shown);
        }
    setDirty(true);
}

// The old property is released first, so the bar listens to one loop mode per layer. A negative id
// leaves the layer unbound.
void CModPageButtonBar::bindLoopMode(int32_t layer) {
    if (m_loopMode[layer] != nullptr)
        m_loopMode[layer]->removeListener(this);
    m_loopMode[layer] = nullptr;
    if (m_loopModeId[layer] >= 0 && m_controller != nullptr)
        m_loopMode[layer] = m_controller->getCurrentPadParameter(m_loopModeId[layer]);
    if (m_loopMode[layer] != nullptr)
        m_loopMode[layer]->addListener(this, true);
}

void CModPageButtonBar::setLoopModeParameter(int32_t layer, int32_t id) {
    m_loopModeId[layer] = id;
    bindLoopMode(layer);
    applyVisibility();
}

void CModPageButtonBar::padChanged(int) {
    bindLoopMode(0);
    bindLoopMode(1);
    if (m_controller != nullptr)
        m_layer = m_controller->getCurrentSample(m_controller->getCurrentPad()) == 1 ? 1 : 0;
    applyVisibility();
}

void CModPageButtonBar::parameterChanged(Nubra::ParameterProperty* property) {
    for (int32_t layer = 0; layer < 2; ++layer)
        if (property != nullptr && property == m_loopMode[layer])
            m_xfade[layer] = property->getValueInt() == kXFadeLoopMode;
    applyVisibility();
}

void CModPageButtonBar::draw(CDrawContext* context) {
    const int32_t selected = getSelectedIndex();
    bool fading = false;
    if (m_bitmap != nullptr) {
        for (int32_t i = 0; i < m_buttonCount; ++i) {
            Button& b = m_buttons[i];
            // Each drawing moves the fade one step, and the clamp makes it end exactly on 0 or
            // 255.
            b.fade = std::clamp(b.fade + (i == selected ? kFadeStep : -kFadeStep), 0, 255);
            if (b.fade < 255)
                m_bitmap->drawAlphaBlend(context, b.rect, b.imageOffset, unsigned(255 - b.fade));
        }
        // The selected states need a second pass because neighbours overlap; a later button's
        // unselected picture would otherwise cover them. At fade 102 the two states are drawn with
        // 153 and 102.
        for (int32_t i = 0; i < m_buttonCount; ++i) {
            const Button& b = m_buttons[i];
            if (b.fade > 0)
                m_bitmap->drawAlphaBlend(context, b.rect, CPoint(b.imageOffset.x, m_buttonHeight), unsigned(b.fade));
            fading = fading || (b.fade > 0 && b.fade < 255);
        }
    } else {
        double size = 12.0;
        int style = 0;
        context->setFont(defaultFontDesc(), size, style);
        for (int32_t i = 0; i < m_buttonCount; ++i) {
            const CColor colour = i == selected ? EditorPalette::kAccent : EditorPalette::kDim;
            context->setFrameColor(colour);
            context->setFontColor(colour);
            context->drawRoundRect(m_buttons[i].hit, 3.0f, CDrawContext::kDrawStroked);
            context->drawString(kGeometry[m_kind].labels[i], m_buttons[i].hit, true, CDrawContext::kCenterText);
        }
    }
    // An unfinished fade asks for another drawing, which continues it; the text fallback has no
    // fade.
    setDirty(fading);
}

int CModPageButtonBar::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    for (int32_t i = 0; i < m_buttonCount; ++i) {
        if (!m_buttons[i].hit.pointInside(where))
            continue;
        // A click on the selected tab, or without stored settings to write to, changes nothing and
        // is passed on as not handled.
        if (i == getSelectedIndex() || m_selection == nullptr)
            return kMouseEventNotHandled;
        *m_selection = i;
        applyVisibility();
        setDirty(true);
        return kMouseEventHandled;
    }
    return kMouseEventNotHandled;
}

bool CModPageButtonBar::isTypeOf(const char* className) const {
    return (className != nullptr && std::strcmp(className, "CModPageButtonBar") == 0) || CView::isTypeOf(className);
}

} // namespace Tovik
