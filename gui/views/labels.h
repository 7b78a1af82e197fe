// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Labels: parameter displays that show a text of their own. CTextLabel holds the text in a heap
// buffer that grows to twice a longer text; Tovik_Label, built from a record or arguments, can
// follow a linked parameter and then shows that parameter's name.

#include "gui/views/param_display.h"

#include <memory>

namespace Tovik {

class CTextLabel : public CParamDisplay {
public:
    static constexpr int32_t kInitialCapacity = 255;

    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr, int32_t style = 0);
    CTextLabel(const CTextLabel& other);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CTextLabel(*this); }
    const char* getClassName() const override { return "CTextLabel"; }
    virtual void setText(const char* text);
    virtual const char* getText() const { return m_text.get(); }

    int32_t getCapacity() const { return m_capacity; }

private:
    std::unique_ptr<char[]> m_text;
    int32_t m_capacity = 0;
};

class Tovik_Label : public CTextLabel {
public:
    struct CInfo : Tovik_ObjectConstructorInfoBase {
        CInfo() { type = 110; }
        void create() override;

        bool mouseEnabled = false;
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
        const char* text = nullptr;
    };

    explicit Tovik_Label(const CInfo& info);
    Tovik_Label(const CRect& size, const char* text, CBitmap* background, int32_t style,
                Nubra::ParameterProperty* property);
    Tovik_Label(const Tovik_Label& other);
    ~Tovik_Label() override;

    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new Tovik_Label(*this); }
    const char* getClassName() const override { return "Tovik_Label"; }
    void setParameterProperty(Nubra::ParameterProperty* property) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
};

} // namespace Tovik
