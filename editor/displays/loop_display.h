// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CLoopDisplay: the waveform view of one sample layer of the selected pad, with its sample
// start, loop start, loop end and sample end markers (dragged straight into the layer's pad
// parameters), the loop's cross-fade, a tempo ruler, the sounding voice's play position and loop,
// and per-pad zoom and scroll kept in the controller's editor state (the waveform display base).
// Owned by its container; interface thread only.

#include "editor/displays/waveform_display.h"
#include "editor/displays/zoom_button.h"
#include "gui/drawing/bitmap.h"

#include <array>
#include <cstdint>

class ISample;

namespace Tovik {

class COptionMenu;

class CLoopDisplay : public CWaveformDisplay {
public:
    enum EMarker : int32_t { kSampleStartMarker = 0, kLoopStartMarker = 1, kLoopEndMarker = 2, kSampleEndMarker = 3 };
    enum ERole : int32_t {
        kSampleStart,
        kLoopStart,
        kLoopEnd,
        kLoopOn,
        kSampleEnd,
        kReverse,
        kLoopLink,
        kLoopMode,
        kCrossFadeTime,
        kCrossFadeCurve,
        kRoleCount
    };
    static constexpr int32_t kMarkerCount = 4;
    static constexpr int32_t kRulerPositions = 7;
    static constexpr float kMinZoom = CWaveformAxis::kMinZoom;
    static constexpr int32_t kLoopModeCrossFade = 3;
    static constexpr int32_t kFindZeroCode = 0x465A4552; // 'FZER'
    // The eight loop parameters copy and paste carry, from the layer's loop on/off.
    static constexpr int32_t kLoopSettingCount = 8;
    // The one undo step a paste of them records.
    static constexpr const char* kPasteStepName = "paste loop settings";

    // layer -1 follows the layer the controller shows for the current pad.
    CLoopDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                 CScrollBar* scrollBar, int32_t layer);
    CLoopDisplay(const CLoopDisplay& other);
    ~CLoopDisplay() override;

    // CView
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    void setVisible(bool visible) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CLoopDisplay(*this); }
    const char* getClassName() const override { return "CLoopDisplay"; }

    // IDrumPadControllerListener: a finished load of the shown pad resets its zoom.
    void padLoadEnd(int pad) override;
    // The play position, voice loop range and pitch of the layer's voice, as the meters come.
    void playStateMoved() override;
    // ICustomControl
    int32_t getCustomControlType() override { return kSingleControl; }
    void drawHighlight(CDrawContext* context) override;

    // The find-zero switch property: its changes are stored in the editor state.
    void setFindZeroProperty(Nubra::ParameterProperty* property);
    float storedFindZero() const { return m_findZero ? *m_findZero : 0.0f; }

    float getRulerOffset() const;
    double getMarkerTime(int32_t marker) const override;
    COptionMenu* getContextMenu() const { return m_menu; }
    bool hasVoiceLoop() const { return m_voiceLoopStart >= 0 && m_voiceLoopEnd >= 0; }
    double getRulerTickTime(int32_t index) const;
    // A time the ruler names under its tick, as last drawn: the text and the box its letters take
    // (the view's coordinates), which stays inside the view.
    static constexpr double kLabelFontSize = 9.0;
    // A marker name's box in the strip above the waveform, and the room between two names.
    static constexpr double kMarkerLabelHeight = 12.0;
    static constexpr double kLabelGap = 6.0;
    // The least room between two of the ruler's labels.
    static constexpr double kRulerLabelGap = 3.0;
    struct RulerLabel {
        const char* text = nullptr;
        CRect box;
    };
    int32_t rulerLabelCount() const { return m_rulerLabelCount; }
    const RulerLabel& rulerLabel(int32_t index) const { return m_rulerLabels[size_t(index)]; }
    static bool hasCopiedLoopSettings();

private:
    struct Clipboard {
        float values[kLoopSettingCount] = {};
        bool filled = false;
    };
    static Clipboard& clipboard();

    CWaveformAxis axis() const override;
    int32_t roleParameterId(int32_t role) const override;
    Nubra::ParameterProperty* markerProperty(int32_t marker) const override;
    bool markerHit(int32_t marker, const CPoint& where) const override;
    double scrollContentSize(float zoom) const override;
    void waveChanged() override;
    bool affectsPreviews(const Nubra::ParameterProperty* property) const override;
    bool ownParameterChanged(Nubra::ParameterProperty* property) override;

    double span() const { return axis().span(); }
    void dragMarker(const CPoint& where, int buttons);
    void showContextMenu();
    // Sets the clipboard's values on the eight settings from the pad parameter id first on.
    void pasteLoopSettings(int32_t first);
    void buildBitmaps();
    void drawRuler(CDrawContext* context);
    void drawCrossFade(CDrawContext* context);
    void drawMarker(CDrawContext* context, int32_t marker, double time, bool ghost);
    // Where the sample start's name stands, in the strip above the waveform.
    CRect sampleStartLabel(CDrawContext* context) const;
    void drawValueBox(CDrawContext* context);

    COptionMenu* m_menu = nullptr;
    float m_tempo = 128.0f;
    float m_pitchFactor = 1.0f;
    Nubra::ParameterProperty* m_findZeroProperty = nullptr;
    int32_t m_voiceLoopStart = -1;
    int32_t m_voiceLoopEnd = -1;

    bool m_rulerDrag = false;
    bool m_rulerHover = false;
    bool m_loopMoveDrag = false;
    float m_loopMoveStart = 0.0f;
    float m_loopMoveLength = 0.0f;

    CRect m_ruler;
    CRect m_loopRegion;
    CRect m_lockHandle;
    double m_rulerX[kRulerPositions] = {};
    double m_rulerTime[kRulerPositions] = {};
    std::array<RulerLabel, kRulerPositions> m_rulerLabels{};
    int32_t m_rulerLabelCount = 0;
    CBitmap m_hatch;
    CBitmap* m_lock = nullptr;
};

} // namespace Tovik
