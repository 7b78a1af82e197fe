// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPageParameterControls: builds a page's knobs, value fields, switches, menus and wheels, each
// bound to the selected pad's parameter of one row of the pad table, and binds them all to the
// new pad's parameters when the selection changes. The page owns the views; this keeps only
// which control shows which row. User-interface thread.

#include "gui/views/control_listener.h"
#include "gui/views/view_container.h"

#include <cstdint>
#include <vector>

namespace Tovik {

class CControl;
class CDrumPadController;

class CPageParameterControls {
public:
    static constexpr int32_t kFrames = 128;
    static constexpr const char* kDialStrip = "pages/common/DialFilmstrip.png";
    static constexpr const char* kSmallButton = "pages/common/SmallButton.png";

    // Where a knob's value field lies, from the knob's top left.
    struct FieldPlace {
        double dx, dy, width, height;
    };
    struct Knob {
        double x, y;
        int32_t row;
        int32_t steps = 0; // 0: not stepped
        bool centreSnap = false;
        bool valueField = true;
        const char* strip = nullptr; // null: the common dial
        // The page's name for it, over its value field (over the knob without one); null: none.
        const char* caption = nullptr;
    };

    CPageParameterControls(CViewContainer& page, CDrumPadController* controller, FieldPlace field,
                           CControlListener* listener = nullptr);

    CControl* addKnob(const Knob& knob);
    CControl* addSwitch(double x, double y, int32_t row);
    // A caption, when given, stands over the menu.
    CControl* addMenu(const CRect& rect, int32_t row, const std::vector<const char*>& entries, int32_t itemsPerColumn,
                      int32_t style = 0, const char* caption = nullptr);
    CControl* addWheel(const CRect& rect, int32_t row, bool springBack, const char* caption = nullptr);
    CControl* addField(const CRect& rect, int32_t row);

    // Every control takes the current pad's parameter of its row.
    void bindToCurrentPad();
    // The first control of the row, or null.
    CControl* find(int32_t row) const;
    // The value field of a knob (the control added after it), or null.
    CControl* fieldOf(const CControl* knob) const;

private:
    struct Bound {
        CControl* control;
        int32_t row;
    };
    CControl* keep(CControl* control, int32_t row);
    // A caption centred over a rectangle (nothing for a null caption).
    void addCaptionOver(const CRect& rect, const char* caption);

    CViewContainer& m_page;
    CDrumPadController* m_controller;
    FieldPlace m_field;
    CControlListener* m_listener;
    std::vector<Bound> m_bound;
};

} // namespace Tovik
