// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a content pack: opens its table, reads every entry's file through the
// block reader and extracts the first entries into a scratch folder. Nothing may read outside the
// file, and no entry may be written outside the scratch folder.
#include "content/filesystem/compress_file.h"
#include "content/packs/custom_pack.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char folder[] = "/tmp/fuzz-fpk-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 0;
    }
    const std::string path = std::string(folder) + "/pack.fpk";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        const bool written = std::fwrite(data, 1, size, out) == size;
        std::fclose(out);
        CCustomPack pack("", nullptr);
        if (written && pack.open(path.c_str(), nullptr) == FileSystem::CResult::success) {
            std::vector<uint8_t> buffer(4096);
            int index = 0;
            for (PackEntry* entry = pack.getFirstEntry(); entry != nullptr && index < 16;
                 entry = entry->next, ++index) {
                FileSystem::CCompressFile file;
                file.initialize(nullptr, nullptr, pack.getPath(), pack.getBlockSize(), entry->size,
                                entry->offsetPlusOne);
                while (file.read(static_cast<int32_t>(buffer.size()), buffer.data()) > 0) {
                }
                file.finalize();
                if (index < 4) {
                    pack.extractFile(entry, (std::string(folder) + "/out").c_str());
                }
            }
        }
        pack.finalize();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
