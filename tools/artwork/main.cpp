// SPDX-License-Identifier: GPL-3.0-or-later
// corvane_artwork: draws every picture of the artwork manifest and writes it as a PNG under the
// output folder, at its resource name, for the resource packer to pick up.
//   corvane_artwork --font <label face.ttf> --output <folder>
#include "tools/artwork/artwork_painter.h"

#include "gui/drawing/png_writer.h"
#include "resources/artwork_manifest.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The pictures go into the plug-in's resources, packed as tightly as zlib allows.
constexpr int kCompressionLevel = 9;

} // namespace

int main(int argc, char** argv) {
    std::string fontPath, output;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--font") == 0)
            fontPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--output") == 0)
            output = argv[i + 1];
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: corvane_artwork --font <face.ttf> --output <folder>\n");
        return 2;
    }
    std::vector<unsigned char> font;
    if (!fontPath.empty()) {
        std::ifstream in(fontPath, std::ios::binary);
        font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (font.empty()) {
            std::fprintf(stderr, "corvane_artwork: cannot read the label face %s\n", fontPath.c_str());
            return 1;
        }
    }
    artwork::CArtworkPainter painter(std::move(font));
    for (const artwork::ArtworkEntry& entry : artwork::kArtwork) {
        const std::filesystem::path path = std::filesystem::path(output) / entry.name;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        const std::vector<std::uint8_t> bgra = painter.paint(entry);
        const Tovik::BgraPixels pixels{bgra.data(), std::uint32_t(entry.width), std::uint32_t(entry.height),
                                       std::ptrdiff_t(entry.width) * 4};
        if (!Tovik::writeBgraPng(path.string(), pixels, kCompressionLevel)) {
            std::fprintf(stderr, "corvane_artwork: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
