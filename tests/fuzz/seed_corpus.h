// SPDX-License-Identifier: GPL-3.0-or-later
// Seed inputs of the fuzz targets are written by the unit tests that check them: with
// CORVANE_FUZZ_SEED_DIR set, each seed also lands in <dir>/<target>/<name>, the corpus layout
// that scripts/fuzz starts from (tests/fuzz/corpus/).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline void writeFuzzSeed(const char* target, const char* name, const std::vector<std::uint8_t>& bytes) {
    const char* root = std::getenv("CORVANE_FUZZ_SEED_DIR");
    if (root == nullptr || *root == '\0') {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(root) / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeFuzzSeed(const char* target, const char* name, const std::string& text) {
    writeFuzzSeed(target, name, std::vector<std::uint8_t>(text.begin(), text.end()));
}
