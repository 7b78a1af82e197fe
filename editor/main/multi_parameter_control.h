// SPDX-License-Identifier: GPL-3.0-or-later
// A value field of a pad tile that shows and edits one of a short list of the pad's parameters;
// the right mouse button picks which. The choice is kept per pad and layer in the controller's
// registered settings, so it survives closing the editor and reloading a project. Two per tile
// (multi-output edition). Interface thread.
#pragma once

#include "gui/views/control_listener.h"
#include "gui/views/text_edit.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovik {

class CDrumPadController;
class COptionMenu;

class CMultiParameterControl : public Tovik_TextEdit, public CControlListener {
public:
    static constexpr const char* kEntryPrefix = "MULTIPARAMINDEX_PAD";
    static constexpr uint32_t kEntryBytes = 256;
    static constexpr int32_t kEntryFlags = 3;
    static constexpr int32_t kMenuStyle = 0x400;

    // layerText "_A_" or "_B_": pad 3 keeps its choice in "MULTIPARAMINDEX_PAD_A_3".
    CMultiParameterControl(const CRect& size, int32_t pad, const char* layerText, CDrumPadController* controller);
    ~CMultiParameterControl() override;
    CMultiParameterControl(const CMultiParameterControl&) = delete;
    CMultiParameterControl& operator=(const CMultiParameterControl&) = delete;

    void addParameter(Nubra::ParameterProperty* parameter);
    // Chooses the first parameter of that id; nothing without one.
    void selectParameter(const char* idText);
    // Chooses the stored parameter. False when nothing is stored or the stored id is no longer
    // in the list, so the caller can apply the default.
    bool restoreSelection();

    int onMouseDown(CPoint& where, const int& buttons) override;
    // CControlListener: a choice from the menu.
    void valueChanged(CView* control) override;

    const char* getStoredChoice() const { return m_storedChoice != nullptr ? m_storedChoice : ""; }
    COptionMenu* getMenu() const { return m_menu.get(); }
    const std::string& getEntryName() const { return m_entryName; }

private:
    void choose(std::size_t index);
    // The first parameter of the id; the list's size when none.
    std::size_t find(const char* idText) const;

    CDrumPadController* m_controller;
    std::string m_entryName;
    char* m_storedChoice = nullptr;
    std::vector<Nubra::ParameterProperty*> m_parameters;
    std::unique_ptr<COptionMenu> m_menu;
};

} // namespace Tovik
