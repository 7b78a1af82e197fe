// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/font_desc.h"

#include "framework/resources/resources.h"

#include <cstring>

namespace Tovik {

// Copies one or two named font faces out of a packed resource container into buffers it owns, so
// the container is open only while the constructor runs. The accessors then return whichever face
// the current style selects. When one face serves both styles, the two entries hold the same
// buffer, and the shared flag makes the destructor free it once.
CFontDesc::CFontDesc(const void* containerData, std::size_t containerSize, const char* firstName,
                     const char* secondName, const double& size, CVectorCanvasTypes::ETextMode textRenderMode)
    : m_size(size), m_textRenderMode(textRenderMode) {
    openResourceContainer(containerData, containerSize);
    copyFace(firstName, m_first);
    if (!secondName || secondName == firstName) {
        m_second = m_first;
        m_second.shared = true;
    } else {
        copyFace(secondName, m_second);
    }
    closeResourceContainers();
}

CFontDesc::~CFontDesc() {
    delete[] m_first.data;
    if (!m_second.shared)
        delete[] m_second.data;
    m_first = {};
    m_second = {};
}

void CFontDesc::copyFace(const char* name, Face& face) {
    if (!name)
        return;
    std::int32_t length = 0;
    const void* bytes = getResource(name, &length);
    if (bytes && length > 0) {
        face.data = new unsigned char[std::size_t(length)];
        std::memcpy(face.data, bytes, std::size_t(length));
        face.byteLength = length;
        // Keeps the caller's pointer, so the name string must outlive the description.
        face.name = name;
    }
    if (bytes)
        freeResource(bytes);
}

const char* CFontDesc::getFaceName() const {
    return selected().name;
}

void CFontDesc::getFaceData(const unsigned char*& data, int& byteLength) const {
    data = selected().data;
    byteLength = selected().byteLength;
}

} // namespace Tovik
