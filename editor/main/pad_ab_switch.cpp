// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_ab_switch.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <cstring>

namespace Tovik {

namespace {

// Per layout (normal, slim): button size, the step between the two buttons, the hit insets
// (left, top, right, bottom) and the height of one image.
struct Geometry {
    // The step is smaller than the width, so the two drawn images overlap: the normal ones are 86
    // wide and 75 apart.
    double width, height, step;
    // The insets keep the hit areas apart despite that overlap. In the normal layout the first
    // runs from 5 to 79 and the second starts at 75 + 5 = 80.
    double inset[4];
};
constexpr Geometry kGeometry[2] = {{86, 24, 75, {5, 6, 7, 6}}, {37, 22, 24, {7, 5, 8, 6}}};

// All four edges count as inside, so touching hit areas would both claim a press on the shared
// edge.
bool insideInclusive(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

// Both layouts are worked out once for both buttons, index 0 being normal and 1 slim, so switching
// the layout needs no new geometry. The controller is told of this listener last, when the buttons
// are ready.
CDrumPadABSwitch::CDrumPadABSwitch(const CRect& size, const CPoint& slimOrigin, IPadLayerTile* padView,
                                   CDrumPadController* controller)
    : CControl(size, nullptr, 0, nullptr), m_padView(padView), m_pad(padView != nullptr ? padView->getPadIndex() : 0),
      m_controller(controller), m_slimOrigin(slimOrigin) {
    const CPoint origins[2] = {CPoint(size.left, size.top), slimOrigin};
    for (int32_t j = 0; j < 2; ++j) {
        Button& button = m_buttons[j];
        for (int32_t g = 0; g < 2; ++g) {
            const Geometry& geometry = kGeometry[g];
            const double left = origins[g].x + geometry.step * j;
            const CRect drawn(left, origins[g].y, left + geometry.width, origins[g].y + geometry.height);
            button.drawn[g] = drawn;
            button.hit[g] = CRect(drawn.left + geometry.inset[0], drawn.top + geometry.inset[1],
                                  drawn.right - geometry.inset[2], drawn.bottom - geometry.inset[3]);
        }
        // The source is the corner of the off image; the on image lies one button height below it,
        // which draw adds.
        button.source[0] = CPoint(86.0 * j + 1, 1);
        button.source[1] = CPoint(37.0 * j, 0);
    }
    // Matches the initial layer 0. Full alpha from the start means A does not fade in on the first
    // draw.
    m_buttons[0].selected = true;
    m_buttons[0].alpha = 255;
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

CDrumPadABSwitch::~CDrumPadABSwitch() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

// The copy is built through the constructor so that it registers its own listener. It starts on
// layer A and takes over just the slim setting.
CView* CDrumPadABSwitch::newCopy() const {
    auto* copy = new CDrumPadABSwitch(getViewSize(), m_slimOrigin, m_padView, m_controller);
    copy->m_slim = m_slim;
    return copy;
}

bool CDrumPadABSwitch::isTypeOf(const char* className) const {
    return std::strcmp(className, "CDrumPadABSwitch") == 0 || CControl::isTypeOf(className);
}

void CDrumPadABSwitch::setSlimMode(bool slim) {
    m_slim = slim;
    setDirty(true);
}

// A layer other than 0 or 1 leaves both buttons unselected.
void CDrumPadABSwitch::select(int32_t layer) {
    m_layer = layer;
    m_buttons[0].selected = layer == 0;
    m_buttons[1].selected = layer == 1;
}

void CDrumPadABSwitch::draw(CDrawContext* context) {
    const int32_t g = m_slim ? 1 : 0;
    CBitmap* bitmap = getSharedBitmap(m_slim ? kSlimBitmap : kNormalBitmap);
    bool fading = false;
    for (Button& button : m_buttons) {
        // The fade advances by one step per draw, so its speed follows the repaint rate. From 0 to
        // 255 in steps of 20 takes 13 draws, the last one clamped from 260. It advances even
        // without a bitmap, so the repaints still come to an end.
        button.alpha = std::clamp(button.alpha + (button.selected ? kFadeStep : -kFadeStep), 0, 255);
        fading = fading || (button.alpha > 0 && button.alpha < 255);
        if (bitmap == nullptr)
            continue;
        const CPoint off = button.source[g];
        const CPoint on(off.x, off.y + kGeometry[g].height);
        // The off and on images are blended with complementary strengths: at alpha 100 the off
        // image gets 155 and the on image 100.
        if (button.alpha < 255)
            bitmap->drawAlphaBlend(context, button.drawn[g], off, unsigned(255 - button.alpha));
        if (button.alpha > 0)
            bitmap->drawAlphaBlend(context, button.drawn[g], on, unsigned(button.alpha));
    }
    setDirty(fading);
}

int CDrumPadABSwitch::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kLButton) == 0)
        return 2;
    const int32_t g = m_slim ? 1 : 0;
    for (int32_t layer = 0; layer < 2; ++layer) {
        if (!insideInclusive(m_buttons[layer].hit[g], where))
            continue;
        select(layer);
        if (m_padView != nullptr)
            m_padView->setCurrentSample(layer, true);
        setDirty(true);
        return 1;
    }
    return 2;
}

int CDrumPadABSwitch::onMouseMoved(CPoint& /*where*/, const int& /*buttons*/) {
    setDirty(true);
    return 2;
}

// The announced pad is ignored; the switch looks up the layer of its own pad.
void CDrumPadABSwitch::padChanged(int /*currentPad*/) {
    if (m_controller == nullptr)
        return;
    int32_t layer = m_controller->getShownLayer(m_pad);
    // A pad in Tambra mode plays no sample layers: it always shows A.
    if (IEditorDataInterface* data = m_controller->getEditorData())
        if (const Nubra::ParameterProperty* tambra = data->getPadTambraModeProperty(m_pad))
            if (tambra->getValueBool())
                layer = 0;
    // Taken before select overwrites it. The tile is told just of a real change, and with false
    // because the layer came from the controller.
    const int32_t before = m_layer;
    select(layer);
    if (layer != before && m_padView != nullptr)
        m_padView->setCurrentSample(layer, false);
    setDirty(true);
}

} // namespace Tovik
