// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPatternArpDisplay: the step editor of the selected pad's pattern arpeggiator on the
// arpeggiator and trance-gate page. Each step is a column: on or off, a level (the bar's height),
// a length in quarter steps (the bar's width), an octave (one of five rows) and a semitone offset
// (the number under the bar). The playing step is lit. Every change goes into the pad's
// arpeggiator at once, all steps in one hand-over, so a block never plays half an edit.
//
// Interface thread, except refreshPlayPosition (the editor's timer tick on the audio thread),
// which only stores the position in an atomic and asks for a redraw.

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/frame_messages.h"
#include "gui/views/cross_thread_redraw.h"
#include "editor/pages/pattern_undo.h"
#include "engine/modulation/pattern_arp.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/view.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;

inline const char* const& kNotifyArpPatternChanged = kMsgArpPatternChanged;

class CPatternArpDisplay : public CView, public IDrumPadControllerListener, public Nubra::InterfaceParameterListener {
public:
    static constexpr int32_t kSteps = CPatternArp::kStepCount;
    static constexpr int32_t kRows = 5;

    // Press modes.
    enum Mode { kNone = 0, kColumn = 1, kLevelDrag = 3, kLevelLine = 4, kSemitone = 5, kMarker = 6, kPaint = 7 };

    struct Column {
        bool shown = false;
        bool on = false;
        int32_t index = 0;
        CRect hit, bar, level, label, marker;
        char text[16] = {};
    };

    CPatternArpDisplay(const CRect& size, CDrumPadController* controller);
    CPatternArpDisplay(const CPatternArpDisplay& other);
    ~CPatternArpDisplay() override;

    void draw(CDrawContext* context) override;
    void setVisible(bool visible) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CPatternArpDisplay"; }
    CView* newCopy() const override { return new CPatternArpDisplay(*this); }

    // Each gesture from press to release becomes one step of the recorder (none: no undo).
    void setUndoRecorder(IPatternUndoRecorder* recorder) { m_undo = recorder; }

    void padChanged(int currentPad) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // audio thread: takes the bound arpeggiator's play position (-1 while it holds no key).
    void refreshPlayPosition();

    const ArpStep& getStep(int32_t i) const { return m_steps[static_cast<std::size_t>(i)]; }
    const Column& getColumn(int32_t i) const { return m_columns[static_cast<std::size_t>(i)]; }
    int32_t getStepCount() const { return m_stepCount; }
    const CRect& getGrid() const { return m_grid; }
    double getColumnWidth() const { return m_columnWidth; }
    double getRowHeight() const { return m_rowHeight; }
    int32_t getMode() const { return m_mode; }
    double getPlayPosition() const { return m_playPosition.load(std::memory_order_relaxed); }

private:
    void bind();
    void unbindParameters();
    void reload();
    void layout();
    void writeBack();
    void computeGrid();
    int32_t hitTestColumn(const CPoint& where, int32_t& mode) const;
    int32_t columnAt(const CPoint& where) const;
    float levelAt(double y) const;
    int32_t rowAt(double y) const;
    void updateHover(const CPoint& where);
    void setLevelsAlongLine(int32_t from, int32_t to, float fromLevel, float toLevel);
    void dragSemitone(const CPoint& where);
    void setCursor(int cursor);
    ArpPattern boundPattern() const;

    CDrumPadController* m_controller = nullptr;
    CPatternArp* m_arp = nullptr;
    // "Arp. Length", "Arp./TG Shuffle", "Arp. Gate", "Arp. Speed".
    std::array<Nubra::ParameterProperty*, 4> m_parameters{};
    bool m_registered = false;

    int32_t m_stepCount = kSteps;
    int32_t m_speedIndex = CPatternArp::kInitialSpeed;
    float m_shuffleFactor = 0.0f;
    float m_gateFactor = 1.0f;

    std::array<ArpStep, kSteps> m_steps{};
    std::array<ArpStep, kSteps> m_backup{};
    std::array<Column, kSteps> m_columns{};

    CRect m_grid;
    double m_columnWidth = 0.0;
    double m_pitch = 0.0;
    double m_gridHeight = 0.0;
    double m_rowHeight = 0.0;
    double m_fontSize = 11.0;

    int32_t m_mode = kNone;
    int32_t m_pressed = -1;
    int32_t m_pressButtons = 0;
    CPoint m_pressPoint;
    CPoint m_lastPoint;
    CPoint m_linePoint;
    float m_startValue = 0.0f;
    float m_startLength = 1.0f;
    bool m_rowFlag = false;
    IPatternUndoRecorder* m_undo = nullptr;
    // The bound pattern at the press, held until the release records the gesture.
    bool m_undoHeld = false;
    ArpPattern m_undoBefore{};

    int32_t m_hovered = -1;
    int32_t m_hoverMode = kNone;
    int32_t m_hoverRow = 0;

    // What refreshPlayPosition reads on the audio thread, kept apart from the user-interface
    // thread's own fields.
    std::atomic<CPatternArp*> m_positionSource{nullptr};
    std::atomic<bool> m_shown{true};
    std::atomic<double> m_playPosition{-1.0};
    CCrossThreadRedraw m_redraw{*this};
};

} // namespace Tovik
