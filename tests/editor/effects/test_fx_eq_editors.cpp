// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser's two editors on a real equaliser in an offscreen frame: the small one in the
// effect page's editor area, the large one in the equaliser panel. Every band control and the
// curve's handles change their parameters and what the equaliser makes of a test signal; the
// right-click menu flips and resets the curve; the spectrum is taken from the equaliser only
// while the large editor is shown.
#include "framework/nubra/interface_notice.h"
#include "tests/editor/effects/fx_editor_fixture.h"
#include "tests/editor/effects/spectrum_peak.h"
#include "tests/support/gui/picture_check.h"

#include "editor/browser/preset_browser.h"
#include "editor/displays/fft_renderer.h"
#include "editor/effects/eq_display.h"
#include "editor/effects/fx_eq_editors.h"
#include "editor/effects/fx_list_view.h"
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_manager.h"
#include "gui/views/action_button.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "gui/window/popup_menu_model.h"
#include "resources/artwork_manifest.h"
#include "tests/engine/effects/effect_test_support.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <tuple>

namespace {

using namespace Tovik;
using Kind = testing_support::Gesture::Kind;
using testing_support::click;
using testing_support::drag;
using testing_support::EditorFixture;
using testing_support::move;
using testing_support::Owned;
using testing_support::pixelSteps;

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 64;
constexpr int32_t kBandParameters = CFXEQ_Band::kNumParameters;
// The equaliser panel's place in the frame, over the right of the editor area.
const CRect kPanelRect(150, 30, 593, 289);

testing_support::Signal noise() {
    return testing_support::both(test_signals::noise(size_t(kRate / 4), 3, 0.4f));
}

double largestDifference(const testing_support::Signal& a, const testing_support::Signal& b) {
    double most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max({most, std::fabs(double(a.left[i]) - b.left[i]), std::fabs(double(a.right[i]) - b.right[i])});
    return most;
}

class EqEditorsTest : public EditorFixture {
protected:
    EqEditorsTest() {
        testing_support::setUp(*eq, kRate, kBlock);
        // Host places, so the gestures tell the parameters apart.
        for (int32_t i = 0; i < CFXEqualizer::kNumParameters; ++i) {
            eq->getParameter(i)->hostIndex = i;
            eq->getParameter(i)->setAutomatable(true);
        }
        EXPECT_EQ(eq->getEditor(), nullptr);
        EXPECT_EQ(eq->getLargeEditor(), nullptr);
        eq->setEditorFactory(&CFXEditorFactory::instance());
        large = dynamic_cast<CFXEqEditor*>(eq->getLargeEditor());
        panel = new CFXEQParentView(kPanelRect, nullptr);
        frame->addView(panel);
    }
    ~EqEditorsTest() override {
        // The views go before the equaliser they listen to.
        frame->removeView(panel, true);
    }

    Nubra::ParameterProperty* parameter(int32_t band, int32_t k) const {
        return eq->getParameter(band * kBandParameters + k);
    }
    void show() {
        panel->setEqEditor(large);
        redraw();
    }
    // A point of the large editor in frame coordinates.
    CPoint inFrame(const CPoint& local) const { return CPoint(kPanelRect.left + local.x, kPanelRect.top + local.y); }
    CPoint centreOf(const CView* view) const { return inFrame(view->getViewSize().getCenter()); }
    testing_support::Signal render() {
        eq->reset();
        return testing_support::render(*eq, noise(), kBlock);
    }
    // The gain in dB the equaliser gives a sine of that frequency.
    double measuredGain(double hertz) {
        eq->reset();
        const testing_support::Signal in = testing_support::sine(size_t(kRate), hertz, kRate);
        const testing_support::Signal out = testing_support::render(*eq, in, kBlock);
        return 20.0 * std::log10(testing_support::rms(out.left, 22050) / testing_support::rms(in.left, 22050));
    }
    // Entry texts of the menu shown last.
    std::vector<std::string> lastMenu() {
        std::vector<std::string> texts;
        if (!window()->shownMenus.empty() && window()->shownMenus.back())
            for (const CPopupMenuItem& item : window()->shownMenus.back()->items)
                texts.push_back(item.text);
        return texts;
    }
    bool touched(int32_t hostIndex) const {
        return std::any_of(host.gestures.begin(), host.gestures.end(), [&](const testing_support::Gesture& g) {
            return g.kind == testing_support::Gesture::kPerform && g.index == hostIndex;
        });
    }
    std::vector<float> values() const {
        std::vector<float> all;
        for (int32_t i = 0; i < CFXEqualizer::kNumParameters; ++i)
            all.push_back(eq->getParameter(i)->getValue());
        return all;
    }

    Owned<CFXEqualizer> eq;
    CFXEqEditor* large = nullptr;
    CFXEQParentView* panel = nullptr;
};

TEST_F(EqEditorsTest, TheSmallEditorOpensInTheEditorAreaWithItsPictureAndPresetBar) {
    auto* small = dynamic_cast<CFXSmallEqEditor*>(eq->getEditor());
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(small->isVisible()) << "made hidden";
    EXPECT_EQ(small->getEqualizer(), eq.effect);
    EXPECT_STREQ(small->getClassName(), "CFXSmallEqEditor");
    EXPECT_TRUE(small->isTypeOf("CFXGenericEditor"));
    EXPECT_FALSE(small->isTypeOf("CFXEqEditor"));

    EXPECT_EQ(open(*eq), small);
    EXPECT_TRUE(area->isChild(small));
    EXPECT_TRUE(small->isVisible());
    EXPECT_EQ(small->getViewSize(),
              CRect(0, 0, testing_support::kPanel.getWidth(), testing_support::kPanel.getHeight()));
    EXPECT_NE(small->getBackground(), nullptr);
    ASSERT_NE(small->getPresetBrowser(), nullptr);
    EXPECT_EQ(small->getPresetBrowser()->getViewSize(), kPresetBarRect);
    redraw();
    testing_support::dumpFramePng(*frame, "CFXSmallEqEditor");
    eq->closeEditor();
    EXPECT_FALSE(area->isChild(small));
}

// The small editor is no empty panel: the bands' curve stands between its preset bar and its title,
// and follows a band's gain as the large editor's does.
TEST_F(EqEditorsTest, TheSmallEditorShowsTheBandsCurveBelowItsPresetBar) {
    auto* small = dynamic_cast<CFXSmallEqEditor*>(open(*eq));
    ASSERT_NE(small, nullptr);
    CEQDisplay* curve = small->getCurveDisplay();
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(small->isChild(curve));
    EXPECT_GE(curve->getViewSize().top, kPresetBarRect.bottom);
    redraw();
    EXPECT_TRUE(curve->gainLabels().empty()) << "too small for the scale's figures";
    const double level = curve->handleCentre(1).y;
    eq->getParameter(CFXEQ_Band::kNumParameters + CFXEQ_Band::kGain)->setValue(12.0f);
    redraw();
    EXPECT_LT(curve->handleCentre(1).y, level) << "the raised band's handle rises";
    eq->closeEditor();
}

// The slot, the stored type name and the panel's title spell the equaliser one way.
TEST_F(EqEditorsTest, ThePanelsTitleSpellsTheSlotsName) {
    auto* small = dynamic_cast<CFXSmallEqEditor*>(open(*eq));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small->getLayout(), nullptr);
    const std::string picture = std::string("pages/fx/singe_fx/") + small->getLayout()->background;
    const auto* panel = std::find_if(std::begin(artwork::kArtwork), std::end(artwork::kArtwork),
                                     [&](const artwork::ArtworkEntry& e) { return picture == e.name; });
    ASSERT_NE(panel, std::end(artwork::kArtwork)) << picture;
    std::string slot = CFXManager::kEqualizerSlotName;
    std::transform(slot.begin(), slot.end(), slot.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    EXPECT_EQ(std::string(panel->label), slot);
    EXPECT_STREQ(eq->getTypeName(), CFXManager::kEqualizerSlotName);
    eq->closeEditor();
}

TEST_F(EqEditorsTest, TheLargeEditorHoldsTheCurveAndAColumnOfControlsPerBand) {
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(large->isVisible()) << "made hidden";
    EXPECT_STREQ(large->getClassName(), "CFXEqEditor");
    for (const char* name : {"CFXEqEditor", "CFXGenericEditor", "CViewContainer", "CView"})
        EXPECT_TRUE(large->isTypeOf(name)) << name;
    EXPECT_EQ(large->getViewSize(), CFXEqEditor::kEditorRect) << "its own size until a container gives it one";
    EXPECT_EQ(large->getPresetBrowser(), nullptr);
    EXPECT_EQ(large->getBackground(), nullptr);
    ASSERT_NE(large->getCurveDisplay(), nullptr);
    EXPECT_EQ(large->getCurveDisplay()->getViewSize(), CFXEqEditor::kCurveRect);
    EXPECT_EQ(large->getCurveDisplay()->getBandCount(), CFXEqualizer::kNumBands);

    // The last column, 336 pixels in.
    const CFXEqEditor::BandControls& last = large->getBandControls(3);
    EXPECT_EQ(last.enable->getViewSize(), CRect(339, 153, 364, 178));
    CRect mouseable;
    last.enable->getMouseableArea(mouseable);
    EXPECT_EQ(mouseable, CRect(345, 159, 358, 172));
    EXPECT_EQ(last.frequency->getViewSize(), CRect(346, 203, 384, 217));
    EXPECT_EQ(last.gain->getViewSize(), CRect(346, 230, 384, 244));
    EXPECT_EQ(last.q->getViewSize(), CRect(393, 203, 431, 217));
    EXPECT_EQ(last.type->getViewSize(), CRect(393, 230, 431, 244));
    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
        const CFXEqEditor::BandControls& band = large->getBandControls(b);
        EXPECT_EQ(band.enable->getParameterProperty(), parameter(b, CFXEQ_Band::kEnable));
        EXPECT_EQ(band.frequency->getParameterProperty(), parameter(b, CFXEQ_Band::kFrequency));
        EXPECT_EQ(band.gain->getParameterProperty(), parameter(b, CFXEQ_Band::kGain));
        EXPECT_EQ(band.q->getParameterProperty(), parameter(b, CFXEQ_Band::kQ));
        EXPECT_EQ(band.type->getParameterProperty(), parameter(b, CFXEQ_Band::kType));
    }

    show();
    EXPECT_TRUE(panel->isChild(large));
    EXPECT_TRUE(large->isShown());
    EXPECT_EQ(large->getViewSize(), CRect(0, 0, kPanelRect.getWidth(), kPanelRect.getHeight()));
    testing_support::dumpFramePng(*frame, "CFXEqEditor");
    // The frequency is shown without its unit, the gain with it.
    const std::string frequency = last.frequency->getText();
    const std::string gain = last.gain->getText();
    EXPECT_FALSE(frequency.empty());
    EXPECT_EQ(frequency.find("Hz"), std::string::npos) << frequency;
    EXPECT_NE(gain.find("dB"), std::string::npos) << gain;
}

TEST_F(EqEditorsTest, EveryBandControlChangesItsParameterAndTheEqualisersOutput) {
    show();
    // Every band lifted, so that each of its controls is heard.
    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b)
        parameter(b, CFXEQ_Band::kGain)->setValue(6.0f);

    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
        SCOPED_TRACE("band " + std::to_string(b + 1));
        const CFXEqEditor::BandControls& band = large->getBandControls(b);

        for (Tovik_TextEdit* field : {band.frequency, band.gain, band.q}) {
            Nubra::ParameterProperty* property = field->getParameterProperty();
            SCOPED_TRACE(property->getName());
            const float before = property->getValue();
            const testing_support::Signal reference = render();
            const CPoint centre = centreOf(field);
            // A vertical drag changes a field as a knob would.
            drag(frame, pixelSteps(centre, CPoint(centre.x, property->getValueNormalized() > 0.5f ? centre.y + 40
                                                                                                  : centre.y - 40)));
            EXPECT_NE(property->getValue(), before);
            EXPECT_GT(largestDifference(render(), reference), 1e-3);
            property->setValue(before);
        }

        Nubra::ParameterProperty* type = band.type->getParameterProperty();
        const testing_support::Signal withPeak = render();
        window()->menuChoices.push_back(kEqHighPass);
        click(frame, centreOf(band.type));
        EXPECT_EQ(lastMenu(), (std::vector<std::string>{"Peak", "LowShlf", "HighShlf", "Lowpass", "Highpass"}));
        EXPECT_EQ(type->getValueInt(), kEqHighPass);
        EXPECT_GT(largestDifference(render(), withPeak), 1e-3);
        type->setValue(kEqPeak);

        Nubra::ParameterProperty* enable = band.enable->getParameterProperty();
        const testing_support::Signal on = render();
        click(frame, centreOf(band.enable));
        EXPECT_FALSE(enable->getValueBool());
        EXPECT_GT(largestDifference(render(), on), 1e-3);
        click(frame, centreOf(band.enable));
        EXPECT_TRUE(enable->getValueBool());
    }
}

TEST_F(EqEditorsTest, HandleDragsOnTheCurveMoveEachBandsFrequencyAndGainInTheEqualiser) {
    show();
    CEQDisplay* display = large->getCurveDisplay();
    const double width = display->getViewSize().getWidth();
    const double centreY = display->getViewSize().top + display->getViewSize().getHeight() / 2;
    struct Move {
        double dx, dy;
    };
    // Apart enough that no handle lands on another.
    constexpr Move kMoves[CFXEqualizer::kNumBands] = {{30, -35}, {-25, 28}, {40, -14}, {-60, 40}};
    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
        SCOPED_TRACE("band " + std::to_string(b + 1));
        const CPoint from = display->handleCentre(b);
        const CPoint to(from.x + kMoves[b].dx, from.y + kMoves[b].dy);
        host.gestures.clear();
        const CPoint start = inFrame(from), end = inFrame(to);
        move(frame, start, 0);
        drag(frame, {start, CPoint((start.x + end.x) / 2, (start.y + end.y) / 2), end});

        Nubra::ParameterProperty* frequency = parameter(b, CFXEQ_Band::kFrequency);
        Nubra::ParameterProperty* gain = parameter(b, CFXEQ_Band::kGain);
        EXPECT_NEAR(CEQDisplay::frequencyToX(frequency->getValue(), width), to.x - display->getViewSize().left, 0.05);
        // 20 dB over half of the display's height, to the pixel.
        const double half = display->getViewSize().getHeight() / 2;
        EXPECT_NEAR(gain->getValue(), (centreY - to.y) * 20.0 / half, 0.5);
        EXPECT_NEAR(display->handleCentre(b).x, to.x, 0.05);
        EXPECT_NEAR(display->handleCentre(b).y, to.y, 1.6);
        EXPECT_NEAR(measuredGain(frequency->getValue()), gain->getValue(), 0.3);
        // One gesture over the two parameters, told to the host.
        const std::vector<Kind> kinds = host.kinds();
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), testing_support::Gesture::kBegin);
        EXPECT_EQ(kinds.back(), testing_support::Gesture::kEnd);
        EXPECT_TRUE(touched(frequency->hostIndex));
        EXPECT_TRUE(touched(gain->hostIndex));
        // Flat again, so the next band is measured alone.
        gain->setValue(0.0f);
    }
}

TEST_F(EqEditorsTest, ARightClickOpensTheEditorsMenuWhichFlipsOrResetsTheCurve) {
    show();
    const CPoint overCurve = inFrame(CPoint(200, 40));
    const CPoint overGainField = centreOf(large->getBandControls(1).gain);
    const float gains[CFXEqualizer::kNumBands] = {6.0f, -3.0f, 0.0f, 12.5f};
    auto setCurve = [&] {
        for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
            parameter(b, CFXEQ_Band::kGain)->setValue(gains[b]);
            parameter(b, CFXEQ_Band::kFrequency)->setValue(300.0f * float(b + 1));
            parameter(b, CFXEQ_Band::kQ)->setValue(0.7f);
        }
        parameter(0, CFXEQ_Band::kType)->setValue(kEqLowShelf);
        parameter(2, CFXEQ_Band::kEnable)->setValue(0.0f);
    };
    setCurve();
    const std::vector<float> curve = values();

    // Over the curve display too: the editor's menu, not the display's.
    window()->menuChoices.push_back(0);
    click(frame, overCurve, kRButton);
    EXPECT_EQ(lastMenu(), (std::vector<std::string>{"Flip EQ", "Reset EQ"}));
    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b)
        EXPECT_FLOAT_EQ(parameter(b, CFXEQ_Band::kGain)->getValue(), -gains[b]) << b;

    // Dismissed: nothing changes.
    setCurve();
    window()->menuChoices.push_back(-1);
    click(frame, overGainField, kRButton);
    EXPECT_EQ(lastMenu(), (std::vector<std::string>{"Flip EQ", "Reset EQ"}));
    EXPECT_EQ(values(), curve);

    // Reset: frequency, gain, Q and shape back to their defaults; the switches stay.
    window()->menuChoices.push_back(1);
    click(frame, overCurve, kRButton);
    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
        for (int32_t k : {CFXEQ_Band::kFrequency, CFXEQ_Band::kGain, CFXEQ_Band::kQ, CFXEQ_Band::kType})
            EXPECT_FLOAT_EQ(parameter(b, k)->getValue(), parameter(b, k)->getDefault()) << b << " " << k;
    }
    EXPECT_FALSE(parameter(2, CFXEQ_Band::kEnable)->getValueBool());
}

TEST_F(EqEditorsTest, ARightClickWithAModifierOrAnotherButtonGoesToTheViewUnderTheMouse) {
    show();
    CEQDisplay* display = large->getCurveDisplay();
    const CPoint typeMenu = centreOf(large->getBandControls(0).type);
    for (int modifier : {kShift, kControl, kAlt, kLButton}) {
        SCOPED_TRACE(modifier);
        const std::size_t shown = window()->shownMenus.size();
        // Over the type menu the menu's own pop-up opens.
        window()->menuChoices.push_back(-1);
        click(frame, typeMenu, kRButton | modifier);
        ASSERT_EQ(window()->shownMenus.size(), shown + 1);
        EXPECT_EQ(lastMenu().front(), "Peak");
        // Over an empty part of the curve nothing opens.
        click(frame, inFrame(CPoint(200, 140)), kRButton | modifier);
        EXPECT_EQ(window()->shownMenus.size(), shown + 1);
    }
    // A middle click on a handle is the display's own: it resets that band's gain.
    parameter(0, CFXEQ_Band::kGain)->setValue(9.0f);
    parameter(1, CFXEQ_Band::kGain)->setValue(9.0f);
    click(frame, inFrame(display->handleCentre(0)), kMButton);
    EXPECT_FLOAT_EQ(parameter(0, CFXEQ_Band::kGain)->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(parameter(1, CFXEQ_Band::kGain)->getValue(), 9.0f);
}

TEST_F(EqEditorsTest, InCustomisationModeOnlyTheValueFieldsAreAssignable) {
    show();
    const CFXEqEditor::BandControls& band = large->getBandControls(2);
    struct Case {
        const char* what;
        CPoint where;
        Nubra::ParameterProperty* expected;
    };
    const Case cases[] = {
        {"frequency field", band.frequency->getViewSize().getCenter(), parameter(2, CFXEQ_Band::kFrequency)},
        {"gain field", band.gain->getViewSize().getCenter(), parameter(2, CFXEQ_Band::kGain)},
        {"Q field", band.q->getViewSize().getCenter(), parameter(2, CFXEQ_Band::kQ)},
        {"type menu", band.type->getViewSize().getCenter(), nullptr},
        {"switch", band.enable->getViewSize().getCenter(), nullptr},
        {"curve handle", large->getCurveDisplay()->handleCentre(2), nullptr},
        {"nothing", CPoint(438, 190), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(large->getParameterAt(c.where), c.expected) << c.what;
}

// The pads' editors the panel does not show poll nothing: the timer runs only while the editor is
// in the window, and taken out it also stops the spectrum.
TEST_F(EqEditorsTest, TheEditorsTimerRunsOnlyWhileItIsInTheWindow) {
    EXPECT_FALSE(CTimerObject::isRunning(large)) << "made, not shown";
    show();
    EXPECT_TRUE(CTimerObject::isRunning(large));
    large->onTimer(CFXEqEditor::kPollPeriodMs); // shown: the equaliser analyses
    panel->setEqEditor(nullptr);
    EXPECT_FALSE(CTimerObject::isRunning(large));
    render();
    EXPECT_FALSE(eq->isSpectrumReady());
    show();
    EXPECT_TRUE(CTimerObject::isRunning(large));
}

TEST_F(EqEditorsTest, TheSpectrumIsTakenOnlyWhileTheLargeEditorIsShown) {
    CFFTRenderer* renderer = large->getSpectrumRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getAxis(), CEQDisplay::kFrequencyAxis) << "the spectrum lies on the curve's axis";
    EXPECT_EQ(renderer->getCurveColour(), (CColor{161, 163, 193, 50}));
    EXPECT_EQ(renderer->getFillColour(), (CColor{161, 163, 193, 25}));
    const testing_support::Signal tone = testing_support::sine(4096, 1000.0, kRate);

    // Hidden: the equaliser takes no spectrum.
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    testing_support::render(*eq, tone, kBlock);
    EXPECT_FALSE(eq->isSpectrumReady());

    show();
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    for (int window = 0; window < 2; ++window) {
        testing_support::render(*eq, testing_support::sine(CFXEqualizer::kAnalysisLength, 1000.0, kRate), kBlock);
        ASSERT_TRUE(eq->isSpectrumReady());
        large->onTimer(CFXEqEditor::kPollPeriodMs);
        EXPECT_FALSE(eq->isSpectrumReady()) << "taken over and given back";
    }
    EXPECT_TRUE(renderer->hasNewWindow());
    // A new spectrum asks for its own area only, not the whole editor with its band controls.
    for (int32_t band = 0; band < CFXEqualizer::kNumBands; ++band) {
        const CFXEqEditor::BandControls& controls = large->getBandControls(band);
        for (const CView* control : std::initializer_list<const CView*>{controls.enable, controls.frequency,
                                                                        controls.gain, controls.q, controls.type})
            EXPECT_FALSE(control->isDirty()) << "band " << band << ": " << control->getClassName();
    }
    const CRect spectrum = testing_support::frameRect(*large->getCurveDisplay());
    ASSERT_GT(frame->getDirtyRectCount(), 0);
    for (int i = 0; i < frame->getDirtyRectCount(); ++i) {
        CRect within = frame->getDirtyRect(i);
        within.bound(spectrum);
        EXPECT_EQ(within, frame->getDirtyRect(i)) << "dirty rect " << i << " lies in the spectrum";
    }
    redraw();
    testing_support::dumpFramePng(*frame, "CFXEqEditor_spectrum");
    EXPECT_FALSE(renderer->hasNewWindow()) << "analysed at the redraw";
    const float* levels = renderer->levels();
    const int32_t toneBin = int32_t(std::lround(1000.0 * CFFTRenderer::kWindowLength / kRate));
    EXPECT_GT(levels[toneBin], levels[toneBin * 8] + 30.0f) << "the tone stands out of the spectrum";
    const std::vector<float> shown(levels, levels + CFFTRenderer::kWindowLength);

    // Hidden again: the analysis stops at once and the last spectrum stays.
    panel->setEqEditor(nullptr);
    EXPECT_FALSE(large->isVisible());
    testing_support::render(*eq, tone, kBlock);
    EXPECT_FALSE(eq->isSpectrumReady());
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    EXPECT_EQ(std::vector<float>(renderer->levels(), renderer->levels() + CFFTRenderer::kWindowLength), shown);
}

// A stopped transport hands the analyser nothing more: the spectrum falls away as under silence
// instead of standing on its last frame, and once it lies at the floor the editor asks for no
// more redraws of it. A host's large blocks leave polls without a spectrum that change nothing.
TEST_F(EqEditorsTest, TheSpectrumFallsAwayWhenNothingMoreReachesTheAnalyser) {
    show();
    CFFTRenderer* renderer = large->getSpectrumRenderer();
    ASSERT_NE(renderer, nullptr);
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    for (int window = 0; window < 2; ++window) {
        testing_support::render(*eq, testing_support::sine(CFXEqualizer::kAnalysisLength, 1000.0, kRate), kBlock);
        ASSERT_TRUE(eq->isSpectrumReady());
        large->onTimer(CFXEqEditor::kPollPeriodMs);
    }
    frame->setDirty(true);
    redraw();
    const int32_t toneBin = int32_t(std::lround(1000.0 * CFFTRenderer::kWindowLength / kRate));
    const float playing = renderer->displayValues()[toneBin];
    ASSERT_GT(playing, -CFFTRenderer::kLevelFloor + 30.0f) << "the tone shows";
    EXPECT_FALSE(renderer->showsSilence());

    // Polls as far apart as a large host block leaves them: the tone still stands.
    for (int poll = 0; poll < CFXEqEditor::kSilentAfterPolls; ++poll) {
        large->onTimer(CFXEqEditor::kPollPeriodMs);
        frame->setDirty(true);
        redraw();
    }
    EXPECT_EQ(renderer->displayValues()[toneBin], playing) << "a pause of one host block is no silence";

    // The transport stops: the equaliser is called no more.
    int polls = 0;
    for (; polls < 400 && !renderer->showsSilence(); ++polls) {
        large->onTimer(CFXEqEditor::kPollPeriodMs);
        frame->setDirty(true);
        redraw();
    }
    EXPECT_TRUE(renderer->showsSilence()) << "the spectrum falls to the floor";
    EXPECT_LT(polls, 200) << "within five seconds";
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    EXPECT_EQ(frame->getDirtyRectCount(), 0) << "nothing left to draw asks for no redraw";

    // Playing again shows the tone again.
    testing_support::render(*eq, testing_support::sine(CFXEqualizer::kAnalysisLength, 1000.0, kRate), kBlock);
    ASSERT_TRUE(eq->isSpectrumReady());
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    testing_support::render(*eq, testing_support::sine(CFXEqualizer::kAnalysisLength, 1000.0, kRate), kBlock);
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    frame->setDirty(true);
    redraw();
    EXPECT_GT(renderer->displayValues()[toneBin], -CFFTRenderer::kLevelFloor + 30.0f);
}

// The spectrum stands behind the curves, in the plot right of the decibel labels' column and above
// the frequency figures: tones at both ends of the axis fill the plot and leave the column, the
// figures' row and the display's bottom edge as they were.
// The row of frequency figures under the large editor's plot shows the figures alone: a band cut
// far down keeps its handle, ring and number over the plot, and the row looks as with every band
// flat. A grab of the handle kept there moves the gain by what the pointer moves, from where it was.
TEST_F(EqEditorsTest, ABandCutFarDownLeavesTheFrequencyFiguresClear) {
    show();
    CEQDisplay* display = large->getCurveDisplay();
    const CRect curve = testing_support::frameRect(*display);
    const CPoint shift(curve.left - display->getViewSize().left, curve.top - display->getViewSize().top);
    const auto rowPixels = [&] {
        redraw();
        std::vector<uint32_t> row;
        for (int y = int(curve.bottom - CEQDisplay::kFrequencyRowHeight); y < int(curve.bottom); ++y)
            for (int x = int(curve.left); x < int(curve.right); ++x) {
                const testing_support::Rgba p = testing_support::framePixel(*frame, x, y);
                row.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
            }
        return row;
    };
    const std::vector<uint32_t> flat = rowPixels();
    Nubra::ParameterProperty* gain = parameter(1, CFXEQ_Band::kGain);
    for (float cut : {-15.0f, -13.0f, -11.0f}) {
        gain->setValue(cut);
        EXPECT_EQ(rowPixels(), flat) << cut << " dB";
    }
    testing_support::dumpFramePng(*frame, "eq_large_low_gain");

    gain->setValue(-15.0f);
    redraw();
    const CPoint centre = display->handleCentre(1);
    const double keptY = display->plotArea().bottom - CEQDisplay::kHandleSize / 2.0 - 3.0;
    ASSERT_LT(keptY, centre.y) << "the handle stands above where its gain would put it";
    const CPoint held(centre.x + shift.x, keptY + shift.y);
    const double halfHeight = display->getViewSize().getHeight() / 2.0;
    testing_support::drag(frame, {held, CPoint(held.x, held.y - 6.0)});
    EXPECT_NEAR(gain->getValue(), -15.0f + CEQDisplay::kGainRange * 6.0 / halfHeight, 0.4f);
}

TEST_F(EqEditorsTest, TheSpectrumIsDrawnOnlyInThePlot) {
    show();
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    const CRect curve = testing_support::frameRect(*large->getCurveDisplay());
    CRect plot = large->getCurveDisplay()->plotArea();
    plot.offset(curve.left - large->getCurveDisplay()->getViewSize().left,
                curve.top - large->getCurveDisplay()->getViewSize().top);
    ASSERT_GT(plot.left, curve.left) << "the labels have a column";
    const auto pixels = [&](const CRect& r) {
        std::vector<uint32_t> out;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x) {
                const testing_support::Rgba p = testing_support::framePixel(*frame, x, y);
                out.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
            }
        return out;
    };
    struct Area {
        const char* name;
        CRect rect;
    };
    const Area outside[] = {
        {"the label column", CRect(curve.left, curve.top, plot.left, curve.bottom)},
        {"the bottom edge", CRect(curve.left, curve.bottom - 1, curve.right, curve.bottom)},
        {"the frequency figures' row",
         CRect(curve.left, curve.bottom - CEQDisplay::kFrequencyRowHeight, curve.right, curve.bottom)}};
    const CRect inside(plot.left, plot.top, plot.right, plot.bottom - 1);
    redraw();
    std::vector<std::vector<uint32_t>> quiet;
    for (const Area& a : outside)
        quiet.push_back(pixels(a.rect));
    const std::vector<uint32_t> quietPlot = pixels(inside);

    // A deep tone, whose peak lies at the axis' low end behind the labels, and one in the middle.
    testing_support::Signal tones = testing_support::sine(CFXEqualizer::kAnalysisLength, 30.0, kRate);
    const testing_support::Signal middle = testing_support::sine(CFXEqualizer::kAnalysisLength, 1000.0, kRate);
    for (size_t i = 0; i < tones.size(); ++i) {
        tones.left[i] += middle.left[i];
        tones.right[i] += middle.right[i];
    }
    for (int window = 0; window < 2; ++window) {
        testing_support::render(*eq, tones, kBlock);
        ASSERT_TRUE(eq->isSpectrumReady());
        large->onTimer(CFXEqEditor::kPollPeriodMs);
    }
    // The window's own redraw of what the editor marked; the test window only records the marks.
    frame->setDirty(true);
    redraw();
    EXPECT_NE(pixels(inside), quietPlot) << "the tones' spectrum shows in the plot";
    for (size_t i = 0; i < std::size(outside); ++i)
        EXPECT_EQ(pixels(outside[i].rect), quiet[i]) << "the spectrum runs over " << outside[i].name;
}

// A tone played into the equaliser at the rate it runs at peaks in the drawn spectrum where the
// curve's own axis (its grid, its handles) puts the tone's frequency: each of the rates a host
// commonly runs at with a low, a middle and a high tone.
constexpr float kHostRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr double kToneFrequencies[] = {100.0, 1000.0, 10000.0};

class EqSpectrumOnTheCurvesAxis : public EqEditorsTest,
                                  public testing::WithParamInterface<std::tuple<float, double>> {};

TEST_P(EqSpectrumOnTheCurvesAxis, AToneAtTheEqualisersRatePeaksWhereTheCurvesAxisPutsItsFrequency) {
    const auto [rate, hertz] = GetParam();
    testing_support::setUp(*eq, rate, kBlock);
    show();
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    const testing_support::EqPlotInFrame plot(*large->getCurveDisplay());
    frame->setDirty(true);
    redraw();
    const std::vector<uint32_t> quiet = testing_support::areaPixels(*frame, plot.plot);

    ASSERT_TRUE(testing_support::playTone(*eq, hertz, rate, testing_support::kSpectrumToneAmplitude, kBlock,
                                          [this] { large->onTimer(CFXEqEditor::kPollPeriodMs); }));
    frame->setDirty(true);
    redraw();
    testing_support::dumpFramePng(*frame, "CFXEqEditor_tone_" + std::to_string(int(hertz)) + "Hz_at_" +
                                              std::to_string(int(rate)));
    const double peak = testing_support::highestChangeX(*frame, plot.plot, quiet);
    ASSERT_FALSE(std::isnan(peak)) << "the tone shows";
    EXPECT_NEAR(peak, plot.xOf(hertz), testing_support::kSpectrumPeakPixels) << hertz << " Hz at " << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Tones, EqSpectrumOnTheCurvesAxis,
                         testing::Combine(testing::ValuesIn(kHostRates), testing::ValuesIn(kToneFrequencies)),
                         [](const testing::TestParamInfo<std::tuple<float, double>>& info) {
                             return std::to_string(int(std::get<1>(info.param))) + "HzAt" +
                                    std::to_string(int(std::get<0>(info.param)));
                         });

TEST_F(EqEditorsTest, BehindAHiddenWindowTheSpectrumIsNotTaken) {
    show();
    auto* window = static_cast<testing_support::COffscreenPlatformFrame*>(frame->getPlatformFrame());
    ASSERT_NE(window, nullptr);
    window->shown = false;
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    testing_support::render(*eq, testing_support::sine(CFXEqualizer::kAnalysisLength, 1000.0, kRate), kBlock);
    EXPECT_FALSE(eq->isSpectrumReady());
    window->shown = true;
    large->onTimer(CFXEqEditor::kPollPeriodMs);
    testing_support::render(*eq, testing_support::sine(CFXEqualizer::kAnalysisLength, 1000.0, kRate), kBlock);
    EXPECT_TRUE(eq->isSpectrumReady());
}

TEST_F(EqEditorsTest, ABandChangedAwayFromTheEditorsThreadShowsAtTheIdle) {
    show();
    CEQDisplay* display = large->getCurveDisplay();
    ASSERT_FALSE(display->plainPlot().isBandStale(1));
    ASSERT_FALSE(display->isDirty());
    std::thread automation([&] { parameter(1, CFXEQ_Band::kGain)->setValue(10.0f); });
    automation.join();
    EXPECT_FALSE(display->plainPlot().isBandStale(1)) << "the curve is not touched off the interface thread";
    EXPECT_FALSE(display->isDirty());
    Nubra::deliverInterfaceNotices();
    EXPECT_TRUE(display->plainPlot().isBandStale(1));
    EXPECT_TRUE(display->isDirty());
}

} // namespace
