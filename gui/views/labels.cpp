// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/labels.h"

#include "framework/nubra/parameter_property.h"
#include "gui/drawing/font_desc.h"

#include <cstring>

namespace Tovik {

// Keeps the text of a label in its own heap buffer and lets a Tovik_Label replace it with the name
// of a linked parameter. Texts arrive through setText, from a constructor, a caller or
// parameterChanged, and draw reads them back through getText. setParameterProperty registers the
// label with the property it stores; that method and the destructor deregister it before the
// pointer is replaced or lost.
CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style), m_text(std::make_unique<char[]>(size_t(kInitialCapacity) + 1)),
      m_capacity(kInitialCapacity) {
    setText(text);
    setDirty(true);
}

CTextLabel::CTextLabel(const CTextLabel& other) : CParamDisplay(other) {
    const char* source = other.getText();
    const size_t n = source ? std::strlen(source) : 0;
    // Sized from the text, not from the other label's capacity: 10 characters give capacity 20 and
    // 21 bytes. An empty source leaves one zeroed byte, still a valid empty string.
    m_capacity = int32_t(2 * n);
    m_text = std::make_unique<char[]>(2 * n + 1);
    if (n)
        std::memcpy(m_text.get(), source, n + 1);
    setDirty(true);
}

bool CTextLabel::isTypeOf(const char* className) const {
    return nameIs(className, "CTextLabel") || CParamDisplay::isTypeOf(className);
}

void CTextLabel::setText(const char* text) {
    // Null keeps the present text; an empty string clears it.
    if (text) {
        const size_t n = std::strlen(text);
        // The capacity leaves out the terminator: 255 characters still fit the first buffer, while
        // 256 make a new one with capacity 512.
        if (!m_text || n > size_t(m_capacity)) {
            m_capacity = int32_t(2 * n);
            m_text = std::make_unique<char[]>(2 * n + 1);
        }
        std::memcpy(m_text.get(), text, n + 1);
    }
    setDirty(true);
}

void CTextLabel::draw(CDrawContext* context) {
    drawText(context, getText());
    setDirty(false);
}

void Tovik_Label::CInfo::create() {
    view = new Tovik_Label(*this);
}

Tovik_Label::Tovik_Label(const CInfo& info) : CTextLabel(info.size, info.text, info.background, info.style) {
    setTransparency(info.transparent);
    setParameterProperty(info.property);
    setFont(info.font ? info.font : defaultFontDesc(), info.fontSize);
    m_fontColor = info.fontColor;
    m_horiAlign = info.horiAlign;
    if (!info.mouseEnabled)
        setMouseEnabled(false);
}

Tovik_Label::Tovik_Label(const CRect& size, const char* text, CBitmap* background, int32_t style,
                         Nubra::ParameterProperty* property)
    : CTextLabel(size, text, background, style) {
    setParameterProperty(property);
    setFont(defaultFontDesc(), 10);
    m_horiAlign = 0;
}

Tovik_Label::Tovik_Label(const Tovik_Label& other) : CTextLabel(other) {}

Tovik_Label::~Tovik_Label() {
    if (m_property)
        m_property->removeListener(this);
}

bool Tovik_Label::isTypeOf(const char* className) const {
    return nameIs(className, "Tovik_Label") || CTextLabel::isTypeOf(className);
}

void Tovik_Label::setParameterProperty(Nubra::ParameterProperty* property) {
    // Leaves the old property before the new one is stored. Null only unlinks, and the last text
    // stays.
    if (m_property)
        m_property->removeListener(this);
    m_property = property;
    if (property)
        property->addListener(this, true);
}

void Tovik_Label::parameterChanged(Nubra::ParameterProperty* property) {
    if (property && property == m_property)
        setText(property->getName());
    setDirty(true);
}

} // namespace Tovik
