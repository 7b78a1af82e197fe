// SPDX-License-Identifier: GPL-3.0-or-later
// A message box whose buttons carry the caller's own captions, and the file-extension test the
// preset and bank code uses before appending an extension to a typed name.
#pragma once

#include "framework/core/string_helpers.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tovik {

// Flags of messageBoxWithButtons; every other bit is ignored.
inline constexpr std::uint32_t kButtonBoxError = 0x10000;
inline constexpr std::uint32_t kButtonBoxWarning = 0x20000;
inline constexpr std::uint32_t kButtonBoxWarningToo = 0x40000;

// Answers of messageBoxWithButtons.
inline constexpr int kButtonFirst = 1;
inline constexpr int kButtonSecond = 0;
inline constexpr int kButtonThird = 2;

// Shows a box through the one presenter with one to three captions separated by '|' (empty
// captions between separators vanish, a fourth and later are ignored). Answers 1 for the first
// button, 0 for the second, 2 for the third, Escape or the close box. A box that cannot be
// shown answers 2, so no caller takes a failure for a "No" that discards something. While an
// editor window is shown in a host it is waited for in the windows' own loop; with an editor
// drawn only in memory a one-button box is drawn and answers 1 at once and a question is not
// shown and answers 2. Views ask with messageBoxWithButtonsAsync.
int messageBoxWithButtons(std::uint32_t flags, const char* captions, const char* title, const char* format, ...)
    CORVANE_PRINTF_FORMAT(4, 5);
// The same box for views: drawn in the open editor, the answer (as above) reaches the callback
// when the user has chosen; headless it arrives before this returns. The text is shown as it is.
void messageBoxWithButtonsAsync(std::uint32_t flags, const char* captions, const char* title, const std::string& text,
                                std::function<void(int)> onAnswer);

// True when the path's file name ends in the extension (dot included), ASCII letters compared
// without case. The empty extension matches a file name without a dot.
bool hasFileExtension(const char* path, const char* extension);

} // namespace Tovik
