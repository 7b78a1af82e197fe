// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/drawing/png_maker.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace test_gui {
namespace {

// libpng hands over the file in pieces, and each is appended to the vector that makePng registered
// as the io pointer, so the bytes end up in file order.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Gives the samples stored per pixel. A palette picture counts as one because its sample is the
// index, not the colour; RGBA takes the default.
int channelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

} // namespace

std::vector<std::uint8_t> makePng(const PngSpec& spec) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back to this point. The caller then gets an empty vector, which is how
    // a failed encode is told from a finished one.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, writeToVector, nullptr);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Bytes left over after the last full triple are ignored: 7 bytes give 2 entries.
    for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 trans{};
    // One chunk serves both uses: palette pictures pass their alpha array, grey and RGB pictures
    // pass no array and the single colour in trans.
    if (!spec.paletteAlpha.empty() || spec.hasTransparentColor) {
        trans.gray = png_uint_16(spec.transparentGrey);
        trans.red = png_uint_16(spec.transparentRed);
        trans.green = png_uint_16(spec.transparentGreen);
        trans.blue = png_uint_16(spec.transparentBlue);
        png_set_tRNS(png, info, spec.paletteAlpha.empty() ? nullptr : spec.paletteAlpha.data(),
                     int(spec.paletteAlpha.size()), &trans);
    }
    png_write_info(png, info);
    // Lets the rows below hold one sample per byte and has libpng pack them. It has to follow
    // png_write_info, which resets the row depth to the file's depth.
    if (spec.bitDepth < 8)
        png_set_packing(png);
    const int channels = channelsOf(spec.colorType);
    const std::size_t perRow = std::size_t(spec.width) * std::size_t(channels);
    const int bytesPerSample = spec.bitDepth == 16 ? 2 : 1;
    std::vector<std::vector<std::uint8_t>> rows(std::size_t(spec.height));
    for (int y = 0; y < spec.height; ++y) {
        auto& row = rows[std::size_t(y)];
        row.resize(perRow * std::size_t(bytesPerSample));
        for (std::size_t i = 0; i < perRow; ++i) {
            // The spec must hold width * height * channels samples, since the index is not checked
            // here.
            const unsigned v = spec.samples[std::size_t(y) * perRow + i];
            // PNG stores 16-bit samples high byte first: 0x1234 becomes 0x12, 0x34.
            if (bytesPerSample == 2) {
                row[i * 2] = std::uint8_t(v >> 8);
                row[i * 2 + 1] = std::uint8_t(v);
            } else {
                row[i] = std::uint8_t(v);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The offset is that of the chunk's data; the 4-byte length and 4-byte type lie just before it.
// The CRC covers type and data but not the length. For IHDR at 16 with 13 data bytes it runs over
// 17 bytes from 12 and is stored at 29.
void fixChunkCrc(std::vector<std::uint8_t>& png, std::size_t chunkDataOffset) {
    const std::size_t start = chunkDataOffset - 8;
    const std::uint32_t length = (std::uint32_t(png[start]) << 24) | (std::uint32_t(png[start + 1]) << 16) |
                                 (std::uint32_t(png[start + 2]) << 8) | png[start + 3];
    const uLong crc = crc32(0, png.data() + start + 4, uInt(length + 4));
    const std::size_t at = chunkDataOffset + length;
    png[at] = std::uint8_t(crc >> 24);
    png[at + 1] = std::uint8_t(crc >> 16);
    png[at + 2] = std::uint8_t(crc >> 8);
    png[at + 3] = std::uint8_t(crc);
}

bool CMemoryPngStream::read(void* buffer, std::size_t count) {
    // The position never passes the size, so the subtraction cannot wrap. A request that is too
    // long copies nothing and leaves the position alone.
    if (count > m_bytes.size() - m_position)
        return false;
    std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return true;
}

} // namespace test_gui
