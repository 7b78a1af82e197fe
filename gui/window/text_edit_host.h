// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A frame window's open text edits. The field's IOSTextEdit is a handle on a control the host
// owns: deleting the handle (which a field does from inside textEditFinished, that is, from
// inside the control's own key or focus handling) only closes the control, and the host
// destroys closed controls once the event has been handled.
// A handle shares its control, so it stays safe to use even when the window has gone.

#include "gui/window/text_edit_control.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tovik {

class CTextEditHost {
public:
    using ControlFactory = std::function<std::shared_ptr<CTextEditControl>(ITextEditCallback*)>;

    CTextEditHost() = default;
    explicit CTextEditHost(ControlFactory factory) : m_factory(std::move(factory)) {}
    // Edits still open are closed; a handle that outlives the host keeps its control alive.
    ~CTextEditHost();
    CTextEditHost(const CTextEditHost&) = delete;
    CTextEditHost& operator=(const CTextEditHost&) = delete;

    IOSTextEdit* open(ITextEditCallback* callback);
    // The control that has the keyboard: the newest one still open, or null.
    CTextEditControl* focused() const;
    // Ends every open edit by loss of focus, as a click elsewhere does.
    void focusLostAll();
    // Destroys the closed controls; call only between events.
    void collectClosed();
    // Closes every control and frees its native window (the window is going).
    void closeAll();
    // Repaints every open control's native window.
    void exposeAll();
    std::size_t liveControls() const { return m_controls.size(); }

private:
    ControlFactory m_factory;
    std::vector<std::shared_ptr<CTextEditControl>> m_controls;
};

} // namespace Tovik
