// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CParamDisplay: a control that shows a value as text in a box (background bitmap or colour,
// frame or 3-D border, optional shadow, alignment, font and colours). Text fields, labels and
// menus draw through its drawText. Tovik_ParamDisplay is the record-built display that follows
// a linked parameter and shows its formatted value, optionally with the unit on a second line.

#include "gui/drawing/tovik_color.h"
#include "gui/views/constructor_info.h"
#include "gui/views/control.h"

namespace Tovik {

class CFontDesc;

class CParamDisplay : public CControl {
public:
    using ValueToStringProc = void (*)(float value, char* text);
    using ValueToStringProcWithData = void (*)(float value, char* text, void* userData);
    static constexpr int kTextSize = 256;

    // Style bits.
    static constexpr int32_t kShadowText = 0x04;
    static constexpr int32_t k3DIn = 0x80;
    static constexpr int32_t k3DOut = 0x100;
    static constexpr int32_t kNoTextStyle = 0x800;
    static constexpr int32_t kNoDrawStyle = 0x1000;
    static constexpr int32_t kDoubleClickStyle = 0x2000;
    static constexpr int32_t kNoFrame = 0x4000;

    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
    CParamDisplay(const CParamDisplay& other);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CParamDisplay(*this); }
    const char* getClassName() const override { return "CParamDisplay"; }

    virtual void setFont(CFontDesc* font, int32_t size);
    virtual void setFontColor(const CColor& colour);
    virtual void setBackColor(const CColor& colour);
    virtual void setFrameColor(const CColor& colour);
    virtual void setShadowColor(const CColor& colour);
    virtual void setExtraFlag(bool flag) { m_extraFlag = flag; }
    virtual void setHoriAlign(int32_t align);
    virtual void setValueToStringProc(ValueToStringProcWithData proc, void* userData);
    virtual void setValueToStringProc(ValueToStringProc proc) { m_valueToStringProc = proc; }
    virtual void setUserData(void* data) { m_userData = data; }
    virtual void setStyle(int32_t style);
    virtual void setFontStyle(int32_t style);
    virtual void setShadowFlag(bool flag) { m_shadowFlag = flag; }

    // With a minimum size, a text too wide for the box is drawn at the largest whole font size
    // down to that minimum at which it fits, instead of being cut; 0 (the default) keeps the size.
    void setShrinkToFit(int32_t minimumSize) { m_shrinkToFit = minimumSize; }
    int32_t getShrinkToFit() const { return m_shrinkToFit; }
    // The size the text is drawn at in this box; the context is left with the font at that size.
    double fittedFontSize(CDrawContext* context, const char* text) const;
    // Draws a given text with the display's box, border and text settings; a bitmap, when
    // given, replaces the background bitmap.
    void drawText(CDrawContext* context, const char* text, CBitmap* bitmap = nullptr);

    int32_t getStyle() const { return m_style; }
    int32_t getHoriAlign() const { return m_horiAlign; }
    int32_t getFontSize() const { return m_fontSize; }
    int32_t getFontStyle() const { return m_fontStyle; }
    CFontDesc* getFont() const { return m_font; }
    const CColor& getFontColor() const { return m_fontColor; }
    const CColor& getBackColor() const { return m_backColor; }
    const CColor& getFrameColor() const { return m_frameColor; }

protected:
    // The box, border and text of steps shared by draw and drawText.
    void drawBoxAndText(CDrawContext* context, const char* text, CBitmap* bitmap);
    // Selects the font at the size the text is drawn at.
    void selectFont(CDrawContext* context, const char* text = nullptr) const;
    // Stores a colour, marking the display dirty when it changes.
    void changeColor(CColor& field, const CColor& colour);

    ValueToStringProc m_valueToStringProc = nullptr;
    ValueToStringProcWithData m_valueToStringProcWithData = nullptr;
    void* m_userData = nullptr;
    void* m_procUserData = nullptr;
    int32_t m_horiAlign = 1;
    int32_t m_style = 0;
    CFontDesc* m_font = nullptr;
    int32_t m_fontStyle = 0;
    CColor m_fontColor = kColorWhite;
    CColor m_backColor = kColorBlack;
    CColor m_frameColor = kColorBlack;
    CColor m_shadowColor = kColorGrey;
    bool m_shadowFlag = true;
    bool m_extraFlag = true;
    int32_t m_fontSize = 10;
    int32_t m_shrinkToFit = 0;
};

class Tovik_ParamDisplay : public CParamDisplay {
public:
    struct CInfo : Tovik_ObjectConstructorInfoBase {
        CInfo() { type = 100; }
        void create() override;

        bool editable = true;
        int32_t style = 0;
        CColor fontColor = kColorWhite;
        CColor backColor = kColorBlack;
        bool transparent = false;
        CFontDesc* font = nullptr;
        int32_t horiAlign = 1;
        int32_t fontSize = 10;
        bool hookFlag = true;
        bool twoLine = false;
        bool showUnit = true;
    };

    explicit Tovik_ParamDisplay(const CInfo& info);
    Tovik_ParamDisplay(const Tovik_ParamDisplay& other);
    ~Tovik_ParamDisplay() override;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new Tovik_ParamDisplay(*this); }
    const char* getClassName() const override { return "Tovik_ParamDisplay"; }
    void setParameterProperty(Nubra::ParameterProperty* property) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    virtual void setTwoLine(bool twoLine) { m_twoLine = twoLine; }
    virtual void setHookFlag(bool hookFlag) { m_hookFlag = hookFlag; }

    const char* getText() const { return m_text; }

protected:
    char m_text[kTextSize] = {};
    bool m_showUnit = true;
    bool m_twoLine = false;
    bool m_hookFlag = true;
};

} // namespace Tovik
