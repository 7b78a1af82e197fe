// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS process's own editor: a window class of its own, one child window inside the host's
// port window while the view is shown, and the instance's editor opened on that child. It reports
// the editor's size to the process, passes a new size on, and on every idle lets the editor idle
// and copies its drawing to the window. Owned by the process; host interface thread only.
#pragma once

#include "platform/rtas/rtas_host.h"
#include "platform/rtas/rtas_process.h"

#include <string>

namespace Tovik {
class CTovikaneEditor;
}

class CTovikaneUI : public ITemplateCustomUI {
public:
    static constexpr int32_t kClassNameSize = 64;

    explicit CTovikaneUI(ITemplateProcess* process);
    ~CTovikaneUI() override;

    // 0 without a registered class or a parent; throws the system's error code (uint32_t) when
    // the child window cannot be made.
    int32_t Open(RtasNativeWindow* parent, int16_t x, int16_t y) override;
    int32_t Close() override;
    int32_t UpdateControlValueInView(int32_t /*control*/, int32_t /*value*/) override { return 0; }
    void Idle() override;
    void SetRect(int16_t, int16_t, int16_t, int16_t) override {}
    // Writes nothing unless every out pointer is given.
    void GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) override;
    void Resize(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    void SetControlHighlightInfo(int32_t, int16_t, int16_t) override {}
    void GetControlIndexFromPoint(int32_t horizontal, int32_t vertical, int32_t* control) override;

    const std::u16string& className() const { return m_className; }
    RtasNativeWindow* childWindow() const { return m_child; }
    RtasNativeWindow* parentWindow() const { return m_parent; }
    Tovik::CTovikaneEditor* editor() const { return m_editor; }

private:
    RtasNativeWindow* m_parent = nullptr;
    RtasNativeWindow* m_child = nullptr;
    Tovik::CTovikaneEditor* m_editor = nullptr;
    double m_rect[4] = {}; // left, top, right, bottom
    bool m_registered = false;
    RtasWin32::WNDCLASSW m_windowClass;
    uint16_t m_atom = 0;
    void* m_module = nullptr;
    std::u16string m_className;
};

// The process's factory of its custom UI; the caller owns it.
CTovikaneUI* createTovikaneUI(ITemplateProcess* process);
