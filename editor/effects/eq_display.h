// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CEQDisplay: the curve display of the large equaliser editor. A logarithmic frequency grid
// with decibel lines, the summed response of the bands twice (plain, and fainter with the
// current modulation), and one handle per band: dragging it moves the band's frequency and
// gain, dragging its ring or turning the wheel over it changes Q, a modified click resets the
// gain, and a right click offers flipping the curve and the outer bands' shapes. Owned by the
// large equaliser editor.
//
// Threads: the interface thread. Parameter changes made on other threads (host automation)
// reach it at the editor's idle, as they reach every view; updateCurves (the editor's meter tick)
// compares the modulated values the audio side publishes and, when they moved, hands the values
// to the plots and marks the display dirty.

#include "editor/displays/eq_plot.h"
#include "editor/displays/frequency_axis.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/constructor_info.h"
#include "gui/views/control.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tovik {

class COptionMenu;

class CEQDisplay : public CControl {
public:
    // The frequency axis runs from 16 Hz to 22,050 Hz across the whole display, for the grid, the
    // curves, the handles and whatever is drawn behind them; the gain axis shows +-20 dB.
    static constexpr float kHighestFrequency = 22050.0f;
    static constexpr float kLowestFrequency = 16.0f;
    static constexpr CFrequencyAxis kFrequencyAxis{kLowestFrequency, kHighestFrequency};
    static constexpr float kGainRange = 20.0f;
    static constexpr double kHandleSize = 10.0;
    // The row of frequency figures under the grid, in a display that shows its scale's figures.
    static constexpr double kFrequencyRowHeight = 10.0;
    static constexpr float kQStep = 0.005f;

    enum EHover : int32_t { kHoverNone = 0, kHoverRing = 1, kHoverHandle = 2 };

    struct BandRecord {
        Nubra::ParameterProperty* frequency = nullptr;
        Nubra::ParameterProperty* gain = nullptr;
        Nubra::ParameterProperty* q = nullptr;
        Nubra::ParameterProperty* type = nullptr;
        Nubra::ParameterProperty* enable = nullptr;
        // The effect's modulation pairs (amount, modulated value) of frequency, gain, Q, type.
        float* frequencyModulation = nullptr;
        float* gainModulation = nullptr;
        float* qModulation = nullptr;
        float* typeModulation = nullptr;
    };

    struct CInfo : Tovik_ObjectConstructorInfoBase {
        void create() override;
        CFrame* frame = nullptr;
        Nubra::ParameterProperty* hintProperty = nullptr;
        std::vector<BandRecord> bands;
        // The frequency and decibel figures along the grid; a display too small for them draws the
        // grid lines alone.
        bool scaleLabels = true;
    };

    explicit CEQDisplay(const CInfo& info);
    ~CEQDisplay() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    // The pointer left: no band stays lit and no read-out stays drawn, however fast it left (the
    // last move inside may have been over a handle).
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    void setFrame(CFrame* frame) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CEQDisplay"; }
    // Straight to the frame, without taking the focus.
    void beginEdit(Nubra::ParameterProperty* property) override;
    void endEdit(Nubra::ParameterProperty* property) override;
    virtual void setBandCount(int32_t count);

    void parameterChanged(Nubra::ParameterProperty* property) override;
    // Any thread: looks at the modulation and asks for a redraw when the modulated curve moved.
    void updateCurves();
    // Interface thread: hands changed values to the plots; true when anything changed.
    bool applyPendingChanges();
    bool hasPendingChanges() const { return m_pending.load(std::memory_order_acquire); }
    void flipBands();
    void resetBands();

    // x of a frequency on the axis and the gain offset from the vertical centre, for a display size.
    static double frequencyToX(float frequency, double width);
    static double gainToOffset(float gain, double height);

    int32_t getBandCount() const { return int32_t(m_bands.size()); }
    CPoint handleCentre(int32_t band) const;
    int32_t getHoverState() const { return m_hoverState; }
    int32_t getHoveredBand() const { return m_hoveredBand; }
    int32_t getActiveBand() const { return m_activeBand; }
    bool isOuterBand(int32_t band) const;
    const char* getHint() const { return m_hint; }
    const Tovik_EQPlot& plainPlot() const { return m_plainPlot; }
    const Tovik_EQPlot& modulatedPlot() const { return m_modulatedPlot; }
    COptionMenu* getContextMenu() const { return m_menu; }
    // A decibel label of the grid: its text and the box its letters take (display coordinates,
    // from the display's top left), as last drawn.
    struct GainLabel {
        char text[8] = {};
        CRect box;
    };
    const std::vector<GainLabel>& gainLabels() const { return m_gainLabels; }
    // Where the grid lines and the curves are drawn: right of the labels' column and above the
    // frequency figures' row (frame coordinates of the display's parent, as the view's size).
    CRect plotArea() const;
    // The box the hovered band's value read-out's letters take, as last drawn (frame coordinates of
    // the display's parent); empty while none shows.
    const CRect& readoutRect() const { return m_readoutRect; }
    // The read-out's letters' colour.
    CColor readoutColour = EditorPalette::kAccent;

private:
    enum EDrag { kDragHandle, kDragQ };
    struct Band {
        BandRecord record;
        bool outer = false;
        float plainFrequency = 0.0f, plainGain = 0.0f, plainQ = 0.0f;
        int32_t plainType = -1;
        bool enabled = true;
        CRect handle, label;
        // What the modulated plot holds, read by updateCurves on any thread.
        std::atomic<float> modFrequency{-1.0f}, modGain{0.0f}, modQ{-1.0f};
        int32_t modType = -1;
    };

    void registerBands();
    void unregisterBands();
    void computeHandles();
    bool onRing(const Band& band, const CPoint& where) const;
    bool onHandle(const Band& band, const CPoint& where) const;
    void updateHover(const CPoint& where, int buttons);
    void publishHint();
    void showContextMenu(const CPoint& where);
    void drawBackground();
    void drawTooltip(CDrawContext* context);
    void setParameter(Nubra::ParameterProperty* property, float value);
    void setParameterNormalized(Nubra::ParameterProperty* property, float value);

    CInfo m_info;
    std::vector<std::unique_ptr<Band>> m_bands;
    Tovik_EQPlot m_plainPlot;
    Tovik_EQPlot m_modulatedPlot;
    CBitmap m_background;
    bool m_backgroundPending = true;
    static constexpr double kGainLabelLeft = 2.5;
    static constexpr double kGainLabelGap = 3.0;
    std::vector<GainLabel> m_gainLabels;
    double m_plotLeft = 0.0;
    COptionMenu* m_menu = nullptr;
    int32_t m_hoverState = kHoverNone;
    int32_t m_hoveredBand = -1;
    int32_t m_tooltipBand = -1;
    bool m_tooltipWithQ = false;
    CRect m_readoutRect;
    Nubra::ParameterProperty* m_editProperties[2] = {};
    int32_t m_activeBand = -1;
    EDrag m_dragKind = kDragHandle;
    CPoint m_dragOffset;
    CPoint m_clickPoint;
    CPoint m_lastPoint;
    float m_qStart = 0.0f;
    char m_hint[kHintTextSize] = {};
    std::atomic<bool> m_pending{true};
};

} // namespace Tovik
