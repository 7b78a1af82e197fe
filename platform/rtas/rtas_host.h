// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for what an RTAS plug-in reaches of its host outside the plug-in library: the
// engine's largest render block, the tick counter and the drawing-port queries the host library
// exports by ordinal, and the few native-window calls the editor child window makes (classes,
// child windows, show and repaint). No RTAS host runs on Linux: a test host sets the engine's
// answers and makes the host's windows, and reads back what the plug-in created.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using OSType = uint32_t;

constexpr OSType makeOSType(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// A rectangle as the library and the host pass it.
struct RtasRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// A native window: the host's window of a drawing port, or a child a plug-in made in it.
struct RtasNativeWindow {
    std::u16string className;
    std::u16string title;
    RtasNativeWindow* parent = nullptr;
    std::vector<RtasNativeWindow*> children;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = false;
    // A host window that cannot take a child makes every creation in it fail.
    bool acceptsChildren = true;
    int32_t invalidations = 0;
    int32_t updates = 0;
};

// A drawing port the host gives the plug-in's view: its bounds and its native window.
struct RtasPort {
    RtasRect bounds;
    RtasNativeWindow* window = nullptr;
};

// The host engine's answers, set by the host.
struct RtasHostEngine {
    struct Transport {
        bool tempoKnown = true, meterKnown = true, playKnown = true, locationKnown = true;
        double tempo = 120.0;
        int32_t numerator = 4;
        int32_t denominator = 4;
        bool playing = false;
        int64_t location = 0;
    };
    Transport transport;
    // The largest block the engine renders (0: the engine does not tell).
    int32_t maximumQuantum = 0;
    // What the library's MIDI set-up answers (0: success).
    int32_t midiInitResult = 0;
    uint32_t tickCount = 0;
    static RtasHostEngine& current();
};

// The engine's largest render block: 32 when the engine does not tell. The engine library's
// export, under its own name.
extern "C" int32_t _FicGetMaximumRTASQuantum();

// The host library's functions by ordinal.
inline constexpr int32_t kDigiExtTickCount = 521;
inline constexpr int32_t kDigiExtPortBounds = 7002;
inline constexpr int32_t kDigiExtPortWindow = 7;
using DigiExtTickCountProc = uint32_t (*)();
using DigiExtPortBoundsProc = void (*)(const RtasPort* port, RtasRect* bounds);
using DigiExtPortWindowProc = RtasNativeWindow* (*)(const RtasPort* port);
// Null for an ordinal the library does not export.
void* digiExtProcByOrdinal(int32_t ordinal);

// Native windows, as the editor child window calls them: the few window-system calls it makes,
// under their usual names, over the windows above.
namespace RtasWin32 {

inline constexpr uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr uint32_t ERROR_TLW_WITH_WSCHILD = 1406;
inline constexpr uint32_t ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr uint32_t ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr uint32_t CS_VREDRAW = 0x1;
inline constexpr uint32_t CS_HREDRAW = 0x2;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr intptr_t IDI_APPLICATION = 32512;
inline constexpr intptr_t IDC_ARROW = 32512;
inline constexpr intptr_t COLOR_WINDOWFRAME_BRUSH = 4 + 1;

using WindowProcedure = intptr_t (*)(RtasNativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t DefWindowProcW(RtasNativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A window class as the editor child window registers it.
struct WNDCLASSW {
    uint32_t style = 0;
    WindowProcedure lpfnWndProc = nullptr;
    int32_t cbClsExtra = 0;
    int32_t cbWndExtra = 0;
    void* hInstance = nullptr;
    intptr_t hIcon = 0;
    intptr_t hCursor = 0;
    intptr_t hbrBackground = 0;
    const char16_t* lpszMenuName = nullptr;
    const char16_t* lpszClassName = nullptr;
};

intptr_t LoadIconW(void* module, intptr_t icon);
intptr_t LoadCursorW(void* module, intptr_t cursor);
// Formats into a wide buffer of size characters (terminator included); the count written.
int32_t wsprintfW(char16_t* buffer, int32_t size, const char* format, uint32_t value);
// 0 (with the last error set) when a class of that name exists already.
uint16_t RegisterClassW(const WNDCLASSW* windowClass);
bool UnregisterClassW(const char16_t* className, void* module);
bool isClassRegistered(const std::u16string& name);
// A child window of the parent; null (with the last error set) when none can be made.
RtasNativeWindow* CreateWindowExW(uint32_t extendedStyle, const char16_t* className, const char16_t* title,
                                  uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                  RtasNativeWindow* parent, void* menu, void* module, void* data);
bool DestroyWindow(RtasNativeWindow* window);
bool ShowWindow(RtasNativeWindow* window, int32_t command);
bool InvalidateRect(RtasNativeWindow* window, const RtasRect* area, bool erase);
bool UpdateWindow(RtasNativeWindow* window);
uint32_t GetLastError();

// The host's own windows: owned by the caller, which destroys their children first.
std::unique_ptr<RtasNativeWindow> makeHostWindow(int32_t width, int32_t height, bool acceptsChildren = true);

} // namespace RtasWin32
