// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CBitmap: one picture of the editor (background, film strip, button, icon) as premultiplied
// BGRA pixels, loaded from PNG through libpng, with a canvas and an embedded draw context so
// code can draw into it too. Rows are kept top-down. Shared by reference count on the
// interface thread.

#include "gui/drawing/canvas_image.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/png_stream.h"
#include "gui/drawing/tovik_base_object.h"
#include "gui/drawing/win32_bitmap.h"

#include <cstdint>
#include <memory>

struct png_struct_def;
struct png_info_def;
class CVectorCanvas;

namespace Tovik {

class CBitmap : public CBaseObject {
public:
    // Each side of a decoded image is at most this many pixels, and its area at most kMaxPixels.
    static constexpr std::uint32_t kMaxSide = 16384;
    static constexpr std::uint64_t kMaxPixels = 16u * 1024u * 1024u;

    CBitmap();
    // Loads a file (fromFile) or a packed-resource entry; a name that does not open leaves the
    // bitmap empty.
    CBitmap(const char* name, bool fromFile);
    ~CBitmap() override;

    virtual void draw(CDrawContext* context, const CRect& destination, const CPoint& offset);
    virtual void drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset);
    virtual void drawAlphaBlend(CDrawContext* context, const CRect& destination, const CPoint& offset, unsigned alpha);
    virtual void drawStretched(CDrawContext* context, const CRect& source, const CRect& destination);
    virtual bool loadFromFile(const char* path);
    virtual void unload();
    // Decodes an opened PNG into the pixels; errors leave through libpng's long jump.
    virtual void decodePng(png_struct_def* png, png_info_def* info);
    virtual bool loadFromModuleResource(const ModuleResourceRef& ref);
    virtual bool loadFromPackedResource(const char* entryName);
    // True when a whole PNG was decoded; a damaged one leaves the bitmap empty and unloaded.
    virtual bool loadFromStream(ITovikPNGStream* stream);

    void setSize(std::uint32_t width, std::uint32_t height);
    void copyFrom(CBitmap* source, const CRect& destination, const CPoint& offset);

    bool isLoaded() const { return m_loaded; }
    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }
    const CanvasImage& getImage() const { return m_image; }
    CVectorCanvas* getCanvas() const { return m_canvas.get(); }
    CDrawContext* getDrawContext() { return m_context.get(); }
    CWin32Bitmap* getPlatformBitmap() const { return m_platform.get(); }

private:
    void attachCanvas();

    std::unique_ptr<CWin32Bitmap> m_platform;
    std::unique_ptr<CVectorCanvas> m_canvas;
    std::unique_ptr<CDrawContext> m_context;
    bool m_loaded = false;
    double m_width = 0.0;
    double m_height = 0.0;
    CanvasImage m_image;
};

} // namespace Tovik
