// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtas/rtas_host.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace {

// Answers a plug-in's calls to its host from state kept inside the process. One RtasHostEngine
// holds the engine's settings, and one WindowRegistry holds class names and the last error. A
// class must be registered before CreateWindowExW accepts it, and a new window hangs in its
// parent's child list until DestroyWindow takes it out. Nothing is drawn and no window procedure
// is called; windows just record their state for reading back.
constexpr int32_t kDefaultQuantum = 32;

uint32_t tickCount() {
    return RtasHostEngine::current().tickCount;
}

void portBounds(const RtasPort* port, RtasRect* bounds) {
    if (port != nullptr && bounds != nullptr)
        *bounds = port->bounds;
}

RtasNativeWindow* portWindow(const RtasPort* port) {
    return port != nullptr ? port->window : nullptr;
}

// The lock covers the other three fields. It is not recursive, so code that holds it must not call
// a function here that takes it again.
struct WindowRegistry {
    std::mutex lock;
    std::set<std::u16string> classes;
    // Starts above 0, since RegisterClassW returns 0 for failure.
    uint16_t nextAtom = 0xC000;
    uint32_t lastError = 0;
};

WindowRegistry& registry() {
    // Built on first use, so it is ready even for calls made while other statics are being set up.
    static WindowRegistry instance;
    return instance;
}

} // namespace

RtasHostEngine& RtasHostEngine::current() {
    static RtasHostEngine engine;
    return engine;
}

int32_t _FicGetMaximumRTASQuantum() {
    // Read afresh on each call, so a changed setting counts from the next call on; 0 and negative
    // values both give the default.
    const int32_t quantum = RtasHostEngine::current().maximumQuantum;
    return quantum > 0 ? quantum : kDefaultQuantum;
}

// The pointer comes back untyped. The caller must cast it to the DigiExt procedure type that
// belongs to the ordinal, as a call through another type is undefined.
void* digiExtProcByOrdinal(int32_t ordinal) {
    switch (ordinal) {
    case kDigiExtTickCount:
        return reinterpret_cast<void*>(&tickCount);
    case kDigiExtPortBounds:
        return reinterpret_cast<void*>(&portBounds);
    case kDigiExtPortWindow:
        return reinterpret_cast<void*>(&portWindow);
    default:
        return nullptr;
    }
}

namespace RtasWin32 {

namespace {

void setLastError(uint32_t code) {
    // Takes no lock itself: RegisterClassW and CreateWindowExW call it while already holding the
    // registry's.
    registry().lastError = code;
}

} // namespace

intptr_t DefWindowProcW(RtasNativeWindow* /*window*/, uint32_t /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) {
    return 0;
}

intptr_t LoadIconW(void* /*module*/, intptr_t icon) {
    return icon;
}

intptr_t LoadCursorW(void* /*module*/, intptr_t cursor) {
    return cursor;
}

// The format may use at most the one unsigned value. For "12345" and size 4, the buffer gets "123"
// and its terminator, and 3 is returned.
int32_t wsprintfW(char16_t* buffer, int32_t size, const char* format, uint32_t value) {
    if (buffer == nullptr || size <= 0)
        return 0;
    char narrow[256];
    const int written = std::snprintf(narrow, sizeof narrow, format, value);
    // snprintf returns the length the full text would need, which can exceed narrow, so the loop
    // also stops at the terminator. A negative result copies nothing and leaves an empty string.
    int32_t count = 0;
    for (; count < written && count < size - 1 && narrow[count] != 0; ++count)
        buffer[count] = char16_t(static_cast<unsigned char>(narrow[count]));
    buffer[count] = 0;
    return count;
}

uint16_t RegisterClassW(const WNDCLASSW* windowClass) {
    WindowRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The insert stands last, so it runs only with a usable name; its second member is false when
    // the name was already there.
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == 0 ||
        !r.classes.insert(windowClass->lpszClassName).second) {
        setLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return r.nextAtom++;
}

bool UnregisterClassW(const char16_t* className, void* /*module*/) {
    WindowRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Windows made from the class live on, as they hold their own copy of its name.
    return className != nullptr && r.classes.erase(className) > 0;
}

bool isClassRegistered(const std::u16string& name) {
    WindowRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.classes.count(name) > 0;
}

RtasNativeWindow* CreateWindowExW(uint32_t /*extendedStyle*/, const char16_t* className, const char16_t* title,
                                  uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                  RtasNativeWindow* parent, void* /*menu*/, void* /*module*/, void* /*data*/) {
    WindowRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The order of the tests decides which error is reported when several apply. A successful call
    // leaves the last error as it was.
    if (className == nullptr || r.classes.count(className) == 0) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    if (parent == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!parent->acceptsChildren) {
        setLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // The child list holds plain pointers that free nothing, so the window lives until
    // DestroyWindow is called on it or on an ancestor.
    auto* window = new RtasNativeWindow;
    window->className = className;
    window->title = title ? title : u"";
    window->parent = parent;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->visible = (style & WS_VISIBLE) != 0;
    parent->children.push_back(window);
    return window;
}

bool DestroyWindow(RtasNativeWindow* window) {
    if (window == nullptr)
        return false;
    // Each inner call removes the child from this list through its parent pointer, which is what
    // ends the loop. A window in the list must therefore have this one as its parent.
    while (!window->children.empty())
        DestroyWindow(window->children.back());
    if (RtasNativeWindow* parent = window->parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    // Only for windows from CreateWindowExW: one from makeHostWindow belongs to its unique_ptr and
    // would be deleted twice.
    delete window;
    return true;
}

bool ShowWindow(RtasNativeWindow* window, int32_t /*command*/) {
    if (window == nullptr)
        return false;
    window->visible = true;
    return true;
}

bool InvalidateRect(RtasNativeWindow* window, const RtasRect* /*area*/, bool /*erase*/) {
    if (window == nullptr)
        return false;
    // Just counts the request, so a host can check that a repaint was asked for.
    ++window->invalidations;
    return true;
}

bool UpdateWindow(RtasNativeWindow* window) {
    if (window == nullptr)
        return false;
    ++window->updates;
    return true;
}

uint32_t GetLastError() {
    WindowRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.lastError;
}

std::unique_ptr<RtasNativeWindow> makeHostWindow(int32_t width, int32_t height, bool acceptsChildren) {
    // Needs no registered class and has no parent, so it can serve as the root from which children
    // are made.
    auto window = std::make_unique<RtasNativeWindow>();
    window->width = width;
    window->height = height;
    window->visible = true;
    window->acceptsChildren = acceptsChildren;
    return window;
}

} // namespace RtasWin32
