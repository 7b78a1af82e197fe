// SPDX-License-Identifier: GPL-3.0-or-later
// The sibling-instrument overlay with doubles of its pad and of the bridge's editor operations:
// headless through the offscreen frame, and with a native frame under Xvfb for the tool window.
#include <gtest/gtest.h>

#include "editor/main/drum_pad_tambra_overlay.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/main/tambra_pad_link.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/action_button.h"
#include "gui/views/frame.h"
#include "gui/views/text_edit.h"
#include "gui/window/frame_input.h"
#include "instrument/sibling/sampler_interface.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros stay out of the headers above.
#include "tests/support/gui/native_host_window.h"

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// The bridge's editor operations, as the sibling would answer them: a log of the calls.
class FakeSampler final : public ISamplerInterface {
public:
    // The origin is deliberately not zero: the size to use is 410 - 10 by 320 - 20, so 400 x 300,
    // and an overlay that took the right and bottom edges for the size would make a window of 410
    // x 320.
    void getEditorRect(SamplerEditorRect* rect) override {
        calls.push_back("rect");
        *rect = {10, 20, 410, 320};
    }
    // Keeps the handle it was given, so a test can check that the sibling draws in the overlay's
    // own tool window and not in the editor's.
    void openEditor(void* window) override {
        calls.push_back("open");
        openedIn = window;
    }
    void close() override { calls.push_back("close"); }
    // From here on the answers are inert and leave no entry in the log, so a comparison with the
    // whole log sees only "rect", "open" and "close".
    void freeList(TambraTextList*) override {}
    TambraTextList* createList() override { return nullptr; }
    void fillSampleNames(TambraTextList*) override {}
    void fillPresetNames(TambraTextList*) override {}
    OLD_Nubra::ParameterProperty* getParameterById(const char*) override { return nullptr; }
    int32_t getNumParameters() override { return 0; }
    OLD_Nubra::ParameterProperty* getParameter(int32_t) override { return nullptr; }
    OLD_Nubra::ParameterProperty* getExtraParameter() override { return nullptr; }
    bool renderSample(const char*, void**, int32_t*) override { return false; }
    void freeSample(void*) override {}
    int32_t loadPreset(const char*) override { return 0; }
    void notifyFrozenPresetLoad() override {}
    void renderPreset(const char*, TambraRender**) override {}
    void renderFrozen(TambraRender**) override {}
    void freeRender(TambraRender*) override {}

    // In call order. Tests compare the whole vector, so an extra or repeated call fails them just
    // as a missing one does.
    std::vector<std::string> calls;
    void* openedIn = nullptr;
};

// One pad as the overlays see it; several overlays may share it.
struct PadState {
    bool mode = true;
    // Written by the link's setTambraFreeze, and directly by tests that need the flag to change
    // without a freeze being asked for.
    bool frozen = false;
    // When false, the link hands out neither the sampler interface nor the extra parameter.
    bool bridge = true;
    FakeSampler sampler;
    Nubra::ParameterProperty extra;
    // The argument of each freeze call, repeats included: two overlays that both froze the pad
    // would leave {true, true}, which the flag alone could not show.
    std::vector<bool> freezes;
};

class FakeLink final : public ITambraPadLink {
public:
    // Holds a reference only, so the PadState has to outlive each overlay that owns such a link.
    explicit FakeLink(PadState& pad) : m_pad(pad) {}
    bool isTambraMode() override { return m_pad.mode; }
    bool isTambraFrozen() override { return m_pad.frozen; }
    // Changes the state but sends no notice. A freeze notice seen by the probe after a click
    // therefore comes from the views, not from the pad.
    void setTambraFreeze(bool on) override {
        m_pad.freezes.push_back(on);
        m_pad.frozen = on;
    }
    bool hasBridge() override { return m_pad.bridge; }
    // The flag is read at each call, so the answer follows a change of the pad's bridge even after
    // the link was made.
    ISamplerInterface* getSamplerInterface() override { return m_pad.bridge ? &m_pad.sampler : nullptr; }
    Nubra::ParameterProperty* getExtraParameter() override { return m_pad.bridge ? &m_pad.extra : nullptr; }

private:
    PadState& m_pad;
};

// Notes every freeze notice the view tree carries, with its sender.
class NoticeProbe final : public CView {
public:
    NoticeProbe() : CView(CRect(0, 0, 1, 1)) {}
    // Compares the text, not the pointer, and tests for null first because strcmp must not be
    // given a null pointer.
    int notify(CBaseObject* sender, const char* message) override {
        if (message != nullptr && std::strcmp(message, "kNotifyTambraFreezeChanged") == 0)
            senders.push_back(sender);
        return 0;
    }
    CView* newCopy() const override { return nullptr; }
    std::vector<CBaseObject*> senders;
};

const CRect kOverlayRect{0, 0, 160, 527};
// Inside each button's click area in the normal layout.
constexpr double kEditorX = 75, kEditorY = 72;
// Same column as the editor button, 38 lower. Both points hold for the normal layout only; the
// layout test brings its own points.
constexpr double kFreezeX = 75, kFreezeY = 110;

class TambraOverlayTest : public testing::Test {
protected:
    // The members are built before this body runs, so the headless scope already stands when the
    // bitmaps are loaded.
    TambraOverlayTest() { loadSharedBitmaps(); }
    ~TambraOverlayTest() override {
        // The editor is closed before the shared bitmaps are released, since its overlays use them
        // as backgrounds. There is no frame left if a test or TearDown closed it already, or if it
        // was never opened.
        if (editor.getFrame() != nullptr)
            editor.close();
        releaseSharedBitmaps();
    }
    // Opens the editor (on the host window when given) and puts an overlay of the pad in it.
    CDrumPad_TambraOverlay* open(void* hostWindow = nullptr) {
        // The frame exists only once the editor is open, so the pointer is fetched afterwards.
        // Call this once per test, because it adds the one probe to the frame; further overlays
        // come from add().
        editor.open(hostWindow);
        frame = editor.getFrame();
        // Added ahead of the overlay, so that a notice sent while the overlay is being set up
        // would be noted as well.
        frame->addView(probe);
        return add();
    }
    CDrumPad_TambraOverlay* add() {
        // Each overlay owns a link of its own, but the links all refer to the same PadState:
        // calling add() twice gives two views of one pad.
        auto* overlay = new CDrumPad_TambraOverlay(kOverlayRect, frame, std::make_unique<FakeLink>(pad), 3);
        frame->addView(overlay);
        return overlay;
    }

    // Members are destroyed in reverse order: the editor goes before the plugin, host and pad it
    // or its views refer to, and the headless scope goes last.
    testing_support::CHeadlessScope headless;
    PadState pad;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 600};
    CFrame* frame = nullptr;
    NoticeProbe* probe = new NoticeProbe;
};

TEST_F(TambraOverlayTest, WithoutANativeWindowTheEditorButtonGoesOffAgainAndNothingThrows) {
    CDrumPad_TambraOverlay* overlay = open();
    // The attempt to open happens inside the click itself, so the guard has to wrap the whole
    // click.
    EXPECT_NO_THROW(click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton));
    // The shown flag, the parameter and the button picture must agree: the click switched the
    // button on, and the failed opening has to take all three back.
    EXPECT_FALSE(overlay->isEditorShown());
    EXPECT_FALSE(overlay->getShowEditorParameter().getValueBool());
    EXPECT_FALSE(overlay->getEditorButton()->getState());
    EXPECT_EQ(overlay->getWindow().getWindow(), nullptr);
    // The sibling was asked its size but never to open.
    EXPECT_EQ(pad.sampler.calls, (std::vector<std::string>{"rect"}));
}

TEST_F(TambraOverlayTest, FreezingTellsThePadGreysTheNameFieldAndTellsTheOtherViews) {
    CDrumPad_TambraOverlay* overlay = open();
    click(overlay, CPoint(kFreezeX, kFreezeY), kLButton, kLButton);
    EXPECT_EQ(pad.freezes, (std::vector<bool>{true}));
    EXPECT_FALSE(overlay->getNameField()->getActive());
    // The sender must be the overlay itself, and there must be exactly one notice per click.
    EXPECT_EQ(probe->senders, (std::vector<CBaseObject*>{overlay}));
    click(overlay, CPoint(kFreezeX, kFreezeY), kLButton, kLButton);
    EXPECT_EQ(pad.freezes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(overlay->getNameField()->getActive());
    EXPECT_EQ(probe->senders.size(), 2u);
}

// The second overlay has to move its button on the notice without treating that as a click. If it
// did, it would call the pad again and the log would hold two entries.
TEST_F(TambraOverlayTest, AnotherOverlayOfThePadFollowsAFreezeWithoutFreezingAgain) {
    CDrumPad_TambraOverlay* first = open();
    CDrumPad_TambraOverlay* second = add();
    click(first, CPoint(kFreezeX, kFreezeY), kLButton, kLButton);
    EXPECT_EQ(pad.freezes, (std::vector<bool>{true}));
    EXPECT_TRUE(second->getFreezeParameter().getValueBool());
    EXPECT_TRUE(second->getFreezeButton()->getState());
    // The instrument's own notice after a state load moves the buttons the same way.
    pad.frozen = false;
    // The notice carries no value, so the overlays have to read the flag from the pad again. The
    // flag was set past the link, which is why the log must still hold only the first click's
    // entry.
    frame->notify(nullptr, "kNotifyTambraFreezeChanged");
    EXPECT_FALSE(first->getFreezeParameter().getValueBool());
    EXPECT_FALSE(second->getFreezeParameter().getValueBool());
    EXPECT_EQ(pad.freezes, (std::vector<bool>{true}));
}

TEST_F(TambraOverlayTest, AnOverlayStartsWithThePadsFrozenFlagWithoutFreezingIt) {
    // Set before open(), because the overlay has to pick the flag up while it is being set up,
    // with no notice to prompt it.
    pad.frozen = true;
    CDrumPad_TambraOverlay* overlay = open();
    EXPECT_TRUE(overlay->getFreezeParameter().getValueBool());
    EXPECT_TRUE(pad.freezes.empty());
    EXPECT_TRUE(probe->senders.empty());
}

// Checks the effects and not the button pictures: an editor button still toggles without a bridge,
// and the layout test relies on that.
TEST_F(TambraOverlayTest, WithoutABridgeBothButtonsAreIgnored) {
    pad.bridge = false;
    CDrumPad_TambraOverlay* overlay = open();
    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    click(overlay, CPoint(kFreezeX, kFreezeY), kLButton, kLButton);
    EXPECT_FALSE(overlay->isEditorShown());
    EXPECT_TRUE(pad.sampler.calls.empty());
    EXPECT_TRUE(pad.freezes.empty());
    EXPECT_TRUE(probe->senders.empty());
    EXPECT_TRUE(overlay->getNameField()->getActive());
    EXPECT_STREQ(overlay->getNameField()->getText(), "NoName");
}

TEST_F(TambraOverlayTest, TheNameFieldShowsTheBridgesParameterWhileTheModeIsOn) {
    // Given a value before the overlay exists, so the text the field takes from the parameter can
    // be told apart from "NoName".
    pad.extra.setUnitCode(1);
    pad.extra.setValue(0.25f);
    CDrumPad_TambraOverlay* overlay = open();
    Tovik_TextEdit* field = overlay->getNameField();
    EXPECT_EQ(field->getParameterProperty(), &pad.extra);
    // The pad's own mode flag stays true here, so it is this call alone that detaches the field
    // from the parameter.
    overlay->setFreezeEnabled(false);
    EXPECT_EQ(field->getParameterProperty(), nullptr);
    EXPECT_STREQ(field->getText(), "NoName");
    overlay->setFreezeEnabled(true);
    EXPECT_EQ(field->getParameterProperty(), &pad.extra);
    EXPECT_STRNE(field->getText(), "NoName");
}

TEST_F(TambraOverlayTest, NoMouseEventOverTheOverlayReachesTheTileBelow) {
    CDrumPad_TambraOverlay* overlay = open();
    // Takes in bare background as well as the editor button. A result of 1 means the overlay
    // handled the event, which keeps it from being passed on.
    for (const CPoint& at : {CPoint(5, 5), CPoint(75, 99), CPoint(150, 400), CPoint(kEditorX, kEditorY)}) {
        EXPECT_EQ(press(overlay, at, kLButton), 1);
        EXPECT_EQ(move(overlay, at, kLButton), 1);
        EXPECT_EQ(release(overlay, at, kLButton), 1);
        EXPECT_EQ(press(overlay, at, kRButton), 1);
        // Only ends the right press before the next point; its result is not checked.
        release(overlay, at, kRButton);
    }
}

TEST_F(TambraOverlayTest, EachLayoutMovesTheButtonsAndTheirClickAreas) {
    struct Case {
        bool slim, customs;
        const char* background;
        CPoint inside; // in the editor button's click area
        CPoint margin; // in the button's picture but outside its click area
        bool nameShown;
    };
    const Case cases[] = {
        {false, false, "pads/TambraOverlay/TambraPad_normal.png", {75, 72}, {30, 72}, true},
        {false, true, "pads/TambraOverlay/TambraPad_customs.png", {75, 65}, {30, 65}, true},
        {true, false, "pads/TambraOverlay/TambraPad_slim.png", {25, 143}, {2, 143}, false},
        {true, true, "pads/TambraOverlay/TambraPad_slim_custom.png", {25, 98}, {25, 76}, false},
    };
    pad.bridge = false; // the presses only toggle the button
    CDrumPad_TambraOverlay* overlay = open();
    // One overlay goes through the four layouts and its button state carries over, so each case
    // compares with the state before its clicks and not with a fixed value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        overlay->setLayout(c.slim, c.customs);
        EXPECT_EQ(overlay->getBackground(), getSharedBitmap(c.background));
        // Two null pointers would compare equal above, so this makes sure the picture was really
        // found.
        ASSERT_NE(overlay->getBackground(), nullptr);
        EXPECT_EQ(overlay->getNameField()->isVisible(), c.nameShown);
        const bool before = overlay->getEditorButton()->getState();
        // The margin click comes first: it must change nothing, which leaves the saved state valid
        // for the click inside. In the normal layout x = 30 misses and x = 75 hits at the same
        // height.
        click(overlay, c.margin, kLButton, kLButton);
        EXPECT_EQ(overlay->getEditorButton()->getState(), before);
        click(overlay, c.inside, kLButton, kLButton);
        EXPECT_NE(overlay->getEditorButton()->getState(), before);
    }
}

TEST_F(TambraOverlayTest, OverTheRealInstrumentWithoutTheSiblingNothingHappens) {
    EditorTest::InstrumentFixture fixture;
    open();
    auto* overlay = new CDrumPad_TambraOverlay(kOverlayRect, frame, &fixture.data(), 0);
    frame->addView(overlay);
    // The mode is on, so that what stops the clicks is the absent sibling and not a pad that is
    // out of the mode.
    fixture.data().getPadTambraModeProperty(0)->setValue(1.0f);
    overlay->setFreezeEnabled(true);
    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    click(overlay, CPoint(kFreezeX, kFreezeY), kLButton, kLButton);
    EXPECT_FALSE(overlay->isEditorShown());
    EXPECT_EQ(overlay->getWindow().getWindow(), nullptr);
    EXPECT_EQ(overlay->getNameField()->getParameterProperty(), nullptr);
    EXPECT_STREQ(overlay->getNameField()->getText(), "NoName");
    // The instrument fixture is local and dies at the end of this body, before the test class's
    // destructor runs. Closing here removes the overlay while the data it points to still exists.
    editor.close();
}

// With a native frame: the tool window itself.
class TambraOverlayWindowTest : public TambraOverlayTest {
protected:
    void SetUp() override {
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does, so
        // it has to cope with an editor that was never opened.
        if (!window.valid())
            GTEST_SKIP() << "no X server could be reached; the overlay's tool window is not tested";
        overlay = open(window.handle());
        // Without a native window the clicks would take the headless path, where no tool window
        // can open, so the test stops here.
        ASSERT_NE(siblingFrameWindow(), nullptr) << "the editor's frame did not get a native window";
    }
    // The editor goes while the host's window still stands.
    void TearDown() override {
        // The host window belongs to this derived class and is destroyed before the base
        // destructor's body runs, so closing the editor there would come too late.
        if (editor.getFrame() != nullptr)
            editor.close();
    }
    void* siblingFrameWindow() const {
        return frame->getPlatformFrame() != nullptr ? frame->getPlatformFrame()->getPlatformWindow() : nullptr;
    }

    testing_support::CNativeHostWindow window;
    CDrumPad_TambraOverlay* overlay = nullptr;
};

TEST_F(TambraOverlayWindowTest, TheEditorButtonOpensTheSiblingsEditorInItsOwnWindowAndClosesIt) {
    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    // The handle is kept because getWindow() returns null after closing; with it the test can ask
    // the X server whether the window is really gone.
    void* opened = overlay->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(overlay->isEditorShown());
    EXPECT_TRUE(overlay->getEditorButton()->getState());
    EXPECT_EQ(pad.sampler.openedIn, opened);
    EXPECT_EQ(window.titleOf(opened), "Tambra");
    EXPECT_EQ(window.sizeOf(opened), (std::pair<unsigned, unsigned>{400, 300}));

    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    EXPECT_EQ(overlay->getWindow().getWindow(), nullptr);
    EXPECT_FALSE(window.exists(opened));
    EXPECT_FALSE(overlay->isEditorShown());
    // The second click only closes: it asks for no size and opens nothing.
    EXPECT_EQ(pad.sampler.calls, (std::vector<std::string>{"rect", "open", "close"}));
}

TEST_F(TambraOverlayWindowTest, ClosingTheToolWindowByHandSwitchesTheButtonOff) {
    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    void* opened = overlay->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    window.pressCloseBox(opened);
    // The close request waits as a window event, and the overlay acts on it only when its tool
    // window's events are processed.
    overlay->getWindow().processEvents();
    EXPECT_FALSE(overlay->getShowEditorParameter().getValueBool());
    EXPECT_FALSE(overlay->getEditorButton()->getState());
    EXPECT_FALSE(overlay->isEditorShown());
    EXPECT_EQ(pad.sampler.calls.back(), "close");
    // A later press opens it again.
    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    EXPECT_NE(overlay->getWindow().getWindow(), nullptr);
}

TEST_F(TambraOverlayWindowTest, FreezingClosesTheOpenEditorAndUnfreezingLeavesItClosed) {
    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    void* opened = overlay->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    click(overlay, CPoint(kFreezeX, kFreezeY), kLButton, kLButton);
    EXPECT_FALSE(window.exists(opened));
    EXPECT_FALSE(overlay->getEditorButton()->getState());
    EXPECT_FALSE(overlay->getNameField()->getActive());
    click(overlay, CPoint(kFreezeX, kFreezeY), kLButton, kLButton);
    // Freezing also switched the editor button off, so unfreezing has nothing to reopen; the user
    // has to press the button again.
    EXPECT_EQ(overlay->getWindow().getWindow(), nullptr);
    EXPECT_TRUE(overlay->getNameField()->getActive());
}

TEST_F(TambraOverlayWindowTest, RemovingTheOverlayClosesItsWindowAndTheSiblingsEditor) {
    click(overlay, CPoint(kEditorX, kEditorY), kLButton, kLButton);
    void* opened = overlay->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    // The overlay pointer is not used after this. The checks rely on the saved handle and on the
    // sampler's log, which belongs to the fixture and outlives the overlay.
    frame->removeView(overlay, true);
    EXPECT_FALSE(window.exists(opened));
    EXPECT_EQ(pad.sampler.calls.back(), "close");
}

} // namespace
