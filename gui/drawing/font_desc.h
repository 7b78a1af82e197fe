// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A font description: a regular and a bold TrueType face copied out of a packed resource
// container, with the size, style and text render mode a draw context hands to the canvas. The
// face name keys the canvas's face cache, so a name always comes with the same bytes. The three
// built-in descriptions live for the whole program.

#include "gui/drawing/canvas_types.h"
#include "gui/drawing/tovik_base_object.h"

#include <cstddef>
#include <cstdint>

namespace Tovik {

class CFontDesc : public CBaseObject {
public:
    enum EStyle { kRegular = 0, kBold = 1 };

    // Copies the named faces out of the container; a second name that is null or the very same
    // pointer as the first shares the first face. A name missing from the container leaves its
    // face empty.
    CFontDesc(const void* containerData, std::size_t containerSize, const char* firstName, const char* secondName,
              const double& size, CVectorCanvasTypes::ETextMode textRenderMode);
    ~CFontDesc() override;

    // The selected face: the bold one for style 1, the regular one for every other style.
    const char* getFaceName() const;
    void getFaceData(const unsigned char*& data, int& byteLength) const;

    double getSize() const { return m_size; }
    void setSize(double size) { m_size = size; }
    int getStyle() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    CVectorCanvasTypes::ETextMode getTextRenderMode() const { return m_textRenderMode; }

private:
    struct Face {
        unsigned char* data = nullptr;
        int byteLength = 0;
        const char* name = nullptr;
        bool shared = false;
    };
    static void copyFace(const char* name, Face& face);
    const Face& selected() const { return m_style == kBold ? m_second : m_first; }

    double m_size;
    int m_style = kRegular;
    Face m_first;
    Face m_second;
    CVectorCanvasTypes::ETextMode m_textRenderMode;
};

// The built-in descriptions over the library's resource pack, made on first use: the toolkit's
// default ("arial.ttf", 12, LCD), its second (the same faces in grey) and the editor's Roboto.
CFontDesc* defaultFontDesc();
CFontDesc* secondFontDesc();
CFontDesc* editorFontDesc();

} // namespace Tovik
