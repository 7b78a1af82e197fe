// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shows a folder in the desktop's file manager ("Open folder", "Go to Preset folder"): runs the
// desktop's opener with the folder as its one argument, never through a shell, so no character
// of the path can become part of a command.

#include <functional>
#include <string>
#include <vector>

namespace Tovik {

using ProcessLauncher = std::function<bool(const std::vector<std::string>& arguments)>;

// The opener's command.
inline constexpr const char* kFolderOpenerCommand = "xdg-open";

// False, without launching anything, for an empty path or one that is not an existing folder;
// otherwise the launcher's result. '\' separators become '/'; a relative path is made absolute
// so that the opener never takes it for an option. The default launcher is the process
// launcher of the framework.
bool openFolder(const std::string& folder, const ProcessLauncher& launcher = {});

} // namespace Tovik
