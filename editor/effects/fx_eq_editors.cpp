// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_eq_editors.h"

#include "editor/displays/fft_renderer.h"
#include "editor/effects/eq_display.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"

#include <algorithm>

namespace Tovik {
namespace {

constexpr FXEditorLayout kSmallLayout{"CFXSmallEqEditor", "EQ.png", {}};
CBitmap* g_smallBackground = nullptr;

constexpr const char* kEnableButton = "pages/common/SmallButton.png";
constexpr int32_t kEnableStateHeight = 25;
constexpr float kEnableFadeSpeed = 2.0f;
constexpr CColor kSpectrumCurve = EditorPalette::dim(50);
constexpr CColor kSpectrumFill = EditorPalette::dim(25);
constexpr int32_t kFieldLength = 200;

constexpr std::array<const char*, CFXEqEditor::kShapeCount> kShapeEntries = {"Peak", "LowShlf", "HighShlf", "Lowpass",
                                                                             "Highpass"};

// The right-click menu, in entry order.
enum EMenuEntry : int32_t { kMenuFlip = 0, kMenuReset = 1 };
constexpr const char* kMenuEntries[] = {"Flip EQ", "Reset EQ"};

// One value field of a band column: the parameter within the band, its place from the
// column's left edge and its caption.
struct ValueFieldRow {
    int32_t parameter;
    double left, top, right, bottom;
    bool showUnit;
    Tovik_TextEdit* CFXEqEditor::BandControls::*slot;
    const char* caption;
};
constexpr ValueFieldRow kValueFields[] = {
    {CFXEQ_Band::kFrequency, 10, 203, 48, 217, false, &CFXEqEditor::BandControls::frequency, "Freq"},
    {CFXEQ_Band::kGain, 10, 230, 48, 244, true, &CFXEqEditor::BandControls::gain, "Gain"},
    {CFXEQ_Band::kQ, 57, 203, 95, 217, true, &CFXEqEditor::BandControls::q, "Q"},
};
// The shape menu's place from the column's left edge; the bottom row ends above the page's
// frame line, 248 units down.
constexpr double kShapeLeft = 57, kShapeTop = 230, kShapeRight = 95, kShapeBottom = 244;
constexpr const char* kShapeCaption = "Shape";

int32_t bandParameter(int32_t band, int32_t k) {
    return band * CFXEQ_Band::kNumParameters + k;
}

// A curve display of the equaliser's bands in the editor, with their modulation.
CEQDisplay::CInfo bandCurve(const CFXGenericEditor& editor, CInsertFX* equalizer, const CRect& size, CFrame* frame) {
    CEQDisplay::CInfo curve;
    curve.size = size;
    curve.frame = frame;
    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
        CEQDisplay::BandRecord band;
        band.frequency = editor.parameter(bandParameter(b, CFXEQ_Band::kFrequency));
        band.gain = editor.parameter(bandParameter(b, CFXEQ_Band::kGain));
        band.q = editor.parameter(bandParameter(b, CFXEQ_Band::kQ));
        band.type = editor.parameter(bandParameter(b, CFXEQ_Band::kType));
        band.enable = editor.parameter(bandParameter(b, CFXEQ_Band::kEnable));
        if (equalizer != nullptr) {
            band.frequencyModulation = equalizer->getModulationPair(bandParameter(b, CFXEQ_Band::kFrequency));
            band.gainModulation = equalizer->getModulationPair(bandParameter(b, CFXEQ_Band::kGain));
            band.qModulation = equalizer->getModulationPair(bandParameter(b, CFXEQ_Band::kQ));
            band.typeModulation = equalizer->getModulationPair(bandParameter(b, CFXEQ_Band::kType));
        }
        curve.bands.push_back(band);
    }
    return curve;
}

} // namespace

CFXSmallEqEditor::CFXSmallEqEditor(CInsertFX* equalizer)
    : CFXGenericEditor(equalizer), m_equalizer(dynamic_cast<CFXEqualizer*>(equalizer)) {
    buildControls(kSmallLayout, &g_smallBackground);
    // The bands' curve fills the panel between the preset bar and the title; too small for the
    // scale's figures, it shows the grid alone (the large editor beside it has them).
    CEQDisplay::CInfo curve = bandCurve(*this, equalizer, kSmallCurveRect, m_frame);
    curve.scaleLabels = false;
    curve.create();
    m_display = static_cast<CEQDisplay*>(curve.view);
    addView(m_display);
    createPresetBar(kPresetBarRect);
}

CFXEqEditor::CFXEqEditor(CInsertFX* equalizer)
    : CFXGenericEditor(equalizer), m_equalizer(dynamic_cast<CFXEqualizer*>(equalizer)) {
    setMouseEnabled(true);

    CEQDisplay::CInfo curve = bandCurve(*this, equalizer, kCurveRect, m_frame);
    m_spectrumRect = curve.size;

    // The spectrum lies on the curve's own axis, over the display's whole width as the curves do.
    m_renderer = std::make_unique<CFFTRenderer>(CEQDisplay::kFrequencyAxis);
    m_renderer->setCurveColour(kSpectrumCurve);
    m_renderer->setFillColour(kSpectrumFill);

    curve.create();
    m_display = static_cast<CEQDisplay*>(curve.view);
    addView(m_display);

    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b)
        addBandControls(b);

    setViewSize(kEditorRect, true);
    m_menu = new COptionMenu(CRect(), nullptr, 0);
}

CFXEqEditor::~CFXEqEditor() {
    stopTimer(this);
    if (m_equalizer != nullptr)
        m_equalizer->setAnalysisEnabled(false);
    if (m_menu != nullptr)
        m_menu->release();
}

void CFXEqEditor::addBandControls(int32_t band) {
    const double x0 = kBandColumnWidth * band;
    BandControls& made = m_bandControls[size_t(band)];

    made.enable =
        new Tovik_ActionButton(CRect(x0 + 3, 153, x0 + 28, 178), parameter(bandParameter(band, CFXEQ_Band::kEnable)),
                               getSharedBitmap(kEnableButton), kEnableStateHeight, true, kEnableFadeSpeed);
    made.enable->setMouseableArea(CRect(x0 + 9, 159, x0 + 22, 172));
    addView(made.enable);

    for (const ValueFieldRow& row : kValueFields) {
        Tovik_TextEdit::CInfo field;
        field.size = CRect(x0 + row.left, row.top, x0 + row.right, row.bottom);
        field.property = parameter(bandParameter(band, row.parameter));
        field.mouseEnabled = true;
        field.font = defaultFontDesc();
        field.fontSize = kValueFontSize;
        field.horiAlign = 1;
        field.fontColor = EditorPalette::kAccent;
        field.backColor = kColorBlack;
        field.transparent = false;
        field.twoLine = false;
        field.showUnit = row.showUnit;
        field.maxLength = kFieldLength;
        field.editFontSize = kValueFontSize;
        field.draggable = true;
        field.create();
        auto* view = static_cast<Tovik_TextEdit*>(field.view);
        view->setTransparency(false);
        view->setEditable(true);
        addView(view);
        made.*row.slot = view;
        addCaptionAbove(field.size, row.caption);
    }

    made.type = new COptionMenu(CRect(x0 + kShapeLeft, kShapeTop, x0 + kShapeRight, kShapeBottom),
                                parameter(bandParameter(band, CFXEQ_Band::kType)), kShapeEntries.data(),
                                int32_t(kShapeEntries.size()));
    addCaptionAbove(made.type->getViewSize(), kShapeCaption);
    made.type->setTransparency(true);
    made.type->setFont(defaultFontDesc(), kValueFontSize);
    made.type->setFontColor(EditorPalette::kAccent);
    addView(made.type);
}

void CFXEqEditor::detach() {
    CFXGenericEditor::detach();
    if (m_equalizer != nullptr)
        m_equalizer->setAnalysisEnabled(false);
}

void CFXEqEditor::setVisible(bool visible) {
    CFXGenericEditor::setVisible(visible);
    if (!visible && m_equalizer != nullptr)
        m_equalizer->setAnalysisEnabled(false);
}

bool CFXEqEditor::attached(CView* parent) {
    const bool done = CFXGenericEditor::attached(parent);
    if (isAttached())
        startTimer(this, kPollPeriodMs, false);
    return done;
}

bool CFXEqEditor::removed(CView* parent) {
    stopTimer(this);
    if (m_equalizer != nullptr)
        m_equalizer->setAnalysisEnabled(false);
    return CFXGenericEditor::removed(parent);
}

bool CFXEqEditor::isShown() const {
    // Only an attached view's parents are sure to be alive. Behind a hidden window the
    // equaliser takes no spectrum either.
    if (!isAttached() || m_frame == nullptr || !isVisibleInParents() || !m_frame->isWindowShown())
        return false;
    const CView* top = this;
    while (top->getParentView() != nullptr)
        top = top->getParentView();
    return top == static_cast<const CView*>(m_frame);
}

void CFXEqEditor::updateCurve() {
    if (m_display == nullptr)
        return;
    m_display->updateCurves();
    if (m_display->hasPendingChanges())
        m_display->applyPendingChanges();
}

void CFXEqEditor::updateSpectrum() {
    if (m_renderer == nullptr || m_equalizer == nullptr)
        return;
    if (m_equalizer->isSpectrumReady()) {
        m_pollsWithoutSpectrum = 0;
        int32_t length = 0;
        const float* samples = m_equalizer->getAnalysisBuffer(&length);
        // The equaliser's samples are of the rate it runs at, the instance's.
        m_renderer->setSampleRate(m_equalizer->getSampleRate());
        m_renderer->pushSamples(samples, length, 0, this);
        m_equalizer->acknowledgeSpectrum();
    } else if (m_pollsWithoutSpectrum < kSilentAfterPolls) {
        ++m_pollsWithoutSpectrum;
        return;
    } else {
        // Nothing reaches the analyser: its input is silence, and the spectrum falls away as it
        // would under a silent signal, until nothing of it is left to draw.
        if (m_renderer->showsSilence())
            return;
        static const std::array<float, CFXEqualizer::kAnalysisLength> kSilence{};
        m_renderer->pushSamples(kSilence.data(), int32_t(kSilence.size()), 0, this);
    }
    redrawSpectrum();
}

void CFXEqEditor::redrawSpectrum() {
    // Only the spectrum's area changed: the bands' fields and knobs around it stay as drawn. The
    // curve display covers that area, so marking it dirty has the frame draw the area again at its
    // idle, this editor's background with the spectrum first. (Invalidating the window's area
    // alone would only show again what was drawn before.)
    if (m_display != nullptr)
        m_display->setDirty(true);
    else
        setDirty(true);
}

void CFXEqEditor::onTimer(int) {
    const bool shown = isShown();
    if (m_equalizer != nullptr)
        m_equalizer->setAnalysisEnabled(shown);
    if (!shown)
        return;
    updateSpectrum();
    // Host automation and state loads change the bands away from this thread.
    if (m_display != nullptr && m_display->hasPendingChanges())
        m_display->applyPendingChanges();
}

int CFXEqEditor::onMouseDown(CPoint& where, const int& buttons) {
    if (buttons != kRButton)
        return CFXGenericEditor::onMouseDown(where, buttons);
    showContextMenu();
    return kMouseEventHandled;
}

void CFXEqEditor::showContextMenu() {
    if (m_menu == nullptr)
        return;
    m_menu->setFrame(m_frame);
    m_menu->removeAllItems();
    for (const char* entry : kMenuEntries)
        m_menu->addEntry(entry);
    CPoint at;
    if (m_frame != nullptr)
        m_frame->getCurrentMouseLocation(at);
    m_menu->setViewSize(CRect(at.x, at.y, at.x, at.y), false);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this](bool picked) {
        if (!picked || m_display == nullptr)
            return;
        int32_t chosen = -1;
        m_menu->getLastResult(chosen);
        if (chosen == kMenuFlip)
            m_display->flipBands();
        else if (chosen == kMenuReset)
            m_display->resetBands();
    });
}

void CFXEqEditor::setFrame(CFrame* frame) {
    CView::setFrame(frame);
    if (m_display != nullptr)
        m_display->setFrame(frame);
    if (m_menu != nullptr)
        m_menu->setFrame(frame);
}

void CFXEqEditor::drawBackgroundRect(CDrawContext* context, const CRect& updateRect) {
    CFXGenericEditor::drawBackgroundRect(context, updateRect);
    if (m_renderer == nullptr)
        return;
    CRect oldClip = context->getClipRect();
    const CPoint offset = context->getOffset();
    oldClip.offset(-offset.x, -offset.y);
    // The spectrum runs over the whole axis, as the curves do, and shows where they show: right of
    // the decibel labels' column, above the frequency figures and above the display's bottom edge.
    CRect clip = m_display != nullptr ? m_display->plotArea() : m_spectrumRect;
    clip.bottom = std::min(clip.bottom, m_spectrumRect.bottom - 1);
    clip.bound(updateRect);
    clip.bound(oldClip);
    if (!clip.isEmpty()) {
        context->setClipRect(clip);
        m_renderer->draw(context, m_spectrumRect);
    }
    context->setClipRect(oldClip);
}

bool CFXEqEditor::isTypeOf(const char* className) const {
    return nameIs(className, "CFXEqEditor") || CFXGenericEditor::isTypeOf(className);
}

Nubra::ParameterProperty* CFXEqEditor::getParameterAt(const CPoint& where) {
    auto* field = dynamic_cast<Tovik_TextEdit*>(getViewAt(where, false));
    return field != nullptr ? field->getParameterProperty() : nullptr;
}

void CFXEqEditor::drawHighlight(CDrawContext* context) {
    for (CView* child : m_children) {
        if (dynamic_cast<Tovik_TextEdit*>(child) != nullptr)
            child->draw(context);
    }
}

} // namespace Tovik
