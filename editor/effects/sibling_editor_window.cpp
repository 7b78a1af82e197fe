// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/sibling_editor_window.h"

#include "gui/views/frame.h"
#include "gui/window/os_window.h"
#include "instrument/sibling/sampler_interface.h"

#include <cmath>

namespace Tovik {

// Finds the window that keys go on to, and opens and closes a library's editor inside a window the
// caller owns. Opening asks the library for its size, makes the window, then lets the library fill
// it; closing takes the two down in reverse.
void* siblingKeyTarget(const CFrame* frame) {
    if (frame == nullptr)
        return nullptr;
    IFrame* window = frame->getPlatformFrame();
    if (window == nullptr || window->getPlatformWindow() == nullptr)
        return nullptr;
    return frame->getHostWindow();
}

bool openSiblingEditor(COSWindow& window, ISamplerInterface& sampler, const char* title,
                       IOSWindowEventCallback* callback, void* keyTarget) {
    SamplerEditorRect size{0.0, 0.0, kSiblingDefaultExtent, kSiblingDefaultExtent};
    sampler.getEditorRect(&size);
    // Only the extent counts.
    const int width = int(std::trunc(size.right - size.left));
    // Fractions are cut off: a top of 10 and a bottom of 650.7 give a height of 640.
    const int height = int(std::trunc(size.bottom - size.top));
    void* handle = window.open(kSiblingWindowX, kSiblingWindowY, width, height, title, callback, keyTarget);
    if (handle == nullptr)
        return false;
    // The library needs the handle, so this cannot come before open; show follows once the editor
    // is in place.
    sampler.openEditor(handle);
    window.show();
    return true;
}

void closeSiblingEditor(COSWindow& window, ISamplerInterface& sampler) {
    sampler.closeEditor();
    window.close();
}

} // namespace Tovik
