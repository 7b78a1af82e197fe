// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPageParameterControls: the one binder of a page's per-pad controls. It places the page's
// layout rows (editor/pages/page_layout.h) as knobs with value fields, menus and switches, makes
// the page's wheels and lone value fields, each bound to the selected pad's parameter of one row
// of the pad table, and binds them all to the new pad's parameters when the page tells it the
// selection changed. The page owns the views; this keeps only which control shows which row.
// Interface thread.

#include "gui/views/control_listener.h"
#include "gui/views/control_row.h"
#include "gui/views/view_container.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tovik {

class CControl;
class CDrumPadController;

class CPageParameterControls {
public:
    static constexpr int32_t kFrames = 128;
    static constexpr const char* kDialStrip = "pages/common/DialFilmstrip.png";

    // What a page's rows become. Pad-following controls (CListeningAnimKnob with its
    // CListeningTextEdit, CListeningOptionMenu, CListeningSwitch, in the page's font) hear their
    // parameter's changes. Plain controls (the common dial with a text field, an option menu and
    // an image button, in the editor's font) show the bound value and are given the new pad's
    // parameter by bindToCurrentPad without listening to it in between.
    enum class Family { kFollowing, kPlain };

    // What a row made; null where the row has none.
    struct Made {
        CControl* control = nullptr;
        CControl* field = nullptr;
        CView* caption = nullptr;
    };

    CPageParameterControls(CViewContainer& page, CDrumPadController* controller, CControlListener* listener = nullptr,
                           Family family = Family::kFollowing);

    // The control of each row, of the family the page's controls are, in the rows' order.
    Made place(const ControlRow& row);
    std::vector<Made> place(std::span<const ControlRow> rows);
    // The pad-following control of a row, with its caption.
    Made add(const ControlRow& row);
    // A pad-following control the page made itself (a GUI-modifier dial), bound with the rest.
    CControl* adopt(CControl* control, int32_t row);

    // The page's own plain wheels and lone value fields. A caption, when given, stands over the
    // wheel.
    CControl* addWheel(const CRect& rect, int32_t row, bool springBack, const char* caption = nullptr);
    CControl* addField(const CRect& rect, int32_t row);

    // Every control takes the current pad's parameter of its row.
    void bindToCurrentPad();
    // Lets the control go of its old parameter object and takes the current pad's object of the
    // row, listening to it. Every pad-following control binds through here.
    static void bindControl(CControl* control, CDrumPadController* controller, int32_t row);
    // The first control of the row, or null.
    CControl* find(int32_t row) const;
    // The value field of a knob (the control added after it), or null.
    CControl* fieldOf(const CControl* knob) const;

private:
    struct Bound {
        CControl* control;
        int32_t row;
        // Made by add or adopted: listens to its parameter, so it is bound by bindControl.
        bool follows = false;
    };
    CControl* keep(CControl* control, int32_t row, bool follows = false);
    // The plain control of a row. A knob's bitmap null: the common dial; its value field unless the
    // row's field is empty. Without a caption place a knob's caption stands over the field when it
    // lies beside the knob, over the knob when the field is under it or missing; a menu's over the
    // menu.
    Made addPlain(const ControlRow& row);
    CControl* addPlainKnob(const ControlRow& row);
    // A caption centred over a rectangle (nothing for a null caption).
    void addCaptionOver(const CRect& rect, const char* caption);

    CViewContainer& m_page;
    CDrumPadController* m_controller;
    CControlListener* m_listener;
    Family m_family;
    std::vector<Bound> m_bound;
};

} // namespace Tovik
