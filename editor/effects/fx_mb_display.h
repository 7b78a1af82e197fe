// SPDX-License-Identifier: GPL-3.0-or-later
// The multiband distortion's band picture: three bands split at two frequencies on a square-root
// axis to 22050 Hz, each as tall as its output gain (+24 dB at the top, -24 dB at the bottom).
// The split lines drag the split frequencies (4 pixels apart at least), the handles the band
// gains (with a 2 dB catch at 0 dB). One edit gesture per drag. Child of the multiband editor,
// registered with its five parameters for its whole life. Interface thread.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "gui/views/view.h"

#include <array>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CMBDisplay : public CView, public Nubra::InterfaceParameterListener {
public:
    static constexpr float kMaxFrequency = 22050.0f;
    static constexpr float kGainMaximum = 24.0f;
    static constexpr float kGainMinimum = -24.0f;
    static constexpr float kGainCatch = 2.0f;
    static constexpr double kLineReach = 4;
    static constexpr double kHandleHalf = 3;
    // Parameter ids the display tells apart.
    static constexpr int32_t kSplit1Id = 0;
    static constexpr int32_t kSplit2Id = 1;
    static constexpr std::array<int32_t, 3> kGainIds = {3, 5, 7};

    CMBDisplay(const CRect& size, Nubra::ParameterProperty* split1, Nubra::ParameterProperty* split2,
               const std::array<Nubra::ParameterProperty*, 3>& gains);
    ~CMBDisplay() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    CView* newCopy() const override { return nullptr; }

    double xOf(float frequency) const;
    float frequencyAt(double x) const;
    const CRect& getBand(int index) const { return m_bands[std::size_t(index)]; }
    const CRect& getHandle(int index) const { return m_handles[std::size_t(index)]; }

private:
    void layout();
    bool onLine(const CPoint& where, double lineX) const;
    Nubra::ParameterProperty* hoverTarget(const CPoint& where) const;

    Nubra::ParameterProperty* m_split1;
    Nubra::ParameterProperty* m_split2;
    float m_splitFrequency1 = kMaxFrequency;
    float m_splitFrequency2 = 0.0f;
    std::array<CRect, 3> m_bands{};
    float m_dragBound = 0.0f;
    Nubra::ParameterProperty* m_target = nullptr;
    std::array<Nubra::ParameterProperty*, 3> m_gainParameters{};
    std::array<float, 3> m_gains{};
    std::array<CRect, 3> m_handles{};
    float m_halfHeight;
    int32_t m_dragMode = -1;
};

} // namespace Tovik
