// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editable text field. CTextEdit is a parameter display that owns a text; Tovik_TextEdit is
// the value field bound to a parameter: it shows the value as text, changes it by vertical
// drags (200 pixels for the range, ten times finer with shift or the right button), resets it
// on the reset gesture and opens a native edit on a double click so that a value can be typed.

#include "gui/views/param_display.h"
#include "gui/window/ios_text_edit.h"

namespace Tovik {

class CTextEdit : public CParamDisplay {
public:
    using TextConvertProc = void (*)(const char* in, char* out);
    using DisplayConvertProc = void (*)(const char* in, char* out, void* userData);
    static constexpr int32_t kMaxStoredLength = 255;
    static constexpr int32_t kMaxSetLength = 254;

    CTextEdit(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
    CTextEdit(const CTextEdit& other);

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override { CView::setViewSize(rect, invalidate); }
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CTextEdit(*this); }
    const char* getClassName() const override { return "CTextEdit"; }

    virtual void setText(const char* text);
    virtual const char* getText() const { return m_text; }
    virtual void copyText(char* out) const;
    virtual void setDisplayConvertProc(DisplayConvertProc proc, void* userData);
    virtual void setTextConvertProc(TextConvertProc proc) { m_textConvertProc = proc; }
    virtual void setMaxLength(int32_t length);
    int32_t getMaxLength() const { return m_maxLength; }

protected:
    bool m_commitText = false;
    char m_text[kTextSize] = {};
    TextConvertProc m_textConvertProc = nullptr;
    DisplayConvertProc m_displayConvertProc = nullptr;
    int32_t m_maxLength = kMaxStoredLength;
    int32_t m_editFontSize = 9;
};

class Tovik_TextEdit : public CTextEdit, public ITextEditCallback {
public:
    struct CInfo : Tovik_ObjectConstructorInfoBase {
        CInfo() { type = 107; }
        void create() override;

        bool mouseEnabled = true;
        int32_t style = 0;
        CColor fontColor{255, 255, 255, 255};
        CColor backColor{0, 0, 0, 255};
        bool transparent = true;
        CFontDesc* font = nullptr;
        int32_t horiAlign = 1;
        int32_t fontSize = 9;
        bool hookFlag = true;
        bool twoLine = false;
        bool showUnit = true;
        int32_t maxLength = 200;
        int32_t editFontSize = 9;
        bool draggable = false;
    };
    // Pixels of vertical movement for the whole range, and the fine mode's factor.
    static constexpr float kDragPixels = 200.0f;
    static constexpr float kFineFactor = 10.0f;

    explicit Tovik_TextEdit(const CInfo& info);
    Tovik_TextEdit(const CRect& size, int32_t tag, const char* text, CBitmap* background, int32_t style,
                   Nubra::ParameterProperty* property);
    Tovik_TextEdit(const Tovik_TextEdit& other);
    ~Tovik_TextEdit() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    int onKeyDown(CKeyCode& key) override;
    int onKeyUp(CKeyCode& key) override;
    void loseFocus() override;
    void takeFocus() override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new Tovik_TextEdit(*this); }
    const char* getClassName() const override { return "Tovik_TextEdit"; }
    void setParameterProperty(Nubra::ParameterProperty* property) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    virtual void setEditable(bool editable);

    void setTextFormatOption(bool withName);
    void refreshTextFromProperty();
    bool isEditing() const { return m_platformEdit != nullptr; }

    // ITextEditCallback
    CColor getBackColor() const override { return m_backColor; }
    CColor getFontColor() const override;
    double getFontSize() const override { return m_editFontSize; }
    int getHoriAlign() const override { return m_horiAlign; }
    const char* getText() const override { return m_text; }
    CRect getTextRect(CRect& rect) const override;
    CRect getVisibleTextRect(CRect& rect) const override;
    CPoint getTextOffset(CPoint& offset) const override { return offset = CPoint(); }
    void textEditFinished(bool commit) override;
    int forwardKeyDown(const CKeyCode& key) override;
    void scaleRect(CRect& rect) const override;

protected:
    // The text of a text-valued parameter, cut at the field's maximum length.
    void copyPropertyText();
    bool isTextParameter() const;

    IOSTextEdit* m_platformEdit = nullptr;
    bool m_draggable = false;
    bool m_hookFlag = true;
    bool m_twoLine = false;
    bool m_showUnit = true;
    bool m_namePrefix = false;
    CPoint m_dragStart;
    CPoint m_lastDragPoint;
    float m_startValue = 0.0f;
    float m_pixelRange = kDragPixels;
    float m_valuePerPixel = 0.0f;
    int32_t m_startButtons = 0;
    bool m_dragActive = false;
    float m_fineFactor = kFineFactor;
    bool m_mouseHeld = false;
};

} // namespace Tovik
