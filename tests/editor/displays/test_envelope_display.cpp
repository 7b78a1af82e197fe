// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/interface_notice.h"
#include "editor/displays/envelope_display.h"

#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::drag;
using testing_support::Gesture;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// The display's own law between a normalised value and a plain one.
float law(float k, float t) {
    // Both branches keep 0 at 0 and 1 at 1, and k = 0 gives t back. A negative k lifts the middle
    // and a positive one lowers it: for t = 0.5, k = -0.5 gives 0.75 / 1.25 = 0.6 and k = 0.5
    // gives 1 - 0.75 / 1.25 = 0.4. The law for k undoes the law for -k.
    if (k < 0.0f)
        return (1.0f - k) * t / (1.0f - k * t);
    return 1.0f - (1.0f + k) * (1.0f - t) / (1.0f + k * (1.0f - t));
}
float aboutCentre(float k, float v) {
    // Turns 0..1 into a signed distance from the centre, bends its size and puts the sign back, so
    // 0.5 stays put and both sides mirror each other. For k = 0.6 and v = 0.65: g = 0.3, the law
    // gives about 0.211, and the result is about 0.606.
    const float g = std::clamp(2.0f * v - 1.0f, -1.0f, 1.0f);
    return (1.0f + (g < 0 ? -1.0f : g > 0 ? 1.0f : 0.0f) * law(k, std::fabs(g))) / 2.0f;
}

// A start, attack, decay and release envelope: indices in the node list after addNode.
enum : int32_t {
    // Each node added after the start puts its curve handle into the list just before itself, so
    // nodes have even indices and curve handles odd ones.
    kStart = 0,
    kAttackCurve = 1,
    kAttack = 2,
    kDecayCurve = 3,
    kDecay = 4,
    kReleaseCurve = 5,
    kRelease = 6
};

// Sets up one envelope whose eight parameters belong to the fixture. A test moves the mouse
// through the frame or changes a parameter, then compares the parameters, the laid-out nodes and
// the gestures the host recorded.
class EnvelopeDisplayTest : public ::testing::Test {
protected:
    EnvelopeDisplayTest() {
        // The numbers are the parameter's id, its range and its default. The ids reappear in the
        // recorded gestures (4 is the decay time, 5 the sustain level), and the defaults are what
        // a reset returns to.
        testing_support::makeParameter(attackTime, "Attack", 1, 0.0f, 1000.0f, 100.0f);
        testing_support::makeParameter(attackLevel, "Peak", 2, 0.0f, 1.0f, 1.0f);
        testing_support::makeParameter(attackCurve, "Attack Curve", 3, -1.0f, 1.0f, 0.0f);
        testing_support::makeParameter(decayTime, "Decay", 4, 0.0f, 1000.0f, 200.0f);
        testing_support::makeParameter(sustain, "Sustain", 5, 0.0f, 1.0f, 0.5f);
        testing_support::makeParameter(decayCurve, "Decay Curve", 6, -1.0f, 1.0f, 0.0f);
        testing_support::makeParameter(releaseTime, "Release", 7, 0.0f, 1000.0f, 300.0f);
        testing_support::makeParameter(releaseCurve, "Release Curve", 8, -1.0f, 1.0f, 0.0f);
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    // The parameters and the play position are declared after the editor and are therefore
    // destroyed before it. Closing in the destructor's body runs while they still exist.
    ~EnvelopeDisplayTest() override { editor.close(); }

    // Makes a new display, places it in the frame and remembers it in display. The options apply
    // alike to the three nodes with parameters. A test that builds again first empties the frame,
    // while the parameters keep their values from the round before.
    Tovik_EnvelopeDisplay* build(float curveSkew = 0.0f, bool detent = false, bool snap = false) {
        Tovik_EnvelopeDisplay::CInfo info;
        info.size = CRect(0, 0, 420, 240);
        info.frame = frame;
        info.playPositionSource = &playPosition;
        info.create();
        auto* d = static_cast<Tovik_EnvelopeDisplay*>(info.view);
        EnvelopeNode start;
        // The start has no parameters; it is the fixed point from which the attack segment begins.
        start.kind = EnvelopeNode::kFixed;
        d->addNode(start);
        const auto node = [&](Nubra::ParameterProperty* time, Nubra::ParameterProperty* level,
                              Nubra::ParameterProperty* curve) {
            EnvelopeNode n;
            n.timeParameter = time;
            n.levelParameter = level;
            n.curveParameter = curve;
            n.curveSkew = curveSkew;
            n.detentOn = detent;
            // The detent covers 0.4 to 0.6 of the normalised curve value. The drag tests count on
            // this half width of 0.1.
            n.detentCentre = 0.5f;
            n.detentHalfWidth = 0.1f;
            n.snapLevelOn = snap;
            n.snapLevel = 0.5f;
            d->addNode(n);
        };
        node(&attackTime, &attackLevel, &attackCurve);
        node(&decayTime, &sustain, &decayCurve);
        // Without a level parameter the release ends at the node's fixed level of 0.
        node(&releaseTime, nullptr, &releaseCurve);
        d->updateNodes(Tovik_EnvelopeDisplay::kLayoutAll);
        frame->addView(d);
        display = d;
        return d;
    }
    // Handles are in the frame's coordinates, while a node's x and y count from the drawing area's
    // corner. That explains the 10.5 added or taken off in many tests.
    CPoint centreOf(int32_t index) const { return display->getNodes()[size_t(index)].handle.getCenter(); }
    double width() const { return display->getDrawingArea().getWidth(); }
    // The drawing area runs from 10.5 to 229.5, so this is 219; level 1 is at its top and level 0
    // at its bottom.
    double height() const { return display->getDrawingArea().getHeight(); }

    // The order counts: the plug-in is given the host and the editor is given the plug-in, so each
    // is built after what it needs and destroyed before it.
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 420, 240};
    CFrame* frame = nullptr;
    Tovik_EnvelopeDisplay* display = nullptr;
    CEnvelopePlayPosition playPosition;
    Nubra::ParameterProperty attackTime, attackLevel, attackCurve, decayTime, sustain, decayCurve, releaseTime,
        releaseCurve;
};

TEST_F(EnvelopeDisplayTest, LaysOutNodesAndCurveHandlesFromTheParameters) {
    build();
    const auto& nodes = display->getNodes();
    ASSERT_EQ(nodes.size(), 7u);
    const int32_t kinds[] = {0, 1, 2, 1, 2, 1, 2};
    // Links go from node to node and skip the curve handles. A curve handle has the two nodes its
    // segment joins, and -1 marks an end of the chain.
    const int32_t previous[] = {-1, 0, 0, 2, 2, 4, 4};
    const int32_t next[] = {2, 2, 4, 4, 6, 6, -1};
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].kind, kinds[i]) << i;
        EXPECT_EQ(nodes[i].previous, previous[i]) << i;
        EXPECT_EQ(nodes[i].next, next[i]) << i;
    }
    // The drawing area lies 10 pixels inside, on half pixels.
    EXPECT_EQ(display->getDrawingArea(), CRect(10.5, 10.5, 409.5, 229.5));
    // Start times add up, positions follow the time length.
    EXPECT_FLOAT_EQ(nodes[kDecay].startTime, 100.0f);
    // The release starts after attack and decay: 100 + 200 = 300 ms.
    EXPECT_FLOAT_EQ(nodes[kRelease].startTime, 300.0f);
    // A node sits at the end of its own segment, so the decay node is at 300 ms and not at its
    // start time of 100.
    EXPECT_NEAR(nodes[kDecay].x, display->timeToX(nullptr, 300.0), 1e-9);
    EXPECT_NEAR(nodes[kDecay].y, height() * 0.5, 1e-9);
    EXPECT_NEAR(nodes[kAttack].y, 0.0, 1e-9);
    EXPECT_NEAR(nodes[kRelease].y, height(), 1e-9) << "no level parameter: its fixed level 0";
    // A straight segment puts its curve handle 40 % along it; it points up when its end is higher.
    EXPECT_NEAR(nodes[kAttackCurve].x, 0.4 * nodes[kAttack].x, 1e-4);
    // At 40 % of a straight rise from 0 to 1 the level is 0.4, and as y grows downwards that is
    // 0.6 of the height.
    EXPECT_NEAR(nodes[kAttackCurve].y, height() * 0.6, 1e-4);
    EXPECT_EQ(nodes[kAttackCurve].direction, -1.0f);
    EXPECT_EQ(nodes[kDecayCurve].direction, 1.0f);
    EXPECT_FLOAT_EQ(nodes[kReleaseCurve].duration, 300.0f);
}

TEST_F(EnvelopeDisplayTest, AutomaticTimeLengthKeepsTheEnvelopeInView) {
    build();
    struct Case {
        const char* what;
        float length;
        float total;
        // Whether the next layout is expected to choose a new time length.
        bool changes;
    };
    // 600 ms in all; the margins are the times 20 and 150 pixels show.
    const Case cases[] = {
        {"ends in the last 20 pixels", 620.0f, 600.0f, true},
        {"runs past the edge", 400.0f, 600.0f, true},
        {"leaves more than 150 pixels", 2000.0f, 600.0f, true},
        {"in between", 800.0f, 600.0f, false},
    };
    for (const Case& c : cases) {
        display->setTimeLength(c.length);
        // Both margins are taken before the layout, because a new length changes how much time a
        // pixel stands for.
        const double m20 = display->xToTime(nullptr, 20.0);
        const double m150 = display->xToTime(nullptr, 150.0);
        display->updateNodes(Tovik_EnvelopeDisplay::kLayoutAll);
        // Too little room adds the 20 pixel margin, too much adds the 150 pixel one. If 20 pixels
        // show about 31 ms at a length of 620, then 600 lies beyond 589 and the new length is
        // about 631. At 800 the envelope ends between both limits and the length stays.
        const double expected = !c.changes ? c.length : c.total > c.length - m20 ? c.total + m20 : c.total + m150;
        EXPECT_NEAR(display->getTimeLength(), expected, 1e-3) << c.what;
    }
}

TEST_F(EnvelopeDisplayTest, NodeDragSetsTimeAndLevelInOneGesture) {
    build();
    display->setTimeLength(1000.0f);
    display->updateNodes(0);
    const CPoint from = centreOf(kDecay);
    // Clears what the setup recorded, so index 0 below is the first event of this drag.
    host.gestures.clear();
    const CPoint to(from.x + 40.0, from.y - 30.0);
    press(frame, from);
    // The length the move is measured in (the press itself may have refitted it).
    const double expectedTime = display->xToTime(nullptr, to.x - 10.5) - 100.0;
    move(frame, to);
    release(frame, to);
    EXPECT_NEAR(decayTime.getValue(), expectedTime, 0.01);
    // The decay node starts at y = 120, so the target is 90 and the level 1 - 79.5 / 219, about
    // 0.637.
    EXPECT_NEAR(sustain.getValue(), 1.0 - (to.y - 10.5) / height(), 1e-5);
    EXPECT_FLOAT_EQ(attackTime.getValue(), 100.0f);
    // Two begins and two ends must exist before the list is indexed from both sides.
    ASSERT_GE(host.gestures.size(), 4u);
    // One drag opens both parameters before the changes and closes them after, the level ahead of
    // the time each time, so the host sees a single joined edit.
    EXPECT_EQ(host.gestures[0], (Gesture{Gesture::kBegin, 5, 0.0f}));
    EXPECT_EQ(host.gestures[1], (Gesture{Gesture::kBegin, 4, 0.0f}));
    EXPECT_EQ(host.gestures[host.gestures.size() - 2], (Gesture{Gesture::kEnd, 5, 0.0f}));
    EXPECT_EQ(host.gestures.back(), (Gesture{Gesture::kEnd, 4, 0.0f}));
    // The node moved with its parameters.
    EXPECT_NEAR(centreOf(kDecay).y, to.y, 1e-3);
}

TEST_F(EnvelopeDisplayTest, ADraggedNodeNeitherPassesNorCoversItsPredecessor) {
    build();
    const CPoint attack = centreOf(kAttack);
    struct Case {
        const char* what;
        CPoint to;
    };
    for (const Case& c : {Case{"far left", CPoint(0.0, attack.y + 60.0)},
                          Case{"onto the predecessor", CPoint(attack.x + 1.0, attack.y + 1.0)}}) {
        // The previous case has moved the node, so time and level are set back before the next
        // drag.
        decayTime.setValue(200.0f);
        sustain.setValue(0.5f);
        const CPoint from = centreOf(kDecay);
        drag(frame, {from, c.to});
        const auto& nodes = display->getNodes();
        EXPECT_GE(nodes[kDecay].x, nodes[kAttack].x - 1e-6) << c.what;
        const double half = nodes[kAttack].handle.getWidth() / 2.0;
        // Two handles cover each other only when both distances are below half a handle; being
        // apart in one direction is enough. The small tolerance lets them just touch.
        EXPECT_FALSE(std::fabs(nodes[kDecay].x - nodes[kAttack].x) < half - 1e-6 &&
                     std::fabs(nodes[kDecay].y - nodes[kAttack].y) < half - 1e-6)
            << c.what;
    }
}

TEST_F(EnvelopeDisplayTest, LevelSnapsNearItsSnapLevelUnlessShiftIsHeld) {
    build(0.0f, false, true);
    // The place of level 0.5 in the frame: 10.5 + 109.5 = 120.
    const double snapY = 10.5 + height() * 0.5;
    struct Case {
        const char* what;
        double dy;
        int modifiers;
        bool snapped;
    };
    // The snap reaches at least 4 pixels to either side and less than 8; the rows do not fix the
    // exact limit.
    const Case cases[] = {
        {"3 pixels above", -3.0, 0, true},
        {"4 pixels below", 4.0, 0, true},
        {"8 pixels above", -8.0, 0, false},
        {"3 pixels above with shift", -3.0, kShift, false},
    };
    for (const Case& c : cases) {
        // Starting from 0.2, far off the snap level, means that 0.5 can only be the result of the
        // move.
        sustain.setValue(0.2f);
        const CPoint from = centreOf(kDecay);
        press(frame, from, kLButton | c.modifiers);
        // The pointer stays at the node's x so that the case is about the level alone.
        const CPoint to(from.x, snapY + c.dy);
        move(frame, to, kLButton | c.modifiers);
        release(frame, to);
        if (c.snapped)
            EXPECT_FLOAT_EQ(sustain.getValue(), 0.5f) << c.what;
        else
            EXPECT_NE(sustain.getValue(), 0.5f) << c.what;
    }
}

TEST_F(EnvelopeDisplayTest, ShiftAndAltDragFinely) {
    build();
    // Shift: the level moves 0.0005 per pixel from where shift was pressed; the time stays.
    sustain.setValue(0.5f);
    CPoint from = centreOf(kDecay);
    drag(frame, {from, CPoint(from.x + 30.0, from.y - 100.0)}, kLButton | kShift);
    // 100 pixels up times 0.0005 is 0.05, so 0.5 becomes 0.55. The 30 pixels to the right must
    // have no effect.
    EXPECT_NEAR(sustain.getValue(), 0.55f, 1e-5);
    EXPECT_FLOAT_EQ(decayTime.getValue(), 200.0f);

    // Alt: the time moves 0.0005 of its range per pixel to the right; the level stays.
    const float normalised = decayTime.getValueNormalized();
    from = centreOf(kDecay);
    drag(frame, {from, CPoint(from.x + 100.0, from.y + 40.0)}, kLButton | kAlt);
    // 100 pixels to the right add 0.05 to the normalised time, and the 40 pixels downwards leave
    // the level at 0.55 from the step before.
    EXPECT_NEAR(decayTime.getValueNormalized(), normalised + 0.05f, 1e-5);
    EXPECT_NEAR(sustain.getValue(), 0.55f, 1e-5);
}

TEST_F(EnvelopeDisplayTest, MovingBackWhileRightOfTheNodeHoldsTheTime) {
    build();
    const CPoint from = centreOf(kDecay);
    press(frame, from);
    move(frame, CPoint(from.x + 60.0, from.y));
    const float time = decayTime.getValue();
    // The node has not reached x + 60 (the pointer is still right of the grab point): hold.
    decayTime.setValue(time - 50.0f);
    // Read back from the parameter and not computed, so the later comparison is not upset by
    // rounding.
    const float held = decayTime.getValue();
    // The pointer goes 5 pixels back and 10 down. A time taken straight from the pointer would
    // make the node jump right although the mouse moves left.
    move(frame, CPoint(from.x + 55.0, from.y + 10.0));
    EXPECT_FLOAT_EQ(decayTime.getValue(), held);
    EXPECT_NE(sustain.getValue(), 0.5f) << "the level still follows";
    release(frame, CPoint(from.x + 55.0, from.y + 10.0));
}

TEST_F(EnvelopeDisplayTest, CurveHandleDragStepsChangeWithTheHeldButtons) {
    build();
    const CPoint handle = centreOf(kAttackCurve);
    press(frame, handle);
    // 0.005 per pixel to begin with; the attack rises, so dragging up bends toward -1.
    move(frame, CPoint(handle.x, handle.y - 20.0));
    // 20 pixels times 0.005 is 0.1, taken from the centre 0.5, which leaves 0.4.
    EXPECT_NEAR(attackCurve.getValueNormalized(), 0.5f - 20 * 0.005f, 1e-5);
    // Shift pressed: 0.0005 per pixel from here, without a jump.
    move(frame, CPoint(handle.x, handle.y - 20.0 - 1e-9), kLButton | kShift);
    // The tiny move only reports the new modifier. If the whole drag were measured again at the
    // finer step, the value would jump back towards 0.5.
    EXPECT_NEAR(attackCurve.getValueNormalized(), 0.4f, 1e-5);
    move(frame, CPoint(handle.x, handle.y - 40.0), kLButton | kShift);
    // The next 20 pixels count from where shift went down: 0.4 - 0.01 = 0.39.
    EXPECT_NEAR(attackCurve.getValueNormalized(), 0.4f - 20 * 0.0005f, 1e-5);
    // Shift released: 0.0025 per pixel.
    move(frame, CPoint(handle.x, handle.y - 40.0 - 1e-9), kLButton);
    move(frame, CPoint(handle.x, handle.y - 60.0), kLButton);
    // The step after shift is half the first one: 20 pixels take off 0.05, leaving 0.34.
    EXPECT_NEAR(attackCurve.getValueNormalized(), 0.39f - 20 * 0.0025f, 1e-5);
    release(frame, CPoint(handle.x, handle.y - 60.0));
    // The segment now bends the other way through its handle.
    EXPECT_NEAR(display->getNodes()[kAttack].curveValue, attackCurve.getValue(), 1e-6);
}

TEST_F(EnvelopeDisplayTest, CurveHandleDragWithSkewAndDetent) {
    struct Case {
        const char* what;
        float skew;
        bool detent;
        float startNormalised;
        double pixelsUp; // on the decay segment, which falls: up bends toward +1
        float expected;
    };
    // Movement is 0.005 per pixel. With the detent its first 0.1 is swallowed: 15 pixels give
    // 0.075 and stay at the centre, 30 give 0.15 and leave 0.05, and -40 give -0.2 and leave -0.1.
    // The skew comes after that: in the last row 0.25 - 0.1 = 0.15, so 0.65 goes through the law
    // and ends near 0.696.
    const Case cases[] = {
        {"plain", 0.0f, false, 0.5f, 30.0, 0.65f},
        {"detent holds the centre", 0.0f, true, 0.5f, 15.0, 0.5f},
        {"detent edge", 0.0f, true, 0.5f, 20.0, 0.5f},
        {"past the detent", 0.0f, true, 0.5f, 30.0, 0.55f},
        {"past the detent downwards", 0.0f, true, 0.5f, -40.0, 0.4f},
        {"skewed", 0.6f, false, 0.5f, 30.0, aboutCentre(0.6f, 0.65f)},
        {"skewed past the detent", -0.5f, true, 0.5f, 50.0, aboutCentre(-0.5f, 0.65f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the previous display out, so the new one alone receives the mouse.
        frame->removeAll(true);
        build(c.skew, c.detent);
        // The parameter outlives each display and still holds the last row's result, so every row
        // sets its own start.
        decayCurve.setNormalizedValueAll(c.startNormalised);
        const CPoint handle = centreOf(kDecayCurve);
        drag(frame, {handle, CPoint(handle.x, handle.y - c.pixelsUp)});
        EXPECT_NEAR(decayCurve.getValueNormalized(), c.expected, 1e-5);
    }
}

TEST_F(EnvelopeDisplayTest, PressingACurveHandleKeepsItsValueWhateverTheLaw) {
    struct Case {
        float skew;
        bool detent;
        float value;
    };
    for (const Case& c :
         {Case{0.6f, true, 0.8f}, Case{-0.4f, true, 0.3f}, Case{0.9f, false, 0.15f}, Case{0.0f, true, 0.62f}}) {
        frame->removeAll(true);
        build(c.skew, c.detent);
        attackCurve.setNormalizedValueAll(c.value);
        display->updateNodes(0);
        const CPoint handle = centreOf(kAttackCurve);
        press(frame, handle);
        // With skew or detent the drag position and the curve value are not the same number. A
        // press without movement has to lead back to the value it started from, or merely touching
        // a handle would change the sound.
        EXPECT_NEAR(attackCurve.getValueNormalized(), c.value, 1e-5) << c.skew << " " << c.detent;
        release(frame, handle);
    }
}

TEST_F(EnvelopeDisplayTest, MiddleClickResetsWithoutADrag) {
    build();
    attackCurve.setValue(0.7f);
    sustain.setValue(0.9f);
    display->updateNodes(0);
    host.gestures.clear();
    CPoint handle = centreOf(kAttackCurve);
    // The press goes straight to the display instead of the frame, so its own result can be
    // checked: handled, but with no tracking to follow.
    EXPECT_EQ(press(display, handle, kMButton), kMouseEventHandledNoTracking);
    EXPECT_FLOAT_EQ(attackCurve.getValue(), 0.0f);
    CPoint decay = centreOf(kDecay);
    EXPECT_EQ(press(display, decay, kMButton), kMouseEventHandledNoTracking);
    // On a node the middle button returns the level to its default of 0.5.
    EXPECT_FLOAT_EQ(sustain.getValue(), 0.5f);
    EXPECT_FLOAT_EQ(decayTime.getValue(), 200.0f) << "the time is left alone";
    EXPECT_EQ(display->getDraggedNode(), -1);
    // Each click makes one complete gesture for one parameter. If the node's time were reset as
    // well, there would be more entries here.
    EXPECT_EQ(host.kinds(), (std::vector<Gesture::Kind>{Gesture::kBegin, Gesture::kPerform, Gesture::kEnd,
                                                        Gesture::kBegin, Gesture::kPerform, Gesture::kEnd}));
}

TEST_F(EnvelopeDisplayTest, PressesAwayFromNodesOrWhileLockedAreNotHandled) {
    build();
    // This point lies inside the display near its right edge, away from the nodes and the curve
    // handles.
    CPoint empty(400, 20);
    EXPECT_EQ(press(display, empty, kLButton), kMouseEventNotHandled);
    display->setEditable(false);
    CPoint node = centreOf(kDecay);
    // The same press on a node that other tests drag must now be passed over, with the level left
    // at its default.
    EXPECT_EQ(press(display, node, kLButton), kMouseEventNotHandled);
    EXPECT_FLOAT_EQ(sustain.getValue(), 0.5f);
}

TEST_F(EnvelopeDisplayTest, HoverNamesTheNodesParameters) {
    build();
    // No button is held, so this is a hover and not a drag.
    move(frame, centreOf(kDecay), 0);
    EXPECT_EQ(display->getHoveredNode(), kDecay);
    // A node's hint names the time first and the level after the slash; a curve handle has just
    // its one parameter.
    EXPECT_EQ(std::string(display->getHint()).rfind("Decay: ", 0), 0u) << display->getHint();
    EXPECT_NE(std::string(display->getHint()).find(" / Sustain: "), std::string::npos) << display->getHint();
    EXPECT_EQ(CHeadlessScope::lastWindow()->cursor, 0);
    move(frame, centreOf(kAttackCurve), 0);
    EXPECT_EQ(std::string(display->getHint()).rfind("Attack Curve: ", 0), 0u) << display->getHint();
    EXPECT_EQ(CHeadlessScope::lastWindow()->cursor, 3);
    CPoint away(400, 20);
    // Leaving the view must empty the hint, or the text would remain for a node that is no longer
    // under the pointer.
    display->onMouseExited(away, 0);
    EXPECT_STREQ(display->getHint(), "");
}

TEST_F(EnvelopeDisplayTest, PlayPositionFromTheAudioThreadMarksItsSegment) {
    build();
    // The audio thread only publishes a fraction and a segment number; the display takes them over
    // in updatePlayPosition() on its own thread. Joining first makes sure the value is there to be
    // read.
    std::thread audio([&] { playPosition.publish(0.5f, 1); });
    audio.join();
    display->updatePlayPosition();
    // Segments are counted from 0 for the attack, so 1 is the decay.
    EXPECT_EQ(display->getPlaySegment(), 1);
    EXPECT_FLOAT_EQ(display->getPlayFraction(), 0.5f);
    // The dot's position is read after a drawing pass.
    frame->draw(nullptr);
    // Half way along the straight decay segment.
    const auto& n = display->getNodes();
    // Node positions count from the drawing area's corner, so 10.5 brings them into the dot's
    // coordinates.
    const CPoint a(10.5 + n[kAttack].x, 10.5 + n[kAttack].y), b(10.5 + n[kDecay].x, 10.5 + n[kDecay].y);
    EXPECT_NEAR(display->getLastPlayDot().x, (a.x + b.x) / 2, 1e-3);
    EXPECT_NEAR(display->getLastPlayDot().y, (a.y + b.y) / 2, 1e-3);

    // Moving on to the next segment flashes the node just passed; an unusable fraction is 0.
    playPosition.publish(2.0f, 2);
    display->updatePlayPosition();
    EXPECT_EQ(display->getFlashCounter(1), 3);
    EXPECT_FLOAT_EQ(display->getPlayFraction(), 0.0f);
}

TEST_F(EnvelopeDisplayTest, ChangesFromAnotherThreadAreLaidOutAtTheIdle) {
    build();
    const double before = display->getNodes()[kDecay].y;
    std::thread automation([&] { sustain.setValue(1.0f); });
    // The change is complete before the check, so an unchanged node means the layout was put off
    // and not that the thread was late.
    automation.join();
    EXPECT_DOUBLE_EQ(display->getNodes()[kDecay].y, before) << "nothing of the view is touched off its thread";
    // Delivers the waiting notices on this thread, which is when the display lays out its nodes;
    // level 1 puts the decay node at y = 0.
    Nubra::deliverInterfaceNotices();
    EXPECT_NEAR(display->getNodes()[kDecay].y, 0.0, 1e-9);
}

TEST_F(EnvelopeDisplayTest, DrawsTheCurveIntoTheFrame) {
    build();
    display->setDisplayValue(0.0f);
    frame->draw(nullptr);
    // Some curve pixel lies on the attack segment half way up.
    const auto& n = display->getNodes();
    const int x = int(10.5 + n[kAttack].x / 2);
    // Searches a narrow strip half way between start and attack over the full height of the
    // drawing area, so the test does not depend on the exact line width or smoothing.
    EXPECT_GT(testing_support::countDiffering(*frame, x - 1, 10, x + 2, 230, {0, 0, 0, 0}), 0);
    testing_support::dumpFramePng(*frame, "envelope_display");
}

TEST_F(EnvelopeDisplayTest, ACopyFollowsTheSameParameters) {
    build();
    // The copy is not placed in the frame, so the test holds its reference and has to release it.
    CView* copy = display->newCopy();
    auto* other = static_cast<Tovik_EnvelopeDisplay*>(copy);
    ASSERT_EQ(other->getNodes().size(), display->getNodes().size());
    sustain.setValue(0.0f);
    // One change of the shared parameter must lay out the copy too; level 0 lies at the bottom of
    // the area.
    EXPECT_NEAR(other->getNodes()[kDecay].y, height(), 1e-9);
    copy->release();
    sustain.setValue(0.25f); // the copy has let go of the parameter
    EXPECT_NEAR(display->getNodes()[kDecay].y, height() * 0.75, 1e-6);
}

TEST_F(EnvelopeDisplayTest, TempoModeCountsBeatsAndTheTempoIsClamped) {
    // Built by hand because build() leaves the tempo mode off. One node after the start is enough,
    // and it has no curve parameter.
    Tovik_EnvelopeDisplay::CInfo info;
    info.size = CRect(0, 0, 420, 240);
    info.frame = frame;
    info.tempoMode = true;
    info.create();
    auto* d = static_cast<Tovik_EnvelopeDisplay*>(info.view);
    frame->addView(d);
    EnvelopeNode start;
    start.kind = EnvelopeNode::kFixed;
    d->addNode(start);
    EnvelopeNode attack;
    attack.timeParameter = &attackTime;
    attack.levelParameter = &attackLevel;
    d->addNode(attack);
    struct Case {
        float tempo;
        float applied;
    };
    // The tempo is kept between 10 and 1000: 5 becomes 10 and 4000 becomes 1000.
    for (const Case& c : {Case{120.0f, 120.0f}, Case{5.0f, 10.0f}, Case{4000.0f, 1000.0f}}) {
        d->setTempo(c.tempo);
        EXPECT_FLOAT_EQ(d->getTempo(), c.applied);
        // 100 of the time parameter last 100 x 128 / tempo.
        EXPECT_FLOAT_EQ(d->getNodes()[1].duration, 100.0f * 128.0f / c.applied) << c.tempo;
    }
    d->setTempo(120.0f);
    CPoint from = d->getNodes()[1].handle.getCenter();
    CPoint to(from.x + 30.0, from.y);
    press(frame, from, kLButton);
    // Dividing by 128 / 120 undoes the tempo's scaling. It is worked out after the press, which
    // may change the time length. No start time is taken off, because this segment begins at 0.
    const double expected = d->xToTime(nullptr, to.x - 10.5) / (128.0 / 120.0);
    move(frame, to, kLButton);
    release(frame, to, 0);
    EXPECT_NEAR(attackTime.getValue(), expected, 0.01) << "a dragged time goes back into the parameter's units";
}

TEST_F(EnvelopeDisplayTest, CurvesArePickedOnTheSegmentUnlessOnlyHandlesCount) {
    build();
    const auto& n = display->getNodes();
    // Three quarters along the straight decay segment, well away from its handle at 40 %.
    const CPoint a = n[kAttack].handle.getCenter(), b = n[kDecay].handle.getCenter();
    const CPoint onCurve(a.x + 0.75 * (b.x - a.x), a.y + 0.75 * (b.y - a.y));
    // As built, a curve can be picked only by its handle, so this spot on the line finds nothing.
    EXPECT_EQ(display->findNodeAt(onCurve), -1);
    display->setCurveHandlesOnly(false);
    // A hit on the line returns the index of the segment's curve handle, so it can be dragged in
    // the same way.
    EXPECT_EQ(display->findNodeAt(onCurve), kDecayCurve);
    EXPECT_EQ(display->findNodeAt(CPoint(onCurve.x, onCurve.y - 30.0)), -1);
    // Nodes win over curves.
    EXPECT_EQ(display->findNodeAt(b), kDecay);
}

TEST_F(EnvelopeDisplayTest, TimeOffsetShiftsTheNodesAndNeverGoesNegative) {
    build();
    const double x = display->getNodes()[kDecay].x;
    display->setTimeOffset(50.0f);
    // The offset moves the nodes left by the width that 50 ms take up.
    EXPECT_NEAR(display->getNodes()[kDecay].x, x - display->timeToX(nullptr, 50.0), 1e-9);
    display->setTimeOffset(-20.0f);
    // A negative offset is held at 0, and the nodes return to where they were first laid out.
    EXPECT_FLOAT_EQ(display->getTimeOffset(), 0.0f);
    EXPECT_NEAR(display->getNodes()[kDecay].x, x, 1e-9);
}

TEST_F(EnvelopeDisplayTest, DetachingLetsGoOfEveryParameter) {
    build();
    const int32_t before = sustain.listenerCount();
    display->detachParameters();
    EXPECT_TRUE(display->getNodes().empty());
    // The display counts as one listener on this parameter. One that stayed behind would be called
    // for a display that no longer uses it.
    EXPECT_EQ(sustain.listenerCount(), before - 1);
    // With the list empty, a search must report no hit.
    EXPECT_EQ(display->findNodeAt(CPoint(100, 100)), -1);
    frame->draw(nullptr); // an empty list still draws frame, grid and ruler
}

} // namespace
