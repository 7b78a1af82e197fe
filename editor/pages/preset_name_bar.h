// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPresetNameBar: a page's preset field over one pad preset list: the text property that carries
// the shown preset name, the page's name field bound to it and the preset bar (previous, next and
// menu buttons) that steps through the list, offers its menu and saves and renames under that
// name. The page owns it and the views it adds. Interface thread.

#include "editor/undo/undo_property_registration.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/view_container.h"

#include <cstdint>

class CPresetBrowser;

namespace Tovik {

class CPadPresetList;
class Tovik_TextEdit;

class CPresetNameBar : public Nubra::ParameterChangeListener {
public:
    static constexpr int32_t kNameBytes = 256;
    static constexpr int32_t kNameCode = 0x4E414D45; // 'NAME'

    // Resource names of the bar's buttons; null leaves a button out.
    struct Buttons {
        const char* previous;
        const char* next;
        const char* menu;
        double offsetX, offsetY; // of the first button, from the bar's top left
    };
    static constexpr Buttons kBigArrows = {"pages/common/ArrowLeftBig.png", "pages/common/ArrowRightBig.png",
                                           "pages/common/ArrowDownBig.png", 0, 0};

    // The page releases the field and the bar before this goes; they unbind themselves then.
    CPresetNameBar();
    ~CPresetNameBar() override;
    CPresetNameBar(const CPresetNameBar&) = delete;
    CPresetNameBar& operator=(const CPresetNameBar&) = delete;

    // Binds the field (already on the page) to the name and adds the bar at rect after it, so
    // that the bar's buttons take the mouse before the field. The list shows its name in the field.
    CPresetBrowser* attach(CViewContainer& page, CFrame* frame, CPadPresetList& list, Tovik_TextEdit* field,
                           const CRect& rect, const Buttons& buttons);
    // The field and the bar show the name; their listeners are told.
    void showName(const char* name);
    const char* getName() const { return m_text; }
    Nubra::ParameterProperty& getProperty() { return m_property; }
    CPresetBrowser* getBar() const { return m_bar; }
    // A name the property got from elsewhere than the list (a typed one, one put back by undo)
    // is the pad's preset name.
    void parameterChanged(Nubra::ParameterProperty* property) override;

private:
    Nubra::ParameterProperty m_property;
    char m_text[kNameBytes] = {};
    CUndoPropertyRegistration m_propertyUndo;
    Tovik_TextEdit* m_field = nullptr;
    CPresetBrowser* m_bar = nullptr;
    CPadPresetList* m_list = nullptr;
    bool m_showing = false;
};

} // namespace Tovik
