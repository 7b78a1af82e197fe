// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/bitmap.h"

#include "gui/drawing/vector_canvas.h"

#include <png.h>

#include <bit>
#include <cmath>
#include <csetjmp>

namespace Tovik {
namespace {

// Loads PNG data into a bitmap's premultiplied pixels and draws those pixels through a canvas. The
// loaders open a stream and pass it to loadFromStream, which sets up libpng and runs decodePng
// under decodeGuarded; an error in libpng or in decodePng jumps back there and becomes a false
// return. attachCanvas then points the image and the canvas at the current pixel buffer, so it has
// to follow each create or free of the platform bitmap. The draw methods narrow the context's clip
// for one canvas call and set it back afterwards.
void readCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<ITovikPNGStream*>(png_get_io_ptr(png));
    // A short read ends the decode: libpng must never take the buffer's old bytes for image data.
    if (!stream || !stream->read(data, length))
        png_error(png, "short read");
}

// libpng requires that an error handler does not return, so this jumps to the setjmp in
// decodeGuarded, which must still be on the stack.
void errorCallback(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}
// Drops the warnings; with a null handler libpng would print them itself.
void warningCallback(png_structp, png_const_charp) {}

// Runs the decode under libpng's long jump; nothing with a destructor lives in this frame.
bool decodeGuarded(CBitmap* bitmap, png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    bitmap->decodePng(png, info);
    return true;
}

} // namespace

// The members are built in the order they are declared, so the canvas and platform bitmap exist
// when the context takes their raw pointers, and the context is destroyed before both.
CBitmap::CBitmap()
    : m_platform(std::make_unique<CWin32Bitmap>()), m_canvas(std::make_unique<CVectorCanvas>()),
      m_context(std::make_unique<CDrawContext>(m_canvas.get(), m_platform.get())) {}

// The result of the load is not returned; isLoaded tells it. Virtual calls made here run CBitmap's
// own versions, even while a derived object is being built.
CBitmap::CBitmap(const char* name, bool fromFile) : CBitmap() {
    if (fromFile) {
        PNGFileStream stream;
        if (stream.open(name))
            loadFromStream(&stream);
    } else {
        PNGNewResourceStream stream;
        if (stream.open(name))
            loadFromStream(&stream);
    }
}

CBitmap::~CBitmap() {
    unload();
    m_context->setCanvas(nullptr);
}

// Clears the image, size and flag only; the platform pixels stay until the next create or free.
void CBitmap::unload() {
    m_image = CanvasImage();
    m_width = m_height = 0.0;
    m_loaded = false;
}

void CBitmap::attachCanvas() {
    std::uint8_t* bits = m_platform->getBits();
    if (!bits) {
        m_image = CanvasImage();
        m_canvas->attach(nullptr, 0, 0, 0);
        return;
    }
    m_image = CanvasImage::make(bits, std::uint32_t(m_platform->getWidth()), std::uint32_t(m_platform->getHeight()),
                                m_platform->getRowBytes());
    m_canvas->attachBuffer(m_image);
}

bool CBitmap::loadFromFile(const char* path) {
    unload();
    PNGFileStream stream;
    if (!stream.open(path))
        return false;
    return loadFromStream(&stream);
}

bool CBitmap::loadFromPackedResource(const char* entryName) {
    unload();
    PNGNewResourceStream stream;
    if (!stream.open(entryName))
        return false;
    return loadFromStream(&stream);
}

// Nothing is unloaded before the open, so a reference that does not open leaves the current
// picture in place.
bool CBitmap::loadFromModuleResource(const ModuleResourceRef& ref) {
    PNGResourceStream stream;
    if (!stream.open(ref))
        return false;
    return loadFromStream(&stream);
}

bool CBitmap::loadFromStream(ITovikPNGStream* stream) {
    unload();
    if (!stream)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorCallback, warningCallback);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool decoded = false;
    if (info) {
        png_set_read_fn(png, stream, readCallback);
        // A header with a longer side fails inside png_read_info, before any pixel memory is
        // requested.
        png_set_user_limits(png, kMaxSide, kMaxSide);
        decoded = decodeGuarded(this, png, info);
    }
    // Reached after success and after a jump alike, since decodeGuarded returns normally in both
    // cases.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!decoded) {
        unload();
        // attachCanvas has to come after free because it reads the pixel pointer anew; the other
        // way round, image and canvas would keep the released buffer.
        m_platform->free();
        attachCanvas();
        return false;
    }
    m_loaded = true;
    attachCanvas();
    return true;
}

// Errors leave by a long jump that runs no destructors, so no local that owns something may be
// alive across a libpng call here.
void CBitmap::decodePng(png_struct_def* png, png_info_def* info) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // The side limit alone would admit 16384 by 16384, over 268 million pixels. 4096 by 4096 is
    // exactly kMaxPixels and passes.
    if (std::uint64_t(width) * height > kMaxPixels)
        png_error(png, "image too large");
    m_width = width;
    m_height = height;
    if (!m_platform->create(int(width), int(height)))
        png_error(png, "out of memory");

    // The transforms from here on bring each colour type to four 8-bit channels in B, G, R, A
    // order.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Transparency given in a tRNS chunk becomes an alpha channel; otherwise pixels without alpha
    // get an opaque fourth byte. The filler does nothing to images that already have alpha.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (bitDepth == 16) {
        png_set_swap(png);
        png_set_strip_16(png);
    }
    // Grey images are left out because their three channels are equal, so the order makes no
    // difference.
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        png_set_bgr(png);
    // Has to be asked for before png_read_update_info. It gives 7 passes for an interlaced image
    // and 1 otherwise.
    const int passes = png_set_interlace_handling(png);
    // Makes png_get_rowbytes report the transformed row instead of the row as stored in the file.
    png_read_update_info(png, info);
    const std::size_t rowBytes = std::size_t(m_platform->getRowBytes());
    // Every row must arrive as 4-byte pixels, or the rows would overrun the bitmap.
    if (png_get_rowbytes(png, info) != rowBytes)
        png_error(png, "unexpected row layout");

    std::uint8_t* bits = m_platform->getBits();
    // Each pass goes over all rows and adds its pixels to what earlier passes left there, so the
    // buffer must not be cleared or premultiplied in between.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep row = bits + std::size_t(y) * rowBytes;
            png_read_rows(png, &row, nullptr, 1);
        }
    }
    // Reads on to the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);

    // Premultiplied a pixel at a time, read and written as one word: a checking build counts
    // every access, and a byte at a time made this much of the cost of opening the editor there.
    using PixelWord [[gnu::may_alias]] = std::uint32_t;
    static_assert(std::endian::native == std::endian::little, "the pixel's bytes are B, G, R, A from the low end");
    // The row check above also rules out padding between rows, so one index can run through the
    // whole image.
    const std::size_t count = std::size_t(width) * height;
    auto* pixels = reinterpret_cast<PixelWord*>(bits);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixels[i];
        const std::uint32_t a = pixel >> 24;
        // The shift divides by 256, not 255: blue 200 at alpha 128 gives 100, and 255 at alpha 255
        // gives 254. No colour can exceed its alpha.
        const std::uint32_t b = ((pixel & 0xFFu) * a) >> 8;
        const std::uint32_t g = (((pixel >> 8) & 0xFFu) * a) >> 8;
        const std::uint32_t r = (((pixel >> 16) & 0xFFu) * a) >> 8;
        pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    attachCanvas();
}

void CBitmap::setSize(std::uint32_t width, std::uint32_t height) {
    unload();
    // Clamped before the cast, as a value above the int range would otherwise turn negative.
    m_platform->create(int(std::min<std::uint32_t>(width, kMaxSide)), int(std::min<std::uint32_t>(height, kMaxSide)));
    attachCanvas();
    m_width = width;
    m_height = height;
    m_loaded = true;
}

void CBitmap::draw(CDrawContext* context, const CRect& destination, const CPoint& offset) {
    if (!context || !context->getCanvas())
        return;
    const CPoint& o = context->getOffset();
    CRect clip = context->getClipRect();
    // With an offset of 10, a clip from 10 to 110 becomes 0 to 100, is set as 0 to 99 for the
    // drawing, and is set to 0 to 100 at the end.
    clip.offset(-o.x, -o.y);
    clip.right -= 1;
    clip.bottom -= 1;
    // Returns before the clip is changed, so there is nothing to set back.
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    context->setClipRect(clip);
    const int x1 = int(offset.x), y1 = int(offset.y);
    // The end is the last column itself: width 40 at offset 80 gives 80 to 119. A reversed
    // rectangle counts by its absolute size.
    const int x2 = int(std::fabs(destination.getWidth()) - 1 + offset.x);
    const int y2 = int(std::fabs(destination.getHeight()) - 1 + offset.y);
    context->getCanvas()->blendImageRect(m_image, x1, y1, x2, y2, o.x + destination.left, o.y + destination.top, 255);
    context->setClipRect(CRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1));
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset) {
    draw(context, destination, offset);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& destination, const CPoint& offset, unsigned alpha) {
    if (!context || !context->getCanvas())
        return;
    CVectorCanvas& canvas = *context->getCanvas();
    const CPoint& o = context->getOffset();
    CRect clip = context->getClipRect();
    clip.offset(-o.x, -o.y);
    clip.right -= 1;
    clip.bottom -= 1;
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    context->setClipRect(clip);
    double sx = offset.x, sy = offset.y;
    double dx = o.x + destination.left, dy = o.y + destination.top;
    // Both corners are aligned before the source corner is cut to whole pixels, which draw does
    // not do.
    canvas.alignPoint(sx, sy);
    canvas.alignPoint(dx, dy);
    const int x1 = int(sx), y1 = int(sy);
    const int x2 = int(sx + destination.getWidth()), y2 = int(sy + destination.getHeight() - 0.5);
    canvas.blendImageRect(m_image, x1, y1, x2, y2, dx, dy, alpha);
    context->setClipRect(CRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1));
}

void CBitmap::drawStretched(CDrawContext* context, const CRect& source, const CRect& destination) {
    if (!context || !context->getCanvas())
        return;
    CVectorCanvas& canvas = *context->getCanvas();
    const CPoint& o = context->getOffset();
    CRect clip = context->getClipRect();
    clip.offset(-o.x, -o.y);
    clip.right -= 1;
    clip.bottom -= 1;
    context->setClipRect(clip);
    // Filter, blend colour and blend mode stay set on the canvas after this call; only the clip is
    // put back.
    canvas.setImageFilter(CVectorCanvas::kFilterBilinear);
    canvas.setImageBlendColor(0xFF0000FFu);
    canvas.setImageBlendMode(CVectorCanvas::kImageBlendNone);
    canvas.transformImage(m_image, int(source.left), int(source.top), int(source.right), int(source.bottom),
                          destination.left + o.x, destination.top + o.y, destination.right + o.x,
                          destination.bottom + o.y);
    context->setClipRect(CRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1));
}

// Writes into this bitmap's own canvas, placed by its embedded context's offset; that context's
// clip is not touched.
void CBitmap::copyFrom(CBitmap* source, const CRect& destination, const CPoint& offset) {
    if (!m_canvas || !source)
        return;
    const CPoint& o = m_context->getOffset();
    const int x1 = int(offset.x), y1 = int(offset.y);
    const int x2 = int(std::fabs(destination.getWidth()) + offset.x);
    // Taking off a half before the cut gives the last row: height 40 at offset 0 makes 39.5, so
    // 39.
    const int y2 = int(std::fabs(destination.getHeight()) - 0.5 + offset.y);
    m_canvas->copyImage(source->getImage(), x1, y1, x2, y2, destination.left + o.x, destination.top + o.y);
}

} // namespace Tovik
