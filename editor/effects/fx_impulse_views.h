// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution editor's own views: the impulse as a min/max waveform (one line per pixel
// column), the amplitude envelope over it with three handles and two bendable curves that edit
// seven effect parameters directly (one gesture per drag, reported to the editor at its end),
// and the small button that flashes and opens the file dialog for a new impulse. Children of
// the convolution editor. Interface thread.
#pragma once

#include "gui/views/control.h"

#include <array>
#include <vector>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CFXImpulseEditor;

class CFXImpulseScope : public CView {
public:
    explicit CFXImpulseScope(const CRect& size);

    void draw(CDrawContext* context) override;
    CView* newCopy() const override { return new CFXImpulseScope(*this); }
    // Rebuilds the columns from the impulse; null channels or no frames give a flat line.
    void setImpulse(const float* left, const float* right, int32_t frames);

    struct Column {
        float minimum = 0.0f;
        float maximum = 0.0f;
    };
    const std::vector<Column>& getColumns() const { return m_columns; }

private:
    std::vector<Column> m_columns;
};

class CFXImpulseEnvelope : public CControl {
public:
    // The tag the convolution editor knows the envelope by: "ENV".
    static constexpr int32_t kTag = 0x454E56;
    enum Element : int32_t { kStart = 0, kAttackCurve = 1, kAttack = 2, kReleaseCurve = 3, kRelease = 4 };
    static constexpr double kInset = 6;
    static constexpr double kBottomInset = 16;
    static constexpr double kHandleHalf = 3;
    static constexpr double kCurveReach = 10;
    static constexpr float kPressSensitivity = 0.005f;
    static constexpr float kDragSensitivity = 0.0025f;
    static constexpr float kFineSensitivity = 0.0005f;

    CFXImpulseEnvelope(const CRect& size, Nubra::ParameterProperty* startLevel, Nubra::ParameterProperty* attackLevel,
                       Nubra::ParameterProperty* attackCurve, Nubra::ParameterProperty* attackTime,
                       Nubra::ParameterProperty* releaseLevel, Nubra::ParameterProperty* releaseCurve,
                       Nubra::ParameterProperty* releaseTime);
    ~CFXImpulseEnvelope() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CFXImpulseEnvelope"; }
    CView* newCopy() const override { return nullptr; }
    void setListener(CControlListener* listener) override { m_controlListener = listener; }
    CControlListener* getListener() const override { return m_controlListener; }
    void parameterChanged(Nubra::ParameterProperty* property) override;

    // The element under a point, -1 for none.
    int32_t handleAt(const CPoint& where) const;
    const CRect& getHandle(int32_t element) const { return m_elements[std::size_t(element)].handle; }
    const CPoint& getPoint(int32_t element) const { return m_elements[std::size_t(element)].point; }
    const CRect& getDrawArea() const { return m_area; }

private:
    struct ElementRecord {
        CRect handle;
        CPoint point;
        Nubra::ParameterProperty* level = nullptr;
        Nubra::ParameterProperty* time = nullptr;
        Nubra::ParameterProperty* curve = nullptr;
    };

    void layout();
    void beginGesture(const ElementRecord& element);
    void endGesture(const ElementRecord& element);
    float curveValue(int32_t element) const;
    // The segment a curve element bends: from and to.
    void segment(int32_t element, CPoint& from, CPoint& to) const;

    std::array<ElementRecord, 5> m_elements{};
    CRect m_area;
    float m_attackTime = 0.0f;
    bool m_ready = false;
    int32_t m_dragged = -1;
    int32_t m_hovered = -1;
    CPoint m_pressPoint;
    float m_startValue = 0.0f;
    float m_anchor = 0.0f;
    float m_sensitivity = kPressSensitivity;
    float m_direction = 1.0f;
    int32_t m_dragButtons = 0;
    CPoint m_lastPoint;
    CControlListener* m_controlListener = nullptr;
};

class CImpulsePicker : public CView {
public:
    static constexpr int32_t kFlashStart = 275;
    static constexpr int32_t kFlashStep = 30;
    static constexpr int32_t kFlashMaxAlpha = 180;
    static constexpr const char* kLastImpulseValue = "LastImpulse";
    static constexpr const char* kFaceText = "LOAD";
    static constexpr double kFaceFontSize = 8;

    CImpulsePicker(const CRect& size, CFXImpulseEditor* editor);

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    CView* newCopy() const override { return new CImpulsePicker(*this); }

private:
    CFXImpulseEditor* m_editor;
    int32_t m_flash = 0;
};

} // namespace Tovik
