// SPDX-License-Identifier: GPL-3.0-or-later
// The view kit's mouse gestures, sent to a probe that logs what reaches it: every view test's
// clicks and drags stand on these sending the events, buttons and points they say.
#include "tests/support/gui/view_test_kit.h"

#include "tests/support/gui/probe_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovik;
using testing_support::click;
using testing_support::CProbeView;
using testing_support::drag;
using testing_support::EventLog;
using testing_support::pixelSteps;

namespace {

// Compares the whole log of a probe with an expected list, so a missing, extra or reordered event
// fails the test. Button words are turned into text from the constants themselves, which keeps the
// expectations independent of their values. The path helper pixelSteps needs no probe and is
// checked against a table of complete paths.
std::string buttons(int b) {
    return std::to_string(b);
}

TEST(ViewTestKitGestures, AClickPressesAndReleasesAtOnePointAndAnswersWhatThePressAnswered) {
    EventLog log;
    CProbeView probe(CRect(0, 0, 50, 50), "p", &log, kMouseEventHandledNoTracking);
    // The release is sent even though the probe declined tracking, because the click goes straight
    // to the probe with no container in between to hold it back.
    EXPECT_EQ(click(&probe, CPoint(3, 4)), kMouseEventHandledNoTracking);
    // The last argument is the button word for the release; left out, as in the first click, it is
    // 0.
    EXPECT_EQ(click(&probe, CPoint(7, 8), kRButton | kShift, kRButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(log, (EventLog{"p:down@3,4/" + buttons(kLButton), "p:up@3,4/0",
                             "p:down@7,8/" + buttons(kRButton | kShift), "p:up@7,8/" + buttons(kRButton)}));
}

TEST(ViewTestKitGestures, ADragMovesToEachLaterPointWithThePressButtonsAndReleasesAtTheLast) {
    EventLog log;
    CProbeView probe(CRect(0, 0, 50, 50), "p", &log);
    // Three points give one press, two moves and a release that repeats the last point.
    drag(&probe, {CPoint(1, 1), CPoint(2, 5), CPoint(7, 5)}, kLButton | kAlt);
    const std::string held = buttons(kLButton | kAlt);
    EXPECT_EQ(log, (EventLog{"p:down@1,1/" + held, "p:moved@2,5/" + held, "p:moved@7,5/" + held, "p:up@7,5/0"}));
}

TEST(ViewTestKitGestures, PixelStepsWalkTheLongerAxisOnePixelAtATimeAndEndOnTheTarget) {
    const struct {
        const char* what;
        CPoint from, to;
        std::vector<CPoint> path;
    } cases[] = {
        {"up", CPoint(10, 20), CPoint(10, 17), {CPoint(10, 20), CPoint(10, 19), CPoint(10, 18), CPoint(10, 17)}},
        {"left", CPoint(3, 5), CPoint(1, 5), {CPoint(3, 5), CPoint(2, 5), CPoint(1, 5)}},
        {"slanting",
         CPoint(0, 0),
         CPoint(4, 2),
         {CPoint(0, 0), CPoint(1, 0.5), CPoint(2, 1), CPoint(3, 1.5), CPoint(4, 2)}},
        {"short of a whole pixel at the end",
         CPoint(0, 0),
         CPoint(2.5, 0),
         {CPoint(0, 0), CPoint(1, 0), CPoint(2, 0), CPoint(2.5, 0)}},
        {"nowhere", CPoint(6, 6), CPoint(6, 6), {CPoint(6, 6), CPoint(6, 6)}},
    };
    // For the slanting case x is the longer axis with 4 steps, so y grows by 2 / 4 = 0.5 each
    // time. A path to the same point still has two entries.
    for (const auto& c : cases)
        EXPECT_EQ(pixelSteps(c.from, c.to), c.path) << c.what;
}

} // namespace
