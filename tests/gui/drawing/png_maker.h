// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds small PNG files in memory with libpng's writer for the bitmap tests: any colour type,
// bit depth, interlacing, palette and transparency chunk, plus a stream over the bytes.

#include "gui/drawing/png_stream.h"

#include <cstdint>
#include <vector>

namespace test_gui {

struct PngSpec {
    int width = 4;
    int height = 3;
    int colorType = 2; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Samples row by row, each sample as the file stores it (16-bit samples as 0..65535).
    std::vector<unsigned> samples;
    // Palette entries as r, g, b triples (colour type 3).
    std::vector<std::uint8_t> palette;
    // tRNS: alpha per palette entry, or the one transparent grey / RGB value.
    std::vector<std::uint8_t> paletteAlpha;
    bool hasTransparentColor = false;
    unsigned transparentGrey = 0, transparentRed = 0, transparentGreen = 0, transparentBlue = 0;
};

std::vector<std::uint8_t> makePng(const PngSpec& spec);

// The index of the IHDR chunk's data inside a PNG file (its width is the first four bytes).
constexpr std::size_t kIhdrDataOffset = 16;
// Rewrites a chunk's CRC after its bytes were changed on purpose.
void fixChunkCrc(std::vector<std::uint8_t>& png, std::size_t chunkDataOffset);

class CMemoryPngStream : public Tovik::ITovikPNGStream {
public:
    explicit CMemoryPngStream(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    bool read(void* buffer, std::size_t count) override;

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_position = 0;
};

} // namespace test_gui
