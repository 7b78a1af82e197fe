// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/param_display.h"

#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tovik {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, 0, background), m_style(style), m_font(defaultFontDesc()) {
    // A display with this style paints nothing in drawBoxAndText, so it does not ask for a first
    // redraw.
    if (style & kNoDrawStyle)
        setDirty(false);
}

// The conversion procedures and their user data are copied as they stand: both displays then call
// the same procedure with the same data, which has to outlive them both.
CParamDisplay::CParamDisplay(const CParamDisplay& other)
    : CControl(other), m_valueToStringProc(other.m_valueToStringProc),
      m_valueToStringProcWithData(other.m_valueToStringProcWithData), m_userData(other.m_userData),
      m_procUserData(other.m_procUserData), m_horiAlign(other.m_horiAlign), m_style(other.m_style),
      m_font(other.m_font), m_fontStyle(other.m_fontStyle), m_fontColor(other.m_fontColor),
      m_backColor(other.m_backColor), m_frameColor(other.m_frameColor), m_shadowColor(other.m_shadowColor),
      m_shadowFlag(other.m_shadowFlag), m_extraFlag(other.m_extraFlag) {}

bool CParamDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CParamDisplay") || CControl::isTypeOf(className);
}

void CParamDisplay::setFont(CFontDesc* font, int32_t size) {
    setDirty(true);
    m_font = font;
    m_fontSize = size;
}

void CParamDisplay::changeColor(CColor& field, const CColor& colour) {
    // Compared before the assignment, so setting the colour a display already has causes no
    // redraw.
    if (!(field == colour))
        setDirty(true);
    field = colour;
}

void CParamDisplay::setFontColor(const CColor& colour) {
    changeColor(m_fontColor, colour);
}
void CParamDisplay::setBackColor(const CColor& colour) {
    changeColor(m_backColor, colour);
}
void CParamDisplay::setFrameColor(const CColor& colour) {
    changeColor(m_frameColor, colour);
}
void CParamDisplay::setShadowColor(const CColor& colour) {
    changeColor(m_shadowColor, colour);
}

void CParamDisplay::setHoriAlign(int32_t align) {
    if (align != m_horiAlign)
        setDirty(true);
    m_horiAlign = align;
}

void CParamDisplay::setValueToStringProc(ValueToStringProcWithData proc, void* userData) {
    // This procedure takes precedence over m_valueToStringProc in draw. Passing null brings back
    // the plain procedure, or the "%2.2f" format if there is none.
    m_valueToStringProcWithData = proc;
    m_procUserData = userData;
}

void CParamDisplay::setStyle(int32_t style) {
    if (style != m_style) {
        m_style = style;
        setDirty(true);
    }
}

void CParamDisplay::setFontStyle(int32_t style) {
    if (style != m_fontStyle)
        setDirty(true);
    m_fontStyle = style;
}

void CParamDisplay::selectFont(CDrawContext* context, const char* text) const {
    // Shrinking needs a text to measure; without one the nominal size is selected.
    if (m_shrinkToFit > 0 && text != nullptr) {
        fittedFontSize(context, text); // leaves the fitted size selected
        return;
    }
    double size = m_fontSize;
    int style = m_fontStyle;
    context->setFont(m_font, size, style);
}

double CParamDisplay::fittedFontSize(CDrawContext* context, const char* text) const {
    double size = m_fontSize;
    int style = m_fontStyle;
    // getStringWidth measures with the selected font, so the size has to be set before the first
    // test and again after each step.
    context->setFont(m_font, size, style);
    // A limit of zero or less turns shrinking off.
    if (m_shrinkToFit <= 0 || text == nullptr || m_font == nullptr)
        return size;
    // Goes down one unit at a time until the text fits or the limit is reached. With a size of 12
    // and a limit of 9, a text too wide throughout is tried at 12, 11 and 10 and ends at 9, where
    // the clip in drawBoxAndText cuts off the rest. The last size tried stays selected in the
    // context.
    while (size > m_shrinkToFit && context->getStringWidth(text) > m_size.getWidth()) {
        size -= 1.0;
        context->setFont(m_font, size, style);
    }
    return size;
}

void CParamDisplay::draw(CDrawContext* context) {
    setDirty(false);
    // The procedures are not told the size of the buffer, so they must write no more than
    // kTextSize characters.
    char text[kTextSize] = {};
    if (m_valueToStringProcWithData)
        m_valueToStringProcWithData(getValue(), text, m_procUserData);
    else if (m_valueToStringProc)
        m_valueToStringProc(getValue(), text);
    else
        std::snprintf(text, sizeof(text), "%2.2f", double(getValue()));
    // A procedure may fill the buffer to the end; keep it terminated.
    text[kTextSize - 1] = 0;
    drawBoxAndText(context, text, nullptr);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text, CBitmap* bitmap) {
    // For callers that bring their own text, such as COptionMenu with an item title: the value and
    // the conversion procedures are bypassed.
    setDirty(false);
    drawBoxAndText(context, text, bitmap);
}

void CParamDisplay::drawBoxAndText(CDrawContext* context, const char* text, CBitmap* bitmap) {
    if (!context || (m_style & kNoDrawStyle))
        return;
    // A bitmap handed in replaces the background for this one drawing; m_background itself stays.
    CBitmap* back = bitmap ? bitmap : m_background;
    if (back) {
        if (m_transparency)
            back->drawTransparent(context, m_size, m_backOffset);
        else
            back->draw(context, m_size, m_backOffset);
    } else if (!m_transparency) {
        // Reached without a bitmap and without transparency. A transparent display therefore gets
        // neither the fill nor the plain frame, though the 3D edges below are still drawn.
        context->setFillColor(m_backColor);
        context->drawRect(m_size, 1);
        // The plain frame gives way to the 3D edges, which run along the same border.
        if (!(m_style & (kNoFrame | k3DOut | k3DIn))) {
            context->setLineWidth(1);
            context->setFrameColor(m_frameColor);
            context->drawRect(m_size, 0);
        }
    }
    if (m_style & (k3DIn | k3DOut)) {
        context->setLineWidth(1);
        // The left and top edges take one colour, the right and bottom edges the other, and k3DIn
        // swaps the two. If both style bits are set, k3DIn wins.
        const bool in = (m_style & k3DIn) != 0;
        context->setFrameColor(in ? m_backColor : m_frameColor);
        context->moveTo(CPoint(m_size.left, m_size.bottom));
        context->lineTo(CPoint(m_size.left, m_size.top + 1));
        context->lineTo(CPoint(m_size.right - 1, m_size.top + 1));
        context->setFrameColor(in ? m_frameColor : m_backColor);
        context->moveTo(CPoint(m_size.right - 1, m_size.top + 1));
        context->lineTo(CPoint(m_size.right - 1, m_size.bottom));
        context->lineTo(CPoint(m_size.left, m_size.bottom));
    }
    // Leaves before the clip is touched, so there is nothing to restore on this path.
    if ((m_style & kNoTextStyle) || !text || !*text)
        return;
    const CPoint offset = context->getOffset();
    CRect oldClip = context->getClipRect();
    // Brings the clip into the coordinates m_size uses. With an offset of (100, 50), a clip of
    // (100, 50, 300, 150) becomes (0, 0, 200, 100).
    oldClip.offset(-offset.x, -offset.y);
    CRect clip = m_size;
    // The text may paint neither outside the display nor outside the clip already in force: a
    // display at (150, 10, 250, 30) under a clip of (0, 0, 200, 100) is limited to (150, 10, 200,
    // 30).
    clip.bound(oldClip);
    context->setClipRect(clip);
    selectFont(context, text);
    // Drawn first and one unit to the right and down, so that the text itself lies on top of its
    // shadow.
    if (m_style & kShadowText) {
        context->setFontColor(m_shadowColor);
        CRect shadow = m_size;
        shadow.offset(1, 1);
        context->drawString(text, shadow, !m_shadowFlag, m_horiAlign);
    }
    context->setFontColor(m_fontColor);
    context->drawString(text, m_size, true, m_horiAlign);
    // Puts back the earlier clip, in the shifted coordinates that setClipRect was given above.
    // Without this, whatever is drawn next would be cut to this display.
    context->setClipRect(oldClip);
}

void Tovik_ParamDisplay::CInfo::create() {
    view = new Tovik_ParamDisplay(*this);
}

Tovik_ParamDisplay::Tovik_ParamDisplay(const CInfo& info)
    : CParamDisplay(info.size, info.background, info.style), m_showUnit(info.showUnit), m_twoLine(info.twoLine),
      m_hookFlag(info.hookFlag) {
    setFont(info.font ? info.font : defaultFontDesc(), info.fontSize);
    setFontColor(info.fontColor);
    setTransparency(info.transparent);
    setHoriAlign(info.horiAlign);
    // The unit, two-line and hook flags are already set by the initialiser list, as
    // parameterChanged formats the text with them.
    setParameterProperty(info.property);
    if (!info.editable) {
        setMouseEnabled(false);
        setMouseableArea(CRect(0, 0, 0, 0));
    }
    setBackColor(info.backColor);
    m_owner = info.owner;
    setVisibilityProperty(info.visibilityProperty);
}

Tovik_ParamDisplay::Tovik_ParamDisplay(const Tovik_ParamDisplay& other)
    : CParamDisplay(other), m_showUnit(other.m_showUnit), m_twoLine(other.m_twoLine), m_hookFlag(other.m_hookFlag) {
    // draw shows m_text without formatting anything, so the copy needs the finished text to show a
    // value before its first parameter change.
    std::memcpy(m_text, other.m_text, sizeof(m_text));
}

Tovik_ParamDisplay::~Tovik_ParamDisplay() {
    if (m_property)
        m_property->removeListener(this);
}

bool Tovik_ParamDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "Tovik_ParamDisplay") || CParamDisplay::isTypeOf(className);
}

void Tovik_ParamDisplay::setParameterProperty(Nubra::ParameterProperty* property) {
    // The old property is let go first, so this display listens to one value property at a time.
    // Null just detaches, and the last text stays in m_text.
    if (m_property)
        m_property->removeListener(this);
    // Set before addListener, because parameterChanged passes a property other than m_property on
    // to the base class.
    m_property = property;
    if (property)
        property->addListener(this, true);
}

void Tovik_ParamDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (!property || property != m_property) {
        CControl::parameterChanged(property);
        return;
    }
    if (property->getUnitCode() == Nubra::kUnitText) {
        // For this unit the property's format user data is itself the text, so it must point to a
        // terminated string or be null. It is copied, and cut to the size of m_text, so that
        // drawing does not depend on the pointer.
        const char* text = static_cast<const char*>(property->getFormatUserData());
        std::snprintf(m_text, sizeof(m_text), "%s", text ? text : "");
    } else {
        // The hook flag counts for a single line only; with two lines it is passed as false.
        Nubra::formatParameterValue(property, m_text, sizeof(m_text), true, m_showUnit, m_hookFlag && !m_twoLine);
    }
    setDirty(true);
}

void Tovik_ParamDisplay::draw(CDrawContext* context) {
    setDirty(false);
    if (!context)
        return;
    // This override does not go through drawBoxAndText: the background bitmap, the frame, the 3D
    // edges and the style bits have no effect here.
    if (!m_transparency) {
        context->setFillColor(m_backColor);
        // Each edge is moved to the middle of its pixel: both 10.3 and 10.8 become 10.5.
        context->drawRect(CRect(std::floor(m_size.left) + 0.5, std::floor(m_size.top) + 0.5,
                                std::floor(m_size.right) + 0.5, std::floor(m_size.bottom) + 0.5),
                          1);
    }
    selectFont(context);
    context->setFontColor(m_fontColor);
    if (m_twoLine) {
        // The two lines sit half a font size above and below the centre position. The division
        // drops the remainder: size 13 gives 6, so the lines are 12 apart.
        const int h = m_fontSize / 2;
        CRect upper = m_size;
        upper.offset(0, -h);
        context->drawString(m_text, upper, true, m_horiAlign);
        char unit[kTextSize] = {};
        // The unit is read from the property at each drawing, while the value above it was
        // formatted at the last change. Without a property the lower line stays empty.
        if (m_property)
            std::snprintf(unit, sizeof(unit), "%s", m_property->getUnit());
        CRect lower = m_size;
        lower.offset(0, h);
        context->drawString(unit, lower, true, m_horiAlign);
    } else {
        context->drawString(m_text, m_size, true, m_horiAlign);
    }
}

} // namespace Tovik
