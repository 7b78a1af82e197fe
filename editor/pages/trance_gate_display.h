// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CTranceGateDisplay: the step editor of the selected pad's trance gate on the arpeggiator and
// trance-gate page: one lane (mono) or a left and a right lane (stereo) of steps, each on or off
// with a level, and links that hold a step open into the next so both sound as one step at the
// first one's level. It draws the gate's real gain curve, computed by a private gate of its own,
// and lights the playing step. Every change goes into the pad's gate as one whole pattern.
//
// Interface thread, except refreshPlayPosition (the editor's timer tick on the audio thread),
// which only stores the gate's position in atomics and asks for a redraw.

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/frame_messages.h"
#include "gui/views/cross_thread_redraw.h"
#include "editor/pages/pattern_undo.h"
#include "engine/modulation/trance_gate.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/control_listener.h"
#include "gui/views/view.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;

inline const char* const& kNotifyTGPatternChanged = kMsgTGPatternChanged;

class CTranceGateDisplay : public CView,
                           public CControlListener,
                           public IDrumPadControllerListener,
                           public Nubra::InterfaceParameterListener {
public:
    static constexpr int32_t kLaneCells = TranceGatePattern::kStepCapacity;
    static constexpr int32_t kCells = 2 * kLaneCells;
    // The drawn curve has at most this many points per lane.
    static constexpr int32_t kCurvePoints = 1010;

    // Press modes.
    enum Mode { kNone = 0, kPaint = 1, kLevel = 2, kLevelLine = 3, kHandle = 4, kLink = 5 };

    struct Cell {
        TranceGateStep step;
        int32_t next = -1;
        int32_t index = 0;
        int32_t head = 0;
        bool headFlag = false;
        bool linkBoxFlag = false;
        CRect cell, bar, handle, linkBox;
    };

    CTranceGateDisplay(const CRect& size, CDrumPadController* controller);
    CTranceGateDisplay(const CTranceGateDisplay& other);
    ~CTranceGateDisplay() override;

    void draw(CDrawContext* context) override;
    void setVisible(bool visible) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CTranceGateDisplay"; }
    CView* newCopy() const override { return new CTranceGateDisplay(*this); }

    // The page forwards its controls' changes (the "TG Mode" menu among them).
    void valueChanged(CView* control) override;
    // Each gesture from press to release becomes one step of the recorder (none: no undo).
    void setUndoRecorder(IPatternUndoRecorder* recorder) { m_undo = recorder; }

    void padChanged(int currentPad) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // Takes the bound gate's pattern and settings again.
    void reloadFromGate();
    // audio thread: stores the bound gate's position for the next redraw.
    void refreshPlayPosition();

    const Cell& getCell(int32_t i) const { return m_cells[static_cast<std::size_t>(i)]; }
    int32_t getStepCount() const { return m_stepCount; }
    int32_t getMode() const { return m_mode; }
    bool isStereo() const { return m_laneMode == CTranceGate::kModeStereo; }
    const CRect& getGrid() const { return m_grid; }
    CRect getLaneRect(int32_t lane) const;
    double getColumnWidth() const { return m_columnWidth; }
    double getLaneHeight() const { return m_laneHeight; }
    const std::string& getHint() const { return m_hint; }
    // The level curve drawn last for a lane (empty when none was drawn).
    const std::vector<CPoint>& getCurve(int32_t lane) const { return m_curves[static_cast<std::size_t>(lane)]; }
    float getCurveStrength() const;
    int32_t getPlayingStep() const { return m_playingStep.load(std::memory_order_relaxed); }

private:
    void bind();
    void unbindParameters();
    void computeGrid();
    void layout();
    void layoutLane(int32_t lane);
    void writeBack();
    void applySettingsToPrivateGate();
    using CView::hitTest;
    int32_t hitTest(const CPoint& where, int32_t buttons, int32_t& mode) const;
    int32_t linkBoxAt(const CPoint& where) const;
    int32_t cellAt(const CPoint& where) const;
    int32_t laneOf(int32_t cell) const { return cell >= kLaneCells ? 1 : 0; }
    void setLevelFromPoint(Cell& cell, double y);
    void updateHint();
    void updateCursor();
    void computeCurves();
    void paint(int32_t from, int32_t to);
    void publishPositionSource();

    CDrumPadController* m_controller = nullptr;
    CTranceGate* m_gate = nullptr;
    CTranceGate m_privateGate;
    // "TG Length", "TG On/Off", "TG Mode", "TG Speed", "Arp./TG Shuffle", "TG Gate", "TG Contour",
    // "TG Decay".
    std::array<Nubra::ParameterProperty*, 8> m_parameters{};
    bool m_registered = false;

    int32_t m_stepCount = CTranceGate::kMaxLength;
    int32_t m_laneMode = CTranceGate::kModeStereo;
    int32_t m_previousMode = CTranceGate::kModeStereo;
    int32_t m_speedIndex = 0;
    float m_shuffle = 1.0f;
    float m_gateWidth = 1.0f;
    float m_contour = 0.0f;
    float m_decay = 0.0f;
    bool m_enabled = true;

    std::array<Cell, kCells> m_cells{};
    std::array<TranceGateStep, kCells> m_backup{};

    CRect m_grid;
    double m_columnWidth = 0.0;
    double m_pitch = 0.0;
    double m_laneHeight = 0.0;
    std::array<std::vector<CPoint>, 2> m_curves;

    int32_t m_mode = kNone;
    int32_t m_pressed = -1;
    float m_startLevel = 0.0f;
    CPoint m_pressPoint;
    CPoint m_lastPoint;
    CPoint m_linePoint;
    float m_paintValue = 0.0f;
    IPatternUndoRecorder* m_undo = nullptr;
    // The bound gate's pattern at the press, held until the release records the gesture.
    bool m_undoHeld = false;
    TranceGatePattern m_undoBefore;

    int32_t m_hovered = -1;
    int32_t m_hoverMode = kNone;
    std::string m_hint;

    // What refreshPlayPosition reads on the audio thread, kept apart from the user-interface
    // thread's own fields.
    std::atomic<CTranceGate*> m_positionSource{nullptr};
    std::atomic<bool> m_shownAndEnabled{false};
    std::atomic<int32_t> m_playingStep{-1};
    std::atomic<float> m_stepFraction{0.0f};
    CCrossThreadRedraw m_redraw{*this};
};

} // namespace Tovik
