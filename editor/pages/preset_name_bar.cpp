// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/preset_name_bar.h"

#include "editor/browser/preset_browser.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/pattern_preset_list.h"
#include "framework/nubra/parameter_math.h"
#include "gui/views/text_edit.h"

#include <cstdio>

namespace Tovik {

namespace {

// Keeps one text buffer as the shown preset name and lets the name field, the preset bar and the
// undo registration work on it through one text property. attach() wires them to a list; from then
// on a change of the property reaches parameterChanged(), which stores the text as the current
// pad's name. showName() goes the other way, from the list to the display.
CBitmap* buttonBitmap(const char* name) {
    return name != nullptr ? getSharedBitmap(name) : nullptr;
}

} // namespace

CPresetNameBar::CPresetNameBar() {
    m_property.setId("NOID");
    m_property.fourCharCode = kNameCode;
    m_property.setUnitCode(Nubra::kUnitText);
    m_property.setFormatUserData(m_text, kNameBytes);
    m_property.addListener(this, false);
}

CPresetNameBar::~CPresetNameBar() {
    m_property.removeListener(this);
}

void CPresetNameBar::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == &m_property && !m_showing && m_list != nullptr)
        m_list->storeCurrentPadName(m_text);
}

CPresetBrowser* CPresetNameBar::attach(CViewContainer& page, CFrame* frame, CPadPresetList& list, Tovik_TextEdit* field,
                                       const CRect& rect, const Buttons& buttons) {
    m_field = field;
    m_list = &list;
    m_propertyUndo.attach(frame, &m_property);
    if (m_field != nullptr)
        m_field->setParameterProperty(&m_property);
    CPresetBrowser::CInfo info;
    info.size = rect;
    info.frame = frame;
    info.presetList = &list;
    info.property = &m_property;
    info.previousBitmap = buttonBitmap(buttons.previous);
    info.nextBitmap = buttonBitmap(buttons.next);
    info.menuBitmap = buttonBitmap(buttons.menu);
    info.buttonOffset = CPoint(buttons.offsetX, buttons.offsetY);
    info.nameDisplay = field;
    info.create();
    m_bar = static_cast<CPresetBrowser*>(info.view);
    page.addView(m_bar);
    list.setNameDisplay(field);
    list.setEditor(&page);
    return m_bar;
}

void CPresetNameBar::showName(const char* name) {
    std::snprintf(m_text, sizeof m_text, "%s", name != nullptr ? name : "");
    // This object listens to the property too. The flag keeps parameterChanged() from writing a
    // name that is only being displayed back to the pad, so it must be raised around the
    // notification.
    m_showing = true;
    m_property.notifyListeners(nullptr);
    m_showing = false;
}

} // namespace Tovik
