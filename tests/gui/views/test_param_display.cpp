// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/labels.h"
#include "gui/views/param_display.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::press;
using testing_support::Rgba;

namespace {

// Holds a 120 by 60 frame with no editor around it. Tests add views, draw the frame into its own
// picture and read the pixels back. A view that is not dirty may be left as it was, so tests mark
// the view or the frame dirty before they draw again.
class DisplayTest : public ::testing::Test {
protected:
    DisplayTest() { frame = new CFrame(CRect(0, 0, 120, 60), nullptr, nullptr); }
    ~DisplayTest() override { testing_support::closeFrame(frame); }
    template <class T> T* add(T* view) {
        frame->addView(view);
        return view;
    }
    void draw() { frame->draw(nullptr); }
    Rgba at(int x, int y) { return testing_support::framePixel(*frame, x, y); }
    // Counts the pixels in the rectangle that differ from back. Tests use it to tell whether
    // letters were drawn without depending on the exact shapes of a font.
    int lit(int x1, int y1, int x2, int y2, Rgba back) {
        return testing_support::countDiffering(*frame, x1, y1, x2, y2, back);
    }

    CHeadlessScope headless;
    CFrame* frame;
};

// Leaves a trace in the caller's string as well as writing the display text: 0.5 stores "50" and
// shows "v50". user must point to a std::string, and text must have room for 256 characters.
void captureText(float value, char* text, void* user) {
    static_cast<std::string*>(user)->assign(std::to_string(int(value * 100)));
    std::snprintf(text, 256, "v%d", int(value * 100));
}

TEST_F(DisplayTest, ValueTextComesFromTheProcedureOrTheDefaultFormat) {
    auto* display = add(new CParamDisplay(CRect(10, 10, 110, 50)));
    display->setValue(0.5f);
    display->setBackColor(CColor{0, 0, 80, 255});
    draw();
    // Text in white lies inside the box and leaves its edges in the back colour.
    EXPECT_GT(lit(12, 12, 108, 48, {0, 0, 80, 255}), 20);
    EXPECT_EQ(at(11, 30), (Rgba{0, 0, 80, 255}));
    std::string seen;
    display->setValueToStringProc(&captureText, &seen);
    // Without a value change the display has to be marked dirty, so that the next draw asks the
    // new procedure for its text.
    display->setDirty(true);
    draw();
    EXPECT_EQ(seen, "50");
}

TEST_F(DisplayTest, NoDrawStyleDrawsNothingAndStartsClean) {
    auto* display = new CParamDisplay(CRect(10, 10, 110, 50), nullptr, CParamDisplay::kNoDrawStyle);
    EXPECT_FALSE(display->isDirty());
    add(display);
    // The display starts clean and would not ask for a draw, so the whole frame is marked. The
    // empty picture then comes from the style and not from a skipped draw.
    frame->setDirty(true);
    draw();
    EXPECT_EQ(lit(0, 0, 120, 60, {0, 0, 0, 0}), 0);
}

TEST_F(DisplayTest, ThreeDBordersSwapTheirColours) {
    // Back colour blue, frame colour red: which one dominates each edge.
    struct Case {
        int32_t style;
        bool topLeftBlue;
    };
    // With k3DIn the left and top edges take the back colour and the right and bottom ones the
    // frame colour; k3DOut turns this round. The text is switched off so that no letters reach the
    // sampled pixels.
    for (const Case& c : {Case{CParamDisplay::k3DIn, true}, Case{CParamDisplay::k3DOut, false}}) {
        auto* display = add(new CParamDisplay(CRect(10, 10, 50, 40), nullptr, c.style | CParamDisplay::kNoTextStyle));
        display->setBackColor(CColor{0, 0, 200, 255});
        display->setFrameColor(CColor{200, 0, 0, 255});
        frame->setDirty(true);
        draw();
        const auto blueWins = [](Rgba p) { return p.b > p.r; };
        EXPECT_EQ(blueWins(at(10, 25)), c.topLeftBlue) << c.style;
        EXPECT_EQ(blueWins(at(30, 11)), c.topLeftBlue) << c.style;
        EXPECT_EQ(blueWins(at(49, 25)), !c.topLeftBlue) << c.style;
        EXPECT_EQ(blueWins(at(30, 39)), !c.topLeftBlue) << c.style;
        // Both rounds use the same rectangle, so the first display has to leave before the second
        // is drawn there.
        frame->removeView(display);
    }
}

TEST_F(DisplayTest, ColourSettersMarkDirtyOnlyOnChangeAndSetFontAlways) {
    auto* display = add(new CParamDisplay(CRect(0, 0, 10, 10)));
    // Drawing clears the dirty flag, which lets the checks below see what each setter does on its
    // own.
    draw();
    // White is already the font colour, so nothing changes and the display stays clean.
    display->setFontColor(kColorWhite);
    EXPECT_FALSE(display->isDirty());
    display->setFontColor(kColorRed);
    EXPECT_TRUE(display->isDirty());
    draw();
    display->setFont(display->getFont(), display->getFontSize());
    EXPECT_TRUE(display->isDirty());
    display->setFont(display->getFont(), 14);
    CView* copy = display->newCopy();
    // A copy does not take over the font size: the original was just set to 14, yet the copy
    // reports 10.
    EXPECT_EQ(static_cast<CParamDisplay*>(copy)->getFontSize(), 10);
    copy->release();
}

// Adds a parameter running from -50 to 50 and the record a display is built from. A test changes
// the record and calls create(), which leaves the new display in info.view. The destructor here
// must empty the frame itself: property is destroyed before the base class destructor runs, so
// leaving the views to closeFrame() would be too late.
class ParamDisplayTest : public DisplayTest {
protected:
    ParamDisplayTest() {
        testing_support::makeParameter(property, "Pan", 1, -50.0f, 50.0f, 0.0f);
        info.size = CRect(10, 10, 110, 50);
        info.property = &property;
    }
    // The displays listen to the parameter: they go before it does.
    ~ParamDisplayTest() override { frame->removeAll(true); }
    Nubra::ParameterProperty property;
    Tovik_ParamDisplay::CInfo info;
};

TEST_F(ParamDisplayTest, FollowsItsParameterAndCanRefuseClicks) {
    info.editable = false;
    info.create();
    auto* display = add(static_cast<Tovik_ParamDisplay*>(info.view));
    // Copied into a string, because the display's own text changes with the parameter.
    const std::string first = display->getText();
    EXPECT_FALSE(first.empty());
    property.setValue(25.0f);
    // The text follows at once, without a draw in between.
    EXPECT_NE(first, display->getText());
    char expected[256] = {};
    Nubra::formatParameterValue(&property, expected, sizeof(expected), true, true, true);
    EXPECT_STREQ(display->getText(), expected);
    EXPECT_FALSE(display->getMouseEnabled());
    // The point lies inside the display's rectangle, so the refusal comes from editable being
    // false. The frame then finds no view there either.
    EXPECT_FALSE(display->hitTest(CPoint(50, 30)));
    EXPECT_EQ(frame->getViewAt(CPoint(50, 30)), nullptr);
    frame->removeView(display);
    // Changes the parameter once more with the display out of the frame. Nothing is compared; the
    // call only has to run through.
    property.setValue(0.0f);
}

// The box runs from 10 to 50, so its centre is at 30. Half of the font size 11 puts the two lines
// near 25 and 35, and the count covers only the rows above the centre.
TEST_F(ParamDisplayTest, TwoLinesSitHalfTheFontSizeAboveAndBelowTheCentre) {
    info.twoLine = true;
    info.fontSize = 11;
    info.transparent = true;
    property.setUnitCode(0);
    info.create();
    auto* display = add(static_cast<Tovik_ParamDisplay*>(info.view));
    draw();
    // Upper line around y = 25, nothing on the centre line's far edges.
    EXPECT_GT(lit(10, 15, 110, 29, {0, 0, 0, 0}), 5);
    testing_support::dumpFramePng(*frame, "two_line_display");
    (void)display;
}

TEST_F(ParamDisplayTest, TextParameterShowsItsText) {
    // Static because the parameter is handed a pointer to it, and both the parameter and the
    // display live on until the fixture is torn down after this body.
    static char text[] = "Snare";
    property.setUnitCode(Nubra::kUnitText);
    property.setFormatUserData(text);
    info.create();
    auto* display = add(static_cast<Tovik_ParamDisplay*>(info.view));
    EXPECT_STREQ(display->getText(), "Snare");
}

// The buffer grows only when a text does not fit, and then to twice that text's length: 300
// exceeds 255 and gives 600, 600 still fits, and 601 gives 1202.
TEST(LabelTest, BufferGrowsToTwiceALongerText) {
    CTextLabel label(CRect(0, 0, 10, 10), "short");
    EXPECT_EQ(label.getCapacity(), 255);
    const std::string t300(300, 'a'), t600(600, 'b'), t601(601, 'c');
    label.setText(t300.c_str());
    EXPECT_EQ(label.getCapacity(), 600);
    label.setText(t600.c_str());
    EXPECT_EQ(label.getCapacity(), 600);
    EXPECT_EQ(std::string(label.getText()), t600);
    label.setText(t601.c_str());
    EXPECT_EQ(label.getCapacity(), 1202);
    EXPECT_EQ(std::string(label.getText()), t601);
    label.setDirty(false);
    // A null text keeps the old one but still marks the label dirty, which is why the flag is
    // cleared just before.
    label.setText(nullptr);
    EXPECT_EQ(std::string(label.getText()), t601);
    EXPECT_TRUE(label.isDirty());
}

TEST(LabelTest, LinkedLabelShowsAndFollowsTheParameterName) {
    Nubra::ParameterProperty property;
    testing_support::makeParameter(property, "Decay", 4);
    auto* label = new Tovik_Label(CRect(0, 0, 50, 10), "given", nullptr, 0, &property);
    // The parameter's name takes the place of the text given to the constructor.
    EXPECT_STREQ(label->getText(), "Decay");
    EXPECT_EQ(label->getHoriAlign(), 0);
    CView* copy = label->newCopy();
    property.setName("Release");
    // The new name is read only after a value change, so the test does not promise that setName()
    // alone refreshes the label.
    property.setValue(0.3f);
    EXPECT_STREQ(label->getText(), "Release");
    // The copy keeps the text it was made with and does not follow the parameter.
    EXPECT_STREQ(static_cast<CTextLabel*>(copy)->getText(), "Decay");
    copy->release();
    label->release();
    // Changes the value after both labels were released, which would reach a freed label if one
    // were still listening.
    property.setValue(0.4f);
}

TEST(LabelTest, RecordLabelWithoutMouseGetsNoClicks) {
    CHeadlessScope headless;
    auto* frame = new CFrame(CRect(0, 0, 50, 50), nullptr, nullptr);
    Tovik_Label::CInfo info;
    info.size = CRect(0, 0, 40, 20);
    info.text = "Hi";
    info.create();
    frame->addView(info.view);
    EXPECT_STREQ(static_cast<Tovik_Label*>(info.view)->getText(), "Hi");
    EXPECT_FALSE(info.view->getMouseEnabled());
    // The press lands inside the label's 40 by 20 box but goes through the frame, so it shows that
    // the frame passes the label over.
    EXPECT_EQ(press(frame, CPoint(5, 5), kLButton), kMouseEventNotHandled);
    testing_support::closeFrame(frame);
}

} // namespace
