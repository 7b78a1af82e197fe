// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CControl: the base of every view that edits a value. Keeps a value with range and default,
// reports user changes to its listener, drives the host edit gestures of a linked parameter
// through the frame and the editor, shows the parameter as hint text under the mouse, and can
// have its visibility and active state follow two further parameters. Interface thread.

#include "framework/nubra/parameter_listener.h"
#include "gui/views/constructor_info.h"
#include "gui/views/control_listener.h"
#include "gui/views/view.h"

#include <cstddef>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CControl : public CView, public Nubra::InterfaceParameterListener {
public:
    static constexpr int kHintTextSize = 128;

    CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr);
    explicit CControl(const Tovik_ObjectConstructorInfoBase& info);
    CControl(const CControl& other);
    ~CControl() override;

    void draw(CDrawContext* context) override = 0;
    bool isDirty() const override;
    void setDirty(bool dirty = true) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseEntered(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override = 0;

    virtual void setValue(float value) { m_value = value; }
    virtual float getValue() const { return float(m_value); }
    virtual void setMin(float value) { m_minValue = value; }
    virtual float getMin() const { return m_minValue; }
    virtual void setMax(float value) { m_maxValue = value; }
    virtual float getMax() const { return m_maxValue; }
    virtual void setOldValue(float value) { m_oldValue = value; }
    virtual float getOldValue() const { return m_oldValue; }
    virtual void setDefaultValue(float value) { m_defaultValue = value; }
    virtual float getDefaultValue() const;
    virtual float bounceValue();
    virtual bool checkDefaultValue(int buttons);
    virtual void setTag(int32_t tag) { m_tag = tag; }
    virtual int32_t getTag() const { return m_tag; }
    virtual void beginEdit(Nubra::ParameterProperty* property);
    virtual void beginEdit();
    virtual void endEdit(Nubra::ParameterProperty* property);
    virtual void endEdit();
    virtual void performEdit(Nubra::ParameterProperty* property);
    virtual void performEdit();
    virtual CControlListener* getListener() const { return m_listener; }
    virtual void setListener(CControlListener* listener) { m_listener = listener; }
    virtual void setBackOffset(const CPoint& offset) { m_backOffset = offset; }
    virtual void resetBackOffset() { m_backOffset = m_size.getTopLeft(); }
    virtual void setWheelInc(float inc) { m_wheelInc = inc; }
    virtual float getWheelInc() const { return m_wheelInc; }
    virtual void setParameterProperty(Nubra::ParameterProperty* property);
    virtual Nubra::ParameterProperty* getParameterProperty() const { return m_property; }
    virtual void setOwner(void* owner) { m_owner = owner; }
    virtual void updateHintText();
    // Shows the hint again where what it says has changed since it was shown (the frame's idle
    // calls it for the control whose hint the line shows).
    void refreshHintText();
    // A text that says what the control does, shown as its hint in place of its parameter's name
    // and value (a button that shows only a picture); the text is not copied and must outlive it.
    void setHint(const char* text) { m_hint = text; }
    virtual void setVisibilityProperty(Nubra::ParameterProperty* property);

    void parameterChanged(Nubra::ParameterProperty* property) override;

    void* getOwner() const { return m_owner; }
    const char* getHintText() const { return m_hintText; }

protected:
    // The hint the control gives: its own text, or its parameter's name and value.
    void composeHintText(char* out, std::size_t size) const;
    // The value drawn last is forgotten, so isDirty holds until the next draw.
    void markChanged() { m_oldValue = m_value == -1.0 ? 0.0f : -1.0f; }

    CControlListener* m_listener = nullptr;
    int32_t m_tag = 0;
    float m_oldValue = -1.0f;
    float m_defaultValue = 0.5f;
    double m_value = 0.0;
    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    float m_wheelInc = 0.1f;
    CPoint m_backOffset;
    char m_hintText[kHintTextSize] = {};
    const char* m_hint = nullptr;
    void* m_owner = nullptr;
    Nubra::ParameterProperty* m_visibilityProperty = nullptr;
    Nubra::ParameterProperty* m_activeProperty = nullptr;
    Nubra::ParameterProperty* m_property = nullptr;
};

} // namespace Tovik
