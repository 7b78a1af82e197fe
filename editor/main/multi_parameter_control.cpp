// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/multi_parameter_control.h"

#include "editor/main/drum_pad_controller.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"

#include <cstring>

namespace Tovik {

// Lets one text field stand for several parameters and remembers the chosen one by its id. Every
// choice, whether by id, from the menu or from the stored text, ends in choose, which keeps field,
// menu and store in step. Parameters have to be added before selectParameter or restoreSelection
// is called, since both search the list. The store is a buffer obtained from the controller's
// settings and written in place; without a controller the field works but remembers nothing.
CMultiParameterControl::CMultiParameterControl(const CRect& size, int32_t pad, const char* layerText,
                                               CDrumPadController* controller)
    : Tovik_TextEdit(size, 0, "", nullptr, 0, nullptr), m_controller(controller),
      m_entryName(std::string(kEntryPrefix) + (layerText != nullptr ? layerText : "") + std::to_string(pad)),
      m_menu(std::make_unique<COptionMenu>(size, this, 0, nullptr, nullptr, kMenuStyle)) {
    m_draggable = true;
    if (m_controller != nullptr)
        m_storedChoice = static_cast<char*>(
            m_controller->getRegisteredSettings().getEntry(m_entryName.c_str(), kEntryBytes, nullptr, kEntryFlags));
    // The store keeps the text; the last byte always ends it, whatever a loaded state held.
    if (m_storedChoice != nullptr)
        m_storedChoice[kEntryBytes - 1] = 0;
}

CMultiParameterControl::~CMultiParameterControl() = default;

void CMultiParameterControl::addParameter(Nubra::ParameterProperty* parameter) {
    if (parameter == nullptr)
        return;
    // The menu is rebuilt from the whole list so that a menu position equals the list index;
    // choose and valueChanged depend on that.
    m_parameters.push_back(parameter);
    m_menu->removeAllItems();
    for (Nubra::ParameterProperty* p : m_parameters)
        m_menu->addEntry(p->getName());
}

// A null id skips the loop and counts as not found.
std::size_t CMultiParameterControl::find(const char* idText) const {
    for (std::size_t i = 0; idText != nullptr && i < m_parameters.size(); ++i)
        if (std::strcmp(m_parameters[i]->getId(), idText) == 0)
            return i;
    return m_parameters.size();
}

// The index is not checked here, so callers must have compared it with the list's size.
void CMultiParameterControl::choose(std::size_t index) {
    Nubra::ParameterProperty* parameter = m_parameters[index];
    setParameterProperty(parameter);
    const auto position = int32_t(index);
    m_menu->selectItem(position);
    m_menu->setValue(float(position));
    m_menu->checkOnly(position);
    if (m_storedChoice != nullptr) {
        // At most 255 bytes are copied, which leaves the last one for the terminator when an id is
        // longer.
        std::strncpy(m_storedChoice, parameter->getId(), kEntryBytes - 1);
        m_storedChoice[kEntryBytes - 1] = 0;
    }
}

void CMultiParameterControl::selectParameter(const char* idText) {
    const std::size_t index = find(idText);
    if (index < m_parameters.size())
        choose(index);
}

bool CMultiParameterControl::restoreSelection() {
    if (m_storedChoice == nullptr || m_storedChoice[0] == 0)
        return false;
    const std::size_t index = find(m_storedChoice);
    if (index >= m_parameters.size())
        return false;
    choose(index);
    return true;
}

int CMultiParameterControl::onMouseDown(CPoint& where, const int& buttons) {
    if (buttons == kRButton) {
        m_menu->setParentView(getParentView());
        m_menu->setFrame(getFrame());
        // The menu gets a copy of the point and a left button, so it sees an ordinary press and
        // cannot alter the caller's point.
        CPoint at = where;
        const int left = kLButton;
        m_menu->onMouseDown(at, left);
        return 3;
    }
    return Tovik_TextEdit::onMouseDown(where, buttons);
}

void CMultiParameterControl::valueChanged(CView* control) {
    if (control != m_menu.get())
        return;
    const int32_t position = m_menu->getCurrentPosition(false);
    // The position is turned into an id and searched again, so of two entries with the same id the
    // first is chosen.
    if (position >= 0 && std::size_t(position) < m_parameters.size())
        selectParameter(m_parameters[std::size_t(position)]->getId());
}

} // namespace Tovik
