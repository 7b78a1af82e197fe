// SPDX-License-Identifier: GPL-3.0-or-later
// Preferences and content of a home of its own, so a benchmark run never touches the user's.
#pragma once

#include "framework/core/folders.h"
#include "framework/core/registry.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench_support {

struct PrivateHome {
    PrivateHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            folder = made;
            setenv(Core::kHomeRootVariable, folder.c_str(), 1);
            setenv(kRegistryUserRootVariable, (folder + "/registry").c_str(), 1);
            setenv(kRegistryMachineRootVariable, (folder + "/machine").c_str(), 1);
        }
    }
    ~PrivateHome() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    std::string folder;
};

} // namespace bench_support
