// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/text_edit_host.h"

#include <algorithm>

namespace Tovik {

namespace {

// Gives a field a handle on a control that the host also keeps in its list, newest last. The
// caller of open() must delete the handle, which closes the control but leaves it listed.
// collectClosed() later frees the native window and drops the host's share, while closeAll() does
// so for every control at once.
class CTextEditHandle : public IOSTextEdit {
public:
    explicit CTextEditHandle(std::shared_ptr<CTextEditControl> control) : m_control(std::move(control)) {}
    ~CTextEditHandle() override { m_control->close(); }

    const char* getText() override {
        // The copy keeps the returned pointer valid while the control's text changes, until the
        // next getText or the end of this handle.
        m_lastText = m_control->text();
        return m_lastText.c_str();
    }
    bool setText(const char* text) override {
        m_control->setText(text ? text : "");
        return true;
    }
    int onKeyDown(const CKeyCode& key) override { return passKey(key, true); }
    int onKeyUp(const CKeyCode& key) override { return passKey(key, false); }

private:
    int passKey(const CKeyCode& key, bool down) {
        static constexpr std::uint8_t kPassed[] = {VKEY_CLEAR, VKEY_RETURN, VKEY_ESCAPE, VKEY_LEFT,    VKEY_UP,
                                                   VKEY_RIGHT, VKEY_DOWN,   VKEY_PAGEUP, VKEY_PAGEDOWN};
        if (std::find(std::begin(kPassed), std::end(kPassed), key.virt) == std::end(kPassed))
            return -1;
        // Modifiers are passed as 0, so arrows never extend a selection here. A Return may delete
        // this handle during the call, so nothing after it may touch a member. Key-up events are
        // reported as taken without acting.
        if (down)
            m_control->keyDown(key.virt, 0);
        return 1;
    }

    std::shared_ptr<CTextEditControl> m_control;
    std::string m_lastText;
};

} // namespace

CTextEditHost::~CTextEditHost() {
    closeAll();
}

void CTextEditHost::closeAll() {
    for (auto& control : m_controls) {
        control->close();
        control->destroyNative();
    }
    m_controls.clear();
}

IOSTextEdit* CTextEditHost::open(ITextEditCallback* callback) {
    if (!callback)
        return nullptr;
    auto control = m_factory ? m_factory(callback) : std::make_shared<CTextEditControl>(callback);
    if (!control)
        return nullptr;
    auto* handle = new CTextEditHandle(control);
    m_controls.push_back(std::move(control));
    return handle;
}

CTextEditControl* CTextEditHost::focused() const {
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        if (!(*it)->isClosed())
            return it->get();
    return nullptr;
}

void CTextEditHost::focusLostAll() {
    // Ending one edit may close others (or open one); walk a snapshot of what is open now.
    std::vector<CTextEditControl*> open;
    for (auto& control : m_controls)
        if (!control->isClosed())
            open.push_back(control.get());
    // The plain pointers hold because a control closed in this loop stays in m_controls until
    // collectClosed(), and focusLost() on it does nothing.
    for (CTextEditControl* control : open)
        control->focusLost();
}

void CTextEditHost::exposeAll() {
    for (auto& control : m_controls)
        if (!control->isClosed())
            control->expose();
}

void CTextEditHost::collectClosed() {
    // Native windows go first, since erasing an entry only drops the host's share and need not
    // destroy the control.
    for (auto& control : m_controls)
        if (control->isClosed())
            control->destroyNative();
    std::erase_if(m_controls, [](const std::shared_ptr<CTextEditControl>& c) { return c->isClosed(); });
}

} // namespace Tovik
