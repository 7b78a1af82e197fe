// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser's two editors, both made by the equaliser when it is given the editor factory
// and owned by it.
//
// CFXSmallEqEditor: the panel the effect page's editor area shows when the equaliser's slot is
// opened like any other effect: the picture, the preset bar and the bands' curve.
//
// CFXEqEditor: the large editor of the effect page's equaliser panel: the curve display with its
// band handles, the spectrum of the equaliser's output behind it, and a column of controls per
// band (on switch, frequency, gain, Q and shape). Its own timer, on the interface thread,
// takes the spectrum the audio thread published and keeps the equaliser's analysis on only
// while the editor is shown; the audio thread never calls into it. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"
#include "engine/effects/fx_equalizer.h"
#include "gui/drawing/timer_object.h"

#include <array>
#include <memory>

namespace Tovik {

class CEQDisplay;
class CFFTRenderer;
class COptionMenu;
class Tovik_ActionButton;

class CFXSmallEqEditor final : public CFXGenericEditor {
public:
    // Between the preset bar and the panel's title.
    static inline const CRect kSmallCurveRect{8, 30, 178, 200};

    explicit CFXSmallEqEditor(CInsertFX* equalizer);

    CFXEqualizer* getEqualizer() const { return m_equalizer; }
    CEQDisplay* getCurveDisplay() const { return m_display; }

private:
    CFXEqualizer* m_equalizer;
    CEQDisplay* m_display = nullptr;
};

class CFXEqEditor final : public CFXGenericEditor, public IFXEqEditorView, public CTimerObject {
public:
    static constexpr int kPollPeriodMs = 25;
    // Polls without a new spectrum after which the equaliser counts as silent (a stopped transport
    // processes nothing, or skips the effect): longer than the largest host block takes to play.
    static constexpr int kSilentAfterPolls = 16;
    static constexpr double kBandColumnWidth = 112;
    static constexpr int32_t kShapeCount = 5;
    // Where the curve display and the spectrum lie (below the effect page's header and its well's
    // top line), and the editor's own size.
    static inline const CRect kCurveRect{10, 30, 434, 150};
    static inline const CRect kEditorRect{0, 0, 440, 253};

    // One band's controls, in the order they are added.
    struct BandControls {
        Tovik_ActionButton* enable = nullptr;
        Tovik_TextEdit* frequency = nullptr;
        Tovik_TextEdit* gain = nullptr;
        Tovik_TextEdit* q = nullptr;
        COptionMenu* type = nullptr;
    };

    explicit CFXEqEditor(CInsertFX* equalizer);
    ~CFXEqEditor() override;

    // The effect layer's face, answered by the generic editor.
    void addRef() override { CFXGenericEditor::addRef(); }
    void release() override { CFXGenericEditor::release(); }
    int32_t attachTo(IFXEditorContainer* container, IFXCustomisationOverlay* overlay) override {
        return CFXGenericEditor::attachTo(container, overlay);
    }
    using CFXGenericEditor::attachTo;
    void detach() override;
    void setPresetName(const char* name) override { CFXGenericEditor::setPresetName(name); }
    // Hiding also stops the equaliser's analysis at once.
    void setVisible(bool visible) override;
    // Its timer runs only while it is in a window: of the pads' editors only the one the panel
    // shows looks at the spectrum and at changes made away from the display.
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    void setDirty() override { CFXGenericEditor::setDirty(true); }
    using CFXGenericEditor::setDirty;

    // The curve follows modulation and changes made away from the display.
    void updateCurve() override;
    // Takes the spectrum the equaliser published since the last call into the renderer.
    void updateSpectrum();
    // The poll: analysis on while shown, the spectrum and the curve taken over.
    void onTimer(int elapsedMs) override;

    int onMouseDown(CPoint& where, const int& buttons) override;
    void setFrame(CFrame* frame) override;
    void drawBackgroundRect(CDrawContext* context, const CRect& updateRect) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CFXEqEditor"; }

    // In customisation mode the value fields are what can be assigned.
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    void drawHighlight(CDrawContext* context) override;

    // Whether the editor is on screen: visible up to the frame it is drawn in.
    bool isShown() const;
    CFXEqualizer* getEqualizer() const { return m_equalizer; }
    CEQDisplay* getCurveDisplay() const { return m_display; }
    CFFTRenderer* getSpectrumRenderer() const { return m_renderer.get(); }
    COptionMenu* getContextMenu() const { return m_menu; }
    const BandControls& getBandControls(int32_t band) const { return m_bandControls.at(size_t(band)); }

private:
    void addBandControls(int32_t band);
    // Has the frame draw the spectrum's area again at its next idle.
    void redrawSpectrum();
    void showContextMenu();

    CFXEqualizer* m_equalizer;
    CEQDisplay* m_display = nullptr;
    std::unique_ptr<CFFTRenderer> m_renderer;
    CRect m_spectrumRect = kCurveRect;
    int m_pollsWithoutSpectrum = 0;
    COptionMenu* m_menu = nullptr;
    std::array<BandControls, CFXEqualizer::kNumBands> m_bandControls{};
};

} // namespace Tovik
