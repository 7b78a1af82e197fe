// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing a sibling library's own editor in a native tool window: the window takes
// the size the library reports, the library its editor inside it. Shared by the hosted-effect
// editor and the sibling-instrument overlay, each of which owns its window. Interface thread.
#pragma once

class ISamplerInterface;

namespace Tovik {

class CFrame;
class COSWindow;
class IOSWindowEventCallback;

// Where the tool window asks to be put; the window manager has the last word.
inline constexpr int kSiblingWindowX = 100;
inline constexpr int kSiblingWindowY = 200;
// The size passed to the library, and kept when it reports none.
inline constexpr double kSiblingDefaultExtent = 100.0;

// The host window the keys typed into a tool window go on to: the one the editor's frame was
// opened in. Null for a headless frame, which owns no native window.
void* siblingKeyTarget(const CFrame* frame);

// Opens the window at the library's editor size, the library's editor in it, and shows it. False,
// with nothing opened, when no window could be made.
bool openSiblingEditor(COSWindow& window, ISamplerInterface& sampler, const char* title,
                       IOSWindowEventCallback* callback, void* keyTarget);
// The library closes its editor, then the window goes.
void closeSiblingEditor(COSWindow& window, ISamplerInterface& sampler);

} // namespace Tovik
