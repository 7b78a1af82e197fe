// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/rtas/tovikane_ui.h"

#include "framework/nubra/nubra_os.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"

#include <cstdint>

namespace {

// The hex number is the low 32 bits of the object's address, so an object at 0x1A2B3C registers
// the class "nubra RTAS 001A2B3C". That is 19 characters, well inside kClassNameSize.
constexpr const char* kClassNameFormat = "nubra RTAS %08X";
constexpr const char16_t* kWindowTitle = u"nubra RTAS";

// The module the toolkit's windows belong to.
int g_toolkitModule = 0;

} // namespace

CTovikaneUI* createTovikaneUI(ITemplateProcess* process) {
    return new CTovikaneUI(process);
}

CTovikaneUI::CTovikaneUI(ITemplateProcess* process) : ITemplateCustomUI(process), m_module(&g_toolkitModule) {
    char16_t name[kClassNameSize] = {};
    RtasWin32::wsprintfW(name, kClassNameSize, kClassNameFormat, uint32_t(reinterpret_cast<uintptr_t>(this)));
    m_className = name;
    m_windowClass.style = RtasWin32::CS_HREDRAW | RtasWin32::CS_VREDRAW;
    m_windowClass.lpfnWndProc = &RtasWin32::DefWindowProcW;
    m_windowClass.hInstance = m_module;
    m_windowClass.hIcon = RtasWin32::LoadIconW(nullptr, RtasWin32::IDI_APPLICATION);
    m_windowClass.hCursor = RtasWin32::LoadCursorW(nullptr, RtasWin32::IDC_ARROW);
    m_windowClass.hbrBackground = RtasWin32::COLOR_WINDOWFRAME_BRUSH;
    // Points into m_className, so the string is filled first and stays unchanged while the
    // structure refers to it.
    m_windowClass.lpszClassName = m_className.c_str();
    m_atom = RtasWin32::RegisterClassW(&m_windowClass);
    m_registered = m_atom != 0;
    // getInstance hands out a void pointer, so the cast holds only if the process returns a
    // Nubra::NubraOS there. Without a process, instance or matching editor the class is still
    // registered and m_rect stays zero.
    auto* instance = process ? static_cast<Nubra::NubraOS*>(process->getInstance()) : nullptr;
    m_editor = instance ? dynamic_cast<Tovik::CTovikaneEditor*>(instance->getEditor()) : nullptr;
    if (m_editor) {
        Tovik::CRect* rect = nullptr;
        m_editor->getRect(&rect);
        if (rect) {
            m_rect[0] = rect->left;
            m_rect[1] = rect->top;
            m_rect[2] = rect->right;
            m_rect[3] = rect->bottom;
        }
    }
}

// Close comes before destruction: Windows does not unregister a class that still has a window.
CTovikaneUI::~CTovikaneUI() {
    m_editor = nullptr;
    if (m_registered)
        RtasWin32::UnregisterClassW(m_className.c_str(), m_module);
    m_parent = nullptr;
    m_child = nullptr;
}

int32_t CTovikaneUI::Open(RtasNativeWindow* parent, int16_t x, int16_t y) {
    if (!m_registered || parent == nullptr)
        return 0;
    m_parent = parent;
    // The position comes from the host and only the size from m_rect: edges 10, 20, 810, 620 give
    // a child of 800 by 600.
    m_child = RtasWin32::CreateWindowExW(
        0, m_className.c_str(), kWindowTitle, RtasWin32::WS_CHILD | RtasWin32::WS_VISIBLE, int32_t(x), int32_t(y),
        int32_t(m_rect[2] - m_rect[0]), int32_t(m_rect[3] - m_rect[1]), parent, nullptr, m_module, nullptr);
    if (m_child == nullptr) {
        m_parent = nullptr;
        throw uint32_t(RtasWin32::GetLastError());
    }
    RtasWin32::ShowWindow(m_child, RtasWin32::SW_SHOWNORMAL);
    // The editor needs an existing window to open on, so this follows the creation; the repaint
    // comes last to include what the editor shows.
    if (m_editor)
        m_editor->open(m_child);
    RtasWin32::InvalidateRect(m_child, nullptr, false);
    RtasWin32::UpdateWindow(m_child);
    return 1;
}

int32_t CTovikaneUI::Close() {
    if (m_child == nullptr)
        return 0;
    // The editor closes while its window still exists, since DestroyWindow takes the child's own
    // child windows with it.
    if (m_editor)
        m_editor->close();
    const bool destroyed = RtasWin32::DestroyWindow(m_child);
    // Cleared even when the destruction fails, so a second Close returns 0 and does not close the
    // editor again.
    m_child = nullptr;
    return destroyed ? 1 : 0;
}

void CTovikaneUI::Idle() {
    if (m_editor == nullptr)
        return;
    m_editor->idle();
    if (Tovik::CFrame* frame = m_editor->getFrame()) {
        Tovik::CDrawContext* context = frame->createDrawContext();
        if (context) {
            context->copyToDevice(nullptr);
            context->release();
        }
    }
}

// Asks the editor afresh and keeps the answer in m_rect, which the next Open sizes the child from.
// If the editor gives no rectangle, the last known one is reported.
void CTovikaneUI::GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
    if (m_editor) {
        Tovik::CRect* rect = nullptr;
        m_editor->getRect(&rect);
        if (rect) {
            m_rect[0] = rect->left;
            m_rect[1] = rect->top;
            m_rect[2] = rect->right;
            m_rect[3] = rect->bottom;
        }
    }
    if (left && top && right && bottom) {
        *left = int16_t(m_rect[0]);
        *top = int16_t(m_rect[1]);
        *right = int16_t(m_rect[2]);
        *bottom = int16_t(m_rect[3]);
    }
}

// Only the size goes on, the position is dropped; m_rect follows when GetRect next asks the
// editor.
void CTovikaneUI::Resize(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (m_editor)
        m_editor->setEditorSize(int32_t(right) - left, int32_t(bottom) - top);
}

// Answers control 0 for every point, whatever the coordinates.
void CTovikaneUI::GetControlIndexFromPoint(int32_t /*horizontal*/, int32_t /*vertical*/, int32_t* control) {
    if (control)
        *control = 0;
}
