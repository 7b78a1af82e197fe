// SPDX-License-Identifier: GPL-3.0-or-later
// The resource packer's work, apart from its command line: gathering a folder's files as
// resources and writing a packed container as a C++ source that embeds it.
#pragma once

#include "framework/resources/resource_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ResourcePacker {

// Every file below the folder, named by its path relative to it with '/' separators, in name
// order; build files (CMakeLists.txt), headers and hidden entries are left out.
std::vector<ResourceFile> gatherResources(const std::filesystem::path& folder);

// A C++ source that defines builtInResourcePack() and builtInResourcePackSize() over the bytes.
std::string embeddedSource(const std::vector<std::uint8_t>& bytes);

} // namespace ResourcePacker
