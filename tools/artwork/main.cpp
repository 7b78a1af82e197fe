// SPDX-License-Identifier: GPL-3.0-or-later
// corvane_artwork: draws every picture of the artwork manifest and writes it as a PNG under the
// output folder, at its resource name, for the resource packer to pick up.
//   corvane_artwork --font <label face.ttf> --output <folder>
#include "tools/artwork/artwork_manifest.h"
#include "tools/artwork/artwork_painter.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes straight BGRA rows as an 8-bit RGBA PNG.
bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& bgra) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = bgra.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 4] = src[x * 4 + 2];
            row[std::size_t(x) * 4 + 1] = src[x * 4 + 1];
            row[std::size_t(x) * 4 + 2] = src[x * 4];
            row[std::size_t(x) * 4 + 3] = src[x * 4 + 3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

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
        if (!writePng(path, entry.width, entry.height, painter.paint(entry))) {
            std::fprintf(stderr, "corvane_artwork: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
