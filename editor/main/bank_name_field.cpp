// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/bank_name_field.h"

#include "gui/drawing/draw_context.h"
#include "gui/views/draw_helpers.h"

#include <cstring>

namespace Tovik {

// Draws the bank's name cut to the width of the field, and leaves everything else, the editing of
// the text included, to the base class, which is given the bank's property.
CBankNameField::CBankNameField(const CRect& size, Nubra::ParameterProperty* bankName)
    : Tovik_TextEdit(size, 0, nullptr, nullptr, 0, bankName) {}

void CBankNameField::draw(CDrawContext* context) {
    if (context != nullptr) {
        double size = m_fontSize;
        int style = m_fontStyle == 1 ? 1 : 0;
        context->setFont(m_font, size, style);
        context->setFontColor(m_fontColor);
        // Just the drawn string is shortened; m_text keeps the whole name.
        context->drawString(fitWithEllipsis(context, m_text, m_size.getWidth()).c_str(), m_size, true, m_horiAlign);
    }
    setDirty(false);
}

bool CBankNameField::isTypeOf(const char* className) const {
    return std::strcmp(className, "CBankNameField") == 0 || Tovik_TextEdit::isTypeOf(className);
}

} // namespace Tovik
