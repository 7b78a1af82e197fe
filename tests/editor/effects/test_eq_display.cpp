// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/interface_notice.h"
#include "editor/effects/eq_display.h"

#include "engine/effects/fx_equalizer.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/gui/picture_check.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::drag;
using testing_support::Gesture;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// Tests the equaliser's curve display against a real CFXEqualizer, so that a gesture is followed
// from the pointer through the band parameters to the host's record and, in one case, to the
// sound. The fixture binds each band's parameters and modulation pairs to a display 400 pixels
// wide and 200 high, where one decibel is 5 pixels and the centre line is 100 pixels below the
// top. Curves are held in two plots, one for the plain values and one for the modulated ones. A
// parameter change marks a band stale and the next draw recomputes it, which is why many tests
// draw before they read points.
constexpr int32_t kBandParameters = CFXEQ_Band::kNumParameters;
// The offset from the frame's origin is deliberate work for the tests: display coordinates and
// frame coordinates differ by 50 and 40, so a mix-up of the two shows as a wrong result.
const CRect kDisplay(50, 40, 450, 240);

class EQDisplayTest : public ::testing::Test {
protected:
    EQDisplayTest() {
        testing_support::setUp(eq, 44100.0f, 256);
        // Give the equaliser's parameters host places so the gestures can be told apart.
        for (int32_t i = 0; i < CFXEqualizer::kNumParameters; ++i) {
            // The recorded gestures carry this index, so a parameter's place in the equaliser,
            // band * kBandParameters + k, also identifies it in the host's list.
            eq.getParameter(i)->hostIndex = i;
            eq.getParameter(i)->setAutomatable(true);
        }
        hint.setUnitCode(Nubra::kUnitText);
        editor.open(nullptr);
        frame = editor.getFrame();
        CEQDisplay::CInfo info;
        info.size = kDisplay;
        info.frame = frame;
        info.hintProperty = &hint;
        for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b) {
            CEQDisplay::BandRecord r;
            r.frequency = parameter(b, CFXEQ_Band::kFrequency);
            r.gain = parameter(b, CFXEQ_Band::kGain);
            r.q = parameter(b, CFXEQ_Band::kQ);
            r.type = parameter(b, CFXEQ_Band::kType);
            r.enable = parameter(b, CFXEQ_Band::kEnable);
            // Modulation pairs use the same flat index as the parameters. The display gets
            // pointers into the equaliser's own values, so a later write to a pair needs no new
            // binding.
            r.frequencyModulation = eq.getModulationPair(b * kBandParameters + CFXEQ_Band::kFrequency);
            r.gainModulation = eq.getModulationPair(b * kBandParameters + CFXEQ_Band::kGain);
            r.qModulation = eq.getModulationPair(b * kBandParameters + CFXEQ_Band::kQ);
            r.typeModulation = eq.getModulationPair(b * kBandParameters + CFXEQ_Band::kType);
            info.bands.push_back(r);
        }
        info.create();
        display = static_cast<CEQDisplay*>(info.view);
        frame->addView(display);
        // The first draw computes both plots and leaves the display clean, so stale bands and
        // dirty flags seen later come from the test itself.
        frame->draw(nullptr);
    }
    // The editor closes before any member is destroyed, so the display goes while the equaliser
    // and the hint property it is bound to still exist.
    ~EQDisplayTest() override { editor.close(); }

    Nubra::ParameterProperty* parameter(int32_t band, int32_t k) { return eq.getParameter(band * kBandParameters + k); }
    // The gain in dB the equaliser gives a sine of that frequency.
    double measuredGain(double hertz) {
        // Clears what an earlier run left in the filters, so that the result depends only on the
        // current parameters.
        eq.reset();
        const testing_support::Signal in = testing_support::sine(44100, hertz, 44100.0);
        const testing_support::Signal out = testing_support::render(eq, in, 256);
        // Both levels are taken from frame 22050 on, the second half of the one-second tone, which
        // keeps the filters' settling time out of the ratio. Equal levels give 0 dB and a doubled
        // output gives about 6 dB.
        return 20.0 * std::log10(testing_support::rms(out.left, 22050) / testing_support::rms(in.left, 22050));
    }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 500, 300};
    CFXEqualizer eq;
    Nubra::ParameterProperty hint;
    CFrame* frame = nullptr;
    CEQDisplay* display = nullptr;
};

TEST(EQDisplayAxis, RunsFromSixteenHertzToTheTopOfTheRange) {
    EXPECT_NEAR(CEQDisplay::frequencyToX(16.0f, 400.0), 0.0, 1e-3);
    EXPECT_NEAR(CEQDisplay::frequencyToX(22050.0f, 400.0), 400.0, 1e-3);
    EXPECT_NEAR(CEQDisplay::frequencyToX(40000.0f, 400.0), 400.0, 1e-3) << "higher frequencies sit on the right edge";
    // 20 dB is half the height above the centre, moved half a pixel further out.
    EXPECT_DOUBLE_EQ(CEQDisplay::gainToOffset(20.0f, 200.0), -100.5);
    // Offsets grow downwards, so a cut is positive: 10 dB is 50 pixels, and the extra half pixel
    // points away from the centre here too.
    EXPECT_DOUBLE_EQ(CEQDisplay::gainToOffset(-10.0f, 200.0), 50.5);
}

TEST_F(EQDisplayTest, HandleDragMovesTheBandsFrequencyAndGainInTheEffect) {
    const CPoint centre = display->handleCentre(1);
    ASSERT_NEAR(centre.x, kDisplay.left + CEQDisplay::frequencyToX(1000.0f, 400.0), 1e-6);
    // At 0 dB the handle stands half a pixel below the centre line, the same half pixel that
    // gainToOffset adds.
    ASSERT_NEAR(centre.y, kDisplay.top + 100.5, 1e-6);
    // Empties the record so that the first entry is the begin of this drag.
    host.gestures.clear();

    const CPoint target(centre.x + 60.0, centre.y - 40.0);
    drag(frame, {centre, target});

    const float frequency = parameter(1, CFXEQ_Band::kFrequency)->getValue();
    const float gain = parameter(1, CFXEQ_Band::kGain)->getValue();
    EXPECT_NEAR(CEQDisplay::frequencyToX(frequency, 400.0), target.x - kDisplay.left, 0.01);
    // The target is 39.5 pixels above the centre line. Taking off the half pixel leaves 39 pixels
    // or 7.8 dB, and the tolerance of 0.21 admits that as well as a full 8 dB.
    EXPECT_NEAR(gain, 8.0f, 0.21f) << "40 pixels up of a 100-pixel half height";
    // The other bands are untouched.
    EXPECT_FLOAT_EQ(parameter(0, CFXEQ_Band::kFrequency)->getValue(), 220.0f);
    EXPECT_FLOAT_EQ(parameter(2, CFXEQ_Band::kGain)->getValue(), 0.0f);
    // The handle follows the pointer.
    EXPECT_NEAR(display->handleCentre(1).x, target.x, 0.01);
    // A gain of exactly 8 dB would draw the handle 40.5 pixels above the centre, one pixel from
    // the pointer, so the tolerance is just over one.
    EXPECT_NEAR(display->handleCentre(1).y, target.y, 1.1);
    // The equaliser itself now lifts that frequency by that gain.
    EXPECT_NEAR(measuredGain(frequency), gain, 0.05);

    // One gesture over both parameters: begin, the moves, end.
    const int32_t f = 1 * kBandParameters + CFXEQ_Band::kFrequency;
    const int32_t g = 1 * kBandParameters + CFXEQ_Band::kGain;
    // Two begins, two ends and at least one value for each parameter make six. The assertion also
    // protects the indexing from both ends below.
    ASSERT_GE(host.gestures.size(), 6u);
    EXPECT_EQ(host.gestures[0], (Gesture{Gesture::kBegin, f, 0.0f}));
    EXPECT_EQ(host.gestures[1], (Gesture{Gesture::kBegin, g, 0.0f}));
    EXPECT_EQ(host.gestures[host.gestures.size() - 2], (Gesture{Gesture::kEnd, f, 0.0f}));
    EXPECT_EQ(host.gestures.back(), (Gesture{Gesture::kEnd, g, 0.0f}));
    // The entry just before the two ends must be a value, so neither parameter is closed while the
    // other is still being moved.
    EXPECT_EQ(host.gestures[host.gestures.size() - 3].kind, Gesture::kPerform);
}

TEST_F(EQDisplayTest, PointerNearTheCentreLineGivesExactlyZeroDecibels) {
    parameter(2, CFXEQ_Band::kGain)->setValue(6.0f);
    frame->draw(nullptr);
    const CPoint centre = display->handleCentre(2);
    // These heights run from 1 pixel above the centre line to 1.5 below it. At 5 pixels per
    // decibel they would otherwise give small gains of a few tenths, hence the exact comparison
    // with zero.
    for (const double y : {kDisplay.top + 99.0, kDisplay.top + 100.5, kDisplay.top + 101.5}) {
        // Every pass starts from 6 dB again, because the previous drag left the gain at zero and a
        // drag from there would prove nothing. The handle's place is read after the reset so that
        // the press hits it.
        parameter(2, CFXEQ_Band::kGain)->setValue(6.0f);
        const CPoint from = display->handleCentre(2);
        drag(frame, {from, CPoint(centre.x, y)});
        EXPECT_EQ(parameter(2, CFXEQ_Band::kGain)->getValue(), 0.0f) << y;
    }
}

TEST_F(EQDisplayTest, RingDragCoversTheQRangeInTwoHundredPixels) {
    Nubra::ParameterProperty* q = parameter(3, CFXEQ_Band::kQ);
    // Starting at the bottom of the range makes the value equal to the distance dragged upwards
    // divided by 200: 100 pixels give 0.5.
    q->setValue(0.0f);
    const CPoint centre = display->handleCentre(3);
    // On the ring, outside the handle.
    const CPoint ring(centre.x + 9.0, centre.y);
    press(frame, ring);
    EXPECT_EQ(display->getActiveBand(), 3);
    move(frame, CPoint(ring.x, ring.y - 100.0));
    EXPECT_NEAR(q->getValue(), 0.5f, 1e-5);
    move(frame, CPoint(ring.x, ring.y - 200.0));
    EXPECT_NEAR(q->getValue(), 1.0f, 1e-5);
    // 260 pixels would be 1.3, so the value has to stop at the top of its range.
    move(frame, CPoint(ring.x, ring.y - 260.0));
    EXPECT_FLOAT_EQ(q->getValue(), 1.0f);
    release(frame, CPoint(ring.x, ring.y - 260.0));
    EXPECT_EQ(display->getActiveBand(), -1);
    // A press on the ring takes hold of the Q alone; the band's frequency keeps its initial 12000
    // Hz.
    EXPECT_FLOAT_EQ(parameter(3, CFXEQ_Band::kFrequency)->getValue(), 12000.0f);
}

TEST_F(EQDisplayTest, ModifiedClicksResetOnlyThatBandsGain) {
    struct Case {
        const char* what;
        int buttons;
    };
    for (const Case& c : {Case{"middle", kMButton}, Case{"control-left", kLButton | kControl}}) {
        for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b)
            parameter(b, CFXEQ_Band::kGain)->setValue(5.0f);
        // A frequency other than the initial 1000 Hz reveals a click that resets more than the
        // gain.
        parameter(1, CFXEQ_Band::kFrequency)->setValue(700.0f);
        frame->draw(nullptr);
        const CPoint centre = display->handleCentre(1);
        click(frame, centre, c.buttons);
        EXPECT_FLOAT_EQ(parameter(1, CFXEQ_Band::kGain)->getValue(), 0.0f) << c.what;
        EXPECT_FLOAT_EQ(parameter(1, CFXEQ_Band::kFrequency)->getValue(), 700.0f) << c.what;
        for (const int32_t other : {0, 2, 3})
            EXPECT_FLOAT_EQ(parameter(other, CFXEQ_Band::kGain)->getValue(), 5.0f) << c.what << " band " << other;
    }
    // Every gesture opened was closed.
    int open = 0;
    // A begin counts +1 and an end -1, so a sum of zero over all the clicks means that none left a
    // parameter held.
    for (const Gesture& g : host.gestures)
        open += g.kind == Gesture::kBegin ? 1 : g.kind == Gesture::kEnd ? -1 : 0;
    EXPECT_EQ(open, 0);
}

TEST_F(EQDisplayTest, ContextMenuOffersShapesOnlyForTheOuterBands) {
    auto* window = CHeadlessScope::lastWindow();
    // The shapes start at entry 2, after the flip and the separator, so the checked entry is the
    // type plus 2: type 1 on band 0 checks entry 3, and type 0 on band 3 checks entry 2.
    parameter(0, CFXEQ_Band::kType)->setValue(1.0f);
    frame->draw(nullptr);
    struct Case {
        int32_t band;
        bool enabled;
        int32_t checkedEntry; // position among the entries, separator counted; -1 none
    };
    for (const Case& c : {Case{0, true, 3}, Case{1, false, -1}, Case{2, false, -1}, Case{3, true, 2}}) {
        // The answer is queued before the click because the click itself opens the menu and takes
        // it. -1 closes the menu without a choice.
        window->menuChoices.push_back(-1);
        click(frame, display->handleCentre(c.band), kRButton);
        COptionMenu* menu = display->getContextMenu();
        // Stops the test on a shorter menu, since the entries are then read by position.
        ASSERT_EQ(menu->getItemCount(), 5) << c.band;
        EXPECT_STREQ(menu->getItemAt(0)->getTitle(), "Flip EQ around X Axis");
        EXPECT_TRUE(menu->getItemAt(1)->isSeparator());
        for (int32_t i = 2; i < 5; ++i) {
            const CMenuItem* item = menu->getItemAt(i);
            EXPECT_EQ((item->getFlags() & CMenuItem::kDisabled) == 0, c.enabled) << c.band << " entry " << i;
            EXPECT_EQ(item->isChecked(), i == c.checkedEntry) << c.band << " entry " << i;
        }
    }
    EXPECT_STREQ(display->getContextMenu()->getItemAt(3)->getTitle(), "Low Shelf");

    // Choosing "High Shelf" on the last band sets its type.
    window->menuChoices.push_back(4);
    click(frame, display->handleCentre(3), kRButton);
    EXPECT_EQ(parameter(3, CFXEQ_Band::kType)->getValueInt(), 2);
    // A shape chosen for a middle band changes nothing (the entries are disabled there).
    window->menuChoices.push_back(2);
    CPoint middle = display->handleCentre(1);
    click(frame, middle, kRButton);
    EXPECT_EQ(parameter(1, CFXEQ_Band::kType)->getValueInt(), 0);
}

TEST_F(EQDisplayTest, FlipNegatesEveryGain) {
    // Boosts, a cut and a zero together: the zero has to stay zero, and the signs must change band
    // by band.
    const float gains[] = {3.0f, -6.0f, 0.0f, 12.5f};
    for (int32_t b = 0; b < 4; ++b)
        parameter(b, CFXEQ_Band::kGain)->setValue(gains[b]);
    CHeadlessScope::lastWindow()->menuChoices.push_back(0);
    // Away from every handle: the flip needs no band.
    CPoint empty(kDisplay.left + 5, kDisplay.top + 5);
    click(frame, empty, kRButton);
    for (int32_t b = 0; b < 4; ++b)
        EXPECT_FLOAT_EQ(parameter(b, CFXEQ_Band::kGain)->getValue(), -gains[b]) << b;
}

TEST_F(EQDisplayTest, HoverShowsTheBandInTheHintAndHighlightsRingOrHandle) {
    const CPoint centre = display->handleCentre(0);
    move(frame, centre, 0);
    EXPECT_EQ(display->getHoverState(), CEQDisplay::kHoverHandle);
    EXPECT_EQ(display->getHoveredBand(), 0);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // value after it free. Bands are numbered from one in the hint, so band 0 reads EQ1.
    EXPECT_EQ(std::string(display->getHint()).rfind("EQ1 Freq: ", 0), 0u) << display->getHint();
    // The hint property refers to the display's own text buffer, so the comparison is of addresses
    // and not of letters.
    EXPECT_EQ(hint.getFormatUserData(), static_cast<const void*>(display->getHint()));

    // Ten pixels from the centre is past the handle but still on the ring; the move further below
    // is clear of both.
    move(frame, CPoint(centre.x + 10.0, centre.y), 0);
    EXPECT_EQ(display->getHoverState(), CEQDisplay::kHoverRing);
    EXPECT_EQ(std::string(display->getHint()).rfind("EQ1 Q: ", 0), 0u) << display->getHint();

    move(frame, CPoint(centre.x + 40.0, centre.y + 60.0), 0);
    EXPECT_EQ(display->getHoverState(), CEQDisplay::kHoverNone);
    EXPECT_STREQ(display->getHint(), "");
}

// A pointer that leaves the display from a handle in one move (its last move inside was over the
// handle) leaves no lit band, read-out or hint behind.
TEST_F(EQDisplayTest, LeavingTheDisplayFromAHandleClearsTheHover) {
    move(frame, display->handleCentre(1), 0);
    ASSERT_EQ(display->getHoveredBand(), 1);
    ASSERT_STRNE(display->getHint(), "");
    // Drawing clears the dirty flag that the hover set, so a flag found after the pointer leaves
    // can come only from the leaving.
    frame->draw(nullptr);
    ASSERT_FALSE(display->isDirty());
    // At x = 530 the pointer is past the display's right edge at 450 and past the 500-pixel editor
    // as well.
    move(frame, CPoint(kDisplay.right + 80.0, kDisplay.bottom + 40.0), 0);
    EXPECT_EQ(display->getHoverState(), CEQDisplay::kHoverNone);
    EXPECT_EQ(display->getHoveredBand(), -1);
    EXPECT_STREQ(display->getHint(), "");
    EXPECT_TRUE(display->isDirty()) << "the read-out is drawn away";
}

// The hovered band's values read whole: the curves, the handles and the grid run beside a
// handle, where its read-out stands, and none of them shows among its letters.
TEST_F(EQDisplayTest, EveryBandsReadOutStandsClearOfTheCurves) {
    for (int32_t b = 0; b < CFXEqualizer::kNumBands; ++b)
        parameter(b, CFXEQ_Band::kGain)->setValue(b % 2 == 0 ? 13.0f : -9.0f);
    // Faults are gathered and reported after the loop, so one run lists them for every band and
    // both pointer positions.
    std::vector<std::string> faults;
    for (int32_t b = 0; b < display->getBandCount(); ++b) {
        const CPoint centre = display->handleCentre(b);
        // On the ring the read-out has its Q line too.
        for (const CPoint at : {centre, CPoint(centre.x, centre.y - 9.0)}) {
            move(frame, at, 0);
            frame->draw(nullptr);
            testing_support::dumpFramePng(*frame, "CEQDisplay_readout_" + std::to_string(b + 1));
            ASSERT_FALSE(display->readoutRect().isEmpty()) << "band " << b << " shows its values";
            const CColor shown = display->readoutColour;
            // Hides the letters by setting their alpha to zero and shows them by restoring the
            // saved colour, so that the check can look at what is drawn beneath them. The colour
            // is restored first on each call, which makes the calls independent of their order.
            const auto showText = [&](bool on) {
                display->readoutColour = shown;
                if (!on)
                    display->readoutColour.alpha = 0;
            };
            const auto found = testing_support::drawingUnderLetters(*frame, "read-out of band " + std::to_string(b + 1),
                                                                    display->readoutRect(), showText);
            faults.insert(faults.end(), found.begin(), found.end());
        }
    }
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    move(frame, CPoint(kDisplay.right + 80.0, kDisplay.bottom + 40.0), 0);
    frame->draw(nullptr);
    EXPECT_TRUE(display->readoutRect().isEmpty()) << "no read-out once the pointer left";
}

TEST_F(EQDisplayTest, WheelOverTheRingStepsQ) {
    Nubra::ParameterProperty* q = parameter(2, CFXEQ_Band::kQ);
    q->setValue(0.5f);
    const CPoint ring(display->handleCentre(2).x, display->handleCentre(2).y - 9.0);
    EXPECT_TRUE(display->onWheel(ring, 2.0f, 0));
    // One wheel step is 0.05 of the range, so two raise 0.5 to 0.6.
    EXPECT_NEAR(q->getValue(), 0.6f, 1e-5);
    EXPECT_TRUE(display->onWheel(ring, -1.0f, kShift));
    // Shift makes the step ten times finer: one step down takes 0.005 off.
    EXPECT_NEAR(q->getValue(), 0.595f, 1e-5);
    // Away from every ring the wheel is reported as not handled.
    EXPECT_FALSE(display->onWheel(CPoint(kDisplay.left + 3, kDisplay.top + 3), 1.0f, 0));
}

TEST_F(EQDisplayTest, CurvesFollowTheParametersAndSwitchedOffBandsDropOut) {
    parameter(1, CFXEQ_Band::kGain)->setValue(10.0f);
    frame->draw(nullptr);
    // Held by reference, so after the next draw the same name shows the recomputed curve.
    const Tovik_EQPlot& plot = display->plainPlot();
    const int32_t x = int32_t(CEQDisplay::frequencyToX(1000.0f, 400.0));
    const double centreY = kDisplay.top + 100.0;
    // The points are indexed by column from the display's left edge, while their y is in frame
    // coordinates; that is why the centre line includes kDisplay.top.
    EXPECT_NEAR(centreY - plot.points()[size_t(x)].y, 50.0, 1.5) << "10 dB is a quarter of the height";
    EXPECT_NEAR(centreY - display->modulatedPlot().points()[size_t(x)].y, 50.0, 1.5);
    // The curve is drawn where the plot put it: lit pixels around its top, none well above.
    EXPECT_GT(
        testing_support::countDiffering(*frame, x + 48, int(centreY) - 53, x + 53, int(centreY) - 47, {0, 0, 0, 0}), 0);
    testing_support::dumpFramePng(*frame, "eq_display");

    parameter(1, CFXEQ_Band::kEnable)->setValue(0.0f);
    frame->draw(nullptr);
    // With its only non-zero band switched off the curve is flat, and exactly so, hence the strict
    // comparison.
    EXPECT_DOUBLE_EQ(plot.points()[size_t(x)].y, centreY);
    EXPECT_DOUBLE_EQ(display->modulatedPlot().points()[size_t(x)].y, centreY);
}

TEST_F(EQDisplayTest, ChangesFromAnotherThreadWaitForTheIdle) {
    const int32_t x = int32_t(CEQDisplay::frequencyToX(4000.0f, 400.0));
    const double before = display->plainPlot().points()[size_t(x)].y;
    std::thread automation([&] { parameter(2, CFXEQ_Band::kGain)->setValue(-12.0f); });
    // The join makes sure the change is complete before the next check; a band that is not stale
    // then shows that the notice is waiting, not that the thread was late.
    automation.join();
    EXPECT_FALSE(display->plainPlot().isBandStale(2)) << "the plots are the interface thread's alone";
    Nubra::deliverInterfaceNotices();
    EXPECT_TRUE(display->plainPlot().isBandStale(2));
    frame->draw(nullptr);
    // Delivery only marks the band, and the draw does the computing. A cut of 12 dB lowers the
    // curve by 12 * 5 = 60 pixels, and y grows downwards.
    EXPECT_NEAR(display->plainPlot().points()[size_t(x)].y - before, 60.0, 1.5);
}

TEST_F(EQDisplayTest, ModulationMovesOnlyTheModulatedCurve) {
    float* pair = eq.getModulationPair(1 * kBandParameters + CFXEQ_Band::kGain);
    const int32_t x = int32_t(CEQDisplay::frequencyToX(1000.0f, 400.0));
    const double centreY = kDisplay.top + 100.0;
    // A modulated value half the range up: 0 dB becomes +7.5 dB.
    pair[1] = 0.5f;
    // The pair is plain memory, and writing to it notifies nobody, so the display has to be told
    // to look at it again.
    display->updateCurves();
    frame->draw(nullptr);
    // 7.5 dB at 5 pixels per decibel is 37.5 pixels.
    EXPECT_NEAR(centreY - display->modulatedPlot().points()[size_t(x)].y, 37.5, 1.5);
    EXPECT_DOUBLE_EQ(display->plainPlot().points()[size_t(x)].y, centreY);
    pair[1] = 0.0f;
    display->updateCurves();
    frame->draw(nullptr);
    EXPECT_DOUBLE_EQ(display->modulatedPlot().points()[size_t(x)].y, centreY);
}

TEST_F(EQDisplayTest, ResetLeavesTheSwitchesAndACopyFollowsTheSameBands) {
    parameter(0, CFXEQ_Band::kFrequency)->setValue(900.0f);
    parameter(3, CFXEQ_Band::kGain)->setValue(-7.0f);
    parameter(3, CFXEQ_Band::kType)->setValue(2.0f);
    // Switched off before the reset, and expected to be off after it, while frequency, gain and
    // type return to their initial values.
    parameter(2, CFXEQ_Band::kEnable)->setValue(0.0f);
    display->resetBands();
    EXPECT_FLOAT_EQ(parameter(0, CFXEQ_Band::kFrequency)->getValue(), 220.0f);
    EXPECT_FLOAT_EQ(parameter(3, CFXEQ_Band::kGain)->getValue(), 0.0f);
    EXPECT_EQ(parameter(3, CFXEQ_Band::kType)->getValueInt(), 0);
    EXPECT_FLOAT_EQ(parameter(2, CFXEQ_Band::kEnable)->getValue(), 0.0f);

    CView* copy = display->newCopy();
    auto* other = static_cast<CEQDisplay*>(copy);
    EXPECT_TRUE(other->isTypeOf("CEQDisplay"));
    EXPECT_TRUE(other->isTypeOf("CControl"));
    EXPECT_EQ(other->getBandCount(), 4);
    parameter(1, CFXEQ_Band::kGain)->setValue(9.0f);
    // The copy was never added to a frame or drawn, yet it hears of the change, so it listens to
    // the parameters on its own account.
    EXPECT_TRUE(other->plainPlot().isBandStale(1));
    copy->release();
    parameter(1, CFXEQ_Band::kGain)->setValue(3.0f); // the copy has let go
}

// The decibel labels stand left of where the curves are drawn: a curve through a label's height
// (the flat one through "+0dB", a boosted or cut low shelf through "+15dB" or "-15dB", with its
// fill over the labels between) leaves the label's pixels as the flat curve leaves them.
TEST_F(EQDisplayTest, CurvesLeaveTheDecibelLabelsClear) {
    // Draws first, then collects each label's pixels with its text. The label boxes are relative
    // to the display, so its origin is added to reach frame pixels.
    const auto labelPixels = [&] {
        frame->draw(nullptr);
        std::vector<std::pair<std::string, std::vector<uint32_t>>> pixels;
        for (const CEQDisplay::GainLabel& label : display->gainLabels()) {
            std::vector<uint32_t> box;
            for (int y = int(kDisplay.top + label.box.top); y < int(kDisplay.top + label.box.bottom); ++y)
                for (int x = int(kDisplay.left + label.box.left); x < int(kDisplay.left + label.box.right); ++x) {
                    const testing_support::Rgba p = testing_support::framePixel(*frame, x, y);
                    box.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
                }
            pixels.emplace_back(label.text, box);
        }
        return pixels;
    };
    // The reference picture, taken while all gains are still zero.
    const auto flat = labelPixels();
    ASSERT_EQ(flat.size(), 7u) << "+-15, +-10, +-5 and 0 dB";
    const CRect plot = display->plotArea();
    for (const CEQDisplay::GainLabel& label : display->gainLabels())
        EXPECT_LE(kDisplay.left + label.box.right, plot.left) << label.text << " reaches into the plot";

    struct Case {
        float gain;
        const char* through;
    };
    for (const Case& c : {Case{15.0f, "+15dB"}, Case{-15.0f, "-15dB"}}) {
        parameter(0, CFXEQ_Band::kType)->setValue(float(Tovik_EQPlot::kLowShelf));
        parameter(0, CFXEQ_Band::kGain)->setValue(c.gain);
        // This call also draws, so it has to come before the curve's points are read below.
        const auto shelved = labelPixels();
        // The first column of the plot, right beside the labels, where a curve reaching too far
        // left would enter them.
        const double y = display->plainPlot().points()[size_t(plot.left - kDisplay.left)].y;
        // 15 dB is 75 pixels, so the shelf should run at y = 65 for the boost and y = 215 for the
        // cut, the heights of the two outer labels.
        EXPECT_NEAR(y, kDisplay.top + 100.0 - 75.0 * c.gain / 15.0, 3.0) << "the shelf runs through " << c.through;
        ASSERT_EQ(shelved.size(), flat.size());
        for (size_t i = 0; i < flat.size(); ++i)
            EXPECT_EQ(shelved[i].second, flat[i].second)
                << "a curve runs through \"" << flat[i].first << "\" with the shelf through " << c.through;
    }
}

} // namespace
