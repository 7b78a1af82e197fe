// SPDX-License-Identifier: GPL-3.0-or-later
// resource_packer: packs every file below a folder into a resource pack ("RESOURCE2", the form of
// the built-in resources) or a resource container ("resource").
//   resource_packer [--container] [--no-compress] --output <file> [--source <file.cpp>] <folder>
// --source also writes the pack as a C++ source that defines the built-in pack.
#include "framework/resources/resource_container.h"
#include "framework/resources/resource_pack.h"
#include "tools/resource_packer/resource_packer.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: resource_packer [--container] [--no-compress] --output <file> [--source <file.cpp>] <folder>\n");
    return 2;
}

bool writeAll(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "resource_packer: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool container = false;
    bool compress = true;
    std::string output;
    std::string source;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--container") {
            container = true;
        } else if (arg == "--no-compress") {
            compress = false;
        } else if ((arg == "--output" || arg == "--source") && i + 1 < argc) {
            (arg == "--output" ? output : source) = argv[++i];
        } else if (!arg.starts_with("--") && folder.empty()) {
            folder = arg;
        } else {
            return usage();
        }
    }
    if (output.empty() || folder.empty()) {
        return usage();
    }
    try {
        const auto files = ResourcePacker::gatherResources(folder);
        const auto bytes = container ? CResourceContainer::build(files, compress) : CResourcePack::build(files);
        if (!writeAll(output, bytes.data(), bytes.size())) {
            return 1;
        }
        if (!source.empty()) {
            const std::string text = ResourcePacker::embeddedSource(bytes);
            if (!writeAll(source, text.data(), text.size())) {
                return 1;
            }
        }
        std::printf("resource_packer: %zu resources, %zu bytes -> %s\n", files.size(), bytes.size(), output.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "resource_packer: %s\n", error.what());
        return 1;
    }
    return 0;
}
