// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a content pack from named byte blocks with the project's own pack builder: the files
// are written to a scratch folder beside the pack, packed, and the scratch folder removed.
#pragma once

#include "content/packs/custom_pack.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace PackFixture {

using Files = std::map<std::string, std::vector<uint8_t>>;

inline bool writeContentPack(const std::string& fpkPath, const Files& files, uint32_t blockSize = 4096,
                             const char* packName = "Test Pack") {
    const std::filesystem::path scratch = fpkPath + ".source";
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path file = scratch / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CCustomPack pack(packName, nullptr);
    const bool ok = pack.initialize(scratch.c_str(), fpkPath.c_str(), blockSize) == FileSystem::CResult::success;
    pack.finalize();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return ok;
}

} // namespace PackFixture
