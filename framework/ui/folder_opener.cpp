// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ui/folder_opener.h"

#include "framework/core/paths.h"
#include "framework/core/process.h"

#include <filesystem>

namespace Tovik {

bool openFolder(const std::string& folder, const ProcessLauncher& launcher) {
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::path path(Core::fileSystemPath(folder));
    // The error-code overload reports a failed lookup as false instead of throwing, so missing
    // paths and plain files are both refused.
    if (!std::filesystem::is_directory(path, error))
        return false;
    // Made absolute so that the started command does not depend on its working directory.
    path = std::filesystem::absolute(path, error);
    if (error)
        return false;
    const std::vector<std::string> arguments = {kFolderOpenerCommand, path.string()};
    return launcher ? launcher(arguments) : Core::launchProcess(arguments);
}

} // namespace Tovik
