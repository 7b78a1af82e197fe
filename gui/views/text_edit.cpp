// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/text_edit.h"

#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Tovik {

namespace {
void copyCut(char* out, const char* in, size_t limit) {
    const size_t n = in ? std::min(std::strlen(in), limit) : 0;
    if (n)
        std::memcpy(out, in, n);
    out[n] = 0;
}
} // namespace

CTextEdit::CTextEdit(const CRect& size, CBitmap* background, int32_t style) : CParamDisplay(size, background, style) {}

CTextEdit::CTextEdit(const CTextEdit& other)
    : CParamDisplay(other), m_textConvertProc(other.m_textConvertProc),
      m_displayConvertProc(other.m_displayConvertProc), m_editFontSize(other.m_editFontSize) {
    setText(other.m_text);
    m_maxLength = kMaxStoredLength;
}

bool CTextEdit::isTypeOf(const char* className) const {
    return nameIs(className, "CTextEdit") || CParamDisplay::isTypeOf(className);
}

void CTextEdit::setText(const char* text) {
    if (!text) {
        std::memset(m_text, 0, sizeof(m_text));
    } else {
        char converted[kTextSize] = {};
        if (m_textConvertProc) {
            m_textConvertProc(text, converted);
            converted[kTextSize - 1] = 0;
            text = converted;
        }
        if (std::strcmp(text, m_text) != 0) {
            std::memset(m_text, 0, sizeof(m_text));
            copyCut(m_text, text, kMaxStoredLength);
        }
    }
    setDirty(true);
}

void CTextEdit::copyText(char* out) const {
    if (out)
        std::memcpy(out, m_text, std::strlen(m_text) + 1);
}

void CTextEdit::setDisplayConvertProc(DisplayConvertProc proc, void* userData) {
    m_displayConvertProc = proc;
    m_procUserData = userData;
}

void CTextEdit::setMaxLength(int32_t length) {
    m_maxLength = std::clamp(length, 0, kMaxSetLength);
}

void CTextEdit::draw(CDrawContext* context) {
    char shown[kTextSize] = {};
    if (m_displayConvertProc) {
        m_displayConvertProc(m_text, shown, m_procUserData);
    } else if (m_textConvertProc) {
        m_textConvertProc(m_text, shown);
    } else if (m_valueToStringProcWithData || m_valueToStringProc) {
        if (m_valueToStringProcWithData)
            m_valueToStringProcWithData(getValue(), shown, m_procUserData);
        else
            m_valueToStringProc(getValue(), shown);
        shown[kTextSize - 1] = 0;
        copyCut(m_text, shown, kMaxStoredLength);
    } else {
        std::memcpy(shown, m_text, sizeof(shown));
    }
    shown[kTextSize - 1] = 0;
    drawText(context, shown);
    setDirty(false);
}

int CTextEdit::onMouseDown(CPoint&, const int& buttons) {
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (m_frame && m_frame->getFocusView() == this)
        return kMouseEventNotHandled;
    if ((m_style & kDoubleClickStyle) && !(buttons & kDoubleClick))
        return kMouseEventNotHandled;
    beginEdit();
    takeFocus();
    return kMouseEventHandledNoTracking;
}

void Tovik_TextEdit::CInfo::create() {
    view = new Tovik_TextEdit(*this);
}

Tovik_TextEdit::Tovik_TextEdit(const CInfo& info)
    : CTextEdit(info.size, nullptr, 0), m_draggable(info.draggable), m_hookFlag(info.hookFlag), m_twoLine(info.twoLine),
      m_showUnit(info.showUnit) {
    m_wantsFocus = true;
    setTransparency(true);
    m_maxLength = std::min(info.maxLength, kMaxSetLength);
    m_property = info.property;
    if (m_property)
        m_property->addListener(this, true);
    setEditable(info.mouseEnabled);
    setFont(info.font ? info.font : defaultFontDesc(), info.fontSize);
    setHoriAlign(info.horiAlign);
    setFontColor(info.fontColor);
    m_editFontSize = info.editFontSize;
    setBackColor(info.backColor);
    m_owner = info.owner;
    setVisibilityProperty(info.visibilityProperty);
}

Tovik_TextEdit::Tovik_TextEdit(const CRect& size, int32_t tag, const char* text, CBitmap* background, int32_t style,
                               Nubra::ParameterProperty* property)
    : CTextEdit(size, background, style) {
    m_tag = tag;
    copyCut(m_text, text, kMaxStoredLength);
    m_wantsFocus = true;
    if (property) {
        m_property = property;
        property->addListener(this, true);
    }
}

Tovik_TextEdit::Tovik_TextEdit(const Tovik_TextEdit& other)
    : CTextEdit(other), ITextEditCallback(), m_draggable(other.m_draggable), m_hookFlag(other.m_hookFlag),
      m_twoLine(other.m_twoLine), m_showUnit(other.m_showUnit), m_namePrefix(other.m_namePrefix),
      m_dragStart(other.m_dragStart), m_lastDragPoint(other.m_lastDragPoint), m_startValue(other.m_startValue),
      m_pixelRange(other.m_pixelRange), m_valuePerPixel(other.m_valuePerPixel), m_startButtons(other.m_startButtons),
      m_dragActive(other.m_dragActive), m_fineFactor(other.m_fineFactor) {
    m_wantsFocus = true;
    m_property = other.m_property;
}

Tovik_TextEdit::~Tovik_TextEdit() {
    if (m_platformEdit) {
        // Closing here must not reach the frame: the field is going.
        IOSTextEdit* edit = m_platformEdit;
        m_platformEdit = nullptr;
        delete edit;
    }
    if (m_property)
        m_property->removeListener(this);
}

bool Tovik_TextEdit::isTypeOf(const char* className) const {
    return nameIs(className, "Tovik_TextEdit") || CTextEdit::isTypeOf(className);
}

void Tovik_TextEdit::setEditable(bool editable) {
    setMouseEnabled(editable);
    setMouseableArea(editable ? m_size : CRect(-1, -1, -1, -1));
}

bool Tovik_TextEdit::isTextParameter() const {
    return m_property && m_property->getUnitCode() == Nubra::kUnitText;
}

void Tovik_TextEdit::copyPropertyText() {
    const char* text = static_cast<const char*>(m_property->getFormatUserData());
    const size_t limit = size_t(std::clamp(m_maxLength, 0, kMaxStoredLength));
    std::memset(m_text, 0, limit + 1);
    copyCut(m_text, text, limit);
}

void Tovik_TextEdit::setTextFormatOption(bool withName) {
    m_namePrefix = withName;
    if (m_property)
        parameterChanged(m_property);
}

void Tovik_TextEdit::refreshTextFromProperty() {
    if (isTextParameter())
        copyPropertyText();
}

void Tovik_TextEdit::setParameterProperty(Nubra::ParameterProperty* property) {
    if (m_property)
        m_property->removeListener(this);
    m_property = property;
    if (property) {
        parameterChanged(property);
        property->addListener(this, true);
    }
}

void Tovik_TextEdit::parameterChanged(Nubra::ParameterProperty* property) {
    if (!property || property != m_property) {
        CControl::parameterChanged(property);
        return;
    }
    m_value = property->getValueNormalized();
    if (isTextParameter()) {
        copyPropertyText();
    } else {
        char text[kTextSize] = {};
        Nubra::formatParameterValue(property, text, sizeof(text), !m_namePrefix, m_showUnit, m_hookFlag && !m_twoLine);
        setText(text);
    }
    setDirty(true);
}

int Tovik_TextEdit::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kLButton) && (buttons & kDoubleClick)) {
        if (isTextParameter())
            copyPropertyText();
        if (m_frame)
            m_frame->setFocusView(this);
        takeFocus();
        return kMouseEventHandledNoTracking;
    }
    if (!m_draggable)
        return kMouseEventNotHandled;
    m_mouseHeld = true;
    beginEdit();
    if (buttons == kMButton || buttons == (kLButton | kControl)) {
        m_value = getDefaultValue();
        m_mouseHeld = false;
        if (m_property) {
            m_value = m_property->getDefaultNormalized();
            m_property->setNormalizedValueAll(float(m_value));
            performEdit(m_property);
        }
        endEdit();
        setDirty(true);
        return kMouseEventHandledNoTracking;
    }
    m_dragStart = where;
    m_lastDragPoint = CPoint(-1, -1);
    m_pixelRange = kDragPixels;
    m_fineFactor = kFineFactor;
    if (m_property)
        m_value = m_property->getValueNormalized();
    m_startValue = float(m_value);
    m_valuePerPixel = (m_maxValue - m_minValue) / m_pixelRange;
    m_startButtons = buttons;
    m_dragActive = false;
    if (buttons & (kLButton | kRButton)) {
        if (buttons & (kRButton | kShift)) {
            m_pixelRange = kDragPixels * m_fineFactor;
            m_valuePerPixel = (m_maxValue - m_minValue) / m_pixelRange;
        }
        m_lastDragPoint = where;
        m_dragActive = true;
    }
    return onMouseMoved(where, buttons);
}

int Tovik_TextEdit::onMouseMoved(CPoint& where, const int& buttons) {
    if (!(buttons & (kLButton | kRButton)) || !m_mouseHeld || !m_draggable) {
        updateHintText();
        if (m_frame && m_draggable)
            m_frame->setCursor(kCursorVSize);
        return kMouseEventNotHandled;
    }
    if (m_frame)
        m_frame->setCursor(kCursorVSize);
    if (where.y == m_lastDragPoint.y)
        return kMouseEventHandled;
    m_lastDragPoint = where;
    const double dy = m_dragStart.y - where.y;
    if (buttons != m_startButtons) {
        m_pixelRange = kDragPixels * ((buttons & (kRButton | kShift)) ? m_fineFactor : 1.0f);
        const float step = (m_maxValue - m_minValue) / m_pixelRange;
        m_startValue = float(m_startValue + (m_valuePerPixel - step) * dy);
        m_valuePerPixel = step;
        m_startButtons = buttons;
    }
    const double v = double(m_startValue) + dy * double(m_valuePerPixel);
    m_value = std::clamp(v, 0.0, 1.0);
    bounceValue();
    if (float(m_value) != m_oldValue && m_property) {
        if (m_property->getUnitCode() == Nubra::kUnitInteger) {
            const float n = m_property->getMax() - m_property->getMin();
            if (n > 0.0f) {
                const double x = m_value * double(n);
                const int k = ValueForm::wholeNumber(x);
                m_value = double(k) / double(n);
                m_property->setValue(float(k) + m_property->getMin());
            }
        } else {
            m_property->setNormalizedValueAll(float(m_value));
        }
        performEdit(m_property);
    }
    setDirty(true);
    updateHintText();
    return kMouseEventHandled;
}

int Tovik_TextEdit::onMouseUp(CPoint&, const int&) {
    endEdit();
    if (m_frame && m_draggable)
        m_frame->setCursor(kCursorDefault);
    m_mouseHeld = false;
    return kMouseEventHandled;
}

int Tovik_TextEdit::onMouseExited(CPoint& where, const int& buttons) {
    if (m_frame && m_draggable)
        m_frame->setCursor(kCursorDefault);
    return CControl::onMouseExited(where, buttons);
}

int Tovik_TextEdit::onKeyDown(CKeyCode& key) {
    return m_platformEdit ? m_platformEdit->onKeyDown(key) : -1;
}

int Tovik_TextEdit::onKeyUp(CKeyCode& key) {
    return m_platformEdit ? m_platformEdit->onKeyUp(key) : -1;
}

void Tovik_TextEdit::takeFocus() {
    if (isTextParameter())
        copyPropertyText();
    if (m_platformEdit || !m_frame)
        return;
    m_commitText = false;
    m_platformEdit = m_frame->createPlatformTextEdit(this, this);
}

void Tovik_TextEdit::loseFocus() {
    if (!m_platformEdit)
        return;
    IOSTextEdit* edit = m_platformEdit;
    m_platformEdit = nullptr;
    const char* typedText = edit->getText();
    const std::string typed = typedText ? typedText : "";
    if (typed != m_text) {
        if (m_property)
            CControl::beginEdit(m_property);
        if (m_commitText) {
            if (m_property)
                m_property->setValueFromText(typed.c_str());
            else
                setText(typed.c_str());
            if (m_listener)
                m_listener->valueChanged(this);
        }
        if (m_frame)
            m_frame->setDirty(true);
        if (m_property)
            CControl::endEdit(m_property);
    }
    m_commitText = false;
    delete edit;
}

CColor Tovik_TextEdit::getFontColor() const {
    CColor out;
    return premultiplyColor(out, m_fontColor);
}

CRect Tovik_TextEdit::getTextRect(CRect& rect) const {
    CPoint corner;
    localToFrame(corner);
    rect = m_size;
    rect.offset(corner);
    return rect;
}

CRect Tovik_TextEdit::getVisibleTextRect(CRect& rect) const {
    CPoint corner;
    localToFrame(corner);
    getVisibleSize(rect);
    rect.offset(corner);
    return rect;
}

void Tovik_TextEdit::textEditFinished(bool commit) {
    addRef();
    m_commitText = commit;
    if (m_frame)
        m_frame->setFocusView(nullptr);
    release();
}

int Tovik_TextEdit::forwardKeyDown(const CKeyCode& key) {
    if (!m_frame)
        return 0;
    CKeyCode copy = key;
    return m_frame->onKeyDown(copy) == 1 ? 1 : 0;
}

void Tovik_TextEdit::scaleRect(CRect& rect) const {
    if (m_frame && m_frame->getEditor()) {
        CRect in = rect;
        m_frame->getEditor()->scaleRect(rect, in);
    }
}

void Tovik_TextEdit::draw(CDrawContext* context) {
    if (context) {
        double size = m_twoLine || getShrinkToFit() <= 0 ? m_fontSize : fittedFontSize(context, m_text);
        int style = m_fontStyle == 1 ? 1 : 0;
        context->setFont(m_font, size, style);
        context->setFontColor(m_fontColor);
        if (m_twoLine) {
            const int h = m_fontSize / 2;
            CRect upper = m_size;
            upper.offset(0, -h);
            context->drawString(m_text, upper, true, m_horiAlign);
            char unit[kTextSize] = {};
            if (m_property)
                copyCut(unit, m_property->getUnit(), kMaxStoredLength);
            CRect lower = m_size;
            lower.offset(0, h);
            context->drawString(unit, lower, true, m_horiAlign);
        } else {
            context->drawString(m_text, m_size, true, m_horiAlign);
        }
    }
    setDirty(false);
}

} // namespace Tovik
